// The code-0 pencil sketch against a plain pixel-by-pixel version, on crops of
// the sample photograph and on random pictures, with the finishing options.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "kernels/pencil_kernels.h"
#include "painting_test_support.h"
#include "pencil_test_support.h"

namespace bv {
namespace {

using painting_test::PhotoCrop;
using pencil_test::LoadAsset;
using pencil_test::RandomPicture;

// Checks the code-0 pencil sketch kernel against a direct per-pixel model. The small helpers read
// and write the raw stored bytes. PlainPencilSketch seeds the generator and sends each inner pixel
// through either a flat branch, which reads the texture, or an edge branch. It can then soften
// near-black and near-white pixels and add paper texture. The test compares the pixels and the
// final generator state, so the model must draw random numbers in exactly the kernel's count and
// order.
int Ch(const RasterImage& img, int x, int y, int c) {
    return img.row(y)[3 * x + c];
}

// Sums the stored bytes, so their B, G, R order does not change the result.
int Grey(const RasterImage& img, int x, int y) {
    return (Ch(img, x, y, 0) + Ch(img, x, y, 1) + Ch(img, x, y, 2)) / 3;
}

int Clamp(int v) {
    return std::clamp(v, 0, 255);
}

// Channels are written R, G, B (c = 0, 1, 2) and stored B, G, R.
int Rgb(const RasterImage& img, int x, int y, int c) {
    return Ch(img, x, y, 2 - c);
}

void SetRgb(RasterImage& img, int x, int y, int c, int v) {
    img.row(y)[3 * x + 2 - c] = static_cast<uint8_t>(v);
}

void PlainPencilSketch(const RasterImage& src, RasterImage& dst, const PencilSketchSettings& st,
                       const RasterImage& texture, const FinishingOptions& finishing,
                       const RasterImage* paper, PseudoRandom& rng) {
    const int s1 = st.edgeThreshold, s2 = st.edgeIntensity, s3 = st.colourIntensity;
    const int s4 = st.darkenLighten, s5 = st.contrast;
    const int texH = 166;
    rng.SeedRandom(1969);
    const int w = src.width(), h = src.height();
    dst = RasterImage(w, h);
    dst.Fill(kWhite);
    bool light = false;
    int tr = 0;
    for (int y = 1; y <= h - 2; ++y) {
        // Each row starts on a texture row tied to y, from 1 to 164; random jumps may replace it
        // inside the row.
        tr = (y % (texH - 2)) + 1;
        for (int x = 1; x <= w - 2; ++x) {
            const int lum =
                (3 * Rgb(src, x, y, 0) + 6 * Rgb(src, x, y, 1) + Rgb(src, x, y, 2)) / 10;
            if (rng.RandomInt(100) > 91) {
                tr = rng.RandomInt(texH - 3) + 1;
                light = rng.RandomInt(100) >= 51;
            }
            int e1 = 0, e2 = 0;
            for (int c = 0; c < 3; ++c) {
                const int v = Rgb(src, x, y, c);
                // e1 compares the left and upper-left neighbours, e2 the upper and lower-left
                // ones, summed over all three channels.
                e1 += std::abs(v - Rgb(src, x - 1, y, c)) + std::abs(v - Rgb(src, x - 1, y - 1, c));
                e2 += std::abs(v - Rgb(src, x, y - 1, c)) + std::abs(v - Rgb(src, x - 1, y + 1, c));
            }
            e1 /= 4;
            e2 /= 4;
            int out[3];
            if (e1 < s1 && e2 < s1) {
                // These three draws are discarded but keep the generator in step with the kernel.
                for (int i = 0; i < 3; ++i) rng.RandomInt(1);
                // The texture column is twice the luminance, so luminance 255 reads column 510.
                const int t = Grey(texture, 2 * lum, tr);
                int q[3];
                // Quantises the left neighbour down to a multiple of 10, e.g. 97 becomes 90.
                for (int c = 0; c < 3; ++c) q[c] = (Rgb(src, x - 1, y, c) / 10) * 10;
                int a = (s4 - 127) * 2 - (t - lum);
                // The light flag brightens only when softening is off.
                if (light && !finishing.softenEdges) a += lum / 2;
                const int off = a + (lum * s5) / 64 - s5;
                const int g = Clamp((q[0] + q[1] + q[2]) / 3 + off);
                for (int c = 0; c < 3; ++c)
                    out[c] = (Clamp(q[c] + off) * s3 + g * (100 - s3)) / 100;
            } else {
                // The edge branch re-rolls the light flag and the texture row on every edge pixel.
                light = rng.RandomInt(100) > 50;
                tr = rng.RandomInt(texH - 3) + 1;
                int v[3];
                for (int c = 0; c < 3; ++c)
                    v[c] = Clamp(Rgb(src, x - 1, y, c) - 2 * s2 - e1 - e2 + 255);
                for (int c = 0; c < 3; ++c)
                    out[c] = (s3 * v[c] + ((100 - s3) * (v[0] + v[1] + v[2])) / 3) / 100;
            }
            // Writes one pixel up and left, so the last two rows and columns stay white.
            for (int c = 0; c < 3; ++c) SetRgb(dst, x - 1, y - 1, c, out[c]);
        }
    }
    if (finishing.softenEdges)
        for (int y = 1; y <= h - 2; ++y)
            for (int x = 1; x <= w - 2; ++x) {
                const int g = Grey(dst, x, y);
                // Only pixels of grey 1 or at least 254 are softened, as 2 parts centre plus the 8
                // neighbours, over 10.
                if (g != 1 && g < 254) continue;
                for (int c = 0; c < 3; ++c) {
                    int sum = 0;
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int dx = -1; dx <= 1; ++dx)
                            if (dx != 0 || dy != 0) sum += Ch(dst, x + dx, y + dy, c);
                    // Softens in place, so neighbours above and to the left are read already
                    // softened.
                    dst.row(y)[3 * x + c] = static_cast<uint8_t>((2 * Ch(dst, x, y, c) + sum) / 10);
                }
            }
    if (finishing.texture) {
        const int strengths[3] = {64, 128, 256};
        // textureStrength must be 0, 1 or 2.
        const int k = strengths[finishing.textureStrength];
        // Row 0 and column 0 are never textured.
        for (int y = 1; y <= h - 1; ++y)
            for (int x = 1; x <= w - 1; ++x)
                for (int c = 0; c < 3; ++c) {
                    // Paper coordinates wrap with period 256.
                    const int p = Ch(*paper, x % 256, y % 256, c);
                    dst.row(y)[3 * x + c] = static_cast<uint8_t>(
                        Clamp(Ch(dst, x, y, c) + k - (p * ((k * 10) >> 7)) / 10));
                }
    }
}

TEST(PencilSketch, MatchesThePlainPixelByPixelSketch) {
    const RasterImage texture = LoadAsset(kPencilTextureAsset);
    const RasterImage paper = RandomPicture(256, 256, 17);
    struct Case {
        RasterImage src;
        PencilSketchSettings s;
        bool soften, textured;
        int strength;
    };
    const Case cases[] = {
        {PhotoCrop(150, 200, 140, 110), {20, 100, 80, 160, 25}, false, false, 0},
        {PhotoCrop(0, 0, 300, 260), {5, 255, 0, 255, 255}, true, true, 2},
        {PhotoCrop(400, 650, 120, 90), {60, 0, 100, 0, 0}, true, false, 0},
        {RandomPicture(61, 47, 5), {20, 100, 80, 160, 25}, false, true, 1},
        {RandomPicture(3, 3, 8), {0, 10, 50, 127, 64}, true, true, 0},
    };
    for (const Case& c : cases) {
        RenderContext fastCtx;
        fastCtx.Finishing().softenEdges = c.soften;
        fastCtx.Finishing().texture = c.textured;
        fastCtx.Finishing().textureStrength = c.strength;
        fastCtx.SetPaperTexture(&paper);
        RasterImage fast, plain;
        ASSERT_TRUE(RenderPencilSketch(c.src, fast, c.s, texture, fastCtx).ok());
        // The model reseeds, so this generator's starting state does not matter.
        PseudoRandom rng;
        PlainPencilSketch(c.src, plain, c.s, texture, fastCtx.Finishing(), &paper, rng);
        EXPECT_TRUE(fast.SamePixels(plain)) << c.src.width() << " x " << c.src.height();
        EXPECT_EQ(fastCtx.Random().state(), rng.state());
    }
}

}  // namespace
}  // namespace bv
