#include "core/filters.h"
#include "core/parallel_rows.h"

namespace bv {

void SmoothFilter(RasterImage& img) {
    const int w = img.width();
    const int h = img.height();
    if (w <= 0 || h <= 0) return;
    RasterImage out = img;  // results go to the copy, reads come from img
    const RasterImage& in = img;
    // Interior: (3x3 sum / 9 + c) / 2.
    ParallelRows(1, h - 1, w, [&](int y) {
        const uint8_t* up = in.row(y - 1);
        const uint8_t* mid = in.row(y);
        const uint8_t* down = in.row(y + 1);
        uint8_t* o = out.row(y);
        for (int x = 1; x < w - 1; ++x) {
            for (int c = 0; c < 3; ++c) {
                const int i = 3 * x + c;
                const int sum = up[i - 3] + up[i] + up[i + 3] + mid[i - 3] + mid[i] + mid[i + 3] +
                                down[i - 3] + down[i] + down[i + 3];
                o[i] = static_cast<uint8_t>((sum / 9 + mid[i]) / 2);
            }
        }
    });
    // Top and bottom rows, columns 1..w-2: (l + c + r) / 3.
    for (int y : {0, h - 1}) {
        if (h < 2 && y != 0) break;
        const uint8_t* r = in.row(y);
        uint8_t* o = out.row(y);
        for (int x = 1; x < w - 1; ++x)
            for (int c = 0; c < 3; ++c) {
                const int i = 3 * x + c;
                o[i] = static_cast<uint8_t>((r[i - 3] + r[i] + r[i + 3]) / 3);
            }
    }
    // Left and right columns, rows 1..h-2: (u + c + d) / 3.
    for (int x : {0, w - 1}) {
        if (w < 2 && x != 0) break;
        for (int y = 1; y < h - 1; ++y)
            for (int c = 0; c < 3; ++c) {
                const int i = 3 * x + c;
                out.row(y)[i] =
                    static_cast<uint8_t>((in.row(y - 1)[i] + in.row(y)[i] + in.row(y + 1)[i]) / 3);
            }
    }
    img = std::move(out);
}

}  // namespace bv
