#pragma once
// Block contrast: the picture's contrast is raised in 10 x 10 blocks around a
// running mean of the blocks to their left, in a grid and again in a grid
// shifted by half a block, so that the block seams of the first sweep are
// worked over by the second.

#include "core/raster_image.h"
#include "core/render_context.h"
#include "core/status.h"

namespace bv {

inline constexpr int kContrastBlockSize = 10;
inline constexpr int kContrastBlockShift = 5;  // offset of the second sweep's grid
// The amount whose runs report progress (the cartoon style's).
inline constexpr int kReportingBlockAmount = 20;
// Bounds of the amount: far beyond any slider, small enough that no intermediate overflows.
inline constexpr int kBlockAmountLimit = 20000;

// Each block's running mean m starts at 127 on every block row and moves half
// way to the block's grey mean (sum of R + G + B over the block div 300); every
// channel c of the block becomes clamp(c + (c - m) * (amount div 2) div 100).
// Blocks that do not lie wholly inside the picture are skipped (pictures under
// 10, or for the second sweep 15, pixels wide or high).
//
// After each block row, outside preview mode: progress (only for an amount of
// kReportingBlockAmount), events, and a return when CancelRequested is set; the
// second sweep also returns after any block once CancelRequested is set. The
// blocks done so far keep their new values. A Bgr24 picture is required; an
// amount outside +-kBlockAmountLimit is refused.
Status BlockContrastPass(RasterImage& img, int amount, RenderContext& ctx);

}  // namespace bv
