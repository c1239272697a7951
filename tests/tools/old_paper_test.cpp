#include <gtest/gtest.h>

#include <string>

#include "core/raster_image.h"
#include "io/picture_files.h"
#include "kernels/filter_style.h"

namespace bv {
namespace {

double MeanRed(const RasterImage& img, int x0, int y0, int x1, int y1) {
    double sum = 0.0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) sum += img.row(y)[3 * x + 2];
    return sum / ((x1 - x0) * static_cast<double>(y1 - y0));
}

TEST(OldPaperAsset, IsAYellowedSheetOfTheExpectedSizeAroundTheNeutralRed) {
    Result<RasterImage> paper =
        LoadPicture(std::string(BRUSHVALE_ASSET_DIR) + "/" + kOldPaperAsset);
    ASSERT_TRUE(paper.ok()) << paper.message();
    ASSERT_EQ(paper->width(), kOldPaperWidth);
    ASSERT_EQ(paper->height(), kOldPaperHeight);
    // The style shifts the picture by (reference - red): the sheet as a whole
    // stays near neutral.
    const double red = MeanRed(*paper, 0, 0, kOldPaperWidth, kOldPaperHeight);
    EXPECT_NEAR(red, kOldPaperReference, 8.0);
    // Yellowed: red above green above blue in the middle of the sheet.
    const Colour middle = paper->GetPixel(kOldPaperWidth / 3, kOldPaperHeight / 3);
    EXPECT_GT(ColourRed(middle), ColourGreen(middle));
    EXPECT_GT(ColourGreen(middle), ColourBlue(middle) + 15);
    // Worn edges are darker than the middle.
    const double centre = MeanRed(*paper, 500, 300, 900, 700);
    const double border = MeanRed(*paper, 0, 0, kOldPaperWidth, 12);
    EXPECT_GT(centre - border, 25.0);
}

}  // namespace
}  // namespace bv
