/*
 * Computes, in integer percent arithmetic, the page preview's size and where the picture sits on
 * that preview and on the printed page, all from one PrintPage. PagePreviewSize feeds both picture
 * rects, and the printer-to-screen ratios scale the picture in both, so the preview and the print
 * agree.
 */
#include "app/print_layout.h"

#include <algorithm>

namespace bv {

namespace {

constexpr int64_t kPercent = 100;

int Ratio(int printerDpi, int screenDpi) {
    // A screen DPI of 0 or less gives 1; otherwise the quotient is truncated, so 600 over 96 gives
    // 6.
    if (screenDpi <= 0) return 1;
    return std::max(1, printerDpi / screenDpi);
}

// A divisor that is never zero (a picture far larger than the page).
int64_t NonZero(int64_t value) {
    return value == 0 ? 1 : value;
}

int ToInt(int64_t value) {
    return static_cast<int>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

}  // namespace

int PrintRatioX(const PrintPage& page) {
    return Ratio(page.printerDpiX, page.screenDpiX);
}

int PrintRatioY(const PrintPage& page) {
    return Ratio(page.printerDpiY, page.screenDpiY);
}

PrintRect PagePreviewSize(const PrintPage& page) {
    if (page.pageWidth <= 0 || page.pageHeight <= 0) return {0, 0, 0, 0};
    // The page's height per 100 of width: a 6600 x 4800 landscape page gives 72, so its preview is
    // 13000 / 72 = 180 wide and 130 high.
    const int64_t proportion = NonZero(int64_t{page.pageHeight} * kPercent / page.pageWidth);
    PrintRect r;
    if (page.landscape) {
        r.height = kPagePreviewSide;
        r.width = ToInt(kPagePreviewSide * kPercent / proportion);
    } else {
        r.width = kPagePreviewSide;
        r.height = ToInt(kPagePreviewSide * proportion / kPercent);
    }
    return r;
}

int FullPageScale(const PrintPage& page) {
    if (page.pictureWidth <= 0 || page.pictureHeight <= 0) return kDefaultPrintScale;
    // A 4800 x 6600 page at ratio 6 with an 800 x 600 picture fits 100 % by width and 183 % by
    // height; the smaller, less 5, gives 95.
    const int64_t byWidth =
        int64_t{page.pageWidth} * kPercent / (int64_t{PrintRatioX(page)} * page.pictureWidth);
    const int64_t byHeight =
        int64_t{page.pageHeight} * kPercent / (int64_t{PrintRatioY(page)} * page.pictureHeight);
    const int64_t scale = std::min(byWidth, byHeight) - kFullPageScaleMargin;
    return ToInt(std::clamp<int64_t>(scale, kMinPrintScale, kMaxPrintScale));
}

PrintRect PreviewPictureRect(const PrintPage& page, int scale, int offsetX, int offsetY) {
    const PrintRect preview = PagePreviewSize(page);
    if (page.pictureWidth <= 0 || page.pictureHeight <= 0) return {};
    const int64_t sx = NonZero(int64_t{page.pageWidth} * kPercent / page.pictureWidth);
    const int64_t sy = NonZero(int64_t{page.pageHeight} * kPercent / page.pictureHeight);
    // The division comes before the multiplications: with a preview 130 wide, sx 600, ratio 6 and
    // scale 95, 13000 / 600 = 21, times 6 is 126, times 95 over 100 is 119.
    const int64_t w = preview.width * kPercent / sx * PrintRatioX(page) * scale / kPercent;
    const int64_t h = preview.height * kPercent / sy * PrintRatioY(page) * scale / kPercent;
    PrintRect r;
    r.width = ToInt(w);
    r.height = ToInt(h);
    r.left = ToInt((preview.width - w) / 2 + offsetX);
    r.top = ToInt((preview.height - h) / 2 + offsetY);
    return r;
}

PrintRect PrintedPictureRect(const PrintPage& page, int scale, int offsetX, int offsetY) {
    const PrintRect preview = PagePreviewSize(page);
    int64_t w = int64_t{page.pictureWidth} * PrintRatioX(page) * scale / kPercent;
    int64_t h = int64_t{page.pictureHeight} * PrintRatioY(page) * scale / kPercent;
    w = w * kPrintedSizePercent / kPercent;
    h = h * kPrintedSizePercent / kPercent;
    // Offsets in preview pixels become printer pixels in the page-to-preview proportion: offset 10
    // on a 4800-wide page shown 130 wide moves the picture 369.
    const int64_t dx =
        int64_t{offsetX} * page.pageWidth * kPercent / NonZero(preview.width) / kPercent;
    const int64_t dy =
        int64_t{offsetY} * page.pageHeight * kPercent / NonZero(preview.height) / kPercent;
    PrintRect r;
    r.width = ToInt(w);
    r.height = ToInt(h);
    r.left = ToInt((page.pageWidth - w) / 2 + dx);
    r.top = ToInt((page.pageHeight - h) / 2 + dy);
    return r;
}

}  // namespace bv
