// Run procedures of the edge and ink styles: codes 1, 2, 3, 18 and 21.

#include "kernels/ink.h"
#include "styles/finishing_tail.h"
#include "styles/run_procedure.h"

namespace bv {

namespace {

// Copies the parameter slots into the SlotValues that FromSlots converts into each kernel's
// settings.
SlotValues SlotsOf(const DrawingParameters& params) {
    return SlotValues(params.slots());
}

// The source itself when it is Bgr24, else a Bgr24 copy kept in holder.
const RasterImage& Bgr24Source(const RasterImage& source, RasterImage& holder) {
    // A Bgr24 source is returned as it is. Otherwise the copy lives in the caller's holder, which
    // must outlive the returned reference.
    if (source.format() == PixelFormat::Bgr24) return source;
    holder = WorkingCopy(source);
    return holder;
}

}  // namespace

// The kernel writes straight into the result, and no finishing tail follows for this style.
Status ProcessSobelFilter(RunInputs& in) {
    RasterImage holder;
    return RenderSobelSketch(Bgr24Source(in.source, holder), in.result,
                             FromSlots<SobelSketchSettings>(SlotsOf(in.params)), in.ctx);
}

Status ProcessColourSobel(RunInputs& in) {
    RasterImage holder;
    return RenderColourSobelSketch(Bgr24Source(in.source, holder), in.result,
                                   FromSlots<SobelSketchSettings>(SlotsOf(in.params)), in.ctx);
}

Status ProcessPenandInkSketch(RunInputs& in) {
    const RasterImage* sheet = in.ctx.Asset(kHatchSheetAsset);
    if (sheet == nullptr)
        return Status::Error("The hatch pictures of the pen-and-ink style cannot be read.");
    // The hatch tiles are cut from the sheet on every run, and a sheet that cannot be cut ends the
    // run with its status.
    Result<HatchTiles> tiles = CutHatchTiles(*sheet);
    if (!tiles.ok()) return tiles.status();
    RasterImage work = WorkingCopy(in.source);
    RasterImage out;
    // The kernel works on a copy, and the result is replaced only when it succeeds.
    if (Status s = RenderPenAndInk(work, out, FromSlots<PenAndInkSettings>(SlotsOf(in.params)),
                                   *tiles, in.ctx);
        !s)
        return s;
    in.result = std::move(out);
    return Status::Ok();
}

Status ProcessColourInk(RunInputs& in) {
    RasterImage work = WorkingCopy(in.source);
    RasterImage out;
    if (Status s = RenderColourInk(work, out, FromSlots<ColourInkSettings>(SlotsOf(in.params)),
                                   SourceMeanColour(in), in.ctx);
        !s)
        return s;
    in.result = std::move(out);
    return Status::Ok();
}

Status ProcessPenAndInkSketch2(RunInputs& in) {
    RasterImage work = WorkingCopy(in.source);
    const BlackInkSettings slots = FromSlots<BlackInkSettings>(SlotsOf(in.params));
    // Both steps work in place on the copy, thresholding first and then removing specks. Either
    // failure stops the run before the result changes.
    if (Status s = AdaptiveInkThreshold(work, slots, SourceMeanColour(in), in.ctx); !s) return s;
    if (Status s = InkSpeckleRemoval(work, slots, in.ctx); !s) return s;
    // The finished copy, softened and textured, becomes the result.
    FinishingTail(work, in.result, in.ctx);
    return Status::Ok();
}

}  // namespace bv
