#pragma once
// The built-in pictures, loaded from the asset folder on first use and kept
// for the session. Thread-safe: a render on the worker thread and the GUI may
// ask at the same time.

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "core/render_context.h"

namespace bv {

class AssetStore : public AssetProvider {
  public:
    // folder: the asset folder; empty means FindAssetFolder().
    explicit AssetStore(std::string folder = {});

    const RasterImage* Picture(std::string_view name) override;
    const RasterImage* PictureWithAlpha(std::string_view name) override;

    const std::string& folder() const { return folder_; }
    // The message of the last picture that could not be loaded.
    std::string LastError() const;

  private:
    const RasterImage* Load(std::string_view name, bool withAlpha);

    std::string folder_;
    mutable std::mutex mutex_;
    std::map<std::string, std::unique_ptr<RasterImage>, std::less<>> pictures_;
    std::string lastError_;
};

// The asset folder of the running program: AssetFolderForProgram over the
// path of its executable.
std::string FindAssetFolder();

// The asset folder of the program at programPath. An installed program finds
// its assets relative to its own folder (bin/../share/brushvale/assets, so a
// moved prefix keeps working), or in an assets folder beside it. A program
// run from the build tree it was built in falls back to the source tree's
// assets. Anywhere else the installed location is returned even when it is
// missing, so that a failed load names the folder that should be there.
std::string AssetFolderForProgram(const std::filesystem::path& programPath);

// Asset names used by the engine.
inline constexpr const char* kPaperSheetAsset = "textures/paper_sheet.png";
inline constexpr const char* kSampleSourceAsset = "samples/source.png";
inline constexpr const char* kSampleResultAsset = "samples/result.png";

}  // namespace bv
