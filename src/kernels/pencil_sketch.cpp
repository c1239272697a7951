// Code 0: a pencil sketch that shades flat areas from a cross-hatched pencil
// texture and darkens edges by their strength, one pixel up and to the left.

#include <cstdlib>

#include "core/arith.h"
#include "core/finishing_steps.h"
#include "core/grey.h"
#include "core/parallel_rows.h"
#include "core/row_driver.h"
#include "kernels/pencil_kernels.h"

namespace bv {

namespace {

// Paper texture lookups wrap every 256 pixels in x and y, so RenderPencilSketch refuses a paper
// texture smaller than 256 x 256 when texture finishing is on.
constexpr int kPaperTile = 256;
// SoftenExtremes touches a pixel only when its channel mean is exactly this value or at least
// kSoftenHighGrey; a grey of 0 or of 2 to 253 is left alone.
constexpr int kSoftenLowGrey = 1;
constexpr int kSoftenHighGrey = 254;

// The texture row and lighter-shading choice that carry from pixel to pixel.
struct ShadeState {
    // The pencil texture row that ShadeFlat samples; RenderPencilSketch resets it at each row
    // start and SketchRow redraws it at random.
    int textureRow = 0;
    // When set and edge softening is off, ShadeFlat lifts the tone by luminance / 2.
    bool light = false;
};

// Holds references only, so it must not outlive the images and settings it was built from.
struct SketchInputs {
    const RasterImage& src;
    const RasterImage& texture;
    const PencilSketchSettings& s;
    bool softenEdges;
};

// Sum over the three channels of |a - b| + |a - c|.
int PairDifference(const uint8_t* a, const uint8_t* b, const uint8_t* c) {
    int sum = 0;
    for (int ch = 0; ch < 3; ++ch) sum += std::abs(a[ch] - b[ch]) + std::abs(a[ch] - c[ch]);
    return sum;
}

void ShadeFlat(const SketchInputs& in, const uint8_t* left, int luminance, const ShadeState& st,
               uint8_t* out) {
    const PencilSketchSettings& s = in.s;
    // Column 2 * luminance, so luminance 0..255 spans texture columns 0..510 in steps of two.
    const uint8_t* texel = in.texture.row(st.textureRow) + static_cast<size_t>(2 * luminance) * 3;
    const int t = GreyMean(texel);
    int q[3];
    // The tone starts from the left neighbour, not the centre pixel, rounded down to a multiple of
    // ten per channel, e.g. 137 becomes 130.
    for (int ch = 0; ch < 3; ++ch) q[ch] = (left[ch] / 10) * 10;
    // darkenLighten 127 adds no bias, and a texel darker than the pixel raises the offset;
    // darkenLighten 137, t 100 and luminance 120 give a = 20 + 20 = 40.
    int a = (s.darkenLighten - 127) * 2 - (t - luminance);
    if (st.light && !in.softenEdges) a += luminance / 2;
    // The contrast term is zero at luminance 64, positive above it and negative below; contrast 32
    // at luminance 128 adds 64 - 32 = 32.
    const int off = a + (luminance * s.contrast) / 64 - s.contrast;
    const int g = Clamp255(GreyMean(q) + off);
    for (int ch = 0; ch < 3; ++ch) {
        const int u = Clamp255(q[ch] + off);
        // colourIntensity is a percentage: 100 keeps the offset colour, 0 writes its grey g into
        // every channel.
        out[ch] =
            static_cast<uint8_t>((u * s.colourIntensity + g * (100 - s.colourIntensity)) / 100);
    }
}

void ShadeEdge(const PencilSketchSettings& s, const uint8_t* left, int e1, int e2, uint8_t* out) {
    int v[3];
    // A channel darkens only when 2 * edgeIntensity + e1 + e2 exceeds the left neighbour's value;
    // left 200, edgeIntensity 50, e1 30 and e2 20 give 305, clamped to 255.
    for (int ch = 0; ch < 3; ++ch) v[ch] = Clamp255(left[ch] - 2 * s.edgeIntensity - e1 - e2 + 255);
    const int sum = v[0] + v[1] + v[2];
    for (int ch = 0; ch < 3; ++ch)
        out[ch] = static_cast<uint8_t>(
            (s.colourIntensity * v[ch] + ((100 - s.colourIntensity) * sum) / 3) / 100);
}

// One row y (1 .. H - 2) of the sketch, written to dst row y - 1.
void SketchRow(const SketchInputs& in, int y, ShadeState& st, PseudoRandom& random,
               RasterImage& dst) {
    const RasterImage& src = in.src;
    const int texRows = kPencilTextureHeight;
    const uint8_t* above = src.row(y - 1);
    const uint8_t* here = src.row(y);
    const uint8_t* below = src.row(y + 1);
    // Source pixel (x, y) lands at (x - 1, y - 1), so the last two rows and columns of dst keep
    // the white fill.
    uint8_t* out = dst.row(y - 1);
    const int threshold = in.s.edgeThreshold;
    for (int x = 1; x <= src.width() - 2; ++x) {
        const uint8_t* c = here + 3 * x;
        const uint8_t* left = c - 3;
        // Stored blue, green, red: luminance (3R + 6G + B) / 10.
        const int luminance = (3 * c[2] + 6 * c[1] + c[0]) / 10;
        // Any pixel may redraw the texture row and light flag, when this draw exceeds 91.
        if (random.RandomInt(100) > 91) {
            st.textureRow = random.RandomInt(texRows - 3) + 1;
            st.light = random.RandomInt(100) >= 51;
        }
        // e1 compares the centre with its left and upper-left neighbours, e2 with the one above
        // and the lower-left one, each sum quartered.
        const int e1 = PairDifference(c, left, above + 3 * (x - 1)) / 4;
        const int e2 = PairDifference(c, above + 3 * x, below + 3 * (x - 1)) / 4;
        uint8_t* o = out + 3 * (x - 1);
        if (e1 < threshold && e2 < threshold) {
            // These discarded draws still advance the shared generator, so removing them would
            // change every later texture choice.
            for (int i = 0; i < 3; ++i) random.RandomInt(1);
            ShadeFlat(in, left, luminance, st, o);
        } else {
            // Edge pixels always redraw both choices, so flat shading after an edge starts from a
            // fresh texture row.
            st.light = random.RandomInt(100) > 50;
            st.textureRow = random.RandomInt(texRows - 3) + 1;
            ShadeEdge(in.s, left, e1, e2, o);
        }
    }
}

// Soften edges: pixels of grey exactly 1 or at least 254 take (2c + their
// eight neighbours) / 10, in place and in reading order.
void SoftenExtremes(RasterImage& img) {
    const int w = img.width();
    // Working in place and in reading order, a softened pixel feeds the sums of the pixels to its
    // right and below.
    for (int y = 1; y <= img.height() - 2; ++y) {
        uint8_t* above = img.row(y - 1);
        uint8_t* here = img.row(y);
        uint8_t* below = img.row(y + 1);
        for (int x = 1; x <= w - 2; ++x) {
            uint8_t* c = here + 3 * x;
            const int grey = GreyMean(c);
            if (grey != kSoftenLowGrey && grey < kSoftenHighGrey) continue;
            for (int ch = 0; ch < 3; ++ch) {
                const int i = 3 * x + ch;
                const int sum = above[i - 3] + above[i] + above[i + 3] + here[i - 3] + here[i + 3] +
                                below[i - 3] + below[i] + below[i + 3];
                // The centre counts twice and the eight neighbours once each, giving the divisor
                // of ten.
                c[ch] = static_cast<uint8_t>((2 * c[ch] + sum) / 10);
            }
        }
    }
}

}  // namespace

void ApplyPencilPaperTexture(RasterImage& img, const RasterImage& texture, int k) {
    // m is the texture weight in tenths: k 128 gives 1280 >> 7 = 10, subtracting the full texel; k
    // 200 gives 15, subtracting one and a half times it.
    const int m = (k * 10) >> 7;
    ParallelRows(1, img.height(), img.width(), [&](int y) {
        const uint8_t* t = texture.row(y % kPaperTile);
        uint8_t* p = img.row(y);
        for (int x = 1; x < img.width(); ++x) {
            const uint8_t* tp = t + 3 * (x % kPaperTile);
            for (int ch = 0; ch < 3; ++ch)
                p[3 * x + ch] =
                    static_cast<uint8_t>(Clamp255(p[3 * x + ch] + k - (tp[ch] * m) / 10));
        }
    });
}

Status RenderPencilSketch(const RasterImage& src, RasterImage& dst,
                          const PencilSketchSettings& settings, const RasterImage& pencilTexture,
                          RenderContext& ctx) {
    if (src.empty() || src.format() != PixelFormat::Bgr24)
        return Status::Error("The pencil sketch needs a 24-bit picture.");
    if (pencilTexture.width() != kPencilTextureWidth ||
        pencilTexture.height() != kPencilTextureHeight ||
        pencilTexture.format() != PixelFormat::Bgr24)
        return Status::Error("The pencil texture must be a 512 x 166 picture.");
    const FinishingOptions& finishing = ctx.Finishing();
    const RasterImage* paper = ctx.PaperTexture();
    if (finishing.texture &&
        (paper == nullptr || paper->width() < kPaperTile || paper->height() < kPaperTile))
        return Status::Error("The paper texture is missing.");

    PseudoRandom& random = ctx.Random();
    // A fixed seed makes the random shading repeat for the same picture and settings.
    random.SeedRandom(kPencilSeed);
    dst = RasterImage(src.width(), src.height(), PixelFormat::Bgr24);
    dst.Fill(kWhite);
    const int h = src.height();
    const SketchInputs in{src, pencilTexture, settings, finishing.softenEdges};
    ShadeState state;
    RowCadence cadence;
    cadence.report = When::kWhileBusy;
    cadence.events = When::kWhileBusy;
    RowReports rows(ctx, 2, 3, cadence);
    for (int y = 1; y <= h - 2; ++y) {
        // A stop leaves the partly drawn dst and still returns Ok.
        if (rows.At(y, RowProgress{y - 1, h - 3}) != RowGate::kRun) return Status::Ok();
        // Each row starts from texture row y % (kPencilTextureHeight - 2) + 1, while the light
        // flag carries over from the previous row.
        state.textureRow = (y % (kPencilTextureHeight - 2)) + 1;
        SketchRow(in, y, state, random, dst);
    }
    if (finishing.softenEdges) SoftenExtremes(dst);
    if (finishing.texture)
        ApplyPencilPaperTexture(dst, *paper, TextureStrengthValue(finishing.textureStrength));
    return Status::Ok();
}

}  // namespace bv
