/*
 * Supports the picture-file tests with a temporary folder that removes itself, repeatable
 * synthetic pictures, whole-file byte reading and writing, a per-channel picture comparison and
 * byte appenders for building headers by hand. ScratchFolder creates its folder in the constructor
 * and deletes it with everything inside in the destructor, so a test's files last exactly as long
 * as the object. MakePhotoLike draws from a seeded generator, so the same arguments give the same
 * pixels on every call.
 */
#include "io/io_test_support.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace bv::testing_io {

ScratchFolder::ScratchFolder() {
    // mkdtemp replaces the trailing XXXXXX in place and creates the folder, so the pattern must be
    // a writable buffer; pattern.data() provides one.
    std::string pattern = (std::filesystem::temp_directory_path() / "bv-io-XXXXXX").string();
    if (!mkdtemp(pattern.data())) ADD_FAILURE() << "cannot create a scratch folder";
    path_ = pattern;
}

// Owner permissions are added back to the folder before removal, so a test that made it read-only
// does not stop remove_all; the error_code overloads keep the destructor from throwing if either
// step fails.
ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
}

// Sorting makes the result independent of the directory's listing order, so tests can compare it
// with a fixed list; names come without the folder path.
std::vector<std::string> ScratchFolder::Entries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

RasterImage MakePhotoLike(int width, int height, uint32_t seed, PixelFormat format) {
    RasterImage image(width, height, format);
    // The seed is mixed into the starting state; seed 0 starts it at 12345.
    uint32_t state = seed * 2654435761u + 12345u;
    const int bpp = image.bytesPerPixel();
    for (int y = 0; y < height; ++y) {
        uint8_t* p = image.row(y);
        for (int x = 0; x < width; ++x, p += bpp) {
            state = state * 1103515245u + 12345u;
            // Each pixel advances the linear congruential state; bits 16..19 give 0..15, so noise
            // runs from -8 to 7.
            const int noise = static_cast<int>((state >> 16) & 15) - 8;
            // Hard edges come from a checkerboard of tiles 7 pixels wide and 5 tall that shifts
            // green by plus or minus 20.
            const bool edge = (x / 7 + y / 5) % 2 == 0;
            // Red rises from 40 to under 220 across the width, and blue falls from 200 along the
            // diagonal; max(…, 1) guards the divisions for zero sizes. Width 64 and x 32 give red
            // 40 + 90 = 130 before noise.
            const int red = 40 + (x * 180) / std::max(width, 1) + noise;
            const int green = 60 + (y * 150) / std::max(height, 1) + (edge ? 20 : -20);
            const int blue = 200 - ((x + y) * 120) / std::max(width + height, 1) - noise;
            // Bytes go blue, green, red, the Bgr24 and Bgra32 order, each clamped because noise
            // and the edge offset can push a channel outside 0..255.
            p[0] = static_cast<uint8_t>(std::clamp(blue, 0, 255));
            p[1] = static_cast<uint8_t>(std::clamp(green, 0, 255));
            p[2] = static_cast<uint8_t>(std::clamp(red, 0, 255));
            if (bpp == 4) p[3] = 255;
        }
    }
    return image;
}

std::vector<uint8_t> ReadAll(const std::string& path) {
    // A file that cannot be opened gives an empty vector.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const std::string& path, const std::vector<uint8_t>& bytes) {
    // An existing file is truncated; open and write failures are not reported.
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// Alpha is not compared, and only a's size is walked, so b must be at least as large; an empty a
// gives 0.
int MaxChannelDifference(const RasterImage& a, const RasterImage& b) {
    int worst = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const Colour ca = a.GetPixel(x, y);
            const Colour cb = b.GetPixel(x, y);
            worst = std::max({worst, std::abs(ColourRed(ca) - ColourRed(cb)),
                              std::abs(ColourGreen(ca) - ColourGreen(cb)),
                              std::abs(ColourBlue(ca) - ColourBlue(cb))});
        }
    }
    return worst;
}

// Only the low 16 bits are written, high byte first: 0x1234 appends 0x12 then 0x34.
void AppendBigEndian16(std::vector<uint8_t>& out, uint32_t value) {
    out.push_back(static_cast<uint8_t>(value >> 8));
    out.push_back(static_cast<uint8_t>(value));
}

// 0x01020304 appends 01 02 03 04.
void AppendBigEndian32(std::vector<uint8_t>& out, uint32_t value) {
    AppendBigEndian16(out, value >> 16);
    AppendBigEndian16(out, value & 0xFFFF);
}

// Low byte first: 0x1234 appends 0x34 then 0x12.
void AppendLittleEndian16(std::vector<uint8_t>& out, uint32_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

// 0x01020304 appends 04 03 02 01.
void AppendLittleEndian32(std::vector<uint8_t>& out, uint32_t value) {
    AppendLittleEndian16(out, value & 0xFFFF);
    AppendLittleEndian16(out, value >> 16);
}

}  // namespace bv::testing_io
