// Run procedures of the geometric styles: squares (10), circles (11),
// quadrilaterals (22), shaded triangles (25) and linear halftoning (26).

#include <new>

#include "kernels/geometric.h"
#include "kernels/vector_shapes.h"
#include "styles/finishing_tail.h"
#include "styles/run_procedure.h"

namespace bv {

namespace {

// Copies the five parameter slots into the SlotValues that FromSlots reads.
SlotValues SlotsOf(const RunInputs& in) {
    return SlotValues(in.params.slots());
}

// Shapes are kept for the SVG save only from a full render, not from a preview.
VectorShapes* KeptShapes(RunInputs& in) {
    // Earlier shapes are cleared on every run, previews included. A preview then gets null and
    // records nothing, so the SVG save never holds shapes from an older render.
    if (in.shapes) in.shapes->Clear();
    return in.ctx.PreviewMode() ? nullptr : in.shapes;
}

using ShapeKernel = Status (*)(const RasterImage&, RasterImage&, const ShapeSettings&,
                               RenderContext&, VectorShapes*);

Status RunShapes(RunInputs& in, ShapeKernel kernel) {
    const RasterImage working = in.source;
    // The kernel draws onto a new picture of the source's size, and the result changes only after
    // the kernel succeeds.
    RasterImage out(in.source.width(), in.source.height());
    if (Status s =
            kernel(working, out, FromSlots<ShapeSettings>(SlotsOf(in)), in.ctx, KeptShapes(in));
        !s.ok())
        return s;
    FinishingTail(out, in.result, in.ctx);
    return Status::Ok();
}

}  // namespace

Status ProcessColouredSquares(RunInputs& in) {
    return RunShapes(in, &RenderColouredSquares);
}
Status ProcessColouredCircles(RunInputs& in) {
    return RunShapes(in, &RenderColouredCircles);
}

namespace {

using PainterKernel = Status (*)(RasterImage&, RasterImage&, const PainterSettings&,
                                 const PainterOptions&, RenderContext&, VectorShapes*);

Status RunPainter(RunInputs& in, PainterKernel kernel) {
    // The result shows the source from the start and keeps it if the kernel fails.
    in.result = in.source;
    RasterImage working = in.source;
    RasterImage out = in.source;
    PainterOptions options;
    // A MAX display on slot 2 switches the kernel to its maximum iteration count.
    options.maxIterations = in.params.ShowsMax(2);
    const MeanColourRgb mean = SourceMeanColour(in);
    // This points at a local that outlives the kernel call below.
    options.sourceMean = &mean;
    const PainterSettings settings = FromSlots<PainterSettings>(SlotsOf(in));
    if (Status s = kernel(working, out, settings, options, in.ctx, KeptShapes(in)); !s.ok())
        return s;
    FinishingTail(out, in.result, in.ctx);
    return Status::Ok();
}

}  // namespace

Status ProcessRandomPolygons(RunInputs& in) {
    return RunPainter(in, &RenderRandomPolygons);
}
Status ProcessShadedTriangles(RunInputs& in) {
    return RunPainter(in, &RenderShadedTriangles);
}

Status ProcessHalfToneLines(RunInputs& in) {
    // This clears unconditionally, because this style never leaves shapes for the SVG save.
    if (in.shapes) in.shapes->Clear();
    in.result = in.source;
    try {
        RasterImage drawing;
        if (Status s = RenderLinearHalftone(in.source, drawing,
                                            FromSlots<HalftoneSettings>(SlotsOf(in)), in.ctx);
            !s.ok())
            return s;
        in.result = std::move(drawing);
    } catch (const std::bad_alloc&) {
        // Reports all three phases as finished before returning; the result stays the source copy
        // set above.
        in.ctx.ReportFinished(3, 3);
        in.ctx.LetEventsRun();
        return Status::Error(kMemoryFailureMessage);
    }
    // The same image is on both sides, so FinishingTail finishes the drawing in place without
    // copying.
    FinishingTail(in.result, in.result, in.ctx);
    return Status::Ok();
}

}  // namespace bv
