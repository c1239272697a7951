// Code 24: line passes, pencil tones and the style's own finishing.

#include <gtest/gtest.h>

#include "kernels/pencil_kernels.h"
#include "pencil_test_support.h"

namespace bv {
namespace {

using namespace pencil_test;

constexpr ToneHatchingSettings kDefaults{50, 150, 25, 128, 200};

// Tile k of this sheet is the uniform grey 20k + 30 (sharpening keeps it).
RasterImage SteppedSheet() {
    RasterImage sheet(kPencilTileWidth * kPencilTileColumns, kPencilTileHeight * kPencilTileRows);
    for (int y = 0; y < sheet.height(); ++y)
        for (int x = 0; x < sheet.width(); ++x) {
            const int k = (y / kPencilTileHeight) * kPencilTileColumns + x / kPencilTileWidth;
            const int v = 20 * k + 30;
            sheet.SetPixel(x, y, RgbColour(v, v, v));
        }
    return sheet;
}

const RasterImage& RealSheet() {
    static const RasterImage sheet = LoadAsset(kPencilTilesAsset);
    return sheet;
}

// A grey pixel (120, 120, 120) and a bluish one (100, 110, 150) of the same
// grey 120, under a drawing of grey 200, with slot 3 at its maximum 100 and
// slot 4 = 128: v = 120 + 64 - 120 = 64 (tiles 2 and 3, f = 16) for the grey
// pixel and 64 - (50 + 40) / 3 = 34 (tiles 1 and 2, f = 10) for the bluish one.
// u = 255, so e = t: grey t = 60 + 23 = 83, bluish t = 29 + 29 = 58;
// dst = (55 * 200 + 200 * t) / 255.
TEST(PencilTones, BluishPixelsTakeDarkerTiles) {
    RasterImage src(4, 2);
    for (int x = 0; x < 4; ++x) {
        src.SetPixel(x, 0, RgbColour(120, 120, 120));
        src.SetPixel(x, 1, RgbColour(100, 110, 150));
    }
    RasterImage dst = Uniform(4, 2, RgbColour(200, 200, 200));
    ToneHatchingSettings slots = kDefaults;
    slots.blendingIntensity = 100;
    PseudoRandom random(5);
    ASSERT_TRUE(ApplyPencilTones(src, dst, slots, SteppedSheet(), random).ok());
    EXPECT_TRUE(AllPixels(dst, 0, 0, 4, 1, RgbColour(108, 108, 108)));
    EXPECT_TRUE(AllPixels(dst, 0, 1, 4, 2, RgbColour(88, 88, 88)));
    EXPECT_EQ(random.state(), kPencilSeed);
}

TEST(PencilTones, BluishAreasComeOutDarkerWithTheRealTiles) {
    RasterImage src(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            src.SetPixel(x, y, x < 32 ? RgbColour(120, 120, 120) : RgbColour(100, 110, 150));
    RasterImage dst = Uniform(64, 64, RgbColour(200, 200, 200));
    PseudoRandom random;
    ASSERT_TRUE(ApplyPencilTones(src, dst, {50, 150, 100, 128, 200}, RealSheet(), random).ok());
    long grey = 0, bluish = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) (x < 32 ? grey : bluish) += ColourRed(dst.GetPixel(x, y));
    EXPECT_LT(bluish, grey);
}

TEST(PencilTones, LightPixelsBlendTowardsWhite) {
    // v = 255 + 127 - 120 clamps to 255: i = 10, f = 15, both tiles white,
    // t = 255 * 15 / 24 + 9 * 255 / 24 = 159 + 95 = 254.
    RasterImage dst = Uniform(3, 3, RgbColour(100, 100, 100));
    PseudoRandom random;
    ASSERT_TRUE(
        ApplyPencilTones(Uniform(3, 3, kWhite), dst, {0, 0, 50, 255, 0}, SteppedSheet(), random)
            .ok());
    // u = (100 + 100 + 200) / 3 = 133; e = (122 * 100 + 133 * 254) / 255 = 180;
    // dst = (155 * 100 + 100 * 180) / 255 = 131.
    EXPECT_TRUE(AllPixels(dst, 0, 0, 3, 3, RgbColour(131, 131, 131)));
}

TEST(PencilTones, RefusesAWrongSheetOrSize) {
    RasterImage dst = Uniform(3, 3, kBlack);
    PseudoRandom random(1);
    EXPECT_FALSE(
        ApplyPencilTones(Uniform(3, 3, kWhite), dst, kDefaults, Uniform(1280, 400, kWhite), random)
            .ok());
    EXPECT_FALSE(
        ApplyPencilTones(Uniform(4, 3, kWhite), dst, kDefaults, SteppedSheet(), random).ok());
    EXPECT_TRUE(AllPixels(dst, 0, 0, 3, 3, kBlack));
    EXPECT_EQ(random.state(), 1u);
}

RasterImage Render(const RasterImage& src, uint32_t seed,
                   const ToneHatchingSettings& slots = kDefaults) {
    RenderContext ctx;
    ctx.Random().SeedRandom(seed);
    RasterImage dst;
    EXPECT_TRUE(RenderPencilToneHatching(src, dst, slots, RealSheet(), ctx).ok());
    return dst;
}

TEST(PencilToneHatching, SameGeneratorStateGivesTheSameDrawing) {
    const RasterImage src = Scene(48, 40);
    const RasterImage a = Render(src, 1969);
    EXPECT_TRUE(a.SamePixels(Render(src, 1969)));
    EXPECT_FALSE(a.SamePixels(Render(src, 1970)));
}

TEST(PencilToneHatching, LeavesTheGeneratorAtTheToneSeed) {
    // A render that follows another starts its first pass from state 1969.
    const RasterImage src = Scene(30, 20);
    RenderContext ctx;
    ctx.Random().SeedRandom(77);
    RasterImage first, second;
    ASSERT_TRUE(RenderPencilToneHatching(src, first, kDefaults, RealSheet(), ctx).ok());
    EXPECT_EQ(ctx.Random().state(), kPencilSeed);
    ASSERT_TRUE(RenderPencilToneHatching(src, second, kDefaults, RealSheet(), ctx).ok());
    EXPECT_TRUE(second.SamePixels(Render(src, kPencilSeed)));
}

TEST(PencilToneHatching, CancellationStopsAfterTheCurrentRow) {
    const RasterImage src = Scene(12, 420);
    RenderContext ctx;
    int events = 0;
    ctx.SetEventHook([&] {
        if (++events == 2) ctx.RequestCancel();  // at row 200 of the first pass
    });
    RasterImage dst;
    ASSERT_TRUE(RenderPencilToneHatching(src, dst, kDefaults, RealSheet(), ctx).ok());
    // Tone lines reach at most d / 35 <= 7 rows from their row.
    EXPECT_FALSE(AllPixels(dst, 0, 0, 12, 200, kWhite));
    EXPECT_TRUE(AllPixels(dst, 0, 208, 12, 420, kWhite));
}

TEST(PencilToneHatching, TinyPicturesDoNotFail) {
    for (int size : {1, 2, 3, 4}) {
        SCOPED_TRACE(size);
        const RasterImage dst = Render(RandomPicture(size, size, 8), 2);
        EXPECT_EQ(dst.width(), size);
        EXPECT_EQ(dst.height(), size);
    }
}

TEST(PencilToneHatching, TextureNeedsAPaperTexture) {
    RenderContext ctx;
    ctx.Finishing().texture = true;
    RasterImage dst = Uniform(2, 2, kBlack);
    EXPECT_FALSE(RenderPencilToneHatching(Scene(10, 10), dst, kDefaults, RealSheet(), ctx).ok());
    EXPECT_TRUE(AllPixels(dst, 0, 0, 2, 2, kBlack));
}

}  // namespace
}  // namespace bv
