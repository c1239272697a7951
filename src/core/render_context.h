#pragma once
// What a kernel may reach of the outside world, passed explicitly: progress,
// cancellation, the generator, preview mode, finishing options and pictures.
// Kernels never read a window or a global.

#include <functional>
#include <memory>
#include <string_view>

#include "core/progress.h"
#include "core/pseudo_random.h"
#include "core/raster_image.h"
#include "core/render_state.h"

namespace bv {

// The finishing options every style's tail reads.
struct FinishingOptions {
    bool softenEdges = false;
    bool texture = false;
    int textureIndex = 0;     // 0..9
    int textureStrength = 0;  // 0 light, 1 normal, 2 strong
    bool addFrame = false;
    bool addText = false;
};

// The built-in pictures (paper textures, stroke tiles, brush sheets...). The
// application loads them from the asset folder; tests may supply their own.
class AssetProvider {
  public:
    virtual ~AssetProvider() = default;
    // The picture of that name as a Bgr24 image (transparency composited on
    // white), or nullptr when it cannot be had.
    virtual const RasterImage* Picture(std::string_view name) = 0;
    // The picture as a Bgra32 image with its alpha mark, for stamps and frames.
    virtual const RasterImage* PictureWithAlpha(std::string_view name) = 0;
};

class RenderContext {
  public:
    // A quiet context with its own state and generator: nothing is displayed.
    RenderContext();
    RenderContext(RenderState& state, PseudoRandom& random, ProgressReporter* reporter = nullptr);
    RenderContext(const RenderContext&) = delete;
    RenderContext& operator=(const RenderContext&) = delete;

    PseudoRandom& Random() { return *random_; }
    RenderState& State() { return *state_; }

    // Preview mode: the drawing-parameters window is shown and a preview runs in it.
    bool PreviewMode() const { return previewMode_; }
    void SetPreviewMode(bool preview) { previewMode_ = preview; }

    void ReportProgress(int current, int total, int phase, int phaseCount) {
        if (onProgress_) onProgress_(current, total, phase, phaseCount);
        if (reporter_) reporter_->ReportProgress(current, total, phase, phaseCount);
    }
    // The report that ends a phase: a current past its total. Reported for the
    // last phase it ends the progress display.
    void ReportFinished(int phase, int phaseCount) {
        ReportProgress(ProgressReporter::kFinishedCurrent, ProgressReporter::kFinishedTotal, phase,
                       phaseCount);
    }
    bool CancelRequested() const { return state_->cancelRequested; }
    void RequestCancel() { state_->cancelRequested = true; }

    // Where the single-threaded program let the event loop run.
    void LetEventsRun() {
        if (onEvents_) onEvents_();
    }
    // Renders that show the drawing growing hand the partial picture here.
    void ShowPartial(const RasterImage& image) {
        if (onPartial_) onPartial_(image);
    }
    // A preview shows the drawing as it grows: outside preview mode nothing
    // happens; in it events run, the picture is handed on, events run again.
    void ShowInPreview(const RasterImage& image) {
        if (!previewMode_) return;
        LetEventsRun();
        ShowPartial(image);
        LetEventsRun();
    }
    // The drawing as it grows, by the usual rule: in preview mode ShowInPreview;
    // outside it the picture is handed on only while the job is busy.
    void ShowGrowing(const RasterImage& image) {
        if (previewMode_)
            ShowInPreview(image);
        else if (state_->busy)
            ShowPartial(image);
    }
    // Every ReportProgress call as the kernel made it, before the reporter's own
    // filtering (the busy flag, suppression): for tests that state a cadence.
    void SetProgressHook(std::function<void(int, int, int, int)> hook) {
        onProgress_ = std::move(hook);
    }
    void SetEventHook(std::function<void()> hook) { onEvents_ = std::move(hook); }
    void SetPartialHook(std::function<void(const RasterImage&)> hook) {
        onPartial_ = std::move(hook);
    }

    FinishingOptions& Finishing() { return finishing_; }
    const FinishingOptions& Finishing() const { return finishing_; }

    void SetAssets(AssetProvider* assets) { assets_ = assets; }
    const RasterImage* Asset(std::string_view name) const {
        return assets_ ? assets_->Picture(name) : nullptr;
    }
    const RasterImage* AssetWithAlpha(std::string_view name) const {
        return assets_ ? assets_->PictureWithAlpha(name) : nullptr;
    }

    // The 256 x 256 paper texture tile the texture step reads (chosen by the caller).
    void SetPaperTexture(const RasterImage* texture) { paperTexture_ = texture; }
    const RasterImage* PaperTexture() const { return paperTexture_; }

  private:
    std::unique_ptr<RenderState> ownState_;
    std::unique_ptr<PseudoRandom> ownRandom_;
    RenderState* state_;
    PseudoRandom* random_;
    ProgressReporter* reporter_ = nullptr;
    bool previewMode_ = false;
    FinishingOptions finishing_;
    AssetProvider* assets_ = nullptr;
    const RasterImage* paperTexture_ = nullptr;
    std::function<void(int, int, int, int)> onProgress_;
    std::function<void()> onEvents_;
    std::function<void(const RasterImage&)> onPartial_;
};

}  // namespace bv
