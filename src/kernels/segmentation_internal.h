#pragma once
// Pieces shared by the segmentation kernels: the region phase that grows and
// paints regions of similar colour (watercolour, impasto and cartoon), and a
// jump-ahead of the program's generator so that a per-pixel draw can be done
// row by row, in parallel, with the very numbers a column-by-column loop draws.

#include <cstdint>

#include "core/pseudo_random.h"
#include "core/raster_image.h"
#include "core/render_context.h"
#include "kernels/paper_texture_tables.h"

namespace bv::segmentation {

inline constexpr uint8_t kWhiteLevel = 255;
// Painted pixels stay below white in every channel, so white means unpainted.
inline constexpr int kPaintedMax = 254;

inline bool IsWhite(const uint8_t* bgr) {
    return bgr[0] == kWhiteLevel && bgr[1] == kWhiteLevel && bgr[2] == kWhiteLevel;
}

struct RegionPhaseSettings {
    int strength = 0;        // slot 1: how much of the picture the regions may cover
    int simplification = 0;  // slot 2: colour tolerance of the growth
    int paperStrength = 0;   // slot 5 of codes 8 and 9: how strongly the paper shows
    // The paper of codes 8 and 9; null for the cartoon's flat colours.
    const PaperTextureTable* paper = nullptr;
};

// Grows and paints regions into out (made white first, of in's size). The
// cartoon variant (no paper) reports progress and shows the growing picture
// only outside preview mode, and stops also after a painted region when a
// cancellation came. Returns false when cancelled.
bool RunRegionPhase(const RasterImage& in, RasterImage& out, const RegionPhaseSettings& settings,
                    RenderContext& ctx);

// Every out pixel no region reached (still white) takes the source pixel,
// kept below white: over the paper grain at 2 * paperStrength when there is
// paper, as it is otherwise.
void FillUnpainted(const RasterImage& in, RasterImage& out, const PaperTextureTable* paper,
                   int paperStrength);

// The affine map state -> mul * state + add (mod 2^32): k steps of the
// generator compose into one such map.
struct GeneratorJump {
    uint32_t mul = 1;
    uint32_t add = 0;
    uint32_t Apply(uint32_t state) const { return mul * state + add; }
};

// The map of `steps` steps of the generator.
GeneratorJump JumpOf(uint64_t steps);

// RandomInt(n) as drawn from a state that has just been advanced.
inline int RandomIntAt(uint32_t advancedState, int n) {
    return static_cast<int>((static_cast<uint64_t>(advancedState) * static_cast<uint32_t>(n)) >>
                            32);
}

}  // namespace bv::segmentation
