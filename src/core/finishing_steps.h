#pragma once
// The soften and paper-texture steps that end every style's output.

#include "core/raster_image.h"
#include "core/render_context.h"

namespace bv {

// The texture strength k of the three strength rows (light, normal, strong); 0 otherwise.
int TextureStrengthValue(int strengthIndex);

// Every pixel from row 1 and column 1 on: c + k - (t * m) / 10, m = k * 10 / 128,
// t the texture pixel at (x mod 255, y mod 255). Row 0 and column 0 keep their values.
void ApplyPaperTexture(RasterImage& img, const RasterImage& texture, int k);

// Soften edges (SmoothFilter) and paper texture, as the finishing options say.
// strengths overrides the k of the three strength rows where a style asks for others.
struct TextureStrengths {
    int light = 64;
    int normal = 128;
    int strong = 256;
};
void ApplySoftenAndTexture(RasterImage& img, const RenderContext& ctx,
                           const TextureStrengths& strengths = {});
// The texture step alone.
void ApplyTextureStep(RasterImage& img, const RenderContext& ctx,
                      const TextureStrengths& strengths = {});

}  // namespace bv
