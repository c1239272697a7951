/*
 * Copies the centred block of a picture into a new fill-coloured Bgr24 picture, only where the
 * block overlaps the source, and draws one picture centred on another through Canvas::Draw.
 */
#include "core/centred_block.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "core/canvas.h"

namespace bv {

RasterImage CentredBlock(const RasterImage& src, int width, int height, Colour fill) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    RasterImage block(width, height, PixelFormat::Bgr24);
    block.Fill(fill);
    // Example: src width 10 and block width 14 give left -2, so block columns 2..11 come from src
    // columns 0..9.
    const int left = (src.width() - width) / 2;
    const int top = (src.height() - height) / 2;
    // The columns of the block that fall inside src.
    const int x0 = std::max(0, -left);
    const int x1 = std::min(width, src.width() - left);
    if (x0 >= x1) return block;
    const int bpp = src.bytesPerPixel();
    for (int y = 0; y < height; ++y) {
        const int sy = y + top;
        if (sy < 0 || sy >= src.height()) continue;
        const uint8_t* from = src.row(sy) + static_cast<size_t>(bpp) * (x0 + left);
        uint8_t* to = block.row(y) + 3 * x0;
        // Three-byte source pixels copy the whole run at once; wider pixels keep only their first
        // three bytes.
        if (bpp == 3) {
            std::memcpy(to, from, static_cast<size_t>(x1 - x0) * 3);
            continue;
        }
        for (int x = x0; x < x1; ++x, from += bpp, to += 3) {
            to[0] = from[0];
            to[1] = from[1];
            to[2] = from[2];
        }
    }
    return block;
}

void DrawCentred(RasterImage& dst, const RasterImage& src) {
    Canvas(dst).Draw((dst.width() - src.width()) / 2, (dst.height() - src.height()) / 2, src);
}

}  // namespace bv
