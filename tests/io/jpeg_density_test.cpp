/*
 * Tests reading and rewriting the density fields of a JPEG's JFIF segment, both from bytes and
 * from files. Reading returns the horizontal density in dots per inch. It falls back to 300 when
 * there is no JFIF segment, when units is 0, when the value is below 72 or when the data is too
 * short, and it clamps values above 2400 to 2400. Writing patches the units byte and both
 * densities in place, leaves files without a JFIF segment unchanged, and refuses out-of-range
 * values without touching the file. Fixtures start from the codec's own output, where the units
 * byte is at offset 13.
 */
#include "io/jpeg_density.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "io/io_test_support.h"
#include "io/jpeg_codec.h"

namespace bv {
namespace {

using testing_io::ReadAll;
using testing_io::ScratchFolder;
using testing_io::WriteAll;

constexpr size_t kUnits = 13;  // offset of the units byte in our JFIF segment

std::vector<uint8_t> SmallJpeg() {
    return *EncodeJpeg(testing_io::MakePhotoLike(8, 8));
}

// The JPEG with its JFIF segment replaced by an Exif one, as cameras write them.
std::vector<uint8_t> ExifOnlyJpeg() {
    const std::vector<uint8_t> jpeg = SmallJpeg();
    const size_t app0Length = (jpeg[4] << 8) | jpeg[5];
    // The APP0 length, read big-endian from bytes 4-5, counts its own two bytes. The new APP1
    // length of 16 covers its two length bytes, "Exif" with two zeros, and the 8-byte big-endian
    // TIFF header that follows.
    std::vector<uint8_t> out = {0xFF, 0xD8, 0xFF, 0xE1, 0, 16, 'E', 'x', 'i', 'f', 0, 0};
    out.insert(out.end(), {'M', 'M', 0, 42, 0, 0, 0, 8});
    // 4 + app0Length is the first byte after the JFIF segment, so the rest of the file is kept
    // unchanged behind the new segment.
    out.insert(out.end(), jpeg.begin() + 4 + app0Length, jpeg.end());
    return out;
}

// Takes the JPEG by value and returns the changed copy; each density keeps only its low 16 bits,
// high byte first.
std::vector<uint8_t> WithDensityFields(std::vector<uint8_t> jpeg, uint8_t units, int horizontal,
                                       int vertical) {
    jpeg[kUnits] = units;
    jpeg[kUnits + 1] = static_cast<uint8_t>(horizontal >> 8);
    jpeg[kUnits + 2] = static_cast<uint8_t>(horizontal);
    jpeg[kUnits + 3] = static_cast<uint8_t>(vertical >> 8);
    jpeg[kUnits + 4] = static_cast<uint8_t>(vertical);
    return jpeg;
}

TEST(JpegDensity, ReadsHorizontalDensityWithDefaultsAndClamps) {
    const std::vector<uint8_t> jpeg = SmallJpeg();
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        int dpi;
    } cases[] = {
        {"96 dpi", WithDensityFields(jpeg, 1, 96, 96), 96},
        {"aspect ratio only", WithDensityFields(jpeg, 0, 1, 1), 300},
        {"3000 dpi", WithDensityFields(jpeg, 1, 3000, 3000), 2400},
        {"71 dpi", WithDensityFields(jpeg, 1, 71, 71), 300},
        {"72 dpi", WithDensityFields(jpeg, 1, 72, 300), 72},
        {"2400 dpi", WithDensityFields(jpeg, 1, 2400, 2400), 2400},
        {"dots per centimetre taken as inch", WithDensityFields(jpeg, 2, 118, 118), 118},
        {"vertical density ignored", WithDensityFields(jpeg, 1, 150, 600), 150},
        {"Exif only", ExifOnlyJpeg(), 300},
        {"too short for the fields", {jpeg.begin(), jpeg.begin() + 15}, 300},
    };
    // Each case is checked from memory and again through a file that is rewritten for every case.
    // The last case keeps 15 bytes, enough to reach the units byte at 13 but not both densities,
    // and still falls back to 300.
    ScratchFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(JpegDensityFromBytes(c.bytes.data(), c.bytes.size()), c.dpi);
        WriteAll(folder.File("d.jpg"), c.bytes);
        EXPECT_EQ(ReadJpegDensity(folder.File("d.jpg")), c.dpi);
    }
    // A file that cannot be read gives the default of 300.
    EXPECT_EQ(ReadJpegDensity(folder.File("missing.jpg")), 300);
}

TEST(JpegDensity, MarkerMustStartWithinTheFirstFiftyBytes) {
    std::vector<uint8_t> late(45, 0);
    late.insert(late.end(), {'J', 'F', 'I', 'F', 0, 1, 1, 1, 0, 96, 0, 96});
    std::vector<uint8_t> beyond(46, 0);
    beyond.insert(beyond.end(), {'J', 'F', 'I', 'F', 0, 1, 1, 1, 0, 96, 0, 96});
    // FindJfifMarker returns the index of the "JFIF" identifier, with the fields at the same
    // relative places as in a real file (units seven bytes later). 45 is the last start accepted,
    // and 46 is refused.
    EXPECT_EQ(FindJfifMarker(late.data(), late.size()), 45);
    EXPECT_EQ(JpegDensityFromBytes(late.data(), late.size()), 96);
    EXPECT_EQ(FindJfifMarker(beyond.data(), beyond.size()), -1);
}

TEST(JpegDensity, WriterPatchesUnitsAndBothDensitiesOnly) {
    ScratchFolder folder;
    const std::string path = folder.File("out.jpg");
    // Starting from units 0 and densities 1, 1 makes every patched byte show up in the comparison.
    const std::vector<uint8_t> before = WithDensityFields(SmallJpeg(), 0, 1, 1);
    WriteAll(path, before);
    ASSERT_TRUE(WriteJpegDensity(path, 96).ok());
    std::vector<uint8_t> expected = before;
    const uint8_t patch[] = {1, 0, 96, 0, 96};
    std::copy(std::begin(patch), std::end(patch), expected.begin() + kUnits);
    EXPECT_EQ(ReadAll(path), expected);
    EXPECT_EQ(ReadJpegDensity(path), 96);
    ASSERT_TRUE(WriteJpegDensity(path, 600).ok());
    EXPECT_EQ(ReadJpegDensity(path), 600);
    // After two rewrites the file still decodes, and the folder holds only out.jpg, so no
    // temporary file is left behind.
    EXPECT_TRUE(ReadJpeg(path).ok());
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"out.jpg"});

    std::vector<uint8_t> inMemory = before;
    // The in-memory patch reports success and makes the same change as the file writer.
    EXPECT_TRUE(PatchJpegDensity(inMemory.data(), inMemory.size(), 96));
    EXPECT_EQ(inMemory, expected);
}

TEST(JpegDensity, WriterLeavesFilesWithoutMarkerAndRefusesBadInput) {
    ScratchFolder folder;
    const std::string exif = folder.File("exif.jpg");
    const std::vector<uint8_t> bytes = ExifOnlyJpeg();
    ASSERT_TRUE(DecodeJpeg(bytes).ok()) << "the fixture is a valid JPEG";
    WriteAll(exif, bytes);
    // A file without a JFIF segment is accepted and left byte for byte as it was.
    EXPECT_TRUE(WriteJpegDensity(exif, 96).ok());
    EXPECT_EQ(ReadAll(exif), bytes);

    const std::string jfif = folder.File("jfif.jpg");
    const std::vector<uint8_t> jpeg = SmallJpeg();
    WriteAll(jfif, jpeg);
    // 0, negatives and 65536, which does not fit the 16-bit fields, are refused, and the file is
    // unchanged after each attempt.
    for (int dpi : {0, -5, 65536}) {
        EXPECT_FALSE(WriteJpegDensity(jfif, dpi).ok()) << dpi;
        EXPECT_EQ(ReadAll(jfif), jpeg);
    }
    Status missing = WriteJpegDensity(folder.File("none.jpg"), 96);
    ASSERT_FALSE(missing.ok());
    EXPECT_NE(missing.message().find("none.jpg"), std::string::npos);
}

}  // namespace
}  // namespace bv
