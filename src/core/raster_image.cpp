/*
 * RasterImage keeps its pixels in one byte vector, row after row, each row padded to a stride that
 * is a multiple of four bytes, with blue, green and red first in every pixel. SetSize reallocates
 * and zeroes all bytes; SetFormat builds a converted copy and moves it into place.
 */
#include "core/raster_image.h"

#include <algorithm>
#include <cstring>

namespace bv {

namespace {
size_t StrideFor(int width, PixelFormat format) {
    const size_t bytes = static_cast<size_t>(std::max(width, 0)) * BytesPerPixel(format);
    // Rounds the row up to four bytes, e.g. 15 bytes of pixels give a stride of 16.
    return (bytes + 3) & ~static_cast<size_t>(3);
}
}  // namespace

RasterImage::RasterImage(int width, int height, PixelFormat format) : format_(format) {
    SetSize(width, height);
}

void RasterImage::SetSize(int width, int height) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    stride_ = StrideFor(width_, format_);
    // Every earlier pixel is discarded and all bytes, padding included, are zero.
    data_.assign(stride_ * static_cast<size_t>(height_), 0);
}

void RasterImage::SetFormat(PixelFormat format) {
    // An unchanged format returns early, leaving the alpha mark as it is.
    if (format == format_) return;
    RasterImage converted(width_, height_, format);
    const int inBpp = bytesPerPixel();
    const int outBpp = converted.bytesPerPixel();
    for (int y = 0; y < height_; ++y) {
        const uint8_t* in = row(y);
        uint8_t* out = converted.row(y);
        for (int x = 0; x < width_; ++x) {
            out[x * outBpp] = in[x * inBpp];
            out[x * outBpp + 1] = in[x * inBpp + 1];
            out[x * outBpp + 2] = in[x * inBpp + 2];
            // A fourth byte is set opaque when widening; narrowing drops it.
            if (outBpp == 4) out[x * outBpp + 3] = 255;
        }
    }
    // The alpha mark survives only when converting into Bgra32.
    converted.alphaMarked_ = format == PixelFormat::Bgra32 && alphaMarked_;
    *this = std::move(converted);
}

void RasterImage::Fill(Colour colour) {
    const uint8_t b = static_cast<uint8_t>(ColourBlue(colour));
    const uint8_t g = static_cast<uint8_t>(ColourGreen(colour));
    const uint8_t r = static_cast<uint8_t>(ColourRed(colour));
    const int bpp = bytesPerPixel();
    for (int y = 0; y < height_; ++y) {
        uint8_t* p = row(y);
        for (int x = 0; x < width_; ++x, p += bpp) {
            p[0] = b;
            p[1] = g;
            p[2] = r;
            if (bpp == 4) p[3] = 255;
        }
    }
}

Colour RasterImage::GetPixel(int x, int y) const {
    const uint8_t* p = row(y) + static_cast<size_t>(x) * bytesPerPixel();
    return RgbColour(p[2], p[1], p[0]);
}

void RasterImage::SetPixel(int x, int y, Colour colour) {
    uint8_t* p = row(y) + static_cast<size_t>(x) * bytesPerPixel();
    p[0] = static_cast<uint8_t>(ColourBlue(colour));
    p[1] = static_cast<uint8_t>(ColourGreen(colour));
    // The alpha byte of a Bgra32 pixel is left untouched.
    p[2] = static_cast<uint8_t>(ColourRed(colour));
}

uint8_t RasterImage::Alpha(int x, int y) const {
    // Formats without alpha report every pixel as opaque.
    return format_ == PixelFormat::Bgra32 ? row(y)[static_cast<size_t>(x) * 4 + 3] : 255;
}

bool RasterImage::SamePixels(const RasterImage& other) const {
    if (width_ != other.width_ || height_ != other.height_ || format_ != other.format_)
        return false;
    // Only the pixel bytes of each row are compared, so differing padding does not matter.
    const size_t used = static_cast<size_t>(width_) * bytesPerPixel();
    for (int y = 0; y < height_; ++y) {
        if (std::memcmp(row(y), other.row(y), used) != 0) return false;
    }
    return true;
}

}  // namespace bv
