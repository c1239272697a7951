// Code 3: pen and ink from hatch tiles.

#include <gtest/gtest.h>

#include "core/tone.h"
#include "kernels/block_contrast.h"
#include "kernels/ink.h"
#include "kernels/ink_test_pictures.h"

namespace bv {
namespace {

using ink_test::Flat;
using ink_test::Noise;
using ink_test::SamplePhoto;
using ink_test::SmoothNoise;

// Nine flat tiles of grey 20 i, so that every output value can be worked out.
HatchTiles FlatTiles() {
    HatchTiles tiles;
    for (int i = 0; i < kHatchTileCount; ++i) tiles[i] = Flat(100, 200, 20 * i, 20 * i, 20 * i);
    return tiles;
}

// Tiles with a different grey at every pixel: (x + 2 y + 9 i) mod 256.
HatchTiles PatternTiles() {
    HatchTiles tiles;
    for (int i = 0; i < kHatchTileCount; ++i) {
        tiles[i] = RasterImage(100, 200);
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 100; ++x) {
                const int g = (x + 2 * y + 9 * i) % 256;
                tiles[i].SetPixel(x, y, RgbColour(g, g, g));
            }
    }
    return tiles;
}

int Red(const RasterImage& img, int x, int y) {
    return ColourRed(img.GetPixel(x, y));
}

// On a flat picture g = 0 and v = grey + T3 - 128; T5 = 0 keeps the block pass away.
// Tile of level: 0..7 -> 0..7, 8 -> 7, 9 -> 8, 10 -> white.
TEST(RenderPenAndInk, ToneLevelsBlendNeighbouringTiles) {
    struct Case {
        int grey;
        int expected;  // (b * rest) / 26 + ((26 - rest) * a) / 26
    };
    const Case cases[] = {
        {0, 0},                                   // level 0, rest 0: tile 0
        {13, (20 * 13) / 26 + (13 * 0) / 26},     // level 0, rest 13
        {100, (80 * 22) / 26 + (4 * 60) / 26},    // level 3, rest 22
        {190, (140 * 8) / 26 + (18 * 140) / 26},  // level 7: tiles 7 and 7
        {215, (160 * 7) / 26 + (19 * 140) / 26},  // level 8: tiles 7 and 8
        {255, (255 * 21) / 26 + (5 * 160) / 26},  // level 9, rest 21: tile 8 and white
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.grey);
        RasterImage work = Flat(30, 20, c.grey, c.grey, c.grey), out;
        RenderContext ctx;
        ASSERT_TRUE(RenderPenAndInk(work, out, {50, 50, 0, 128, 0}, FlatTiles(), ctx).ok());
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 30; ++x) ASSERT_EQ(Red(out, x, y), c.expected);
    }
    EXPECT_EQ((255 * 21) / 26 + (5 * 160) / 26, 235);
}

// Edges lower the tone by g * T2 div 128 where g (half the sum of the channel
// differences to the pixels above and to the left) reaches T1; column 0 never.
TEST(RenderPenAndInk, EdgesDarkenFromTheEdgeThresholdOn) {
    RasterImage work = Flat(8, 4, 200, 200, 200);
    for (int y = 0; y < 4; ++y)
        for (int x = 4; x < 8; ++x) work.SetPixel(x, y, RgbColour(240, 240, 240));
    struct Case {
        int t1;
        int expectedAtEdge;
    };
    // g = (0 + 3 * 40) / 2 = 60 at x = 4; v = 240 - 60 * 128 / 128 + 0 = 180: level 6, rest 24.
    const int darkened = (140 * 24) / 26 + (2 * 120) / 26;
    // Not an edge: v = 240: level 9, rest 6.
    const int plain = (255 * 6) / 26 + (20 * 160) / 26;
    for (const Case c : {Case{60, darkened}, Case{61, plain}}) {
        SCOPED_TRACE(c.t1);
        RasterImage in = work, out;
        RenderContext ctx;
        ASSERT_TRUE(RenderPenAndInk(in, out, {c.t1, 128, 0, 128, 0}, FlatTiles(), ctx).ok());
        for (int y = 0; y < 4; ++y) EXPECT_EQ(Red(out, 4, y), c.expectedAtEdge);
        EXPECT_EQ(Red(out, 5, 2), plain);
    }
}

TEST(RenderPenAndInk, TilesRepeatEveryHundredColumnsAndTwoHundredRows) {
    RasterImage work = Flat(230, 420, 100, 100, 100), out;
    RenderContext ctx;
    const HatchTiles tiles = PatternTiles();
    ASSERT_TRUE(RenderPenAndInk(work, out, {50, 50, 0, 128, 0}, tiles, ctx).ok());
    // v = 100: level 3, rest 22, tiles 3 and 4.
    for (const auto& [x, y] : {std::pair{0, 0}, {57, 13}, {99, 199}, {100, 200}, {229, 419}}) {
        const int a = ColourRed(tiles[3].GetPixel(x % 100, y % 200));
        const int b = ColourRed(tiles[4].GetPixel(x % 100, y % 200));
        EXPECT_EQ(Red(out, x, y), (b * 22) / 26 + (4 * a) / 26) << x << "," << y;
    }
}

TEST(RenderPenAndInk, RepeatsExactlyAndSeedsTheGenerator) {
    const RasterImage photo = SamplePhoto(90, 70);
    const PenAndInkSettings t{50, 50, 90, 110, 60};
    RenderContext ctx;
    RasterImage w1 = photo, w2 = photo, first, second;
    ctx.Random().SeedRandom(1);
    ASSERT_TRUE(RenderPenAndInk(w1, first, t, PatternTiles(), ctx).ok());
    EXPECT_EQ(ctx.Random().state(), kInkSeed);
    ctx.Random().SeedRandom(2);
    ASSERT_TRUE(RenderPenAndInk(w2, second, t, PatternTiles(), ctx).ok());
    EXPECT_TRUE(first.SamePixels(second));
}

// T5 = 0 skips the block pass (the work picture stays as it was); T5 > 0 runs it.
TEST(RenderPenAndInk, BlockPassRunsOnlyForPositiveT5) {
    const RasterImage photo = SamplePhoto(60, 40);
    for (const int t5 : {0, 90}) {
        SCOPED_TRACE(t5);
        RasterImage work = photo, out, expected = photo;
        RenderContext ctx;
        ASSERT_TRUE(RenderPenAndInk(work, out, {50, 50, t5, 110, 0}, FlatTiles(), ctx).ok());
        if (t5 > 0) {
            ASSERT_TRUE(BlockContrastPass(expected, t5, ctx).ok());
        }
        EXPECT_TRUE(work.SamePixels(expected));
        EXPECT_EQ(t5 > 0, !work.SamePixels(photo));
    }
}

// T4 = 0 leaves only the tiles' greys; T4 > 0 lays the source colours over them.
TEST(RenderPenAndInk, ColourStepOnlyWithPositiveT4) {
    const RasterImage photo = SamplePhoto(80, 60);
    for (const int t4 : {0, 255}) {
        RasterImage work = photo, out;
        RenderContext ctx;
        ASSERT_TRUE(RenderPenAndInk(work, out, {50, 50, 90, 110, t4}, PatternTiles(), ctx).ok());
        int coloured = 0;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 80; ++x) {
                const Colour c = out.GetPixel(x, y);
                coloured += ColourRed(c) != ColourGreen(c) || ColourGreen(c) != ColourBlue(c);
            }
        if (t4 == 0) {
            EXPECT_EQ(coloured, 0);
        } else {
            EXPECT_GT(coloured, 80 * 60 / 2);
        }
    }
}

// The colour step worked out for one pixel: the hue and 9/10 of the source's
// saturation at the drawn lightness raised by a tenth of that saturation.
TEST(RenderPenAndInk, ColourStepMixesTheSourceHueByT4) {
    RasterImage work = Flat(3, 3, 200, 60, 40), out;
    RenderContext ctx;
    ASSERT_TRUE(RenderPenAndInk(work, out, {0, 0, 0, 128, 100}, FlatTiles(), ctx).ok());
    const Hls src = RgbToHls(200, 60, 40);
    // v = (200 + 60 + 40) / 3 = 100: level 3, rest 22, grey (80 * 22) / 26 + (4 * 60) / 26.
    const int grey = (80 * 22) / 26 + (4 * 60) / 26;
    const Hls drawn = RgbToHls(grey, grey, grey);
    const int s = std::min(src.s * 9 / 10, 240);
    const Rgb c = HlsToRgb(src.h, s, std::min(drawn.l + s / 10, 240));
    const Colour got = out.GetPixel(1, 1);
    EXPECT_EQ(ColourRed(got), (155 * grey + 100 * c.r) / 255);
    EXPECT_EQ(ColourGreen(got), (155 * grey + 100 * c.g) / 255);
    EXPECT_EQ(ColourBlue(got), (155 * grey + 100 * c.b) / 255);
}

// The pen-and-ink texture strengths are 128, 200 and 400 (m = 10, 15, 31):
// a texture of 128 adds 128 - 128, 200 - 192 and 400 - 396.
TEST(RenderPenAndInk, TextureUsesItsOwnStrongerStrengths) {
    const RasterImage texture = Flat(256, 256, 128, 128, 128);
    struct Case {
        int strength;
        int added;
    };
    for (const Case c : {Case{0, 0}, Case{1, 8}, Case{2, 4}}) {
        SCOPED_TRACE(c.strength);
        RasterImage work = Flat(5, 5, 100, 100, 100), out;
        RenderContext ctx;
        ctx.Finishing().texture = true;
        ctx.Finishing().textureStrength = c.strength;
        ctx.SetPaperTexture(&texture);
        ASSERT_TRUE(RenderPenAndInk(work, out, {50, 50, 0, 128, 0}, FlatTiles(), ctx).ok());
        const int base = (80 * 22) / 26 + (4 * 60) / 26;
        EXPECT_EQ(Red(out, 0, 0), base);  // row 0 and column 0 are never textured
        EXPECT_EQ(Red(out, 3, 3), base + c.added);
    }
}

TEST(RenderPenAndInk, CancellationStopsBeforeTheNextRow) {
    RasterImage work = Flat(20, 50, 100, 100, 100), out;
    RenderContext ctx;
    int events = 0;
    ctx.SetEventHook([&] {
        // The block pass lets events run once per block row (5 + 4); then one per row.
        if (++events == 9 + 31) ctx.RequestCancel();
    });
    ASSERT_TRUE(RenderPenAndInk(work, out, {50, 50, 90, 128, 0}, FlatTiles(), ctx).ok());
    EXPECT_EQ(Red(out, 2, 29), Red(out, 2, 0));
    EXPECT_NE(Red(out, 2, 29), 255);
    for (int y = 30; y < 50; ++y) EXPECT_EQ(out.GetPixel(7, y), kWhite) << y;
}

TEST(RenderPenAndInk, TinyPicturesAndBadInput) {
    for (const auto& [w, h] : {std::pair{1, 1}, {2, 2}, {14, 14}, {1, 40}}) {
        RasterImage work = Noise(w, h, 1), out;
        RenderContext ctx;
        ASSERT_TRUE(RenderPenAndInk(work, out, {50, 50, 90, 110, 100}, PatternTiles(), ctx).ok());
        EXPECT_EQ(out.width(), w);
        EXPECT_EQ(out.height(), h);
    }
    RenderContext ctx;
    HatchTiles broken = FlatTiles();
    broken[4] = Flat(50, 50, 0, 0, 0);
    RasterImage work = Noise(10, 10, 1), out;
    const RasterImage before = work;
    EXPECT_FALSE(RenderPenAndInk(work, out, {50, 50, 90, 110, 0}, broken, ctx).ok());
    EXPECT_TRUE(work.SamePixels(before));
    EXPECT_FALSE(CutHatchTiles(Flat(300, 599, 1, 1, 1)).ok());
}

TEST(CutHatchTiles, TakesTheCellsRowByRow) {
    RasterImage sheet(300, 600);
    for (int i = 0; i < 9; ++i)
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 100; ++x)
                sheet.SetPixel(100 * (i % 3) + x, 200 * (i / 3) + y, RgbColour(i, x, y % 256));
    Result<HatchTiles> tiles = CutHatchTiles(sheet);
    ASSERT_TRUE(tiles.ok());
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ((*tiles)[i].GetPixel(0, 0), RgbColour(i, 0, 0));
        EXPECT_EQ((*tiles)[i].GetPixel(99, 199), RgbColour(i, 99, 199));
    }
}

}  // namespace
}  // namespace bv
