// Run procedures of the brushstroke painting styles: codes 4, 15 and 20.

#include <algorithm>

#include "core/tone.h"
#include "kernels/brushstroke.h"
#include "kernels/paper_texture_tables.h"
#include "styles/finishing_tail.h"
#include "styles/run_procedure.h"

namespace bv {

namespace {

SlotValues SlotsOf(const DrawingParameters& params) {
    return SlotValues(params.slots());
}

// Gathers what all three styles share: the optional custom brush, the brush sheet asset and the
// source's mean colour. If the sheet cannot be read, the run stops with an error naming the asset
// before any picture changes.
Result<PainterBrushes> BrushesOf(const RunInputs& in) {
    PainterBrushes b;
    b.customBrush = in.customBrush;
    b.brushSheet = in.ctx.Asset(kBrushSheetAsset);
    if (!b.brushSheet)
        return Status::Error("The brush sheet picture " + std::string(kBrushSheetAsset) +
                             " cannot be read.");
    b.sourceMean = SourceMeanColour(in);
    return b;
}

// The result shows the source while the painting grows over it.
void ShowSourceAsResult(RunInputs& in) {
    // Copies the source into the result so the partial picture starts as the source. Pending
    // events are then let run before painting begins.
    in.result = in.source;
    in.ctx.ShowPartial(in.result);
    in.ctx.LetEventsRun();
}

}  // namespace

// Both the brushes and the watercolour paper table must load before the result is touched. The
// walk paints into a separate blank image, and FinishingTail then carries that image into
// in.result.
Status ProcessPainting(RunInputs& in) {
    Result<PainterBrushes> brushes = BrushesOf(in);
    if (!brushes) return brushes.status();
    Result<const PaperTextureTable*> paper = WatercolourTextureTable(in.ctx);
    if (!paper) return paper.status();
    WatercolourWalkSettings s = FromSlots<WatercolourWalkSettings>(SlotsOf(in.params));
    s.brushes = *brushes;
    s.watercolour = *paper;
    in.result = in.source;
    const RasterImage work = in.source;
    RasterImage out(work.width(), work.height());
    if (Status st = RenderWatercolourWalk(work, out, s, in.ctx); !st) return st;
    FinishingTail(out, in.result, in.ctx);
    return Status::Ok();
}

Status ProcessRandomStrokes(RunInputs& in) {
    Result<PainterBrushes> brushes = BrushesOf(in);
    if (!brushes) return brushes.status();
    const SlotValues slots = SlotsOf(in.params);
    // Slot 2 is the maximum stroke size; slots 3 to 5 pass straight through to
    // RenderRandomStrokes.
    const int maxSize = slots[2];
    const int minSize = std::min(slots[1], maxSize);  // the minimum never exceeds the maximum
    RandomStrokeOptions options;
    options.underpaint = true;
    options.doubleStartSize = in.params.doubleSlot2;
    options.tripleBudget = in.params.ShowsMax(3);
    // Points into the local brushes result, which lives until this function returns, so the
    // pointer stays valid while rendering.
    options.sourceMean = &brushes->sourceMean;
    options.brushSheet = brushes->brushSheet;
    ShowSourceAsResult(in);
    const RasterImage work = in.source;
    // Unlike ProcessPainting, the strokes go straight into in.result, over the copy of the source
    // shown just before.
    if (Status st =
            RenderRandomStrokes(work, in.result, minSize, maxSize, slots[3], slots[4], slots[5],
                                in.params.canvasColour, in.customBrush, in.ctx, options);
        !st)
        return st;
    FinishingTail(in.result, in.result, in.ctx);
    return Status::Ok();
}

Status ProcessExpressivePainting(RunInputs& in) {
    Result<PainterBrushes> brushes = BrushesOf(in);
    if (!brushes) return brushes.status();
    ExpressivePaintingSettings s = FromSlots<ExpressivePaintingSettings>(SlotsOf(in.params));
    s.brushes = *brushes;
    ShowSourceAsResult(in);
    // A separate copy of the source, so the renderer can read it while in.result is being painted.
    RasterImage work = in.source;
    if (Status st = RenderExpressivePainting(work, in.result, s, in.ctx); !st) return st;
    FinishingTail(in.result, in.result, in.ctx);
    return Status::Ok();
}

}  // namespace bv
