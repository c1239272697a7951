// Code 18: coloured ink.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "core/filters.h"
#include "core/tone.h"
#include "kernels/ink.h"
#include "kernels/ink_test_pictures.h"

namespace bv {
namespace {

using ink_test::Flat;
using ink_test::Noise;
using ink_test::SamplePhoto;
using ink_test::SmoothNoise;

// The last step of code 18, pixel by pixel: the colour-ink kernel over the
// softened input inks strong edges black, elsewhere the lightness is lifted.
void PlainInkStep(const RasterImage& in, RasterImage& out, int t2) {
    // Rows and columns start and stop two pixels from each edge because the 5 x 5 kernel reaches
    // two pixels out, so that border keeps whatever the earlier steps wrote into out.
    for (int y = 2; y <= in.height() - 3; ++y) {
        for (int x = 2; x <= in.width() - 3; ++x) {
            int sum[3] = {0, 0, 0};
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx) {
                    // The centre weighs 30, the pixel two rows below it weighs -5 and the other 23
                    // weigh -1, so the weights add up to 2.
                    const int k = dx == 0 && dy == 0 ? 30 : (dx == 0 && dy == 2 ? -5 : -1);
                    const Colour c = in.GetPixel(x + dx, y + dy);
                    sum[0] += k * ColourRed(c);
                    sum[1] += k * ColourGreen(c);
                    sum[2] += k * ColourBlue(c);
                }
            // The mean of the three channel sums is compared with T2 - 64. For example, T2 = 10
            // gives -54, so only a pixel much darker than its neighbourhood goes black.
            if ((sum[0] + sum[1] + sum[2]) / 3 < t2 - 64) {
                out.SetPixel(x, y, kBlack);
                continue;
            }
            // The lightness lift starts from out, which holds the earlier steps' result, while the
            // kernel reads the softened input.
            const Colour c = out.GetPixel(x, y);
            const Hls hls = RgbToHls(ColourRed(c), ColourGreen(c), ColourBlue(c));
            // Lightness drops by a tenth of the saturation and rises by 25, within 10..255. For
            // example, l = 100 and s = 50 give 100 - 5 + 25 = 120.
            const int l = std::clamp(hls.l - hls.s / 10 + 25, 10, 255);
            const Rgb rgb = HlsToRgb(hls.h, hls.s, l);
            out.SetPixel(x, y, RgbColour(rgb.r, rgb.g, rgb.b));
        }
    }
}

// The generator is seeded with 5 and then 6, yet both pictures match, and after the call its state
// equals kInkSeed, so the render sets its own seed.
TEST(RenderColourInk, RepeatsExactlyAndSeedsTheGenerator) {
    const RasterImage photo = SamplePhoto(100, 75);
    const ColourInkSettings t{30, 30, 10, 127, 0};
    RasterImage w1 = photo, w2 = photo, first, second;
    RenderContext ctx;
    ctx.Random().SeedRandom(5);
    ASSERT_TRUE(RenderColourInk(w1, first, t, MeanColour(photo), ctx).ok());
    EXPECT_EQ(ctx.Random().state(), kInkSeed);
    ctx.Random().SeedRandom(6);
    ASSERT_TRUE(RenderColourInk(w2, second, t, MeanColour(photo), ctx).ok());
    EXPECT_TRUE(first.SamePixels(second));
    EXPECT_EQ(first.width(), 100);
    EXPECT_EQ(first.height(), 75);
}

// The whole of code 18, step by step, with the plain ink step above.
RasterImage PlainColourInk(const RasterImage& source, const ColourInkSettings& t,
                           RenderContext& ctx) {
    // The mean comes from the unsoftened source, just as the tests pass MeanColour(pic) to
    // RenderColourInk.
    const MeanColourRgb mean = MeanColour(source);
    // input is softened once and later feeds the ink step, while a, b and out start from the
    // picture softened twice.
    RasterImage input = source;
    SmoothFilter(input);
    RasterImage a = input;
    SmoothFilter(a);
    const RasterImage b = a;
    RasterImage out = a;
    // A third softening, two saturation steps, local contrast and brightness shape only the
    // reference picture that the flattening compares against.
    SmoothFilter(a);
    EXPECT_TRUE(AdjustSaturation(a, 15, ctx).ok());
    EXPECT_TRUE(AdjustSaturation(a, 15, ctx).ok());
    EXPECT_TRUE(LocalContrast(a, 100, mean, &ctx).ok());
    EXPECT_TRUE(AdjustBrightness(a, 25).ok());
    const int w = source.width(), h = source.height();
    // The loop runs strengthOfEffect + 1 times, so a value of 0 still gives one round.
    for (int iteration = 0; iteration <= t.strengthOfEffect; ++iteration) {
        for (int y = 2; y <= h - 3; ++y) {
            for (int x = 2; x <= w - 3; ++x) {
                int sum[3] = {0, 0, 0};
                // Three rows by five columns without the centre make 14 neighbours, hence the
                // division by 14.
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -2; dx <= 2; ++dx) {
                        if (dx == 0 && dy == 0) continue;
                        for (int c = 0; c < 3; ++c) sum[c] += a.row(y + dy)[3 * (x + dx) + c];
                    }
                int m = 0;
                for (int c = 0; c < 3; ++c)
                    m = std::max(m, std::abs(sum[c] / 14 - a.row(y)[3 * x + c]));
                // A gap above half of colourBlending keeps the twice-softened pixel from b, and a
                // smaller gap takes the neighbours' mean. For example, colourBlending 30 gives a
                // limit of 15, so a gap of 16 keeps b.
                for (int c = 0; c < 3; ++c)
                    out.row(y)[3 * x + c] = static_cast<uint8_t>(
                        m > t.colourBlending / 2 ? b.row(y)[3 * x + c] : sum[c] / 14);
            }
        }
        // The next round reads this round's output, so the rounds compound.
        a = out;
    }
    // The edge pass measures edges on b softened once more, not on the flattened picture.
    a = b;
    SmoothFilter(a);
    // Starting at 1 leaves room for the left and upper neighbours. e1 sums the channel gaps to the
    // left and e2 sums them upward.
    for (int y = 1; y <= h - 1; ++y) {
        for (int x = 1; x <= w - 1; ++x) {
            int e1 = 0, e2 = 0;
            for (int c = 0; c < 3; ++c) {
                e1 += std::abs(a.row(y)[3 * (x - 1) + c] - a.row(y)[3 * x + c]);
                e2 += std::abs(a.row(y - 1)[3 * x + c] - a.row(y)[3 * x + c]);
            }
            for (int c = 0; c < 3; ++c) {
                uint8_t& o = out.row(y)[3 * x + c];
                // Where both gaps stay under 255 - edgeIntensity, the pixel is shifted by
                // darkenLighten - 127; elsewhere it becomes 98% of a. With darkenLighten 127 the
                // shift is 0.
                o = static_cast<uint8_t>(e1 < 255 - t.edgeIntensity && e2 < 255 - t.edgeIntensity
                                             ? std::clamp(o + t.darkenLighten - 127, 0, 255)
                                             : a.row(y)[3 * x + c] * 98 / 100);
            }
        }
    }
    SmoothFilter(out);
    // Clamping the shift to -100..100 is why darkenLighten 255 and 227 give the same picture.
    EXPECT_TRUE(AdjustBrightness(out, std::clamp(t.darkenLighten - 127, -100, 100)).ok());
    // The ink step reads the once-softened input, so its edges come from the picture before any
    // flattening.
    PlainInkStep(input, out, t.edgeIntensity);
    return out;
}

// Every picture is run with every settings set, and each run uses fresh contexts for both
// versions.
TEST(RenderColourInk, MatchesThePlainVersionPixelForPixel) {
    const ColourInkSettings slotSets[] = {
        {30, 30, 10, 127, 0}, {0, 200, 3, 40, 0}, {255, 90, 0, 220, 0}};
    for (const RasterImage& pic : {SamplePhoto(90, 64), SmoothNoise(50, 40, 3), Noise(20, 9, 1),
                                   Flat(12, 10, 120, 120, 120)}) {
        for (const ColourInkSettings& t : slotSets) {
            SCOPED_TRACE(std::to_string(pic.width()) + " T1=" + std::to_string(t.colourBlending));
            RasterImage work = pic, out;
            RenderContext ctx, plainCtx;
            ASSERT_TRUE(RenderColourInk(work, out, t, MeanColour(pic), ctx).ok());
            EXPECT_TRUE(out.SamePixels(PlainColourInk(pic, t, plainCtx)));
        }
    }
}

// 300 x 220 pixels are enough for the rows to be shared among threads.
TEST(RenderColourInk, MatchesThePlainVersionWithRowsOnThreads) {
    const RasterImage pic = SamplePhoto(300, 220);
    const ColourInkSettings t{30, 30, 4, 127, 0};
    RasterImage work = pic, out;
    RenderContext ctx, plainCtx;
    ASSERT_TRUE(RenderColourInk(work, out, t, MeanColour(pic), ctx).ok());
    EXPECT_TRUE(out.SamePixels(PlainColourInk(pic, t, plainCtx)));
}

// A hard dark-to-light step is inked black along its dark side; flat areas are not.
TEST(RenderColourInk, StrongEdgesBecomeBlack) {
    RasterImage work = Flat(20, 12, 230, 230, 230), out;
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 10; ++x) work.SetPixel(x, y, RgbColour(60, 60, 60));
    RasterImage copy = work;
    RenderContext ctx;
    // Flat areas give kernel sums of twice their grey: 120 and 460, above T2 - 64 = 56.
    ASSERT_TRUE(RenderColourInk(copy, out, {30, 120, 10, 127, 0}, MeanColour(work), ctx).ok());
    // Column 9 is the last dark column. Rows 0, 1, 10 and 11 lie in the ink step's two-pixel
    // border, so they are not checked.
    for (int y = 2; y < 10; ++y) EXPECT_EQ(out.GetPixel(9, y), kBlack) << y;
    EXPECT_NE(out.GetPixel(15, 5), kBlack);
    EXPECT_NE(out.GetPixel(4, 5), kBlack);
}

// More rounds of flattening (T5) leave a smoother picture.
TEST(RenderColourInk, MoreRoundsFlattenMore) {
    const RasterImage photo = SamplePhoto(60, 50);
    // Roughness sums the horizontal channel differences inside a margin, so the untouched border
    // does not count.
    auto roughness = [&](int t5) {
        RasterImage work = photo, out;
        RenderContext ctx;
        EXPECT_TRUE(ColourInkBase(work, out, {255, 0, t5, 127, 0}, MeanColour(photo), ctx).ok());
        long long sum = 0;
        for (int y = 3; y < 47; ++y)
            for (int x = 4; x < 56; ++x)
                for (int c = 0; c < 3; ++c)
                    sum += std::abs(out.row(y)[3 * x + c] - out.row(y)[3 * (x - 1) + c]);
        return sum;
    };
    const long long none = roughness(0), some = roughness(5), many = roughness(30);
    EXPECT_LT(some, none);
    EXPECT_LT(many, some);
}

// Cancelled at its first event, the flattening never starts: the output is the
// softened input, and the brightness and ink steps that follow still run.
TEST(RenderColourInk, CancellationSkipsTheFlattening) {
    const RasterImage photo = SamplePhoto(70, 50);
    const ColourInkSettings t{30, 120, 10, 150, 0};
    RasterImage work = photo, out;
    RenderContext ctx;
    // The hook asks for cancellation at the first event, and the render still reports success.
    ctx.SetEventHook([&] { ctx.RequestCancel(); });
    ASSERT_TRUE(RenderColourInk(work, out, t, MeanColour(photo), ctx).ok());

    // The expected picture repeats the steps that stay after cancellation: one softening for the
    // ink input, a second for the base, brightness 150 - 127 = 23, then the ink step.
    RasterImage softened = photo;
    SmoothFilter(softened);
    RasterImage expected = softened;
    SmoothFilter(expected);
    ASSERT_TRUE(AdjustBrightness(expected, 150 - 127).ok());
    PlainInkStep(softened, expected, t.edgeIntensity);
    EXPECT_TRUE(out.SamePixels(expected));
}

// T3 beyond +-100 from 127 gives the same picture as +-100 (all white or black).
TEST(RenderColourInk, BrightnessBeyondItsRangeActsAsTheLimit) {
    const RasterImage photo = SamplePhoto(40, 30);
    RasterImage a = photo, b = photo, outA, outB;
    RenderContext ctx;
    ASSERT_TRUE(RenderColourInk(a, outA, {30, 30, 2, 255, 0}, MeanColour(photo), ctx).ok());
    // 227 - 127 = 100 is the limit itself, and 255 - 127 = 128 is clamped down to it.
    ASSERT_TRUE(RenderColourInk(b, outB, {30, 30, 2, 227, 0}, MeanColour(photo), ctx).ok());
    EXPECT_TRUE(outA.SamePixels(outB));
}

TEST(RenderColourInk, TinyPicturesAndBadInput) {
    // Pictures under 5 pixels across leave the 5 x 5 kernel no interior, yet the output keeps the
    // input's size.
    for (const auto& [w, h] : {std::pair{1, 1}, {2, 2}, {4, 4}, {5, 5}, {1, 30}}) {
        RasterImage work = Noise(w, h, 2), out;
        RenderContext ctx;
        ASSERT_TRUE(RenderColourInk(work, out, {30, 30, 10, 127, 0}, MeanColour(work), ctx).ok());
        EXPECT_EQ(out.width(), w);
        EXPECT_EQ(out.height(), h);
    }
    RenderContext ctx;
    RasterImage bgra(8, 8, PixelFormat::Bgra32), out;
    // A Bgra32 picture is refused.
    EXPECT_FALSE(RenderColourInk(bgra, out, {30, 30, 10, 127, 0}, {0, 0, 0}, ctx).ok());
    RasterImage work = Noise(8, 8, 1);
    const RasterImage before = work;
    // A darkenLighten of 256 is refused, and the work picture is left as it was.
    EXPECT_FALSE(RenderColourInk(work, out, {30, 30, 10, 256, 0}, {0, 0, 0}, ctx).ok());
    EXPECT_TRUE(work.SamePixels(before));
}

}  // namespace
}  // namespace bv
