/*
 * Tests the format-independent picture layer: recognizing a format from its first bytes, decoding
 * bytes by signature, and loading and saving by lower-cased extension, with the content deciding
 * only when the extension is unknown. It also checks the JPEG density on save. Failed saves must
 * leave an existing file as it was and no stray file behind. Every decoder is also fed cut and
 * randomly changed copies of valid files, tiny files that declare large flat pictures, and endless
 * devices, and must give either a picture or a non-empty message.
 */
#include "io/picture_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <random>
#include <string>
#include <vector>

#include "io/atomic_file.h"
#include "io/bmp_codec.h"
#include "io/io_test_support.h"
#include "io/jpeg_codec.h"
#include "io/jpeg_density.h"
#include "io/png_codec.h"

namespace bv {
namespace {

using testing_io::MakePhotoLike;
using testing_io::ReadAll;
using testing_io::ScratchFolder;
using testing_io::WriteAll;

// Each int is truncated to a byte, so a case can mix characters and byte values in one list.
std::vector<uint8_t> Bytes(std::initializer_list<int> values) {
    std::vector<uint8_t> out;
    for (int v : values) out.push_back(static_cast<uint8_t>(v));
    return out;
}

TEST(PictureFiles, SniffsSignaturesInTheDownloadOrder) {
    const struct {
        std::vector<uint8_t> bytes;
        PictureFormat format;
    } cases[] = {
        {Bytes({'B', 'M', 0, 0, 0}), PictureFormat::Bmp},
        {Bytes({'B', 'M'}), PictureFormat::Bmp},
        {Bytes({'G', 'I', 'F', '8', '9'}), PictureFormat::Gif},
        {Bytes({0x89, 'P', 'N', 'G', 13}), PictureFormat::Png},
        {Bytes({'x', 'P', 'N', 'G'}), PictureFormat::Png},  // byte 0 is not looked at
        {Bytes({0xFF, 0xD8, 0xFF, 0xE0, 0}), PictureFormat::Jpeg},
        {Bytes({0xFF, 0xD8}), PictureFormat::Jpeg},
        {Bytes({'B', 'P', 'N', 'G'}), PictureFormat::Png},  // "BM" needs the M
        {Bytes({'G', 'I', 'F'}), PictureFormat::Gif},
        {Bytes({'G', 'I'}), PictureFormat::Unknown},
        {Bytes({0x89, 'P', 'N'}), PictureFormat::Unknown},
        {Bytes({0xFF, 0xD9, 0xFF}), PictureFormat::Unknown},
        {Bytes({'<', 'h', 't', 'm', 'l'}), PictureFormat::Unknown},
        {Bytes({'B'}), PictureFormat::Unknown},
        {{}, PictureFormat::Unknown},
    };
    // "BM" needs both bytes, "GIF" all three, PNG is recognized from bytes 1-3 alone and JPEG from
    // FF D8. The checks run in that order, so "BPNG" falls past BMP to PNG. Data shorter than a
    // signature gives Unknown, and the case index is printed because the cases have no names.
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(SniffPictureFormat(cases[i].bytes.data(), cases[i].bytes.size()), cases[i].format)
            << "case " << i;
    }
}

TEST(PictureFiles, DecodesBytesBySignature) {
    const RasterImage image = MakePhotoLike(9, 4);
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        bool exact;
    } cases[] = {
        {"BMP", *EncodeBmp(image), true},
        {"PNG", *EncodePng(image), true},
        {"JPEG", *EncodeJpeg(image), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // BMP and PNG are lossless and must match exactly; JPEG is checked only for layout and
        // width.
        Result<RasterImage> decoded = DecodePictureBytes(c.bytes);
        ASSERT_TRUE(decoded.ok()) << decoded.message();
        EXPECT_EQ(decoded->format(), PixelFormat::Bgr24);
        EXPECT_EQ(decoded->width(), 9);
        if (c.exact) {
            EXPECT_TRUE(decoded->SamePixels(image));
        }
    }
    for (const std::vector<uint8_t>& bytes :
         {Bytes({'<', 'h', 't', 'm', 'l', '>'}), Bytes({}), Bytes({0x00, 0xD8})}) {
        Result<RasterImage> decoded = DecodePictureBytes(bytes);
        ASSERT_FALSE(decoded.ok());
        // Unknown content, empty data and D8 without a leading FF all give the same message.
        EXPECT_EQ(decoded.message(), "Unrecognized file format!");
    }
}

TEST(PictureFiles, LoadsAndSavesByLowerCaseExtension) {
    ScratchFolder folder;
    const RasterImage image = MakePhotoLike(13, 6);
    const struct {
        const char* name;
        bool exact;
    } cases[] = {{"a.png", true}, {"b.PNG", true},  {"c.bmp", true},
                 {"d.Bmp", true}, {"e.jpg", false}, {"f.JPEG", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.File(c.name);
        // Each picture is saved and loaded by its own extension, whatever its case.
        ASSERT_TRUE(SavePicture(image, path).ok());
        Result<RasterImage> back = LoadPicture(path);
        ASSERT_TRUE(back.ok()) << back.message();
        EXPECT_EQ(back->format(), PixelFormat::Bgr24);
        if (c.exact) {
            EXPECT_TRUE(back->SamePixels(image));
        }
    }
    // Saved files are byte-identical to the encoders' direct output, and JPEG saves use quality
    // 95.
    EXPECT_EQ(ReadAll(folder.File("a.png")), *EncodePng(image));
    EXPECT_EQ(ReadAll(folder.File("c.bmp")), *EncodeBmp(image));
    EXPECT_EQ(ReadAll(folder.File("e.jpg")), *EncodeJpeg(image, 95));

    // The content decides only when the extension is not a known one.
    const std::string misnamed = folder.File("picture.dat");
    WriteAll(misnamed, *EncodePng(image));
    Result<RasterImage> bySignature = LoadPicture(misnamed);
    ASSERT_TRUE(bySignature.ok()) << bySignature.message();
    EXPECT_TRUE(bySignature->SamePixels(image));
    const std::string pngAsJpeg = folder.File("picture.jpg");
    WriteAll(pngAsJpeg, *EncodePng(image));
    // A known extension is trusted, so PNG content named .jpg goes to the JPEG decoder and fails
    // instead of being sniffed.
    EXPECT_FALSE(LoadPicture(pngAsJpeg).ok());
    const std::string text = folder.File("notes.txt");
    WriteAll(text, Bytes({'h', 'e', 'l', 'l', 'o'}));
    EXPECT_EQ(LoadPicture(text).message(),
              "Cannot read the picture \"" + text + "\": Unrecognized file format!");

    // Saving to an unknown extension is refused with a message that lists the supported ones.
    Status unknown = SavePicture(image, folder.File("g.tif"));
    ASSERT_FALSE(unknown.ok());
    EXPECT_NE(unknown.message().find(".jpg, .jpeg, .png or .bmp"), std::string::npos);
}

TEST(PictureFiles, SavedJpegCarriesTheDensity) {
    ScratchFolder folder;
    const std::string path = folder.File("dense.jpg");
    // The third argument becomes the JFIF density, at bytes 13-17 as units 1 and two big-endian
    // values.
    ASSERT_TRUE(SavePicture(MakePhotoLike(8, 8), path, 96).ok());
    EXPECT_EQ(ReadJpegDensity(path), 96);
    const std::vector<uint8_t> bytes = ReadAll(path);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 13, bytes.begin() + 18),
              Bytes({1, 0, 96, 0, 96}));
}

TEST(PictureFiles, LowerCaseExtension) {
    // Only the text after the last dot of the final path component counts, lower-cased; a dot in a
    // folder name is ignored, and a trailing dot gives ".".
    EXPECT_EQ(LowerCaseExtension("/a/b/Holiday.JPEG"), ".jpeg");
    EXPECT_EQ(LowerCaseExtension("x.tar.Gz"), ".gz");
    EXPECT_EQ(LowerCaseExtension("/some.dir/file"), "");
    EXPECT_EQ(LowerCaseExtension("file"), "");
    EXPECT_EQ(LowerCaseExtension("file."), ".");
}

// A failed save, wherever it fails, leaves the old file as it was and no
// temporary file behind.
TEST(PictureFiles, FailedSaveLeavesTheOldFileIntact) {
    ScratchFolder folder;
    const std::vector<uint8_t> old = Bytes({'o', 'l', 'd'});
    const struct {
        const char* name;
        RasterImage image;
    } failures[] = {
        {"old.jpg", RasterImage(65501, 1)},  // refused by the JPEG encoder mid-write
        {"old.png", RasterImage()},
        {"old.bmp", RasterImage()},
    };
    for (const auto& f : failures) {
        SCOPED_TRACE(f.name);
        const std::string path = folder.File(f.name);
        WriteAll(path, old);
        EXPECT_FALSE(SavePicture(f.image, path).ok());
        EXPECT_EQ(ReadAll(path), old);
    }
    // The listing shows that no temporary file remains beside the targets.
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"old.bmp", "old.jpg", "old.png"}));

    // A save into a folder that does not exist fails with the path in its message, a save whose
    // parent is a file also fails, and neither leaves a new entry.
    Status missingFolder = SavePicture(MakePhotoLike(4, 4), folder.File("none/x.png"));
    ASSERT_FALSE(missingFolder.ok());
    EXPECT_NE(missingFolder.message().find("none/x.png"), std::string::npos);
    Status fileAsFolder = SavePicture(MakePhotoLike(4, 4), folder.File("old.png/x.bmp"));
    EXPECT_FALSE(fileAsFolder.ok());
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"old.bmp", "old.jpg", "old.png"}));
}

// A 4 x 2 RLE8 bitmap: an absolute run, a delta, a run and the end of the bitmap.
std::vector<uint8_t> RunLengthBmp() {
    std::vector<uint8_t> out = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 62, 0, 0, 0, 40, 0, 0, 0,
                                4,   0,   0, 0, 2, 0, 0, 0, 1, 0, 8,  0, 1, 0, 0,  0, 0, 0,
                                0,   0,   0, 0, 0, 0, 0, 0, 0, 0, 2,  0, 0, 0, 0,  0, 0, 0};
    out.insert(out.end(), {10, 20, 30, 0, 200, 100, 50, 0});
    out.insert(out.end(), {0, 3, 1, 0, 1, 0, 0, 2, 0, 1, 1, 1, 0, 1});
    return out;
}

// Damaged and cut files of every format give a picture or a message, never a crash
// or a read outside the data (the suite also runs under AddressSanitizer).
TEST(PictureFiles, SurvivesDamagedAndTruncatedData) {
    const RasterImage image = MakePhotoLike(16, 8);
    const std::vector<std::vector<uint8_t>> samples = {
        *EncodeBmp(image), *EncodePng(image), *EncodeJpeg(image), RunLengthBmp(),
        Bytes({'G', 'I',  'F',  '8',  '9',  'a',  1, 0, 1, 0,    0x80, 0, 0,    0, 0,
               0,   0xFF, 0xFF, 0xFF, 0x21, 0xF9, 4, 1, 0, 0,    0,    0, 0x2C, 0, 0,
               0,   0,    1,    0,    1,    0,    0, 2, 2, 0x44, 1,    0, 0x3B})};
    const PictureLimits small{4096, 1 << 20};
    // A fixed seed makes the mutations identical on every run.
    std::mt19937 random(20240611);
    for (size_t s = 0; s < samples.size(); ++s) {
        SCOPED_TRACE("sample " + std::to_string(s));
        const std::vector<uint8_t>& sample = samples[s];
        // Each sample must decode under the small limits before it is cut or changed, so any later
        // failure comes from the damage.
        ASSERT_TRUE(DecodePictureBytes(sample, small).ok());
        if (s == 3) {  // skipped pixels take palette entry 0
            const Colour a = RgbColour(30, 20, 10), b = RgbColour(50, 100, 200);
            const std::vector<Colour> expected = {a, a, a, b, b, a, b, a};
            const RasterImage rle = *DecodePictureBytes(sample);
            // expected is in row-major order: index i is pixel (i % 4, i / 4).
            for (int i = 0; i < 8; ++i) EXPECT_EQ(rle.GetPixel(i % 4, i / 4), expected[i]) << i;
        }
        // Every length up to 64 is tried, and then the step grows as 1 + length / 64, for example
        // 3 at 128. Cut data may decode or fail, but a failure must carry a message.
        for (size_t length = 0; length < sample.size(); length += 1 + length / 64) {
            Result<RasterImage> cut = DecodePictureBytes(sample.data(), length, small);
            if (!cut.ok()) {
                EXPECT_FALSE(cut.message().empty());
            }
        }
        for (int mutant = 0; mutant < 300; ++mutant) {
            std::vector<uint8_t> bytes = sample;
            const int changes = 1 + mutant % 4;
            for (int i = 0; i < changes; ++i) {
                // The first two bytes are never changed, so the signature still picks the same
                // decoder; each mutant changes one to four bytes, cycling with mutant.
                bytes[2 + random() % (bytes.size() - 2)] = static_cast<uint8_t>(random());
            }
            Result<RasterImage> damaged = DecodePictureBytes(bytes, small);
            if (!damaged.ok()) {
                EXPECT_FALSE(damaged.message().empty());
            }
        }
    }
}

// A few bytes may declare a large flat picture the formats can hold: a GIF
// screen around a 1 x 1 frame, an RLE bitmap that ends at once. They are
// taken, the screen white and the bitmap in its first palette colour.
std::vector<uint8_t> GifScreenWithOnePixel(int width, int height) {
    std::vector<uint8_t> gif = {'G', 'I', 'F', '8', '9', 'a'};
    // The screen width and height follow the six-byte signature, little-endian.
    testing_io::AppendLittleEndian16(gif, width);
    testing_io::AppendLittleEndian16(gif, height);
    gif.insert(gif.end(), {0x80, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, ','});
    for (int v : {1, 2, 1, 1}) testing_io::AppendLittleEndian16(gif, v);  // frame at (1, 2)
    gif.insert(gif.end(), {0, 2, 2, 0x44, 1, 0, ';'});  // the pixel is colour 0: black
    return gif;
}

std::vector<uint8_t> RleBitmapEndingAtOnce(int width, int height) {
    std::vector<uint8_t> bmp = {'B', 'M'};
    // Pixel data starts after the 14-byte file header, the 40-byte info header and 256 four-byte
    // palette entries, at 1078; the file size field adds the two data bytes, giving 1080.
    const uint32_t offset = 14 + 40 + 256 * 4;
    testing_io::AppendLittleEndian32(bmp, offset + 2);
    testing_io::AppendLittleEndian32(bmp, 0);
    testing_io::AppendLittleEndian32(bmp, offset);
    for (uint32_t v : {40u, static_cast<uint32_t>(width), static_cast<uint32_t>(height)})
        testing_io::AppendLittleEndian32(bmp, v);
    testing_io::AppendLittleEndian16(bmp, 1);
    testing_io::AppendLittleEndian16(bmp, 8);
    // Compression 1 is BMP's RLE8, followed by 2 bytes of bitmap data and 256 palette colours
    // used.
    for (uint32_t v : {1u, 2u, 0u, 0u, 256u, 0u}) testing_io::AppendLittleEndian32(bmp, v);
    // Palette entries are stored blue, green, red, reserved, so every entry is RgbColour(0x10,
    // 0x20, 0x30), the fill the test expects.
    for (int i = 0; i < 256; ++i) bmp.insert(bmp.end(), {0x30, 0x20, 0x10, 0});
    bmp.insert(bmp.end(), {0, 1});  // end of bitmap
    return bmp;
}

TEST(PictureFiles, TinyFilesOfFlatPicturesAreTaken) {
    const std::vector<uint8_t> gif = GifScreenWithOnePixel(3000, 2000);
    const std::vector<uint8_t> bmp = RleBitmapEndingAtOnce(3000, 2000);
    // 6 + 4 + 10 + 8 + 7 = 35 bytes of GIF and 1078 + 2 bytes of BMP each describe 6,000,000
    // pixels.
    EXPECT_EQ(gif.size(), 35u);
    EXPECT_EQ(bmp.size(), 1080u);
    struct Case {
        const char* name;
        const std::vector<uint8_t>& bytes;
        Colour fill;
    };
    for (const Case& c :
         {Case{"gif", gif, kWhite}, Case{"bmp", bmp, RgbColour(0x10, 0x20, 0x30)}}) {
        SCOPED_TRACE(c.name);
        Result<RasterImage> image = DecodePictureBytes(c.bytes);
        ASSERT_TRUE(image.ok()) << image.message();
        ASSERT_EQ(image->width(), 3000);
        ASSERT_EQ(image->height(), 2000);
        // Every pixel is checked, and ASSERT_EQ stops at the first wrong one, so a failure reports
        // a single coordinate.
        for (int y = 0; y < 2000; ++y)
            for (int x = 0; x < 3000; ++x) {
                // Only the GIF case has a frame pixel, at (1, 2); the BMP picture is uniform.
                const bool framePixel = c.fill == kWhite && x == 1 && y == 2;
                ASSERT_EQ(image->GetPixel(x, y), framePixel ? kBlack : c.fill) << x << "," << y;
            }
    }
}

// Devices and pipes are not read on once their start is no picture's.
TEST(PictureFiles, DevicesThatHoldNoPictureAreRefusedAtOnce) {
    // Neither device ever ends, so the loader must refuse after the first bytes instead of reading
    // on, and the message must include the path.
    for (const std::string path : {"/dev/zero", "/dev/urandom"}) {
        Result<RasterImage> image = LoadPicture(path);
        ASSERT_FALSE(image.ok());
        EXPECT_NE(image.message().find(path), std::string::npos) << image.message();
    }
    // Each format's own reader must refuse /dev/zero as well.
    for (const auto& read : {ReadPng("/dev/zero"), ReadJpeg("/dev/zero"), ReadBmp("/dev/zero")})
        EXPECT_FALSE(read.ok());
}

}  // namespace
}  // namespace bv
