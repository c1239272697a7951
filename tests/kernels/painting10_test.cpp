/*
 * Checks RenderPainting10 and its interactive variant. Each check goes through Paint, which seeds
 * the context's generator, paints a copy of the source and returns the output. The checks are that
 * a painting depends only on the image, the slots and the brush; that it follows the photograph's
 * tones; and that the saturation slot edits the input in place. They also cover faint, custom,
 * enlarged and empty brushes, tiny sizes and cancellation part way through.
 */
#include <gtest/gtest.h>

#include "core/tone.h"
#include "kernels/painting.h"
#include "painting_test_support.h"

namespace bv {
namespace {

using painting_test::AllWhite;
using painting_test::Assets;
using painting_test::TestContext;
using painting_test::TestPicture;

const RasterImage& ReliefBrush() {
    // When the relief brush asset is missing, the test fails and a static empty picture is
    // returned in its place, so callers still get a valid reference.
    const RasterImage* brush = Assets().PictureWithAlpha(kPaintBrush3DAsset);
    EXPECT_NE(brush, nullptr);
    static const RasterImage empty;
    return brush ? *brush : empty;
}

RasterImage Paint(const RasterImage& source, int t1, int t2, int t5, int t3, int t4, bool x2,
                  bool interactive, const RasterImage& brush, uint32_t generatorState = 0) {
    TestContext t;
    t.ctx.Random().SeedRandom(generatorState);
    // The kernel may change its input (the saturation test relies on this), so the source is
    // copied first. The slot arguments are passed in the kernel's own order: t1, t2, t5, t3, t4.
    RasterImage in = source, out;
    const Status s =
        interactive ? RenderPainting10Interactive(in, out, t1, t2, t5, t3, t4, x2, brush, t.ctx)
                    : RenderPainting10(in, out, t1, t2, t5, t3, t4, x2, brush, t.ctx);
    EXPECT_TRUE(s.ok()) << s.message();
    return out;
}

TEST(Painting10, SameImageAndSlotsGiveTheSamePaintingWhateverTheGenerator) {
    const RasterImage in = TestPicture(64, 48);
    const RasterImage a = Paint(in, 50, 50, 50, 130, 130, false, false, ReliefBrush(), 1);
    // Seeds 1 and 99999 must give the same pixels, so the kernel's result does not depend on the
    // state of the running generator.
    const RasterImage b = Paint(in, 50, 50, 50, 130, 130, false, false, ReliefBrush(), 99999);
    EXPECT_TRUE(a.SamePixels(b));
    EXPECT_FALSE(AllWhite(a));
}

TEST(Painting10, PaintingFollowsThePhotograph) {
    const RasterImage in = TestPicture(80, 60);
    const RasterImage out = Paint(in, 30, 80, 30, 130, 128, false, false, ReliefBrush());
    const Colour disc = out.GetPixel(80 / 3, 30);
    // The pixel at (26, 30) must come out dark, with channels summing to less than 300.
    EXPECT_LT(ColourRed(disc) + ColourGreen(disc) + ColourBlue(disc), 300);
}

TEST(Painting10, SaturationSlotChangesTheInputAsTheToneOperationDoes) {
    const RasterImage source = TestPicture(30, 30);
    TestContext t, u;
    RasterImage in = source, out;
    ASSERT_TRUE(RenderPainting10(in, out, 200, 0, 0, 130, 20, false, ReliefBrush(), t.ctx).ok());
    RasterImage expected = source;
    // Slot value 20 gives ((20 - 128) * 100) / 128 = -84 after truncation toward zero. The
    // kernel's input `in` must equal the source desaturated by that amount.
    ASSERT_TRUE(AdjustSaturation(expected, ((20 - 128) * 100) / 128, u.ctx).ok());
    EXPECT_TRUE(in.SamePixels(expected));
}

// Dabs whose alpha is at most 14 paint nothing: a faint brush leaves the
// canvas white (and sharpening white keeps it white).
TEST(Painting10, FaintBrushPaintsNothing) {
    RasterImage faint(20, 20, PixelFormat::Bgra32);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) faint.row(y)[4 * x + 3] = 18;  // 18 * aw / 255 <= 14
    faint.SetAlphaMark(true);
    EXPECT_TRUE(AllWhite(Paint(TestPicture(40, 30), 100, 50, 50, 0, 130, false, false, faint)));
}

TEST(Painting10, CustomBrushOfAnySizeAndWithoutAlphaPaints) {
    // A plain 24-bit brush with no alpha channel must still paint.
    RasterImage square(7, 31);  // Bgr24: alpha 255 everywhere after conversion
    square.Fill(kBlack);
    const RasterImage out = Paint(TestPicture(40, 30), 100, 50, 50, 130, 130, true, false, square);
    EXPECT_FALSE(AllWhite(out));
}

// "X 2" makes the strokes three times as large in the render and twice in
// the preview; each gives its own painting.
TEST(Painting10, EnlargedStrokesDifferBetweenRenderAndPreview) {
    const RasterImage in = TestPicture(48, 36);
    const RasterImage plain = Paint(in, 200, 50, 50, 130, 130, false, false, ReliefBrush());
    const RasterImage render = Paint(in, 200, 50, 50, 130, 130, true, false, ReliefBrush());
    const RasterImage preview = Paint(in, 200, 50, 50, 130, 130, true, true, ReliefBrush());
    // With "X 2" set, the render and the preview must each give a different painting.
    EXPECT_FALSE(plain.SamePixels(render));
    EXPECT_FALSE(render.SamePixels(preview));
}

TEST(Painting10, DegenerateSizesPaintWithoutReadingOutside) {
    const int sizes[][2] = {{1, 1}, {2, 2}, {3, 3}, {1, 40}, {40, 1}, {4, 70}, {70, 3}};
    for (const auto& s : sizes)
        for (bool interactive : {false, true}) {
            // Sizes of 1 to 4 pixels in one direction are run with extreme slots and enlarged
            // strokes; both variants must keep the input's size.
            const RasterImage out = Paint(TestPicture(s[0], s[1]), 220, 255, 100, 255, 255, true,
                                          interactive, ReliefBrush());
            EXPECT_EQ(out.width(), s[0]);
            EXPECT_EQ(out.height(), s[1]);
        }
}

TEST(Painting10, CancellationKeepsThePartialPainting) {
    const RasterImage source = TestPicture(60, 50);
    const RasterImage full = Paint(source, 50, 50, 50, 130, 130, false, false, ReliefBrush());
    TestContext t;
    int events = 0;
    t.ctx.SetEventHook([&] {
        // Cancelling at the 60th event must leave a painting that is neither blank nor complete.
        if (++events == 60) t.ctx.RequestCancel();
    });
    RasterImage in = source, out;
    ASSERT_TRUE(RenderPainting10(in, out, 50, 50, 50, 130, 130, false, ReliefBrush(), t.ctx).ok());
    EXPECT_FALSE(AllWhite(out));
    EXPECT_FALSE(out.SamePixels(full));
}

TEST(Painting10, EmptyBrushIsRefused) {
    TestContext t;
    RasterImage in = TestPicture(8, 8), out;
    // A default-constructed brush makes the kernel fail.
    EXPECT_FALSE(RenderPainting10(in, out, 50, 50, 50, 130, 130, false, RasterImage(), t.ctx).ok());
}

}  // namespace
}  // namespace bv
