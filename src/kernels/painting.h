#pragma once
// Three brushstroke painting kernels that paint strokes or blobs of colour
// onto a canvas:
//  - RenderGradientStrokes (code 5): a quick underpainting with a large soft brush on
//    a half-size canvas, then 501 passes of gradient-following strokes; from
//    pass 15 on a stroke stays only if it brings its box closer to the photo.
//  - RenderWatercolourBlobs (code 27): watercolour blobs grown from seed points until
//    the photo's colour changes too much, grained with the watercolour paper
//    and blended softly into the canvas; an edge sketch is multiplied in.
//  - RenderReliefBrushStrokes (code 28): strokes of a relief brush laid along the
//    gradient over some 1 800 levels of decreasing size; dabs that disagree
//    with the photo lose opacity and cut the stroke short.
// All three seed the generator themselves, so a picture and its parameters
// always give the same painting. They work on Bgr24 pictures of any size
// and leave a partial painting when cancelled.

#include <cstdint>
#include <vector>

#include "core/raster_image.h"
#include "core/render_context.h"
#include "core/slot_values.h"
#include "core/status.h"

namespace bv {

// The brush pictures (alpha pictures under the asset folder).
inline constexpr const char* kPaintBrushSimAsset = "brushes3d/paint_brush_sim.png";
inline constexpr const char* kPaintBrushSim2Asset = "brushes3d/paint_brush_sim2.png";
inline constexpr const char* kPaintBrushSim3Asset = "brushes3d/paint_brush_sim3.png";
inline constexpr const char* kPaintBrush3DAsset = "brushes3d/paint_brush_3d.png";

inline constexpr uint32_t kGradientStrokesSeed = 1969;
inline constexpr uint32_t kWatercolourBlobsSeed = 1969;
inline constexpr uint32_t kReliefBrushSeed = 69006;

// The gradient field of code 5: per pixel a magnitude (0..255) and an angle
// in radians, row-major. The border cells stay 0; cells of magnitude 0 take a
// random angle 0..0.627 drawn in row order.
struct GradientField {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> magnitude;
    std::vector<float> angle;

    size_t Index(int x, int y) const {
        return static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
    }
};

// Computes the field of `in` (Bgr24), drawing from ctx.Random().
GradientField ComputeGradientField(const RasterImage& in, RenderContext& ctx);

// The gradient strokes' five slots, in slot order.
struct GradientStrokesSettings {
    int strokeLength = 0;     // longer strokes, and a wider box judged around each
    int strokeCount = 0;      // how many strokes each pass tries
    int abstraction = 0;      // photo colours under the brush; how much a stroke must gain
    int colourIntensity = 0;  // saturation at the end, 128 leaves it
    int strokeIntensity = 0;  // how strongly a stamp covers what lies under it
};

// Code 5. `out` takes in's size and is overwritten. The brushes come from
// ctx.AssetWithAlpha; an error (and out untouched) when one is missing.
Status RenderGradientStrokes(const RasterImage& in, RasterImage& out,
                             const GradientStrokesSettings& settings, RenderContext& ctx);

// The watercolour blobs' five slots, in slot order, and the paint-over option.
struct WatercolourBlobsSettings {
    int iterations = 0;      // rounds of blobs
    int brushSize = 0;       // the larger, the further a blob grows
    int precision = 0;       // how closely the canvas must match for a seed to be passed over
    int edgeIntensity = 0;   // weight of the edge sketch multiplied in; none at 0
    int lighten = 0;         // paint-over only: how much the canvas is lightened at the end
    bool paintOver = false;  // paint over the canvas as it is instead of whitening it
};

// Code 27. `canvas` (in's size) is painted over in place; it is whitened
// first unless `paintOver`. Needs the watercolour paper of ctx's assets.
Status RenderWatercolourBlobs(const RasterImage& in, RasterImage& canvas,
                              const WatercolourBlobsSettings& settings, RenderContext& ctx);

// The relief brush strokes' five slots, in slot order, and the "X 2" box.
struct ReliefBrushSettings {
    int minBrushSize = 0;  // the levels stop at 4 * minBrushSize
    int iterations = 0;    // stroke tries per block and level
    int abstraction = 0;   // how weak a gradient may be and still take a stroke
    int strength = 0;      // opacity of the brush
    int saturation = 0;    // saturation of the photograph first, 128 leaves it
    bool enlarge = false;  // the "X 2" box beside slot 1: larger strokes
};

// Code 28. `in` gets its saturation changed; `out` takes in's size and is
// overwritten. `brush` is the relief brush (alpha decides the dab shape, red
// darkens the paint); `enlarge` triples the strokes.
Status RenderReliefBrushStrokes(RasterImage& in, RasterImage& out,
                                const ReliefBrushSettings& settings, const RasterImage& brush,
                                RenderContext& ctx);

// The preview and retouch variant of code 28: `enlarge` doubles the strokes,
// and a stroke's start point is not held inside the picture.
Status RenderReliefBrushStrokesInteractive(RasterImage& in, RasterImage& out,
                                           const ReliefBrushSettings& settings,
                                           const RasterImage& brush, RenderContext& ctx);

}  // namespace bv
