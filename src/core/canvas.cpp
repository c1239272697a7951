/*
 * Implements Canvas's raster operations on the image it wraps: fills of rectangles and spans,
 * plain and alpha-blended image copies, and the nearest-pixel stretch shared by CopyRect and
 * StretchDraw. Each operation clips to the image first and writes bytes in the order blue, green,
 * red, plus alpha for four-byte pixels. StretchCopy maps each target pixel to a range of source
 * pixels, ANDs their bytes together and writes the result through PutPixel. It reuses rowMin_ and
 * rowMax_ between calls and hands unscaled, unblended copies of equal pixel size to CopySameSize.
 */
#include "core/canvas.h"

#include <algorithm>
#include <cstring>

namespace bv {

void Canvas::FillRect(const Rect& rect) {
    const int left = std::max(rect.left, 0);
    const int top = std::max(rect.top, 0);
    const int right = std::min(rect.right, image_.width());
    const int bottom = std::min(rect.bottom, image_.height());
    // A rectangle that is empty or reversed after clipping draws nothing.
    if (left >= right || top >= bottom) return;
    const uint8_t b = static_cast<uint8_t>(ColourBlue(brush.colour));
    const uint8_t g = static_cast<uint8_t>(ColourGreen(brush.colour));
    const uint8_t r = static_cast<uint8_t>(ColourRed(brush.colour));
    const int bpp = image_.bytesPerPixel();
    for (int y = top; y < bottom; ++y) {
        uint8_t* p = image_.row(y) + static_cast<size_t>(left) * bpp;
        for (int x = left; x < right; ++x, p += bpp) {
            p[0] = b;
            p[1] = g;
            p[2] = r;
            // Four-byte targets are made opaque.
            if (bpp == 4) p[3] = 255;
        }
    }
}

void Canvas::Draw(int x, int y, const RasterImage& image) {
    const int x0 = std::max(x, 0);
    const int y0 = std::max(y, 0);
    const int x1 = std::min(x + image.width(), image_.width());
    const int y1 = std::min(y + image.height(), image_.height());
    if (x0 >= x1 || y0 >= y1) return;
    const int inBpp = image.bytesPerPixel();
    const int outBpp = image_.bytesPerPixel();
    // Blending happens only for a Bgra32 source carrying the alpha mark; any other source is
    // copied opaquely.
    const bool blend = image.format() == PixelFormat::Bgra32 && image.alphaMarked();
    for (int ty = y0; ty < y1; ++ty) {
        const uint8_t* in = image.row(ty - y) + static_cast<size_t>(x0 - x) * inBpp;
        uint8_t* out = image_.row(ty) + static_cast<size_t>(x0) * outBpp;
        // When no blending is needed and both sides use the same bytes per pixel, the clipped row
        // is copied in one memcpy.
        if (!blend && inBpp == outBpp) {
            std::memcpy(out, in, static_cast<size_t>(x1 - x0) * inBpp);
            continue;
        }
        for (int tx = x0; tx < x1; ++tx, in += inBpp, out += outBpp) {
            if (blend) {
                // Straight-alpha source-over, rounded to the nearest byte.
                const int a = in[3];
                for (int c = 0; c < 3; ++c)
                    out[c] = static_cast<uint8_t>((in[c] * a + out[c] * (255 - a) + 127) / 255);
                if (outBpp == 4)
                    out[3] = static_cast<uint8_t>(a + (out[3] * (255 - a) + 127) / 255);
            } else {
                out[0] = in[0];
                out[1] = in[1];
                out[2] = in[2];
                // A three-byte source copied into a four-byte target becomes opaque.
                if (outBpp == 4) out[3] = inBpp == 4 ? in[3] : 255;
            }
        }
    }
}

namespace {

// The source range [first, last) that target index i of n takes from m source
// pixels: [floor(i*m/n), floor((i+1)*m/n)), at least one pixel.
void SourceRange(int i, int n, int m, int& first, int& last) {
    // The products are taken in 64 bits so i * m cannot overflow. For n = 3 and m = 2 the ranges
    // are [0,1), [0,1) and [1,2), so column 0 repeats. For n = 2 and m = 4 they are [0,2) and
    // [2,4).
    first = static_cast<int>(static_cast<int64_t>(i) * m / n);
    last = std::max(static_cast<int>(static_cast<int64_t>(i + 1) * m / n), first + 1);
}

// Writes one pixel: straight-alpha source-over when blending, else an opaque copy
// (a Bgra32 target takes the given alpha).
inline void PutPixel(uint8_t* out, int outBpp, const uint8_t bgra[4], bool blend) {
    if (blend) {
        const int a = bgra[3];
        for (int c = 0; c < 3; ++c)
            out[c] = static_cast<uint8_t>((bgra[c] * a + out[c] * (255 - a) + 127) / 255);
        if (outBpp == 4) out[3] = static_cast<uint8_t>(a + (out[3] * (255 - a) + 127) / 255);
        return;
    }
    out[0] = bgra[0];
    out[1] = bgra[1];
    out[2] = bgra[2];
    // Without blending, the alpha in bgra is stored as given. In StretchCopy that stays 255 for a
    // three-byte source.
    if (outBpp == 4) out[3] = bgra[3];
}

}  // namespace

void Canvas::CopyRect(const Rect& destRect, const RasterImage& source, const Rect& sourceRect) {
    // CopyRect ANDs every source pixel that falls on a target pixel and never blends.
    StretchCopy(destRect, source, sourceRect, true, false);
}

void Canvas::StretchDraw(const Rect& destRect, const RasterImage& image) {
    const bool blend = image.format() == PixelFormat::Bgra32 && image.alphaMarked();
    // StretchDraw always takes the whole image and only one source pixel per target, since
    // combineByAnd is false.
    StretchCopy(destRect, image, {0, 0, image.width(), image.height()}, false, blend);
}

void Canvas::StretchCopy(const Rect& destRect, const RasterImage& source, const Rect& sourceRect,
                         bool combineByAnd, bool blend) {
    const int dw = destRect.width();
    const int dh = destRect.height();
    const int sw = sourceRect.width();
    const int sh = sourceRect.height();
    if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0 || source.empty()) return;
    if (&source == &image_) {
        // Copying from this canvas's own image works on a snapshot, so later target pixels read
        // the original bytes and not ones this call has already written.
        const RasterImage copy = source;  // reads must not see this call's writes
        StretchCopy(destRect, copy, sourceRect, combineByAnd, blend);
        return;
    }
    const int x0 = std::max(destRect.left, 0);
    const int x1 = std::min(destRect.right, image_.width());
    const int y0 = std::max(destRect.top, 0);
    const int y1 = std::min(destRect.bottom, image_.height());
    if (x0 >= x1 || y0 >= y1) return;
    const int inBpp = source.bytesPerPixel();
    const int outBpp = image_.bytesPerPixel();
    // Unscaled opaque copies skip the per-pixel mapping. CopySameSize also does its own clipping
    // against the source.
    if (dw == sw && dh == sh && inBpp == outBpp && !blend) {
        CopySameSize(destRect, source, sourceRect);
        return;
    }

    // Source columns of every target column, clipped to the source image.
    rowMin_.resize(x1 - x0);
    rowMax_.resize(x1 - x0);
    for (int tx = x0; tx < x1; ++tx) {
        int first, last;
        SourceRange(tx - destRect.left, dw, sw, first, last);
        first += sourceRect.left;
        // When not combining, the range shrinks to its first pixel, so target column i reads
        // source column floor(i * sw / dw) only.
        last = combineByAnd ? last + sourceRect.left : first + 1;
        rowMin_[tx - x0] = std::max(first, 0);
        // Source columns outside the image are dropped from the AND; an empty range then skips the
        // target pixel.
        rowMax_[tx - x0] = std::min(last, source.width());
    }
    for (int ty = y0; ty < y1; ++ty) {
        int first, last;
        SourceRange(ty - destRect.top, dh, sh, first, last);
        first += sourceRect.top;
        last = combineByAnd ? last + sourceRect.top : first + 1;
        first = std::max(first, 0);
        last = std::min(last, source.height());
        // A target row whose whole source range is clipped away keeps its pixels.
        if (first >= last) continue;
        uint8_t* out = image_.row(ty);
        for (int tx = x0; tx < x1; ++tx) {
            const int c0 = rowMin_[tx - x0];
            const int c1 = rowMax_[tx - x0];
            if (c0 >= c1) continue;
            // Starting from all ones means the first pixel ANDed in is taken unchanged; for a
            // three-byte source, alpha stays 255.
            uint8_t px[4] = {255, 255, 255, 255};
            for (int sy = first; sy < last; ++sy) {
                const uint8_t* in = source.row(sy) + static_cast<size_t>(c0) * inBpp;
                for (int sx = c0; sx < c1; ++sx, in += inBpp) {
                    px[0] &= in[0];
                    px[1] &= in[1];
                    px[2] &= in[2];
                    if (inBpp == 4) px[3] &= in[3];
                }
            }
            PutPixel(out + static_cast<size_t>(tx) * outBpp, outBpp, px, blend);
        }
    }
}

void Canvas::CopySameSize(const Rect& destRect, const RasterImage& source, const Rect& sourceRect) {
    const int dx = sourceRect.left - destRect.left;
    const int dy = sourceRect.top - destRect.top;
    // dx turns a target x into a source x, and -dx keeps that source x at 0 or more. With
    // sourceRect.left 5 and destRect.left 2, dx is 3, so target x 2 reads source x 5.
    const int x0 = std::max({destRect.left, 0, -dx});
    const int x1 = std::min({destRect.right, image_.width(), source.width() - dx});
    const int y0 = std::max({destRect.top, 0, -dy});
    const int y1 = std::min({destRect.bottom, image_.height(), source.height() - dy});
    if (x0 >= x1) return;
    // The target's bytes per pixel serve both sides; this is reached only when both images use the
    // same size.
    const int bpp = image_.bytesPerPixel();
    for (int y = y0; y < y1; ++y)
        std::memcpy(image_.row(y) + static_cast<size_t>(x0) * bpp,
                    source.row(y + dy) + static_cast<size_t>(x0 + dx) * bpp,
                    static_cast<size_t>(x1 - x0) * bpp);
}

void Canvas::FillSpan(int y, int x0, int x1, Colour colour) {
    if (y < 0 || y >= image_.height()) return;
    x0 = std::max(x0, 0);
    x1 = std::min(x1, image_.width());
    if (x0 >= x1) return;
    const uint8_t b = static_cast<uint8_t>(ColourBlue(colour));
    const uint8_t g = static_cast<uint8_t>(ColourGreen(colour));
    const uint8_t r = static_cast<uint8_t>(ColourRed(colour));
    const int bpp = image_.bytesPerPixel();
    uint8_t* p = image_.row(y) + static_cast<size_t>(x0) * bpp;
    for (int x = x0; x < x1; ++x, p += bpp) {
        p[0] = b;
        p[1] = g;
        p[2] = r;
        if (bpp == 4) p[3] = 255;
    }
}

void Canvas::FillSpans(std::span<const Span> spans, Colour colour) {
    for (const Span& s : spans) FillSpan(s.y, s.x0, s.x1, colour);
}

Colour Canvas::GetPixel(int x, int y) const {
    // Reads outside the image return kBlack, and writes outside it are ignored.
    if (x < 0 || y < 0 || x >= image_.width() || y >= image_.height()) return kBlack;
    return image_.GetPixel(x, y);
}

void Canvas::SetPixel(int x, int y, Colour colour) {
    if (x < 0 || y < 0 || x >= image_.width() || y >= image_.height()) return;
    image_.SetPixel(x, y, colour);
}

}  // namespace bv
