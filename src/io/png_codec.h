#pragma once
// PNG reading (every colour type and depth) and writing (8-bit RGBA, opaque).

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "core/raster_image.h"
#include "core/status.h"
#include "io/picture_limits.h"

namespace bv {

// The picture as Bgr24, composited on white: a pixel of alpha a becomes
// (c * a + 255 * (255 - a) + 127) / 255 in each channel.
Result<RasterImage> ReadPng(const std::string& path, const PictureLimits& limits = {});
Result<RasterImage> DecodePng(const uint8_t* data, size_t size, const PictureLimits& limits = {});

// The picture as Bgra32 with its alpha (straight, not premultiplied) and the alpha mark.
Result<RasterImage> ReadPngWithAlpha(const std::string& path, const PictureLimits& limits = {});
Result<RasterImage> DecodePngWithAlpha(const uint8_t* data, size_t size,
                                       const PictureLimits& limits = {});

// 8 bits per channel, colour type RGBA with every alpha 255, zlib level 3. Any
// alpha of a Bgra32 picture is ignored. The file is replaced atomically.
Status WritePng(const RasterImage& image, const std::string& path);
// Encodes to an open stream and flushes it; a failed write gives the system's
// reason ("No space left on device.").
Status WritePngToStream(const RasterImage& image, std::FILE* stream);
Result<std::vector<uint8_t>> EncodePng(const RasterImage& image);

// One channel of a pixel of alpha a laid on white.
constexpr uint8_t CompositeOnWhite(int channel, int alpha) {
    return static_cast<uint8_t>((channel * alpha + 255 * (255 - alpha) + 127) / 255);
}

}  // namespace bv
