/*
 * Loads the painting style's paper reliefs and round brushes from the asset directory and checks
 * their pixels. Papers must be grey images of the paper table's size, with a mean near 128 and a
 * standard deviation between 15 and 50. Brushes must match the listed sizes, have transparent
 * corners and a dense middle, and the relief brush must be black throughout. Sizes are checked
 * with ASSERT for papers, so the later loops only run over pixels that exist.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/raster_image.h"
#include "io/png_codec.h"
#include "kernels/painting.h"
#include "kernels/paper_texture_tables.h"

namespace bv {
namespace {

std::string AssetPath(const std::string& name) {
    return std::string(BRUSHVALE_ASSET_DIR) + "/" + name;
}

// The paper reliefs: 1024 x 768 greys averaging near 128 with a visible grain.
TEST(PaintingAssets, PapersAreMidGreyReliefsOfTheTableSize) {
    for (const char* name : {kWatercolourPaperAsset, kImpastoPaperAsset}) {
        Result<RasterImage> paper = ReadPng(AssetPath(name));
        ASSERT_TRUE(paper.ok()) << name;
        ASSERT_EQ(paper->width(), kPaperTableWidth);
        ASSERT_EQ(paper->height(), kPaperTableHeight);
        double sum = 0.0, sq = 0.0;
        bool grey = true;
        for (int y = 0; y < paper->height(); ++y) {
            const uint8_t* row = paper->row(y);
            for (int x = 0; x < paper->width(); ++x) {
                const uint8_t* p = row + 3 * x;
                grey = grey && p[0] == p[1] && p[1] == p[2];
                // Once grey holds, the blue byte is the grey value; summing it and its square
                // gives mean and variance in one pass.
                sum += p[2];
                sq += p[2] * p[2];
            }
        }
        const double n = static_cast<double>(kPaperTableWidth) * kPaperTableHeight;
        // Variance is the mean of squares minus the squared mean; half the pixels at 100 and half
        // at 156 give mean 128 and sd 28.
        const double mean = sum / n, sd = std::sqrt(sq / n - mean * mean);
        EXPECT_TRUE(grey) << name;
        EXPECT_NEAR(mean, 128.0, 2.0) << name;
        EXPECT_GT(sd, 15.0) << name;
        EXPECT_LT(sd, 50.0) << name;
    }
}

struct BrushCase {
    const char* name;
    int width, height;
    bool black;
};

// Round brushes: transparent corners, dense middle; the relief brush is black.
TEST(PaintingAssets, BrushesAreSoftDiscsInTheAlphaChannel) {
    // Width and height per brush asset; only the relief brush carries the black flag.
    const BrushCase cases[] = {{kPaintBrushSimAsset, 80, 80, false},
                               {kPaintBrushSim2Asset, 54, 56, false},
                               {kPaintBrushSim3Asset, 38, 39, false},
                               {kPaintBrush3DAsset, 94, 95, true}};
    for (const BrushCase& c : cases) {
        Result<RasterImage> brush = ReadPngWithAlpha(AssetPath(c.name));
        ASSERT_TRUE(brush.ok()) << c.name;
        EXPECT_EQ(brush->width(), c.width) << c.name;
        EXPECT_EQ(brush->height(), c.height) << c.name;
        const int w = brush->width(), h = brush->height();
        for (auto [x, y] :
             {std::pair{0, 0}, std::pair{w - 1, 0}, std::pair{0, h - 1}, std::pair{w - 1, h - 1}})
            EXPECT_EQ(brush->Alpha(x, y), 0) << c.name;
        int middle = 0;
        // A 6 x 6 block around the centre, 36 pixels, so middle / 36 is its mean alpha; for width
        // 80 it spans columns 37 to 42.
        for (int y = h / 2 - 3; y < h / 2 + 3; ++y)
            for (int x = w / 2 - 3; x < w / 2 + 3; ++x) middle += brush->Alpha(x, y);
        EXPECT_GT(middle / 36, 120) << c.name;
        // Masking with 0xFFFFFF drops the alpha byte, so only the colour is compared with kBlack.
        if (c.black) {
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    ASSERT_EQ(brush->GetPixel(x, y) & 0xFFFFFF, kBlack) << c.name;
        }
    }
}

}  // namespace
}  // namespace bv
