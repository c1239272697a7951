#pragma once
// JPEG reading and writing through libjpeg-turbo, from files and from memory (the
// undo history keeps its snapshots as JPEG bytes).

#include <cstdint>
#include <string>
#include <vector>

#include "core/raster_image.h"
#include "core/status.h"
#include "io/picture_limits.h"

namespace bv {

constexpr int kJpegSaveQuality = 95;

// Decodes any baseline or progressive JPEG (colour, grey or CMYK) to Bgr24. A file
// that ends before its last scan is refused instead of being filled with grey.
Result<RasterImage> ReadJpeg(const std::string& path, const PictureLimits& limits = {});
Result<RasterImage> DecodeJpeg(const uint8_t* data, size_t size, const PictureLimits& limits = {});
Result<RasterImage> DecodeJpeg(const std::vector<uint8_t>& bytes, const PictureLimits& limits = {});

// 24-bit colour with a JFIF segment at the start of the file. dpi > 0 writes that
// density (units 1) into the JFIF segment; 0 leaves the encoder's default (no
// units, 1:1). Any alpha of a Bgra32 picture is ignored. Files are replaced
// atomically.
Status WriteJpeg(const RasterImage& image, const std::string& path, int quality = kJpegSaveQuality,
                 int dpi = 0);
Result<std::vector<uint8_t>> EncodeJpeg(const RasterImage& image, int quality = kJpegSaveQuality,
                                        int dpi = 0);

}  // namespace bv
