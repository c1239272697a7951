// Code 29: the average of layers of random squares and circles coloured from
// the picture, then brightness, local contrast and saturation.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/arith.h"
#include "core/canvas.h"
#include "core/loop_reports.h"
#include "core/parallel_rows.h"
#include "kernels/segmentation.h"

namespace bv {

namespace {

// CheckAbstract enforces this bound, and AddLayer depends on it: its uint16_t sums never wrap
// because at most 257 × 255 = 65535 is added per channel.
constexpr int kMaxAbstractIterations = 256;  // 257 layers of 255 fill a 16-bit sum
constexpr int kShapeCell = 40;               // one shape per 40 x 40 pixels...
constexpr int kMaxShapes = 100;              // ...up to this many (plus one)
constexpr int kShrinkPerLayer = 4;           // shapes shrink by this much per layer
// The shape size bound starts from floor((maxRadius + 1) × sourceWidth / 314). For example,
// maxRadius 9 on a 628-wide source gives 10 × 628 / 314 = 20.
constexpr double kRadiusScale = 314.0;
constexpr int kSquareEvery = 4;  // every fourth shape is a square, the others circles
constexpr int kEventsEvery = 50;
// Average adds darkenLighten − 127 to every channel, so a setting of 127 leaves the brightness as
// it is.
constexpr int kMidLevel = 127;
constexpr int kPhases = 3;  // the layers, their average, the tone steps

// Every check runs before out or the generator is touched, so a rejected call leaves both as they
// were.
Status CheckAbstract(const RasterImage& in, const AbstractSettings& settings,
                     const AbstractSourceInfo& source) {
    if (in.empty()) return Status::Error("The picture to paint is empty.");
    if (in.format() != PixelFormat::Bgr24)
        return Status::Error("The picture to paint must be a 24-bit picture.");
    if (settings.iterations < 0 || settings.iterations > kMaxAbstractIterations)
        return Status::Error("The number of iterations must lie between 0 and " +
                             std::to_string(kMaxAbstractIterations) + ".");
    if (settings.maxRadius < 0) return Status::Error("The maximum radius cannot be negative.");
    if (source.sourceWidth <= 0) return Status::Error("The source picture's width is missing.");
    return Status::Ok();
}

// One layer: shapes + 1 random shapes on white.
void DrawLayer(const RasterImage& in, Canvas& canvas, int layer, const AbstractSettings& settings,
               int baseSize, int shapes, LoopReports& layers) {
    const int w = in.width();
    const int h = in.height();
    // Each draw advances the generator that RenderAbstract seeded. The order of size, then x, then
    // y therefore fixes every layer.
    PseudoRandom& random = layers.Context().Random();
    canvas.image().Fill(kWhite);
    for (int s = 0; s <= shapes; ++s) {
        // The size bound shrinks by 4 per layer. With iterations 10 and baseSize 20, layer 0 draws
        // below 60 and layer 10 below 20.
        const int size =
            random.RandomInt((settings.iterations - layer) * kShrinkPerLayer + baseSize);
        const int cx = random.RandomInt(w);
        const int cy = random.RandomInt(h);
        // The colour is taken from the source pixel at the shape's centre. Bgr24 stores blue
        // first, so the channels are reversed for RgbColour.
        const uint8_t* p = in.row(cy) + 3 * cx;
        const Colour colour = RgbColour(p[2], p[1], p[0]);
        canvas.pen = Pen{colour, 1, PenStyle::Solid};
        canvas.brush = Brush{colour, BrushStyle::Solid};
        // Integer halving drops one pixel for odd sizes: size 7 gives a box 6 wide.
        const Rect box{cx - size / 2, cy - size / 2, cx + size / 2, cy + size / 2};
        // Shapes 0, 4, 8 and so on are filled squares, and the rest are ellipses in the same box.
        if (s % kSquareEvery == 0)
            canvas.FillRect(box);
        else
            canvas.Ellipse(box);
        if (Every(s + 1, kEventsEvery)) layers.LetEventsRun();
    }
}

// Each row adds only to its own slice of sums (offset y × width × 3), so the rows can run in
// parallel.
void AddLayer(const RasterImage& layer, std::vector<uint16_t>& sums) {
    const int rowValues = layer.width() * 3;
    ParallelRows(0, layer.height(), layer.width(), [&](int y) {
        const uint8_t* c = layer.row(y);
        uint16_t* sum = &sums[static_cast<size_t>(y) * rowValues];
        for (int i = 0; i < rowValues; ++i) sum[i] = static_cast<uint16_t>(sum[i] + c[i]);
    });
}

// layers is at least 1, because RenderAbstract adds a layer before its first cancellation check.
// The division truncates, so sums of 510 over 3 layers give 170 before the shift.
void Average(const std::vector<uint16_t>& sums, int layers, int darkenLighten, RasterImage& out) {
    const int rowValues = out.width() * 3;
    const int shift = darkenLighten - kMidLevel;
    ParallelRows(0, out.height(), out.width(), [&](int y) {
        const uint16_t* sum = &sums[static_cast<size_t>(y) * rowValues];
        uint8_t* o = out.row(y);
        for (int i = 0; i < rowValues; ++i)
            o[i] = static_cast<uint8_t>(Clamp255(sum[i] / layers + shift));
    });
}

}  // namespace

Status RenderAbstract(const RasterImage& in, RasterImage& out, const AbstractSettings& settings,
                      const AbstractSourceInfo& source, RenderContext& ctx) {
    if (Status checked = CheckAbstract(in, settings, source); !checked) return checked;
    const int w = in.width();
    const int h = in.height();
    // The seed is the sum of maxRadius and iterations, so settings (5, 10) and (10, 5) draw the
    // same sequence.
    ctx.Random().SeedRandom(static_cast<uint32_t>(settings.maxRadius + settings.iterations));
    const int baseSize = static_cast<int>(std::floor(
        static_cast<double>((settings.maxRadius + 1) * source.sourceWidth) / kRadiusScale));

    RasterImage layer(w, h, PixelFormat::Bgr24);
    Canvas canvas(layer);
    out = RasterImage(w, h, PixelFormat::Bgr24);
    out.Fill(kWhite);
    LoopReports layering(ctx, 1, kPhases), averaging(ctx, 2, kPhases), ending(ctx, 3, kPhases);
    layering.Report(0, 100);

    std::vector<uint16_t> sums(static_cast<size_t>(w) * h * 3, 0);
    // A 400 × 300 picture gives 10 × 7 = 70, and DrawLayer draws 71 shapes. A picture narrower or
    // shorter than 40 gets one shape per layer.
    const int shapes = std::min((w / kShapeCell) * (h / kShapeCell), kMaxShapes);
    int layers = 0;
    for (int l = 0; l <= settings.iterations; ++l) {
        DrawLayer(in, canvas, l, settings, baseSize, shapes, layering);
        AddLayer(layer, sums);
        ++layers;
        layering.LetEventsRun();
        layering.Report(l, settings.iterations);
        // The check comes after the layer is summed and counted, so the average covers exactly the
        // layers laid.
        if (layering.CancelRequested()) break;
    }

    Average(sums, layers, settings.darkenLighten, out);
    // This loop only advances the progress across the width; the averaging was already done in one
    // pass.
    for (int x = 0; x < w; ++x) averaging.Report(x, w - 1);
    ending.Report(33, 100);
    if (Status s = LocalContrast(out, settings.contrast / 2, source.sourceMeanColour, &ctx); !s)
        return s;
    ending.Report(67, 100);
    // colourIntensity maps linearly: 50 gives 0, 100 gives +100 and 0 gives −100.
    if (Status s = AdjustSaturation(out, (settings.colourIntensity - 50) * 2, ctx); !s) return s;
    ending.Finish();
    return Status::Ok();
}

}  // namespace bv
