// The committed brush sheet: its size and layout, and brushes that carry
// paint without leaving their cell or the circle a cell can be turned in.

#include <gtest/gtest.h>

#include <string>

#include "core/raster_image.h"
#include "io/png_codec.h"
#include "kernels/brushstroke.h"

namespace bv {
namespace {

TEST(BrushAssets, SheetHoldsThirtyEightBrushesInTheirCells) {
    const Result<RasterImage> sheet =
        ReadPng(std::string(BRUSHVALE_ASSET_DIR) + "/" + kBrushSheetAsset);
    ASSERT_TRUE(sheet) << sheet.message();
    ASSERT_EQ(sheet->width(), kBrushSheetWidth);
    ASSERT_EQ(sheet->height(), kBrushSheetHeight);
    // The disc of radius half around the cell centre is the largest one that fits the cell, so
    // paint inside it stays in the cell at any angle of turn.
    const int half = kBrushCellSize / 2;
    // Runs over every cell of the grid, including cells past kBrushCount, which must stay blank.
    for (int k = 0; k < kBrushSheetColumns * kBrushSheetRows; ++k) {
        const int ox = (k % kBrushSheetColumns) * kBrushCellSize,
                  oy = (k / kBrushSheetColumns) * kBrushCellSize;
        int painted = 0, outsideCircle = 0, dark = 0;
        for (int y = 0; y < kBrushCellSize; ++y) {
            // Pixels are three bytes each, so the cell's first pixel in this row starts 3 * ox
            // bytes in.
            const uint8_t* p = sheet->row(oy + y) + 3 * ox;
            for (int x = 0; x < kBrushCellSize; ++x, p += 3) {
                ASSERT_TRUE(p[0] == p[1] && p[1] == p[2]) << "brush " << k << " is not grey";
                // Values of 245 and up count as paper, so near-white specks neither count as paint
                // nor break the circle rule.
                if (p[2] >= 245) continue;
                ++painted;
                dark += p[2] < 128;
                const int dx = x - half, dy = y - half;
                // Squared distances avoid a square root; with half 50, a pixel at dx 40, dy 40
                // gives 3200 > 2500 and lies outside.
                outsideCircle += dx * dx + dy * dy > half * half;
            }
        }
        if (k >= kBrushCount) {
            EXPECT_EQ(painted, 0) << "cell " << k << " should stay white";
            continue;
        }
        EXPECT_GT(painted, 2000) << "brush " << k;
        // More than a tenth of the painted pixels must be darker than 128.
        EXPECT_GT(dark, painted / 10) << "brush " << k << " carries too little paint";
        EXPECT_EQ(outsideCircle, 0) << "brush " << k << " would lose paint when turned";
    }
}

}  // namespace
}  // namespace bv
