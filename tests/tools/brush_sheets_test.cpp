// The three delivered sheets of the brush-sheet painting: black brush shapes
// in the alpha channel, one per cell in reading order, the cells past the last
// brush empty, and every brush clear of its cell's border so that a cut with
// one more row and column never catches the neighbour.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "io/png_codec.h"
#include "kernels/brush_sheet_painting.h"

namespace bv {
namespace {

struct SheetCase {
    const char* name;
    int rows;
    int brushes;
};

TEST(BrushSheets, HoldTheirBrushesInReadingOrderClearOfTheCellBorders) {
    for (const SheetCase& c : {SheetCase{kDefaultBrushesAsset, 6, kDefaultBrushCount},
                               SheetCase{kCrosshatchBrushesAsset, 4, kCrosshatchBrushCount},
                               SheetCase{kPastelBrushesAsset, 2, kPastelBrushCount}}) {
        SCOPED_TRACE(c.name);
        Result<RasterImage> sheet =
            ReadPngWithAlpha(std::string(BRUSHVALE_ASSET_DIR) + "/" + c.name);
        ASSERT_TRUE(sheet.ok()) << sheet.message();
        ASSERT_EQ(sheet->width(), kSheetPaintingWidth);
        ASSERT_EQ(sheet->height(), c.rows * kSheetCellSide);
        for (int k = 0; k < c.rows * kSheetCellColumns; ++k) {
            const int ox = (k % kSheetCellColumns) * kSheetCellSide;
            const int oy = (k / kSheetCellColumns) * kSheetCellSide;
            int painted = 0, densest = 0, soft = 0, border = 0;
            bool black = true;
            for (int y = 0; y < kSheetCellSide; ++y)
                for (int x = 0; x < kSheetCellSide; ++x) {
                    const int a = sheet->Alpha(ox + x, oy + y);
                    if (a == 0) continue;
                    ++painted;
                    densest = std::max(densest, a);
                    soft += a < 128;
                    border += x < 4 || y < 4 || x >= kSheetCellSide - 4 || y >= kSheetCellSide - 4;
                    black = black && (sheet->GetPixel(ox + x, oy + y) & 0xFFFFFF) == kBlack;
                }
            if (k >= c.brushes) {
                EXPECT_EQ(painted, 0) << "cell " << k << " past the last brush";
                continue;
            }
            // A brush covers a good part of its cell, with dense paint and
            // soft, broken edges.
            EXPECT_GT(painted, 256 * 256 / 16) << "cell " << k;
            EXPECT_GT(densest, 180) << "cell " << k;
            EXPECT_GT(soft, painted / 50) << "cell " << k;
            EXPECT_EQ(border, 0) << "cell " << k;
            EXPECT_TRUE(black) << "cell " << k;
        }
    }
}

}  // namespace
}  // namespace bv
