// The plain, step-by-step formulation of the oriented brush painter and the
// random stroke painter, kept as references: the fast kernels must give the
// same pixels and leave the generator in the same state.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "brushstroke_test_support.h"
#include "core/arith.h"
#include "core/canvas.h"
#include "core/filters.h"
#include "core/geometry.h"
#include "core/tone.h"
#include "kernels/brushstroke.h"

namespace bv {
namespace {

using testing_brush::BrushSheet;
using testing_brush::PhotoCrop;
using testing_brush::RandomPicture;

// Reads byte 2 of a 3-byte pixel; every stamp test below uses only this byte, and 245 or more (250
// in the stroke painter) counts as blank paper.
inline int Red(const RasterImage& img, int x, int y) {
    return img.row(y)[3 * x + 2];
}
inline int Chan(const RasterImage& img, int x, int y, int c) {
    return img.row(y)[3 * x + c];
}

// Best stamp for one pixel; the 99999999 start loses to any real score, and the block pass writes
// it back to mark a pixel as already taken.
struct RefMatch {
    int brush = 0;
    int score = 99999999;
    int mean[3] = {0, 0, 0};  // B, G, R
};

// The oriented painter exactly as its steps read, without progress calls.
void ReferenceOrientedPainter(const RasterImage& in, RasterImage& canvas, int S, int N, int R,
                              int mode, const OrientedPainterSettings& st, RenderContext& ctx) {
    if (ctx.CancelRequested()) return;
    // Odd sizes are rounded up so half is exact, e.g. the RandomOddSize case gives S = 11 → 12,
    // half = 6.
    if (S % 2 != 0) ++S;
    const int half = S / 2;
    // The fixed seed makes every later draw repeatable, which is what lets the tests compare the
    // generator state after both runs.
    ctx.Random().SeedRandom(1969);
    const int W = canvas.width(), H = canvas.height();
    std::vector<RefMatch> rec(static_cast<size_t>(W) * H);
    auto at = [&](int x, int y) -> RefMatch& { return rec[static_cast<size_t>(y) * W + x]; };
    // E holds an edge measure: per channel, the distance from the pixel to the integer mean of its
    // eight neighbours, summed over channels and divided by 3; border pixels stay 0. Centre 100
    // with all neighbours 80 gives (20 + 20 + 20) / 3 = 20.
    std::vector<int> E(static_cast<size_t>(W) * H, 0);
    for (int y = 1; y <= H - 2; ++y)
        for (int x = 1; x <= W - 2; ++x) {
            int d = 0;
            for (int c = 0; c < 3; ++c) {
                int s = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        if (dx || dy) s += Chan(in, x + dx, y + dy, c);
                d += std::abs(Chan(in, x, y, c) - s / 8);
            }
            E[static_cast<size_t>(y) * W + x] = d / 3;
        }
    // Mode 1 takes sheet cell 11 and any other mode cell 36, unless a custom brush is set.
    RasterImage brush =
        st.customBrush ? *st.customBrush : *BrushSheetCell(*st.brushSheet, mode == 1 ? 11 : 36);
    std::vector<RasterImage> stamp;
    // Ten orientations: stamp 0 is a −90 quarter turn, stamp 5 a +90 quarter turn, and the rest
    // are rotated in place by 18·j degrees.
    for (int j = 0; j < 10; ++j) {
        RasterImage s(S, S);
        ASSERT_TRUE(ResampleBilinear(brush, s).ok());
        if (j == 0) {
            ASSERT_TRUE(QuarterTurn(s, -90).ok());
        } else if (j == 5) {
            ASSERT_TRUE(QuarterTurn(s, 90).ok());
        } else {
            ASSERT_TRUE(RotateAboutCentre(s, s, 18 * j, ctx).ok());
        }
        stamp.push_back(s);
    }
    // Ink is the darkness 255 − red over the inked pixels of stamp 0. T multiplies before
    // dividing, so ink 1000 with precision 25 gives 1000 · 100 / 5 = 20000.
    int ink = 0;
    for (int v = 0; v < S; ++v)
        for (int u = 0; u < S; ++u)
            if (Red(stamp[0], u, v) < 245) ink += 255 - Red(stamp[0], u, v);
    const int T = ink * (125 - st.precision) / 5;
    PseudoRandom& rnd = ctx.Random();
    int cooldown = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            // Both draws here happen for every pixel, even when the pixel is skipped, so the fast
            // kernel must make the same draws in the same order to end in the same generator
            // state.
            const int thr = T + rnd.RandomInt(T / 8);
            const int e = E[static_cast<size_t>(y) * W + x];
            // Cooldown is not reset at row starts: it runs on across rows and is cleared only by a
            // pixel with e ≥ 5.
            if (e >= 5) cooldown = 0;
            if (cooldown > 0) cooldown -= 1;
            const int r = rnd.RandomInt(R);
            // A pixel is tried only when the draw reaches 97 − e, so stronger edges lower the bar;
            // with e = 0 the draw must reach 97.
            if (!(r >= 97 - e && cooldown == 0)) continue;
            if (ctx.CancelRequested()) return;
            for (int j = 0; j < 10; ++j) {
                int sum[3] = {0, 0, 0}, n = 0;
                // Mean input colour under the inked part of stamp j, clipped to columns 0..W−2 and
                // rows 0..H−2; if nothing is left, the mean is 0.
                for (int v = 0; v < S; ++v)
                    for (int u = 0; u < S; ++u) {
                        const int px = x + u - half, py = y + v - half;
                        if (Red(stamp[j], u, v) >= 245 || px < 0 || px > W - 2 || py < 0 ||
                            py > H - 2)
                            continue;
                        for (int c = 0; c < 3; ++c) sum[c] += Chan(in, px, py, c);
                        ++n;
                    }
                int m[3];
                for (int c = 0; c < 3; ++c) m[c] = n ? sum[c] / n : 0;
                // The score weights each colour distance by stamp darkness, skips weights of 10 or
                // less, and clips the window to the image. The strict < below keeps the lowest j
                // on ties.
                int score = 0;
                for (int col = std::max(0, x - half); col <= std::min(W, x + half) - 1; ++col)
                    for (int row = std::max(0, y - half); row <= std::min(H, y + half) - 1; ++row) {
                        const int w = 255 - Red(stamp[j], col - x + half, row - y + half);
                        if (w <= 10) continue;
                        int d = 0;
                        for (int c = 0; c < 3; ++c) d += std::abs(Chan(in, col, row, c) - m[c]);
                        score += (d * w) / 32;
                    }
                if (score < at(x, y).score) {
                    at(x, y).score = score;
                    at(x, y).brush = j;
                    for (int c = 0; c < 3; ++c) at(x, y).mean[c] = m[c];
                }
            }
            // A near-perfect match (score ≤ thr/8) starts a cooldown, e.g. density 25 gives 33 − 3
            // = 30 pixels without new strokes.
            if (at(x, y).score <= thr) {
                if (at(x, y).score <= thr / 8) cooldown = 33 - st.strokeDensity / 8;
                // Jitter shrinks as edges grow: e = 0 gives range 14, and any e ≥ 12 gives 2.
                const int range = 14 - std::min(e, 12);
                const int ox = rnd.RandomInt(range) - range / 2;
                const int oy = rnd.RandomInt(range) - range / 2;
                const RefMatch& m = at(x, y);
                // The painted window is narrowed by |ox| and |oy| on each side, so the shifted
                // stamp index col − x + half − ox stays within 0..S−1 for either sign of the
                // offset.
                for (int row = y - half + std::abs(oy); row <= y + half - std::abs(oy) - 1; ++row)
                    for (int col = x - half + std::abs(ox); col <= x + half - std::abs(ox) - 1;
                         ++col) {
                        if (row < 0 || row >= H || col < 0 || col >= W) continue;
                        const int b = Red(stamp[m.brush], col - x + half - ox, row - y + half - oy);
                        if (b >= 245) continue;
                        // The canvas keeps b/256 and the mean adds (255 − b)/256, so even b = 0
                        // gives mean·255/256.
                        uint8_t* p = canvas.row(row) + 3 * col;
                        for (int c = 0; c < 3; ++c)
                            p[c] = static_cast<uint8_t>((b * p[c] + m.mean[c] * (255 - b)) / 256);
                    }
            }
        }
    // The block pass accepts only picks scoring at most 40% of T.
    const int T2p = T * 100 / 250;
    std::vector<int> xs(2501, 0), ys(2501, 0);
    RasterImage Q(S, S);
    // Blocks are centred on (q·S, r·S), walking from bottom right to top left and skipping row and
    // column 0. A picture smaller than two stamps has no blocks at all, as in the
    // StampLargerThanPicture case.
    for (int r = H / S - 1; r >= 1; --r)
        for (int q = W / S - 1; q >= 1; --q) {
            int ended = -1;
            // Each pick is the lowest score left in the block window and is then marked taken. The
            // best pick goes to index N and worse ones to lower indices, with xs sized for N ≤
            // 2500. The first pick above T2p stops the search.
            for (int k = N; k >= 0; --k) {
                int best = 99999999, bx = 0, by = 0;
                for (int x = q * S - half; x <= q * S + half - 1; ++x)
                    for (int y = r * S - half; y <= r * S + half - 1; ++y)
                        if (at(x, y).score < best) {
                            best = at(x, y).score;
                            bx = x;
                            by = y;
                        }
                xs[k] = bx;
                ys[k] = by;
                at(bx, by).score = 99999999;
                if (best > T2p) {
                    ended = k;
                    break;
                }
            }
            // Painting runs from the worst accepted pick up to index N, so the best match lands on
            // top; if no pick failed, ended stays −1 and all N + 1 are painted.
            for (int i = ended + 1; i <= N; ++i) {
                const int x = xs[i], y = ys[i];
                // Picks on column 0 or row 0 are not painted.
                if (x == 0 || y == 0) continue;
                // The canvas patch is copied into Q, the stamp is blended there, and Q is drawn
                // back at the same corner.
                Canvas(Q).CopyRect({0, 0, S, S}, canvas, {x - half, y - half, x + half, y + half});
                const RefMatch& m = at(x, y);
                for (int v = 0; v < S; ++v)
                    for (int u = 0; u < S; ++u) {
                        const int b = Red(stamp[m.brush], u, v);
                        uint8_t* p = Q.row(v) + 3 * u;
                        // Only the last three picks on strong edges (E ≥ 10) take the softer mix,
                        // with a 240 cut-off. For example, p = 100, mean 200, b = 0, N − i − 1 =
                        // 1: (199 + (5000 + 10050)/100)/2 = 174.
                        if (N - i > 2 || E[static_cast<size_t>(y) * W + x] < 10) {
                            if (b < 245)
                                for (int c = 0; c < 3; ++c)
                                    p[c] = static_cast<uint8_t>((b * p[c] + m.mean[c] * (255 - b)) /
                                                                256);
                        } else if (b < 240) {
                            for (int c = 0; c < 3; ++c)
                                p[c] = static_cast<uint8_t>(
                                    ((b * p[c] + m.mean[c] * (255 - b)) / 256 +
                                     (50 * p[c] + 50 * Clamp255(m.mean[c] + N - i - 1)) / 100) /
                                    2);
                        }
                    }
                Canvas(canvas).Draw(x - half, y - half, Q);
            }
            if (ctx.CancelRequested()) return;
        }
}

// The random stroke painter exactly as its steps read, without progress calls.
void ReferenceRandomStrokes(const RasterImage& source, RasterImage& out, int m, int M, int n, int e,
                            int p, Colour canvasColour, bool underpaint, bool doubleStart,
                            const RasterImage* custom, RenderContext& ctx) {
    RasterImage in = source;
    // Strokes are judged against a local-contrast copy, never against the raw source.
    ASSERT_TRUE(LocalContrast(in, 10, MeanColour(in), &ctx).ok());
    PseudoRandom& rnd = ctx.Random();
    rnd.SeedRandom(1969);
    const int W = in.width(), H = in.height();
    // For p = 190: A = 894 and seedDiff = 6, the minimum red difference a seed point needs.
    const int A = 2 * p + 514, seedDiff = (255 - p) / 10;
    // With M = 20, doubleStart gives 20·194/100 + 5 = 43, otherwise 26.
    const int size0 = doubleStart ? M * 194 / 100 + 5 : M + 6;
    // Clamping m keeps M − m from going negative, as in the MinimumAboveMaximum case.
    if (m >= M) m = M;
    // The stroke budget for 96×72, n = 50, m = 10, M = 40 is 3456·50 = 172800, divided by (30/100
    // + 1) = 1, times 4 = 691200. At size 46 the quota is 691200 / 2116 = 326 strokes.
    int64_t B = (static_cast<int64_t>(W) * H / 2) * n;
    B = (B / ((M - m) / 100 + 1)) * 4;
    B = std::min<int64_t>(B, 700000000);
    int size = size0;
    int quota = static_cast<int>(B / (size * size));
    out = RasterImage(W, H);
    out.Fill(canvasColour);
    RasterImage Eg(W, H);
    Eg.Fill(kWhite);
    // With progress suppressed, Eg stays white and adds nothing to the final darkening.
    if (!ctx.State().progressSuppressed) EdgeStrokeSketch(in, Eg, 4, 180, 20, ctx);
    RasterImage K(size, size), Q(size, size);
    K.Fill(kWhite);
    Q.Fill(kWhite);
    Canvas(K).StretchDraw({0, 0, size, size}, *BrushSheetCell(BrushSheet(), 0));
    int cx = K.width() / 2, cy = K.height() / 2;
    int j = 1;
    // Resizes an image to w×h on white, keeping its top-left part.
    auto keep = [](RasterImage& img, int w, int h) {
        RasterImage r(w, h);
        r.Fill(kWhite);
        Canvas(r).Draw(0, 0, img);
        img = r;
    };
    auto inside = [&](int col, int row) {
        return col > 0 && col < W - 1 && row > 0 && row < H - 1;
    };
    for (;;) {
        // Each filled quota shrinks the size by 10% (46 → 41 → 36…). Painting stops once the size
        // is below m + 5, so a start size already below it paints nothing.
        if (size < m + 5) break;
        if (underpaint) {
            // While underpainting, j advances only on draws of 15 or less, so more strokes fall at
            // the start size. Underpainting stops at the first shrink or brush change.
            if (rnd.RandomInt(100) <= 15) j += 1;
        } else {
            j += 1;
        }
        if (ctx.CancelRequested()) return;
        int x = rnd.RandomInt(W), y = rnd.RandomInt(H), redraws = 0;
        // The position is redrawn until input and output reds differ by at least seedDiff; after
        // 1000 redraws the last position is used anyway.
        while (std::abs(Red(in, x, y) - Red(out, x, y)) < seedDiff) {
            x = rnd.RandomInt(W);
            y = rnd.RandomInt(H);
            if (++redraws > 1000) break;
        }
        if (j >= quota) {
            underpaint = false;
            size = size * 90 / 100;
            quota = static_cast<int>(B / (size * size));
            keep(K, size, size);
            keep(Q, size, size);
            cx = K.width() / 2;
            cy = K.height() / 2;
            // Setting j to 0 makes the j % 500 test below pass in this same iteration, so every
            // shrink also loads a new brush.
            j = 0;
        }
        if (j % 500 == 0) {
            underpaint = false;
            // The RandomInt(38) draw happens only without a custom brush, so a custom brush
            // changes the draw sequence.
            const RasterImage brush =
                custom ? *custom : *BrushSheetCell(BrushSheet(), rnd.RandomInt(38));
            ASSERT_TRUE(ResampleBilinear(brush, K).ok());
            ASSERT_TRUE(RotateAboutCentre(K, Q, rnd.RandomInt(360), ctx).ok());
            Canvas(K).CopyRect({0, 0, size - 1, size - 1}, Q, {0, 0, Q.width(), Q.height()});
            keep(Q, K.width(), K.height());
        }
        // The mean covers only inked mask pixels that fall strictly inside the picture border.
        int sum[3] = {0, 0, 0}, cnt = 0;
        for (int v = 0; v < K.height(); ++v)
            for (int u = 0; u < K.width(); ++u)
                if (Red(K, u, v) < 250 && inside(x + u - cx, y + v - cy)) {
                    for (int c = 0; c < 3; ++c) sum[c] += Chan(in, x + u - cx, y + v - cy, c);
                    ++cnt;
                }
        int mean[3];
        for (int c = 0; c < 3; ++c) mean[c] = cnt ? sum[c] / cnt : 0;
        // Q takes the output around the seed; the blend then skips Q's outer one-pixel ring.
        Canvas(Q).CopyRect({0, 0, Q.width(), Q.height()}, out, {x - cx, y - cy, x + cx, y + cy});
        for (int v = 1; v < std::min(Q.height(), K.height()) - 1; ++v)
            for (int u = 1; u < std::min(Q.width(), K.width()) - 1; ++u) {
                const int b = Red(K, u, v);
                if (b >= 250) continue;
                uint8_t* q = Q.row(v) + 3 * u;
                for (int c = 0; c < 3; ++c)
                    q[c] = static_cast<uint8_t>((b * q[c] + mean[c] * (255 - b)) / 256);
            }
        // Underpainting adds 300000 to the current error so strokes pass easily. Otherwise (p −
        // 255)·cx lowers it, e.g. p = 190, cx = 23 gives −1495. Below 1024 the limit is 0, and
        // such a stroke can never be drawn.
        int before = underpaint ? 300000 : (p - 255) * cx;
        for (int col = x - cx; col <= x + cx - 1; ++col)
            for (int row = y - cy; row <= y + cy - 1; ++row)
                if (Red(K, col - x + cx, row - y + cy) < 250 && inside(col, row))
                    for (int c = 0; c < 3; ++c)
                        before += std::abs(Chan(in, col, row, c) - Chan(out, col, row, c));
        if (before < 0) before = 0;
        const int limit = (before / 1024) * A;
        int after = 0;
        for (int col = x - cx; col <= x + cx - 1; ++col)
            for (int row = y - cy; row <= y + cy - 1; ++row) {
                // This break leaves only the row loop, but each later column breaks at once, so
                // summing stops once the limit is passed. The stroke is drawn only if its new
                // error stays strictly below the limit.
                if (after > limit) break;
                const int u = col - x + cx, v = row - y + cy;
                if (Red(K, u, v) < 250 && inside(col, row))
                    for (int c = 0; c < 3; ++c)
                        after += std::abs(Chan(in, col, row, c) - Chan(Q, u, v, c));
            }
        if (after < limit) Canvas(out).Draw(x - cx, y - cy, Q);
    }
    // The last column and row are left unchanged. With a channel difference of 30 and white Eg, t
    // = 3·10 = 30 and d = 10·e/300, i.e. 1 for e = 30; edge 0 (FrameStrip) leaves the output
    // unchanged.
    for (int x = 0; x <= W - 2; ++x)
        for (int y = 0; y <= H - 2; ++y) {
            int t = 0;
            for (int c = 0; c < 3; ++c)
                t += (std::abs(Chan(out, x, y, c) - Chan(in, x, y, c)) +
                      2 * (255 - Chan(Eg, x, y, c))) /
                     3;
            const int d = (t / 3) * e / 300;
            uint8_t* o = out.row(y) + 3 * x;
            for (int c = 0; c < 3; ++c) o[c] = static_cast<uint8_t>(Clamp255(o[c] - d));
        }
}

struct PainterCase {
    const char* name;
    int width, height, size, strokes, chance, mode, strokeDensity, precision;
    bool photo;
};

class OrientedReference : public ::testing::TestWithParam<PainterCase> {};

// The kernel and the reference run from the same input on separate contexts. The test checks equal
// pixels, equal generator state (the same number and order of draws), and that the kernel changed
// at least one pixel.
TEST_P(OrientedReference, SamePixelsAndDrawsAsThePlainSteps) {
    ASSERT_FALSE(BrushSheet().empty());
    const PainterCase& c = GetParam();
    const RasterImage in =
        c.photo ? PhotoCrop(300, 200, c.width, c.height) : RandomPicture(c.width, c.height, 7);
    OrientedPainterSettings st;
    st.strokeDensity = c.strokeDensity;
    st.precision = c.precision;
    st.brushSheet = &BrushSheet();
    RasterImage fast = in, plain = in;
    RenderContext fastCtx, plainCtx;
    ASSERT_TRUE(OrientedBrushPainter(in, fast, c.size, c.strokes, c.chance, c.mode, st, fastCtx));
    ReferenceOrientedPainter(in, plain, c.size, c.strokes, c.chance, c.mode, st, plainCtx);
    EXPECT_TRUE(fast.SamePixels(plain));
    EXPECT_EQ(fastCtx.Random().state(), plainCtx.Random().state());
    EXPECT_GT(testing_brush::DifferingPixels(fast, in), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OrientedReference,
    ::testing::Values(PainterCase{"RandomMode1", 70, 53, 12, 30, 104, 1, 25, 70, false},
                      PainterCase{"RandomOddSize", 64, 48, 11, 20, 104, 2, 25, 70, false},
                      PainterCase{"PhotoStyle4", 90, 70, 10, 100, 100, 2, 110, 25, true},
                      PainterCase{"PhotoLargeStamp", 96, 80, 28, 199, 130, 1, 200, 100, true},
                      PainterCase{"StampLargerThanPicture", 9, 7, 16, 10, 120, 1, 0, 0, false}),
    [](const ::testing::TestParamInfo<PainterCase>& i) { return std::string(i.param.name); });

// A flat grey 30×12 image made into a brush replaces the sheet cell that mode 1 would take.
TEST(OrientedReference, CustomBrushSamePixels) {
    ASSERT_FALSE(BrushSheet().empty());
    RasterImage loaded(30, 12);
    loaded.Fill(RgbColour(60, 60, 60));
    const RasterImage custom = *MakeCustomBrush(loaded);
    const RasterImage in = PhotoCrop(120, 60, 72, 60);
    OrientedPainterSettings st;
    st.strokeDensity = 40;
    st.precision = 50;
    st.customBrush = &custom;
    RasterImage fast = in, plain = in;
    RenderContext fastCtx, plainCtx;
    ASSERT_TRUE(OrientedBrushPainter(in, fast, 14, 40, 110, 1, st, fastCtx));
    ReferenceOrientedPainter(in, plain, 14, 40, 110, 1, st, plainCtx);
    EXPECT_TRUE(fast.SamePixels(plain));
    EXPECT_EQ(fastCtx.Random().state(), plainCtx.Random().state());
}

struct StrokeCase {
    const char* name;
    int width, height, minSize, maxSize, strokes, edge, precision;
    bool underpaint, doubleStart, photo, suppressed;
    Colour canvas;
};

class RandomStrokesReference : public ::testing::TestWithParam<StrokeCase> {};

// Both contexts get the same suppression flag, which decides whether the edge sketch is drawn. The
// kernel takes underpaint and doubleStart through its options, while the reference takes them as
// arguments.
TEST_P(RandomStrokesReference, SamePixelsAndDrawsAsThePlainSteps) {
    ASSERT_FALSE(BrushSheet().empty());
    const StrokeCase& c = GetParam();
    const RasterImage in =
        c.photo ? PhotoCrop(40, 320, c.width, c.height) : RandomPicture(c.width, c.height, 11);
    RandomStrokeOptions options;
    options.underpaint = c.underpaint;
    options.doubleStartSize = c.doubleStart;
    options.brushSheet = &BrushSheet();
    RasterImage fast, plain;
    RenderContext fastCtx, plainCtx;
    fastCtx.State().progressSuppressed = c.suppressed;
    plainCtx.State().progressSuppressed = c.suppressed;
    ASSERT_TRUE(RenderRandomStrokes(in, fast, c.minSize, c.maxSize, c.strokes, c.edge, c.precision,
                                    c.canvas, nullptr, fastCtx, options));
    ReferenceRandomStrokes(in, plain, c.minSize, c.maxSize, c.strokes, c.edge, c.precision,
                           c.canvas, c.underpaint, c.doubleStart, nullptr, plainCtx);
    EXPECT_TRUE(fast.SamePixels(plain));
    EXPECT_EQ(fastCtx.Random().state(), plainCtx.Random().state());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RandomStrokesReference,
    ::testing::Values(
        StrokeCase{"Style15Photo", 96, 72, 10, 40, 50, 30, 190, true, false, true, false, kWhite},
        StrokeCase{"Style15DoubleStart", 80, 60, 5, 20, 40, 60, 255, true, true, false, false,
                   kWhite},
        StrokeCase{"FrameStrip", 160, 30, 30, 150, 40, 0, 190, false, false, true, true, kBlack},
        StrokeCase{"LowPrecision", 70, 50, 8, 31, 30, 100, 0, false, false, false, false,
                   RgbColour(200, 180, 40)},
        StrokeCase{"MinimumAboveMaximum", 50, 40, 60, 25, 20, 30, 200, true, false, true, false,
                   kWhite}),
    [](const ::testing::TestParamInfo<StrokeCase>& i) { return std::string(i.param.name); });

// With a custom brush, neither run draws a sheet cell index at brush changes, so both generators
// skip those draws.
TEST(RandomStrokesReference, CustomBrushSamePixels) {
    ASSERT_FALSE(BrushSheet().empty());
    RasterImage loaded(20, 9);
    loaded.Fill(RgbColour(90, 90, 90));
    const RasterImage custom = *MakeCustomBrush(loaded);
    const RasterImage in = PhotoCrop(500, 100, 64, 64);
    RandomStrokeOptions options;
    options.underpaint = true;
    options.brushSheet = &BrushSheet();
    RasterImage fast, plain;
    RenderContext fastCtx, plainCtx;
    ASSERT_TRUE(
        RenderRandomStrokes(in, fast, 6, 27, 30, 30, 190, kWhite, &custom, fastCtx, options));
    ReferenceRandomStrokes(in, plain, 6, 27, 30, 30, 190, kWhite, true, false, &custom, plainCtx);
    EXPECT_TRUE(fast.SamePixels(plain));
    EXPECT_EQ(fastCtx.Random().state(), plainCtx.Random().state());
}

}  // namespace
}  // namespace bv
