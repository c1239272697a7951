// The brush pictures of the brushstroke styles: cells of the brush sheet and
// the custom brush made of a loaded picture.

#include <algorithm>
#include <string>

#include "core/canvas.h"
#include "core/centred_block.h"
#include "core/geometry.h"
#include "kernels/brushstroke.h"

namespace bv {

Result<RasterImage> BrushSheetCell(const RasterImage& sheet, int k) {
    if (k < 0 || k >= kBrushCount)
        return Status::Error("There is no brush " + std::to_string(k) + " on the brush sheet.");
    if (sheet.width() < kBrushSheetWidth || sheet.height() < kBrushSheetHeight)
        return Status::Error("The brush sheet must be at least 1250 x 2000 pixels.");
    RasterImage cell(kBrushCellSize, kBrushCellSize);
    if (Status s = SheetCell(sheet, cell, kBrushCellSize, kBrushCellSize, k % kBrushSheetColumns,
                             k / kBrushSheetColumns);
        !s)
        return s;
    return cell;
}

// How much larger than the picture the custom brush's white square is, in percent.
inline constexpr int kCustomBrushMarginPercent = 142;

Result<RasterImage> MakeCustomBrush(const RasterImage& loaded) {
    if (loaded.empty()) return Status::Error("The brush picture is empty.");
    const int side = std::max(loaded.width(), loaded.height()) * kCustomBrushMarginPercent / 100;
    RasterImage brush(side, side);
    brush.Fill(kWhite);
    DrawCentred(brush, loaded);
    return brush;
}

Status FrameRandomStrokes(const RasterImage& src, RasterImage& dst, const std::array<int, 5>& slots,
                          RenderContext& ctx) {
    const Colour fill = dst.empty() ? kBlack : dst.GetPixel(0, 0);
    return RenderRandomStrokes(src, dst, slots[0], slots[1], slots[2], slots[3], slots[4], fill,
                               nullptr, ctx);
}

}  // namespace bv
