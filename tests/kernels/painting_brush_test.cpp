/*
 * Checks ColourBrush::Stamp against PlainStamp, a direct per-pixel blend, over random brushes,
 * targets and positions. The positions include ones that hang off every side of the target. A
 * second test checks that a brush made from a picture without alpha behaves as fully opaque.
 */
#include <gtest/gtest.h>

#include "core/pseudo_random.h"
#include "kernels/painting_brush.h"
#include "painting_test_support.h"

namespace bv {
namespace {

// A stamp as written: pixel by pixel over the whole brush, skipping alpha 0
// and pixels outside the target.
void PlainStamp(RasterImage& target, const RasterImage& brush, int px, int py, int keep,
                int weight) {
    // Each channel first blends the target and the brush by alpha, then mixes the old value with
    // that blend by keep and weight over 255. With alpha 255, keep 0 and weight 255, the pixel
    // becomes the brush colour.
    for (int v = 0; v < brush.height(); ++v)
        for (int u = 0; u < brush.width(); ++u) {
            const int x = px + u, y = py + v;
            const int a = brush.row(v)[4 * u + 3];
            if (a == 0 || x < 0 || y < 0 || x >= target.width() || y >= target.height()) continue;
            for (int c = 0; c < 3; ++c) {
                uint8_t& t = target.row(y)[3 * x + c];
                const int mix = (t * (255 - a) + brush.row(v)[4 * u + c] * a) / 255;
                t = static_cast<uint8_t>(((keep * t) + weight * mix) / 255);
            }
        }
}

// A random brush with transparent rims and holes.
RasterImage RandomBrush(int w, int h, PseudoRandom& rng) {
    RasterImage brush(w, h, PixelFormat::Bgra32);
    brush.SetAlphaMark(true);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = brush.row(y) + 4 * x;
            for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>(rng.RandomInt(256));
            // Columns 0 and 1, the last two columns and row 0 are transparent. Other pixels are
            // made transparent one time in five.
            const bool rim = x < 2 || y < 1 || x > w - 3;
            p[3] = rim || rng.RandomInt(5) == 0 ? 0 : static_cast<uint8_t>(rng.RandomInt(256));
        }
    return brush;
}

TEST(ColourBrush, StampMatchesThePlainPixelWalk) {
    PseudoRandom rng(77);
    for (int round = 0; round < 40; ++round) {
        const RasterImage picture = RandomBrush(3 + rng.RandomInt(40), 1 + rng.RandomInt(40), rng);
        const ColourBrush brush(picture);
        RasterImage fast =
            painting_test::NoisePicture(30 + rng.RandomInt(30), 20 + rng.RandomInt(30), round);
        RasterImage plain = fast;
        // Six stamps land on the same target, so the rounding of each stamp feeds into the next.
        for (int s = 0; s < 6; ++s) {
            const int px = rng.RandomInt(fast.width() + 80) - 45;
            const int py = rng.RandomInt(fast.height() + 80) - 45;
            const int weight = rng.RandomInt(256);
            // keep is either 255 - weight or a draw below 256 - weight, so keep + weight never
            // exceeds 255 and the blended value fits in a byte.
            const int keep = rng.RandomInt(2) ? 255 - weight : rng.RandomInt(256 - weight);
            brush.Stamp(fast, px, py, keep, weight);
            PlainStamp(plain, picture, px, py, keep, weight);
        }
        ASSERT_TRUE(fast.SamePixels(plain)) << "round " << round;
    }
}

TEST(ColourBrush, OpaquePictureWithoutAlphaCoversEveryPixel) {
    RasterImage picture(4, 3);
    picture.Fill(RgbColour(0, 0, 0));
    const ColourBrush brush(picture);
    RasterImage target(4, 3);
    target.Fill(kWhite);
    // keep 0 and weight 255 replace each pixel by the brush colour. A pixel left white would mean
    // the absent alpha was treated as transparent.
    brush.Stamp(target, 0, 0, 0, 255);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(target.GetPixel(x, y), kBlack);
}

}  // namespace
}  // namespace bv
