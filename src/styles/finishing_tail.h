#pragma once
// The tail every style's output passes through: soften edges and paper texture.

#include "core/finishing_steps.h"
#include "core/raster_image.h"
#include "core/render_context.h"
#include "core/status.h"

namespace bv {

inline constexpr int kPaperTextureSize = 256;
inline constexpr int kPaperTextureCount = 10;
inline constexpr int kPaperTexturesPerRow = 5;

// to becomes a copy of from (nothing to copy when they are the same image),
// then soften edges and paper texture are applied to it as the finishing
// options of ctx say.
void FinishingTail(const RasterImage& from, RasterImage& to, const RenderContext& ctx,
                   const TextureStrengths& strengths = {});

// Paper texture `index` (0..9) of the texture sheet: the 256 x 256 tile in
// column index mod 5 and row index div 5, as a Bgr24 image.
Result<RasterImage> PaperTextureTile(const RasterImage& sheet, int index);

}  // namespace bv
