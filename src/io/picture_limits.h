#pragma once
// Size limits every picture reader checks before it allocates pixels.

#include <cstdint>

#include "core/status.h"

namespace bv {

struct PictureLimits {
    // The largest side a JPEG can carry; other formats are held to it too.
    int64_t maxSide = 65500;
    int64_t maxPixels = 300'000'000;
};

// Ok when a picture of the declared size may be decoded; otherwise the message
// that names the size and the limits. Zero or negative sides are refused as well.
Status CheckPictureSize(int64_t width, int64_t height, const PictureLimits& limits);

}  // namespace bv
