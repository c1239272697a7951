// Run procedures of the segmentation styles: codes 8 and 9 (region painter on
// watercolour paper or impasto canvas), 17 (cartoon) and 29 (abstract). Each
// shows the source as the result, paints on a copy of it and passes what it
// painted through the finishing tail.

#include "core/tone.h"
#include "kernels/paper_texture_tables.h"
#include "kernels/segmentation.h"
#include "styles/finishing_tail.h"
#include "styles/run_procedure.h"

namespace bv {

namespace {

SlotValues SlotsOf(const DrawingParameters& params) {
    return SlotValues(params.slots());
}

// The result shows the source while the drawing grows over it.
void ResultShowsSource(RunInputs& in) {
    in.result = in.source;
    in.ctx.ShowPartial(in.result);
}

// The region kernels only read their input: a 24-bit source is read where it
// is, other formats through a 24-bit copy.
const RasterImage& Bgr24Source(const RasterImage& source, RasterImage& converted) {
    if (source.format() == PixelFormat::Bgr24) return source;
    converted = WorkingCopy(source);
    return converted;
}

Status ProcessRegionGrowing(RunInputs& in, RegionGrowingMode mode) {
    if (Status checked = CheckSource(in.source); !checked) return checked;
    const Result<const PaperTextureTable*> paper = mode == RegionGrowingMode::Watercolor
                                                       ? WatercolourTextureTable(in.ctx)
                                                       : ImpastoTextureTable(in.ctx);
    if (!paper) return paper.status();
    ResultShowsSource(in);
    RasterImage converted;
    const RasterImage& work = Bgr24Source(in.source, converted);
    RasterImage out;
    const Status painted = RenderRegionGrowing(
        work, out, mode, FromSlots<RegionGrowingSettings>(SlotsOf(in.params)), **paper, in.ctx);
    if (!painted) return painted;
    FinishingTail(out, in.result, in.ctx);
    return Status::Ok();
}

}  // namespace

Status ProcessWatercolour(RunInputs& in) {
    return ProcessRegionGrowing(in, RegionGrowingMode::Watercolor);
}

Status ProcessImpasto(RunInputs& in) {
    return ProcessRegionGrowing(in, RegionGrowingMode::Impasto);
}

Status ProcessCartoonify(RunInputs& in) {
    if (Status checked = CheckSource(in.source); !checked) return checked;
    ResultShowsSource(in);
    RasterImage converted;
    const RasterImage& work = Bgr24Source(in.source, converted);
    RasterImage out;
    const Status painted =
        RenderCartoonify(work, out, FromSlots<CartoonSettings>(SlotsOf(in.params)), in.ctx);
    if (!painted) return painted;
    FinishingTail(out, in.result, in.ctx);
    return Status::Ok();
}

Status ProcessAbstract(RunInputs& in) {
    if (Status checked = CheckSource(in.source); !checked) return checked;
    ResultShowsSource(in);
    const RasterImage work = WorkingCopy(in.source);
    RasterImage out;
    const SlotValues slots = SlotsOf(in.params);
    AbstractSettings settings;
    settings.maxRadius = slots[1];
    settings.iterations = slots[2] + 1;
    settings.colourIntensity = slots[3];
    settings.darkenLighten = slots[4];
    settings.contrast = slots[5];
    const AbstractSourceInfo source{in.source.width(), SourceMeanColour(in)};
    const Status painted = RenderAbstract(work, out, settings, source, in.ctx);
    if (!painted) return painted;
    FinishingTail(out, in.result, in.ctx);
    return Status::Ok();
}

}  // namespace bv
