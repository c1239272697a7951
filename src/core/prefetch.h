#pragma once
// Asking the memory system early for pixels a loop will touch soon. Kernels
// that work at random places (strokes, stamps) wait mostly for memory; asking
// for the next place while the current one is worked hides much of that wait.
// Hints only: no pixel and no result depends on them.

#include <algorithm>
#include <cstdint>

#include "core/raster_image.h"

namespace bv {

// One cache line. Written as an instruction of its own on x86-64: the
// compiler drops a prefetch builtin in a loop that has no other effect.
inline void PrefetchLine(const uint8_t* p) {
#if defined(__x86_64__)
    asm volatile("prefetcht0 %0" : : "m"(*p));
#else
    __builtin_prefetch(p);
#endif
}

// The lines of the block [left, left + width) x [top, top + height) of img,
// clipped to the picture.
inline void PrefetchBlock(const RasterImage& img, int left, int top, int width, int height) {
    constexpr int kLine = 64;
    const int bytesPerPixel = img.format() == PixelFormat::Bgra32 ? 4 : 3;
    const int x0 = std::max(0, left), x1 = std::min(img.width(), left + width);
    const int y0 = std::max(0, top), y1 = std::min(img.height(), top + height);
    if (x0 >= x1) return;
    for (int y = y0; y < y1; ++y) {
        const uint8_t* first = img.row(y) + bytesPerPixel * x0;
        const uint8_t* last = img.row(y) + bytesPerPixel * x1 - 1;
        for (const uint8_t* p = first; p < last; p += kLine) PrefetchLine(p);
        PrefetchLine(last);
    }
}

}  // namespace bv
