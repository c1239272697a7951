#pragma once
// Pieces shared by the picture codecs: reading a file before decoding it and
// phrasing the messages the same way for every format.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/raster_image.h"
#include "core/status.h"

namespace bv {

using PictureDecoder = std::function<Result<RasterImage>(const uint8_t* data, size_t size)>;

// Reads path (at most maxBytes of it) and hands its bytes to decode; every
// failure names the file.
Result<RasterImage> DecodePictureFile(const std::string& path, size_t maxBytes,
                                      const PictureDecoder& decode);

// Fills every row of image with one colour: the first row pixel by pixel, the
// others copied from it.
void FillRows(RasterImage& image, Colour colour);

// The message for a decoder called with no bytes at all.
Status EmptyPictureDataError();

// The message for a codec that cannot encode an empty picture.
Status EmptyPictureEncodeError();

}  // namespace bv
