// The committed pencil pictures: sizes, layout and the tones the kernels rely on.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "io/png_codec.h"
#include "kernels/pencil_kernels.h"

namespace bv {
namespace {

// On a failed read this records a non-fatal failure and returns an empty image, so the caller's
// size checks stop the test.
RasterImage Load(const char* name) {
    Result<RasterImage> img = ReadPng(std::string(BRUSHVALE_ASSET_DIR) + "/" + name);
    EXPECT_TRUE(img.ok()) << name << ": " << img.message();
    return img.ok() ? std::move(img.value()) : RasterImage();
}

// Averages the three channels over the half-open rectangle x0 to x1 and y0 to y1.
double MeanGrey(const RasterImage& img, int x0, int y0, int x1, int y1) {
    double sum = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const Colour c = img.GetPixel(x, y);
            sum += (ColourRed(c) + ColourGreen(c) + ColourBlue(c)) / 3.0;
        }
    // The divisor is an int product, but sum is a double, so the division is floating.
    return sum / ((x1 - x0) * (y1 - y0));
}

TEST(PencilAssets, EveryPictureHasItsSize) {
    struct Case {
        const char* name;
        int width, height;
    };
    for (const Case& c : {Case{kPencilTextureAsset, 512, 166}, Case{kPencilImageAsset, 500, 500},
                          Case{kPencilStrokeAsset, 100, 100}, Case{kPencilStroke2Asset, 100, 100},
                          Case{kPencilTilesAsset, 1280, 410}}) {
        const RasterImage img = Load(c.name);
        EXPECT_EQ(img.width(), c.width) << c.name;
        EXPECT_EQ(img.height(), c.height) << c.name;
    }
}

TEST(PencilAssets, TextureColumnTwiceLCarriesGreyL) {
    const RasterImage img = Load(kPencilTextureAsset);
    ASSERT_EQ(img.width(), kPencilTextureWidth);
    // Level L is read from column 2L; level 100 reads column 200, which must average within 3 of
    // 100. Steps of 5 up to 255 reach column 510, inside the asserted width.
    for (int level = 0; level < 256; level += 5) {
        const double mean = MeanGrey(img, 2 * level, 0, 2 * level + 1, img.height());
        EXPECT_NEAR(mean, level, 3.0) << "level " << level;
    }
    // Cross-hatched, not flat: mid-grey columns hold light and dark pixels.
    const int x = 256;
    // Column 256 is the one for level 128, the middle grey.
    int dark = 0, light = 0;
    for (int y = 0; y < img.height(); ++y) {
        // Red serves as the grey value of the pixel.
        const int v = ColourRed(img.GetPixel(x, y));
        dark += v < 90;
        light += v > 170;
    }
    EXPECT_GT(dark, 10);
    EXPECT_GT(light, 10);
}

TEST(PencilAssets, TonesRunFromTheDarkestTileToTheLightest) {
    const RasterImage img = Load(kPencilTilesAsset);
    ASSERT_EQ(img.width(), 1280);
    double previous = -1;
    for (int t = 0; t < kPencilTileCount; ++t) {
        // Five tiles per row; tile 7 starts two tile widths in and one tile height down.
        const int left = (t % 5) * kPencilTileWidth, top = (t / 5) * kPencilTileHeight;
        const double mean =
            MeanGrey(img, left, top, left + kPencilTileWidth, top + kPencilTileHeight);
        // previous starts at -1, so the first tile must average above 7 and each later one at
        // least 8 above the one before.
        EXPECT_GT(mean, previous + 8) << "tile " << t;
        previous = mean;
    }
    // The top-left 256 x 205 block must be dark and the last tile's mean above 220.
    EXPECT_LT(MeanGrey(img, 0, 0, 256, 205), 100);
    EXPECT_GT(previous, 220);
}

TEST(PencilAssets, StrokesLieAcrossTheMiddleOnWhite) {
    for (const char* name : {kPencilStrokeAsset, kPencilStroke2Asset}) {
        SCOPED_TRACE(name);
        const RasterImage img = Load(name);
        ASSERT_EQ(img.width(), 100);
        // The line: every column from 15 to 85 has a dark pixel near the middle.
        for (int x = 15; x <= 85; ++x) {
            // Searches rows 40 to 59 of the column for the darkest red value.
            int darkest = 255;
            for (int y = 40; y < 60; ++y)
                darkest = std::min(darkest, ColourRed(img.GetPixel(x, y)));
            EXPECT_LT(darkest, 150) << "column " << x;
        }
        EXPECT_GT(MeanGrey(img, 0, 0, 100, 35), 253);    // white above
        EXPECT_GT(MeanGrey(img, 0, 66, 100, 100), 253);  // and below
    }
    // The second stroke thickens towards the right.
    const RasterImage thick = Load(kPencilStroke2Asset);
    auto inked = [&](int x) {
        int n = 0;
        // Counts pixels in the column whose red is below 200.
        for (int y = 0; y < 100; ++y) n += ColourRed(thick.GetPixel(x, y)) < 200;
        return n;
    };
    EXPECT_GT(inked(85), inked(20));
}

TEST(PencilAssets, StrokeBundleIsDarkInTheMiddleAndWhiteAtTheCorners) {
    const RasterImage img = Load(kPencilImageAsset);
    ASSERT_EQ(img.width(), 500);
    EXPECT_LT(MeanGrey(img, 200, 200, 300, 300), 215);
    // The four 50 x 50 corner blocks; 450 + 50 reaches the 500-pixel edge.
    for (const auto& [x, y] : {std::pair{0, 0}, {450, 0}, {0, 450}, {450, 450}})
        EXPECT_GT(MeanGrey(img, x, y, x + 50, y + 50), 254);
}

}  // namespace
}  // namespace bv
