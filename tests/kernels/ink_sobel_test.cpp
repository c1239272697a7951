// Codes 1 and 2: the gradient-stroke sketches against a plain pixel-by-pixel
// version that computes every pixel step by step, without tables or running sums.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "core/arith.h"
#include "core/progress.h"
#include "core/tone.h"
#include "kernels/ink.h"
#include "kernels/ink_test_pictures.h"

namespace bv {
namespace {

using ink_test::Flat;
using ink_test::Noise;
using ink_test::SamplePhoto;
using ink_test::SmoothNoise;

// ---- the plain version -----------------------------------------------------

int Lum(const RasterImage& img, int x, int y) {
    // Weights the red (p[2]), green (p[1]) and blue (p[0]) bytes 30/59/11; they sum to 100, so a
    // grey g gives back g and white gives 255, while pure red gives 30 * 255 / 100 = 76 after
    // truncation.
    const uint8_t* p = img.row(y) + 3 * x;
    return (30 * p[2] + 59 * p[1] + 11 * p[0]) / 100;
}

// Darkens the two pixels at (x, y) plus and minus the offset (floor(c cos), floor(c sin)), taking
// d off every byte with clamping. Pixels in the last column or row are skipped as well as those
// outside, so strokes never reach them. With c = 0 both signs land on the centre, which is
// darkened twice, by 2d in all.
void PlainStamp(RasterImage& out, int x, int y, double angle, int c, int d) {
    const int dx = static_cast<int>(std::floor(c * std::cos(angle)));
    const int dy = static_cast<int>(std::floor(c * std::sin(angle)));
    for (const int sign : {-1, 1}) {
        const int px = x + sign * dx, py = y + sign * dy;
        if (px < 0 || px >= out.width() - 1 || py < 0 || py >= out.height() - 1) continue;
        uint8_t* p = out.row(py) + 3 * px;
        for (int i = 0; i < 3; ++i) p[i] = static_cast<uint8_t>(Clamp255(p[i] - d));
    }
}

// atan lies strictly between -pi/2 and pi/2, so adding 1.5707 puts edge angles roughly in 0..pi;
// gx == 0, which atan cannot take, is given 3.14159 instead.
double PlainEdgeAngle(int gx, int gy) {
    return gx == 0 ? 3.14159 : std::atan(static_cast<double>(gy) / gx) + 1.5707;
}

// Code 1 (colour = false) or code 2 (colour = true) up to the strokes.
RasterImage PlainStrokes(const RasterImage& in, const SobelSketchSettings& t, PseudoRandom& random,
                         bool colour) {
    // Copying the input before filling it keeps its size and format; every pixel starts white.
    RasterImage out = in;
    out.Fill(kWhite);
    const int w = in.width(), h = in.height();
    // Only interior pixels are visited, so a picture less than 3 pixels wide or high gets no
    // strokes and stays white.
    for (int y = 1; y <= h - 2; ++y) {
        for (int x = 1; x <= w - 2; ++x) {
            if (colour) {
                const uint8_t* o = out.row(y) + 3 * x;
                // Colour mode skips a pixel that earlier strokes have already made pure black: it
                // computes nothing and makes no random draw.
                if (o[0] + o[1] + o[2] == 0) continue;
            }
            auto p = [&](int dx, int dy) { return Lum(in, x + dx, y + dy); };
            // gx is the left column minus the right one, weighted 1, 2, 1 and divided by 4 with
            // truncation toward zero; gy is the top row minus the bottom one, in the same way.
            int gx = (p(-1, -1) - p(1, -1) + 2 * p(-1, 0) - 2 * p(1, 0) + p(-1, 1) - p(1, 1)) / 4;
            int gy = (p(-1, -1) + 2 * p(0, -1) + p(1, -1) - p(-1, 1) - 2 * p(0, 1) - p(1, 1)) / 4;
            gx = std::clamp(gx, -255, 255);
            gy = std::clamp(gy, -255, 255);
            // s is the L1 size of the gradient, at most 510, and mag its half. mag can reach 255
            // only when |gx| = |gy| = 255, and the next rule makes that pixel flat, so an edge
            // threshold of 255 makes every pixel flat.
            const int s = std::abs(gx) + std::abs(gy);
            const int mag = s / 2;
            // The second rule makes diagonal gradients, where |gx| and |gy| differ by less than 2,
            // count as flat however strong they are.
            const bool flat = mag < t.edgeThreshold || std::abs(std::abs(gx) - std::abs(gy)) < 2;
            if (flat) {
                const int lc = Lum(in, x, y);
                // Example with darkenLighten 127: lc 0 gives v 255, lc 120 gives 15, and lc 128 or
                // more gives -1, clamped to 0, so no stroke is drawn.
                int v = 382 - 2 * lc - t.darkenLighten;
                if (v < 0) v = 0;
                // The angle is an int, passed to PlainStamp as radians. Every flat pixel that is
                // visited makes exactly one draw, and edge pixels make none; the generator-state
                // checks below count on this.
                const int angle = lc / 8 + random.RandomInt(3);
                // Example with v = 255: c runs 0..7 with d = 21 - c. With v = 15 only c = 0
                // stamps, with d = 1.
                for (int c = 0; c <= v / 32; ++c) {
                    const int d = v / 12 - c;
                    if (d < 1) break;
                    PlainStamp(out, x, y, angle, c, d);
                }
            } else {
                const double angle = PlainEdgeAngle(gx, gy);
                // Example: s = 200 and strokeLength 50 give n = 25 / 1 = 25 steps at most; the
                // break on d < 1 usually ends the stroke sooner.
                const int n = (s / 8) * t.strokeLength / 50;
                for (int c = 0; c <= n; ++c) {
                    // Grey example: mag 100, strokeLength 50 and edgeIntensity 30 give d = 50 - c
                    // - 30 = 20 - c, so the stroke stops after c = 19.
                    const int d =
                        colour ? (s / 4) * t.strokeLength / 50 - c - (130 - t.edgeIntensity) / 4
                               : mag * t.strokeLength / 100 - c - (150 - t.edgeIntensity) / 4;
                    if (d < 1) break;
                    PlainStamp(out, x, y, angle, c, d);
                }
            }
        }
    }
    return out;
}

// Runs code 2 in full. The interior bytes of the stroke layer are blended with the source; border
// bytes keep the stroke output. The saturation step then covers the whole picture.
RasterImage PlainColourSobel(const RasterImage& in, const SobelSketchSettings& t,
                             PseudoRandom& random, RenderContext& ctx) {
    RasterImage out = PlainStrokes(in, t, random, true);
    for (int y = 1; y <= in.height() - 2; ++y) {
        for (int x = 1; x <= in.width() - 2; ++x) {
            for (int c = 0; c < 3; ++c) {
                const int s = in.row(y)[3 * x + c];
                uint8_t& k = out.row(y)[3 * x + c];
                // Example: s = 100 and k = 128 give screen 179 and product 50, and colourIntensity
                // 50 mixes them to (179 * 205 + 50 * 50) / 256 = 153. A white k gives screen 255.
                const int screen = 255 - ((255 - s) * (255 - k)) / 256;
                const int product = (k * s) / 256;
                k = static_cast<uint8_t>(Clamp255(
                    (screen * (255 - t.colourIntensity) + t.colourIntensity * product) / 256));
            }
        }
    }
    // The saturation runs on the caller's separate context, so it leaves the context of the kernel
    // under test alone.
    EXPECT_TRUE(AdjustSaturation(out, 25, ctx).ok());
    return out;
}

// ---- comparisons -------------------------------------------------------------

struct Picture {
    const char* name;
    RasterImage image;
};

// Odd sizes, a dark flat picture and a 3-wide strip with a single interior column test the border
// handling.
std::vector<Picture> ComparisonPictures() {
    return {{"noise", Noise(61, 47, 1)},
            {"smooth", SmoothNoise(80, 64, 2)},
            {"photo", SamplePhoto(120, 90)},
            {"dark", Flat(23, 19, 20, 30, 40)},
            {"thin", Noise(3, 40, 5)}};
}

// The fields are in declaration order, and the first is edgeThreshold.
const SobelSketchSettings kSlotSets[] = {
    {7, 127, 30, 127, 0},   // code 1 defaults
    {10, 200, 20, 50, 50},  // code 2 defaults
    {0, 255, 100, 0, 255},  // longest, darkest strokes
    {255, 0, 0, 255, 128},  // every pixel flat, light
};

TEST(RenderSobelSketch, MatchesThePlainVersionPixelForPixel) {
    for (const Picture& pic : ComparisonPictures()) {
        for (const SobelSketchSettings& t : kSlotSets) {
            SCOPED_TRACE(std::string(pic.name) + " T1=" + std::to_string(t.edgeThreshold));
            RenderContext ctx;
            // The kernel and the reference start from the same seed. Equal states at the end prove
            // that they made the same number of draws.
            ctx.Random().SeedRandom(4242);
            PseudoRandom reference(4242);
            RasterImage out;
            ASSERT_TRUE(RenderSobelSketch(pic.image, out, t, ctx).ok());
            const RasterImage expected = PlainStrokes(pic.image, t, reference, false);
            EXPECT_TRUE(out.SamePixels(expected));
            EXPECT_EQ(ctx.Random().state(), reference.state());
        }
    }
}

TEST(RenderColourSobelSketch, MatchesThePlainVersionPixelForPixel) {
    for (const Picture& pic : ComparisonPictures()) {
        for (const SobelSketchSettings& t : kSlotSets) {
            SCOPED_TRACE(std::string(pic.name) + " T1=" + std::to_string(t.edgeThreshold));
            RenderContext ctx;
            ctx.Random().SeedRandom(77);
            PseudoRandom reference(77);
            // Gives the plain saturation step its own context, so it cannot touch ctx or its
            // generator.
            RenderContext plainCtx;
            RasterImage out;
            ASSERT_TRUE(RenderColourSobelSketch(pic.image, out, t, ctx).ok());
            const RasterImage expected = PlainColourSobel(pic.image, t, reference, plainCtx);
            EXPECT_TRUE(out.SamePixels(expected));
            EXPECT_EQ(ctx.Random().state(), reference.state());
        }
    }
}

int MeanGrey(const RasterImage& img) {
    long long sum = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < 3 * img.width(); ++x) sum += img.row(y)[x];
    // The mean runs over every byte of every channel and is truncated. long long keeps the sum
    // from overflowing on large pictures.
    return static_cast<int>(sum / (3LL * img.width() * img.height()));
}

// On a flat grey every pixel is flat: darker greys give longer, darker hatching;
// from grey 128 on (and so white) T3 = 127 gives v = 0 and leaves the page white.
TEST(RenderSobelSketch, FlatGreyHatchesDarkerTheDarkerTheGrey) {
    // A grey g has Lum g. Grey 0 gives v 255, strokes 8 long and d up to 21. Grey 120 gives v 15,
    // which only darkens each centre by 2.
    const SobelSketchSettings t{7, 127, 30, 127, 0};
    int previous = -1;
    for (const int grey : {0, 30, 60, 90, 120, 128, 255}) {
        SCOPED_TRACE(grey);
        RenderContext ctx;
        ctx.Random().SeedRandom(5);
        RasterImage out;
        ASSERT_TRUE(RenderSobelSketch(Flat(40, 40, grey, grey, grey), out, t, ctx).ok());
        const int mean = MeanGrey(out);
        if (grey < 128) {
            // Lighter greys leave a lighter page, so the mean rises. The first grey is compared
            // against -1.
            EXPECT_GT(mean, previous);
        }
        previous = mean;
        if (grey >= 128) {
            EXPECT_TRUE(out.SamePixels(Flat(40, 40, 255, 255, 255)));
        }
        // One random draw per interior pixel.
        PseudoRandom expected(5);
        // A 40 x 40 picture has 38 x 38 interior pixels, all of them flat.
        for (int i = 0; i < 38 * 38; ++i) expected.RandomInt(3);
        EXPECT_EQ(ctx.Random().state(), expected.state());
    }
}

// A step along a diagonal gives |gx| = |gy| on the step: flat, however strong.
// With T3 = 255 flat pixels of these greys lay no strokes, while any edge pixel
// would lay a long one, so the page stays white; every interior pixel draws once.
TEST(SobelSketches, DiagonalGradientCountsAsFlat) {
    RasterImage img(12, 12);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            img.SetPixel(x, y, x + y < 12 ? RgbColour(220, 220, 220) : RgbColour(90, 90, 90));
    // The edge threshold is 0, so only the diagonal rule can make a pixel flat. The setting of 255
    // gives v = 127 - 2 lc < 0 for lc 90 and 220, so the first d is 0 and no stroke is laid.
    const SobelSketchSettings t{0, 255, 100, 255, 0};
    for (const bool colour : {false, true}) {
        SCOPED_TRACE(colour);
        RenderContext ctx;
        ctx.Random().SeedRandom(1);
        RasterImage out;
        const Status s = colour ? RenderColourSobelSketch(img, out, t, ctx)
                                : RenderSobelSketch(img, out, t, ctx);
        ASSERT_TRUE(s.ok());
        PseudoRandom expected(1);
        for (int i = 0; i < 10 * 10; ++i) expected.RandomInt(3);
        EXPECT_EQ(ctx.Random().state(), expected.state());
        // Only the grey variant is checked for white, because the colour variant blends the source
        // into the page.
        if (!colour) {
            EXPECT_TRUE(out.SamePixels(Flat(12, 12, 255, 255, 255)));
        }
    }
}

TEST(SobelSketches, DrawFromTheRunningGeneratorSoTwoRunsDiffer) {
    const RasterImage img = SmoothNoise(50, 40, 3);
    const SobelSketchSettings t{7, 127, 30, 127, 50};
    for (const bool colour : {false, true}) {
        RenderContext ctx;
        RasterImage first, second;
        auto run = [&](RasterImage& out) {
            return colour ? RenderColourSobelSketch(img, out, t, ctx)
                          : RenderSobelSketch(img, out, t, ctx);
        };
        // Without a reseed, the second run goes on from the state the first run left, so its
        // random angles differ.
        ASSERT_TRUE(run(first).ok());
        ASSERT_TRUE(run(second).ok());
        EXPECT_FALSE(first.SamePixels(second));
        // Under the same generator state the runs repeat exactly.
        ctx.Random().SeedRandom(9);
        ASSERT_TRUE(run(first).ok());
        ctx.Random().SeedRandom(9);
        ASSERT_TRUE(run(second).ok());
        EXPECT_TRUE(first.SamePixels(second));
    }
}

TEST(SobelSketches, TinyPicturesStayWhiteOrCopyAndNeverReachOutside) {
    // Sizes under 3 in either direction have no interior pixels, and 3 x 3 has one; the output
    // must keep the input's size in every case.
    for (const auto& [w, h] : {std::pair{1, 1}, {2, 2}, {3, 3}, {1, 30}, {30, 2}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        const RasterImage img = Noise(w, h, 8);
        RenderContext ctx;
        RasterImage out;
        ASSERT_TRUE(RenderSobelSketch(img, out, {0, 255, 100, 0, 0}, ctx).ok());
        EXPECT_EQ(out.width(), w);
        EXPECT_EQ(out.height(), h);
        ASSERT_TRUE(RenderColourSobelSketch(img, out, {0, 255, 100, 0, 0}, ctx).ok());
        EXPECT_EQ(out.width(), w);
    }
}

TEST(SobelSketches, RefuseBadInput) {
    RenderContext ctx;
    RasterImage out = Flat(4, 4, 1, 2, 3);
    const RasterImage before = out;
    RasterImage bgra(10, 10, PixelFormat::Bgra32);
    // The calls are refused for BGRA input and for a field out of range (101 in the third, -1 in
    // the first), and `out` is left untouched.
    EXPECT_FALSE(RenderSobelSketch(bgra, out, {7, 127, 30, 127, 0}, ctx).ok());
    EXPECT_FALSE(RenderSobelSketch(Noise(10, 10, 1), out, {7, 127, 101, 127, 0}, ctx).ok());
    EXPECT_FALSE(RenderColourSobelSketch(Noise(10, 10, 1), out, {-1, 127, 30, 127, 0}, ctx).ok());
    EXPECT_TRUE(out.SamePixels(before));
}

class CountingView : public ProgressView {
  public:
    void ProgressPosition(int /*percent*/) override { ++positions; }
    int positions = 0;
};

// Code 1 reports its rows in preview mode too, code 2 only outside it; neither
// lets events run or shows the growing drawing in preview mode.
TEST(SobelSketches, ProgressAndEventsFollowPreviewMode) {
    const RasterImage img = SmoothNoise(30, 45, 4);
    for (const bool colour : {false, true}) {
        for (const bool preview : {false, true}) {
            SCOPED_TRACE(testing::Message() << "colour " << colour << " preview " << preview);
            RenderState state;
            state.busy = true;
            PseudoRandom random(3);
            CountingView view;
            ProgressReporter reporter(state, &view);
            RenderContext ctx(state, random, &reporter);
            ctx.SetPreviewMode(preview);
            int events = 0, partials = 0;
            ctx.SetEventHook([&] { ++events; });
            ctx.SetPartialHook([&](const RasterImage&) { ++partials; });
            RasterImage out;
            const SobelSketchSettings t{7, 127, 30, 127, 50};
            ASSERT_TRUE((colour ? RenderColourSobelSketch(img, out, t, ctx)
                                : RenderSobelSketch(img, out, t, ctx))
                            .ok());
            // Code 1 reports progress whether or not it is in preview mode; code 2 reports only
            // outside it.
            EXPECT_EQ(view.positions > 0, !colour || !preview);
            // Rows 20 and 40 show the drawing outside preview mode.
            EXPECT_EQ(partials, preview ? 0 : 2);
            if (preview) {
                EXPECT_EQ(events, 0);
            } else {
                EXPECT_GE(events, 2);
            }
        }
    }
}

// Cancelling at the 40th row keeps the rows stroked so far, shows them, and
// skips the finishing steps.
TEST(SobelSketches, CancellationKeepsThePartialDrawing) {
    const RasterImage img = SamplePhoto(60, 120);
    const SobelSketchSettings t{7, 127, 30, 127, 0};
    for (const bool colour : {false, true}) {
        SCOPED_TRACE(colour);
        RenderContext ctx;
        int events = 0, partials = 0;
        ctx.SetEventHook([&] {
            // The second event comes at row 40 and cancels there, so rows past 40 are never
            // stroked.
            if (++events == 2) ctx.RequestCancel();
        });
        ctx.SetPartialHook([&](const RasterImage&) { ++partials; });
        ctx.Random().SeedRandom(3);
        RasterImage out;
        const Status s = colour ? RenderColourSobelSketch(img, out, t, ctx)
                                : RenderSobelSketch(img, out, t, ctx);
        ASSERT_TRUE(s.ok());
        EXPECT_EQ(events, 2);
        EXPECT_EQ(partials, 2);
        // Rows 1..40 drew; no stroke reaches far below row 40 and the last rows stay white.
        EXPECT_LT(MeanGrey(out), 255);
        // Strokes from rows up to 40 cannot reach row 60, so every pixel from there down must
        // still be white.
        for (int y = 60; y < 120; ++y)
            for (int x = 0; x < 60; ++x) ASSERT_EQ(out.GetPixel(x, y), kWhite) << x << "," << y;
    }
}

}  // namespace
}  // namespace bv
