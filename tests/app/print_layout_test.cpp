// The page geometry of printing: printed size and place, the page picture
// and the picture on it, the full-page scale.

#include "app/print_layout.h"

#include <gtest/gtest.h>

namespace bv {
namespace {

// A 600-dpi printer on a 96-dpi screen, A4 printable area.
PrintPage A4At600(int pictureWidth, int pictureHeight, bool landscape) {
    PrintPage p;
    p.pageWidth = landscape ? 7016 : 4960;
    p.pageHeight = landscape ? 4960 : 7016;
    p.printerDpiX = p.printerDpiY = 600;
    p.screenDpiX = p.screenDpiY = 96;
    p.landscape = landscape;
    p.pictureWidth = pictureWidth;
    p.pictureHeight = pictureHeight;
    return p;
}

TEST(PrintLayout, PrintedRectangle) {
    // 600 / 96 = 6 printer pixels a screen pixel, then 94 %.
    const PrintPage page = A4At600(1000, 800, true);
    const PrintRect r = PrintedPictureRect(page, 100, 0, 0);
    EXPECT_EQ(r, (PrintRect{(7016 - 5640) / 2, (4960 - 4512) / 2, 5640, 4512}));
    // 150 %: 1000 * 6 * 150 / 100 = 9000, 94 % of it 8460; the offsets are
    // preview pixels taken to printer pixels through the page picture's size.
    const PrintRect preview = PagePreviewSize(page);
    ASSERT_EQ(preview, (PrintRect{0, 0, 185, 130}));  // 130 * 100 / (4960 * 100 / 7016)
    const PrintRect moved = PrintedPictureRect(page, 150, 20, -10);
    EXPECT_EQ(moved.width, 8460);
    EXPECT_EQ(moved.height, 6768);
    EXPECT_EQ(moved.left, (7016 - 8460) / 2 + 20 * 7016 * 100 / 185 / 100);
    EXPECT_EQ(moved.top, (4960 - 6768) / 2 + -10 * 4960 * 100 / 130 / 100);
}

TEST(PrintLayout, PagePictureAndPreviewRectangle) {
    const PrintPage portrait = A4At600(1000, 800, false);
    EXPECT_EQ(PagePreviewSize(portrait), (PrintRect{0, 0, 130, 183}));  // 130 * 141 / 100
    // sx = 4960 * 100 / 1000 = 496, w = 130 * 100 / 496 * 6 * 100 / 100 = 156;
    // sy = 7016 * 100 / 800 = 877, h = 183 * 100 / 877 * 6 = 120.
    const PrintRect r = PreviewPictureRect(portrait, 100, 7, -3);
    EXPECT_EQ(r, (PrintRect{(130 - 156) / 2 + 7, (183 - 120) / 2 - 3, 156, 120}));
}

TEST(PrintLayout, FullPageFitsBothWays) {
    struct Case {
        int width, height;
        bool landscape;
    };
    // Tall on portrait, wide on landscape, nearly square on either, and a
    // tall picture fatter than the page.
    for (const Case c : {Case{600, 900, false}, Case{900, 600, true}, Case{1001, 1000, true},
                         Case{1000, 1001, false}, Case{1000, 1200, false}}) {
        const PrintPage page = A4At600(c.width, c.height, c.landscape);
        const int scale = FullPageScale(page);
        const PrintRect r = PrintedPictureRect(page, scale, 0, 0);
        SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height);
        EXPECT_GE(r.left, 0);
        EXPECT_GE(r.top, 0);
        EXPECT_LE(r.left + r.width, page.pageWidth);
        EXPECT_LE(r.top + r.height, page.pageHeight);
        // It does fill the page one way.
        EXPECT_TRUE(r.width * 100 >= page.pageWidth * 80 || r.height * 100 >= page.pageHeight * 80);
    }
    // A tiny picture is limited to the largest scale.
    EXPECT_EQ(FullPageScale(A4At600(10, 10, false)), kMaxPrintScale);
}

TEST(PrintLayout, CoarsePrinterAndHugePictureStillPrint) {
    // A 72-dpi printer is coarser than the screen: one printer pixel a screen pixel.
    PrintPage page = A4At600(300, 200, true);
    page.printerDpiX = page.printerDpiY = 72;
    page.pageWidth = 842;
    page.pageHeight = 595;
    EXPECT_EQ(PrintRatioX(page), 1);
    EXPECT_EQ(PrintedPictureRect(page, 100, 0, 0).width, 282);
    // A picture far wider than the page in printer pixels does not divide by zero.
    page.pageWidth = 500;
    page.pictureWidth = 65000;
    const PrintRect r = PreviewPictureRect(page, 100, 0, 0);
    EXPECT_GT(r.width, 0);
    EXPECT_TRUE(PrintsLandscape(3, 2));
    EXPECT_FALSE(PrintsLandscape(2, 2));
}

}  // namespace
}  // namespace bv
