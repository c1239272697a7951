// Coloured squares (code 10) and circles (code 11): shapes of the source's
// local colour laid from the largest size to the smallest wherever the drawing
// still differs from the source by more than the local variation.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>

#include "core/canvas.h"
#include "core/loop_reports.h"
#include "core/tone.h"
#include "kernels/geometric.h"

namespace bv {

namespace {

constexpr int kSizeDivisor = 5;
constexpr int kMinSizeOffset = 2;
constexpr int kMaxSizeOffset = 3;
constexpr int kAttemptScale = 300;
constexpr int kDeviationOffset = 15;
constexpr int kBlankLevel = 250;
constexpr int kPenDarkening = 10;

enum class ShapeKind { Square, Circle };

struct ChannelSums {
    int b = 0;
    int g = 0;
    int r = 0;
};

struct Window {
    int x0 = 0;
    int x1 = 0;  // inclusive
    int y0 = 0;
    int y1 = 0;  // inclusive
    int n = 0;
};

// The pixels within s / 2 of the centre, without column 0 and row 0.
Window WindowAround(int cx, int cy, int s, int w, int h) {
    Window win;
    win.x0 = std::max(cx - s / 2, 1);
    win.x1 = std::min(cx + s / 2, w - 1);
    win.y0 = std::max(cy - s / 2, 1);
    win.y1 = std::min(cy + s / 2, h - 1);
    if (win.x1 >= win.x0 && win.y1 >= win.y0) win.n = (win.x1 - win.x0 + 1) * (win.y1 - win.y0 + 1);
    return win;
}

// The widest window: s / 2 on either side of the centre, s at most 255 / 5 + 3.
constexpr int kMaxWindowWidth = 2 * ((255 / kSizeDivisor + kMaxSizeOffset) / 2) + 1;

// Per-channel sums: the rows are added column by column into one total per
// byte (a vectorisable loop), and the byte totals are then split by channel.
ChannelSums SumOf(const RasterImage& img, const Window& win) {
    const int bytes = 3 * (win.x1 - win.x0 + 1);
    std::array<int, 3 * kMaxWindowWidth> columns{};
    for (int y = win.y0; y <= win.y1; ++y) {
        const uint8_t* p = img.row(y) + 3 * win.x0;
        for (int i = 0; i < bytes; ++i) columns[i] += p[i];
    }
    ChannelSums sum;
    for (int i = 0; i < bytes; i += 3) {
        sum.b += columns[i];
        sum.g += columns[i + 1];
        sum.r += columns[i + 2];
    }
    return sum;
}

struct WindowTest {
    bool paint = false;
    Colour mean = kBlack;
};

// Whether the window still needs paint: the drawing differs from the source by
// more than the source's own variation plus the abstraction, or the drawing there is blank.
// The sums run over the bytes of a row regardless of channel where the channel
// does not matter, so the compiler can vectorise them.
WindowTest TestWindow(const RasterImage& in, const RasterImage& out, const Window& win,
                      int abstraction) {
    const ChannelSums inSum = SumOf(in, win);
    const int mb = inSum.b / win.n, mg = inSum.g / win.n, mr = inSum.r / win.n;
    const int bytes = 3 * (win.x1 - win.x0 + 1);
    std::array<uint8_t, 3 * kMaxWindowWidth> meanRow;
    for (int i = 0; i < bytes; i += 3) {
        meanRow[i] = static_cast<uint8_t>(mb);
        meanRow[i + 1] = static_cast<uint8_t>(mg);
        meanRow[i + 2] = static_cast<uint8_t>(mr);
    }
    int devSum = 0, diffSum = 0, outTotal = 0;
    for (int y = win.y0; y <= win.y1; ++y) {
        const uint8_t* p = in.row(y) + 3 * win.x0;
        const uint8_t* q = out.row(y) + 3 * win.x0;
        for (int i = 0; i < bytes; ++i) {
            devSum += std::abs(p[i] - meanRow[i]);
            diffSum += std::abs(p[i] - q[i]);
            outTotal += q[i];
        }
    }
    const int dev = devSum / win.n + kDeviationOffset;
    const int diff = diffSum / win.n;
    // Each channel's mean is above 250 only when its sum reaches 251 n, so a
    // smaller total rules blankness out without the channel sums.
    bool blank = false;
    if (outTotal >= 3 * (kBlankLevel + 1) * win.n) {
        const ChannelSums outSum = SumOf(out, win);
        blank = outSum.r / win.n > kBlankLevel && outSum.g / win.n > kBlankLevel &&
                outSum.b / win.n > kBlankLevel;
    }
    return {dev + abstraction < diff || blank, RgbColour(mr, mg, mb)};
}

Colour Darker(Colour c) {
    return RgbColour(std::max(ColourRed(c) - kPenDarkening, 0),
                     std::max(ColourGreen(c) - kPenDarkening, 0),
                     std::max(ColourBlue(c) - kPenDarkening, 0));
}

int AttemptCount(int w, int h, int s, int sizeCount, int shapeCount, bool preview) {
    const int64_t perSize =
        (static_cast<int64_t>(w) * h / (static_cast<int64_t>(s) * s)) / sizeCount;
    int64_t count = perSize * shapeCount / 255 * kAttemptScale + 1;
    if (preview && count < kPreviewTripleBelow) count *= 3;
    return static_cast<int>(std::min<int64_t>(count, kMaxSquareAttempts));
}

void DrawShape(Canvas& canvas, ShapeKind kind, int cx, int cy, int s, Colour colour,
               VectorShapes* shapes) {
    const Rect box{cx - s, cy - s, cx + s, cy + s};
    canvas.brush.colour = colour;
    canvas.pen.colour = Darker(colour);
    if (kind == ShapeKind::Square) {
        canvas.FillRect(box);
        if (shapes) shapes->AddRectangle(box.left, box.top, box.right, box.bottom, colour);
    } else {
        canvas.Ellipse(box);
        if (shapes) shapes->AddCircle(cx, cy, s, colour, canvas.pen.colour);
    }
}

// The saturation step changes every pixel by a function of its own colour, so
// the kept shapes take the same step through a picture of their colours.
void AdjustShapeSaturation(VectorShapes& shapes, int amount) {
    if (shapes.shapes.empty()) return;
    RasterImage colours(static_cast<int>(shapes.shapes.size()), 2);
    for (size_t i = 0; i < shapes.shapes.size(); ++i) {
        colours.SetPixel(static_cast<int>(i), 0, shapes.shapes[i].fill);
        colours.SetPixel(static_cast<int>(i), 1, shapes.shapes[i].stroke);
    }
    RenderContext quiet;
    if (!AdjustSaturation(colours, amount, quiet).ok()) return;
    for (size_t i = 0; i < shapes.shapes.size(); ++i) {
        shapes.shapes[i].fill = colours.GetPixel(static_cast<int>(i), 0);
        shapes.shapes[i].stroke = colours.GetPixel(static_cast<int>(i), 1);
    }
}

Status RenderSizedShapes(const RasterImage& in, RasterImage& out, const ShapeSettings& settings,
                         RenderContext& ctx, VectorShapes* shapes, ShapeKind kind) {
    if (in.empty() || in.format() != PixelFormat::Bgr24)
        return Status::Error("The shapes need a 24-bit picture.");
    const int w = in.width(), h = in.height();
    // The minimum never exceeds the maximum.
    const int minimumSize = std::min(settings.minimumSize, settings.maximumSize);
    // One phase: progress, events and the preview at every shape size, the
    // drawing shown after it while busy outside preview mode; events before
    // every attempt while busy, the cancellation poll at every attempt.
    LoopReports sizes(ctx, 1, 1);
    const bool preview = ctx.PreviewMode();
    const bool showResult = sizes.Holds(When::kBusyOutsidePreview);
    if (showResult) sizes.ShowPartial(in);
    out.SetSize(w, h);
    out.Fill(kWhite);
    if (shapes) shapes->Start(w, h, kWhite);
    sizes.Report(0, 50);

    Canvas canvas(out);
    PseudoRandom& random = ctx.Random();
    const int smin = minimumSize / kSizeDivisor + kMinSizeOffset;
    const int smax = settings.maximumSize / kSizeDivisor + kMaxSizeOffset;
    for (int s = smax; s >= smin; --s) {
        sizes.Report(smax - s, smax - smin);
        sizes.LetEventsRun();
        sizes.ShowInPreview(out);
        const int count = AttemptCount(w, h, s, smax - smin + 1, settings.shapeCount, preview);
        for (int attempt = 0; attempt <= count; ++attempt) {
            if (sizes.CancelRequested()) return Status::Ok();
            const int cx = random.RandomInt(w - 1);
            const int cy = random.RandomInt(h - 1);
            sizes.LetEventsRun(When::kWhileBusy);
            const ShapeWindowVerdict test =
                ShapeWindowTest(in, out, cx, cy, s, settings.abstraction);
            if (test.paint) DrawShape(canvas, kind, cx, cy, s, test.colour, shapes);
        }
        if (showResult) sizes.ShowPartial(out);
    }
    const int saturation = (settings.colourIntensity - 50) * 2;
    Status adjusted = AdjustSaturation(out, saturation, ctx);
    if (!adjusted.ok()) return adjusted;
    if (shapes) AdjustShapeSaturation(*shapes, saturation);
    sizes.Report(100, 100);
    if (showResult) sizes.ShowPartial(out);
    return Status::Ok();
}

}  // namespace

ShapeWindowVerdict ShapeWindowTest(const RasterImage& in, const RasterImage& out, int cx, int cy,
                                   int s, int abstraction) {
    const Window win = WindowAround(cx, cy, s, in.width(), in.height());
    if (win.n == 0) return {};  // a picture one pixel wide or high has no window
    const WindowTest test = TestWindow(in, out, win, abstraction);
    return {test.paint, test.mean};
}

Status RenderColouredSquares(const RasterImage& in, RasterImage& out, const ShapeSettings& s,
                             RenderContext& ctx, VectorShapes* shapes) {
    return RenderSizedShapes(in, out, s, ctx, shapes, ShapeKind::Square);
}

Status RenderColouredCircles(const RasterImage& in, RasterImage& out, const ShapeSettings& s,
                             RenderContext& ctx, VectorShapes* shapes) {
    return RenderSizedShapes(in, out, s, ctx, shapes, ShapeKind::Circle);
}

}  // namespace bv
