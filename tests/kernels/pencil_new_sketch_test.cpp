// Code 23: the turned stroke cache and the stroke drawing kernel.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/geometry.h"
#include "kernels/pencil_kernels.h"
#include "pencil_new_sketch_reference.h"
#include "pencil_test_support.h"

namespace bv {
namespace {

using namespace pencil_test;

struct Strokes {
    RasterImage stroke = LoadAsset(kPencilStrokeAsset);
    RasterImage stroke2 = LoadAsset(kPencilStroke2Asset);
};

const Strokes& StrokePictures() {
    static const Strokes strokes;
    return strokes;
}

// One cache for the whole test program, as the program keeps one.
RotatedStrokeCache& Cache() {
    static RotatedStrokeCache cache;
    return cache;
}

NewPencilSketchSettings Defaults() {
    return {20, 101, 25, 10, 140};
}

Status Render(const RasterImage& src, RasterImage& dst, const NewPencilSketchSettings& s,
              RenderContext& ctx) {
    return RenderNewPencilSketch(src, dst, s, Cache(), StrokePictures().stroke,
                                 StrokePictures().stroke2, ctx);
}

// How far the ink (255 - red) of a picture spreads along x and along y: the
// ink-weighted variances of the column and of the row.
std::pair<double, double> InkSpread(const RasterImage& img) {
    double w = 0, sx = 0, sy = 0, sxx = 0, syy = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const double ink = 255 - ColourRed(img.GetPixel(x, y));
            w += ink, sx += ink * x, sy += ink * y, sxx += ink * x * x, syy += ink * y * y;
        }
    const double mx = sx / w, my = sy / w;
    return {sxx / w - mx * mx, syy / w - my * my};
}

TEST(RotatedStrokeCache, HoldsTheLineTurnedByEachDegree) {
    RenderContext ctx;
    ASSERT_TRUE(Cache().BuildMissing(StrokePictures().stroke, StrokePictures().stroke2, ctx).ok());
    EXPECT_TRUE(Cache().Complete());
    for (int i = 0; i < kRotatedStrokeCount; ++i) {
        ASSERT_EQ(Cache().Entry(i).width(), kPencilStrokeSize) << i;
        ASSERT_EQ(Cache().Entry(i).height(), kPencilStrokeSize) << i;
    }
    // Entries 0 and 1 lie along x, entries 90 and 91 along y, 45 between.
    for (int i : {0, 1, 180, 181}) {
        const auto [alongX, alongY] = InkSpread(Cache().Entry(i));
        EXPECT_GT(alongX, 10 * alongY) << i;
    }
    for (int i : {90, 91, 270, 271}) {
        const auto [alongX, alongY] = InkSpread(Cache().Entry(i));
        EXPECT_GT(alongY, 10 * alongX) << i;
    }
    const auto [diagonalX, diagonalY] = InkSpread(Cache().Entry(45));
    EXPECT_NEAR(diagonalX / diagonalY, 1.0, 0.3);
}

TEST(RotatedStrokeCache, BuildingCannotBeInterrupted) {
    // The shared cache, built without interruption, is the reference (each
    // test may run in a process of its own, so it is built here if need be).
    RenderContext plain;
    ASSERT_TRUE(
        Cache().BuildMissing(StrokePictures().stroke, StrokePictures().stroke2, plain).ok());
    RotatedStrokeCache fresh;
    RenderContext ctx;
    ctx.SetEventHook([&] { ctx.RequestCancel(); });
    ASSERT_TRUE(fresh.BuildMissing(StrokePictures().stroke, StrokePictures().stroke2, ctx).ok());
    EXPECT_TRUE(fresh.Complete());
    for (int i : {0, 45, 90, 359}) EXPECT_TRUE(fresh.Entry(i).SamePixels(Cache().Entry(i))) << i;
}

TEST(RotatedStrokeCache, RefusesStrokesOfAnotherSize) {
    RotatedStrokeCache fresh;
    RenderContext ctx;
    EXPECT_FALSE(fresh.BuildMissing(Uniform(50, 50, kWhite), StrokePictures().stroke2, ctx).ok());
    EXPECT_FALSE(fresh.Complete());
}

// The turned lines built independently from the two stroke pictures.
const std::vector<RasterImage>& ReferenceLines() {
    static const std::vector<RasterImage> lines =
        stroke_sketch_reference::TurnLines(StrokePictures().stroke, StrokePictures().stroke2);
    return lines;
}

TEST(RotatedStrokeCache, HoldsTheIndependentlyTurnedLines) {
    RenderContext ctx;
    ASSERT_TRUE(Cache().BuildMissing(StrokePictures().stroke, StrokePictures().stroke2, ctx).ok());
    ASSERT_EQ(ReferenceLines().size(), static_cast<size_t>(kRotatedStrokeCount));
    for (int i = 0; i < kRotatedStrokeCount; ++i)
        ASSERT_TRUE(Cache().Entry(i).SamePixels(ReferenceLines()[static_cast<size_t>(i)])) << i;
}

// The kernel against the drawing written independently (every stamp scaled
// whole with the bilinear resampler, then laid pixel by pixel).
TEST(NewPencilSketch, GivesThePixelsOfTheIndependentReference) {
    RasterImage sample = LoadAsset("samples/source.png");
    RasterImage crop(150, 110);
    for (int y = 0; y < 110; ++y) std::memcpy(crop.row(y), sample.row(y + 300) + 3 * 150, 3 * 150);
    // Pictures this large are laid in row bands, one per core; long strokes cross the bands.
    RasterImage large(300, 240);
    for (int y = 0; y < 240; ++y) std::memcpy(large.row(y), sample.row(y + 200) + 3 * 100, 3 * 300);
    struct Case {
        const char* name;
        RasterImage picture;
        NewPencilSketchSettings settings;
    };
    const std::vector<Case> cases = {
        {"random", RandomPicture(50, 40, 5), Defaults()},
        {"random, long strokes", RandomPicture(31, 47, 6), {5, 30, 100, 0, 255}},
        {"scene", Scene(70, 50), {20, 60, 40, 40, 0}},
        {"photograph", crop, Defaults()},
        {"tiny", RandomPicture(12, 9, 7), Defaults()},
        {"photograph in row bands", large, {20, 6, 25, 10, 140}},
        {"random in row bands, long strokes", RandomPicture(320, 230, 8), {5, 2, 100, 0, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RasterImage fast;
        RenderContext fastCtx;
        ASSERT_TRUE(Render(c.picture, fast, c.settings, fastCtx).ok());
        const stroke_sketch_reference::Slots slots{c.settings.threshold, c.settings.iterations,
                                                   c.settings.strokeLength, c.settings.abstraction,
                                                   c.settings.colourIntensity};
        PseudoRandom plainRandom(77);
        const RasterImage plain =
            stroke_sketch_reference::DrawStrokes(c.picture, slots, ReferenceLines(), plainRandom);
        EXPECT_TRUE(fast.SamePixels(plain));
        EXPECT_EQ(fastCtx.Random().state(), plainRandom.state());
    }
}

TEST(NewPencilSketch, RendersRepeatWhateverTheGeneratorHeld) {
    const RasterImage src = Scene(40, 32);
    RasterImage a, b;
    RenderContext ctx;
    ctx.Random().SeedRandom(99);
    ASSERT_TRUE(Render(src, a, Defaults(), ctx).ok());
    ctx.Random().SeedRandom(3);
    ASSERT_TRUE(Render(src, b, Defaults(), ctx).ok());
    EXPECT_TRUE(a.SamePixels(b));
    EXPECT_FALSE(AllPixels(a, 0, 0, 40, 32, kWhite));
}

TEST(NewPencilSketch, FlatPictureWithoutHatchingStaysWhite) {
    // mag is 0 on one colour, so threshold 1 never takes the edge branch, and
    // abstraction 255 draws no hatching.
    const RasterImage src = Uniform(30, 24, RgbColour(90, 60, 30));
    NewPencilSketchSettings s = Defaults();
    s.threshold = 1;
    s.abstraction = 255;
    RenderContext ctx;
    RasterImage dst = Uniform(30, 24, kBlack);
    ASSERT_TRUE(Render(src, dst, s, ctx).ok());
    EXPECT_TRUE(AllPixels(dst, 0, 0, 30, 24, kWhite));
    // With hatching the same picture is drawn.
    s.abstraction = 0;
    ASSERT_TRUE(Render(src, dst, s, ctx).ok());
    EXPECT_FALSE(AllPixels(dst, 0, 0, 30, 24, kWhite));
}

TEST(NewPencilSketch, StrokesNeverReachTheLastRowOrColumn) {
    const RasterImage src = Scene(36, 28);
    RenderContext ctx;
    RasterImage dst;
    ASSERT_TRUE(Render(src, dst, Defaults(), ctx).ok());
    EXPECT_TRUE(AllPixels(dst, 35, 0, 36, 28, kWhite));
    EXPECT_TRUE(AllPixels(dst, 0, 27, 36, 28, kWhite));
}

TEST(NewPencilSketch, TinyPicturesAndZeroDecayIntervalsWork) {
    // Fewer than 200 pixels give no strokes per pass; under 3 x 3 no stroke
    // position has a neighbourhood.
    for (const auto& [w, h] :
         std::vector<std::pair<int, int>>{{1, 1}, {2, 2}, {2, 9}, {3, 3}, {12, 12}}) {
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        RenderContext ctx;
        RasterImage dst;
        ASSERT_TRUE(Render(RandomPicture(w, h, 4), dst, Defaults(), ctx).ok());
        EXPECT_EQ(dst.width(), w);
        EXPECT_EQ(dst.height(), h);
        if (w < 3 || h < 3) {
            EXPECT_TRUE(AllPixels(dst, 0, 0, w, h, kWhite));
        }
    }
}

TEST(NewPencilSketch, CancellationStopsAfterTheCurrentStroke) {
    RenderContext warm;
    ASSERT_TRUE(Cache().BuildMissing(StrokePictures().stroke, StrokePictures().stroke2, warm).ok());
    const RasterImage src = Scene(80, 60);
    RasterImage full, part;
    RenderContext ctx;
    ASSERT_TRUE(Render(src, full, Defaults(), ctx).ok());
    int partials = 0;
    ctx.SetPartialHook([&](const RasterImage&) {
        if (++partials == 2) ctx.RequestCancel();
    });
    ASSERT_TRUE(Render(src, part, Defaults(), ctx).ok());
    EXPECT_EQ(partials, 2);
    EXPECT_FALSE(part.SamePixels(full));
    EXPECT_FALSE(AllPixels(part, 0, 0, 80, 60, kWhite));
}

}  // namespace
}  // namespace bv
