/*
 * Tests the BMP decoder and encoder. Build writes bitmap files byte by byte, DecodeBmp decodes
 * them, and the pixels are compared with expected colours. The decoded image is Bgr24 in every
 * case, whatever the source depth, header size, row order or compression. Other tests check that
 * damaged or oversized files are refused with set messages, that EncodeBmp writes a fixed 24-bit
 * bottom-up layout, and that WriteBmp and ReadBmp round-trip every row padding.
 */
#include "io/bmp_codec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "io/io_test_support.h"

namespace bv {
namespace {

using testing_io::AppendLittleEndian16;
using testing_io::AppendLittleEndian32;
using testing_io::MakePhotoLike;
using testing_io::ScratchFolder;

// A bitmap file as another program would write it; pixels are stored as given.
struct BmpFile {
    // 12 selects the short header with 16-bit sizes; any other value writes the long layout,
    // padded with zeros up to this size.
    uint32_t headerSize;
    int32_t width;
    // A negative height marks rows stored top-down; Build writes it as given.
    int32_t height;
    int bitsPerPixel;
    uint32_t compression;
    std::vector<uint8_t> palette;  // raw entries, 4 bytes each (3 with a 12-byte header)
    std::vector<uint8_t> pixels;
    // Appended right after the 40 fixed bytes. With a 40-byte header they follow the header; with
    // a 124-byte header they sit inside it.
    std::vector<uint32_t> masks = {};  // red, green, blue: inside or after the header
    // Written into the colours-used field of the long header only.
    uint32_t coloursUsed = 0;
};

// Produces 14 bytes of file header, then the info header, palette and pixels. For a 40-byte header
// and no palette the pixel offset is 14 + 40 = 54, and the stored file size is 54 plus the pixel
// bytes.
std::vector<uint8_t> Build(const BmpFile& f) {
    std::vector<uint8_t> info;
    if (f.headerSize == 12) {
        AppendLittleEndian32(info, 12);
        AppendLittleEndian16(info, f.width);
        AppendLittleEndian16(info, f.height);
        AppendLittleEndian16(info, 1);
        AppendLittleEndian16(info, f.bitsPerPixel);
    } else {
        AppendLittleEndian32(info, f.headerSize);
        AppendLittleEndian32(info, static_cast<uint32_t>(f.width));
        AppendLittleEndian32(info, static_cast<uint32_t>(f.height));
        AppendLittleEndian16(info, 1);
        AppendLittleEndian16(info, f.bitsPerPixel);
        AppendLittleEndian32(info, f.compression);
        // Image size field: the pixel byte count as given, even when it is too short for the
        // stated dimensions.
        AppendLittleEndian32(info, static_cast<uint32_t>(f.pixels.size()));
        AppendLittleEndian32(info, 2835);
        AppendLittleEndian32(info, 2835);
        AppendLittleEndian32(info, f.coloursUsed);
        AppendLittleEndian32(info, 0);
        for (uint32_t m : f.masks) AppendLittleEndian32(info, m);
        // Pads with zeros up to headerSize; a longer info, such as 40 bytes plus three masks, is
        // kept whole and the offset counts it.
        info.resize(std::max<size_t>(info.size(), f.headerSize), 0);
    }
    const uint32_t offset = static_cast<uint32_t>(14 + info.size() + f.palette.size());
    std::vector<uint8_t> out = {'B', 'M'};
    AppendLittleEndian32(out, static_cast<uint32_t>(offset + f.pixels.size()));
    AppendLittleEndian32(out, 0);
    AppendLittleEndian32(out, offset);
    out.insert(out.end(), info.begin(), info.end());
    out.insert(out.end(), f.palette.begin(), f.palette.end());
    out.insert(out.end(), f.pixels.begin(), f.pixels.end());
    return out;
}

constexpr Colour kRed = RgbColour(255, 0, 0), kGreen = RgbColour(0, 255, 0),
                 kBlue = RgbColour(0, 0, 255), kGrey = RgbColour(128, 128, 128);

// Palette B, G, R, 0: red, green, blue, white, black, grey.
const std::vector<uint8_t> kPalette = {0,   0,   255, 0, 0, 255, 0, 0, 255, 0,   0,   0,
                                       255, 255, 255, 0, 0, 0,   0, 0, 128, 128, 128, 0};
// Same order as kPalette, so palette index i shows kSixColours[i].
const std::vector<Colour> kSixColours = {kRed, kGreen, kBlue, kWhite, kBlack, kGrey};

TEST(BmpCodec, ReadsEveryCommonKind) {
    // Every case is 3 x 2 pixels showing red, green, blue over white, black, grey.
    const std::vector<uint8_t> top24 = {0, 0, 255, 0, 255, 0, 255, 0, 0, 0, 0, 0};
    // Each 24-bit row is 9 pixel bytes plus 3 zero bytes, making a multiple of 4. Bottom-up files
    // store this bottom row first and top-down files store it second.
    const std::vector<uint8_t> bottom24 = {255, 255, 255, 0, 0, 0, 128, 128, 128, 0, 0, 0};
    auto concat = [](std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // Three-byte entries for the 12-byte header: the same six colours in the same order.
    const std::vector<uint8_t> palette3(
        {0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 0, 0, 0, 128, 128, 128});
    const struct Case {
        const char* name;
        BmpFile file;
        // Defaults to all six colours; cases with other depths or fewer rows override it.
        std::vector<Colour> expected = kSixColours;
    } cases[] = {
        {"24-bit bottom-up", {40, 3, 2, 24, 0, {}, concat(bottom24, top24)}},
        {"24-bit top-down", {40, 3, -2, 24, 0, {}, concat(top24, bottom24)}},
        {"32-bit", {40, 3, 2, 32, 0, {}, {255, 255, 255, 9, 0, 0,   0, 9, 128, 128, 128, 9,
                                          0,   0,   255, 9, 0, 255, 0, 9, 255, 0,   0,   9}}},
        {"16-bit 5-5-5",
         {40,
          3,
          2,
          16,
          0,
          {},
          {0xFF, 0x7F, 0, 0, 0x10, 0x42, 0, 0, 0x00, 0x7C, 0xE0, 0x03, 0x1F, 0, 0, 0}},
         {kRed, kGreen, kBlue, kWhite, kBlack, RgbColour(132, 132, 132)}},
        {"16-bit 5-6-5 bit fields",
         {40,
          3,
          2,
          16,
          3,
          {},
          {0xFF, 0xFF, 0, 0, 0x10, 0x84, 0, 0, 0x00, 0xF8, 0xE0, 0x07, 0x1F, 0, 0, 0},
          {0xF800, 0x07E0, 0x001F}},
         {kRed, kGreen, kBlue, kWhite, kBlack, RgbColour(132, 130, 132)}},
        {"32-bit bit fields in a V5 header",
         {124,
          3,
          -1,
          32,
          3,
          {},
          {0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x00},
          {0x000000FF, 0x0000FF00, 0x00FF0000}},
         {kRed, kGreen, kBlue}},
        {"8-bit palette", {40, 3, 2, 8, 0, kPalette, {3, 4, 5, 0, 0, 1, 2, 0}, {}, 6}},
        {"4-bit palette", {40, 3, 2, 4, 0, kPalette, {0x34, 0x50, 0, 0, 0x01, 0x20, 0, 0}, {}, 6}},
        {"1-bit palette",
         {40,
          3,
          2,
          1,
          0,
          {0, 0, 0, 0, 255, 255, 255, 0},
          {0b10000000, 0, 0, 0, 0b01100000, 0, 0, 0}},
         {kBlack, kWhite, kWhite, kWhite, kBlack, kBlack}},
        {"RLE8",
         {40, 3, 2, 8, 1, kPalette, {0, 3, 3, 4, 5, 0, 0, 0, 1, 0, 1, 1, 1, 2, 0, 1}, {}, 6}},
        {"RLE4",
         {40, 3, 2, 4, 2, kPalette, {2, 0x34, 1, 0x50, 0, 0, 0, 3, 0x01, 0x20, 0, 1}, {}, 6}},
        {"12-byte header, 8-bit", {12, 3, 2, 8, 0, palette3, {3, 4, 5, 0, 0, 1, 2, 0}}},
    };
    // Pixel i sits at column i % 3 and row i / 3, counting from the top. The height check lets the
    // one-row V5 case compare only three pixels.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> bytes = Build(c.file);
        Result<RasterImage> image = DecodeBmp(bytes.data(), bytes.size());
        ASSERT_TRUE(image.ok()) << image.message();
        ASSERT_EQ(image->format(), PixelFormat::Bgr24);
        ASSERT_EQ(image->width(), 3);
        ASSERT_EQ(image->height() * 3, static_cast<int>(c.expected.size()));
        for (size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_EQ(image->GetPixel(i % 3, i / 3), c.expected[i]) << i;
        }
    }
}

TEST(BmpCodec, RefusesBadFilesBeforeAllocating) {
    // One padded row of data, so any larger picture is short of pixels. The huge cases must still
    // fail on their size, so the size limit has to be checked before truncation and before
    // allocating.
    const std::vector<uint8_t> row24 = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0};
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        std::string message;
    } cases[] = {
        {"100000 x 100000", Build({40, 100000, 100000, 24, 0, {}, row24}),
         "The picture is too large (100000 x 100000 pixels); the largest supported is 65500 "
         "pixels on a side and 300 megapixels."},
        {"top-down 100000 x 100000", Build({40, 100000, -100000, 24, 0, {}, row24}),
         "The picture is too large (100000 x 100000 pixels)"},
        {"truncated pixels", Build({40, 3, 2, 24, 0, {}, row24}),
         "BMP error: the file is truncated"},
        {"truncated header",
         {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0},
         "BMP error: the file is truncated"},
        {"embedded JPEG", Build({40, 3, 1, 24, 4, {}, row24}),
         "BMP error: unsupported kind (24 bits per pixel, compression 4)"},
        {"odd header", Build({20, 3, 1, 24, 0, {}, row24}), "BMP error: unknown header size 20"},
        {"zero width", Build({40, 0, 1, 24, 0, {}, row24}), "The picture is empty (0 x 1 pixels)."},
        {"not a BMP", std::vector<uint8_t>(40, 'x'), "BMP error: not a BMP file"},
        {"empty", {}, "The picture data is empty."},
    };
    // The 3 x 2 case needs 24 pixel bytes but gets 12, and the 16-byte case cannot hold a 40-byte
    // header. A top-down height is reported as a positive size.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Result<RasterImage> image = DecodeBmp(c.bytes.data(), c.bytes.size());
        ASSERT_FALSE(image.ok());
        // Only the message prefix is compared, so a decoder may add detail after it.
        EXPECT_EQ(image.message().substr(0, c.message.size()), c.message) << image.message();
    }
}

// In a 3 x 2 image each row is 9 bytes padded to 12, so 24 pixel bytes follow the 54-byte header
// and the file is 78 bytes. Rows go bottom first in BGR order; the header fields after the image
// size stay zero.
TEST(BmpCodec, WritesBottomUp24BitWithPaddedRows) {
    RasterImage image(3, 2);
    for (int i = 0; i < 6; ++i) image.SetPixel(i % 3, i / 3, kSixColours[i]);
    const std::vector<uint8_t> bytes = *EncodeBmp(image);
    std::vector<uint8_t> expected = {'B', 'M'};
    AppendLittleEndian32(expected, 54 + 24);
    AppendLittleEndian32(expected, 0);
    AppendLittleEndian32(expected, 54);
    AppendLittleEndian32(expected, 40);
    AppendLittleEndian32(expected, 3);
    AppendLittleEndian32(expected, 2);
    AppendLittleEndian16(expected, 1);
    AppendLittleEndian16(expected, 24);
    AppendLittleEndian32(expected, 0);
    AppendLittleEndian32(expected, 24);
    expected.resize(54, 0);
    expected.insert(expected.end(), {255, 255, 255, 0, 0,   0, 128, 128, 128, 0, 0, 0,
                                     0,   0,   255, 0, 255, 0, 255, 0,   0,   0, 0, 0});
    EXPECT_EQ(bytes, expected);
}

TEST(BmpCodec, RoundTripIsExactForEveryRowPadding) {
    ScratchFolder folder;
    // Widths 1 to 5 give 24-bit rows of 3, 6, 9, 12 and 15 bytes, needing 1, 2, 3, 0 and 1 padding
    // bytes.
    for (int width = 1; width <= 5; ++width) {
        for (PixelFormat format : {PixelFormat::Bgr24, PixelFormat::Bgra32}) {
            SCOPED_TRACE(width);
            const RasterImage image = MakePhotoLike(width, 3, width, format);
            const std::string path = folder.File("round.bmp");
            ASSERT_TRUE(WriteBmp(image, path).ok());
            // The file written must equal the in-memory encoding byte for byte.
            EXPECT_EQ(testing_io::ReadAll(path), *EncodeBmp(image));
            Result<RasterImage> back = ReadBmp(path);
            ASSERT_TRUE(back.ok()) << back.message();
            // A Bgra32 source comes back as Bgr24, so the expected image is converted before the
            // pixels are compared.
            RasterImage expected = image;
            expected.SetFormat(PixelFormat::Bgr24);
            EXPECT_TRUE(back->SamePixels(expected));
        }
    }
    // An empty image cannot be encoded.
    EXPECT_FALSE(EncodeBmp(RasterImage()).ok());
}

}  // namespace
}  // namespace bv
