#pragma once
// The picture edits of the source-modification window and the Edit menu, as
// one operation each, so that the command line, scripts and the GUI share them.

#include <string>

#include "core/raster_image.h"
#include "core/render_context.h"
#include "core/status.h"
#include "core/tone.h"

namespace bv {

enum class EditKind {
    Median,        // MedianSimplify(value + 2) copied over the picture
    Brightness,    // AdjustBrightness(value)
    Contrast,      // value < 0: AdjustContrast(127, value); else LocalContrast(2 * value)
    Saturation,    // AdjustSaturation(value)
    BlurSharpen,   // value > 0: sharpen value times; value < 0: -value blur steps
    AutoContrast,  // EqualizeHistogram 0.2, AdaptiveContrast 20, ColourBoost
    Vibrance,      // Vibrance 55
    Invert,
    RotateLeft,
    RotateRight,
    Resize,  // ResampleBilinear to width x height
};

struct EditOp {
    EditKind kind = EditKind::Invert;
    int value = 0;
    int width = 0;
    int height = 0;
    // The colour LocalContrast blends with: the picture's own mean when null
    // (a preview region passes the whole source's).
    const MeanColourRgb* mean = nullptr;
};

// Applies one edit in place. The mean colour that LocalContrast blends with is
// op.mean, else the picture's own as it is when the edit runs.
Status ApplyEdit(RasterImage& img, const EditOp& op, RenderContext& ctx);

}  // namespace bv
