#pragma once
// The built-in pictures, loaded from the asset folder on first use and kept
// for the session. Thread-safe: a render on the worker thread and the GUI may
// ask at the same time.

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

// The asset folder: beside the installed program (../share/brushvale/assets),
// else the source tree's assets folder this build was made from.
std::string FindAssetFolder();

// Asset names used by the engine.
inline constexpr const char* kPaperSheetAsset = "textures/paper_sheet.png";
inline constexpr const char* kSampleSourceAsset = "samples/source.png";
inline constexpr const char* kSampleResultAsset = "samples/result.png";

}  // namespace bv
