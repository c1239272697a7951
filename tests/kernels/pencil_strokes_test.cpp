// Code 16: the oil pastel kernel.

#include <gtest/gtest.h>

#include "core/tone.h"
#include "kernels/pencil_kernels.h"
#include "pencil_test_support.h"

namespace bv {
namespace {

using pencil_test::AllPixels;
using pencil_test::LoadAsset;
using pencil_test::RandomPicture;
using pencil_test::Scene;
using pencil_test::Uniform;

// Small stamps and few iterations keep the renders short.
PencilStrokesSettings SmallSettings(const RasterImage& src) {
    PencilStrokesSettings s;
    s.slots = {0, 14, 20, 100, 200};
    s.sourceMeanColour = MeanColour(src);
    return s;
}

const RasterImage& PencilImage() {
    static const RasterImage img = LoadAsset(kPencilImageAsset);
    return img;
}

RasterImage Render(const RasterImage& picture, PencilStrokesSettings settings, uint32_t seed) {
    RasterImage src = picture, dst;
    RenderContext ctx;
    ctx.Random().SeedRandom(seed);
    EXPECT_TRUE(RenderPencilStrokes(src, dst, settings, PencilImage(), ctx).ok());
    return dst;
}

TEST(PencilStrokes, SameGeneratorStateGivesTheSameDrawing) {
    const RasterImage src = Scene(48, 36);
    const RasterImage a = Render(src, SmallSettings(src), 42);
    const RasterImage b = Render(src, SmallSettings(src), 42);
    const RasterImage c = Render(src, SmallSettings(src), 43);
    EXPECT_TRUE(a.SamePixels(b));
    EXPECT_FALSE(a.SamePixels(c));
    EXPECT_FALSE(a.SamePixels(src));
}

TEST(PencilStrokes, RaisesTheContrastOfItsPictureFirst) {
    RasterImage src = Scene(30, 24);
    RasterImage expected = src;
    const PencilStrokesSettings settings = SmallSettings(src);
    ASSERT_TRUE(LocalContrast(expected, 10, settings.sourceMeanColour).ok());
    PencilStrokesSettings used = settings;
    RasterImage dst;
    RenderContext ctx;
    ASSERT_TRUE(RenderPencilStrokes(src, dst, used, PencilImage(), ctx).ok());
    EXPECT_TRUE(src.SamePixels(expected));
}

TEST(PencilStrokes, MinimumAboveMaximumIsLoweredToIt) {
    const RasterImage picture = Scene(24, 20);
    PencilStrokesSettings settings = SmallSettings(picture);
    settings.slots[0] = 40;
    settings.slots[1] = 10;
    RasterImage src = picture, dst;
    RenderContext ctx;
    ASSERT_TRUE(RenderPencilStrokes(src, dst, settings, PencilImage(), ctx).ok());
    EXPECT_EQ(settings.slots[0], 10);
}

// A white picture on a white canvas never differs by the filter precision's
// threshold: the search for a position used to run for ever.
TEST(PencilStrokes, EndsWhenNoPositionDiffersEnough) {
    const RasterImage white = Uniform(16, 12, kWhite);
    PencilStrokesSettings settings = SmallSettings(white);
    RasterImage src = white, dst;
    RenderContext ctx;
    ctx.Random().SeedRandom(5);
    ASSERT_TRUE(RenderPencilStrokes(src, dst, settings, PencilImage(), ctx).ok());
    EXPECT_EQ(dst.width(), 16);
    // The end step still ran: the edge sketch of a white picture is white and
    // the drawing equals the picture, so nothing darkens.
    EXPECT_TRUE(AllPixels(dst, 0, 0, 16, 12, kWhite));
    // The bounded search made its draws (two per try) and then gave up.
    PseudoRandom expected(5);
    for (long long i = 0; i < 2 * PencilStrokesPositionLimit(16, 12); ++i) expected.RandomInt(1);
    EXPECT_EQ(ctx.Random().state(), expected.state());
}

TEST(PencilStrokes, CanvasColourFillsWhatNoStampReaches) {
    const RasterImage picture = Uniform(60, 40, RgbColour(200, 40, 40));
    PencilStrokesSettings settings = SmallSettings(picture);
    // Minimum = maximum = 4 and no stroke budget: one 10 x 10 stamp at most.
    settings.slots = {4, 4, 0, 0, 200};
    settings.canvasColour = RgbColour(10, 200, 10);
    RasterImage src = picture, dst;
    RenderContext ctx;
    ASSERT_TRUE(RenderPencilStrokes(src, dst, settings, PencilImage(), ctx).ok());
    // Saturation and local contrast change the canvas colour only a little.
    int green = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x) {
            const Colour c = dst.GetPixel(x, y);
            green += ColourGreen(c) > 150 && ColourRed(c) < 60;
        }
    EXPECT_GE(green, 60 * 40 - 100);
}

TEST(PencilStrokes, CancellationKeepsThePartialDrawingAndClearsBusy) {
    const RasterImage picture = Scene(60, 40);
    PencilStrokesSettings settings = SmallSettings(picture);
    settings.slots[2] = 100;
    RasterImage src = picture, dst;
    RenderContext ctx;
    ctx.State().busy = true;
    int events = 0;
    ctx.SetEventHook([&] {
        if (++events == 3) ctx.RequestCancel();
    });
    ASSERT_TRUE(RenderPencilStrokes(src, dst, settings, PencilImage(), ctx).ok());
    EXPECT_FALSE(ctx.State().busy);
    EXPECT_EQ(dst.width(), 60);
    // Stopped before the end step: a full render differs.
    EXPECT_FALSE(dst.SamePixels(Render(picture, settings, 0)));
}

TEST(PencilStrokes, TinyPicturesDoNotFail) {
    for (int size : {1, 2, 3, 5}) {
        SCOPED_TRACE(size);
        const RasterImage picture = RandomPicture(size, size + 1, 9);
        const RasterImage dst = Render(picture, SmallSettings(picture), 1);
        EXPECT_EQ(dst.width(), size);
        EXPECT_EQ(dst.height(), size + 1);
    }
}

TEST(PencilStrokes, RefusesAMissingPencilPicture) {
    RasterImage src = Scene(10, 10), dst = Uniform(2, 2, kBlack);
    const RasterImage before = src;
    PencilStrokesSettings settings = SmallSettings(src);
    RenderContext ctx;
    EXPECT_FALSE(RenderPencilStrokes(src, dst, settings, RasterImage(), ctx).ok());
    EXPECT_TRUE(src.SamePixels(before));
    EXPECT_TRUE(AllPixels(dst, 0, 0, 2, 2, kBlack));
}

}  // namespace
}  // namespace bv
