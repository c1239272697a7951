/*
 * Tests the PNG codec from both sides. Pictures written by WritePng or EncodePng are either read
 * back or have their header and zlib bytes inspected. PNGs of any colour type, depth and interlace
 * are produced by libpng through EncodeTestPng, which collects the output in memory through
 * Append, and are then decoded to check on-white compositing and channel order. PngWithHeaderOnly
 * builds a signature, an IHDR and a two-byte IDAT by hand, with AppendChunk supplying each CRC, so
 * size limits can be tried without pixel data. The last tests check that file and device errors
 * name the file and give the system's reason.
 */
#include "io/png_codec.h"

#include <gtest/gtest.h>
#include <png.h>
#include <sys/resource.h>
#include <zlib.h>

#include <csignal>
#include <string>
#include <vector>

#include "io/bmp_codec.h"
#include "io/io_test_support.h"

namespace bv {
namespace {

using testing_io::AppendBigEndian32;
using testing_io::MakePhotoLike;
using testing_io::ScratchFolder;

// A PNG as another program would write it: any colour type, depth and interlace,
// with raw packed rows as libpng expects them.
struct PngLayout {
    int width;
    int height;
    int colourType;
    int bitDepth;
    bool interlaced;
    // One vector of bytes per picture row, handed to libpng unchanged: a 1-bit grey row of 3
    // pixels is a single byte with the first pixel in the top bit, and a 16-bit sample takes two
    // bytes, high byte first.
    std::vector<std::vector<uint8_t>> rows;
    // Left empty, no PLTE chunk is written.
    std::vector<png_color> palette = {};
    // Left empty, no tRNS chunk is written; palette entries past its end stay opaque, as PNG
    // defines.
    std::vector<uint8_t> paletteAlpha = {};
};

// libpng's write callback: the I/O pointer is the vector given to png_set_write_fn, and each block
// libpng emits is appended to it in order.
void Append(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// The layout is a local copy, so the row buffers that the pointers in rows refer to stay alive
// until png_write_png has finished.
std::vector<uint8_t> EncodeTestPng(PngLayout layout) {
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // With the default error handlers, libpng long-jumps back here on any error. The structs are
    // freed, a test failure is recorded and an empty vector is returned, which the decoder then
    // refuses.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        ADD_FAILURE() << "test PNG encoder failed";
        return {};
    }
    // No flush callback is needed, as everything goes straight into the vector.
    png_set_write_fn(png, &out, Append, nullptr);
    png_set_IHDR(png, info, layout.width, layout.height, layout.bitDepth, layout.colourType,
                 layout.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!layout.palette.empty()) {
        png_set_PLTE(png, info, layout.palette.data(), static_cast<int>(layout.palette.size()));
    }
    if (!layout.paletteAlpha.empty()) {
        png_set_tRNS(png, info, layout.paletteAlpha.data(),
                     static_cast<int>(layout.paletteAlpha.size()), nullptr);
    }
    std::vector<png_bytep> rows;
    for (auto& row : layout.rows) rows.push_back(row.data());
    png_set_rows(png, info, rows.data());
    // PNG_TRANSFORM_IDENTITY writes the rows exactly as packed in the layout.
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// Decodes from memory without keeping alpha, giving the Bgr24 picture composited on white that
// most tests check.
Result<RasterImage> Decode(const std::vector<uint8_t>& bytes) {
    return DecodePng(bytes.data(), bytes.size());
}

// Appends a PNG chunk with a correct CRC.
void AppendChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    // Chunk layout: a 4-byte big-endian length, a 4-byte type, the data, then a CRC over type and
    // data only, which is why start is taken after the length.
    AppendBigEndian32(out, static_cast<uint32_t>(data.size()));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    AppendBigEndian32(out, crc32(0, out.data() + start, static_cast<uInt>(out.size() - start)));
}

// The 13 IHDR bytes are width, height, depth 8, colour type RGB, and compression, filter and
// interlace 0. The IDAT holds only a two-byte zlib header and no IEND follows, so the decoder must
// refuse the file, either for its stated size or for having too little data.
std::vector<uint8_t> PngWithHeaderOnly(uint32_t width, uint32_t height) {
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> ihdr;
    AppendBigEndian32(ihdr, width);
    AppendBigEndian32(ihdr, height);
    ihdr.insert(ihdr.end(), {8, PNG_COLOR_TYPE_RGB, 0, 0, 0});
    AppendChunk(out, "IHDR", ihdr);
    AppendChunk(out, "IDAT", {0x78, 0x01});
    return out;
}

// Widths of 1, 3, 5 and 33 give rows whose byte count is not a multiple of 4. A Bgra32 picture is
// read back as Bgr24, so the expectation is the original converted to Bgr24.
TEST(PngCodec, RoundTripIsExactForOddWidthsAndBothFormats) {
    ScratchFolder folder;
    const struct {
        int width, height;
        PixelFormat format;
    } cases[] = {{1, 1, PixelFormat::Bgr24},  {3, 2, PixelFormat::Bgr24},
                 {5, 7, PixelFormat::Bgr24},  {33, 17, PixelFormat::Bgr24},
                 {6, 3, PixelFormat::Bgra32}, {130, 41, PixelFormat::Bgr24}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const RasterImage image = MakePhotoLike(c.width, c.height, 7, c.format);
        // The same name every time, so each case overwrites the previous file.
        const std::string path = folder.File("round.png");
        ASSERT_TRUE(WritePng(image, path).ok());
        Result<RasterImage> back = ReadPng(path);
        ASSERT_TRUE(back.ok()) << back.message();
        EXPECT_EQ(back->format(), PixelFormat::Bgr24);
        RasterImage expected = image;
        expected.SetFormat(PixelFormat::Bgr24);
        EXPECT_TRUE(back->SamePixels(expected));
    }
}

TEST(PngCodec, WritesOpaqueRgbaAtCompressionLevelThree) {
    RasterImage image = MakePhotoLike(20, 9, 3, PixelFormat::Bgra32);
    // Byte 3 of row 4 is the alpha of pixel (0, 4).
    image.row(4)[3] = 0;  // a transparent pixel still comes out opaque
    image.SetAlphaMark(true);
    Result<std::vector<uint8_t>> bytes = EncodePng(image);
    ASSERT_TRUE(bytes.ok());
    const std::vector<uint8_t>& b = *bytes;
    ASSERT_GT(b.size(), 45u);
    // The signature takes 8 bytes, then IHDR's length 4, type 4, width 4 and height 4: the bit
    // depth is at 8 + 4 + 4 + 4 + 4 = 24 and the colour type right after.
    EXPECT_EQ(b[24], 8) << "bit depth";
    EXPECT_EQ(b[25], PNG_COLOR_TYPE_RGB_ALPHA) << "colour type";
    // The zlib stream starts right after the first IDAT chunk's type; its level
    // field reads 1 ("fast") for levels 2 to 5 and 2 for the default level 6.
    const std::string text(b.begin(), b.end());
    const size_t idat = text.find("IDAT");
    ASSERT_NE(idat, std::string::npos);
    // idat + 4 is the zlib CMF byte and idat + 5 the FLG byte, whose top two bits are the level
    // field.
    EXPECT_EQ(b[idat + 5] >> 6, 1);

    // Every alpha read back must be 255, the pixel made transparent above included.
    Result<RasterImage> back = DecodePngWithAlpha(b.data(), b.size());
    ASSERT_TRUE(back.ok());
    for (int y = 0; y < back->height(); ++y) {
        for (int x = 0; x < back->width(); ++x) ASSERT_EQ(back->Alpha(x, y), 255);
    }
}

TEST(PngCodec, AlphaIsCompositedOnWhiteByTheExactFormula) {
    // Column = alpha, row = channel value; every (value, alpha) pair of a grid.
    const int values[] = {0, 1, 2, 63, 64, 127, 128, 129, 200, 254, 255};
    // 256 columns, one per alpha, and 11 rows, one per listed channel value; the rows are filled
    // below.
    PngLayout layout{256, static_cast<int>(std::size(values)), PNG_COLOR_TYPE_RGB_ALPHA, 8, false,
                     {}};
    for (int v : values) {
        std::vector<uint8_t> row;
        for (int a = 0; a < 256; ++a)
            row.insert(row.end(), {uint8_t(v), uint8_t(255 - v), 77, uint8_t(a)});
        layout.rows.push_back(row);
    }
    const std::vector<uint8_t> bytes = EncodeTestPng(layout);
    Result<RasterImage> flat = Decode(bytes);
    Result<RasterImage> withAlpha = DecodePngWithAlpha(bytes.data(), bytes.size());
    ASSERT_TRUE(flat.ok() && withAlpha.ok());
    EXPECT_EQ(flat->format(), PixelFormat::Bgr24);
    EXPECT_EQ(withAlpha->format(), PixelFormat::Bgra32);
    EXPECT_TRUE(withAlpha->alphaMarked());
    // Rounded (c * a + 255 * (255 - a)) / 255: for c = 0 and a = 128, (0 + 32385 + 127) / 255 =
    // 127; a = 0 always gives 255 and a = 255 gives c.
    auto onWhite = [](int c, int a) { return (c * a + 255 * (255 - a) + 127) / 255; };
    for (int y = 0; y < layout.height; ++y) {
        const int v = values[y];
        for (int a = 0; a < 256; ++a) {
            const Colour c = flat->GetPixel(a, y);
            ASSERT_EQ(ColourRed(c), onWhite(v, a)) << v << " " << a;
            ASSERT_EQ(ColourGreen(c), onWhite(255 - v, a));
            ASSERT_EQ(ColourBlue(c), onWhite(77, a));
            // Green is 255 - v and blue a constant 77, so swapped channels would show. The
            // alpha-keeping decoder returns the colour as stored, uncomposited.
            EXPECT_EQ(withAlpha->GetPixel(a, y), RgbColour(v, 255 - v, 77));
            EXPECT_EQ(withAlpha->Alpha(a, y), a);
        }
    }
}

// Worked cases: the 1-bit bytes 0b10100000 and 0b01000000 give white, black, white, then black,
// white, black. Each 16-bit sample ends up as its high byte (0x7FFF gives 0x7F). Grey 100 at alpha
// 128 gives (12800 + 32385 + 127) / 255 = 177. tRNS {255, 0} leaves index 0 opaque and turns index
// 1 white; index 2, beyond the tRNS entries, stays opaque. The interlaced case needs the decoder
// to reassemble the Adam7 passes.
TEST(PngCodec, ReadsEveryColourTypeDepthAndInterlace) {
    const std::vector<png_color> palette = {{10, 20, 30}, {200, 100, 50}, {0, 0, 255}};
    // Each case is 3 x 2 pixels; expected holds the Bgr24 result (on white) as colours.
    const struct Case {
        const char* name;
        PngLayout layout;
        std::vector<Colour> expected;
    } cases[] = {
        {"grey 1-bit",
         {3, 2, PNG_COLOR_TYPE_GRAY, 1, false, {{0b10100000}, {0b01000000}}},
         {0xFFFFFF, 0, 0xFFFFFF, 0, 0xFFFFFF, 0}},
        {"grey 16-bit",
         {3,
          2,
          PNG_COLOR_TYPE_GRAY,
          16,
          false,
          {{0, 0, 0x80, 0x00, 0xFF, 0xFF}, {0x12, 0x34, 0x7F, 0xFF, 0xFE, 0xFF}}},
         {0, 0x808080, 0xFFFFFF, 0x121212, 0x7F7F7F, 0xFEFEFE}},
        {"grey and alpha",
         {3,
          2,
          PNG_COLOR_TYPE_GRAY_ALPHA,
          8,
          false,
          {{0, 255, 0, 0, 100, 128}, {50, 255, 255, 0, 9, 255}}},
         {0, 0xFFFFFF, RgbColour(177, 177, 177), 0x323232, 0xFFFFFF, 0x090909}},
        {"palette with transparency",
         {3, 2, PNG_COLOR_TYPE_PALETTE, 8, false, {{0, 1, 2}, {2, 1, 0}}, palette, {255, 0}},
         {RgbColour(10, 20, 30), 0xFFFFFF, RgbColour(0, 0, 255), RgbColour(0, 0, 255), 0xFFFFFF,
          RgbColour(10, 20, 30)}},
        {"RGB 16-bit",
         {3,
          2,
          PNG_COLOR_TYPE_RGB,
          16,
          false,
          {{0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF},
           {0x80, 0x80, 0x40, 0x40, 0x20, 0x20, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
            0xFF}}},
         {RgbColour(255, 0, 0), RgbColour(0, 255, 0), RgbColour(0, 0, 255), RgbColour(128, 64, 32),
          0, 0xFFFFFF}},
        {"RGB interlaced",
         {3,
          2,
          PNG_COLOR_TYPE_RGB,
          8,
          true,
          {{1, 2, 3, 4, 5, 6, 7, 8, 9}, {10, 11, 12, 13, 14, 15, 16, 17, 18}}},
         {RgbColour(1, 2, 3), RgbColour(4, 5, 6), RgbColour(7, 8, 9), RgbColour(10, 11, 12),
          RgbColour(13, 14, 15), RgbColour(16, 17, 18)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Result<RasterImage> image = Decode(EncodeTestPng(c.layout));
        ASSERT_TRUE(image.ok()) << image.message();
        ASSERT_EQ(image->width(), 3);
        ASSERT_EQ(image->height(), 2);
        // Index i is column i % 3 of row i / 3, the order of the expected list.
        for (int i = 0; i < 6; ++i) EXPECT_EQ(image->GetPixel(i % 3, i / 3), c.expected[i]) << i;
    }
}

TEST(PngCodec, RefusesDamagedTruncatedAndOversizedFiles) {
    std::vector<uint8_t> good = *EncodePng(MakePhotoLike(40, 30));
    const std::string text(good.begin(), good.end());
    // The first "IDAT" in the bytes is the type of the first data chunk; its big-endian length
    // sits in the four bytes before it.
    const size_t idat = text.find("IDAT");
    std::vector<uint8_t> badCrc = good;
    const uint32_t idatLength =
        (good[idat - 4] << 24) | (good[idat - 3] << 16) | (good[idat - 2] << 8) | good[idat - 1];
    // The CRC follows the 4-byte type and the data, so this flips bits in the CRC's first byte and
    // leaves the data intact.
    badCrc[idat + 4 + idatLength] ^= 0x55;
    // Cuts the file 40 bytes after the IDAT type, so no IEND remains.
    std::vector<uint8_t> truncated(good.begin(), good.begin() + idat + 40);
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* message;
    } cases[] = {
        {"bad CRC", badCrc, "CRC error"},
        {"truncated", truncated, "PNG error"},
        {"not a PNG", {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0}, "Not a PNG file"},
        {"100000 x 100000", PngWithHeaderOnly(100000, 100000),
         "The picture is too large (100000 x 100000 pixels); the largest supported is 65500 "
         "pixels on a side and 300 megapixels."},
        {"20000 x 20000", PngWithHeaderOnly(20000, 20000), "(20000 x 20000 pixels)"},
        // Within the limits, but 2 bytes of deflate inflate to 2064 at most.
        {"15000 x 15000 from 2 bytes", PngWithHeaderOnly(15000, 15000),
         "PNG error: the file is too short for a picture of 15000 x 15000 pixels"},
        {"1 x 689 from 2 bytes", PngWithHeaderOnly(1, 689),
         "PNG error: the file is too short for a picture of 1 x 689 pixels"},
        {"empty", {}, "The picture data is empty."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Result<RasterImage> image = Decode(c.bytes);
        ASSERT_FALSE(image.ok());
        // Each message is matched as a substring, so "(20000 x 20000 pixels)" only checks that the
        // size is quoted. 20000 x 20000 is 400 megapixels, over 300, although each side is under
        // 65500. 15000 x 15000 is 225 megapixels, within both limits. 1 x 689 already needs 3 x
        // 689 = 2067 bytes of samples, more than 2064.
        EXPECT_NE(image.message().find(c.message), std::string::npos) << image.message();
    }
}

TEST(PngCodec, FileErrorsNameTheFile) {
    ScratchFolder folder;
    const std::string missing = folder.File("missing.png");
    const std::string empty = folder.File("empty.png");
    testing_io::WriteAll(empty, {});
    Result<RasterImage> a = ReadPng(missing);
    Result<RasterImage> b = ReadPngWithAlpha(empty);
    ASSERT_FALSE(a.ok());
    ASSERT_FALSE(b.ok());
    // The missing file's message carries the system's text for the error. The empty file is
    // refused with its own message, through the alpha-keeping reader.
    EXPECT_EQ(a.message(), "Cannot open \"" + missing + "\": No such file or directory.");
    EXPECT_EQ(b.message(), "The file \"" + empty + "\" is empty.");
}

// A write that fails gives the system's reason: a full device, or a file over
// the process's size limit (through the temporary and its rename).
TEST(PngCodec, FailedWritesSayWhy) {
    const RasterImage picture = MakePhotoLike(300, 200);
    // /dev/full accepts the open but fails every write with ENOSPC.
    std::FILE* full = std::fopen("/dev/full", "wb");
    ASSERT_NE(full, nullptr);
    const Status toFull = WritePngToStream(picture, full);
    std::fclose(full);
    EXPECT_EQ(toFull.message(), "No space left on device.");

    ScratchFolder folder;
    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct rlimit small = saved;
    // Only the soft limit is lowered, to 4096 bytes; the hard limit is kept, so the saved value
    // can be restored afterwards.
    small.rlim_cur = 4096;
    // A write past the size limit raises SIGXFSZ, which ends the process by default; with the
    // signal ignored, the write fails with EFBIG instead.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const Status png = WritePng(picture, folder.File("a.png"));
    const Status bmp = WriteBmp(picture, folder.File("a.bmp"));
    // Limit and handler are restored in the reverse order of setting.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    // The BMP's pixels alone, 300 x 200 x 3 = 180000 bytes, are far over the 4096-byte limit.
    for (const auto& [name, status] : {std::pair{"a.png", png}, {"a.bmp", bmp}}) {
        EXPECT_EQ(status.message(), "Cannot write \"" + folder.File(name) + "\": File too large.");
    }
    // No file is left behind, neither the target nor any temporary.
    EXPECT_TRUE(folder.Entries().empty());
}

}  // namespace
}  // namespace bv
