// Run procedures of the brushstroke painting styles: codes 4, 15 and 20.

#include <algorithm>

#include "core/tone.h"
#include "kernels/brushstroke.h"
#include "kernels/paper_texture_tables.h"
#include "styles/finishing_tail.h"
#include "styles/run_procedure.h"

namespace bv {

namespace {

constexpr StyleCode kPainting1Code = 4;
constexpr StyleCode kRandomStrokesCode = 15;
constexpr StyleCode kExpressiveCode = 20;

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
    in.result = in.source;
    in.ctx.ShowPartial(in.result);
    in.ctx.LetEventsRun();
}

Status ProcessPainting(RunInputs& in) {
    Result<PainterBrushes> brushes = BrushesOf(in);
    if (!brushes) return brushes.status();
    Result<const PaperTextureTable*> paper = WatercolourTextureTable(in.ctx);
    if (!paper) return paper.status();
    const DrawingParameters& p = in.params;
    WatercolourWalkSettings s;
    s.colourBlending = p.Slot(1);
    s.edgeIntensity = p.Slot(2);
    s.strength = p.Slot(3);
    s.darkenLighten = p.Slot(4);
    s.grainStrength = p.Slot(5);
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
    const int maxSize = in.params.Slot(2);
    const int minSize =
        std::min(in.params.Slot(1), maxSize);  // the minimum never exceeds the maximum
    RandomStrokeOptions options;
    options.underpaint = true;
    options.doubleStartSize = in.params.doubleSlot2;
    options.tripleBudget = in.params.ShowsMax(3);
    options.sourceMean = &brushes->sourceMean;
    options.brushSheet = brushes->brushSheet;
    ShowSourceAsResult(in);
    const RasterImage work = in.source;
    if (Status st = RenderRandomStrokes(work, in.result, minSize, maxSize, in.params.Slot(3),
                                        in.params.Slot(4), in.params.Slot(5),
                                        in.params.canvasColour, in.customBrush, in.ctx, options);
        !st)
        return st;
    FinishingTail(in.result, in.result, in.ctx);
    return Status::Ok();
}

Status ProcessExpressivePainting(RunInputs& in) {
    Result<PainterBrushes> brushes = BrushesOf(in);
    if (!brushes) return brushes.status();
    const DrawingParameters& p = in.params;
    ExpressivePaintingSettings s;
    s.maxBrushSize = p.Slot(1);
    s.strokeCount = p.Slot(2);
    s.precision = p.Slot(3);
    s.contrast = p.Slot(4);
    s.details = p.Slot(5);
    s.brushes = *brushes;
    ShowSourceAsResult(in);
    RasterImage work = in.source;
    if (Status st = RenderExpressivePainting(work, in.result, s, in.ctx); !st) return st;
    FinishingTail(in.result, in.result, in.ctx);
    return Status::Ok();
}

}  // namespace

void RegisterBrushstrokeRuns(RunRegistry& registry) {
    registry.Register(kPainting1Code, &ProcessPainting);
    registry.Register(kRandomStrokesCode, &ProcessRandomStrokes);
    registry.Register(kExpressiveCode, &ProcessExpressivePainting);
}

}  // namespace bv
