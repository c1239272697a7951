#pragma once
// Code 30: painting with brush pictures cut from brush sheets. Over 1001
// levels of decreasing brush size a random brush of one of three delivered
// sheets (or of the user's own sheet) is turned by a random angle, coloured
// with the photograph's colour at a spot where the painting still differs
// most from it and where the edge sketch is dark, and kept only when it brings
// its square of the painting closer to the photograph by a fixed margin.
//
// A brush sheet holds black brush shapes in its alpha channel, in 256 x 256
// cells, eight to a row, filled in reading order from the first cell. A pick
// drawn in 0..n (n brushes) selects cell n for the last value: the first empty
// cell, a transparent brush that paints nothing.

#include <cstdint>
#include <functional>
#include <span>

#include "core/raster_image.h"
#include "core/render_context.h"
#include "core/slot_values.h"
#include "core/status.h"

namespace bv {

inline constexpr const char* kDefaultBrushesAsset = "brushes/default_brushes.png";
inline constexpr const char* kCrosshatchBrushesAsset = "brushes/crosshatch_brushes.png";
inline constexpr const char* kPastelBrushesAsset = "brushes/pastel_brushes.png";

inline constexpr int kSheetCellSide = 256;
inline constexpr int kSheetCellColumns = 8;
inline constexpr int kSheetPaintingWidth = kSheetCellSide * kSheetCellColumns;  // 2048
inline constexpr int kDefaultBrushCount = 40;                                   // 2048 x 1536
inline constexpr int kCrosshatchBrushCount = 29;                                // 2048 x 1024
inline constexpr int kPastelBrushCount = 13;                                    // 2048 x 512
// The user's sheet holds at most 30 rows of brushes.
inline constexpr int kMaxCustomBrushes = 240;

// A brush sheet and the number of brushes it holds.
struct BrushSheet {
    RasterImage picture;  // Bgra32 with the alpha mark
    int count = 0;
};

// A sheet the painting reads, owned elsewhere.
struct BrushSheetView {
    const RasterImage* picture = nullptr;
    int count = 0;
    bool usable() const { return picture != nullptr && !picture->empty() && count > 0; }
};

// The three delivered sheets, and the user's sheet when it is in use.
struct PaintingBrushSheets {
    BrushSheetView defaults;
    BrushSheetView crosshatch;
    BrushSheetView pastel;
    BrushSheetView custom;  // not usable: the delivered sheets serve
};

struct BrushSheetPaintingSettings {
    int minBrushSize = 0;  // the smallest brush is 2 * min(this, maxBrushSize) + 5
    int maxBrushSize = 0;  // the largest brush is 2 * this + 5, at most 512
    int strokes = 0;       // tries per repetition grow with strokes div 10
    int blending = 0;      // brush transparency: alpha * (255 - blending) / 256
    int abstraction = 0;   // picks the sheets and how many spots are compared
    Colour canvasColour = kWhite;
    // Paint over the picture given in `out` instead of a clean canvas (the
    // option as recorded when the render started; a preview always starts clean).
    bool paintOver = false;
    // The "Don't erase background" box itself: checked, the two first levels
    // use the ordinary size instead of the double one.
    bool eraseBoxChecked = false;
    // The generator's seed: the millisecond part (0..999) of the time of day
    // when the run starts.
    uint32_t seed = 0;
    // The stopwatch that paces displays and events, in milliseconds; empty: a
    // steady clock.
    std::function<int64_t()> stopwatch;

    static BrushSheetPaintingSettings FromSlots(const SlotValues& v) {
        BrushSheetPaintingSettings s;
        s.minBrushSize = v[1];
        s.maxBrushSize = v[2];
        s.strokes = v[3];
        s.blending = v[4];
        s.abstraction = v[5];
        return s;
    }
};

// The brush sizes of a run: u the smallest, v the largest.
struct BrushSheetSizes {
    int smallest = 0;
    int largest = 0;
};
BrushSheetSizes BrushSheetSizesFor(int minBrushSize, int maxBrushSize);

// The 257 x 257 picture of pick `pick` of a sheet: its cell and one more row
// and column, pixels past the sheet transparent. Bgra32 with the alpha mark.
RasterImage BrushSheetPick(const RasterImage& sheet, int pick);

// Code 30. `out` (in's size, Bgr24) is filled with the canvas colour first
// unless painting over outside preview mode, then painted over in place. A
// delivered sheet that is not usable is an error, out untouched. Cancelled,
// out keeps the strokes painted so far.
Status RenderBrushSheetPainting(const RasterImage& in, RasterImage& out,
                                const BrushSheetPaintingSettings& settings,
                                const PaintingBrushSheets& sheets, RenderContext& ctx);

// The size a w x h brush picture takes in its 256 x 256 cell: its larger side
// becomes 256, the other keeps the proportion (rounded; 0 when too thin).
struct FittedSize {
    int width = 0;
    int height = 0;
};
FittedSize FitBrushInCell(int width, int height);

// The user's sheet from brush pictures (Bgra32 with alpha), in order: each
// scaled (nearest neighbour) to fit 256 x 256 keeping its proportions and
// centred in its cell; at most 240 are placed. A picture that would shrink to
// nothing on a side is refused with its number (from 1).
Result<BrushSheet> BuildCustomBrushSheet(std::span<const RasterImage> brushes);

}  // namespace bv
