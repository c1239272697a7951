/*
 * Tests the GIF decoder on files made in memory with giflib's encoder through a write callback.
 * EncodeGif writes a global colour table and then, for each frame, an optional transparency
 * extension, an image descriptor and its rows, in interlaced order when asked. The decoder must
 * return only the first frame, drawn on a white Bgr24 image the size of the screen. It must also
 * refuse truncated, oversized, frameless or foreign data.
 */
#include "io/gif_codec.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace bv {
namespace {

// One frame of a GIF built for a test: indices row by row (top to bottom).
struct GifFrame {
    // Position and size inside the logical screen; indices must hold width * height entries, since
    // rows are sliced from it.
    int left, top, width, height;
    std::vector<uint8_t> indices;
    // -1 writes no transparency extension; otherwise this index is marked transparent.
    int transparent = -1;
    bool interlaced = false;
    std::vector<GifColorType> localColours = {};
};

// giflib write callback: UserData is the output vector given to EGifOpen, and returning length
// reports every byte as written.
int AppendBytes(GifFileType* gif, const GifByteType* data, int length) {
    auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
    out->insert(out->end(), data, data + length);
    return length;
}

// GIF interlacing writes rows in four passes starting at rows 0, 4, 2, 1 with steps 8, 8, 4, 2.
// For height 10 the order is 0, 8, 4, 2, 6, 1, 3, 5, 7, 9.
std::vector<int> InterlacedOrder(int height) {
    std::vector<int> order;
    for (int pass = 0; pass < 4; ++pass) {
        const int start[] = {0, 4, 2, 1}, step[] = {8, 8, 4, 2};
        for (int y = start[pass]; y < height; y += step[pass]) order.push_back(y);
    }
    return order;
}

std::vector<uint8_t> EncodeGif(int width, int height, std::vector<GifColorType> colours,
                               const std::vector<GifFrame>& frames) {
    std::vector<uint8_t> out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, AppendBytes, &error);
    // Selects GIF89, the version that carries the graphics control extension used for
    // transparency.
    EGifSetGifVersion(gif, true);
    ColorMapObject* global = GifMakeMapObject(static_cast<int>(colours.size()), colours.data());
    EXPECT_EQ(EGifPutScreenDesc(gif, width, height, 8, 0, global), GIF_OK);
    for (const GifFrame& f : frames) {
        if (f.transparent >= 0) {
            // Graphics control block: flags byte 1 sets the transparent-colour flag, then two zero
            // delay bytes, then the index.
            const GifByteType control[] = {1, 0, 0, static_cast<GifByteType>(f.transparent)};
            EXPECT_EQ(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, control), GIF_OK);
        }
        ColorMapObject* local =
            f.localColours.empty()
                ? nullptr
                : GifMakeMapObject(static_cast<int>(f.localColours.size()), f.localColours.data());
        EXPECT_EQ(EGifPutImageDesc(gif, f.left, f.top, f.width, f.height, f.interlaced, local),
                  GIF_OK);
        std::vector<int> order;
        for (int y = 0; y < f.height; ++y) order.push_back(y);
        // EGifPutLine takes rows in file order, so an interlaced frame is fed in pass order.
        if (f.interlaced) order = InterlacedOrder(f.height);
        for (int y : order) {
            std::vector<GifPixelType> row(f.indices.begin() + y * f.width,
                                          f.indices.begin() + (y + 1) * f.width);
            EXPECT_EQ(EGifPutLine(gif, row.data(), f.width), GIF_OK);
        }
        GifFreeMapObject(local);
    }
    EGifCloseFile(gif, &error);
    GifFreeMapObject(global);
    return out;
}

const std::vector<GifColorType> kColours = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {0, 0, 0}};
constexpr Colour kRed = RgbColour(255, 0, 0), kGreen = RgbColour(0, 255, 0),
                 kBlue = RgbColour(0, 0, 255);

TEST(GifCodec, DecodesTheFirstFrameOnWhite) {
    const std::vector<uint8_t> tall = {0, 1, 2, 3, 0, 1, 2, 3, 0, 1};
    const struct Case {
        const char* name;
        int width, height;
        std::vector<GifFrame> frames;
        // Pixels outside the frame and transparent pixels both come out white; rows of an
        // interlaced frame come back top to bottom.
        std::vector<Colour> expected;
    } cases[] = {
        {"plain", 3, 1, {{0, 0, 3, 1, {0, 1, 2}}}, {kRed, kGreen, kBlue}},
        {"transparent index", 3, 1, {{0, 0, 3, 1, {0, 1, 2}, 1}}, {kRed, kWhite, kBlue}},
        {"frame inside the screen",
         3,
         2,
         {{1, 1, 2, 1, {2, 0}}},
         {kWhite, kWhite, kWhite, kWhite, kBlue, kRed}},
        {"later frames ignored", 2, 1, {{0, 0, 2, 1, {0, 0}}, {0, 0, 2, 1, {2, 2}}}, {kRed, kRed}},
        {"local colour table",
         2,
         1,
         {{0, 0, 2, 1, {0, 1}, -1, false, {{9, 8, 7}, {1, 2, 3}}}},
         {RgbColour(9, 8, 7), RgbColour(1, 2, 3)}},
        {"interlaced",
         1,
         10,
         {{0, 0, 1, 10, tall, -1, true}},
         {kRed, kGreen, kBlue, kBlack, kRed, kGreen, kBlue, kBlack, kRed, kGreen}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> bytes = EncodeGif(c.width, c.height, kColours, c.frames);
        Result<RasterImage> image = DecodeGif(bytes.data(), bytes.size());
        ASSERT_TRUE(image.ok()) << image.message();
        ASSERT_EQ(image->format(), PixelFormat::Bgr24);
        ASSERT_EQ(image->width(), c.width);
        ASSERT_EQ(image->height(), c.height);
        for (size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_EQ(image->GetPixel(i % c.width, i / c.width), c.expected[i]) << i;
        }
    }
}

TEST(GifCodec, RefusesTruncatedOversizedAndForeignData) {
    std::vector<uint8_t> indices(64 * 64);
    // Varied indices make the compressed image data longer, so halving the file cuts into it.
    for (size_t i = 0; i < indices.size(); ++i) indices[i] = (i * 7 + i / 64) % 4;
    const std::vector<uint8_t> good = EncodeGif(64, 64, kColours, {{0, 0, 64, 64, indices}});
    std::vector<uint8_t> huge = good, hugeArea = good;
    // Screen width and height are little-endian 16-bit values at bytes 6 to 9.
    huge[6] = huge[7] = huge[8] = huge[9] = 0xFF;  // screen 65535 x 65535
    hugeArea[6] = hugeArea[8] = 0x20;              // screen 20000 x 20000
    hugeArea[7] = hugeArea[9] = 0x4E;
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        std::string message;
    } cases[] = {
        {"truncated", {good.begin(), good.begin() + good.size() / 2}, "GIF error:"},
        {"65535 x 65535", huge,
         "The picture is too large (65535 x 65535 pixels); the largest supported is 65500 "
         "pixels on a side and 300 megapixels."},
        {"20000 x 20000", hugeArea, "The picture is too large (20000 x 20000 pixels)"},
        {"no frame", EncodeGif(4, 4, kColours, {}), "GIF error: the file holds no picture"},
        {"not a GIF", {'G', 'I', 'X', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0}, "GIF error:"},
        {"empty", {}, "The picture data is empty."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Result<RasterImage> image = DecodeGif(c.bytes.data(), c.bytes.size());
        ASSERT_FALSE(image.ok());
        // Only the prefix is compared, so truncated and foreign data need only be reported as GIF
        // errors.
        EXPECT_EQ(image.message().substr(0, c.message.size()), c.message) << image.message();
    }
}

}  // namespace
}  // namespace bv
