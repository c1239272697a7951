#pragma once
// Where the result picture goes on a printed page and on the small picture of
// the page the print window shows. Integer arithmetic in the order given, so
// that the preview and the page agree with what the user was shown.

#include <cstdint>

namespace bv {

inline constexpr int kMinPrintScale = 5;
inline constexpr int kMaxPrintScale = 1000;
inline constexpr int kDefaultPrintScale = 100;
inline constexpr int kMaxPrintOffset = 200;  // preview pixels, either way
// The page picture is this many pixels on its shorter side.
inline constexpr int kPagePreviewSide = 130;
// The printed picture is this percentage of its computed size.
inline constexpr int kPrintedSizePercent = 94;
// Full page leaves this many percent of scale as a margin.
inline constexpr int kFullPageScaleMargin = 5;

enum class PrintPlacement { FullPage, Centred, UserDefined };

// What the geometry needs to know of the printer, the picture and the screen.
struct PrintPage {
    int pageWidth = 0;  // printable area, printer pixels
    int pageHeight = 0;
    int printerDpiX = 0;
    int printerDpiY = 0;
    int screenDpiX = 96;
    int screenDpiY = 96;
    bool landscape = false;
    int pictureWidth = 0;  // the result picture, its own pixels
    int pictureHeight = 0;
};

struct PrintRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const PrintRect&, const PrintRect&) = default;
};

// Printer pixels per screen pixel, each way (integer; at least 1, so that a
// printer coarser than the screen still prints the picture).
int PrintRatioX(const PrintPage& page);
int PrintRatioY(const PrintPage& page);

// The page picture's size: 130 wide (portrait) or 130 high (landscape), the
// other side in the page's proportions.
PrintRect PagePreviewSize(const PrintPage& page);

// The scale that fills the page: the picture's longer fit less the margin,
// limited to the scale's range. The picture fits both ways, so that a nearly
// square picture on a page of the other shape is not cut off.
int FullPageScale(const PrintPage& page);

// The picture on the page picture at scale percent, moved by the offsets
// (preview pixels).
PrintRect PreviewPictureRect(const PrintPage& page, int scale, int offsetX, int offsetY);

// The picture on the printed page, in printer pixels from the printable
// area's top-left corner.
PrintRect PrintedPictureRect(const PrintPage& page, int scale, int offsetX, int offsetY);

// Whether the picture should be printed across (wider than high).
inline bool PrintsLandscape(int pictureWidth, int pictureHeight) {
    return pictureWidth > pictureHeight;
}

}  // namespace bv
