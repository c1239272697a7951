/*
 * Checks CentredBlock, which cuts a w x h block centred on a source picture and fills any part
 * outside it with a given colour, and DrawCentred, which draws a picture centred on a destination.
 * Numbered gives every source pixel its own coordinates as a colour, so each comparison shows
 * which source pixel landed where. Both directions are covered: a block smaller than the source, a
 * larger one that needs filling, and the same size.
 */
#include "core/centred_block.h"

#include <gtest/gtest.h>

namespace bv {
namespace {

// A picture whose every pixel tells its place: red x, green y.
RasterImage Numbered(int w, int h, PixelFormat format = PixelFormat::Bgr24) {
    RasterImage img(w, h, format);
    // Red carries x and green carries y, with blue fixed at 7. The test sizes stay far below 256,
    // so no two pixels share a colour.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.SetPixel(x, y, RgbColour(x, y, 7));
    return img;
}

TEST(CentredBlock, CutsTheCentredBlockAndFillsWhatLiesOutside) {
    struct Case {
        int srcW, srcH, w, h;
        int left, top;  // the block's corner in the source
    };
    // Smaller block: (10 - 4) / 2 = 3 and (8 - 4) / 2 = 2. Larger block: (4 - 9) / 2 = -2 and (4 -
    // 7) / 2 = -1, using C++ integer division.
    const Case cases[] = {
        {10, 8, 4, 4, 3, 2},   // smaller block: offsets (10 - 4) / 2 and (8 - 4) / 2
        {9, 7, 4, 4, 2, 1},    // odd differences round down
        {4, 4, 9, 7, -2, -1},  // larger block: -5 / 2 and -3 / 2 truncate toward zero
        {5, 5, 5, 5, 0, 0},    // the same size: the whole picture
    };
    const Colour fill = RgbColour(200, 100, 50);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.srcW) + "x" + std::to_string(c.srcH) + " -> " +
                     std::to_string(c.w) + "x" + std::to_string(c.h));
        // Both input formats must give a Bgr24 block with the same colours.
        for (const PixelFormat format : {PixelFormat::Bgr24, PixelFormat::Bgra32}) {
            const RasterImage block =
                CentredBlock(Numbered(c.srcW, c.srcH, format), c.w, c.h, fill);
            ASSERT_EQ(block.width(), c.w);
            ASSERT_EQ(block.height(), c.h);
            EXPECT_EQ(block.format(), PixelFormat::Bgr24);
            for (int y = 0; y < c.h; ++y)
                for (int x = 0; x < c.w; ++x) {
                    // Block pixel (x, y) comes from source pixel (x + left, y + top); wherever
                    // that falls outside the source, the fill colour is expected.
                    const int sx = x + c.left, sy = y + c.top;
                    const bool inside = sx >= 0 && sy >= 0 && sx < c.srcW && sy < c.srcH;
                    ASSERT_EQ(block.GetPixel(x, y), inside ? RgbColour(sx, sy, 7) : fill)
                        << x << "," << y;
                }
        }
    }
    // A negative requested width yields an empty block.
    EXPECT_EQ(CentredBlock(Numbered(3, 3), -2, 2, fill).width(), 0);
}

TEST(DrawCentred, PutsTheCornerAtHalfTheDifferenceTruncated) {
    struct Case {
        int dstW, dstH, srcW, srcH;
        int left, top;
    };
    // For example, 3 x 3 on 8 x 6 puts the corner at ((8 - 3) / 2, (6 - 3) / 2) = (2, 1). A larger
    // source starts at negative offsets and is clipped.
    const Case cases[] = {{8, 6, 3, 3, 2, 1}, {4, 4, 9, 7, -2, -1}, {5, 5, 5, 5, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.srcW) + "x" + std::to_string(c.srcH) + " on " +
                     std::to_string(c.dstW) + "x" + std::to_string(c.dstH));
        RasterImage dst(c.dstW, c.dstH);
        dst.Fill(kWhite);
        DrawCentred(dst, Numbered(c.srcW, c.srcH));
        for (int y = 0; y < c.dstH; ++y)
            for (int x = 0; x < c.dstW; ++x) {
                // The reverse mapping: destination pixels the source does not cover must keep
                // their white.
                const int sx = x - c.left, sy = y - c.top;
                const bool covered = sx >= 0 && sy >= 0 && sx < c.srcW && sy < c.srcH;
                ASSERT_EQ(dst.GetPixel(x, y), covered ? RgbColour(sx, sy, 7) : kWhite)
                    << x << "," << y;
            }
    }
}

}  // namespace
}  // namespace bv
