#pragma once
// Opening and saving picture files: the codec is chosen by the file's extension,
// or by the first bytes for data of unknown origin (downloads).

#include <cstdint>
#include <string>
#include <vector>

#include "core/raster_image.h"
#include "core/status.h"
#include "io/picture_limits.h"

namespace bv {

enum class PictureFormat { Unknown, Bmp, Gif, Png, Jpeg };

// Tests in this order: "BM" at bytes 0-1, "GIF" at 0-2, "PNG" at 1-3, 0xFF 0xD8
// at 0-1. Data too short for a test does not match it.
PictureFormat SniffPictureFormat(const uint8_t* data, size_t size);

// Decodes by signature to Bgr24 (PNG and GIF transparency on white). Data with
// none of the four signatures fails with "Unrecognized file format!".
Result<RasterImage> DecodePictureBytes(const uint8_t* data, size_t size,
                                       const PictureLimits& limits = {});
Result<RasterImage> DecodePictureBytes(const std::vector<uint8_t>& bytes,
                                       const PictureLimits& limits = {});

// The extension of the file name in lower case with its dot (".jpeg"), or "".
std::string LowerCaseExtension(const std::string& path);

// By extension: .jpg/.jpeg JPEG, .png PNG composited on white, .bmp BMP, .gif
// GIF; any other extension is decoded by signature. The result is Bgr24.
Result<RasterImage> LoadPicture(const std::string& path, const PictureLimits& limits = {});

// By extension: .jpg/.jpeg JPEG at quality 95 (with jpegDpi in its JFIF segment
// when jpegDpi > 0), .png opaque RGBA, .bmp 24-bit. Any other extension is an
// error. The file is replaced atomically: on failure an existing file is intact.
Status SavePicture(const RasterImage& image, const std::string& path, int jpegDpi = 0);

}  // namespace bv
