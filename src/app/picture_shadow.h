#pragma once
// The shadow the main window's panels draw along the right and bottom edges of
// a picture that leaves some of the panel uncovered, and the brightened copy
// the crop band shows. The windows only convert and paint what this gives.

#include <vector>

#include "core/raster_image.h"
#include "core/status.h"

namespace bv {

// The brightening of the crop band over the source.
inline constexpr int kCropBandBrightness = 55;

// A rectangle of pixels; a side of 0 or less makes it empty.
struct PixelRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool empty() const { return width <= 0 || height <= 0; }
    bool operator==(const PixelRect&) const = default;
};

// The shadow's depth: displayed height / 35 up to 200 pixels high, else 7.
int ImageShadowDepth(int displayedHeight);
// How far inward the shadow row (column) at distance count starts: 2a + count / 2.
int ImageShadowInset(int depth, int count);
// The brightness change of the shadow row (column) at distance count (negative darkens).
int ImageShadowBrightness(int count);

// One strip of the shadow: its pixels and where they go on the background.
struct ShadowStrip {
    int left = 0;
    int top = 0;
    RasterImage pixels;
};

// The background (Bgr24) along the right and bottom edges of the picture
// rectangle, darkened row by row (column by column) and smoothed twice; the
// strips are clipped to the background. None for an empty picture.
Result<std::vector<ShadowStrip>> ImageShadowStrips(const RasterImage& background,
                                                   const PixelRect& image);
// The background with the strips of ImageShadowStrips written onto it.
Status PaintImageShadow(RasterImage& background, const PixelRect& image);

// The picture (made Bgr24) with every channel brightened for the crop band.
Result<RasterImage> CropBandPicture(RasterImage picture);

}  // namespace bv
