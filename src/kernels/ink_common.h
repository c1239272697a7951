#pragma once
// Helpers shared by the ink kernels' files.

#include <string>
#include <vector>

#include "core/raster_image.h"
#include "core/status.h"
#include "kernels/ink.h"

namespace bv::ink_detail {

// The slider ranges: T5 0..100, the others 0..255.
Status CheckSlots(const InkSlots& t, const char* kernel);
Status CheckBgr24(const RasterImage& img, const char* kernel, const char* what);

// The grey level of every pixel, row after row.
std::vector<uint8_t> LuminancePlane(const RasterImage& src);

// Weights of the 5 x 5 colour-ink kernel: -1 everywhere except 30 at the
// centre and -5 two rows below it (they sum to 2).
inline constexpr int kInkKernelCentre = 30;
inline constexpr int kInkKernelBelow = -5;

// Sum over the channels of the colour-ink kernel around (x, y): every
// pixel of the 5 x 5 window counted with -1, the centre's channels with 31
// more and the one two rows below with 4 less. Returns the per-channel sums.
struct ChannelSums {
    int b = 0;
    int g = 0;
    int r = 0;
};
ChannelSums ColourInkSums(const RasterImage& img, int x, int y);

}  // namespace bv::ink_detail
