#include "io/codec_support.h"

#include <new>

#include "io/atomic_file.h"

namespace bv {

Result<RasterImage> DecodePictureFile(const std::string& path, const PictureDecoder& decode) {
    Result<std::vector<uint8_t>> bytes = ReadFileBytes(path);
    if (!bytes) return bytes.status();
    if (bytes->empty()) return Status::Error("The file \"" + path + "\" is empty.");
    Result<RasterImage> image = [&]() -> Result<RasterImage> {
        try {
            return decode(bytes->data(), bytes->size());
        } catch (const std::bad_alloc&) {
            return Status::Error(kMemoryFailureMessage);
        }
    }();
    if (image) return image;
    return Status::Error("Cannot read the picture \"" + path + "\": " + image.message());
}

Status EmptyPictureDataError() {
    return Status::Error("The picture data is empty.");
}

Status EmptyPictureEncodeError() {
    return Status::Error("Cannot save an empty picture.");
}

}  // namespace bv
