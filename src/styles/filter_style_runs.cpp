// Run procedures of the filter-based styles: codes 6 (Painting 3), 12 (Vivify
// photo), 13 (Merge source and result images) and 19 (Vintage photo).

#include "kernels/filter_style.h"
#include "styles/finishing_tail.h"
#include "styles/run_procedure.h"

namespace bv {

namespace {

// These are the codes the runs below are registered under in RegisterFilterStyleRuns.
constexpr StyleCode kPainting3Code = 6;
constexpr StyleCode kVivifyCode = 12;
constexpr StyleCode kAlphaBlendCode = 13;
constexpr StyleCode kSepiaCode = 19;

// The median filter is phase 1 of 2, the merge passes phase 2.
constexpr int kMedianPaintingPhases = 2;

// Slot 2 is not part of these settings; ProcessPainting3 passes it to PrepareMedianPainting on its
// own.
MedianPaintingSettings MedianPaintingFrom(const DrawingParameters& p) {
    return {p.Slot(1), p.Slot(3), p.Slot(4)};
}
VivifySettings VivifyFrom(const DrawingParameters& p) {
    return {p.Slot(1), p.Slot(2), p.Slot(3), p.Slot(4), p.Slot(5)};
}
AlphaBlendSettings AlphaBlendFrom(const DrawingParameters& p) {
    return {p.Slot(1), p.Slot(2), p.Slot(3)};
}
SepiaSettings SepiaFrom(const DrawingParameters& p) {
    return {p.Slot(1), p.Slot(2), p.Slot(3), p.Slot(4), p.Slot(5)};
}

// The kernel applies the soften and texture steps itself; the painting,
// finished or interrupted, becomes the result.
Status ProcessPainting3(RunInputs& in) {
    // Settings are checked before any image work, so an invalid set returns its status and leaves
    // the result untouched.
    const MedianPaintingSettings settings = MedianPaintingFrom(in.params);
    if (Status st = CheckMedianPaintingSettings(settings); !st) return st;
    RasterImage painting;
    RasterImage median;
    // This is phase 1 of 2: the median image and the painting's starting picture are prepared from
    // the source.
    if (Status st = PrepareMedianPainting(in.source, median, painting, in.params.Slot(2), 1,
                                          kMedianPaintingPhases, in.ctx);
        !st)
        return st;
    // Phase 2 of 2 paints into painting from the median image. A failing status returns early,
    // before in.result is replaced.
    if (Status st = RenderMedianPainting(median, painting, settings, SourceMeanColour(in),
                                         kMedianPaintingPhases, kMedianPaintingPhases, in.ctx);
        !st)
        return st;
    in.result = std::move(painting);
    return Status::Ok();
}

Status ProcessVivify(RunInputs& in) {
    const VivifySettings settings = VivifyFrom(in.params);
    if (Status st = CheckVivifySettings(settings); !st) return st;
    // The result is set to the source before rendering, and its address is handed to the kernel
    // along with the separate output image.
    in.result = in.source;
    RasterImage working = in.source;
    RasterImage out;
    if (Status st = RenderVivify(working, out, settings, SourceMeanColour(in), in.ctx, &in.result);
        !st)
        return st;
    // out is copied into the result, then soften edges and texture are applied to it.
    FinishingTail(out, in.result, in.ctx);
    return Status::Ok();
}

// The centred source-sized part of the current result is mixed with the source.
Status ProcessAlphaBlend(RunInputs& in) {
    const AlphaBlendSettings settings = AlphaBlendFrom(in.params);
    if (Status st = CheckAlphaBlendSettings(settings); !st) return st;
    // This takes the source-sized block centred in the current result, with black where the result
    // does not reach, so the kernel mixes two images of the same size.
    RasterImage out = CentredBlock(in.result, in.source.width(), in.source.height(), kBlack);
    if (Status st = RenderAlphaBlend(in.source, out, settings, in.ctx); !st) return st;
    FinishingTail(out, in.result, in.ctx);
    return Status::Ok();
}

Status ProcessSepia(RunInputs& in) {
    const SepiaSettings settings = SepiaFrom(in.params);
    if (Status st = CheckSepiaSettings(settings); !st) return st;
    const RasterImage* paper = in.ctx.Asset(kOldPaperAsset);
    // A missing old-paper asset ends the run before the result is touched.
    if (paper == nullptr)
        return Status::Error(std::string("The old-paper picture ") + kOldPaperAsset +
                             " cannot be read.");
    in.result = in.source;
    // The source is shown as the partial result while the sepia kernel runs.
    in.ctx.ShowPartial(in.result);
    RasterImage working = in.source;
    RasterImage out;
    if (Status st = RenderSepia(working, out, *paper, settings, in.ctx); !st) return st;
    FinishingTail(out, in.result, in.ctx);
    return Status::Ok();
}

}  // namespace

// Register replaces any run already held for a code, so calling this after FromCatalogue overrides
// those four entries.
void RegisterFilterStyleRuns(RunRegistry& registry) {
    registry.Register(kPainting3Code, &ProcessPainting3);
    registry.Register(kVivifyCode, &ProcessVivify);
    registry.Register(kAlphaBlendCode, &ProcessAlphaBlend);
    registry.Register(kSepiaCode, &ProcessSepia);
}

}  // namespace bv
