// Run procedures of the brushstroke painting styles: code 5 (quick strokes
// with an acceptance test), 27 (watercolour blobs, optionally over the
// current result) and 28 (relief brush strokes). Each shows the picture the
// drawing grows over, runs its kernel on working copies and passes what it
// painted through the finishing tail.

#include "core/canvas.h"
#include "kernels/painting.h"
#include "styles/finishing_tail.h"
#include "styles/run_procedure.h"

namespace bv {

namespace {

SlotValues SlotsOf(const DrawingParameters& params) {
    return SlotValues(params.slots());
}

// The result shows the source while the drawing grows over it.
void ResultShowsSource(RunInputs& in) {
    in.result = WorkingCopy(in.source);
    in.ctx.ShowPartial(in.result);
}

}  // namespace

Status ProcessPainting2(RunInputs& in) {
    if (Status checked = CheckSource(in.source); !checked) return checked;
    ResultShowsSource(in);
    const RasterImage work = WorkingCopy(in.source);
    RasterImage out = work;
    const GradientStrokesSettings settings = FromSlots<GradientStrokesSettings>(SlotsOf(in.params));
    if (Status painted = RenderGradientStrokes(work, out, settings, in.ctx); !painted)
        return painted;
    FinishingTail(out, in.result, in.ctx);
    return Status::Ok();
}

namespace {

// The canvas of code 27: the current result drawn at (0, 0) over the source,
// so that the source shows where the result does not reach.
RasterImage PaintOverCanvas(const RunInputs& in) {
    RasterImage canvas = WorkingCopy(in.source);
    const RasterImage& current = in.previousResult ? *in.previousResult : in.result;
    if (!current.empty()) {
        RasterImage opaque = WorkingCopy(current);
        Canvas(canvas).Draw(0, 0, opaque);
    }
    return canvas;
}

}  // namespace

Status ProcessPainting9(RunInputs& in) {
    if (Status checked = CheckSource(in.source); !checked) return checked;
    RasterImage work = WorkingCopy(in.source);
    RasterImage canvas = PaintOverCanvas(in);
    WatercolourBlobsSettings settings = FromSlots<WatercolourBlobsSettings>(SlotsOf(in.params));
    settings.paintOver = in.params.dontEraseBackground;
    if (Status painted = RenderWatercolourBlobs(work, canvas, settings, in.ctx); !painted)
        return painted;
    FinishingTail(canvas, work, in.ctx);
    in.result = std::move(work);
    return Status::Ok();
}

Status ProcessPainting10(RunInputs& in) {
    if (Status checked = CheckSource(in.source); !checked) return checked;
    const RasterImage* brush =
        in.reliefBrush ? in.reliefBrush : in.ctx.AssetWithAlpha(kPaintBrush3DAsset);
    if (brush == nullptr || brush->empty())
        return Status::Error(std::string("The brush picture ") + kPaintBrush3DAsset +
                             " could not be loaded.");
    RasterImage work = WorkingCopy(in.source);
    ResultShowsSource(in);
    ReliefBrushSettings settings = FromSlots<ReliefBrushSettings>(SlotsOf(in.params));
    settings.enlarge = in.params.doubleSlot1;
    if (Status painted = RenderReliefBrushStrokes(work, in.result, settings, *brush, in.ctx);
        !painted)
        return painted;
    FinishingTail(in.result, in.result, in.ctx);
    return Status::Ok();
}

}  // namespace bv
