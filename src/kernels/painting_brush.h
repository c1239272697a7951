#pragma once
// The recolourable brush of the quick brushstroke painting: its colour and
// its alpha kept byte by byte (alpha repeated for B, G and R) so a stamp is
// one straight run of bytes per row, and the run of each row that has any
// alpha at all.

#include <cstdint>
#include <vector>

#include "core/raster_image.h"

namespace bv {

class ColourBrush {
  public:
    ColourBrush() = default;
    // From a Bgra32 picture with alpha (a Bgr24 picture counts as opaque).
    explicit ColourBrush(const RasterImage& picture);

    int width() const { return width_; }
    int height() const { return height_; }
    // 3 * width bytes: B, G, R of each pixel.
    uint8_t* ColourRow(int y) { return colour_.data() + static_cast<size_t>(y) * 3 * width_; }
    const uint8_t* ColourRow(int y) const {
        return colour_.data() + static_cast<size_t>(y) * 3 * width_;
    }
    uint8_t Alpha(int x, int y) const {
        return alpha_[static_cast<size_t>(y) * 3 * width_ + 3 * x];
    }

    // Stamps the brush with its top-left corner at (px, py) into a Bgr24
    // target, clipped: every brush pixel of alpha a > 0 moves each channel t
    // of its target pixel to (keep * t + weight * mix) / 255 with
    // mix = (t * (255 - a) + brush * a) / 255. keep + weight must not exceed 255.
    void Stamp(RasterImage& target, int px, int py, int keep, int weight) const;

  private:
    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> colour_;
    std::vector<uint8_t> alpha_;
    std::vector<int> spanBegin_;  // per row: first and one past the last
    std::vector<int> spanEnd_;    // column of non-zero alpha
};

}  // namespace bv
