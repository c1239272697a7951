/*
 * Helpers shared by the picture codecs. DecodePictureFile reads a whole file through
 * ReadFileBytes, passing a check that the first bytes match a known picture format. It then hands
 * the bytes to a format decoder and puts the file's path in front of any decode failure. FillRows
 * paints a single colour, and the two error functions keep the empty-input and empty-picture
 * messages worded the same for every codec.
 */
#include "io/codec_support.h"

#include <cstring>
#include <new>

#include "io/atomic_file.h"
#include "io/picture_files.h"

namespace bv {

Result<RasterImage> DecodePictureFile(const std::string& path, size_t maxBytes,
                                      const PictureDecoder& decode) {
    // A file that starts as no picture does is not read on: it may be a
    // device or a pipe without end.
    Result<std::vector<uint8_t>> bytes =
        ReadFileBytes(path, maxBytes, [](const uint8_t* data, size_t size) {
            return SniffPictureFormat(data, size) != PictureFormat::Unknown;
        });
    if (!bytes) return bytes.status();
    // An empty file is reported here so that the message can name the path.
    if (bytes->empty()) return Status::Error("The file \"" + path + "\" is empty.");
    Result<RasterImage> image = [&]() -> Result<RasterImage> {
        // A bad_alloc thrown by the decoder, for example on a huge allocation, is caught and
        // turned into the shared memory message instead of leaving this function as an exception.
        try {
            return decode(bytes->data(), bytes->size());
        } catch (const std::bad_alloc&) {
            return Status::Error(kMemoryFailureMessage);
        }
    }();
    if (image) return image;
    return Status::Error("Cannot read the picture \"" + path + "\": " + image.message());
}

void FillRows(RasterImage& image, Colour colour) {
    if (image.empty()) return;
    const int bpp = image.bytesPerPixel();
    uint8_t* first = image.row(0);
    for (int x = 0; x < image.width(); ++x) {
        uint8_t* p = first + static_cast<size_t>(x) * bpp;
        p[0] = static_cast<uint8_t>(ColourBlue(colour));
        p[1] = static_cast<uint8_t>(ColourGreen(colour));
        p[2] = static_cast<uint8_t>(ColourRed(colour));
        if (bpp == 4) p[3] = 255;
    }
    const size_t rowBytes = static_cast<size_t>(image.width()) * bpp;
    // Once the first row is converted, the other rows are copied from it whole, width times
    // bytes-per-pixel bytes each, instead of splitting the colour again pixel by pixel.
    for (int y = 1; y < image.height(); ++y) std::memcpy(image.row(y), first, rowBytes);
}

Status EmptyPictureDataError() {
    return Status::Error("The picture data is empty.");
}

Status EmptyPictureEncodeError() {
    return Status::Error("Cannot save an empty picture.");
}

}  // namespace bv
