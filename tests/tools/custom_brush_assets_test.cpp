// The four standard brushes of the custom-brush painting, as
// tools/make_custom_brushes.cpp makes them: the declared sizes, black, the
// stroke in the alpha channel running from end to end of the picture with a
// transparent border, so that a stretched brush fills its stroke's rectangle.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "io/png_codec.h"
#include "kernels/custom_brush_painting.h"

namespace bv {
namespace {

TEST(CustomBrushAssets, FourBlackStrokesFillingTheirPicturesInAlpha) {
    for (size_t i = 0; i < kPainting4BrushAssets.size(); ++i) {
        SCOPED_TRACE(kPainting4BrushAssets[i]);
        Result<RasterImage> brush =
            ReadPngWithAlpha(std::string(BRUSHVALE_ASSET_DIR) + "/" + kPainting4BrushAssets[i]);
        ASSERT_TRUE(brush.ok()) << brush.message();
        const int w = brush->width(), h = brush->height();
        EXPECT_EQ(w, kPainting4BrushSizes[i].width);
        EXPECT_EQ(h, kPainting4BrushSizes[i].height);
        long covered = 0, soft = 0;
        bool black = true;
        int firstColumn = w, lastColumn = -1, firstRow = h, lastRow = -1;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const uint8_t* p = brush->row(y) + 4 * x;
                black = black && p[0] == 0 && p[1] == 0 && p[2] == 0;
                covered += p[3] > 128;
                soft += p[3] > 0 && p[3] < 200;
                if (p[3] > 128) {
                    firstColumn = std::min(firstColumn, x);
                    lastColumn = std::max(lastColumn, x);
                    firstRow = std::min(firstRow, y);
                    lastRow = std::max(lastRow, y);
                }
            }
        EXPECT_TRUE(black);
        const double share = static_cast<double>(covered) / (static_cast<double>(w) * h);
        EXPECT_GT(share, 0.45);         // a loaded brush, not a few hairs
        EXPECT_LT(share, 0.92);         // with streaks, ragged ends and a border
        EXPECT_GT(soft, covered / 50);  // soft edges and thin paint, not a cut-out
        EXPECT_EQ(brush->Alpha(0, 0), 0);
        EXPECT_EQ(brush->Alpha(w - 1, h - 1), 0);
        // End to end along x, most of the height across.
        EXPECT_LT(firstColumn, w / 10);
        EXPECT_GT(lastColumn, w - 1 - w / 6);
        EXPECT_LT(firstRow, h / 6);
        EXPECT_GT(lastRow, h - 1 - h / 6);
    }
}

}  // namespace
}  // namespace bv
