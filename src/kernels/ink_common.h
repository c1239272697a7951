#pragma once
// Helpers shared by the ink kernels' files.

#include <string>
#include <vector>

#include "core/raster_image.h"
#include "core/status.h"
#include "kernels/ink.h"

namespace bv::ink_detail {

// The slider ranges: slot 3 0..100, the others 0..255.
Status CheckSlots(const SlotValues& slots, const char* kernel);
Status CheckBgr24(const RasterImage& img, const char* kernel, const char* what);

// The grey level of every pixel, row after row.
std::vector<uint8_t> LuminancePlane(const RasterImage& src);

// Weights of the 5 x 5 colour-ink kernel: -1 everywhere except 30 at the
// centre and -5 two rows below it (they sum to 2).
inline constexpr int kInkKernelCentre = 30;
inline constexpr int kInkKernelBelow = -5;

// The colour-ink kernel's sums per channel around a pixel.
struct ChannelSums {
    int b = 0;
    int g = 0;
    int r = 0;
};

// The kernel's sums for every x = 2 .. W - 3 of row y (2 <= y <= H - 3):
// every pixel of the 5 x 5 window counted with -1 (a running window sum along
// the row), the centre with 31 more and the pixel two rows below with 4 less.
// fn(x, sums) is called in order of x; columnSums is scratch space.
template <typename Fn>
void ForEachColourInkSum(const RasterImage& img, int y, std::vector<int>& columnSums, Fn&& fn) {
    const int w = img.width();
    if (w < 5) return;
    columnSums.assign(3 * static_cast<size_t>(w), 0);
    for (int dy = -2; dy <= 2; ++dy) {
        const uint8_t* p = img.row(y + dy);
        for (int i = 0; i < 3 * w; ++i) columnSums[i] += p[i];
    }
    int window[3] = {0, 0, 0};
    for (int i = 0; i < 5; ++i)
        for (int c = 0; c < 3; ++c) window[c] += columnSums[3 * i + c];
    const uint8_t* centreRow = img.row(y);
    const uint8_t* belowRow = img.row(y + 2);
    constexpr int kCentreExtra = kInkKernelCentre + 1;
    constexpr int kBelowExtra = kInkKernelBelow + 1;
    for (int x = 2; x < w - 2; ++x) {
        if (x > 2)
            for (int c = 0; c < 3; ++c)
                window[c] += columnSums[3 * (x + 2) + c] - columnSums[3 * (x - 3) + c];
        const uint8_t* centre = centreRow + 3 * x;
        const uint8_t* below = belowRow + 3 * x;
        ChannelSums s;
        s.b = -window[0] + kCentreExtra * centre[0] + kBelowExtra * below[0];
        s.g = -window[1] + kCentreExtra * centre[1] + kBelowExtra * below[1];
        s.r = -window[2] + kCentreExtra * centre[2] + kBelowExtra * below[2];
        fn(x, s);
    }
}

}  // namespace bv::ink_detail
