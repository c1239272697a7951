/*
 * Routes picture loading and saving to the BMP, GIF, PNG and JPEG codecs. Loading chooses the
 * reader by the lower-cased extension and sniffs the first bytes only for other extensions,
 * passing DecodePictureFile a byte bound from the limits. DecodePictureBytes sniffs data already
 * in memory. Saving accepts only three of the four formats, so a GIF can be read but not written.
 */
#include "io/picture_files.h"

#include <algorithm>
#include <cctype>

#include "io/bmp_codec.h"
#include "io/codec_support.h"
#include "io/gif_codec.h"
#include "io/jpeg_codec.h"
#include "io/png_codec.h"

namespace bv {

namespace {

constexpr const char* kUnrecognizedFormatMessage = "Unrecognized file format!";

// The text's terminator is not compared, and the size test runs before std::equal, so short data
// is never read past its end. Example: size 3, offset 1 and "PNG" need 4 bytes and give false.
bool BytesAt(const uint8_t* data, size_t size, size_t offset, const char* text) {
    const size_t length = std::char_traits<char>::length(text);
    return size >= offset + length && std::equal(text, text + length, data + offset);
}

}  // namespace

// The first test that matches wins, so data starting with "BM" is BMP even if a later test would
// also match. JPEG is recognised by its two start-of-image bytes alone.
PictureFormat SniffPictureFormat(const uint8_t* data, size_t size) {
    if (BytesAt(data, size, 0, "BM")) return PictureFormat::Bmp;
    if (BytesAt(data, size, 0, "GIF")) return PictureFormat::Gif;
    if (BytesAt(data, size, 1, "PNG")) return PictureFormat::Png;
    if (size >= 2 && data[0] == 0xFF && data[1] == 0xD8) return PictureFormat::Jpeg;
    return PictureFormat::Unknown;
}

Result<RasterImage> DecodePictureBytes(const uint8_t* data, size_t size,
                                       const PictureLimits& limits) {
    // Unknown breaks out of the switch, so it shares the error return below with any value not
    // listed.
    switch (SniffPictureFormat(data, size)) {
        case PictureFormat::Bmp:
            return DecodeBmp(data, size, limits);
        case PictureFormat::Gif:
            return DecodeGif(data, size, limits);
        case PictureFormat::Png:
            return DecodePng(data, size, limits);
        case PictureFormat::Jpeg:
            return DecodeJpeg(data, size, limits);
        case PictureFormat::Unknown:
            break;
    }
    return Status::Error(kUnrecognizedFormatMessage);
}

Result<RasterImage> DecodePictureBytes(const std::vector<uint8_t>& bytes,
                                       const PictureLimits& limits) {
    return DecodePictureBytes(bytes.data(), bytes.size(), limits);
}

std::string LowerCaseExtension(const std::string& path) {
    // Only '/' separates directories, and a dot before the last slash belongs to a directory name:
    // "a.b/c" gives "". Example: "Photos/IMG.JPeG" gives ".jpeg", and "name." gives ".".
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    std::string extension = path.substr(dot);
    // The lambda takes unsigned char, so bytes above 127 never reach std::tolower as negative
    // values.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

Result<RasterImage> LoadPicture(const std::string& path, const PictureLimits& limits) {
    // The extension decides over the content: a file named .jpg always goes to ReadJpeg, and only
    // unlisted extensions reach the signature path.
    const std::string extension = LowerCaseExtension(path);
    if (extension == ".jpg" || extension == ".jpeg") return ReadJpeg(path, limits);
    if (extension == ".png") return ReadPng(path, limits);
    if (extension == ".bmp") return ReadBmp(path, limits);
    if (extension == ".gif") return ReadGif(path, limits);
    // limits is captured by reference; this is sound because DecodePictureFile runs the lambda
    // before this function returns.
    return DecodePictureFile(
        path, MaxPictureFileBytes(limits),
        [&](const uint8_t* data, size_t size) { return DecodePictureBytes(data, size, limits); });
}

Status SavePicture(const RasterImage& image, const std::string& path, int jpegDpi) {
    const std::string extension = LowerCaseExtension(path);
    if (extension == ".jpg" || extension == ".jpeg") {
        // jpegDpi is passed through unchanged, so the default 0 reaches WriteJpeg as well.
        return WriteJpeg(image, path, kJpegSaveQuality, jpegDpi);
    }
    if (extension == ".png") return WritePng(image, path);
    if (extension == ".bmp") return WriteBmp(image, path);
    // .gif also ends here, since there is no GIF writer.
    return Status::Error("Cannot save \"" + path +
                         "\": the file name must end in .jpg, .jpeg, .png or .bmp.");
}

}  // namespace bv
