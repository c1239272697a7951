// Code 28: strokes of a relief brush laid along the gradient over some 1 800
// levels of decreasing stroke size. Every dab loses opacity where its colour
// disagrees with the photograph; a stroke that disagrees too often is cut
// short, and with it the remaining tries of its block.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "core/arith.h"
#include "core/filters.h"
#include "core/loop_reports.h"
#include "core/tone.h"
#include "kernels/painting.h"

namespace bv {

namespace {

// Paints a picture with brush-image strokes. RunReliefBrushStrokes saturates the photo, starts a
// white canvas and weights the brush alpha, then walks the levels downward from about 1800 and
// calls TryStroke for each level and block. TryStroke picks a seed pixel, measures its gradient
// with Gradient and chooses the stroke angle and dot count. PaintStroke sizes the stroke from the
// level, has BuildDab list the dab's pixels, and stamps them along the stroke line while counting
// dabs that disagree with the photo. One random generator and the previous stroke's size are
// shared across calls, so the call order fixes the result.
constexpr double kQuarterTurn = 1.5707;

// Per-render state for the relief brush; the references stay bound to the caller's images and
// generator for the whole level loop.
struct ReliefBrushRun {
    const RasterImage& in;
    RasterImage& out;
    const RasterImage& brush;  // Bgra32, alpha already weighted
    PseudoRandom& rng;
    // A try needs a gradient of at least abstraction - RandomInt(abstractionSlot),
    // abstraction being 10 * abstractionSlot.
    int abstractionSlot;
    // minLevel is the lowest level painted; aw is the brush alpha weight, which also decides how
    // fast dab opacity drops in PaintStroke.
    int minLevel = 0, aw = 0, abstraction = 0;
    int strokeFactor = 3;    // "X 2": 3 in the render, 2 interactively
    bool clampStart = true;  // the render holds the start point inside the picture
    bool enlarge = false;
    // Length and width of the last painted stroke, after any enlargement; the next try derives its
    // dot count from them.
    int prevL = 0, prevWd = 0;

    // One stroke try at a level; true when the stroke was cut short by
    // disagreeing dabs (which ends the block's tries for this level).
    bool TryStroke(int level);
    bool PaintStroke(int level, int x, int y, int m, int dots, double a, const uint8_t* colour);
    void BuildDab(int wd, int hx, int hy, const int* colour, const int* light, int dots);

    // One brush pixel of the dab: its column offset from the dab centre, its tint in B, G, R
    // order, its starting opacity and its darkening factor (255 minus the brush's third byte).
    struct DabPixel {
        int dx = 0;
        int t[3] = {};
        int opacity = 0;
        int dark = 0;
    };
    std::vector<DabPixel> dab_{};
    std::vector<int> dabRows_{};  // start of each row's pixels in dab_, one more at the end
};

// Largest over the channels of the 3 x 3 differences at (x, y): upper row
// minus lower row (v) and left column minus right column (h).
void Gradient(const RasterImage& in, int x, int y, int& v, int& h) {
    // Reads rows y-1 to y+1 and columns x-1 to x+1, so callers must keep (x, y) one pixel inside
    // every edge.
    const uint8_t* up = in.row(y - 1);
    const uint8_t* mid = in.row(y);
    const uint8_t* down = in.row(y + 1);
    const int l = 3 * (x - 1), m = 3 * x, r = 3 * (x + 1);
    // Starts below any reachable difference, so the first channel always sets the maximum; the
    // values stay signed, so the largest channel wins, not the strongest.
    v = -1 << 30;
    h = -1 << 30;
    for (int c = 0; c < 3; ++c) {
        v = std::max(v, 3 * up[l + c] + 10 * up[m + c] + 3 * up[r + c] - 3 * down[l + c] -
                            10 * down[m + c] - 3 * down[r + c]);
        h = std::max(h, 3 * up[l + c] + 10 * mid[l + c] + 3 * down[l + c] - 3 * up[r + c] -
                            10 * mid[r + c] - 3 * down[r + c]);
    }
}

bool ReliefBrushRun::TryStroke(int level) {
    const int w = in.width(), h = in.height();
    // The seed is drawn away from the border to suit Gradient.
    int x = rng.RandomInt(w - 2) + 1, y = rng.RandomInt(h - 2) + 1;
    // At the highest levels, up to 249 redraws look for a canvas pixel whose red byte is still
    // 255, so the first big strokes seek unpainted white.
    if (level >= 1500) {
        for (int draw = 1; draw < 250 && out.row(y)[3 * x + 2] != 255; ++draw) {
            x = rng.RandomInt(w - 2) + 1;
            y = rng.RandomInt(h - 2) + 1;
        }
    }
    int v = 0, hz = 0;
    Gradient(in, x, y, v, hz);
    // L1 strength of the gradient; it decides both whether the try paints and how long its strokes
    // are.
    const int mag = std::abs(v) + std::abs(hz);
    // Weak gradients are refused unless the level is above 1699. Abstraction is 10 times the slot,
    // and a random amount is taken off that threshold on each try, so a higher abstraction asks
    // for stronger edges. A refused try returns false and does not end the block's tries.
    if (!(abstraction - rng.RandomInt(abstractionSlot) <= mag || level > 1699)) return false;
    // Example: mag 300 gives m = 3; m feeds the stroke length and the loss rules in PaintStroke.
    const int m = mag / 128 + 1;
    // The dot count comes from the previous stroke's size and is capped at 5. For example, prevL
    // 12 and prevWd 6 with m 3 give a draw bound of 18 / 6 - 0 = 3.
    const int dots = std::min(rng.RandomInt(std::max(0, (prevL + prevWd) / 6 - m / 4)) + 1, 5);
    const uint8_t* colour = in.row(y) + 3 * x;
    // Flat spots (mag below 128) take a random angle in hundredths up to 628. Otherwise the
    // gradient angle is turned by kQuarterTurn, so the stroke runs along the edge, not across it.
    const double a =
        m < 2 ? rng.RandomInt(628) / 100.0
              : static_cast<double>(std::atan2(static_cast<float>(v), static_cast<float>(hz))) +
                    kQuarterTurn;
    return PaintStroke(level, x, y, m, dots, a, colour);
}

bool ReliefBrushRun::PaintStroke(int level, int x, int y, int m, int dots, double a,
                                 const uint8_t* colourPtr) {
    const int w = in.width(), h = in.height();
    const int bw = brush.width(), bh = brush.height();
    const int bcx = bw / 2, bcy = bh / 2;
    // Length and width grow with the level, so strokes shrink as the levels go down. For example,
    // level 1600 and m 3 bound the length draw by 1 + 20 = 21 and the width draw by 24.
    int l = rng.RandomInt(m / 2 + level / 80) + 2;
    int wd = rng.RandomInt(level / 65) + 1;
    // Above 1699 both are scaled to 180% and 220%, limited by the brush size, and then raised to
    // at least 20.
    if (level > 1699) {
        l = std::max(std::min(bw, (l * 180) / 100), 20);
        wd = std::max(std::min(bh, (wd * 220) / 100), 20);
    }
    if (enlarge) {
        l *= strokeFactor;
        wd *= strokeFactor;
    }
    // Stored after enlargement; TryStroke's next dot count reads them.
    prevL = l;
    prevWd = wd;
    // Half-stroke offset: the stroke runs from the seed minus this offset to the seed plus it, so
    // it is about 2l long.
    const int ox = static_cast<int>(std::floor(l * std::cos(a)));
    const int oy = static_cast<int>(std::floor(l * std::sin(a)));
    int x0 = x - ox, y0 = y - oy;
    // Only the start point is clamped. The end may lie outside, and the per-step row and column
    // limits below keep every write inside the picture.
    if (clampStart) {
        x0 = ClampInt(x0, 0, w - 1);
        y0 = ClampInt(y0, 0, h - 1);
    }
    const int x1 = x + ox, y1 = y + oy;
    // Keeps the dab rows within the brush picture.
    if (wd >= bh) wd = bh - 1;
    // Dab box half-sizes are 1.43 times the width but no more than the brush half-sizes; for
    // example, wd 10 gives 14.
    const int hx = std::min(bcx, (wd * 143) / 100), hy = std::min(bcy, (wd * 143) / 100);
    const int colour[3] = {colourPtr[0], colourPtr[1], colourPtr[2]};
    int light[3];
    // Doubled colour, capped at 255, toward which faint brush pixels tint the dab.
    for (int c = 0; c < 3; ++c) light[c] = std::min(2 * colour[c], 255);
    int bad = 0;
    // Number of disagreeing dab pixels a stroke may have before it is cut short; tripled above
    // level 1700.
    const int maxBad = level > 1700 ? 3 * wd * l : wd * l;
    // One step per pixel of stroke length. When start and end coincide, n is 0 and the loop below
    // never runs, so it never divides by n.
    const int n = static_cast<int>(
        std::floor(std::sqrt(static_cast<double>((y1 - y0) * (y1 - y0) + (x1 - x0) * (x1 - x0)))));
    // Below level 1700 a stroke stops at the first pixel over the limit; otherwise the check at
    // the end of each dab row ends it.
    const bool stopAtOnce = level < 1700;
    // strongLoss picks the faster opacity loss for low levels relative to minLevel, for wide or
    // long strokes, or for weak gradients; gentle softens it again for tiny strokes on strong
    // edges.
    const bool strongLoss = minLevel + aw / 3 + 50 < level || wd > 25 || l > 25 || m < 10;
    const bool gentle = wd < 5 && l < 5 && m > 16;
    const int gentleLimit = aw / 3 + 1;
    // Above level 1700, dots 0 selects BuildDab's fixed two-thirds starting opacity.
    BuildDab(wd, hx, hy, colour, light, level < 1701 ? dots : 0);
    for (int s = 1; s <= n; ++s) {
        // Integer interpolation from the start (s near 0) to the end (s = n).
        const int cx = (x1 * s + x0 * (n - s)) / n, cy = (y1 * s + y0 * (n - s)) / n;
        // Rows are clipped to the picture; the dab covers rows -hy to hy-1, matching BuildDab.
        const int dy0 = std::max(-hy, -cy), dy1 = std::min(hy - 1, h - 1 - cy);
        const int dxMin = -cx, dxMax = w - 1 - cx;
        for (int dy = dy0; dy <= dy1; ++dy) {
            const int py = cy + dy;
            const uint8_t* src = in.row(py);
            uint8_t* dst = out.row(py);
            const DabPixel* p = dab_.data() + dabRows_[dy + hy];
            const DabPixel* end = dab_.data() + dabRows_[dy + hy + 1];
            while (p != end && p->dx < dxMin) ++p;
            for (; p != end && p->dx <= dxMax; ++p) {
                const uint8_t* sp = src + 3 * (cx + p->dx);
                // L1 colour distance plus 1, from 1 to 766; above 499 the dab pixel counts as a
                // disagreement.
                const int d = std::abs(sp[0] - p->t[0]) + std::abs(sp[1] - p->t[1]) +
                              std::abs(sp[2] - p->t[2]) + 1;
                if (d > 499) {
                    ++bad;
                    if (stopAtOnce && bad > maxBad) return true;
                }
                // Opacity drops with disagreement. For example, d = 100 takes off 55 when gentle,
                // 83 when strong, or 45 otherwise.
                int op = p->opacity;
                if (strongLoss)
                    op -= (d < gentleLimit || gentle) ? (10 * d) / 18 : (10 * d) / 12;
                else
                    op -= (10 * d) / 22;
                op = ClampInt(op, 0, 255);
                // Results of 4 or less leave the canvas alone.
                if (op > 4) {
                    // The canvas keeps (256 - op)/256 and gains op times the tint darkened by
                    // dark/256. For example, op 128, dark 255 and tint 200 over 255 give 227.
                    uint8_t* q = dst + 3 * (cx + p->dx);
                    for (int c = 0; c < 3; ++c)
                        q[c] = static_cast<uint8_t>(
                            ((256 - op) * q[c] + (op * p->dark * p->t[c]) / 256) / 256);
                }
            }
            // A true return makes TryStroke, and through it the block loop, stop this level's
            // tries.
            if (bad > maxBad) return true;
        }
    }
    return false;
}

// The dab of a stroke is the same at every step: its pixels (inside the
// radius, alpha above 14), their colour, starting opacity and darkening,
// row by row with columns ascending, are worked out once per stroke.
void ReliefBrushRun::BuildDab(int wd, int hx, int hy, const int* colour, const int* light,
                              int dots) {
    // hx and hy never exceed the brush half-sizes, so every brush row and column read lies inside
    // the brush picture.
    const int bcx = brush.width() / 2, bcy = brush.height() / 2;
    const int wd2 = wd * wd;
    dab_.clear();
    // One start index per dab row plus the end marker; the last entry is filled after the loop.
    dabRows_.assign(static_cast<size_t>(2 * hy + 1), 0);
    for (int dy = -hy; dy < hy; ++dy) {
        dabRows_[dy + hy] = static_cast<int>(dab_.size());
        const uint8_t* brow = brush.row(bcy + dy);
        for (int dx = -hx; dx < hx; ++dx) {
            // Round dab of radius wd inside the rectangular box.
            if (dx * dx + dy * dy > wd2) continue;
            const uint8_t* bp = brow + 4 * (bcx + dx);
            const int alpha = bp[3];
            if (alpha <= 14) continue;
            DabPixel px;
            px.dx = dx;
            for (int c = 0; c < 3; ++c)
                px.t[c] = (colour[c] * alpha + light[c] * (256 - alpha)) / 256;
            // Starting opacity is split over the dots: alpha 150 with 3 dots gives 50, or 100 when
            // dots is 0.
            px.opacity = dots > 0 ? alpha / dots : (10 * alpha) / 15;
            px.dark = 255 - bp[2];
            dab_.push_back(px);
        }
    }
    dabRows_[2 * hy] = static_cast<int>(dab_.size());
}

Status RunReliefBrushStrokes(RasterImage& in, RasterImage& out, const ReliefBrushSettings& settings,
                             const RasterImage& brushPicture, RenderContext& ctx,
                             bool interactive) {
    // Gradient and PaintStroke read three bytes per pixel, hence the 24-bit requirement.
    if (in.format() != PixelFormat::Bgr24)
        return Status::Error("The relief brush painting needs a 24-bit picture.");
    if (brushPicture.empty()) return Status::Error("The relief brush picture is empty.");
    PseudoRandom& rng = ctx.Random();
    rng.SeedRandom(kReliefBrushSeed);
    out = RasterImage(in.width(), in.height());
    out.Fill(kWhite);
    LoopReports levels(ctx, 1, 1);
    levels.LetEventsRun(When::kInPreview);
    levels.Report(0, 100);
    // Adjusts the input in place; saturation 128 maps to 0, 0 to -100 and 255 to 99.
    if (Status saturated = AdjustSaturation(in, ((settings.saturation - 128) * 100) / 128, ctx);
        !saturated)
        return saturated;

    RasterImage brush = brushPicture;
    if (brush.format() != PixelFormat::Bgra32) brush.SetFormat(PixelFormat::Bgra32);
    brush.SetAlphaMark(true);
    // Brush alpha is scaled by aw/255 and capped at 255. For example, strength 100 gives aw 178,
    // which turns alpha 200 into 139.
    const int aw = settings.strength / 2 + 128;
    for (int y = 0; y < brush.height(); ++y) {
        uint8_t* row = brush.row(y);
        for (int x = 0; x < brush.width(); ++x)
            row[4 * x + 3] = static_cast<uint8_t>(std::min((row[4 * x + 3] * aw) / 255, 255));
    }
    // The first five members come from the aggregate initialiser; the rest are set below.
    ReliefBrushRun run{in, out, brush, rng, settings.abstraction};
    run.minLevel = 4 * settings.minBrushSize;
    run.aw = aw;
    run.abstraction = 10 * settings.abstraction;
    run.strokeFactor = interactive ? 2 : 3;
    run.clampStart = !interactive;
    run.enlarge = settings.enlarge;

    const int w = in.width(), h = in.height();
    // The strokes need a pixel on each side of their seed: narrower or
    // shorter pictures get no strokes.
    const bool paintable = w >= 3 && h >= 3;
    // About one block per 100 cells of 20 x 20 pixels, at least 1; for example, 2000 x 1500 gives
    // 100 * 75 / 100 = 75. The 64-bit product keeps large pictures from overflowing.
    const int blocks =
        std::max(1, static_cast<int>((static_cast<int64_t>(w / 20) * (h / 20)) / 100));
    // q stays 0 down to level 1571, so those levels make a single try per block.
    uint16_t q = 0;
    int lastTries = 0;
    for (int level = std::min(settings.iterations / 2, 50) + 1800;
         level >= run.minLevel && paintable; --level) {
        // For example, level 1000 gives q = 15, tripled to 45 within 500 levels of minLevel.
        if (level < 1571) {
            q = static_cast<uint16_t>((1600 - level) / 40);
            if (level <= run.minLevel + 500) q = static_cast<uint16_t>(q * 3);
        }
        for (int block = 0; block < blocks; ++block) {
            // Only even levels paint; odd levels can still refresh the display.
            if (level % 2 == 0) {
                if (levels.Cancelled()) return Status::Ok();
                // The loop runs tries + 1 times unless a stroke is cut short; for example, q 15
                // with 40 iterations gives 16 tries.
                const int tries = std::max(0, (q * settings.iterations) / 40);
                lastTries = 0;
                for (int c = 0; c <= tries; ++c) {
                    if (run.TryStroke(level)) break;
                    levels.LetEventsRun();
                    ++lastTries;
                }
            }
            // Shown more often as the levels go down.
            if (Every(level + lastTries, 35 - level / 120)) {
                levels.ShowPartial(out, When::kOutsidePreview);
                levels.LetEventsRun(When::kOutsidePreview);
                // Progress counts levels done from 1850 downward.
                levels.Report(1850 - level, 1850 - run.minLevel, When::kOutsidePreview);
                levels.ShowInPreview(out);
            }
        }
    }
    for (int i = 0; i < 3; ++i) SharpenFilter(out);
    levels.Finish();
    return Status::Ok();
}

}  // namespace

// Full render: strokes are enlarged by 3 and start points are clamped.
Status RenderReliefBrushStrokes(RasterImage& in, RasterImage& out,
                                const ReliefBrushSettings& settings, const RasterImage& brush,
                                RenderContext& ctx) {
    return RunReliefBrushStrokes(in, out, settings, brush, ctx, false);
}

// Interactive render: strokes are enlarged by 2 and start points are not clamped.
Status RenderReliefBrushStrokesInteractive(RasterImage& in, RasterImage& out,
                                           const ReliefBrushSettings& settings,
                                           const RasterImage& brush, RenderContext& ctx) {
    return RunReliefBrushStrokes(in, out, settings, brush, ctx, true);
}

}  // namespace bv
