#include "app/picture_shadow.h"

#include <gtest/gtest.h>

namespace bv {
namespace {

RasterImage Grey(int width, int height, int level) {
    RasterImage img(width, height);
    img.Fill(RgbColour(level, level, level));
    return img;
}

int Red(const RasterImage& img, int x, int y) {
    return ColourRed(img.GetPixel(x, y));
}

TEST(PictureShadow, DepthInsetAndSteps) {
    EXPECT_EQ(ImageShadowDepth(34), 0);
    EXPECT_EQ(ImageShadowDepth(100), 2);
    EXPECT_EQ(ImageShadowDepth(200), 5);
    EXPECT_EQ(ImageShadowDepth(201), 7);
    EXPECT_EQ(ImageShadowDepth(4000), 7);
    EXPECT_EQ(ImageShadowInset(7, 0), 14);
    EXPECT_EQ(ImageShadowInset(7, 5), 16);
    EXPECT_EQ(ImageShadowBrightness(0), -35);
    EXPECT_EQ(ImageShadowBrightness(7), 0);
}

TEST(PictureShadow, DarkensBesideThePictureOnly) {
    // Beyond the depth and beside the inset start the background is untouched.
    RasterImage background = Grey(100, 100, 160);
    ASSERT_TRUE(PaintImageShadow(background, {10, 10, 60, 70}).ok());  // depth 2, inset 4..5
    EXPECT_EQ(background.GetPixel(40, 95), RgbColour(160, 160, 160));
    EXPECT_EQ(background.GetPixel(95, 40), RgbColour(160, 160, 160));
    EXPECT_EQ(background.GetPixel(11, 81), RgbColour(160, 160, 160));
    EXPECT_LT(Red(background, 40, 80), 130);
    EXPECT_LT(Red(background, 70, 40), 130);
    EXPECT_LT(Red(background, 71, 81), 160);  // the corner
    // Next to the picture it is darker than farther out.
    EXPECT_LT(Red(background, 40, 80), Red(background, 40, 82));
}

TEST(PictureShadow, StripCutByTheEdgeSmoothsOnlyWhatLiesInside) {
    // Its last row keeps the darkening of distance 4 (160 - 15 x 160 / 100).
    RasterImage edge = Grey(400, 400, 160);
    ASSERT_TRUE(PaintImageShadow(edge, {10, 10, 300, 385}).ok());  // depth 7, rows 395..402
    EXPECT_EQ(edge.GetPixel(200, 399), RgbColour(136, 136, 136));
    EXPECT_EQ(edge.GetPixel(200, 395), RgbColour(104, 104, 104));
    EXPECT_GT(Red(edge, 200, 397), 104);
    EXPECT_LT(Red(edge, 200, 397), 136);
}

TEST(PictureShadow, StripsAreClippedToTheBackground) {
    const RasterImage background = Grey(100, 100, 160);
    // A picture reaching past the right edge: only the bottom strip, cut at the edge.
    Result<std::vector<ShadowStrip>> strips = ImageShadowStrips(background, {20, 10, 90, 60});
    ASSERT_TRUE(strips.ok());
    ASSERT_EQ(strips->size(), 1u);
    const ShadowStrip& strip = strips->front();
    EXPECT_EQ(strip.left, 20);
    EXPECT_EQ(strip.top, 70);
    EXPECT_EQ(strip.pixels.width(), 80);
    EXPECT_EQ(strip.pixels.height(), ImageShadowDepth(60) + 1);
    // No picture, no shadow.
    Result<std::vector<ShadowStrip>> none = ImageShadowStrips(background, {});
    ASSERT_TRUE(none.ok());
    EXPECT_TRUE(none->empty());
}

TEST(PictureShadow, CropBandBrightensEveryChannel) {
    // 100 brightened by 55: 100 + 55 x 155 / 100 = 185.
    Result<RasterImage> bright = CropBandPicture(Grey(4, 4, 100));
    ASSERT_TRUE(bright.ok());
    EXPECT_EQ(bright->GetPixel(1, 1), RgbColour(185, 185, 185));
}

}  // namespace
}  // namespace bv
