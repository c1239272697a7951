// Code 5: underpainting on a half-size canvas, then 501 passes of strokes
// along the gradient with three brush sizes; from pass 15 on a stroke stays
// only when it brings the canvas closer to the photograph in its box.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "core/arith.h"
#include "core/filters.h"
#include "core/loop_reports.h"
#include "core/parallel_rows.h"
#include "core/tone.h"
#include "kernels/painting.h"
#include "kernels/painting_brush.h"

namespace bv {

namespace {

// Added to atan2 of the gradient in ComputeGradientField, so strokes run about a quarter turn away
// from the gradient direction.
constexpr double kQuarterTurn = 1.5707;
// Passes k = 0..500; acceptance starts at 15, the brush changes at 50 and 400.
constexpr int kPasses = 501;
constexpr int kUnderpaintEventRows = 4;  // events every 4 rows of underpainting strokes...
constexpr int kUnderpaintShowRows = 8;   // ...and the half-size canvas shown every 8
constexpr int kEventStrokes = 25;        // events every 25 strokes of a pass
constexpr int kFirstReportedPasses = 5;  // passes 0..4 report, then every 5th...
constexpr int kReportPasses = 5;
constexpr int kShowPasses = 10;  // ...and every 10th shows the painting

// The largest of three values (signed).
inline int Max3(int a, int b, int c) {
    return std::max(a, std::max(b, c));
}

// Upper row minus lower row and left column minus right column of the 3 x 3
// neighbourhood of column x, largest over the channels; rows are Bgr24.
inline void Sobel3(const uint8_t* up, const uint8_t* mid, const uint8_t* down, int x, int& v,
                   int& h) {
    // Weights 3, 10, 3: v compares the row above with the row below, h the left column with the
    // right.
    int vc[3], hc[3];
    const int l = 3 * (x - 1), m = 3 * x, r = 3 * (x + 1);
    for (int c = 0; c < 3; ++c) {
        vc[c] = 3 * up[l + c] + 10 * up[m + c] + 3 * up[r + c] - 3 * down[l + c] -
                10 * down[m + c] - 3 * down[r + c];
        hc[c] = 3 * up[l + c] + 10 * mid[l + c] + 3 * down[l + c] - 3 * up[r + c] -
                10 * mid[r + c] - 3 * down[r + c];
    }
    // Channel order in memory is B, G, R; the maximum does not depend on it.
    v = Max3(vc[0], vc[1], vc[2]);
    // Signed maximum: with vc = {-40, 5, 0}, v is 5, so a negative response wins only when every
    // channel is negative.
    h = Max3(hc[0], hc[1], hc[2]);
}

// Copies [left, right) x [top, bottom) of `from` into `to` (same sizes).
void CopyBox(const RasterImage& from, RasterImage& to, int left, int top, int right, int bottom) {
    if (right <= left) return;
    const size_t bytes = static_cast<size_t>(right - left) * 3;
    for (int y = top; y < bottom; ++y)
        std::copy_n(from.row(y) + 3 * left, bytes, to.row(y) + 3 * left);
}

// 32 x the summed channel differences of a and b over the inclusive box.
int64_t BoxDifference(const RasterImage& a, const RasterImage& b, int left, int top, int right,
                      int bottom) {
    // Each row is summed in int and the rows in int64; the factor 32 only scales the result that
    // TryStroke compares.
    int64_t sum = 0;
    for (int y = top; y <= bottom; ++y) {
        const uint8_t* pa = a.row(y) + 3 * left;
        const uint8_t* pb = b.row(y) + 3 * left;
        const int n = 3 * (right - left + 1);
        int rowSum = 0;
        for (int i = 0; i < n; ++i) rowSum += std::abs(pa[i] - pb[i]);
        sum += rowSum;
    }
    return 32 * sum;
}

// Only checks that all three assets load; the passes fetch them again from ctx.
struct GradientStrokesBrushes {
    const RasterImage* pictures[3] = {};
};

// Reports the first brush that is missing or empty. It runs before out is touched, so out stays as
// it was on error.
Status LoadBrushes(RenderContext& ctx, GradientStrokesBrushes& brushes) {
    const char* names[3] = {kPaintBrushSimAsset, kPaintBrushSim2Asset, kPaintBrushSim3Asset};
    for (int i = 0; i < 3; ++i) {
        brushes.pictures[i] = ctx.AssetWithAlpha(names[i]);
        if (brushes.pictures[i] == nullptr || brushes.pictures[i]->empty())
            return Status::Error(std::string("The brush picture ") + names[i] +
                                 " could not be loaded.");
    }
    return Status::Ok();
}

// Every pixel repeated: target column i takes source column i * sw / dw.
void StretchInto(const RasterImage& small, RasterImage& out) {
    if (small.empty()) return;
    const int w = out.width(), h = out.height();
    std::vector<int> columns(static_cast<size_t>(w));
    for (int i = 0; i < w; ++i)
        columns[i] = static_cast<int>(static_cast<int64_t>(i) * small.width() / w);
    for (int y = 0; y < h; ++y) {
        const uint8_t* s =
            small.row(static_cast<int>(static_cast<int64_t>(y) * small.height() / h));
        uint8_t* d = out.row(y);
        for (int x = 0; x < w; ++x) std::copy_n(s + 3 * columns[x], 3, d + 3 * x);
    }
}

// The state shared by one rendering: the photo, the painting, the field, and the brush, which
// every stroke recolours. The rng draws happen in a fixed order, so the seed decides the whole
// painting.
struct GradientStrokesRun {
    const RasterImage& in;
    RasterImage& out;
    const GradientStrokesSettings& settings;
    RenderContext& ctx;
    PseudoRandom& rng;
    GradientField field;
    ColourBrush brush;
    int margin = 0, lenDiv = 1;
    double acceptRatio = 1.0;
    LoopReports reports{ctx, 1, 1};

    bool Underpainting();
    bool StrokePasses();
    void RecolourForStroke(int x0, int y0, int xc, int yc, int off);
    void TryStroke(int k, int x0, int y0, int xc, int yc, bool accept, RasterImage& b);
};

// Recolours the brush from one photo colour, with light or dark bristles.
void RecolourFlat(ColourBrush& brush, const uint8_t* s, PseudoRandom& rng) {
    for (int i = 0; i < brush.height(); ++i) {
        uint8_t* b = brush.ColourRow(i);
        for (int p = 0; p < brush.width(); ++p) {
            // 15 lighter, or when the draw is a multiple of 3, darker by a second draw below 10.
            const int t = rng.RandomInt(p + i) % 3 == 0 ? -rng.RandomInt(10) : 15;
            for (int c = 0; c < 3; ++c) b[3 * p + c] = static_cast<uint8_t>(Clamp255(s[c] + t));
        }
    }
}

// Paints a white half-size canvas from start points 40 pixels apart. Each start recolours the
// brush and stamps it along a slowly bending path. The canvas is then stretched over out. Returns
// false when cancelled.
bool GradientStrokesRun::Underpainting() {
    const int w = in.width(), h = in.height();
    RasterImage hf(w / 2, h / 2);
    hf.Fill(kWhite);
    const int wh = hf.width(), hh = hf.height();
    // LoadBrushes has already checked that this asset exists.
    brush = ColourBrush(*ctx.AssetWithAlpha(kPaintBrushSimAsset));
    const int bw = brush.width(), bh = brush.height();
    for (int r = 0; r <= hh / 40; ++r) {
        if (Every(r, kUnderpaintEventRows)) {
            if (Every(r, kUnderpaintShowRows)) reports.ShowPartial(hf, When::kBusyOutsidePreview);
            reports.LetEventsRun(When::kOutsidePreview);
        }
        for (int q = 0; q <= wh / 40; ++q) {
            if (reports.Cancelled()) return false;
            const int x0 = 40 * q, y0 = 40 * r;
            // The colour comes from the photo at twice the brush centre, for example column 140
            // for bw = 60 and x0 = 40. When that centre lies outside the half canvas, the brush
            // keeps its previous colours.
            if (bw / 2 + x0 <= wh - 1 && bh / 2 + y0 <= hh - 1)
                RecolourFlat(brush, in.row(2 * (bh / 2 + y0)) + 3 * (2 * (bw / 2 + x0)), rng);
            const int cx = bw / 2 + x0 / 2, cy = bh / 2 + y0 / 2;
            // The field's angle is used only when (cx, cy) lies at least 2 pixels inside the half
            // canvas; otherwise the angle is random, up to 6.28.
            double a = (cx >= 2 && cx <= wh - 2 && cy >= 2 && cy <= hh - 2)
                           ? static_cast<double>(field.angle[field.Index(cx, cy)])
                           : rng.RandomFloat() * 6.28;
            double dA = rng.RandomFloat() * 0.005 - 0.0025;
            // keep = 240 - m and weight = m + 15 always add up to 255, as Stamp requires; m = 5
            // gives 235 and 20.
            const int m = rng.RandomInt(settings.strokeIntensity / 10);
            const int weight = m + 15;
            const int n0 = rng.RandomInt((wh + hh) / 128);
            // Length grows with the canvas size: a random part up to (wh + hh) / 128, plus at
            // least 11.
            const int n = n0 + rng.RandomInt(20) + 11;
            for (int s = 0; s < n; ++s) {
                // One stamp per pixel of path length, measured from the start point along the
                // current angle.
                const int px = x0 + static_cast<int>(std::floor(s * std::cos(a)));
                const int py = y0 + static_cast<int>(std::floor(s * std::sin(a)));
                // In about a quarter of the steps (draws of 75 to 99) the bend itself drifts by up
                // to 0.0015.
                if (rng.RandomInt(100) > 74) dA = dA + rng.RandomFloat() * 0.003 - 0.0015;
                a = a + dA;
                brush.Stamp(hf, px, py, 240 - m, weight);
            }
            reports.LetEventsRun();
        }
    }
    // Each half-canvas pixel covers about two by two pixels of out.
    StretchInto(hf, out);
    reports.ShowPartial(out, When::kBusyOutsidePreview);
    reports.LetEventsRun(When::kOutsidePreview);
    return true;
}

// Only brush pixels over the picture are recoloured; the rest keep their previous colours.
void GradientStrokesRun::RecolourForStroke(int x0, int y0, int xc, int yc, int off) {
    const int w = in.width(), h = in.height();
    const int bw = brush.width(), bh = brush.height();
    const uint8_t* centre = in.row(yc) + 3 * xc;
    const int threshold = settings.abstraction / 5 + 80;
    const int i0 = std::max(0, -y0), i1 = std::min(bh, h - y0);
    const int p0 = std::max(0, -x0), p1 = std::min(bw, w - x0);
    for (int i = i0; i < i1; ++i) {
        uint8_t* b = brush.ColourRow(i);
        const uint8_t* src = in.row(y0 + i) + 3 * x0;
        for (int p = p0; p < p1; ++p) {
            // The same bristle noise as RecolourFlat, but 25 lighter or up to 19 darker.
            const int t = rng.RandomInt(p + i) % 3 == 0 ? -rng.RandomInt(20) : 25;
            // With abstraction 0 the threshold is 80. With off = -50 a draw below 130 gives the
            // centre colour; with off = 100 the draw would have to be below -20.
            const uint8_t* base = rng.RandomInt(150) + off < threshold ? centre : src + 3 * p;
            for (int c = 0; c < 3; ++c) b[3 * p + c] = static_cast<uint8_t>(Clamp255(base[c] + t));
        }
    }
}

// One stroke from (x0, y0) along the field angle at its centre. Before acceptance it is painted
// straight into out. Once acceptance is on, it is painted into b over a box copied from out, and
// copied back only when it lowers the box's difference to the photo.
void GradientStrokesRun::TryStroke(int k, int x0, int y0, int xc, int yc, bool accept,
                                   RasterImage& b) {
    const int w = in.width(), h = in.height();
    const int bw = brush.width(), bh = brush.height();
    const size_t cell = field.Index(xc, yc);
    double a = field.angle[cell];
    const int off = rng.RandomInt(100) < 70 ? -50 : 100;
    RecolourForStroke(x0, y0, xc, yc, off);
    double dA = rng.RandomFloat() * 0.009 - 0.0045;
    const int magnitude = field.magnitude[cell];
    // Later passes and larger lenDiv shorten strokes, and strong edges lengthen them. Example: k =
    // 100, lenDiv = 28, magnitude 70, a draw of 9 gives 9 + 140 / 28 = 14. The result is never
    // below 10.
    int n = std::min(rng.RandomInt((500 - k) / lenDiv), 150) + (2 * magnitude) / lenDiv;
    n = std::max(n, 10);

    int left = 0, top = 0, right = 0, bottom = 0;
    int64_t before = 0;
    if (accept) {
        // The box is built around the straight line from start to end. The bend is not traced; the
        // box is grown by the brush size plus margin and clamped to the picture.
        const int ex = x0 + static_cast<int>(std::floor(n * std::cos(a)));
        const int ey = y0 + static_cast<int>(std::floor(n * std::sin(a)));
        left = ClampInt(std::min(x0, ex) - bw - margin, 0, w - 1);
        right = ClampInt(std::max(x0, ex) + bw + margin, 0, w - 1);
        top = ClampInt(std::min(y0, ey) - bh - margin, 0, h - 1);
        bottom = ClampInt(std::max(y0, ey) + bh + margin, 0, h - 1);
        // The box in b first matches out, so `before` and `after` measure only this stroke's
        // change.
        CopyBox(out, b, left, top, right, bottom);
        before = BoxDifference(out, in, left, top, right, bottom);
    }
    const int intensity = settings.strokeIntensity;
    // Cover grows with stroke intensity and with the pass. Intensity 100 at k = 60 gives a draw
    // below 25 + 2, plus 4.
    const int g = rng.RandomInt(intensity / 4 + k / 30) + intensity / 25;
    RasterImage& target = accept ? b : out;
    for (int s = 0; s <= n; ++s) {
        const int px = x0 + static_cast<int>(std::floor(s * std::cos(a)));
        const int py = y0 + static_cast<int>(std::floor(s * std::sin(a)));
        if (accept) {
            if (rng.RandomInt(100) > 80) dA = dA + rng.RandomFloat() * 0.003 - 0.0015;
        } else if (rng.RandomInt(100) > 85) {
            dA = dA + rng.RandomFloat() * 0.002 - 0.001;
        }
        a = a + dA;
        brush.Stamp(target, px, py, 255 - g, g);
    }
    if (accept) {
        const int64_t after = BoxDifference(b, in, left, top, right, bottom);
        // acceptRatio is at least 1 for abstraction >= 0, so a stroke must improve the box by that
        // factor. Ratio 1.1 with before = 1000 needs after below about 909.
        if (static_cast<double>(after) * acceptRatio < static_cast<double>(before))
            CopyBox(b, out, left, top, right, bottom);
    }
}

bool GradientStrokesRun::StrokePasses() {
    const int w = in.width(), h = in.height();
    // The scratch copy that accepted-mode strokes are tried on.
    RasterImage b = out;
    int f = 1;
    bool accept = false;
    // The large brush goes on with the colours the underpainting left in it.
    const int64_t area = static_cast<int64_t>(w) * h;
    for (int k = 0; k < kPasses; ++k) {
        // Tries per pass grow with area. An 800 x 600 picture with strokeCount 100 gives (5 *
        // 480000) / 40000 = 60, and the loop runs 61 times because l goes up to count. From pass
        // 400 it is eight times that.
        const int64_t count = f * (((settings.strokeCount / 25 + 1) * area) / 40000);
        for (int64_t l = 0; l <= count; ++l) {
            if (Every(l, kEventStrokes)) reports.LetEventsRun();
            if (l == 0) {
                if (k == 15) accept = true;
                // Swapping the brush drops the colours of the previous one; the next stroke
                // recolours it anyway.
                if (k == 50) brush = ColourBrush(*ctx.AssetWithAlpha(kPaintBrushSim2Asset));
                if (k == 400) {
                    f = 8;
                    brush = ColourBrush(*ctx.AssetWithAlpha(kPaintBrushSim3Asset));
                }
            }
            const int bw = brush.width(), bh = brush.height();
            // The brush is offset by half its size, so the centre (xc, yc) is the random pixel.
            const int x0 = rng.RandomInt(w - 1) - bw / 2;
            const int y0 = rng.RandomInt(h - 1) - bh / 2;
            const int xc = x0 + bw / 2, yc = y0 + bh / 2;
            // A higher strokeCount lowers the bar, so more of the draws lead to a stroke.
            bool tried = rng.RandomInt(290) >= 255 - settings.strokeCount;
            // From pass 51 on, weak-gradient centres are skipped more and more. At k = 400 the
            // magnitude must reach a draw below 100.
            if (tried && k >= 51)
                tried = !(field.magnitude[field.Index(xc, yc)] < rng.RandomInt(k / 4));
            if (tried) {
                TryStroke(k, x0, y0, xc, yc, accept, b);
                // Cancellation is checked only after a stroke; out then holds the partial
                // painting.
                if (reports.Cancelled()) return false;
            }
            if (l == 0 && (k < kFirstReportedPasses || Every(k, kReportPasses))) {
                // Outside the preview the first passes are shown as well.
                if (Every(k, kShowPasses) ||
                    (k < kFirstReportedPasses && reports.Holds(When::kOutsidePreview)))
                    reports.ShowGrowing(out);
                reports.Report(k, kPasses - 1, When::kOutsidePreview);
                reports.LetEventsRun();
            }
        }
    }
    return true;
}

}  // namespace

GradientField ComputeGradientField(const RasterImage& in, RenderContext& ctx) {
    GradientField field;
    field.width = in.width();
    field.height = in.height();
    const size_t cells = static_cast<size_t>(field.width) * static_cast<size_t>(field.height);
    field.magnitude.assign(cells, 0);
    field.angle.assign(cells, 0.0f);
    const int w = field.width, h = field.height;
    if (w < 3 || h < 3) return field;
    // Rows are independent; the random angles of flat cells are drawn
    // afterwards in row order.
    ParallelRows(1, h - 1, w, [&](int y) {
        const uint8_t* up = in.row(y - 1);
        const uint8_t* mid = in.row(y);
        const uint8_t* down = in.row(y + 1);
        for (int x = 1; x < w - 1; ++x) {
            int v = 0, hz = 0;
            Sobel3(up, mid, down, x, v, hz);
            // The largest |v| or |h| is 16 * 255 = 4080, so the magnitude tops out at 8160 / 32 =
            // 255 and fits the byte.
            const int magnitude = (std::abs(v) + std::abs(hz)) / 32;
            const size_t i = field.Index(x, y);
            field.magnitude[i] = static_cast<uint8_t>(magnitude);
            // Cells of magnitude 0 keep angle 0 here and get a random one below.
            if (magnitude >= 1)
                field.angle[i] = static_cast<float>(
                    static_cast<double>(std::atan2(static_cast<float>(v), static_cast<float>(hz))) +
                    kQuarterTurn);
        }
    });
    PseudoRandom& rng = ctx.Random();
    for (int y = 1; y < h - 1; ++y)
        for (int x = 1; x < w - 1; ++x) {
            const size_t i = field.Index(x, y);
            if (field.magnitude[i] == 0)
                field.angle[i] = static_cast<float>(rng.RandomInt(628) / 1000.0);
        }
    return field;
}

Status RenderGradientStrokes(const RasterImage& in, RasterImage& out,
                             const GradientStrokesSettings& settings, RenderContext& ctx) {
    if (in.format() != PixelFormat::Bgr24)
        return Status::Error("The brushstroke painting needs a 24-bit picture.");
    GradientStrokesBrushes brushes;
    if (Status loaded = LoadBrushes(ctx, brushes); !loaded) return loaded;
    PseudoRandom& rng = ctx.Random();
    // Seeded before the field is computed, whose flat cells take the first draws.
    rng.SeedRandom(kGradientStrokesSeed);
    GradientStrokesRun run{in, out, settings, ctx, rng, {}, {}};
    // strokeLength 100 gives a margin of 25 and lenDiv 28 - 10 = 18.
    run.margin = settings.strokeLength / 4;
    // A stroke length beyond 279 would divide by zero.
    run.lenDiv = std::max(1, 28 - settings.strokeLength / 10);
    // abstraction 400 gives 1.1.
    run.acceptRatio = settings.abstraction / 4000.0 + 1;
    LoopReports& reports = run.reports;
    reports.LetEventsRun(When::kInPreview);
    reports.Report(0, 100, When::kOutsidePreview);
    // out is reallocated only when its size or format differs from in's; it is then whitened
    // either way.
    if (out.width() != in.width() || out.height() != in.height() ||
        out.format() != PixelFormat::Bgr24)
        out = RasterImage(in.width(), in.height());
    out.Fill(kWhite);
    if (in.empty()) {
        if (reports.Holds(When::kOutsidePreview)) reports.Finish();
        return Status::Ok();
    }
    run.field = ComputeGradientField(in, ctx);
    // A cancelled run returns Ok and leaves the painting as far as it got, without sharpening or
    // saturation.
    if (!run.Underpainting()) return Status::Ok();
    if (!run.StrokePasses()) return Status::Ok();
    SharpenFilter(out);
    if (Status saturated =
            AdjustSaturation(out, ((settings.colourIntensity - 128) * 100) / 128, ctx);
        !saturated)
        return saturated;
    if (reports.Holds(When::kOutsidePreview)) reports.Finish();
    return Status::Ok();
}

}  // namespace bv
