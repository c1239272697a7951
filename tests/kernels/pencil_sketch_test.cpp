// Code 0: the pencil sketch kernel and its paper texture step.

#include <gtest/gtest.h>

#include <set>

#include "kernels/pencil_kernels.h"
#include "pencil_test_support.h"

namespace bv {
namespace {

using pencil_test::AllPixels;
using pencil_test::RandomPicture;
using pencil_test::Scene;
using pencil_test::Uniform;

constexpr PencilSketchSettings kDefaults{20, 100, 80, 160, 25};

RasterImage FlatTexture(int grey) {
    return Uniform(kPencilTextureWidth, kPencilTextureHeight, RgbColour(grey, grey, grey));
}

// A texture whose rows differ, so that the drawing depends on the random rows.
RasterImage StripedTexture() {
    RasterImage t(kPencilTextureWidth, kPencilTextureHeight);
    for (int y = 0; y < t.height(); ++y)
        for (int x = 0; x < t.width(); ++x) {
            const int v = (x / 2 + 37 * y) % 256;
            t.SetPixel(x, y, RgbColour(v, v, v));
        }
    return t;
}

TEST(PencilSketch, RendersRepeatWhateverTheGeneratorHeld) {
    const RasterImage src = Scene(40, 30);
    const RasterImage texture = StripedTexture();
    RasterImage first, second;
    RenderContext ctx;
    ctx.Random().SeedRandom(7);
    ASSERT_TRUE(RenderPencilSketch(src, first, kDefaults, texture, ctx).ok());
    ctx.Random().SeedRandom(123456);
    ASSERT_TRUE(RenderPencilSketch(src, second, kDefaults, texture, ctx).ok());
    EXPECT_TRUE(first.SamePixels(second));
}

// A one-coloured picture (R, G, B) = (90, 120, 60) with luminance 105 on a
// texture of grey 128: a = 66 - 23 = 43, off = 43 + 41 - 25 = 59; g = 149,
// u = (149, 179, 119), out = (u * 80 + g * 20) / 100. Where the light flag
// adds L / 2 = 52 (soften off), off = 111, g = 201, u = (201, 231, 171).
TEST(PencilSketch, OneColourPictureGoesThroughTheFlatBranch) {
    const RasterImage src = Uniform(12, 9, RgbColour(90, 120, 60));
    const RasterImage texture = FlatTexture(128);
    const Colour plain = RgbColour(149, 173, 125);
    const Colour light = RgbColour(201, 225, 177);
    {
        RenderContext ctx;
        RasterImage dst;
        ASSERT_TRUE(RenderPencilSketch(src, dst, kDefaults, texture, ctx).ok());
        std::set<Colour> seen;
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 10; ++x) seen.insert(dst.GetPixel(x, y));
        EXPECT_EQ(seen, (std::set<Colour>{plain, light}));
        // The last two rows and columns stay white.
        EXPECT_TRUE(AllPixels(dst, 10, 0, 12, 9, kWhite));
        EXPECT_TRUE(AllPixels(dst, 0, 7, 12, 9, kWhite));
    }
    {
        // With soften edges the light flag adds nothing; the drawn block has
        // grey 149 and is left alone by the softening.
        RenderContext ctx;
        ctx.Finishing().softenEdges = true;
        RasterImage dst;
        ASSERT_TRUE(RenderPencilSketch(src, dst, kDefaults, texture, ctx).ok());
        EXPECT_TRUE(AllPixels(dst, 0, 0, 10, 7, plain));
    }
}

// With edge threshold 0 every pixel is an edge: e1 = e2 = 0 on one colour,
// v = clamp(c - 2 * s2 + 255) = 155 for grey 100 and s2 = 100.
TEST(PencilSketch, ThresholdZeroSendsEveryPixelThroughTheEdgeBranch) {
    const RasterImage src = Uniform(10, 8, RgbColour(100, 100, 100));
    RenderContext ctx;
    RasterImage dst;
    PencilSketchSettings slots = kDefaults;
    slots.edgeThreshold = 0;
    ASSERT_TRUE(RenderPencilSketch(src, dst, slots, FlatTexture(128), ctx).ok());
    EXPECT_TRUE(AllPixels(dst, 0, 0, 8, 6, RgbColour(155, 155, 155)));
    EXPECT_TRUE(AllPixels(dst, 8, 0, 10, 8, kWhite));
}

TEST(PencilSketch, SoftenChangesOnlyPixelsOfGreyOneOrAtLeast254) {
    // A black texture and darken/lighten 255 make every flat pixel white
    // whatever the light flag says, so the two renders differ only by softening.
    const RasterImage src = Scene(30, 24);
    const RasterImage texture = FlatTexture(0);
    PencilSketchSettings slots = kDefaults;
    slots.darkenLighten = 255;
    RasterImage hard, soft;
    RenderContext plain;
    ASSERT_TRUE(RenderPencilSketch(src, hard, slots, texture, plain).ok());
    RenderContext softened;
    softened.Finishing().softenEdges = true;
    ASSERT_TRUE(RenderPencilSketch(src, soft, slots, texture, softened).ok());
    int changed = 0;
    for (int y = 0; y < src.height(); ++y)
        for (int x = 0; x < src.width(); ++x) {
            const Colour h = hard.GetPixel(x, y);
            if (h == soft.GetPixel(x, y)) continue;
            ++changed;
            const int grey = (ColourRed(h) + ColourGreen(h) + ColourBlue(h)) / 3;
            EXPECT_TRUE(grey == 1 || grey >= 254) << x << "," << y;
            EXPECT_TRUE(x >= 1 && x <= src.width() - 2 && y >= 1 && y <= src.height() - 2);
        }
    EXPECT_GT(changed, 0);
}

TEST(PencilSketch, CancellationStopsAtTheStartOfARowWithoutFinishing) {
    const RasterImage src = Scene(20, 40);
    RenderContext ctx;
    ctx.State().busy = true;
    int events = 0;
    ctx.SetEventHook([&] {
        if (++events == 10) ctx.RequestCancel();
    });
    const RasterImage paper = Uniform(256, 256, RgbColour(0, 0, 0));
    ctx.SetPaperTexture(&paper);
    ctx.Finishing().texture = true;
    RasterImage dst;
    ASSERT_TRUE(RenderPencilSketch(src, dst, kDefaults, StripedTexture(), ctx).ok());
    // Rows 1..9 were drawn into dst rows 0..8; the rest stays white, untextured.
    EXPECT_FALSE(AllPixels(dst, 0, 0, 18, 9, kWhite));
    EXPECT_TRUE(AllPixels(dst, 0, 9, 20, 40, kWhite));
}

TEST(PencilSketch, TinyPicturesStayWhite) {
    for (int size : {1, 2}) {
        SCOPED_TRACE(size);
        RenderContext ctx;
        RasterImage dst;
        ASSERT_TRUE(
            RenderPencilSketch(RandomPicture(size, size, 3), dst, kDefaults, StripedTexture(), ctx)
                .ok());
        EXPECT_EQ(dst.width(), size);
        EXPECT_TRUE(AllPixels(dst, 0, 0, size, size, kWhite));
    }
    // 3 x 3 has one inner pixel, drawn at (0, 0).
    RenderContext ctx;
    RasterImage dst;
    ASSERT_TRUE(
        RenderPencilSketch(RandomPicture(3, 3, 3), dst, kDefaults, StripedTexture(), ctx).ok());
    EXPECT_TRUE(AllPixels(dst, 1, 0, 3, 3, kWhite));
    EXPECT_TRUE(AllPixels(dst, 0, 1, 3, 3, kWhite));
}

TEST(PencilSketch, RefusesAWrongTextureAndLeavesTheOutput) {
    RenderContext ctx;
    RasterImage dst = Uniform(3, 3, kBlack);
    const Status s =
        RenderPencilSketch(Scene(10, 10), dst, kDefaults, Uniform(100, 166, kWhite), ctx);
    EXPECT_FALSE(s.ok());
    EXPECT_TRUE(AllPixels(dst, 0, 0, 3, 3, kBlack));
}

TEST(PencilPaperTexture, ShiftsByStrengthAndWrapsOn256) {
    struct Case {
        int k, texture, channel, expected;
    };
    for (const Case& c : {Case{128, 128, 77, 77}, Case{256, 100, 100, 156}, Case{64, 0, 100, 164},
                          Case{400, 0, 100, 255}, Case{200, 255, 40, 40 + 200 - (255 * 15) / 10}}) {
        SCOPED_TRACE(c.k);
        RasterImage img = Uniform(4, 3, RgbColour(c.channel, c.channel, c.channel));
        ApplyPencilPaperTexture(img, Uniform(256, 256, RgbColour(c.texture, c.texture, c.texture)),
                                c.k);
        const int e = std::clamp(c.expected, 0, 255);
        EXPECT_TRUE(AllPixels(img, 1, 1, 4, 3, RgbColour(e, e, e)));
        EXPECT_TRUE(AllPixels(img, 0, 0, 4, 1, RgbColour(c.channel, c.channel, c.channel)));
    }
    // Column 256 reads texture column 0 (not column 1, as a 255 period would).
    RasterImage texture = Uniform(256, 256, RgbColour(128, 128, 128));
    for (int y = 0; y < 256; ++y) texture.SetPixel(0, y, RgbColour(0, 0, 0));
    RasterImage img = Uniform(300, 2, RgbColour(50, 50, 50));
    ApplyPencilPaperTexture(img, texture, 128);
    EXPECT_EQ(img.GetPixel(256, 1), RgbColour(178, 178, 178));
    EXPECT_EQ(img.GetPixel(255, 1), RgbColour(50, 50, 50));
}

}  // namespace
}  // namespace bv
