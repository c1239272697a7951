#pragma once
// Windows bitmap files: reading the common kinds, writing 24-bit.

#include <cstdint>
#include <string>
#include <vector>

#include "core/raster_image.h"
#include "core/status.h"
#include "io/picture_limits.h"

namespace bv {

// Reads 1, 4 and 8-bit palettised (also RLE4 and RLE8 compressed), 16, 24 and
// 32-bit bitmaps (with or without bit-field masks), bottom-up or top-down, with
// the old 12-byte header or any later one. The result is Bgr24; an alpha channel
// is ignored, as bitmap files rarely mean it.
Result<RasterImage> ReadBmp(const std::string& path, const PictureLimits& limits = {});
Result<RasterImage> DecodeBmp(const uint8_t* data, size_t size, const PictureLimits& limits = {});

// 24 bits per pixel, bottom-up, rows padded to 4 bytes, a 40-byte header, no
// resolution. Any alpha of a Bgra32 picture is dropped. Files are replaced atomically.
Status WriteBmp(const RasterImage& image, const std::string& path);
Result<std::vector<uint8_t>> EncodeBmp(const RasterImage& image);

}  // namespace bv
