#pragma once
// Segmentation styles: pictures rebuilt from patches of flat colour.
// - RenderRegionGrowing (watercolour and impasto): regions of similar colour
//   grown from random seeds, painted with their mean colour over a paper grain,
//   then grain, brightness and darkened edges.
// - RenderCartoonify: the same regions without grain, posterised, merged in
//   2 x 2 cells, with dark outlines.
// - RenderAbstract: the average of many layers of random squares and circles.
//
// The region kernels draw from the generator's running state; the abstract
// kernel seeds it from its parameters. Preview mode, Busy and cancellation
// come from the context.

#include <array>
#include <cstdint>

#include "core/raster_image.h"
#include "core/render_context.h"
#include "core/slot_values.h"
#include "core/status.h"
#include "core/tone.h"
#include "kernels/paper_texture_tables.h"

namespace bv {

// The region painting's five slots, in slot order (watercolour and impasto).
struct RegionGrowingSettings {
    int strength = 0;         // how much of the picture the regions may cover
    int simplification = 0;   // colour tolerance of the growth
    int colourIntensity = 0;  // saturation at the end, 50 leaves it
    int darkenLighten = 0;    // brightness, 127 leaves it
    int grainStrength = 0;    // how strongly the paper shows ("brushstrokes intensity")
};

// The cartoon's five slots, in slot order.
struct CartoonSettings {
    int strength = 0;         // how much of the picture the regions may cover
    int simplification = 0;   // colour tolerance of the growth
    int darkenLighten = 0;    // brightness, 50 leaves it
    int edgeIntensity = 0;    // how readily the outlines are drawn
    int colourIntensity = 0;  // saturation at the end, 127 leaves it
};

// The paper the region painter lays under its colours: the watercolour
// paper (code 8, mode "Watercolor") or the impasto canvas (code 9).
enum class RegionGrowingMode { Watercolor, Impasto };

// The mode of a mode text: "Watercolor" or anything else (impasto).
RegionGrowingMode RegionGrowingModeFromText(std::string_view text);

// Codes 8 and 9. in is the Bgr24 source, out becomes a Bgr24 image of its
// size. paper is the watercolour table in mode Watercolor and the impasto
// table otherwise. A cancelled run returns Ok at once and leaves out as far
// as it was painted (white where nothing was painted yet).
Status RenderRegionGrowing(const RasterImage& in, RasterImage& out, RegionGrowingMode mode,
                           const RegionGrowingSettings& settings, const PaperTextureTable& paper,
                           RenderContext& ctx);

// Code 17. in is the Bgr24 source, out becomes a Bgr24 image of its size.
// A cancelled run returns Ok from the pass it was in.
Status RenderCartoonify(const RasterImage& in, RasterImage& out, const CartoonSettings& settings,
                        RenderContext& ctx);

// What the abstract kernel reads of the whole source picture: its width (the
// shape size scales with it, also in the preview, whose in is only a part of
// it) and its mean colour (the local contrast step blends it in).
struct AbstractSourceInfo {
    int sourceWidth = 0;
    MeanColourRgb sourceMeanColour{};
};

// Code 29: iterations + 1 layers (the render passes slot 2 + 1, the preview
// slot 2). The other values are slots 1, 3, 4 and 5.
// A cancelled run averages the layers laid so far and finishes.
struct AbstractSettings {
    int maxRadius = 0;
    int iterations = 0;
    int colourIntensity = 0;
    int darkenLighten = 0;
    int contrast = 0;
};
Status RenderAbstract(const RasterImage& in, RasterImage& out, const AbstractSettings& settings,
                      const AbstractSourceInfo& source, RenderContext& ctx);

}  // namespace bv
