/*
 * Ends a style's output with optional edge softening and a paper texture, as the render context's
 * finishing options select. Smoothing runs first; then ApplyTextureStep maps the option's strength
 * index to k and hands the context's paper texture to ApplyPaperTexture. That step adds k to each
 * colour channel and subtracts the tiled texture scaled by k. Without the texture option or a
 * texture, the image is left as it is.
 */
#include "core/finishing_steps.h"

#include "core/arith.h"
#include "core/filters.h"
#include "core/parallel_rows.h"

namespace bv {

namespace {
constexpr int kTextureWrap = 255;  // the tile's size minus one: its last row and column are unused

// Any index other than 0, 1 or 2 gives k = 0, so m = 0 and ApplyPaperTexture leaves every pixel
// unchanged.
int StrengthFor(int index, const TextureStrengths& s) {
    switch (index) {
        case 0:
            return s.light;
        case 1:
            return s.normal;
        case 2:
            return s.strong;
        default:
            return 0;
    }
}
}  // namespace

int TextureStrengthValue(int strengthIndex) {
    return StrengthFor(strengthIndex, TextureStrengths{});
}

void ApplyPaperTexture(RasterImage& img, const RasterImage& texture, int k) {
    // m is k in tenths of 128: k = 64, 128 and 256 give m = 5, 10 and 20. At k = 128, a channel of
    // 100 over texture 40 becomes 100 + 128 - 40 = 188.
    const int m = (k * 10) / 128;
    const int w = img.width();
    const int tbpp = texture.bytesPerPixel();
    ParallelRows(1, img.height(), w, [&](int y) {
        uint8_t* p = img.row(y);
        const uint8_t* t = texture.row(y % kTextureWrap);
        for (int x = 1; x < w; ++x) {
            const uint8_t* tp = t + (x % kTextureWrap) * tbpp;
            for (int c = 0; c < 3; ++c)
                p[3 * x + c] = static_cast<uint8_t>(Clamp255(p[3 * x + c] + k - (tp[c] * m) / 10));
        }
    });
}

void ApplyTextureStep(RasterImage& img, const RenderContext& ctx,
                      const TextureStrengths& strengths) {
    if (!ctx.Finishing().texture || ctx.PaperTexture() == nullptr) return;
    ApplyPaperTexture(img, *ctx.PaperTexture(),
                      StrengthFor(ctx.Finishing().textureStrength, strengths));
}

void ApplySoftenAndTexture(RasterImage& img, const RenderContext& ctx,
                           const TextureStrengths& strengths) {
    if (ctx.Finishing().softenEdges) SmoothFilter(img);
    ApplyTextureStep(img, ctx, strengths);
}

}  // namespace bv
