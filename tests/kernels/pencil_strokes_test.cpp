// Code 16: the oil pastel kernel.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/canvas.h"
#include "core/tone.h"
#include "kernels/pencil_kernels.h"
#include "pencil_strokes_reference.h"
#include "pencil_test_support.h"

namespace bv {
namespace {

using namespace pencil_test;

// Small stamps and few iterations keep the renders short.
PencilStrokesSettings SmallSettings(const RasterImage& src) {
    // In the reference's terms, slot 2 = 14 gives a first stamp of 14 + 6 = 20 pixels a side, and
    // the strokes stop once the shrinking side falls below slot 1 + 5 = 5.
    PencilStrokesSettings s;
    s.SetSlots({0, 14, 20, 100, 200});
    // The mean is taken from the untouched picture, since the kernel's first step raises the
    // picture's local contrast in place.
    s.sourceMeanColour = MeanColour(src);
    return s;
}

// A function-local static loads the asset once per test process; on a read failure it holds the
// empty image that LoadAsset returns.
const RasterImage& PencilImage() {
    static const RasterImage img = LoadAsset(kPencilImageAsset);
    return img;
}

// Settings are taken by value because the kernel may lower slot 1 in them. The picture is copied
// because the kernel rewrites its source.
RasterImage Render(const RasterImage& picture, PencilStrokesSettings settings, uint32_t seed) {
    RasterImage src = picture, dst;
    RenderContext ctx;
    // Seeding here makes the drawing depend only on picture, settings and seed.
    ctx.Random().SeedRandom(seed);
    // EXPECT rather than ASSERT, because an ASSERT cannot return from a function that returns a
    // value.
    EXPECT_TRUE(RenderPencilStrokes(src, dst, settings, PencilImage(), ctx).ok());
    return dst;
}

TEST(PencilStrokes, SameGeneratorStateGivesTheSameDrawing) {
    const RasterImage src = Scene(48, 36);
    const RasterImage a = Render(src, SmallSettings(src), 42);
    const RasterImage b = Render(src, SmallSettings(src), 42);
    const RasterImage c = Render(src, SmallSettings(src), 43);
    EXPECT_TRUE(a.SamePixels(b));
    // One seed apart must change at least one pixel, and the drawing must differ from its source.
    EXPECT_FALSE(a.SamePixels(c));
    EXPECT_FALSE(a.SamePixels(src));
}

TEST(PencilStrokes, RaisesTheContrastOfItsPictureFirst) {
    RasterImage src = Scene(30, 24);
    RasterImage expected = src;
    const PencilStrokesSettings settings = SmallSettings(src);
    // No context is passed here, so this is the contrast step alone. The source left by the render
    // must equal it.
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
    settings.minimumStrokeSize = 40;
    settings.maximumStrokeSize = 10;
    RasterImage src = picture, dst;
    RenderContext ctx;
    // The settings are passed by reference, so the kernel writes the lowered minimum back into
    // them.
    ASSERT_TRUE(RenderPencilStrokes(src, dst, settings, PencilImage(), ctx).ok());
    EXPECT_EQ(settings.minimumStrokeSize, 10);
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
    // The replay draws twice per try, as the search does. It counts on each RandomInt call
    // stepping the state the same way whatever its range.
    for (long long i = 0; i < 2 * PencilStrokesPositionLimit(16, 12); ++i) expected.RandomInt(1);
    EXPECT_EQ(ctx.Random().state(), expected.state());
}

TEST(PencilStrokes, CanvasColourFillsWhatNoStampReaches) {
    const RasterImage picture = Uniform(60, 40, RgbColour(200, 40, 40));
    PencilStrokesSettings settings = SmallSettings(picture);
    // Minimum = maximum = 4 and no stroke budget: one 10 x 10 stamp at most.
    settings.SetSlots({4, 4, 0, 0, 200});
    settings.canvasColour = RgbColour(10, 200, 10);
    RasterImage src = picture, dst;
    RenderContext ctx;
    ASSERT_TRUE(RenderPencilStrokes(src, dst, settings, PencilImage(), ctx).ok());
    // Saturation and local contrast change the canvas colour only a little.
    int green = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x) {
            const Colour c = dst.GetPixel(x, y);
            // Counts the pixels that still look like the green canvas. The 100-pixel margin below
            // leaves room for the stamps.
            green += ColourGreen(c) > 150 && ColourRed(c) < 60;
        }
    EXPECT_GE(green, 60 * 40 - 100);
}

TEST(PencilStrokes, CancellationKeepsThePartialDrawingAndClearsBusy) {
    const RasterImage picture = Scene(60, 40);
    PencilStrokesSettings settings = SmallSettings(picture);
    settings.iterations = 100;
    RasterImage src = picture, dst;
    RenderContext ctx;
    // Busy is set beforehand so the test can see the kernel clear it after a cancellation.
    ctx.State().busy = true;
    int events = 0;
    // The hook runs each time the kernel lets events run, and the third time it asks to cancel.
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
        // Heights are one more than widths, so a swapped width and height would show.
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
    // An empty pencil picture must fail before the source or the destination is touched.
    EXPECT_FALSE(RenderPencilStrokes(src, dst, settings, RasterImage(), ctx).ok());
    EXPECT_TRUE(src.SamePixels(before));
    EXPECT_TRUE(AllPixels(dst, 0, 0, 2, 2, kBlack));
}

TEST(CopyUnderStamp, CopiesAsTheCanvasRectangleCopyDoes) {
    const RasterImage drawing = RandomPicture(23, 17, 1);
    for (int size : {4, 5, 10, 11, 30, 31}) {
        // Span is the even width 2 * (size / 2) of the reference's copy box {x - hw, y - hh, x +
        // hw, y + hh}. For example, size 5 gives span 4.
        const int span = 2 * (size / 2);
        // Offsets run from wholly outside the 23 x 17 drawing through partial overlaps at every
        // edge.
        for (int left : {-40, -size, -3, -1, 0, 1, 7, 23 - size, 20, 22, 23, 30})
            for (int top : {-size, -1, 0, 2, 17 - size, 15, 16, 17}) {
                SCOPED_TRACE(testing::Message() << size << " at " << left << "," << top);
                // Both images start from the same random pixels, so any pixel the copy should
                // leave alone is checked too.
                RasterImage expected = RandomPicture(size, size, size + 7);
                RasterImage actual = expected;
                Canvas(expected).CopyRect({0, 0, size, size}, drawing,
                                          {left, top, left + span, top + span});
                CopyUnderStamp(drawing, left, top, span, actual);
                ASSERT_TRUE(actual.SamePixels(expected));
            }
    }
}

// The kernel against the drawing written independently, step by step.
TEST(PencilStrokes, GivesThePixelsOfTheIndependentReference) {
    struct Case {
        const char* name;
        RasterImage picture;
        std::array<int, 5> slots;
        Colour canvas = kWhite;
    };
    RasterImage sample = LoadAsset("samples/source.png");
    RasterImage crop(120, 90);
    // Copies 120 pixels of 3 bytes each from column 200 of rows 380 to 469. This relies on
    // LoadAsset having converted the sample to Bgr24.
    for (int y = 0; y < 90; ++y) std::memcpy(crop.row(y), sample.row(y + 380) + 3 * 200, 3 * 120);
    const std::vector<Case> cases = {
        {"random", RandomPicture(40, 30, 3), {0, 14, 20, 100, 200}},
        {"random odd sizes", RandomPicture(37, 29, 4), {3, 17, 60, 150, 255}},
        {"scene", Scene(64, 48), {0, 25, 30, 100, 180}},
        {"photograph", crop, {0, 20, 25, 100, 200}},
        {"minimum above maximum", Scene(33, 27), {30, 12, 40, 60, 120}},
        {"coloured canvas", Scene(40, 30), {0, 14, 20, 100, 200}, RgbColour(230, 200, 140)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PencilStrokesSettings fast = SmallSettings(c.picture);
        fast.SetSlots(SlotValues(c.slots));
        fast.canvasColour = c.canvas;
        // The reference gets the same slots, canvas colour and source mean as the kernel.
        pastel_reference::Inputs plain{c.slots, fast.canvasColour, fast.sourceMeanColour};
        RasterImage fastSrc = c.picture, plainSrc = c.picture, fastDst, plainDst;
        RenderContext fastCtx, plainCtx;
        fastCtx.Random().SeedRandom(17);
        plainCtx.Random().SeedRandom(17);
        ASSERT_TRUE(RenderPencilStrokes(fastSrc, fastDst, fast, PencilImage(), fastCtx).ok());
        pastel_reference::DrawPastel(plainSrc, plainDst, plain, PencilImage(), plainCtx);
        // Pixels, the contrast-raised source, the possibly lowered slots (30 falls to 12 in one
        // case) and the generator state must all match. A matching state means both drew the same
        // number of values.
        EXPECT_TRUE(fastDst.SamePixels(plainDst));
        EXPECT_TRUE(fastSrc.SamePixels(plainSrc));
        EXPECT_EQ(fast.Slots().Values(), plain.slots);
        EXPECT_EQ(fastCtx.Random().state(), plainCtx.Random().state());
    }
}

}  // namespace
}  // namespace bv
