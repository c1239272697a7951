/*
 * Tests the JPEG codec in both directions. Pictures are encoded and decoded through files and
 * through memory, and must come back close to the original. The encoded header must carry the JFIF
 * segment, density and quality the caller asked for. Damaged or oversized input must be refused
 * with specific messages. Grey and CMYK files, which the encoder never writes, are produced with
 * libjpeg directly, and SetFrameSize rewrites the frame header of a valid file so that it claims
 * other sizes.
 */
#include "io/jpeg_codec.h"

// clang-format off
#include <cstdio>
#include <jpeglib.h>
// clang-format on
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "io/io_test_support.h"

namespace bv {
namespace {

using testing_io::MakePhotoLike;
using testing_io::MaxChannelDifference;
using testing_io::ScratchFolder;

// Averages the absolute red, green and blue differences over every pixel of a; b must be at least
// as large, and a must not be empty because the sum is divided by 3 · width · height.
double MeanChannelDifference(const RasterImage& a, const RasterImage& b) {
    double sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const Colour ca = a.GetPixel(x, y), cb = b.GetPixel(x, y);
            sum += std::abs(ColourRed(ca) - ColourRed(cb)) +
                   std::abs(ColourGreen(ca) - ColourGreen(cb)) +
                   std::abs(ColourBlue(ca) - ColourBlue(cb));
        }
    }
    return sum / (3.0 * a.width() * a.height());
}

// Gradients with a little noise: what a photograph looks like at the pixel scale.
RasterImage MakeSmooth(int width, int height) {
    RasterImage image(width, height);
    // A fixed seed makes every call produce the same picture.
    uint32_t state = 99;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            state = state * 1103515245u + 12345u;
            // (state >> 16) % 5 is 0..4, so the noise is -2..2 and is added equally to all three
            // channels.
            const int noise = static_cast<int>((state >> 16) % 5) - 2;
            // For the sizes used here, at most 101 x 67, red stays at most 162 and blue at least
            // 128, so no channel nears the ends of its range.
            image.SetPixel(x, y,
                           RgbColour(60 + x + noise, 90 + y / 2 + noise, 180 - x / 2 + noise));
        }
    }
    return image;
}

// A flat-coloured JPEG in a colour space our encoder never writes (grey, CMYK).
std::vector<uint8_t> EncodeFlatJpeg(J_COLOR_SPACE space, int components,
                                    const std::vector<uint8_t>& pixel) {
    constexpr int kSide = 16;
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr error{};
    // With libjpeg's standard error manager, an error calls exit instead of returning to the test.
    cinfo.err = jpeg_std_error(&error);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // jpeg_mem_dest allocates the output buffer and fills in buffer and size when compression
    // finishes; the buffer is released with std::free after it is copied.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = cinfo.image_height = kSide;
    cinfo.input_components = components;
    cinfo.in_color_space = space;
    jpeg_set_defaults(&cinfo);
    // Quality 100 keeps the decoded flat colour close to the requested one.
    jpeg_set_quality(&cinfo, 100, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<uint8_t> row;
    // One row repeats the pixel's components kSide times, and that same row is written for every
    // scanline.
    for (int x = 0; x < kSide; ++x) row.insert(row.end(), pixel.begin(), pixel.end());
    while (cinfo.next_scanline < kSide) {
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::vector<uint8_t> out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

// Sets the width and height of the frame header (SOF0) of an encoded JPEG.
void SetFrameSize(std::vector<uint8_t>& jpeg, int width, int height) {
    // The scan starts after the two-byte SOI. In SOF0 the marker and length take four bytes and
    // the precision one, so height sits at i+5..i+6 and width at i+7..i+8, both big-endian; i + 9
    // < size keeps them inside the data. Only the first match is changed.
    for (size_t i = 2; i + 9 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
            jpeg[i + 5] = static_cast<uint8_t>(height >> 8);
            jpeg[i + 6] = static_cast<uint8_t>(height);
            jpeg[i + 7] = static_cast<uint8_t>(width >> 8);
            jpeg[i + 8] = static_cast<uint8_t>(width);
            return;
        }
    }
    ADD_FAILURE() << "no SOF0 marker";
}

TEST(JpegCodec, RoundTripStaysCloseForOddSizesThroughFilesAndMemory) {
    ScratchFolder folder;
    // 1 x 1 and sizes that are not multiples of 8 exercise partial blocks at the picture edges.
    const struct { int width, height; } sizes[] = {{1, 1}, {3, 5}, {17, 9}, {101, 67}};
    for (const auto& s : sizes) {
        SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
        const RasterImage image = MakeSmooth(s.width, s.height);
        // The same file name is overwritten for each size.
        const std::string path = folder.File("round.jpg");
        ASSERT_TRUE(WriteJpeg(image, path).ok());
        Result<RasterImage> fromFile = ReadJpeg(path);
        Result<std::vector<uint8_t>> bytes = EncodeJpeg(image);
        ASSERT_TRUE(fromFile.ok() && bytes.ok()) << fromFile.message();
        Result<RasterImage> fromMemory = DecodeJpeg(*bytes);
        ASSERT_TRUE(fromMemory.ok());
        EXPECT_EQ(fromFile->format(), PixelFormat::Bgr24);
        EXPECT_TRUE(fromFile->SamePixels(*fromMemory)) << "file and memory encodings differ";
        // The mean error may be at most 1.5, and no channel may be off by more than 8.
        EXPECT_LE(MeanChannelDifference(image, *fromFile), 1.5);
        EXPECT_LE(MaxChannelDifference(image, *fromFile), 8);
    }
}

TEST(JpegCodec, WritesJfifAtTheStartIgnoresAlphaAndHonoursQuality) {
    RasterImage bgr = MakePhotoLike(64, 48, 5);
    // The copy differs from bgr only in layout and in its first pixel's alpha, byte 3 of row 0;
    // identical encodings show that alpha is dropped.
    RasterImage bgra = bgr;
    bgra.SetFormat(PixelFormat::Bgra32);
    bgra.row(0)[3] = 0;
    const std::vector<uint8_t> fromBgr = *EncodeJpeg(bgr);
    EXPECT_EQ(*EncodeJpeg(bgra), fromBgr);
    ASSERT_GT(fromBgr.size(), 20u);
    // SOI fills bytes 0-1, so APP0 must open at byte 2; its length is at 4-5 and "JFIF" with its
    // closing zero at 6-10.
    EXPECT_EQ(fromBgr[2], 0xFF);
    EXPECT_EQ(fromBgr[3], 0xE0);  // APP0
    EXPECT_EQ(std::string(fromBgr.begin() + 6, fromBgr.begin() + 11), std::string("JFIF\0", 5));
    // The default quality must give a larger file than quality 50.
    EXPECT_GT(fromBgr.size(), EncodeJpeg(bgr, 50)->size());

    // Bytes 13-17 are the units byte (1, dots per inch) followed by the big-endian horizontal and
    // vertical densities, so 96 appears twice as 0, 96.
    const std::vector<uint8_t> withDpi = *EncodeJpeg(bgr, 95, 96);
    EXPECT_EQ(std::vector<uint8_t>(withDpi.begin() + 13, withDpi.begin() + 18),
              (std::vector<uint8_t>{1, 0, 96, 0, 96}));
    // Quality must lie in 1..100; an empty picture and a width of 65501 are refused, the latter
    // with a message that names the 65500 limit.
    EXPECT_FALSE(EncodeJpeg(bgr, 0).ok());
    EXPECT_FALSE(EncodeJpeg(bgr, 101).ok());
    EXPECT_FALSE(EncodeJpeg(RasterImage()).ok());
    Result<std::vector<uint8_t>> tooWide = EncodeJpeg(RasterImage(65501, 1));
    ASSERT_FALSE(tooWide.ok());
    EXPECT_NE(tooWide.message().find("65500"), std::string::npos) << tooWide.message();
}

TEST(JpegCodec, DecodesGreyAndCmyk) {
    const struct {
        const char* name;
        J_COLOR_SPACE space;
        int components;
        std::vector<uint8_t> pixel;
        Colour expected;
    } cases[] = {
        {"grey", JCS_GRAYSCALE, 1, {90}, RgbColour(90, 90, 90)},
        // Adobe CMYK is stored inverted: 255 is no ink. No cyan, full magenta,
        // half yellow, no black.
        {"CMYK", JCS_CMYK, 4, {255, 0, 128, 255}, RgbColour(255, 0, 128)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The flat 16 x 16 file is decoded by the codec and sampled at (7, 7); a tolerance of 2
        // allows for JPEG rounding.
        Result<RasterImage> image = DecodeJpeg(EncodeFlatJpeg(c.space, c.components, c.pixel));
        ASSERT_TRUE(image.ok()) << image.message();
        const Colour got = image->GetPixel(7, 7);
        EXPECT_NEAR(ColourRed(got), ColourRed(c.expected), 2);
        EXPECT_NEAR(ColourGreen(got), ColourGreen(c.expected), 2);
        EXPECT_NEAR(ColourBlue(got), ColourBlue(c.expected), 2);
    }
}

TEST(JpegCodec, RefusesTruncatedCorruptEmptyAndOversizedData) {
    const std::vector<uint8_t> good = *EncodeJpeg(MakePhotoLike(80, 60, 2));
    std::vector<uint8_t> huge = good, hugeArea = good, hollow = good;
    SetFrameSize(huge, 65535, 65535);
    // 65535 exceeds the per-side limit, and 20000 x 20000 stays under it on each side but is 400
    // megapixels. 15000 x 20000 is 300,000,000 pixels, which the area check lets through, so that
    // refusal must come from the length check.
    SetFrameSize(hugeArea, 20000, 20000);
    // Within the limits, but far more blocks than the file has bits.
    SetFrameSize(hollow, 15000, 20000);
    // The scan cut to a third, the end marker after it.
    const std::string text(good.begin(), good.end());
    // The search runs on a string copy so that find can look for the two-byte SOS marker. The kept
    // part holds every header plus a third of the bytes from the scan on, then EOI, so the decoder
    // meets the end marker while scan data is still owed. libjpeg reports this only as a warning,
    // so the expected failure shows that the codec treats it as an error.
    const size_t scan = text.find("\xFF\xDA");
    std::vector<uint8_t> cutScan(good.begin(), good.begin() + scan + (good.size() - scan) / 3);
    cutScan.insert(cutScan.end(), {0xFF, 0xD9});
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        std::string message;
    } cases[] = {
        {"truncated",
         {good.begin(), good.begin() + good.size() * 2 / 3},
         "JPEG error: Premature end of JPEG file"},
        {"scan cut, end marker appended", cutScan, "JPEG error: Corrupt JPEG data: premature end"},
        {"header only", {good.begin(), good.begin() + 20}, "JPEG error:"},
        {"15000 x 20000 in a few kilobytes", hollow,
         "JPEG error: the file is too short for a picture of 15000 x 20000 pixels"},
        {"not a JPEG", {'B', 'M', 1, 2, 3, 4}, "JPEG error: Not a JPEG file"},
        {"empty", {}, "The picture data is empty."},
        {"65535 x 65535", huge,
         "The picture is too large (65535 x 65535 pixels); the largest supported is 65500 "
         "pixels on a side and 300 megapixels."},
        {"20000 x 20000", hugeArea, "The picture is too large (20000 x 20000 pixels)"},
    };
    // Only as much of each message is compared as the expected text is long, so a case can give
    // just its stable start; "header only" checks no more than "JPEG error:".
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Result<RasterImage> image = DecodeJpeg(c.bytes);
        ASSERT_FALSE(image.ok());
        EXPECT_EQ(image.message().substr(0, c.message.size()), c.message) << image.message();
    }
}

TEST(JpegCodec, FileErrorsNameTheFile) {
    ScratchFolder folder;
    const std::string path = folder.File("cut.jpg");
    const std::vector<uint8_t> good = *EncodeJpeg(MakePhotoLike(40, 40));
    // Only the first half of a valid file is written, so the data runs out partway through the
    // picture.
    testing_io::WriteAll(path, {good.begin(), good.begin() + good.size() / 2});
    Result<RasterImage> image = ReadJpeg(path);
    ASSERT_FALSE(image.ok());
    // File readers put the quoted path in front of the codec's message.
    EXPECT_EQ(image.message(),
              "Cannot read the picture \"" + path + "\": JPEG error: Premature end of JPEG file");
    // A missing file must fail with a message that contains its name.
    EXPECT_NE(ReadJpeg(folder.File("none.jpg")).message().find("none.jpg"), std::string::npos);
}

}  // namespace
}  // namespace bv
