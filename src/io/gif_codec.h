#pragma once
// GIF reading through giflib: the first frame only.

#include <cstdint>
#include <string>

#include "core/raster_image.h"
#include "core/status.h"
#include "io/picture_limits.h"

namespace bv {

// The first frame placed on the logical screen at its offset, as Bgr24. Its
// transparent pixels and the screen area it does not cover come out white.
Result<RasterImage> ReadGif(const std::string& path, const PictureLimits& limits = {});
Result<RasterImage> DecodeGif(const uint8_t* data, size_t size, const PictureLimits& limits = {});

}  // namespace bv
