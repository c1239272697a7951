#pragma once
// Size limits every picture reader checks before it allocates pixels.

#include <cstddef>
#include <cstdint>

#include "core/status.h"

namespace bv {

struct PictureLimits {
    // The largest side a JPEG can carry; other formats are held to it too.
    int64_t maxSide = 65500;
    int64_t maxPixels = 300'000'000;
};

// The most bytes a picture file within the limits is read for: four bytes a
// pixel (a 32-bit BMP, the largest plain storage) and a megabyte of headers.
size_t MaxPictureFileBytes(const PictureLimits& limits);

// Custom brush pictures: a brush is drawn as a square 1.42 times its longer
// side, so their limits are far below a photograph's.
inline constexpr PictureLimits kBrushPictureLimits{4096, 16'000'000};

// Ok when a picture of the declared size may be decoded; otherwise the message
// that names the size and the limits. Zero or negative sides are refused as well.
Status CheckPictureSize(int64_t width, int64_t height, const PictureLimits& limits);

}  // namespace bv
