/*
 * Decodes BMP files into 24-bit images and encodes images as uncompressed, bottom-up 24-bit BMP
 * files. Decoding parses the file and information headers into a BmpHeader and checks the picture
 * size limits. It then checks the pixel format and confirms that uncompressed pixels are all
 * present before allocating the image. Finally it reads the palette and fills rows either directly
 * or by interpreting run-length codes. Encoding writes a fixed 54-byte header followed by rows
 * padded to four bytes, either into memory or streamed row by row through an atomic file write.
 */
#include "io/bmp_codec.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>

#include "io/atomic_file.h"
#include "io/codec_support.h"

namespace bv {

namespace {

constexpr size_t kFileHeaderSize = 14;
constexpr uint32_t kCoreHeaderSize = 12;
constexpr uint32_t kInfoHeaderSize = 40;
// A header of 52 bytes or more carries the red, green and blue masks itself.
constexpr uint32_t kMasksInHeaderSize = 52;  // V2: red, green and blue masks inside
constexpr uint32_t kMaxHeaderSize = 4096;

enum Compression : uint32_t {
    kRgb = 0,
    kRle8 = 1,
    kRle4 = 2,
    kBitFields = 3,
    kAlphaBitFields = 6,
};

uint32_t Le16(const uint8_t* p) {
    return p[0] | (p[1] << 8);
}
uint32_t Le32(const uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

Status BmpError(const std::string& what) {
    return Status::Error("BMP error: " + what);
}

// A colour channel stored under a bit mask, scaled to 0..255.
struct Channel {
    uint32_t mask = 0;
    int shift = 0;
    uint32_t maximum = 0;

    static Channel FromMask(uint32_t mask) {
        Channel c;
        c.mask = mask;
        if (mask == 0) return c;
        while (((mask >> c.shift) & 1) == 0) ++c.shift;
        c.maximum = mask >> c.shift;
        return c;
    }
    uint8_t Extract(uint32_t pixel) const {
        if (maximum == 0) return 0;
        const uint64_t value = (pixel & mask) >> shift;
        // Scales with rounding from 0..maximum to 0..255. For a 5-bit mask, maximum is 31: a value
        // of 31 gives (7905 + 15) / 31 = 255, and 16 gives 4095 / 31 = 132.
        return static_cast<uint8_t>((value * 255 + maximum / 2) / maximum);
    }
};

struct BmpHeader {
    int64_t width = 0;
    int64_t height = 0;  // always positive here; topDown says where row 0 is
    bool topDown = false;
    int bitsPerPixel = 0;
    uint32_t compression = kRgb;
    uint64_t pixelOffset = 0;
    size_t paletteOffset = 0;
    int paletteEntrySize = 4;
    uint32_t coloursUsed = 0;
    std::array<Channel, 3> channels;  // blue, green, red
};

void SetDefaultMasks(BmpHeader& h) {
    if (h.bitsPerPixel == 16) {
        h.channels = {Channel::FromMask(0x001F), Channel::FromMask(0x03E0),
                      Channel::FromMask(0x7C00)};
    } else {
        h.channels = {Channel::FromMask(0x0000FF), Channel::FromMask(0x00FF00),
                      Channel::FromMask(0xFF0000)};
    }
}

Result<BmpHeader> ParseHeader(const uint8_t* data, size_t size) {
    if (size < kFileHeaderSize + kCoreHeaderSize) return BmpError("the file is truncated");
    if (data[0] != 'B' || data[1] != 'M') return BmpError("not a BMP file");
    BmpHeader h;
    h.pixelOffset = Le32(data + 10);
    const uint8_t* info = data + kFileHeaderSize;
    const uint32_t headerSize = Le32(info);
    if (headerSize == kCoreHeaderSize) {
        // The core header stores unsigned 16-bit sizes and 3-byte palette entries, and it has no
        // compression or colour count fields.
        h.width = Le16(info + 4);
        h.height = Le16(info + 6);
        h.bitsPerPixel = static_cast<int>(Le16(info + 10));
        h.paletteEntrySize = 3;
    } else {
        if (headerSize < kInfoHeaderSize || headerSize > kMaxHeaderSize) {
            return BmpError("unknown header size " + std::to_string(headerSize));
        }
        if (size < kFileHeaderSize + headerSize) return BmpError("the file is truncated");
        // Width and height are signed; a negative height marks rows stored top-down, and the sign
        // is then removed below.
        h.width = static_cast<int32_t>(Le32(info + 4));
        h.height = static_cast<int32_t>(Le32(info + 8));
        h.bitsPerPixel = static_cast<int>(Le16(info + 14));
        h.compression = Le32(info + 16);
        h.coloursUsed = Le32(info + 32);
    }
    h.topDown = h.height < 0;
    h.height = h.height < 0 ? -h.height : h.height;
    h.paletteOffset = kFileHeaderSize + headerSize;
    // Without bit fields, 16-bit pixels use five bits per channel (blue lowest) and 32-bit pixels
    // use the low three bytes.
    SetDefaultMasks(h);
    if (h.compression == kBitFields || h.compression == kAlphaBitFields) {
        // Masks sit inside a V2+ header, or just after a 40-byte one.
        const size_t at = kFileHeaderSize + kInfoHeaderSize;
        if (size < at + 12) return BmpError("the file is truncated");
        // The masks are read at offset 54 in the order red, green, blue and stored as blue, green,
        // red. A shorter header has the masks after it, so the palette starts 12 bytes later, or
        // 16 bytes when an alpha mask follows.
        h.channels = {Channel::FromMask(Le32(data + at + 8)),
                      Channel::FromMask(Le32(data + at + 4)), Channel::FromMask(Le32(data + at))};
        if (headerSize < kMasksInHeaderSize) {
            h.paletteOffset += h.compression == kAlphaBitFields ? 16 : 12;
        }
    }
    // For example, an 8-bit file with a 40-byte header, no colour count and an offset of 0 gets 54
    // + 256 * 4 = 1078 as its pixel offset.
    if (h.pixelOffset < h.paletteOffset) {
        // A missing offset: the pixels follow the palette.
        const uint64_t entries =
            h.coloursUsed ? h.coloursUsed : (1u << std::min(h.bitsPerPixel, 8));
        h.pixelOffset = h.paletteOffset + (h.bitsPerPixel <= 8 ? entries * h.paletteEntrySize : 0);
    }
    return h;
}

Status CheckFormat(const BmpHeader& h) {
    const int bpp = h.bitsPerPixel;
    const bool palettised = bpp == 1 || bpp == 4 || bpp == 8;
    bool supported = false;
    switch (h.compression) {
        case kRgb:
            supported = palettised || bpp == 16 || bpp == 24 || bpp == 32;
            break;
        case kRle8:
            supported = bpp == 8;
            break;
        case kRle4:
            supported = bpp == 4;
            break;
        case kBitFields:
        case kAlphaBitFields:
            supported = bpp == 16 || bpp == 32;
            break;
        default:
            break;
    }
    if (supported) return Status::Ok();
    return BmpError("unsupported kind (" + std::to_string(bpp) + " bits per pixel, compression " +
                    std::to_string(h.compression) + ")");
}

using Palette = std::array<uint8_t, 256 * 3>;  // blue, green, red per entry; unused: black

Palette ReadPalette(const uint8_t* data, size_t size, const BmpHeader& h) {
    Palette palette{};
    if (h.bitsPerPixel > 8) return palette;
    const size_t declared = h.coloursUsed ? h.coloursUsed : (1u << h.bitsPerPixel);
    // The palette is read only up to the pixel offset or the end of the file. Entries past that,
    // or past 256, stay black.
    const size_t end = std::min<uint64_t>(size, h.pixelOffset);
    const size_t fitting = end > h.paletteOffset ? (end - h.paletteOffset) / h.paletteEntrySize : 0;
    const size_t count = std::min({declared, fitting, static_cast<size_t>(256)});
    for (size_t i = 0; i < count; ++i) {
        std::memcpy(&palette[i * 3], data + h.paletteOffset + i * h.paletteEntrySize, 3);
    }
    return palette;
}

void PutIndex(uint8_t* bgr, const Palette& palette, int index) {
    std::memcpy(bgr, &palette[index * 3], 3);
}

void DecodeRow(const uint8_t* in, const BmpHeader& h, const Palette& palette, uint8_t* out,
               int width) {
    const int bpp = h.bitsPerPixel;
    if (bpp == 24 && h.compression == kRgb) {
        std::memcpy(out, in, static_cast<size_t>(width) * 3);
        return;
    }
    for (int x = 0; x < width; ++x, out += 3) {
        if (bpp <= 8) {
            // Pixels are packed from the most significant bit. For example, at 4 bits per pixel, x
            // = 3 gives bit 12, so byte 1 with shift 0 (its low nibble), and x = 2 gives the high
            // nibble of the same byte.
            const int bit = x * bpp;
            const int shift = 8 - bpp - bit % 8;
            PutIndex(out, palette, (in[bit / 8] >> shift) & ((1 << bpp) - 1));
            continue;
        }
        const uint32_t pixel = bpp == 16 ? Le16(in + x * 2) : Le32(in + x * 4);
        for (int c = 0; c < 3; ++c) out[c] = h.channels[c].Extract(pixel);
    }
}

int TargetRow(const BmpHeader& h, int64_t storedRow) {
    // Bottom-up files store the last image row first.
    return static_cast<int>(h.topDown ? storedRow : h.height - 1 - storedRow);
}

uint64_t StoredStride(const BmpHeader& h) {
    // Rows are padded to whole 32-bit words. For example, 5 pixels at 24 bits give 120 bits, so
    // (120 + 31) / 32 * 4 = 16 bytes, and 10 pixels at 1 bit give 4 bytes.
    return ((static_cast<uint64_t>(h.width) * h.bitsPerPixel + 31) / 32) * 4;
}

bool IsRunLength(const BmpHeader& h) {
    return h.compression == kRle8 || h.compression == kRle4;
}

// Uncompressed pixels must all be in the file; checked before the picture is allocated.
Status CheckPixelsPresent(size_t size, const BmpHeader& h) {
    if (IsRunLength(h)) return Status::Ok();
    // The offset is compared with the size first, so the subtraction cannot wrap.
    if (h.pixelOffset > size || StoredStride(h) * h.height > size - h.pixelOffset) {
        return BmpError("the file is truncated");
    }
    return Status::Ok();
}

Status DecodeUncompressed(const uint8_t* data, const BmpHeader& h, const Palette& palette,
                          RasterImage& image) {
    const uint64_t stride = StoredStride(h);
    for (int64_t r = 0; r < h.height; ++r) {
        DecodeRow(data + h.pixelOffset + r * stride, h, palette, image.row(TargetRow(h, r)),
                  image.width());
    }
    return Status::Ok();
}

// Run-length encoded pixels (always bottom-up). Pixels the runs skip keep
// palette entry 0.
Status DecodeRunLength(const uint8_t* data, size_t size, const BmpHeader& h, const Palette& palette,
                       RasterImage& image) {
    if (h.topDown) return BmpError("a run-length encoded bitmap cannot be top-down");
    // Palette entry 0 is stored as blue, green, red, so its bytes are reversed to build the RGB
    // colour.
    FillRows(image, RgbColour(palette[2], palette[1], palette[0]));
    const bool four = h.compression == kRle4;
    size_t at = h.pixelOffset;
    int64_t x = 0, r = 0;
    auto put = [&](int index) {
        // Runs and deltas that reach past the picture's width or height are dropped instead of
        // written.
        if (x < h.width && r < h.height)
            PutIndex(image.row(TargetRow(h, r)) + x * 3, palette, index);
        ++x;
    };
    while (r < h.height) {
        if (at + 2 > size) return BmpError("the file is truncated");
        const int count = data[at], value = data[at + 1];
        at += 2;
        if (count > 0) {
            // In 4-bit mode a run alternates the high and low nibble of its value, starting with
            // the high one.
            for (int i = 0; i < count; ++i) put(four ? (i % 2 ? value & 15 : value >> 4) : value);
        } else if (value == 0) {
            x = 0;
            ++r;
        } else if (value == 1) {
            return Status::Ok();
        } else if (value == 2) {
            if (at + 2 > size) return BmpError("the file is truncated");
            // The delta moves right by the first byte and down the stored rows by the second. A
            // move past the last row ends the loop with success.
            x += data[at];
            r += data[at + 1];
            at += 2;
        } else {
            // Absolute mode lists value indices. For example, 5 indices in 4-bit mode take 3
            // bytes, and the advance is padded to an even 4 bytes.
            const size_t bytes = four ? (value + 1) / 2 : value;
            if (at + bytes > size) return BmpError("the file is truncated");
            for (int i = 0; i < value; ++i) {
                put(four ? (i % 2 ? data[at + i / 2] & 15 : data[at + i / 2] >> 4) : data[at + i]);
            }
            at += (bytes + 1) & ~static_cast<size_t>(1);
        }
    }
    return Status::Ok();
}

// ---- writing ----

constexpr size_t kWrittenHeaderSize = kFileHeaderSize + kInfoHeaderSize;

void PutLe16(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
void PutLe32(uint8_t* p, uint32_t v) {
    PutLe16(p, v & 0xFFFF);
    PutLe16(p + 2, v >> 16);
}

size_t WrittenStride(const RasterImage& image) {
    // Three bytes per pixel rounded up to four; for example, a width of 5 gives 15 rounded to 16.
    return (static_cast<size_t>(image.width()) * 3 + 3) & ~static_cast<size_t>(3);
}

Status CheckWritable(const RasterImage& image) {
    if (image.empty()) return EmptyPictureEncodeError();
    const uint64_t total = kWrittenHeaderSize + uint64_t{WrittenStride(image)} * image.height();
    // The file size field of the header is 32 bits wide, so larger files cannot be described.
    if (total > UINT32_MAX) return Status::Error("The picture is too large for a BMP file.");
    return Status::Ok();
}

std::array<uint8_t, kWrittenHeaderSize> MakeHeader(const RasterImage& image) {
    // Fields left at zero include the resolutions and the colour counts, so the file has no
    // palette.
    std::array<uint8_t, kWrittenHeaderSize> h{};
    const uint32_t pixelBytes = static_cast<uint32_t>(WrittenStride(image) * image.height());
    h[0] = 'B';
    h[1] = 'M';
    PutLe32(&h[2], static_cast<uint32_t>(kWrittenHeaderSize) + pixelBytes);
    PutLe32(&h[10], static_cast<uint32_t>(kWrittenHeaderSize));
    uint8_t* info = &h[kFileHeaderSize];
    PutLe32(info, kInfoHeaderSize);
    PutLe32(info + 4, static_cast<uint32_t>(image.width()));
    PutLe32(info + 8, static_cast<uint32_t>(image.height()));  // positive: bottom-up
    PutLe16(info + 12, 1);                                     // planes
    PutLe16(info + 14, 24);                                    // bits per pixel
    PutLe32(info + 16, kRgb);
    PutLe32(info + 20, pixelBytes);
    return h;
}

// Fills row with the bottom-up row r of the file: B, G, R per pixel, zero padding.
void MakeFileRow(const RasterImage& image, int r, uint8_t* row) {
    const uint8_t* in = image.row(image.height() - 1 - r);
    const int bpp = image.bytesPerPixel();
    if (bpp == 3) {
        std::memcpy(row, in, static_cast<size_t>(image.width()) * 3);
    } else {
        // For a four-byte pixel, only its first three bytes are copied and the fourth is dropped.
        for (int x = 0; x < image.width(); ++x) std::memcpy(row + x * 3, in + x * bpp, 3);
    }
    // The padding bytes at the end of each row are zeroed.
    std::fill(row + image.width() * 3, row + WrittenStride(image), 0);
}

}  // namespace

Result<RasterImage> DecodeBmp(const uint8_t* data, size_t size, const PictureLimits& limits) {
    if (size == 0) return EmptyPictureDataError();
    Result<BmpHeader> header = ParseHeader(data, size);
    if (!header) return header.status();
    const BmpHeader& h = *header;
    // The size limits are checked before the format, so an oversized picture is refused whatever
    // its kind.
    Status fits = CheckPictureSize(h.width, h.height, limits);
    if (!fits) return fits;
    Status format = CheckFormat(h);
    if (!format) return format;
    Status present = CheckPixelsPresent(size, h);
    if (!present) return present;
    const Palette palette = ReadPalette(data, size, h);
    // The image is allocated only after the uncompressed pixels are known to be present in the
    // file.
    RasterImage image(static_cast<int>(h.width), static_cast<int>(h.height));
    Status decoded = IsRunLength(h) ? DecodeRunLength(data, size, h, palette, image)
                                    : DecodeUncompressed(data, h, palette, image);
    if (!decoded) return decoded;
    return image;
}

Result<RasterImage> ReadBmp(const std::string& path, const PictureLimits& limits) {
    return DecodePictureFile(
        path, MaxPictureFileBytes(limits),
        [&](const uint8_t* data, size_t size) { return DecodeBmp(data, size, limits); });
}

Result<std::vector<uint8_t>> EncodeBmp(const RasterImage& image) {
    Status writable = CheckWritable(image);
    if (!writable) return writable;
    const auto header = MakeHeader(image);
    const size_t stride = WrittenStride(image);
    // The whole file is built in memory; WriteBmp streams one row at a time instead.
    std::vector<uint8_t> bytes(header.size() + stride * image.height());
    std::copy(header.begin(), header.end(), bytes.begin());
    for (int r = 0; r < image.height(); ++r) {
        MakeFileRow(image, r, bytes.data() + header.size() + r * stride);
    }
    return bytes;
}

Status WriteBmp(const RasterImage& image, const std::string& path) {
    Status writable = CheckWritable(image);
    if (!writable) return writable;
    // Flushing, syncing, closing and replacing the target are left to WriteStreamAtomically.
    return WriteStreamAtomically(path, [&](std::FILE* file) {
        const auto header = MakeHeader(image);
        std::vector<uint8_t> row(WrittenStride(image));
        bool ok = std::fwrite(header.data(), 1, header.size(), file) == header.size();
        // Writing stops at the first short fwrite, and errno from that write goes into the
        // message.
        for (int r = 0; ok && r < image.height(); ++r) {
            MakeFileRow(image, r, row.data());
            ok = std::fwrite(row.data(), 1, row.size(), file) == row.size();
        }
        if (ok) return Status::Ok();
        return Status::Error("Cannot write \"" + path + "\": " + std::strerror(errno) + ".");
    });
}

}  // namespace bv
