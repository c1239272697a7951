// Run procedures of the pencil sketch styles, codes 0, 16, 23 and 24.

#include <algorithm>
#include <new>
#include <optional>
#include <string>

#include "core/centred_block.h"
#include "core/filters.h"
#include "core/geometry.h"
#include "core/tone.h"
#include "kernels/pencil_kernels.h"

#include "styles/finishing_tail.h"
#include "styles/run_procedure.h"

namespace bv {

namespace {

constexpr int kTurnDegrees = 30;
constexpr int kSketchPhases = 3;

SlotValues SlotsOf(const DrawingParameters& params) {
    return SlotValues(params.slots());
}

Result<const RasterImage*> NeedAsset(const RenderContext& ctx, const char* name) {
    const RasterImage* picture = ctx.Asset(name);
    if (picture == nullptr)
        return Status::Error(std::string("The pencil picture ") + name + " cannot be read.");
    return picture;
}

// Code 0: the picture is turned by 30 degrees so that the pencil shading runs
// diagonally, smoothed, sketched, turned back and cut to its old size. Soften
// edges and texture are applied by the kernel on the turned picture.
Status SketchTurned(RunInputs& in, const RasterImage& texture) {
    RenderContext& ctx = in.ctx;
    RasterImage turned = in.source;
    RasterImage sketch(in.source.width(), in.source.height(), PixelFormat::Bgr24);
    sketch.Fill(kWhite);
    ctx.ReportProgress(0, 100, 1, kSketchPhases);
    ctx.LetEventsRun();
    Status status = ParallelogramRotate(turned, static_cast<float>(kTurnDegrees), true, kBlack);
    if (!status.ok()) return status;
    SmoothFilter(turned);
    status = RenderPencilSketch(turned, sketch, FromSlots<PencilSketchSettings>(SlotsOf(in.params)),
                                texture, ctx);
    if (!status.ok()) return status;
    status = ParallelogramRotate(sketch, static_cast<float>(-kTurnDegrees), true, kBlack);
    if (!status.ok()) return status;
    ctx.LetEventsRun();
    in.result = CentredBlock(sketch, in.source.width(), in.source.height(), kWhite);
    ctx.ReportProgress(95, 100, kSketchPhases, kSketchPhases);
    ctx.LetEventsRun();
    ctx.ReportProgress(100, 100, kSketchPhases, kSketchPhases);
    ctx.LetEventsRun();
    return Status::Ok();
}

}  // namespace

Status ProcessPencilSketch(RunInputs& in) {
    const Result<const RasterImage*> texture = NeedAsset(in.ctx, kPencilTextureAsset);
    if (!texture.ok()) return texture.status();
    try {
        return SketchTurned(in, **texture);
    } catch (const std::bad_alloc&) {
        in.ctx.ReportFinished(kSketchPhases, kSketchPhases);
        in.ctx.LetEventsRun();
        return Status::Error(kMemoryFailureMessage);
    }
}

// Code 16. The kernel raises the contrast of its picture; that happens on a
// working copy, so the source shown stays as it is.
Status ProcessPencilStrokes(RunInputs& in) {
    const Result<const RasterImage*> pencil = NeedAsset(in.ctx, kPencilImageAsset);
    if (!pencil.ok()) return pencil.status();
    // The drawing grows over the photograph.
    RasterImage drawing = in.source;
    in.ctx.ShowPartial(drawing);
    in.ctx.LetEventsRun();
    RasterImage work = in.source;
    PencilStrokesSettings settings;
    settings.SetSlots(SlotsOf(in.params));
    settings.canvasColour = in.params.canvasColour;
    settings.sourceMeanColour = SourceMeanColour(in);
    const Status status = RenderPencilStrokes(work, drawing, settings, **pencil, in.ctx);
    if (!status.ok()) return status;
    FinishingTail(drawing, drawing, in.ctx);
    in.result = std::move(drawing);
    return Status::Ok();
}

Status ProcessNewPencilSketch(RunInputs& in) {
    const Result<const RasterImage*> stroke = NeedAsset(in.ctx, kPencilStrokeAsset);
    if (!stroke.ok()) return stroke.status();
    const Result<const RasterImage*> stroke2 = NeedAsset(in.ctx, kPencilStroke2Asset);
    if (!stroke2.ok()) return stroke2.status();
    RasterImage drawing(in.source.width(), in.source.height(), PixelFormat::Bgr24);
    drawing.Fill(kWhite);
    // The iterations slot counts one pass less than the kernel draws.
    const SlotValues slots = SlotsOf(in.params);
    const NewPencilSketchSettings settings{slots[1], slots[2] + 1, slots[3], slots[4], slots[5]};
    // Without the session's cache the turned lines are built for this run only.
    std::optional<RotatedStrokeCache> ownCache;
    RotatedStrokeCache& cache = in.strokeCache ? *in.strokeCache : ownCache.emplace();
    const Status status =
        RenderNewPencilSketch(in.source, drawing, settings, cache, **stroke, **stroke2, in.ctx);
    if (!status.ok()) return status;
    FinishingTail(drawing, drawing, in.ctx);
    in.result = std::move(drawing);
    return Status::Ok();
}

Status ProcessPencilSketch5(RunInputs& in) {
    const Result<const RasterImage*> sheet = NeedAsset(in.ctx, kPencilTilesAsset);
    if (!sheet.ok()) return sheet.status();
    const RasterImage work = in.source;
    RasterImage out(in.source.width(), in.source.height(), PixelFormat::Bgr24);
    const Status status = RenderPencilToneHatching(
        work, out, FromSlots<ToneHatchingSettings>(SlotsOf(in.params)), **sheet, in.ctx);
    if (!status.ok()) return status;
    in.result = std::move(out);
    return Status::Ok();
}

}  // namespace bv
