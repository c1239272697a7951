#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "core/raster_image.h"
#include "io/png_codec.h"
#include "kernels/ink.h"

namespace bv {
namespace {

RasterImage LoadHatchSheet() {
    Result<RasterImage> img =
        ReadPng(std::string(BRUSHVALE_ASSET_DIR) + "/" + std::string(kHatchSheetAsset));
    EXPECT_TRUE(img.ok()) << img.message();
    return img.ok() ? std::move(*img) : RasterImage();
}

double TileMean(const RasterImage& tile) {
    double sum = 0.0;
    for (int y = 0; y < tile.height(); ++y)
        for (int x = 0; x < 3 * tile.width(); ++x) sum += tile.row(y)[x];
    return sum / (3.0 * tile.width() * tile.height());
}

// Mean |difference| between column `at` and the next one, the next after the
// last being column 0 (or the same for rows).
double SeamDifference(const RasterImage& tile, int at, bool columns) {
    const int n = columns ? tile.height() : tile.width();
    const int size = columns ? tile.width() : tile.height();
    const int next = (at + 1) % size;
    double sum = 0.0;
    for (int i = 0; i < n; ++i) {
        const int a = columns ? tile.row(i)[3 * at] : tile.row(at)[3 * i];
        const int b = columns ? tile.row(i)[3 * next] : tile.row(next)[3 * i];
        sum += std::abs(a - b);
    }
    return sum / n;
}

double MeanInsideDifference(const RasterImage& tile, bool columns) {
    const int size = columns ? tile.width() : tile.height();
    double sum = 0.0;
    for (int at = 0; at < size - 1; ++at) sum += SeamDifference(tile, at, columns);
    return sum / (size - 1);
}

TEST(HatchSheet, NineGreyTilesFromDenseToAlmostWhite) {
    const RasterImage sheet = LoadHatchSheet();
    ASSERT_EQ(sheet.width(), 300);
    ASSERT_EQ(sheet.height(), 600);
    Result<HatchTiles> tiles = CutHatchTiles(sheet);
    ASSERT_TRUE(tiles.ok());
    double previous = -1.0;
    for (int i = 0; i < kHatchTileCount; ++i) {
        SCOPED_TRACE("tile " + std::to_string(i));
        const RasterImage& tile = (*tiles)[i];
        // Grey: the pen-and-ink style shows only the tiles' greys without its colour step.
        for (int y = 0; y < tile.height(); ++y)
            for (int x = 0; x < tile.width(); ++x) {
                const uint8_t* p = tile.row(y) + 3 * x;
                ASSERT_TRUE(p[0] == p[1] && p[1] == p[2]);
            }
        const double mean = TileMean(tile);
        // Graded evenly from dark to light, a little lighter than the tones
        // 26 i they stand for, so that drawings read like pen hatching.
        EXPECT_GT(mean, previous + 10.0);
        const double expected[kHatchTileCount] = {24, 56, 88, 116, 142, 166, 188, 210, 234};
        EXPECT_NEAR(mean, expected[i], 8.0);
        previous = mean;
    }
}

// The style reads tile pixel (x mod 100, y mod 200): the seams between
// repeats must be no rougher than the inside of a tile.
TEST(HatchSheet, TilesRepeatWithoutSeams) {
    Result<HatchTiles> tiles = CutHatchTiles(LoadHatchSheet());
    ASSERT_TRUE(tiles.ok());
    for (int i = 0; i < kHatchTileCount; ++i) {
        SCOPED_TRACE("tile " + std::to_string(i));
        const RasterImage& tile = (*tiles)[i];
        for (const bool columns : {true, false}) {
            const int last = (columns ? tile.width() : tile.height()) - 1;
            EXPECT_LT(SeamDifference(tile, last, columns),
                      1.5 * MeanInsideDifference(tile, columns) + 2.0);
        }
    }
}

// Hatching, not noise or flat grey: in the light single-layer tiles pixels along
// the falling diagonal (the first layer of strokes) agree more than across it.
TEST(HatchSheet, MidTonesAreLaidInDiagonalStrokes) {
    Result<HatchTiles> tiles = CutHatchTiles(LoadHatchSheet());
    ASSERT_TRUE(tiles.ok());
    for (const int i : {7, 8}) {
        const RasterImage& tile = (*tiles)[i];
        double along = 0.0, across = 0.0;
        for (int y = 1; y < tile.height() - 1; ++y)
            for (int x = 1; x < tile.width() - 1; ++x) {
                const int c = tile.row(y)[3 * x];
                along += std::abs(c - tile.row(y + 1)[3 * (x + 1)]);
                across += std::abs(c - tile.row(y + 1)[3 * (x - 1)]);
            }
        EXPECT_LT(along, 0.6 * across) << "tile " << i << ": " << along << " " << across;
    }
}

}  // namespace
}  // namespace bv
