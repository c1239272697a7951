/*
 * Checks the relief-brush painting, in its render and interactive forms, against
 * PlainReliefBrushStrokes, a dab-by-dab reference that uses the same generator, and tests its
 * behaviour. The reference reseeds the generator, adjusts the input's saturation in place and
 * scales the brush alpha. It then walks the levels from about 1800 down to 4 * t1. At each even
 * level it picks random points, measures the edge at each one and paints a dab along the edge
 * direction. A dab stops once too many of its pixels stray far from the input. Paint wraps one
 * kernel call with a chosen seed, and ReliefBrush looks up the stored relief brush.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/filters.h"
#include "core/tone.h"
#include "kernels/painting.h"
#include "painting_test_support.h"

namespace bv {
namespace {

using painting_test::AllWhite;
using painting_test::Assets;
using painting_test::NoisePicture;
using painting_test::PhotoCrop;
using painting_test::TestContext;
using painting_test::TestPicture;

// An EXPECT records a missing asset without ending the test. The static empty image is returned
// instead, so callers still get a reference.
const RasterImage& ReliefBrush() {
    const RasterImage* brush = Assets().PictureWithAlpha(kPaintBrush3DAsset);
    EXPECT_NE(brush, nullptr);
    static const RasterImage empty;
    return brush ? *brush : empty;
}

// Runs either variant on a copy of the source, because the kernel changes its input's saturation,
// after seeding the context with generatorState.
RasterImage Paint(const RasterImage& source, int t1, int t2, int t5, int t3, int t4, bool x2,
                  bool interactive, const RasterImage& brush, uint32_t generatorState = 0) {
    TestContext t;
    t.ctx.Random().SeedRandom(generatorState);
    RasterImage in = source, out;
    const Status s =
        interactive
            ? RenderReliefBrushStrokesInteractive(in, out, {t1, t2, t5, t3, t4, x2}, brush, t.ctx)
            : RenderReliefBrushStrokes(in, out, {t1, t2, t5, t3, t4, x2}, brush, t.ctx);
    EXPECT_TRUE(s.ok()) << s.message();
    return out;
}

// The painting as written, dab pixel by dab pixel, without progress or
// events: the reference the kernel must match exactly.
void PlainReliefBrushStrokes(RasterImage& in, RasterImage& out, int t1, int t2, int t5, int t3,
                             int t4, bool x2, bool interactive, const RasterImage& picture,
                             RenderContext& ctx) {
    PseudoRandom& rng = ctx.Random();
    // This reseed makes the painting independent of generatorState.
    rng.SeedRandom(69006);
    const int w = in.width(), h = in.height();
    out = RasterImage(w, h);
    out.Fill(kWhite);
    (void)AdjustSaturation(in, ((t4 - 128) * 100) / 128, ctx);
    // aw runs from 128 at t3 = 0 to 255 at t3 = 255. minLevel is the lowest level painted.
    // abstraction raises the edge strength a point needs.
    const int minLevel = 4 * t1, aw = t3 / 2 + 128, abstraction = 10 * t5;
    RasterImage brush = picture;
    if (brush.format() != PixelFormat::Bgra32) brush.SetFormat(PixelFormat::Bgra32);
    // Alpha is scaled by aw / 255, so it never grows. Alpha 18 with aw 128 becomes 9, below the
    // cut of 15 applied later.
    for (int y = 0; y < brush.height(); ++y)
        for (int x = 0; x < brush.width(); ++x) {
            uint8_t& a = brush.row(y)[4 * x + 3];
            a = static_cast<uint8_t>(std::min((a * aw) / 255, 255));
        }
    const int bw = brush.width(), bh = brush.height(), bcx = bw / 2, bcy = bh / 2;
    auto ch = [&](const RasterImage& img, int x, int y, int c) {
        return static_cast<int>(img.row(y)[3 * x + c]);
    };
    int q = 0, prevL = 0, prevWd = 0;
    // Below 3 pixels on a side no interior point has the 3 x 3 neighbourhood the kernels need, so
    // the canvas stays white. The saturation change above still applies.
    if (w < 3 || h < 3) return;
    // Levels count down from 1800 plus up to 50. With t2 = 30 and t1 = 220 that is 1815 down to
    // 880.
    for (int level = std::min(t2 / 2, 50) + 1800; level >= minLevel; --level) {
        // q stays 0 down to level 1571, then grows by one every 40 levels and is tripled in the
        // last 500 levels. At level 1000 with minLevel 880 it is 15 * 3 = 45.
        if (level < 1571) {
            q = (1600 - level) / 40;
            if (level <= minLevel + 500) q *= 3;
        }
        // One block per 100 cells of 20 x 20 pixels, and at least one. Odd levels skip the block
        // loop entirely.
        const int blocks = std::max(1, ((w / 20) * (h / 20)) / 100);
        for (int block = 0; block < blocks && level % 2 == 0; ++block) {
            // c runs to its bound inclusive, so every block tries at least one dab.
            for (int c = 0; c <= std::max(0, (q * t2) / 40); ++c) {
                // Points are drawn in 1..w - 2 and 1..h - 2, so the 3 x 3 kernels stay inside the
                // picture.
                int x = rng.RandomInt(w - 2) + 1, y = rng.RandomInt(h - 2) + 1;
                // At levels from 1500 up, the point is redrawn up to 249 times until it lands
                // where the output's third channel is still 255, as on the white canvas.
                for (int d = 1; level >= 1500 && d < 250 && ch(out, x, y, 2) != 255; ++d) {
                    x = rng.RandomInt(w - 2) + 1;
                    y = rng.RandomInt(h - 2) + 1;
                }
                int big = -100000, bigH = -100000;
                for (int k = 0; k < 3; ++k) {
                    big = std::max(big, 3 * ch(in, x - 1, y - 1, k) + 10 * ch(in, x, y - 1, k) +
                                            3 * ch(in, x + 1, y - 1, k) -
                                            3 * ch(in, x - 1, y + 1, k) - 10 * ch(in, x, y + 1, k) -
                                            3 * ch(in, x + 1, y + 1, k));
                    bigH = std::max(bigH,
                                    3 * ch(in, x - 1, y - 1, k) + 10 * ch(in, x - 1, y, k) +
                                        3 * ch(in, x - 1, y + 1, k) - 3 * ch(in, x + 1, y - 1, k) -
                                        10 * ch(in, x + 1, y, k) - 3 * ch(in, x + 1, y + 1, k));
                }
                // Here the magnitude is not divided by 32, so m = mag / 128 + 1 runs from 1 to 64.
                const int mag = std::abs(big) + std::abs(bigH);
                // Above level 1699 every point is painted. Lower down, a point needs mag of at
                // least 10 * t5 minus a draw below t5; for t5 = 50 that is between 451 and 500.
                if (!(abstraction - rng.RandomInt(t5) <= mag || level > 1699)) continue;
                const int m = mag / 128 + 1;
                // Below level 1701, dots divides the opacity. It lies in 1..5 and grows with the
                // previous dab's length and width, which carry across points and levels.
                const int dots =
                    std::min(rng.RandomInt(std::max(0, (prevL + prevWd) / 6 - m / 4)) + 1, 5);
                int colour[3], light[3];
                for (int k = 0; k < 3; ++k) {
                    colour[k] = ch(in, x, y, k);
                    // light is the pixel's colour doubled and capped at 255. The dab's tint runs
                    // between light and colour by brush alpha.
                    light[k] = std::min(2 * colour[k], 255);
                }
                // Weak edges (m of 1) get a random angle in 0..6.27; the others get the gradient
                // direction plus 1.5707.
                const double a =
                    m < 2 ? rng.RandomInt(628) / 100.0
                          : std::atan2(static_cast<float>(big), static_cast<float>(bigH)) + 1.5707;
                int L = rng.RandomInt(m / 2 + level / 80) + 2, wd = rng.RandomInt(level / 65) + 1;
                // Above level 1699 the dab is enlarged, then held to at most the brush size but
                // never below 20, so a brush narrower than 20 still gives 20.
                if (level > 1699) {
                    L = std::max(std::min(bw, (L * 180) / 100), 20);
                    wd = std::max(std::min(bh, (wd * 220) / 100), 20);
                }
                // X 2 triples the sizes in the render but only doubles them in the preview. prevL
                // and prevWd keep the enlarged values.
                if (x2) {
                    L *= interactive ? 2 : 3;
                    wd *= interactive ? 2 : 3;
                }
                prevL = L;
                prevWd = wd;
                // The stroke runs from L before the point to L after it along the angle. Only the
                // render clamps the start to the canvas; the end is never clamped.
                int x0 = x - static_cast<int>(std::floor(L * std::cos(a)));
                int y0 = y - static_cast<int>(std::floor(L * std::sin(a)));
                if (!interactive) {
                    x0 = std::min(std::max(x0, 0), w - 1);
                    y0 = std::min(std::max(y0, 0), h - 1);
                }
                const int x1 = x + static_cast<int>(std::floor(L * std::cos(a)));
                const int y1 = y + static_cast<int>(std::floor(L * std::sin(a)));
                if (wd >= bh) wd = bh - 1;
                // hx and hy never exceed the brush's half size, which keeps the brush lookup below
                // within 0..bw - 1 and 0..bh - 1.
                const int hx = std::min(bcx, (wd * 143) / 100),
                          hy = std::min(bcy, (wd * 143) / 100);
                int bad = 0;
                // maxBad is how many far-off pixels a dab may meet before it stops, three times as
                // many above level 1700.
                const int maxBad = level > 1700 ? 3 * wd * L : wd * L;
                // When n is 0 the loop body never runs, so the division by n is not reached.
                const int n = static_cast<int>(
                    std::floor(std::sqrt((y1 - y0) * (y1 - y0) + (x1 - x0) * (x1 - x0))));
                bool ended = false;
                for (int s = 1; s <= n && !ended; ++s) {
                    // At step s of n, the dab centre is the integer point s / n of the way from
                    // start to end.
                    const int cx = (x1 * s + x0 * (n - s)) / n, cy = (y1 * s + y0 * (n - s)) / n;
                    for (int py = std::max(cy - hy, 0);
                         py <= std::min(cy + hy - 1, h - 1) && !ended; ++py) {
                        for (int px = std::max(cx - hx, 0); px <= std::min(cx + hx - 1, w - 1);
                             ++px) {
                            // Only pixels within distance wd of the centre are painted, and the
                            // brush is read at the same offset from its own centre.
                            if ((px - cx) * (px - cx) + (py - cy) * (py - cy) > wd * wd) continue;
                            const uint8_t* bp = brush.row(bcy + py - cy) + 4 * (bcx + px - cx);
                            const int al = bp[3];
                            if (al <= 14) continue;
                            int t[3];
                            for (int k = 0; k < 3; ++k)
                                t[k] = (colour[k] * al + light[k] * (256 - al)) / 256;
                            // Below level 1701 the opacity is alpha split by dots. Above it, the
                            // opacity is two thirds of alpha; for example, alpha 200 gives 133.
                            int op = level < 1701 ? al / dots : (10 * al) / 15;
                            // d is the summed channel distance between input and tint, plus 1, so
                            // it is at least 1. Above 499 the pixel counts as bad.
                            const int d = std::abs(ch(in, px, py, 0) - t[0]) +
                                          std::abs(ch(in, px, py, 1) - t[1]) +
                                          std::abs(ch(in, px, py, 2) - t[2]) + 1;
                            if (d > 499) ++bad;
                            // Below level 1700 the dab stops at the very pixel that breaks the
                            // limit. At higher levels it stops after the current row.
                            if (level < 1700 && bad > maxBad) {
                                ended = true;
                                break;
                            }
                            // The opacity loses a share of d: 10/18 of it for close pixels or
                            // small detailed dabs, 10/12 otherwise, and 10/22 in the last levels
                            // for small dabs on weak edges. For example, op 100 with d 30 under
                            // the first rule gives 100 - 16 = 84.
                            if (minLevel + aw / 3 + 50 < level || wd > 25 || L > 25 || m < 10)
                                op -= (d < aw / 3 + 1 || (wd < 5 && L < 5 && m > 16))
                                          ? (10 * d) / 18
                                          : (10 * d) / 12;
                            else
                                op -= (10 * d) / 22;
                            op = std::min(std::max(op, 0), 255);
                            // The brush's third channel darkens the tint: 0 leaves the full tint,
                            // while 255 adds nothing to the pixel.
                            if (op > 4)
                                for (int k = 0; k < 3; ++k) {
                                    uint8_t& o = out.row(py)[3 * px + k];
                                    o = static_cast<uint8_t>(
                                        ((256 - op) * o + (op * (255 - bp[2]) * t[k]) / 256) / 256);
                                }
                        }
                        if (bad > maxBad) ended = true;
                    }
                }
                // A stopped dab also ends the rest of this block's dabs, not only itself.
                if (ended) break;
            }
        }
    }
    // Three sharpening passes; on a white canvas they keep it white.
    for (int i = 0; i < 3; ++i) SharpenFilter(out);
}

// The custom 9 x 14 brush has third channel 20 * x and alpha 10 + 17 * y, so its rows run from
// faint to nearly opaque. The cases mix both variants and X 2.
TEST(ReliefBrushStrokes, MatchesThePlainStepByStepPainting) {
    RasterImage custom(9, 14, PixelFormat::Bgra32);  // red relief and odd size
    for (int y = 0; y < 14; ++y)
        for (int x = 0; x < 9; ++x) {
            custom.row(y)[4 * x + 2] = static_cast<uint8_t>(20 * x);
            custom.row(y)[4 * x + 3] = static_cast<uint8_t>(10 + 17 * y);
        }
    struct Case {
        RasterImage in;
        int t1, t2, t5, t3, t4;
        bool x2, interactive;
        const RasterImage* brush;
    };
    const Case cases[] = {
        {PhotoCrop(200, 400, 48, 40), 220, 30, 20, 0, 255, false, false, &ReliefBrush()},
        {TestPicture(30, 22), 240, 40, 50, 130, 130, true, true, &ReliefBrush()},
        {TestPicture(35, 47), 200, 30, 100, 60, 200, true, false, &custom},
        {NoisePicture(44, 31, 13), 50, 50, 50, 130, 130, false, false, &ReliefBrush()},
    };
    for (const Case& c : cases) {
        TestContext a, b;
        // Each side gets its own copy of the input, because both runs change it.
        RasterImage inFast = c.in, inPlain = c.in, fast, plain;
        const Status s =
            c.interactive
                ? RenderReliefBrushStrokesInteractive(
                      inFast, fast, {c.t1, c.t2, c.t5, c.t3, c.t4, c.x2}, *c.brush, a.ctx)
                : RenderReliefBrushStrokes(inFast, fast, {c.t1, c.t2, c.t5, c.t3, c.t4, c.x2},
                                           *c.brush, a.ctx);
        ASSERT_TRUE(s.ok());
        PlainReliefBrushStrokes(inPlain, plain, c.t1, c.t2, c.t5, c.t3, c.t4, c.x2, c.interactive,
                                *c.brush, b.ctx);
        EXPECT_TRUE(fast.SamePixels(plain)) << c.in.width() << " x " << c.in.height();
        EXPECT_EQ(a.ctx.Random().state(), b.ctx.Random().state());
    }
}

// Seeds 1 and 99999 must agree; this follows from the reseed to 69006.
TEST(ReliefBrushStrokes, SameImageAndSlotsGiveTheSamePaintingWhateverTheGenerator) {
    const RasterImage in = TestPicture(64, 48);
    const RasterImage a = Paint(in, 50, 50, 50, 130, 130, false, false, ReliefBrush(), 1);
    const RasterImage b = Paint(in, 50, 50, 50, 130, 130, false, false, ReliefBrush(), 99999);
    EXPECT_TRUE(a.SamePixels(b));
    EXPECT_FALSE(AllWhite(a));
}

TEST(ReliefBrushStrokes, PaintingFollowsThePhotograph) {
    const RasterImage in = TestPicture(80, 60);
    const RasterImage out = Paint(in, 30, 80, 30, 130, 128, false, false, ReliefBrush());
    const Colour disc = out.GetPixel(80 / 3, 30);
    EXPECT_LT(ColourRed(disc) + ColourGreen(disc) + ColourBlue(disc), 300);
}

// The kernel changes in, and the result must equal AdjustSaturation with (20 - 128) * 100 / 128,
// which truncates to -84.
TEST(ReliefBrushStrokes, SaturationSlotChangesTheInputAsTheToneOperationDoes) {
    const RasterImage source = TestPicture(30, 30);
    TestContext t, u;
    RasterImage in = source, out;
    ASSERT_TRUE(
        RenderReliefBrushStrokes(in, out, {200, 0, 0, 130, 20, false}, ReliefBrush(), t.ctx).ok());
    RasterImage expected = source;
    ASSERT_TRUE(AdjustSaturation(expected, ((20 - 128) * 100) / 128, u.ctx).ok());
    EXPECT_TRUE(in.SamePixels(expected));
}

// Dabs whose alpha is at most 14 paint nothing: a faint brush leaves the
// canvas white (and sharpening white keeps it white).
TEST(ReliefBrushStrokes, FaintBrushPaintsNothing) {
    RasterImage faint(20, 20, PixelFormat::Bgra32);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) faint.row(y)[4 * x + 3] = 18;  // 18 * aw / 255 <= 14
    faint.SetAlphaMark(true);
    // t3 = 0 gives aw = 128.
    EXPECT_TRUE(AllWhite(Paint(TestPicture(40, 30), 100, 50, 50, 0, 130, false, false, faint)));
}

TEST(ReliefBrushStrokes, CustomBrushOfAnySizeAndWithoutAlphaPaints) {
    RasterImage square(7, 31);  // Bgr24: alpha 255 everywhere after conversion
    square.Fill(kBlack);
    // The brush is only 7 wide, so above level 1699 the dab length is raised to 20 regardless, and
    // X 2 triples the sizes below that.
    const RasterImage out = Paint(TestPicture(40, 30), 100, 50, 50, 130, 130, true, false, square);
    EXPECT_FALSE(AllWhite(out));
}

// "X 2" makes the strokes three times as large in the render and twice in
// the preview; each gives its own painting.
TEST(ReliefBrushStrokes, EnlargedStrokesDifferBetweenRenderAndPreview) {
    const RasterImage in = TestPicture(48, 36);
    const RasterImage plain = Paint(in, 200, 50, 50, 130, 130, false, false, ReliefBrush());
    const RasterImage render = Paint(in, 200, 50, 50, 130, 130, true, false, ReliefBrush());
    const RasterImage preview = Paint(in, 200, 50, 50, 130, 130, true, true, ReliefBrush());
    EXPECT_FALSE(plain.SamePixels(render));
    EXPECT_FALSE(render.SamePixels(preview));
}

// Widths or heights under 3 return white from the early exit. Sizes 3 x 3 and 70 x 3 leave one
// interior row to draw from.
TEST(ReliefBrushStrokes, DegenerateSizesPaintWithoutReadingOutside) {
    const int sizes[][2] = {{1, 1}, {2, 2}, {3, 3}, {1, 40}, {40, 1}, {4, 70}, {70, 3}};
    for (const auto& s : sizes)
        for (bool interactive : {false, true}) {
            const RasterImage out = Paint(TestPicture(s[0], s[1]), 220, 40, 100, 255, 255, true,
                                          interactive, ReliefBrush());
            EXPECT_EQ(out.width(), s[0]);
            EXPECT_EQ(out.height(), s[1]);
        }
}

// Cancels at the 60th event. The status stays ok, and the output holds part of the painting.
TEST(ReliefBrushStrokes, CancellationKeepsThePartialPainting) {
    const RasterImage source = TestPicture(60, 50);
    const RasterImage full = Paint(source, 50, 50, 50, 130, 130, false, false, ReliefBrush());
    TestContext t;
    int events = 0;
    t.ctx.SetEventHook([&] {
        if (++events == 60) t.ctx.RequestCancel();
    });
    RasterImage in = source, out;
    ASSERT_TRUE(
        RenderReliefBrushStrokes(in, out, {50, 50, 50, 130, 130, false}, ReliefBrush(), t.ctx)
            .ok());
    EXPECT_FALSE(AllWhite(out));
    EXPECT_FALSE(out.SamePixels(full));
}

// A default RasterImage has no pixels, and the kernel must refuse it as a brush.
TEST(ReliefBrushStrokes, EmptyBrushIsRefused) {
    TestContext t;
    RasterImage in = TestPicture(8, 8), out;
    EXPECT_FALSE(
        RenderReliefBrushStrokes(in, out, {50, 50, 50, 130, 130, false}, RasterImage(), t.ctx)
            .ok());
}

}  // namespace
}  // namespace bv
