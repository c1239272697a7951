// The paper grain every paper-laying style reads: where the table repeats and
// how the shift is rounded.

#include <gtest/gtest.h>

#include "kernels/paper_texture_tables.h"

namespace bv {
namespace {

// A flat paper of red 100 with one darker texel at (0, 0) and one lighter at
// the last column and row the grain reads (1022, 766); the mean stays 100.
PaperTextureTable TwoTexelPaper() {
    RasterImage picture(kPaperTableWidth, kPaperTableHeight);
    picture.Fill(RgbColour(100, 0, 0));
    picture.SetPixel(0, 0, RgbColour(200, 0, 0));
    picture.SetPixel(kPaperRepeatWidth - 1, kPaperRepeatHeight - 1, RgbColour(0, 0, 0));
    Result<PaperTextureTable> table = BuildPaperTextureTable(picture);
    EXPECT_TRUE(table.ok());
    return *table;
}

TEST(PaperTextureTable, GrainRepeatsEvery1023By767AndTruncatesTowardZero) {
    const PaperTextureTable paper = TwoTexelPaper();
    ASSERT_EQ(paper.mean, 100);
    struct Case {
        int x, y, strength, grain;
    };
    const Case cases[] = {
        {0, 0, 255, -100},       // the dark texel at full strength
        {1022, 766, 255, 100},   // the light texel
        {1023, 767, 255, -100},  // one repeat on: back to the dark texel, not column 1023
        {2045, 1533, 64, 25},    // 6400 / 255 = 25.1
        {0, 767, 64, -25},       // -6400 / 255 = -25.1 is truncated to -25, not floored
        {500, 300, 255, 0},      // the flat paper adds nothing
        {1023, 0, 0, 0},         // strength 0
    };
    for (const Case& c : cases) {
        EXPECT_EQ(paper.Grain(c.x, c.y, c.strength), c.grain) << c.x << "," << c.y;
        EXPECT_EQ(paper.GrainInRow(paper.RowUnder(c.y), c.x, c.strength), c.grain);
    }
}

TEST(PaperTextureTable, OtherSizesAreRefused) {
    EXPECT_FALSE(BuildPaperTextureTable(RasterImage(1023, 768)).ok());
    EXPECT_FALSE(BuildPaperTextureTable(RasterImage(1024, 767)).ok());
}

}  // namespace
}  // namespace bv
