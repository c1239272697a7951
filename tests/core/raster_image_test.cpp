/*
 * Checks RasterImage layout (rows padded to four bytes, blue stored first), deep copies and format
 * conversion, the PseudoRandom sequence, and Canvas clipping and alpha blending. Each test builds
 * small images and compares exact bytes or colours.
 */
#include <gtest/gtest.h>

#include "core/canvas.h"
#include "core/pseudo_random.h"
#include "core/raster_image.h"

namespace bv {
namespace {

TEST(RasterImage, RowsArePaddedToFourBytesAndCopiesAreDeep) {
    RasterImage a(5, 3);
    // 5 pixels at 3 bytes is 15 bytes, padded to the next multiple of four.
    EXPECT_EQ(a.stride(), 16u);  // 15 bytes rounded up
    a.SetPixel(4, 2, RgbColour(1, 2, 3));
    RasterImage b = a;
    b.SetPixel(4, 2, kWhite);
    EXPECT_EQ(a.GetPixel(4, 2), RgbColour(1, 2, 3));
    EXPECT_EQ(a.row(2)[12], 3);  // blue first in memory
    EXPECT_EQ(a.row(2)[14], 1);
}

TEST(RasterImage, FormatConversionKeepsColoursAndMakesOpaqueAlpha) {
    RasterImage a(2, 2);
    a.Fill(RgbColour(10, 20, 30));
    a.SetFormat(PixelFormat::Bgra32);
    EXPECT_EQ(a.GetPixel(1, 1), RgbColour(10, 20, 30));
    EXPECT_EQ(a.Alpha(1, 1), 255);
    a.SetFormat(PixelFormat::Bgr24);
    EXPECT_EQ(a.GetPixel(0, 1), RgbColour(10, 20, 30));
}

TEST(PseudoRandom, FollowsTheLinearCongruentialSequence) {
    PseudoRandom r(1969);
    // state = 1969 * 134775813 + 1 mod 2^32
    const uint32_t s1 = 1969u * 134775813u + 1u;
    // RandomInt(n) advances the state, then takes the high 32 bits of state * n, which keeps the
    // result in 0..n-1.
    EXPECT_EQ(r.RandomInt(1000), static_cast<int>((uint64_t{s1} * 1000) >> 32));
    EXPECT_EQ(r.state(), s1);
    const uint32_t before = r.state();
    EXPECT_EQ(r.RandomInt(0), 0);
    EXPECT_NE(r.state(), before) << "RandomInt(0) still advances the generator";
    PseudoRandom f(0);
    // From seed 0 the next state is 0 * 134775813 + 1 = 1, so RandomFloat is expected to give 1 /
    // 2^32.
    EXPECT_DOUBLE_EQ(f.RandomFloat(), 1.0 / 4294967296.0);
}

TEST(Canvas, FillRectIsClippedAndDrawBlendsMarkedAlpha) {
    RasterImage img(4, 4);
    Canvas canvas(img);
    canvas.brush.colour = kWhite;
    // The rectangle from (-2, -2) to (2, 2) is clipped to the image, filling pixels (0..1, 0..1)
    // and leaving (2, 2) black.
    canvas.FillRect({-2, -2, 2, 2});
    EXPECT_EQ(img.GetPixel(1, 1), kWhite);
    EXPECT_EQ(img.GetPixel(2, 2), kBlack);

    RasterImage stamp(1, 1, PixelFormat::Bgra32);
    stamp.row(0)[0] = 255;  // blue
    stamp.row(0)[3] = 128;
    stamp.SetAlphaMark(true);
    canvas.Draw(3, 3, stamp);
    // With the alpha mark, blue 255 at alpha 128 over black gives (32640 + 127) / 255 = 128.
    EXPECT_EQ(ColourBlue(img.GetPixel(3, 3)), (255 * 128 + 127) / 255);
    stamp.SetAlphaMark(false);
    // Without the mark, the alpha byte is ignored and the stamp's blue is copied as is.
    canvas.Draw(3, 3, stamp);
    EXPECT_EQ(ColourBlue(img.GetPixel(3, 3)), 255);
}

}  // namespace
}  // namespace bv
