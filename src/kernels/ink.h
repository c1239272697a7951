#pragma once
// The edge and ink styles: two gradient-stroke sketches (codes 1 and 2), the
// pen-and-ink drawing made of hatch tiles (code 3), the coloured-ink drawing
// (code 18) and the black-and-white ink drawing (code 21).
//
// Every kernel works on Bgr24 pictures, refuses anything else with a message
// (leaving its pictures untouched), reports progress through the context and
// returns early, keeping what it has drawn, when CancelRequested is set.

#include <array>
#include <string_view>

#include "core/raster_image.h"
#include "core/render_context.h"
#include "core/status.h"
#include "core/tone.h"

namespace bv {

// The slot values the kernels read, by their slider names: T1 is slot 1,
// T2 slot 2, T5 slot 3, T3 slot 4 and T4 slot 5.
struct InkSlots {
    int t1 = 0;
    int t2 = 0;
    int t5 = 0;
    int t3 = 0;
    int t4 = 0;
};

// The hatch sheet: 3 x 3 tiles of 100 x 200 from the densest cross-hatching
// (top left) to almost white paper (bottom right).
inline constexpr std::string_view kHatchSheetAsset = "ink/hatch_sheet.png";
inline constexpr int kHatchTileWidth = 100;
inline constexpr int kHatchTileHeight = 200;
inline constexpr int kHatchColumns = 3;
inline constexpr int kHatchTileCount = 9;
using HatchTiles = std::array<RasterImage, kHatchTileCount>;

// Tile i is the cell in column i mod 3 and row i div 3 of the sheet.
Result<HatchTiles> CutHatchTiles(const RasterImage& sheet);

// The seed of the kernels that repeat exactly.
inline constexpr uint32_t kInkSeed = 1969;

// Grey of a pixel: (30 R + 59 G + 11 B) div 100.
inline int InkLuminance(const uint8_t* bgr) {
    return (30 * bgr[2] + 59 * bgr[1] + 11 * bgr[0]) / 100;
}

// Code 1: dst becomes a white picture of src's size on which every interior
// pixel lays strokes: along the edge on edge pixels, turning hatch strokes of
// its grey level on flat ones (their angle takes RandomInt(3) from the running
// generator). Then the soften and texture steps.
Status RenderSobelSketch(const RasterImage& src, RasterImage& dst, const InkSlots& t,
                         RenderContext& ctx);

// Code 2: as code 1 with its own edge strokes, pixels already black skipped,
// then the strokes mixed with the source's colours (screen to product by T4),
// AdjustSaturation 25 and the soften and texture steps.
Status RenderColourSobelSketch(const RasterImage& src, RasterImage& dst, const InkSlots& t,
                               RenderContext& ctx);

// Code 3: work is given block contrast (T5) and altered; out becomes a picture
// of work's size drawn from the hatch tiles by each pixel's tone and edge
// strength; with T4 > 0 the source colours are laid over it. Then the soften
// and texture steps with the strengths 128, 200 and 400.
Status RenderPenAndInk(RasterImage& work, RasterImage& out, const InkSlots& t,
                       const HatchTiles& tiles, RenderContext& ctx);

// The inner stage of code 18 on A (a copy of the softened source): out
// becomes A's colours flattened by T5 + 1 rounds of neighbourhood averaging,
// lightened (T3) away from the edges and outlined along them, softened, with
// the texture step. A is altered.
Status ColourInkBase(RasterImage& a, RasterImage& out, const InkSlots& t,
                     const MeanColourRgb& sourceMean, RenderContext& ctx);

// Code 18: work is softened (altered); out becomes the coloured-ink drawing,
// with strong edges of work in black, and the texture step.
Status RenderColourInk(RasterImage& work, RasterImage& out, const InkSlots& t,
                       const MeanColourRgb& sourceMean, RenderContext& ctx);

// Code 21, first stage: every pixel of work becomes black or white by a
// threshold from its smoothed 9 x 9 neighbourhood and the source's mean colour;
// pixels on strong edges of the smoothed picture become black.
Status AdaptiveInkThreshold(RasterImage& work, const InkSlots& t, const MeanColourRgb& sourceMean,
                            RenderContext& ctx);

inline constexpr int kSpeckleMaxPasses = 11;
inline constexpr int kSpeckleMinChanges = 20;  // fewer changes in a pass end the passes

// Code 21, second stage: isolated black and white specks of the black and
// white picture flip to their surroundings, in passes (at most 11) until a
// pass changes fewer than 20 pixels. T5 = 0 leaves the picture as it is.
Status InkSpeckleRemoval(RasterImage& work, const InkSlots& t, RenderContext& ctx);

}  // namespace bv
