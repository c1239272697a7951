#pragma once
// The frames window's preview: the top-left corner of the framed source at
// its real scale (the triptych and the custom frame shrunk whole), painted
// into a 200 x 200 picture.

#include <functional>

#include "core/raster_image.h"
#include "core/render_context.h"
#include "core/status.h"
#include "finishing/frame_settings.h"
#include "finishing/frames.h"

namespace bv {

inline constexpr int kFramePreviewSize = 200;
// The brushstrokes preview paints its strips only for margins below this.
inline constexpr int kMaxStrokePreviewMargin = 350;

struct FramePreviewInputs {
    const FrameSettings& settings;
    const RasterImage& source;
    const RasterImage* customFrame = nullptr;  // chosen custom frame; null: the built-in one
    RandomStrokesFn randomStrokes = nullptr;   // null: the strips are not painted
    // True once the frames window is being closed: the brushstrokes preview stops.
    std::function<bool()> closing;
};

// The 200 x 200 preview of the settings' frame kind. A frame picture, the
// custom frame or the checkerboard that cannot be read gives an error. The
// brushstrokes preview paints its top and left strips only when the
// brushstroke painter is given; without it, it shows the fill bands and
// the source as for a wide margin. The growing preview is handed to
// ShowPartial, and LetEventsRun is called between its steps.
Result<RasterImage> PaintFramePreview(const FramePreviewInputs& in, RenderContext& ctx);

}  // namespace bv
