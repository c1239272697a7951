/*
 * Checks the painting kernel's gradient field against a plain serial reference, and checks how the
 * painting behaves. PlainGradientField walks the interior cells in row order using a generator
 * that starts from the same state as the kernel's. Equal fields and an equal final generator state
 * therefore show that the kernel draws the same numbers in the same order. The painting tests then
 * cover independence from the incoming seed, likeness to the photograph, tiny pictures,
 * cancellation part way through, and a provider that has no brushes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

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
    // Border cells are never visited below, so they keep magnitude 0 and angle 0 from these fills.
    GradientField f;
    f.width = in.width();
    f.height = in.height();
    f.magnitude.assign(static_cast<size_t>(f.width) * f.height, 0);
    f.angle.assign(static_cast<size_t>(f.width) * f.height, 0.0f);
    auto p = [&](int x, int y, int c) { return static_cast<int>(in.row(y)[3 * x + c]); };
    for (int y = 1; y <= f.height - 2; ++y)
        for (int x = 1; x <= f.width - 2; ++x) {
            // Each response is the largest of the three channels' responses. The start value lies
            // below any possible response, since a response spans -4080 to 4080 (16 weights times
            // 255).
            int big = -100000, bigH = -100000;
            for (int c = 0; c < 3; ++c) {
                // v is the top row minus the bottom row, weighted 3, 10, 3. h is the left column
                // minus the right column, with the same weights.
                const int v = 3 * p(x - 1, y - 1, c) + 10 * p(x, y - 1, c) +
                              3 * p(x + 1, y - 1, c) - 3 * p(x - 1, y + 1, c) -
                              10 * p(x, y + 1, c) - 3 * p(x + 1, y + 1, c);
                const int h = 3 * p(x - 1, y - 1, c) + 10 * p(x - 1, y, c) +
                              3 * p(x - 1, y + 1, c) - 3 * p(x + 1, y - 1, c) -
                              10 * p(x + 1, y, c) - 3 * p(x + 1, y + 1, c);
                big = std::max(big, v);
                bigH = std::max(bigH, h);
            }
            // The largest possible sum is 4080 + 4080 = 8160, and 8160 / 32 = 255, so the cast to
            // a byte never wraps.
            const int magnitude = (std::abs(big) + std::abs(bigH)) / 32;
            f.magnitude[f.Index(x, y)] = static_cast<uint8_t>(magnitude);
            // A cell with an edge gets the gradient direction plus 1.5707, about a quarter turn. A
            // flat cell draws RandomInt(628) / 1000, which lies in 0 to 0.627, so the number of
            // draws equals the number of flat interior cells.
            f.angle[f.Index(x, y)] =
                magnitude >= 1
                    ? static_cast<float>(
                          std::atan2(static_cast<float>(big), static_cast<float>(bigH)) + 1.5707)
                    : static_cast<float>(rng.RandomInt(628) / 1000.0);
        }
    return f;
}

// Three pictures of different sizes and kinds, each compared with both sides seeded with 55.
TEST(Painting2GradientField, MatchesThePlainSerialWalk) {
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

// In a flat picture every kernel sums to zero, since 3 + 10 + 3 cancels 3 + 10 + 3. Every interior
// cell therefore takes the random branch, and every border cell keeps the zero it was filled with.
TEST(Painting2GradientField, FlatPictureGetsZeroMagnitudesAndSmallRandomAngles) {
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

// With width 2 the column loop runs from 1 to 0, so no cell is visited. The field still holds 2 x
// 5 = 10 zeros, and the generator is left untouched.
TEST(Painting2GradientField, PicturesBelowThreeByThreeLeaveTheFieldEmpty) {
    TestContext t;
    const uint32_t before = t.ctx.Random().state();
    const GradientField f = ComputeGradientField(TestPicture(2, 5), t.ctx);
    EXPECT_EQ(f.magnitude, std::vector<uint8_t>(10, 0));
    EXPECT_EQ(t.ctx.Random().state(), before) << "no cell, no draw";
}

// Two contexts seeded far apart must give identical pixels, so the painting cannot depend on the
// seed the context brings in.
TEST(Painting2, SameImageAndSlotsGiveTheSamePaintingWhateverTheGenerator) {
    const RasterImage in = TestPicture(70, 52);
    RasterImage first, second;
    TestContext a, b;
    a.ctx.Random().SeedRandom(1);
    b.ctx.Random().SeedRandom(987654);
    ASSERT_TRUE(RenderPainting2(in, first, 135, 80, 25, 135, 135, a.ctx).ok());
    ASSERT_TRUE(RenderPainting2(in, second, 135, 80, 25, 135, 135, b.ctx).ok());
    EXPECT_TRUE(first.SamePixels(second));
}

// meanRed averages a 15 x 10 block (150 pixels) at the top left, and at the top right in columns
// 65 to 79.
TEST(Painting2, PaintingFollowsThePhotograph) {
    const RasterImage in = TestPicture(80, 60);
    RasterImage out;
    TestContext t;
    ASSERT_TRUE(RenderPainting2(in, out, 135, 200, 25, 128, 135, t.ctx).ok());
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

// Sizes of one or two pixels in either direction, with every slot at its maximum 255 except the
// third at 100. Each call must succeed and keep the input's size.
TEST(Painting2, DegenerateSizesPaintWithoutReadingOutside) {
    const int sizes[][2] = {{1, 1}, {2, 2}, {3, 3}, {1, 40}, {40, 1}, {5, 70}, {83, 2}};
    for (const auto& s : sizes) {
        TestContext t;
        RasterImage out;
        ASSERT_TRUE(
            RenderPainting2(TestPicture(s[0], s[1]), out, 255, 255, 100, 255, 255, t.ctx).ok());
        EXPECT_EQ(out.width(), s[0]);
        EXPECT_EQ(out.height(), s[1]);
    }
}

// A first uncancelled run gives the full painting. Each case then cancels from the event hook
// after a set number of events, and still expects an ok status and output that differs from the
// full painting.
TEST(Painting2, CancellationKeepsThePartialPainting) {
    const RasterImage in = TestPicture(64, 48);
    RasterImage full;
    {
        TestContext t;
        ASSERT_TRUE(RenderPainting2(in, full, 135, 80, 25, 135, 135, t.ctx).ok());
    }
    struct Case {
        int cancelAfterEvents;
        bool expectWhite;
    };
    // Early: during the underpainting (out still white); late: in the passes.
    for (const Case c : {Case{1, true}, Case{300, false}}) {
        TestContext t;
        int events = 0;
        // The hook counts every event the kernel raises and requests cancellation once, at the
        // chosen count.
        t.ctx.SetEventHook([&] {
            if (++events == c.cancelAfterEvents) t.ctx.RequestCancel();
        });
        RasterImage out;
        ASSERT_TRUE(RenderPainting2(in, out, 135, 80, 25, 135, 135, t.ctx).ok());
        EXPECT_TRUE(t.ctx.CancelRequested());
        EXPECT_EQ(AllWhite(out), c.expectWhite);
        EXPECT_FALSE(out.SamePixels(full));
    }
}

// A provider whose every lookup returns null, so no brush can be found.
class NoBrushes : public AssetProvider {
  public:
    const RasterImage* Picture(std::string_view) override { return nullptr; }
    const RasterImage* PictureWithAlpha(std::string_view) override { return nullptr; }
};

// The output is filled with a colour before the call. The final check shows that a failed brush
// lookup leaves it untouched, and that the error message names the brush.
TEST(Painting2, MissingBrushIsReportedAndOutputKept) {
    NoBrushes none;
    RenderContext ctx;
    ctx.SetAssets(&none);
    RasterImage out(4, 4);
    out.Fill(RgbColour(1, 2, 3));
    const Status s = RenderPainting2(TestPicture(4, 4), out, 135, 80, 25, 135, 135, ctx);
    EXPECT_FALSE(s.ok());
    EXPECT_NE(s.message().find("brush"), std::string::npos);
    EXPECT_EQ(out.GetPixel(2, 2), RgbColour(1, 2, 3));
}

}  // namespace
}  // namespace bv
