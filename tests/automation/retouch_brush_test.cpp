/*
 * Tests the manual retouch brush from the brush picture to the finished stroke. The brush picture
 * becomes a tip, and each dab lowers a mask the size of the picture. The box the mask reports says
 * where the chosen style is rendered, and that render is blended back by the mask. A stroke starts
 * on a picture size, paints dabs onto the shown picture, then renders. After rendering its mask is
 * untouched again, and a document-level call records the stroke as one result entry.
 */
#include "automation/retouch_brush.h"

#include <gtest/gtest.h>

#include <string>

#include "core/render_context.h"
#include "support/test_pictures.h"

namespace bv {
namespace {

// A missing asset is reported through EXPECT_NE and a static empty image is returned in its place,
// so the tests fail on their size checks instead of dereferencing null.
const RasterImage& BrushPicture() {
    const RasterImage* picture = test::CommittedAssets().Picture(kRetouchBrushAsset);
    EXPECT_NE(picture, nullptr);
    static const RasterImage kNone;
    return picture ? *picture : kNone;
}

TEST(RetouchBrush, BrushPictureIsASoftRoundDab) {
    const RasterImage& dab = BrushPicture();
    // Test cases read pixels up to x = 200, so the picture must have the fixed asset size.
    ASSERT_EQ(dab.width(), kRetouchBrushPictureSize);
    ASSERT_EQ(dab.height(), kRetouchBrushPictureSize);
    // Dark means fully painted: the centre pixel (100, 100) is black and the corner and left edge
    // are white.
    EXPECT_EQ(ColourRed(dab.GetPixel(100, 100)), 0);
    EXPECT_EQ(ColourRed(dab.GetPixel(0, 0)), 255);
    EXPECT_EQ(ColourRed(dab.GetPixel(0, 100)), 255);
    // Lighter and lighter from the centre to the edge.
    for (int x = 101; x < 200; ++x)
        EXPECT_GE(ColourRed(dab.GetPixel(x, 100)), ColourRed(dab.GetPixel(x - 1, 100))) << x;
}

// Odd sizes round up to the next even number and x2 doubles the result: 99 gives 100 and then 200,
// 5 gives 6 and then 12, and 100 stays 100.
TEST(RetouchBrush, SideIsTheSizeRoundedUpToEvenAndDoubledWithX2) {
    const struct {
        int size;
        bool x2;
        int side;
    } cases[] = {{99, true, 200}, {99, false, 100},  {5, false, 6},
                 {5, true, 12},   {100, false, 100}, {199, true, 400}};
    for (const auto& c : cases)
        EXPECT_EQ(RetouchSide({c.size, 100, c.x2}), c.side) << c.size << " " << c.x2;
}

// The cases pin the mask value of a brush brightness at a strength: black at 100 stays 0, black at
// 5 gives 242, white stays 255 at 100 and gives 254 at 5, and 100 at strength 50 gives 177.
TEST(RetouchBrush, MaskValueByStrength) {
    const struct {
        int b, strength, value;
    } cases[] = {{0, 100, 0},   {0, 5, 242},    {255, 100, 255},
                 {255, 5, 254}, {100, 50, 177}, {249, 100, 249}};
    for (const auto& c : cases)
        EXPECT_EQ(RetouchMaskValue(c.b, c.strength), c.value) << c.b << " " << c.strength;
}

// The core of a 21-wide dab takes RetouchMaskValue(0, strength), so 0 at strength 100 and 242 at
// strength 5. A second dab on the same spot leaves every mask value as it was, so dabs do not add
// up.
TEST(RetouchBrush, CoreTakesTheStrengthAndTwoPassesDoNotAddUp) {
    RasterImage shown = test::BandedPicture(80, 60);
    for (const int strength : {100, 5}) {
        Result<RetouchStroke> stroke = RetouchStroke::Start(BrushPicture(), {21, strength, false},
                                                            shown.width(), shown.height());
        ASSERT_TRUE(stroke.ok());
        stroke->Paint(shown, 40, 30);
        const uint8_t core = stroke->Mask().At(40, 30);
        EXPECT_EQ(core, strength == 100 ? 0 : 242);
        // A copy of the mask is taken before the second dab so the two can be compared pixel by
        // pixel.
        const RetouchMask once = stroke->Mask();
        stroke->Paint(shown, 40, 30);
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 80; ++x) ASSERT_EQ(stroke->Mask().At(x, y), once.At(x, y));
    }
}

TEST(RetouchBrush, DabMarksTheCoreMagentaAndTouchesOnlyItsSquare) {
    // The patch is the 22 x 22 square under the dab, and the tip's pixel (0, 0) falls on mask
    // pixel (90, 90). The dab therefore runs 12 pixels past the mask's right and bottom edges.
    RasterImage patch(22, 22);
    patch.Fill(RgbColour(128, 128, 128));
    Result<RasterImage> tip = MakeBrushTip(BrushPicture(), 22);
    ASSERT_TRUE(tip.ok());
    RetouchMask mask(100, 100);
    RetouchDab(patch, 90, 90, *tip, 100, mask);  // reaches over the mask's corner
    // The fully painted core turns the grey 128 into the marker colour (150, 0, 150), while the
    // tip's white corner leaves the patch's corner grey.
    EXPECT_EQ(patch.GetPixel(11, 11), RgbColour(150, 0, 150));
    EXPECT_EQ(patch.GetPixel(0, 0), RgbColour(128, 128, 128));
    EXPECT_EQ(mask.At(99, 99), 0);
    // (89, 99) lies left of the dab's square, so it keeps the untouched value 255.
    EXPECT_EQ(mask.At(89, 99), 255);
    EXPECT_EQ(mask.At(90, 90), RetouchMaskValue(ColourRed(tip->GetPixel(0, 0)), 100));
}

// Each lowered pixel widens the box by 10 on every side, so (40, 30) gives 30..50 by 20..40.
// Points near the corners push the box to the picture's edges, where it is clamped to 0..100 by
// 0..80.
TEST(RetouchBrush, PaintedBoxIsWidenedByTheMarginInsideThePicture) {
    RetouchMask mask(100, 80);
    EXPECT_FALSE(mask.PaintedBox().has_value());
    mask.Lower(40, 30, 100);
    EXPECT_EQ(mask.PaintedBox(), (RetouchMask::Box{30, 20, 50, 40}));
    mask.Lower(5, 7, 0);
    mask.Lower(95, 75, 0);
    EXPECT_EQ(mask.PaintedBox(), (RetouchMask::Box{0, 0, 100, 80}));
}

// The 3-pixel render is placed at x = 1 of the 5-pixel result. Mask 0 takes the white render
// fully, 128 takes about half of it (127), and pixel 3 keeps its black because its mask was never
// lowered.
TEST(RetouchBrush, BlendTakesTheStyleInProportionToThePainting) {
    RasterImage rendered(3, 1);
    rendered.Fill(RgbColour(255, 255, 255));
    RasterImage result(5, 1);
    result.Fill(RgbColour(0, 0, 0));
    RetouchMask mask(5, 1);
    mask.Lower(1, 0, 0);
    mask.Lower(2, 0, 128);
    BlendByMask(rendered, result, 1, 0, mask);
    EXPECT_EQ(result.GetPixel(1, 0), RgbColour(255, 255, 255));
    EXPECT_EQ(result.GetPixel(2, 0), RgbColour(127, 127, 127));
    EXPECT_EQ(result.GetPixel(3, 0), RgbColour(0, 0, 0));
}

// With equal sizes the offset is 0. A 120 x 100 result over a 100 x 80 source gives 10 at zoom 100
// and at zoom 50, and 121 at zoom 33 gives 9.
TEST(RetouchBrush, SourceOffsetOfAFramedResult) {
    const struct {
        int rw, rh, sw, sh, zoom, x, y;
    } cases[] = {{120, 100, 100, 80, 100, 10, 10},
                 {120, 100, 100, 80, 50, 10, 10},
                 {121, 100, 100, 80, 33, 9, 9},
                 {120, 80, 100, 80, 100, 0, 0},
                 {100, 80, 100, 80, 100, 0, 0}};
    for (const auto& c : cases) {
        const RetouchOffset o = RetouchSourceOffset(c.rw, c.rh, c.sw, c.sh, c.zoom);
        EXPECT_EQ(o.x, c.x) << c.rw << " at " << c.zoom;
        EXPECT_EQ(o.y, c.y) << c.rh << " at " << c.zoom;
    }
}

// With "Frame, texture and text only" the style is the source itself: the
// fully painted pixels of a framed result show the source at its place.
TEST(RetouchBrush, FramedResultTakesTheSourceAtItsOffset) {
    const RasterImage source = test::RandomPicture(40, 30, 3);
    RasterImage result(60, 50);
    result.Fill(RgbColour(0, 0, 0));
    const RasterImage frame = result;
    DrawingParameters params;
    params.SelectCode(kNoEffectCode);
    RenderContext ctx;
    Result<RetouchStroke> stroke = RetouchStroke::Start(BrushPicture(), {15, 100, false}, 60, 50);
    ASSERT_TRUE(stroke.ok());
    RasterImage shown = result;
    stroke->Paint(shown, 12, 14);
    stroke->Paint(shown, 30, 25);
    const RetouchMask mask = stroke->Mask();
    // The 40 x 30 source sits centred in the 60 x 50 result, at (10, 10).
    const RetouchOffset offset = RetouchSourceOffset(60, 50, 40, 30, 100);
    ASSERT_TRUE(stroke->Render(source, result, offset, {params, ctx}).ok());
    int full = 0;
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 60; ++x) {
            const bool onSource = x >= 10 && x < 50 && y >= 10 && y < 40;
            if (mask.At(x, y) == 0) {
                // Over the frame there is no source: the style sees black.
                full += onSource;
                ASSERT_EQ(result.GetPixel(x, y),
                          onSource ? source.GetPixel(x - 10, y - 10) : kBlack)
                    << x << "," << y;
            } else if (mask.At(x, y) == kUntouched) {
                ASSERT_EQ(result.GetPixel(x, y), frame.GetPixel(x, y)) << x << "," << y;
            }
        }
    // More than 20 fully painted pixels over the source make sure the comparison above was not
    // vacuous.
    EXPECT_GT(full, 20);
    // The mask is untouched again for the next stroke.
    EXPECT_FALSE(stroke->Mask().PaintedBox().has_value());
}

// A stroke on the document: one click lays one dab, renders it and records
// one result entry with the style's name.
TEST(RetouchBrush, ClickOnTheDocumentRecordsOneResultEntry) {
    Document document;
    const RasterImage source = test::BandedPicture(50, 40);
    ASSERT_TRUE(document.Start(source, source).ok());
    const int entries = document.GetHistory().HistoryCount();
    DrawingParameters params;
    params.SelectCode(1);
    RenderContext ctx;
    ctx.SetAssets(&test::CommittedAssets());
    Result<RetouchStroke> stroke = RetouchStroke::Start(BrushPicture(), {9, 100, false}, 50, 40);
    ASSERT_TRUE(stroke.ok());
    const RasterImage before = document.ResultImage();
    // The dab lands at (25, 20) with strength 100. The label is compared with its trailing spaces.
    ASSERT_TRUE(EndRetouchStroke(document, *stroke, 25, 20, 100, {params, ctx}, "Sobel").ok());
    EXPECT_EQ(document.GetHistory().HistoryCount(), entries + 1);
    EXPECT_EQ(document.ResultStyleLabelText(), "Sobel   ");
    EXPECT_NE(document.ResultImage().GetPixel(25, 20), before.GetPixel(25, 20));
    // Far from the dab the result is the snapshot the stroke started on.
    EXPECT_LE(std::abs(ColourRed(document.ResultImage().GetPixel(2, 2)) -
                       ColourRed(before.GetPixel(2, 2))),
              8);
}

}  // namespace
}  // namespace bv
