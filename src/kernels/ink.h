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
#include "core/slot_values.h"
#include "core/status.h"
#include "core/tone.h"

namespace bv {

// The settings of each ink kernel, one field per slot in slot order (slot 3
// lies in 0..100, the others in 0..255; a kernel refuses values outside).

// Codes 1 and 2.
struct SobelSketchSettings {
    int edgeThreshold = 0;    // slot 1: a gradient weaker than this counts as flat
    int edgeIntensity = 0;    // slot 2: how dark the edge strokes start
    int strokeLength = 0;     // slot 3: length and darkness of the edge strokes
    int darkenLighten = 0;    // slot 4: the hatching of flat areas lightens as it grows
    int colourIntensity = 0;  // slot 5, code 2: screen (0) to product (255) with the source
    SlotValues Slots() const {
        return {edgeThreshold, edgeIntensity, strokeLength, darkenLighten, colourIntensity};
    }
};

// Code 3.
struct PenAndInkSettings {
    int edgeThreshold = 0;    // slot 1: a weaker edge does not darken the tone
    int edgeIntensity = 0;    // slot 2: how much an edge darkens the tone
    int blockContrast = 0;    // slot 3 (hidden, remembered): block contrast first; 0 none
    int darkenLighten = 0;    // slot 4: the tone shift around 128
    int colourIntensity = 0;  // slot 5 (hidden): source colours over the hatching; 0 none
    SlotValues Slots() const {
        return {edgeThreshold, edgeIntensity, blockContrast, darkenLighten, colourIntensity};
    }
};

// Code 18.
struct ColourInkSettings {
    int colourBlending = 0;    // slot 1: neighbours within half of it are averaged
    int edgeIntensity = 0;     // slot 2: how strong an edge must be to be outlined and inked
    int strengthOfEffect = 0;  // slot 3: rounds of averaging, minus one
    int darkenLighten = 0;     // slot 4: brightness shift around 127
    int hiddenSlot5 = 0;       // slot 5: hidden and not read (range checked only)
    SlotValues Slots() const {
        return {colourBlending, edgeIntensity, strengthOfEffect, darkenLighten, hiddenSlot5};
    }
};

// Code 21.
struct BlackInkSettings {
    int levelOfDetails = 0;       // slot 1: edges of the smoothed picture inked from here on
    int darkenLighten = 0;        // slot 2: lowers the threshold (lighter drawing)
    int imageSimplification = 0;  // slot 3: how isolated a speck must be to flip; 0 none
    int hiddenSlot4 = 0;          // slots 4 and 5: hidden and not read (range checked only)
    int hiddenSlot5 = 0;
    SlotValues Slots() const {
        return {levelOfDetails, darkenLighten, imageSimplification, hiddenSlot4, hiddenSlot5};
    }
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

// Code 1: dst becomes a white picture of src's size on which every interior
// pixel lays strokes: along the edge on edge pixels, turning hatch strokes of
// its grey level on flat ones (their angle takes RandomInt(3) from the running
// generator). Then the soften and texture steps.
Status RenderSobelSketch(const RasterImage& src, RasterImage& dst, const SobelSketchSettings& t,
                         RenderContext& ctx);

// Code 2: as code 1 with its own edge strokes, pixels already black skipped,
// then the strokes mixed with the source's colours (screen to product by the
// colour intensity),
// AdjustSaturation 25 and the soften and texture steps.
Status RenderColourSobelSketch(const RasterImage& src, RasterImage& dst,
                               const SobelSketchSettings& t, RenderContext& ctx);

// Code 3: work is given block contrast and altered; out becomes a picture
// of work's size drawn from the hatch tiles by each pixel's tone and edge
// strength; with a colour intensity above 0 the source colours are laid over it. Then the soften
// and texture steps with the strengths 128, 200 and 400.
Status RenderPenAndInk(RasterImage& work, RasterImage& out, const PenAndInkSettings& t,
                       const HatchTiles& tiles, RenderContext& ctx);

// The inner stage of code 18 on A (a copy of the softened source): out
// becomes A's colours flattened by strength + 1 rounds of neighbourhood averaging,
// lightened (darken/lighten) away from the edges and outlined along them, softened, with
// the texture step. A is altered.
Status ColourInkBase(RasterImage& a, RasterImage& out, const ColourInkSettings& t,
                     const MeanColourRgb& sourceMean, RenderContext& ctx);

// Code 18: work is softened (altered); out becomes the coloured-ink drawing,
// with strong edges of work in black, and the texture step.
Status RenderColourInk(RasterImage& work, RasterImage& out, const ColourInkSettings& t,
                       const MeanColourRgb& sourceMean, RenderContext& ctx);

// Code 21, first stage: every pixel of work becomes black or white by a
// threshold from its smoothed 9 x 9 neighbourhood and the source's mean colour;
// pixels on strong edges of the smoothed picture become black.
Status AdaptiveInkThreshold(RasterImage& work, const BlackInkSettings& t,
                            const MeanColourRgb& sourceMean, RenderContext& ctx);

inline constexpr int kSpeckleMaxPasses = 11;
inline constexpr int kSpeckleMinChanges = 20;  // fewer changes in a pass end the passes

// Code 21, second stage: isolated black and white specks of the black and
// white picture flip to their surroundings, in passes (at most 11) until a
// pass changes fewer than 20 pixels. A simplification of 0 leaves the picture as it is.
Status InkSpeckleRemoval(RasterImage& work, const BlackInkSettings& t, RenderContext& ctx);

}  // namespace bv
