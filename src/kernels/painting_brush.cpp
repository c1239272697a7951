/*
 * Turns a picture into a stampable brush. The constructor copies each pixel's B, G and R into
 * colour_, repeats its alpha in three bytes of alpha_, and records for each row the columns from
 * the first to the last non-zero alpha. Stamp then walks only that span, clipped to the target,
 * and blends byte for byte with the matching alpha.
 */
#include "kernels/painting_brush.h"

#include <algorithm>

namespace bv {

ColourBrush::ColourBrush(const RasterImage& picture)
    : width_(picture.width()),
      height_(picture.height()),
      colour_(static_cast<size_t>(picture.width()) * picture.height() * 3),
      alpha_(colour_.size()),
      spanBegin_(static_cast<size_t>(std::max(0, picture.height())), 0),
      spanEnd_(spanBegin_.size(), 0) {
    const bool hasAlpha = picture.format() == PixelFormat::Bgra32;
    const int step = picture.bytesPerPixel();
    for (int y = 0; y < height_; ++y) {
        const uint8_t* src = picture.row(y);
        uint8_t* colour = ColourRow(y);
        uint8_t* alpha = alpha_.data() + static_cast<size_t>(y) * 3 * width_;
        // A row with no alpha at all keeps first = width and last = -1, so its span [width, 0) is
        // empty and Stamp skips it.
        int first = width_, last = -1;
        for (int x = 0; x < width_; ++x) {
            const uint8_t a = hasAlpha ? src[step * x + 3] : 255;
            for (int c = 0; c < 3; ++c) {
                colour[3 * x + c] = src[step * x + c];
                alpha[3 * x + c] = a;
            }
            if (a != 0) {
                first = std::min(first, x);
                last = x;
            }
        }
        spanBegin_[y] = first;
        spanEnd_[y] = last + 1;
    }
}

void ColourBrush::Stamp(RasterImage& target, int px, int py, int keep, int weight) const {
    const int v0 = std::max(0, -py), v1 = std::min(height_, target.height() - py);
    const uint16_t k = static_cast<uint16_t>(keep), w = static_cast<uint16_t>(weight);
    for (int v = v0; v < v1; ++v) {
        const int u0 = std::max(spanBegin_[v], -px);
        const int u1 = std::min(spanEnd_[v], target.width() - px);
        if (u0 >= u1) continue;
        const uint8_t* colour = ColourRow(v) + 3 * u0;
        const uint8_t* alpha = alpha_.data() + static_cast<size_t>(v) * 3 * width_ + 3 * u0;
        uint8_t* t = target.row(py + v) + 3 * (px + u0);
        const int n = 3 * (u1 - u0);
        // Every intermediate fits 16 bits: 255 * 255 at most.
        for (int i = 0; i < n; ++i) {
            const uint16_t a = alpha[i], p = t[i];
            // Example: a = 255, t = 100, brush 200, keep 200, weight 40 gives mix 200 and (20000 +
            // 8000) / 255 = 109.
            const uint16_t mix = static_cast<uint16_t>((p * (255 - a) + colour[i] * a) / 255);
            const uint16_t moved = static_cast<uint16_t>((k * p + w * mix) / 255);
            // Zero-alpha bytes inside a span are left alone; blending them would still turn t into
            // (keep + weight) * t / 255.
            t[i] = static_cast<uint8_t>(a != 0 ? moved : p);
        }
    }
}

}  // namespace bv
