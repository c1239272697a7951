#include "core/canvas.h"

#include <algorithm>
#include <cstring>

namespace bv {

void Canvas::FillRect(const Rect& rect) {
    const int left = std::max(rect.left, 0);
    const int top = std::max(rect.top, 0);
    const int right = std::min(rect.right, image_.width());
    const int bottom = std::min(rect.bottom, image_.height());
    if (left >= right || top >= bottom) return;
    const uint8_t b = static_cast<uint8_t>(ColourBlue(brush.colour));
    const uint8_t g = static_cast<uint8_t>(ColourGreen(brush.colour));
    const uint8_t r = static_cast<uint8_t>(ColourRed(brush.colour));
    const int bpp = image_.bytesPerPixel();
    for (int y = top; y < bottom; ++y) {
        uint8_t* p = image_.row(y) + static_cast<size_t>(left) * bpp;
        for (int x = left; x < right; ++x, p += bpp) {
            p[0] = b;
            p[1] = g;
            p[2] = r;
            if (bpp == 4) p[3] = 255;
        }
    }
}

void Canvas::Draw(int x, int y, const RasterImage& image) {
    const int x0 = std::max(x, 0);
    const int y0 = std::max(y, 0);
    const int x1 = std::min(x + image.width(), image_.width());
    const int y1 = std::min(y + image.height(), image_.height());
    if (x0 >= x1 || y0 >= y1) return;
    const int inBpp = image.bytesPerPixel();
    const int outBpp = image_.bytesPerPixel();
    const bool blend = image.format() == PixelFormat::Bgra32 && image.alphaMarked();
    for (int ty = y0; ty < y1; ++ty) {
        const uint8_t* in = image.row(ty - y) + static_cast<size_t>(x0 - x) * inBpp;
        uint8_t* out = image_.row(ty) + static_cast<size_t>(x0) * outBpp;
        if (!blend && inBpp == outBpp) {
            std::memcpy(out, in, static_cast<size_t>(x1 - x0) * inBpp);
            continue;
        }
        for (int tx = x0; tx < x1; ++tx, in += inBpp, out += outBpp) {
            if (blend) {
                // Straight-alpha source-over, rounded to the nearest byte.
                const int a = in[3];
                for (int c = 0; c < 3; ++c) out[c] = static_cast<uint8_t>((in[c] * a + out[c] * (255 - a) + 127) / 255);
                if (outBpp == 4) out[3] = static_cast<uint8_t>(a + (out[3] * (255 - a) + 127) / 255);
            } else {
                out[0] = in[0];
                out[1] = in[1];
                out[2] = in[2];
                if (outBpp == 4) out[3] = inBpp == 4 ? in[3] : 255;
            }
        }
    }
}

Colour Canvas::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= image_.width() || y >= image_.height()) return kBlack;
    return image_.GetPixel(x, y);
}

void Canvas::SetPixel(int x, int y, Colour colour) {
    if (x < 0 || y < 0 || x >= image_.width() || y >= image_.height()) return;
    image_.SetPixel(x, y, colour);
}

}  // namespace bv
