// Run procedures of the pencil sketch styles, codes 0, 16, 23 and 24.

#include <algorithm>
#include <new>
#include <optional>
#include <string>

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

PencilSlots SlotsOf(const DrawingParameters& params) {
    const auto& s = params.slots();
    return {s[0], s[1], s[2], s[3], s[4]};
}

Result<const RasterImage*> NeedAsset(const RenderContext& ctx, const char* name) {
    const RasterImage* picture = ctx.Asset(name);
    if (picture == nullptr)
        return Status::Error(std::string("The pencil picture ") + name + " cannot be read.");
    return picture;
}

// The block of width x height centred in img, moved to (0, 0), and img cut to it.
void CropCentre(RasterImage& img, int width, int height) {
    const int left = std::max(0, (img.width() - width) / 2);
    const int top = std::max(0, (img.height() - height) / 2);
    RasterImage out(width, height, PixelFormat::Bgr24);
    out.Fill(kWhite);
    const int copyW = std::min(width, img.width() - left);
    const int copyH = std::min(height, img.height() - top);
    for (int y = 0; y < copyH; ++y)
        std::copy_n(img.row(top + y) + static_cast<size_t>(left) * 3,
                    static_cast<size_t>(copyW) * 3, out.row(y));
    img = std::move(out);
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
    status = RenderPencilSketch(turned, sketch, SlotsOf(in.params), texture, ctx);
    if (!status.ok()) return status;
    status = ParallelogramRotate(sketch, static_cast<float>(-kTurnDegrees), true, kBlack);
    if (!status.ok()) return status;
    ctx.LetEventsRun();
    CropCentre(sketch, in.source.width(), in.source.height());
    in.result = std::move(sketch);
    ctx.ReportProgress(95, 100, kSketchPhases, kSketchPhases);
    ctx.LetEventsRun();
    ctx.ReportProgress(100, 100, kSketchPhases, kSketchPhases);
    ctx.LetEventsRun();
    return Status::Ok();
}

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
    settings.slots = SlotsOf(in.params);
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
    const PencilSlots s = SlotsOf(in.params);
    const NewPencilSketchSettings settings{s[0], s[1] + 1, s[2], s[3], s[4]};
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
    const Status status = RenderPencilSketch5(work, out, SlotsOf(in.params), **sheet, in.ctx);
    if (!status.ok()) return status;
    in.result = std::move(out);
    return Status::Ok();
}

}  // namespace

void RegisterPencilRuns(RunRegistry& registry) {
    registry.Register(0, &ProcessPencilSketch);
    registry.Register(16, &ProcessPencilStrokes);
    registry.Register(23, &ProcessNewPencilSketch);
    registry.Register(24, &ProcessPencilSketch5);
}

}  // namespace bv
