/*
 * Copies a style's output into the result and applies soften edges and paper texture to it. It
 * also cuts a single paper texture tile out of a sheet that holds five textures per row.
 */
#include "styles/finishing_tail.h"

#include <string>

#include "core/geometry.h"

namespace bv {

void FinishingTail(const RasterImage& from, RasterImage& to, const RenderContext& ctx,
                   const TextureStrengths& strengths) {
    // Skipping the copy when both are the same image lets a run finish its result in place.
    if (&from != &to) to = from;
    ApplySoftenAndTexture(to, ctx, strengths);
}

Result<RasterImage> PaperTextureTile(const RasterImage& sheet, int index) {
    if (index < 0 || index >= kPaperTextureCount)
        return Status::Error("There is no paper texture " + std::to_string(index + 1) + ".");
    // Index 7 gives column 2 and row 1, so the sheet must be at least 768 pixels wide and 512
    // high.
    const int column = index % kPaperTexturesPerRow;
    const int row = index / kPaperTexturesPerRow;
    if (sheet.width() < kPaperTextureSize * (column + 1) ||
        sheet.height() < kPaperTextureSize * (row + 1))
        return Status::Error("The paper texture sheet is too small for texture " +
                             std::to_string(index + 1) + ".");
    RasterImage tile(kPaperTextureSize, kPaperTextureSize, PixelFormat::Bgr24);
    const Status copied = SheetCell(sheet, tile, kPaperTextureSize, kPaperTextureSize, column, row);
    if (!copied.ok()) return copied;
    return tile;
}

}  // namespace bv
