#pragma once
// The styles under the retouch brush: the selected style rendered from a
// rectangle of the source, mostly through the style's own run procedure,
// with the few differences the brush makes (another pen-and-ink kernel,
// three speckle removals, no output tail for the new pencil sketch, ...).

#include "core/raster_image.h"
#include "core/render_context.h"
#include "core/status.h"
#include "styles/drawing_parameters.h"
#include "styles/run_procedure.h"

namespace bv {

struct ManualBrushInputs {
    const DrawingParameters& params;  // the style and the slots at the stroke's end
    RenderContext& ctx;
    const RunRegistry& runs = StandardRuns();
    const RasterImage* customBrush = nullptr;
    const RasterImage* reliefBrush = nullptr;
    RotatedStrokeCache* strokeCache = nullptr;
};

// Renders the selected style from s into o, both Bgr24 images of the same
// size; o holds, for style code 13, the result's rectangle, for the others a
// copy of s. A style without a run is refused with a message.
Status ProcessManualBrush(const RasterImage& s, RasterImage& o, const ManualBrushInputs& in);

// The pen-and-ink drawing of code 3 under the brush: hatching by lightness
// and grey edges, on white. Slots 1, 2 and 4 are the edge threshold, the
// edge darkening and the lightness shift.
Status RetouchPenAndInk(const RasterImage& s, RasterImage& o, const DrawingParameters& params,
                        RenderContext& ctx);

}  // namespace bv
