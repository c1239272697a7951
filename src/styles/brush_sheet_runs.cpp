// Run procedure of code 30, painting with brushes cut from brush sheets: on a
// clean canvas over the shown source, or over the current result when the
// background is not to be erased.

#include <chrono>

#include "core/geometry.h"
#include "kernels/brush_sheet_painting.h"
#include "styles/finishing_tail.h"
#include "styles/run_procedure.h"

namespace bv {

namespace {

constexpr int kMillisecondsPerSecond = 1000;

// The millisecond part of the run's clock.
uint32_t SeedFromClock(const RunInputs& in) {
    int64_t now = 0;
    if (in.clock) {
        now = in.clock();
    } else {
        now = std::chrono::duration_cast<std::chrono::milliseconds>(
                  std::chrono::system_clock::now().time_since_epoch())
                  .count();
    }
    const int64_t part = now % kMillisecondsPerSecond;
    return static_cast<uint32_t>(part < 0 ? part + kMillisecondsPerSecond : part);
}

// The sheets the painting reads: the user's when one is in use, otherwise the
// three delivered ones.
Status GatherSheets(const RunInputs& in, PaintingBrushSheets& sheets) {
    if (in.customSheet) {
        sheets.custom = {&in.customSheet->picture, in.customSheet->count};
        return Status::Ok();
    }
    struct Delivered {
        const char* asset;
        int count;
        BrushSheetView& view;
    };
    for (const Delivered& d :
         {Delivered{kDefaultBrushesAsset, kDefaultBrushCount, sheets.defaults},
          Delivered{kCrosshatchBrushesAsset, kCrosshatchBrushCount, sheets.crosshatch},
          Delivered{kPastelBrushesAsset, kPastelBrushCount, sheets.pastel}}) {
        const RasterImage* picture = in.ctx.AssetWithAlpha(d.asset);
        if (picture == nullptr || picture->empty())
            return Status::Error(std::string("The brush sheet ") + d.asset +
                                 " could not be loaded.");
        d.view = {picture, d.count};
    }
    return Status::Ok();
}

// The picture painted over: the current result, resampled to the source's
// size when it has another one; the result then shows that picture.
Result<RasterImage> PaintOverPicture(RunInputs& in) {
    if (in.result.empty()) return WorkingCopy(in.source);
    RasterImage current = WorkingCopy(in.result);
    if (current.width() == in.source.width() && current.height() == in.source.height())
        return current;
    RasterImage resampled(in.source.width(), in.source.height());
    if (Status st = ResampleBilinear(current, resampled); !st) return st;
    in.result = resampled;
    return resampled;
}

}  // namespace

Status ProcessPainting11(RunInputs& in) {
    if (Status checked = CheckSource(in.source); !checked) return checked;
    PaintingBrushSheets sheets;
    if (Status gathered = GatherSheets(in, sheets); !gathered) return gathered;
    in.ctx.ReportProgress(0, 100, 1, 2);
    const RasterImage work = WorkingCopy(in.source);
    const bool paintOver = in.params.dontEraseBackground;
    RasterImage out;
    if (paintOver) {
        Result<RasterImage> picture = PaintOverPicture(in);
        if (!picture) return picture.status();
        out = std::move(*picture);
    } else {
        // The drawing grows over the source.
        in.result = WorkingCopy(in.source);
        in.ctx.ShowPartial(in.result);
        out = RasterImage(in.source.width(), in.source.height());
    }
    BrushSheetPaintingSettings settings =
        BrushSheetPaintingSettings::FromSlots(SlotValues(in.params.slots()));
    settings.canvasColour = in.params.canvasColour;
    settings.paintOver = paintOver;
    settings.eraseBoxChecked = paintOver;
    settings.seed = SeedFromClock(in);
    settings.stopwatch = in.clock;
    if (Status painted = RenderBrushSheetPainting(work, out, settings, sheets, in.ctx); !painted)
        return painted;
    in.result = std::move(out);
    in.ctx.ReportFinished(2, 2);
    FinishingTail(in.result, in.result, in.ctx);
    return Status::Ok();
}

}  // namespace bv
