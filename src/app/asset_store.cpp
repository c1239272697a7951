#include "app/asset_store.h"

#include <filesystem>
#include <system_error>

#include "io/picture_files.h"
#include "io/png_codec.h"

namespace bv {

namespace fs = std::filesystem;

std::string FindAssetFolder() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        for (const fs::path& candidate :
             {exe.parent_path().parent_path() / "share" / "brushvale" / "assets",
              exe.parent_path() / "assets"}) {
            if (fs::is_directory(candidate / "textures", ec)) return candidate.string();
        }
    }
    return BRUSHVALE_SOURCE_ASSET_DIR;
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
    std::string key = std::string(withAlpha ? "alpha:" : "plain:") + std::string(name);
    std::lock_guard lock(mutex_);
    if (auto it = pictures_.find(key); it != pictures_.end()) return it->second.get();
    const std::string path = (fs::path(folder_) / std::string(name)).string();
    Result<RasterImage> picture = withAlpha ? ReadPngWithAlpha(path) : LoadPicture(path);
    if (!picture.ok()) {
        lastError_ = picture.message();
        return nullptr;
    }
    auto stored = std::make_unique<RasterImage>(std::move(picture.value()));
    const RasterImage* result = stored.get();
    pictures_.emplace(std::move(key), std::move(stored));
    return result;
}

}  // namespace bv
