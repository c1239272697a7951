/*
 * Checks the gradient-strokes painting against PlainGradientStrokes, a step-by-step reference
 * built from plain helpers, and repeats the gradient field and behaviour tests for
 * RenderGradientStrokes. The reference reseeds the context's generator and computes the gradient
 * field. It then paints a half-size underpainting on a grid and scales it up. Next come 501 passes
 * of randomly placed strokes, each with the brush recoloured from the input first, ending with
 * sharpening and a saturation change. Every random draw comes from one generator in a fixed order,
 * so the kernel must match both the pixels and the final generator state.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "core/filters.h"
#include "core/tone.h"
#include "kernels/painting.h"
#include "painting_test_support.h"

namespace bv {
namespace {

using painting_test::AllWhite;
using painting_test::NoisePicture;
using painting_test::PhotoCrop;
using painting_test::TestContext;
using painting_test::TestPicture;

// The gradient field as written: one serial walk, rows outer, each cell's
// channels compared and its random angle drawn on the spot.
GradientField PlainGradientField(const RasterImage& in, PseudoRandom& rng) {
    // Border cells stay zero. An interior magnitude is the larger channel responses summed and
    // divided by 32, and only flat cells draw a random angle.
    GradientField f;
    f.width = in.width();
    f.height = in.height();
    f.magnitude.assign(static_cast<size_t>(f.width) * f.height, 0);
    f.angle.assign(static_cast<size_t>(f.width) * f.height, 0.0f);
    auto p = [&](int x, int y, int c) { return static_cast<int>(in.row(y)[3 * x + c]); };
    for (int y = 1; y <= f.height - 2; ++y)
        for (int x = 1; x <= f.width - 2; ++x) {
            int big = -100000, bigH = -100000;
            for (int c = 0; c < 3; ++c) {
                const int v = 3 * p(x - 1, y - 1, c) + 10 * p(x, y - 1, c) +
                              3 * p(x + 1, y - 1, c) - 3 * p(x - 1, y + 1, c) -
                              10 * p(x, y + 1, c) - 3 * p(x + 1, y + 1, c);
                const int h = 3 * p(x - 1, y - 1, c) + 10 * p(x - 1, y, c) +
                              3 * p(x - 1, y + 1, c) - 3 * p(x + 1, y - 1, c) -
                              10 * p(x + 1, y, c) - 3 * p(x + 1, y + 1, c);
                big = std::max(big, v);
                bigH = std::max(bigH, h);
            }
            const int magnitude = (std::abs(big) + std::abs(bigH)) / 32;
            f.magnitude[f.Index(x, y)] = static_cast<uint8_t>(magnitude);
            f.angle[f.Index(x, y)] =
                magnitude >= 1
                    ? static_cast<float>(
                          std::atan2(static_cast<float>(big), static_cast<float>(bigH)) + 1.5707)
                    : static_cast<float>(rng.RandomInt(628) / 1000.0);
        }
    return f;
}

// The whole painting as written, pixel by pixel on Bgra32 brush copies,
// without progress or events: the reference the kernel must match exactly.
void PlainStamp(RasterImage& target, const RasterImage& brush, int px, int py, int keep,
                int weight) {
    // Each brush pixel with non-zero alpha that lands on the target is blended in by its alpha,
    // then mixed with the old value by keep and weight over 255.
    for (int v = 0; v < brush.height(); ++v)
        for (int u = 0; u < brush.width(); ++u) {
            const int x = px + u, y = py + v, a = brush.row(v)[4 * u + 3];
            if (a == 0 || x < 0 || y < 0 || x >= target.width() || y >= target.height()) continue;
            for (int c = 0; c < 3; ++c) {
                uint8_t& t = target.row(y)[3 * x + c];
                const int mix = (t * (255 - a) + brush.row(v)[4 * u + c] * a) / 255;
                t = static_cast<uint8_t>((keep * t + weight * mix) / 255);
            }
        }
}

// Both corners are included, so the box covers (r - l + 1) by (bt - t + 1) pixels. Each channel
// difference is weighted by 32.
int64_t PlainBoxSum(const RasterImage& a, const RasterImage& b, int l, int t, int r, int bt) {
    int64_t sum = 0;
    for (int x = l; x <= r; ++x)
        for (int y = t; y <= bt; ++y)
            for (int c = 0; c < 3; ++c)
                sum += 32 * std::abs(a.row(y)[3 * x + c] - b.row(y)[3 * x + c]);
    return sum;
}

void PlainGradientStrokes(const RasterImage& in, RasterImage& out, int t1, int t2, int t5, int t3,
                          int t4, RenderContext& ctx) {
    PseudoRandom& rng = ctx.Random();
    // This fixed seed makes the painting independent of the generator state the caller brings in.
    rng.SeedRandom(1969);
    // margin widens the acceptance box. lenDiv shortens strokes: it is 28 at t1 = 0 and 3 at t1 =
    // 255. acceptRatio is 1 plus t5 / 4000, for example 1.00625 at t5 = 25.
    const int margin = t1 / 4, lenDiv = 28 - t1 / 10;
    const double acceptRatio = t5 / 4000.0 + 1;
    const int w = in.width(), h = in.height();
    out = RasterImage(w, h);
    out.Fill(kWhite);
    // The field is computed right after seeding, so its random angles for flat cells take the
    // first draws of the sequence.
    const GradientField g = PlainGradientField(in, rng);
    // Returns a copy, so recolouring the brush never changes the stored asset.
    auto brushOf = [&](const char* name) {
        RasterImage b = *ctx.AssetWithAlpha(name);
        return b;
    };
    auto clamp = [](int v) { return std::min(std::max(v, 0), 255); };
    // The underpainting is done at half size, w / 2 by h / 2, and scaled up afterwards.
    RasterImage hf(w / 2, h / 2);
    hf.Fill(kWhite);
    const int wh = hf.width(), hh = hf.height();
    RasterImage brush = brushOf(kPaintBrushSimAsset);
    int bw = brush.width(), bh = brush.height();
    // A grid of cells 40 pixels apart with inclusive bounds, so even a small canvas gets the cell
    // at 0, 0.
    for (int r = 0; r <= hh / 40; ++r)
        for (int q = 0; q <= wh / 40; ++q) {
            const int x0 = 40 * q, y0 = 40 * r;
            // The brush is recoloured only when its centre falls inside the half-size canvas;
            // otherwise it keeps the colours the previous cell gave it. The colour comes from the
            // input pixel at twice that centre, the full-size point that matches it.
            if (bw / 2 + x0 <= wh - 1 && bh / 2 + y0 <= hh - 1) {
                const int sx = 2 * (bw / 2 + x0), sy = 2 * (bh / 2 + y0);
                for (int i = 0; i < bh; ++i)
                    for (int p = 0; p < bw; ++p) {
                        // A brush pixel whose draw is a multiple of 3 is darkened by up to 9; the
                        // others are lightened by 15. The result is clamped to 0..255.
                        const int t = rng.RandomInt(p + i) % 3 == 0 ? -rng.RandomInt(10) : 15;
                        for (int c = 0; c < 3; ++c)
                            brush.row(i)[4 * p + c] =
                                static_cast<uint8_t>(clamp(in.row(sy)[3 * sx + c] + t));
                    }
            }
            // The direction comes from the gradient field when this point is at least 2 from each
            // edge of the half-size canvas. Otherwise it is a random angle in 0 to 6.28.
            const int cx = bw / 2 + x0 / 2, cy = bh / 2 + y0 / 2;
            double a = (cx >= 2 && cx <= wh - 2 && cy >= 2 && cy <= hh - 2)
                           ? g.angle[g.Index(cx, cy)]
                           : rng.RandomFloat() * 6.28;
            // The angle turns by dA at each step, and dA itself drifts. On draws 75 to 99 out of
            // 100, about one step in four, it moves by up to 0.0015 either way.
            double dA = rng.RandomFloat() * 0.005 - 0.0025;
            // keep 240 - m and weight m + 15 always sum to 255.
            const int m = rng.RandomInt(t4 / 10);
            const int n1 = rng.RandomInt((wh + hh) / 128);
            const int n = n1 + rng.RandomInt(20) + 11;
            for (int s = 0; s < n; ++s) {
                // Each point sits s pixels from the stroke origin along the current angle, not one
                // pixel on from the previous point.
                const int px = x0 + static_cast<int>(std::floor(s * std::cos(a)));
                const int py = y0 + static_cast<int>(std::floor(s * std::sin(a)));
                if (rng.RandomInt(100) > 74) dA += rng.RandomFloat() * 0.003 - 0.0015;
                a += dA;
                PlainStamp(hf, brush, px, py, 240 - m, m + 15);
            }
        }
    // Nearest-neighbour upscaling: output column x reads half-size column x * wh / w. This is
    // skipped when the half-size canvas is empty, which leaves out white.
    if (!hf.empty())
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) out.SetPixel(x, y, hf.GetPixel(x * wh / w, y * hh / h));
    // b is the working copy that strokes are tried on once acceptance starts; out then receives
    // only accepted boxes.
    RasterImage b = out;
    int f = 1;
    bool accept = false;
    for (int k = 0; k <= 500; ++k) {
        // Strokes per pass scale with area and t2, times f. For t2 = 80 on 64 x 48, (4 * 3072) /
        // 40000 is 0, but l runs up to count inclusive, so the pass still tries one stroke.
        const int count = f * (((t2 / 25 + 1) * w * h) / 40000);
        for (int l = 0; l <= count; ++l) {
            // Switches happen only at a pass's first stroke. Acceptance starts at pass 15, and the
            // second brush at pass 50. From pass 400 the third brush is used with eight times the
            // strokes.
            if (l == 0 && k == 15) accept = true;
            if (l == 0 && k == 50) brush = brushOf(kPaintBrushSim2Asset);
            if (l == 0 && k == 400) {
                f = 8;
                brush = brushOf(kPaintBrushSim3Asset);
            }
            bw = brush.width();
            bh = brush.height();
            // The centre xc, yc lies in 0..w - 2 and 0..h - 2, so it always indexes the field. The
            // origin can sit off the canvas by up to half a brush.
            const int x0 = rng.RandomInt(w - 1) - bw / 2, y0 = rng.RandomInt(h - 1) - bh / 2;
            const int xc = x0 + bw / 2, yc = y0 + bh / 2;
            // The position draws come first, so a skipped stroke still advances the generator.
            // With t2 = 80 a stroke survives only for draws 175 to 289; with t2 = 255 this test
            // never skips.
            if (rng.RandomInt(290) < 255 - t2) continue;
            // From pass 51, a stroke on a weak edge is dropped more and more often, since the
            // threshold is drawn below k / 4.
            if (k >= 51 && g.magnitude[g.Index(xc, yc)] < rng.RandomInt(k / 4)) continue;
            double a = g.angle[g.Index(xc, yc)];
            // off picks the colour source. With t5 = 25 the threshold is 85. With off -50 (70% of
            // strokes), a pixel takes the centre colour when its draw is below 135. With off 100
            // it never does, so each pixel copies the input under it.
            const int off = rng.RandomInt(100) < 70 ? -50 : 100;
            for (int i = 0; i < bh; ++i)
                for (int p = 0; p < bw; ++p) {
                    const int x = x0 + p, y = y0 + i;
                    // Brush pixels over the canvas edge keep their previous colours.
                    if (x < 0 || y < 0 || x >= w || y >= h) continue;
                    const int t = rng.RandomInt(p + i) % 3 == 0 ? -rng.RandomInt(20) : 25;
                    const bool centre = rng.RandomInt(150) + off < t5 / 5 + 80;
                    const uint8_t* base = centre ? in.row(yc) + 3 * xc : in.row(y) + 3 * x;
                    for (int c = 0; c < 3; ++c)
                        brush.row(i)[4 * p + c] = static_cast<uint8_t>(clamp(base[c] + t));
                }
            double dA = rng.RandomFloat() * 0.009 - 0.0045;
            // The length has a random part that shrinks as the passes advance, capped at 150, plus
            // twice the edge magnitude. Both parts are divided by lenDiv, and the total is at
            // least 10 steps.
            int n = std::min(rng.RandomInt((500 - k) / lenDiv), 150) +
                    (2 * g.magnitude[g.Index(xc, yc)]) / lenDiv;
            if (n < 10) n = 10;
            int left = 0, top = 0, right = 0, bottom = 0;
            int64_t before = 0;
            // The box spans the straight stroke at its starting angle, grown by a brush size plus
            // margin each way and clamped to the canvas. It is copied from out into b, and its
            // difference from the input is recorded.
            if (accept) {
                const int ex = x0 + static_cast<int>(std::floor(n * std::cos(a)));
                const int ey = y0 + static_cast<int>(std::floor(n * std::sin(a)));
                left = std::min(std::max(std::min(x0, ex) - bw - margin, 0), w - 1);
                right = std::min(std::max(std::max(x0, ex) + bw + margin, 0), w - 1);
                top = std::min(std::max(std::min(y0, ey) - bh - margin, 0), h - 1);
                bottom = std::min(std::max(std::max(y0, ey) + bh + margin, 0), h - 1);
                for (int y = top; y < bottom; ++y)
                    for (int x = left; x < right; ++x) b.SetPixel(x, y, out.GetPixel(x, y));
                before = PlainBoxSum(out, in, left, top, right, bottom);
            }
            // With t4 = 135 on pass 0, the weight is 5 plus a draw below 33, so 5 to 37; keep is
            // its complement to 255.
            const int weight = rng.RandomInt(t4 / 4 + k / 30) + t4 / 25;
            for (int s = 0; s <= n; ++s) {
                const int px = x0 + static_cast<int>(std::floor(s * std::cos(a)));
                const int py = y0 + static_cast<int>(std::floor(s * std::sin(a)));
                // In acceptance mode dA drifts more often (draws above 80) and by more (up to
                // 0.0015) than in the early passes (draws above 85, up to 0.001).
                if (accept) {
                    if (rng.RandomInt(100) > 80) dA += rng.RandomFloat() * 0.003 - 0.0015;
                } else if (rng.RandomInt(100) > 85) {
                    dA += rng.RandomFloat() * 0.002 - 0.001;
                }
                a += dA;
                PlainStamp(accept ? b : out, brush, px, py, 255 - weight, weight);
            }
            // The trial is kept only if it cuts the difference by the acceptance ratio. With ratio
            // 1.00625 and before 100000, the new sum must be at most 99378.
            if (accept &&
                static_cast<double>(PlainBoxSum(b, in, left, top, right, bottom)) * acceptRatio <
                    static_cast<double>(before))
                for (int y = top; y < bottom; ++y)
                    for (int x = left; x < right; ++x) out.SetPixel(x, y, b.GetPixel(x, y));
        }
    }
    // The saturation amount maps t3 from 0..255 to -100..99, for example 5 at t3 = 135. Its status
    // is ignored.
    SharpenFilter(out);
    (void)AdjustSaturation(out, ((t3 - 128) * 100) / 128, ctx);
}

// Three slot sets, including an all-maximum set and a set with two zero slots, on pictures of odd
// sizes. Equal generator states show the kernel made exactly the same draws.
TEST(GradientStrokes, MatchesThePlainStepByStepPainting) {
    struct Case {
        RasterImage in;
        int t1, t2, t5, t3, t4;
    };
    const Case cases[] = {{TestPicture(90, 70), 135, 80, 25, 135, 135},
                          {NoisePicture(41, 37, 5), 255, 255, 100, 0, 255},
                          {PhotoCrop(60, 300, 120, 100), 0, 120, 0, 200, 40}};
    for (const Case& c : cases) {
        TestContext a, b;
        RasterImage fast, plain;
        ASSERT_TRUE(RenderGradientStrokes(c.in, fast, {c.t1, c.t2, c.t5, c.t3, c.t4}, a.ctx).ok());
        PlainGradientStrokes(c.in, plain, c.t1, c.t2, c.t5, c.t3, c.t4, b.ctx);
        EXPECT_TRUE(fast.SamePixels(plain)) << c.in.width() << " x " << c.in.height();
        EXPECT_EQ(a.ctx.Random().state(), b.ctx.Random().state());
    }
}

// Both sides are seeded with 55, and the fields are compared element by element.
TEST(GradientField, MatchesThePlainSerialWalk) {
    for (const RasterImage& in :
         {NoisePicture(37, 23, 3), TestPicture(91, 64), PhotoCrop(150, 200, 260, 300)}) {
        TestContext t;
        t.ctx.Random().SeedRandom(55);
        const GradientField fast = ComputeGradientField(in, t.ctx);
        PseudoRandom plainRng(55);
        const GradientField plain = PlainGradientField(in, plainRng);
        EXPECT_EQ(fast.magnitude, plain.magnitude);
        EXPECT_EQ(fast.angle, plain.angle);
        EXPECT_EQ(t.ctx.Random().state(), plainRng.state()) << "same draws in the same order";
    }
}

// A flat picture makes every kernel sum to zero, so interior cells take random angles no larger
// than 0.627 and border cells keep 0.
TEST(GradientField, FlatPictureGetsZeroMagnitudesAndSmallRandomAngles) {
    RasterImage flat(12, 9);
    flat.Fill(RgbColour(90, 120, 150));
    TestContext t;
    const GradientField f = ComputeGradientField(flat, t.ctx);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 12; ++x) {
            EXPECT_EQ(f.magnitude[f.Index(x, y)], 0);
            const float a = f.angle[f.Index(x, y)];
            const bool border = x == 0 || y == 0 || x == 11 || y == 8;
            if (border) {
                EXPECT_EQ(a, 0.0f);
            } else {
                EXPECT_TRUE(a >= 0.0f && a <= 0.627f) << a;
            }
        }
}

// Width 2 leaves no interior column: the field is ten zeros and no draw is made.
TEST(GradientField, PicturesBelowThreeByThreeLeaveTheFieldEmpty) {
    TestContext t;
    const uint32_t before = t.ctx.Random().state();
    const GradientField f = ComputeGradientField(TestPicture(2, 5), t.ctx);
    EXPECT_EQ(f.magnitude, std::vector<uint8_t>(10, 0));
    EXPECT_EQ(t.ctx.Random().state(), before) << "no cell, no draw";
}

// Equal pixels from seeds 1 and 987654 follow from the reseed to 1969, which the reference makes
// and the kernel must match.
TEST(GradientStrokes, SameImageAndSlotsGiveTheSamePaintingWhateverTheGenerator) {
    const RasterImage in = TestPicture(70, 52);
    RasterImage first, second;
    TestContext a, b;
    a.ctx.Random().SeedRandom(1);
    b.ctx.Random().SeedRandom(987654);
    ASSERT_TRUE(RenderGradientStrokes(in, first, {135, 80, 25, 135, 135}, a.ctx).ok());
    ASSERT_TRUE(RenderGradientStrokes(in, second, {135, 80, 25, 135, 135}, b.ctx).ok());
    EXPECT_TRUE(first.SamePixels(second));
}

// The disc pixel's channels must sum to under 300, and the top right 15 x 10 block must be redder
// on average than the top left one by more than 40.
TEST(GradientStrokes, PaintingFollowsThePhotograph) {
    const RasterImage in = TestPicture(80, 60);
    RasterImage out;
    TestContext t;
    ASSERT_TRUE(RenderGradientStrokes(in, out, {135, 200, 25, 128, 135}, t.ctx).ok());
    ASSERT_EQ(out.width(), 80);
    ASSERT_EQ(out.height(), 60);
    // The dark disc stays dark, and red grows from left to right as in the photo.
    const Colour disc = out.GetPixel(80 / 3, 30);
    EXPECT_LT(ColourRed(disc) + ColourGreen(disc) + ColourBlue(disc), 300);
    auto meanRed = [&](int x0) {
        int sum = 0;
        for (int y = 0; y < 10; ++y)
            for (int x = x0; x < x0 + 15; ++x) sum += ColourRed(out.GetPixel(x, y));
        return sum / 150;
    };
    EXPECT_GT(meanRed(65), meanRed(0) + 40);
}

// Every slot is at maximum except t5, on sizes where w - 1, h - 1 or the half-size canvas reach 0.
TEST(GradientStrokes, DegenerateSizesPaintWithoutReadingOutside) {
    const int sizes[][2] = {{1, 1}, {2, 2}, {3, 3}, {1, 40}, {40, 1}, {5, 70}, {83, 2}};
    for (const auto& s : sizes) {
        TestContext t;
        RasterImage out;
        ASSERT_TRUE(
            RenderGradientStrokes(TestPicture(s[0], s[1]), out, {255, 255, 100, 255, 255}, t.ctx)
                .ok());
        EXPECT_EQ(out.width(), s[0]);
        EXPECT_EQ(out.height(), s[1]);
    }
}

// After the first event the canvas is still white from the fill; after 300 events it holds part of
// the painting. Both runs return ok and differ from the full painting.
TEST(GradientStrokes, CancellationKeepsThePartialPainting) {
    const RasterImage in = TestPicture(64, 48);
    RasterImage full;
    {
        TestContext t;
        ASSERT_TRUE(RenderGradientStrokes(in, full, {135, 80, 25, 135, 135}, t.ctx).ok());
    }
    struct Case {
        int cancelAfterEvents;
        bool expectWhite;
    };
    // Early: during the underpainting (out still white); late: in the passes.
    for (const Case c : {Case{1, true}, Case{300, false}}) {
        TestContext t;
        int events = 0;
        t.ctx.SetEventHook([&] {
            if (++events == c.cancelAfterEvents) t.ctx.RequestCancel();
        });
        RasterImage out;
        ASSERT_TRUE(RenderGradientStrokes(in, out, {135, 80, 25, 135, 135}, t.ctx).ok());
        EXPECT_TRUE(t.ctx.CancelRequested());
        EXPECT_EQ(AllWhite(out), c.expectWhite);
        EXPECT_FALSE(out.SamePixels(full));
    }
}

// A provider whose every lookup returns null.
class NoBrushes : public AssetProvider {
  public:
    const RasterImage* Picture(std::string_view) override { return nullptr; }
    const RasterImage* PictureWithAlpha(std::string_view) override { return nullptr; }
};

// A failed brush lookup returns an error that mentions the brush, and leaves the prefilled output
// as it was.
TEST(GradientStrokes, MissingBrushIsReportedAndOutputKept) {
    NoBrushes none;
    RenderContext ctx;
    ctx.SetAssets(&none);
    RasterImage out(4, 4);
    out.Fill(RgbColour(1, 2, 3));
    const Status s = RenderGradientStrokes(TestPicture(4, 4), out, {135, 80, 25, 135, 135}, ctx);
    EXPECT_FALSE(s.ok());
    EXPECT_NE(s.message().find("brush"), std::string::npos);
    EXPECT_EQ(out.GetPixel(2, 2), RgbColour(1, 2, 3));
}

}  // namespace
}  // namespace bv
