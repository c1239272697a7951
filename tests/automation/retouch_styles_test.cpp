#include "automation/retouch_styles.h"

#include <gtest/gtest.h>

#include <string>

#include "automation/retouch_brush.h"
#include "core/filters.h"
#include "core/tone.h"
#include "kernels/ink.h"
#include "support/test_pictures.h"

namespace bv {
namespace {

constexpr int kWidth = 70;
constexpr int kHeight = 52;

struct StyleUnderBrush {
    RenderState state;
    PseudoRandom random{11};
    RenderContext ctx{state, random};
    DrawingParameters params;

    explicit StyleUnderBrush(StyleCode code) {
        ctx.SetAssets(&test::CommittedAssets());
        params.SelectCode(code);
    }
    ManualBrushInputs Inputs() { return {params, ctx}; }
};

// A stroke along the top-left corner: the painted box runs over the picture's
// edge. Every style with a run paints there and nowhere else; the styles that
// have no run yet are refused and change nothing.
TEST(ProcessManualBrush, EveryStyleAtThePicturesEdge) {
    const RasterImage source = test::BandedPicture(kWidth, kHeight);
    const RasterImage before = test::RandomPicture(kWidth, kHeight, 5);
    const RasterImage* brush = test::CommittedAssets().Picture(kRetouchBrushAsset);
    ASSERT_NE(brush, nullptr);
    int painted = 0;
    for (StyleCode code = 0; code < kStyleCount; ++code) {
        SCOPED_TRACE("style " + std::to_string(code));
        StyleUnderBrush style(code);
        Result<RetouchStroke> stroke =
            RetouchStroke::Start(*brush, {25, 100, false}, kWidth, kHeight);
        ASSERT_TRUE(stroke.ok());
        RasterImage shown = before;
        stroke->Paint(shown, 0, 0);
        stroke->Paint(shown, 8, 3);
        const RetouchMask mask = stroke->Mask();
        const RetouchMask::Box box = *mask.PaintedBox();
        EXPECT_EQ(box.x0, 0);
        EXPECT_EQ(box.y0, 0);
        RasterImage result = before;
        const Status status = stroke->Render(source, result, {}, style.Inputs());
        if (!StandardRuns().Available(code)) {
            ASSERT_FALSE(status.ok());
            EXPECT_NE(status.message().find("cannot paint"), std::string::npos) << status.message();
            EXPECT_TRUE(result.SamePixels(before));
            continue;
        }
        ASSERT_TRUE(status.ok()) << status.message();
        ++painted;
        bool changedInside = false;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                if (mask.At(x, y) == kUntouched)
                    ASSERT_EQ(result.GetPixel(x, y), before.GetPixel(x, y)) << x << "," << y;
                else
                    changedInside |= result.GetPixel(x, y) != before.GetPixel(x, y);
            }
        EXPECT_TRUE(changedInside);
    }
    EXPECT_EQ(painted, kStyleCount);
}

TEST(ProcessManualBrush, AlphaBlendMixesTheSourceWithTheResultsRectangle) {
    const RasterImage s = test::BandedPicture(30, 20);
    StyleUnderBrush style(13);
    RasterImage overWhite(30, 20);
    overWhite.Fill(kWhite);
    RasterImage overBlack(30, 20);
    overBlack.Fill(kBlack);
    ASSERT_TRUE(ProcessManualBrush(s, overWhite, style.Inputs()).ok());
    ASSERT_TRUE(ProcessManualBrush(s, overBlack, style.Inputs()).ok());
    EXPECT_FALSE(overWhite.SamePixels(overBlack));
    // Any other style starts from the source alone.
    RasterImage a = overWhite, b = overBlack;
    StyleUnderBrush sobelA(1), sobelB(1);
    ASSERT_TRUE(ProcessManualBrush(s, a, sobelA.Inputs()).ok());
    ASSERT_TRUE(ProcessManualBrush(s, b, sobelB.Inputs()).ok());
    EXPECT_TRUE(a.SamePixels(b));
}

// On a flat picture nothing is an edge: every pixel but the first row and
// column is the hatch tile of the picture's lightness level.
TEST(RetouchPenAndInk, FlatPictureIsHatchedByItsLevel) {
    const struct {
        int grey;
        int lightnessSlot;
    } cases[] = {{40, 127}, {120, 127}, {120, 60}, {250, 200}};
    const RasterImage* sheet = test::CommittedAssets().Picture(kHatchSheetAsset);
    ASSERT_NE(sheet, nullptr);
    Result<HatchTiles> tiles = CutHatchTiles(*sheet);
    ASSERT_TRUE(tiles.ok());
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.grey) + " " + std::to_string(c.lightnessSlot));
        RasterImage s(120, 210);
        s.Fill(RgbColour(c.grey, c.grey, c.grey));
        StyleUnderBrush style(3);
        style.params.SetSlot(4, c.lightnessSlot);
        RasterImage o;
        ASSERT_TRUE(RetouchPenAndInk(s, o, style.params, style.ctx).ok());
        // The picture as the kernel sees it after its blur and tone steps.
        RasterImage prepared = s;
        BoxBlur(prepared);
        ASSERT_TRUE(AdjustBrightness(prepared, 10).ok());
        const int grey = ColourRed(prepared.GetPixel(60, 100));
        const int level = std::clamp(grey + style.params.Slot(4) - 127, 0, 255) / 25;
        for (int y = 0; y < 210; ++y)
            for (int x = 0; x < 120; ++x) {
                Colour expected = kWhite;
                if (x > 0 && y > 0 && level <= 8)
                    expected = (*tiles)[static_cast<size_t>(level)].GetPixel(x % 100, y % 200);
                ASSERT_EQ(o.GetPixel(x, y), expected) << x << "," << y;
            }
    }
}

// A step from dark to light is an edge: its pixels are grey, darker for a
// larger step and a larger darkening slot.
TEST(RetouchPenAndInk, EdgesAreGreyByTheirStrength) {
    RasterImage s(40, 20);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x) s.SetPixel(x, y, x < 20 ? kBlack : kWhite);
    StyleUnderBrush style(3);
    style.params.SetSlot(1, 10);
    style.params.SetSlot(2, 0);
    RasterImage light;
    ASSERT_TRUE(RetouchPenAndInk(s, light, style.params, style.ctx).ok());
    style.params.SetSlot(2, 100);
    RasterImage dark;
    ASSERT_TRUE(RetouchPenAndInk(s, dark, style.params, style.ctx).ok());
    const Colour a = light.GetPixel(20, 10);
    const Colour b = dark.GetPixel(20, 10);
    EXPECT_EQ(ColourRed(a), ColourGreen(a));
    EXPECT_EQ(ColourRed(a), ColourBlue(a));
    EXPECT_LT(ColourRed(b), ColourRed(a));
}

}  // namespace
}  // namespace bv
