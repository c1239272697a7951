/*
 * Builds a drop shadow to the right of and below a picture rectangle on a background.
 * ImageShadowStrips copies each of the two bands out of the background, darkens it line by line
 * (darkest next to the picture), box-blurs it twice and returns it with its position.
 * PaintImageShadow pastes those strips back. The depth, inset and brightness helpers supply the
 * per-line numbers, and every block is clipped to the background before it is copied.
 */
#include "app/picture_shadow.h"

#include <algorithm>
#include <cstring>

#include "core/filters.h"
#include "core/tone.h"

namespace bv {

namespace {

constexpr int kMaxShadowDepth = 7;
constexpr int kShadowDepthDivisor = 35;
constexpr int kSmallPictureHeight = 200;
constexpr int kShadowSmoothings = 2;
constexpr int kShadowStepBrightness = 5;
constexpr int kDarkestShadow = -35;

// Right and bottom are exclusive; no overlap, or an empty input, gives an empty rectangle.
PixelRect Intersected(const PixelRect& a, const PixelRect& b) {
    if (a.empty() || b.empty()) return {};
    const int left = std::max(a.left, b.left);
    const int top = std::max(a.top, b.top);
    const int right = std::min(a.left + a.width, b.left + b.width);
    const int bottom = std::min(a.top + a.height, b.top + b.height);
    if (right <= left || bottom <= top) return {};
    return {left, top, right - left, bottom - top};
}

PixelRect Bounds(const RasterImage& img) {
    return {0, 0, img.width(), img.height()};
}

// block must lie inside src; callers clip it with Intersected first.
RasterImage CopyBlock(const RasterImage& src, const PixelRect& block) {
    RasterImage out(block.width, block.height, src.format());
    const size_t bytes = static_cast<size_t>(block.width) * src.bytesPerPixel();
    const size_t offset = static_cast<size_t>(block.left) * src.bytesPerPixel();
    for (int y = 0; y < block.height; ++y)
        std::memcpy(out.row(y), src.row(block.top + y) + offset, bytes);
    return out;
}

// block must fit at left, top and have dst's pixel format, since the byte count comes from dst.
void PasteBlock(RasterImage& dst, const RasterImage& block, int left, int top) {
    const size_t bytes = static_cast<size_t>(block.width()) * dst.bytesPerPixel();
    const size_t offset = static_cast<size_t>(left) * dst.bytesPerPixel();
    for (int y = 0; y < block.height(); ++y)
        std::memcpy(dst.row(top + y) + offset, block.row(y), bytes);
}

// Brightens (darkens for v < 0) one block of the strip, clipped to it; the
// block is given in background coordinates.
Status AdjustBlock(ShadowStrip& strip, PixelRect block, int v) {
    // Moved into the strip's coordinates before clipping, so the parts outside the strip are
    // skipped.
    block.left -= strip.left;
    block.top -= strip.top;
    const PixelRect area = Intersected(block, Bounds(strip.pixels));
    if (area.empty()) return Status::Ok();
    // The clipped area is adjusted on a copy and pasted back, so the rest of the strip is left as
    // it was.
    RasterImage pixels = CopyBlock(strip.pixels, area);
    if (Status s = AdjustBrightness(pixels, v); !s.ok()) return s;
    PasteBlock(strip.pixels, pixels, area.left, area.top);
    return Status::Ok();
}

}  // namespace

int ImageShadowDepth(int displayedHeight) {
    // Example: a picture shown 140 pixels high gets 140 / 35 = 4; from 201 pixels up it is 7; a
    // negative height gives 0.
    if (displayedHeight <= kSmallPictureHeight)
        return std::max(0, displayedHeight) / kShadowDepthDivisor;
    return kMaxShadowDepth;
}

int ImageShadowInset(int depth, int count) {
    // Example: depth 7 and count 3 give 14 + 1 = 15 pixels in from the picture's left or top.
    return 2 * depth + count / 2;
}

int ImageShadowBrightness(int count) {
    // count 0 gives -35 and each step adds 5, so at depth 7 the outermost line gets 0 and is left
    // unchanged.
    return count * kShadowStepBrightness + kDarkestShadow;
}

Result<std::vector<ShadowStrip>> ImageShadowStrips(const RasterImage& background,
                                                   const PixelRect& image) {
    std::vector<ShadowStrip> strips;
    // An empty picture or background gives no strips and no error.
    if (image.empty() || background.empty()) return strips;
    const int a = ImageShadowDepth(image.height);
    const int right = image.left + image.width;  // first column right of the picture
    const int below = image.top + image.height;  // first row below it
    // The right strip is a + 1 columns beside the picture; the bottom one is a + 1 rows under it
    // and reaches a + 1 columns past its right edge, covering the corner.
    const PixelRect areas[] = {{right, image.top, a + 1, image.height},
                               {image.left, below, image.width + a + 1, a + 1}};
    for (const PixelRect& area : areas) {
        const PixelRect inside = Intersected(area, Bounds(background));
        if (inside.empty()) continue;
        ShadowStrip strip{inside.left, inside.top, CopyBlock(background, inside)};
        strip.pixels.SetFormat(PixelFormat::Bgr24);
        // Row (column) count darkens the corner pixels up to its own distance,
        // so each corner pixel is darkened once, by its farther distance.
        for (int count = 0; count <= a; ++count) {
            const int inset = ImageShadowInset(a, count);
            const int v = ImageShadowBrightness(count);
            const int rowLeft = image.left + inset;
            // The row at distance count starts inset pixels in from the picture's left and ends at
            // column right + count, the column of the same distance.
            const PixelRect row{rowLeft, below + count, right + count + 1 - rowLeft, 1};
            const int columnTop = image.top + inset;
            // The column stops just above row below + count, so the pixel where the two meet is
            // changed only by the row.
            const PixelRect column{right + count, columnTop, 1, below + count - columnTop};
            if (Status s = AdjustBlock(strip, row, v); !s.ok()) return s;
            if (Status s = AdjustBlock(strip, column, v); !s.ok()) return s;
        }
        // The smoothing keeps the strip's outer pixels, so the row (column)
        // next to the picture stays the darkest.
        for (int i = 0; i < kShadowSmoothings; ++i) BoxBlur(strip.pixels);
        strips.push_back(std::move(strip));
    }
    return strips;
}

Status PaintImageShadow(RasterImage& background, const PixelRect& image) {
    // The background is made Bgr24 first, so the Bgr24 strips paste into it byte for byte.
    background.SetFormat(PixelFormat::Bgr24);
    Result<std::vector<ShadowStrip>> strips = ImageShadowStrips(background, image);
    if (!strips.ok()) return strips.status();
    for (const ShadowStrip& strip : *strips)
        PasteBlock(background, strip.pixels, strip.left, strip.top);
    return Status::Ok();
}

Result<RasterImage> CropBandPicture(RasterImage picture) {
    // An adjustment error is returned in place of the picture.
    if (Status s = AdjustBrightness(picture, kCropBandBrightness); !s.ok()) return s;
    return picture;
}

}  // namespace bv
