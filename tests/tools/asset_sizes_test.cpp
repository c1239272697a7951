#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/raster_image.h"
#include "io/png_codec.h"

namespace bv {
namespace {

constexpr int kTileSize = 256;
constexpr int kTilePeriod = 255;  // the texture step samples (x mod 255, y mod 255)
constexpr int kTileCount = 10;

RasterImage LoadAsset(const std::string& name) {
    Result<RasterImage> img = ReadPng(std::string(BRUSHVALE_ASSET_DIR) + "/" + name);
    EXPECT_TRUE(img.ok()) << name << ": " << img.message();
    return img.ok() ? std::move(*img) : RasterImage();
}

// Tile k's pixel (x, y): column k mod 5 and row k div 5 of the sheet.
const uint8_t* TilePixel(const RasterImage& sheet, int k, int x, int y) {
    return sheet.row((k / 5) * kTileSize + y) + 3 * ((k % 5) * kTileSize + x);
}

int TileGrey(const RasterImage& sheet, int k, int x, int y) {
    return TilePixel(sheet, k, x, y)[0];
}

// Sum of |difference| between column (or row) `at` and the next one, the
// next after 254 being 0.
double BoundaryDifference(const RasterImage& sheet, int k, int at, bool columns) {
    const int next = (at + 1) % kTilePeriod;
    double sum = 0.0;
    for (int i = 0; i < kTilePeriod; ++i) {
        sum += columns ? std::abs(TileGrey(sheet, k, at, i) - TileGrey(sheet, k, next, i))
                       : std::abs(TileGrey(sheet, k, i, at) - TileGrey(sheet, k, i, next));
    }
    return sum;
}

double RoughestInsideBoundary(const RasterImage& sheet, int k, bool columns) {
    double roughest = 0.0;
    for (int at = 0; at < kTilePeriod - 1; ++at)
        roughest = std::max(roughest, BoundaryDifference(sheet, k, at, columns));
    return roughest;
}

TEST(PaperTextureSheet, HoldsTenNeutralMidGreyTilesThatWrapOnTheSamplingPeriod) {
    const RasterImage sheet = LoadAsset("textures/paper_sheet.png");
    ASSERT_EQ(sheet.width(), 5 * kTileSize);
    ASSERT_EQ(sheet.height(), 2 * kTileSize);
    for (int k = 0; k < kTileCount; ++k) {
        SCOPED_TRACE("tile " + std::to_string(k));
        bool neutral = true;
        double sum = 0.0, sumSq = 0.0;
        for (int y = 0; y < kTileSize; ++y) {
            for (int x = 0; x < kTileSize; ++x) {
                const uint8_t* p = TilePixel(sheet, k, x, y);
                if (p[0] != p[1] || p[1] != p[2]) neutral = false;
                const int v = p[0];
                sum += v;
                sumSq += static_cast<double>(v) * v;
            }
        }
        const double n = kTileSize * kTileSize;
        const double mean = sum / n, deviation = std::sqrt(sumSq / n - mean * mean);
        EXPECT_TRUE(neutral) << "every pixel has R = G = B";
        EXPECT_NEAR(mean, 128.0, 2.0);
        // Visible relief, but not so strong that the doubled strength becomes noise.
        EXPECT_GT(deviation, 6.0);
        EXPECT_LT(deviation, 28.0);

        // Across the wrap (column 254 to column 0, row 254 to row 0) neighbours
        // differ no more than across the roughest column or row boundary inside.
        EXPECT_LE(BoundaryDifference(sheet, k, kTilePeriod - 1, true),
                  1.1 * RoughestInsideBoundary(sheet, k, true));
        EXPECT_LE(BoundaryDifference(sheet, k, kTilePeriod - 1, false),
                  1.1 * RoughestInsideBoundary(sheet, k, false));
    }
}

std::vector<double> BlockBrightness(const RasterImage& img) {
    constexpr int kBlock = 16;
    std::vector<double> means;
    for (int by = 0; by + kBlock <= img.height(); by += kBlock) {
        for (int bx = 0; bx + kBlock <= img.width(); bx += kBlock) {
            double sum = 0.0;
            for (int y = by; y < by + kBlock; ++y)
                for (int x = 3 * bx; x < 3 * (bx + kBlock); ++x) sum += img.row(y)[x];
            means.push_back(sum / (kBlock * kBlock * 3));
        }
    }
    return means;
}

double Mean(const std::vector<double>& v) {
    double sum = 0.0;
    for (double x : v) sum += x;
    return sum / v.size();
}

double Deviation(const std::vector<double>& v) {
    const double m = Mean(v);
    double sq = 0.0;
    for (double x : v) sq += (x - m) * (x - m);
    return std::sqrt(sq / v.size());
}

double Correlation(const std::vector<double>& a, const std::vector<double>& b) {
    const double ma = Mean(a), mb = Mean(b);
    double cov = 0.0;
    for (size_t i = 0; i < a.size(); ++i) cov += (a[i] - ma) * (b[i] - mb);
    return cov / a.size() / (Deviation(a) * Deviation(b));
}

TEST(SamplePictures, SourceAndResultArePortraitPicturesOfTheSameScene) {
    const RasterImage source = LoadAsset("samples/source.png");
    const RasterImage result = LoadAsset("samples/result.png");
    for (const RasterImage* img : {&source, &result}) {
        EXPECT_EQ(img->width(), 602);
        EXPECT_EQ(img->height(), 779);
    }
    ASSERT_FALSE(source.empty());
    ASSERT_FALSE(result.empty());
    // The source is a varied picture, and the result is a rendering of it: not
    // a copy, yet its 16 x 16 block brightnesses go with the source's.
    EXPECT_FALSE(source.SamePixels(result));
    std::vector<double> s = BlockBrightness(source), r = BlockBrightness(result);
    ASSERT_EQ(s.size(), r.size());
    EXPECT_GT(Deviation(s), 25.0) << "the source has light and dark areas";
    EXPECT_GT(Correlation(s, r), 0.8) << "the result follows the source's tones";
}

}  // namespace
}  // namespace bv
