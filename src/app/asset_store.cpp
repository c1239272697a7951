/*
 * Finds the asset folder and serves built-in pictures from it, each loaded at most once. Picture
 * and PictureWithAlpha both go through Load, whose cache key holds the mode and the name, so the
 * same file read both ways is stored twice. All of this runs under one mutex. The map's
 * unique_ptrs keep returned pointers valid for the store's lifetime. A failed load is not cached:
 * the next request tries the file again and records its message in lastError_.
 */
#include "app/asset_store.h"

#include <filesystem>
#include <system_error>

#include "io/picture_files.h"
#include "io/png_codec.h"

namespace bv {

namespace fs = std::filesystem;

namespace {

// Whether folder holds the built-in pictures (every asset folder has these).
bool IsAssetFolder(const fs::path& folder) {
    std::error_code ec;
    // ec is shared by both checks; a check that fails or errors gives false.
    return fs::is_directory(folder / "textures", ec) && fs::is_directory(folder / "lang", ec);
}

// Whether path lies inside folder (both absolute and normalised).
bool IsInside(const fs::path& path, const fs::path& folder) {
    // This works on the text alone. A path outside the folder starts with "..", and the folder
    // itself gives ".", which counts as inside.
    const fs::path relative = path.lexically_relative(folder);
    return !relative.empty() && *relative.begin() != "..";
}

}  // namespace

std::string AssetFolderForProgram(const fs::path& programPath) {
    const fs::path programFolder = programPath.lexically_normal().parent_path();
    const fs::path installed = (programFolder / BRUSHVALE_INSTALLED_ASSET_DIR).lexically_normal();
    // The installed location is tried before an assets folder beside the program; the first one
    // holding both textures and lang wins.
    for (const fs::path& candidate : {installed, programFolder / "assets"}) {
        if (IsAssetFolder(candidate)) return candidate.string();
    }
    // A program anywhere below the build directory uses the source tree's assets even when neither
    // candidate exists.
    if (IsInside(programFolder, fs::path(BRUSHVALE_BUILD_DIR).lexically_normal()))
        return BRUSHVALE_SOURCE_ASSET_DIR;
    return installed.string();
}

std::string FindAssetFolder() {
    std::error_code ec;
    // /proc/self/exe is Linux's link to the running executable; when it cannot be read, the source
    // tree's folder is used.
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return BRUSHVALE_SOURCE_ASSET_DIR;
    return AssetFolderForProgram(exe);
}

AssetStore::AssetStore(std::string folder)
    : folder_(folder.empty() ? FindAssetFolder() : std::move(folder)) {}

const RasterImage* AssetStore::Picture(std::string_view name) {
    return Load(name, false);
}

const RasterImage* AssetStore::PictureWithAlpha(std::string_view name) {
    return Load(name, true);
}

std::string AssetStore::LastError() const {
    std::lock_guard lock(mutex_);
    return lastError_;
}

const RasterImage* AssetStore::Load(std::string_view name, bool withAlpha) {
    // The prefix keeps the two modes apart: "textures/x.png" is cached as "alpha:textures/x.png"
    // or "plain:textures/x.png".
    std::string key = std::string(withAlpha ? "alpha:" : "plain:") + std::string(name);
    std::lock_guard lock(mutex_);
    // The lock is held through the load, so two threads asking for the same missing picture load
    // it once; other requests wait meanwhile.
    if (auto it = pictures_.find(key); it != pictures_.end()) return it->second.get();
    const std::string path = (fs::path(folder_) / std::string(name)).string();
    Result<RasterImage> picture = withAlpha ? ReadPngWithAlpha(path) : LoadPicture(path);
    if (!picture.ok()) {
        lastError_ = picture.message();
        return nullptr;
    }
    // The pointer is taken before the move into the map; the unique_ptr keeps the picture at that
    // address as the map grows.
    auto stored = std::make_unique<RasterImage>(std::move(picture.value()));
    const RasterImage* result = stored.get();
    pictures_.emplace(std::move(key), std::move(stored));
    return result;
}

}  // namespace bv
