#include "core/filters.h"
#include "core/parallel_rows.h"

namespace bv {

namespace {

// The alpha byte of a Bgra32 pixel is carried through; only colour bytes are filtered.
template <int kBpp>
void SmoothRows(const RasterImage& in, RasterImage& out) {
    const int w = in.width();
    const int h = in.height();
    // Interior: (3x3 sum / 9 + c) / 2.
    ParallelRows(1, h - 1, w, [&](int y) {
        const uint8_t* up = in.row(y - 1);
        const uint8_t* mid = in.row(y);
        const uint8_t* down = in.row(y + 1);
        uint8_t* o = out.row(y);
        for (int x = 1; x < w - 1; ++x) {
            for (int c = 0; c < 3; ++c) {
                const int i = kBpp * x + c;
                const int sum = up[i - kBpp] + up[i] + up[i + kBpp] + mid[i - kBpp] + mid[i] +
                                mid[i + kBpp] + down[i - kBpp] + down[i] + down[i + kBpp];
                o[i] = static_cast<uint8_t>((sum / 9 + mid[i]) / 2);
            }
        }
    });
    // Top and bottom rows, columns 1..w-2: (l + c + r) / 3. A one-row picture runs
    // the same row twice, which writes the same values.
    for (int y : {0, h - 1}) {
        const uint8_t* r = in.row(y);
        uint8_t* o = out.row(y);
        for (int x = 1; x < w - 1; ++x)
            for (int c = 0; c < 3; ++c) {
                const int i = kBpp * x + c;
                o[i] = static_cast<uint8_t>((r[i - kBpp] + r[i] + r[i + kBpp]) / 3);
            }
    }
    // Left and right columns, rows 1..h-2: (u + c + d) / 3.
    for (int x : {0, w - 1}) {
        for (int y = 1; y < h - 1; ++y)
            for (int c = 0; c < 3; ++c) {
                const int i = kBpp * x + c;
                out.row(y)[i] =
                    static_cast<uint8_t>((in.row(y - 1)[i] + in.row(y)[i] + in.row(y + 1)[i]) / 3);
            }
    }
}

}  // namespace

void SmoothFilter(RasterImage& img) {
    if (img.empty()) return;
    RasterImage out = img;  // results go to the copy, reads come from img
    if (img.format() == PixelFormat::Bgra32)
        SmoothRows<4>(img, out);
    else
        SmoothRows<3>(img, out);
    img = std::move(out);
}

}  // namespace bv
