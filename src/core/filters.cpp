#include "core/filters.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "core/row_driver.h"

namespace bv {

namespace {

// The angle constants of the stroke direction table, kept as the table has always had them.
constexpr double kQuarterTurn = 1.5707;
constexpr double kVerticalGradientAngle = 3.14159;

constexpr int kSharpenCentreWeight = 5;
constexpr int kSharpenSaturation = 1024;  // 4 * 256: from here on the result is white

template <int kBpp>
void BoxBlurRows(RasterImage& img) {
    RewriteInterior3x3<kBpp>(img,
                             [](const uint8_t* up, const uint8_t* mid, const uint8_t* down, int i) {
                                 return static_cast<uint8_t>(Sum3x3<kBpp>(up, mid, down, i) / 9);
                             });
}

template <int kBpp>
void SharpenRows(RasterImage& img) {
    RewriteInterior3x3<kBpp>(
        img, [](const uint8_t* up, const uint8_t* mid, const uint8_t* down, int i) {
            const int neighbours = Sum3x3<kBpp>(up, mid, down, i) - mid[i];
            const int v = kSharpenCentreWeight * mid[i] - neighbours / 8;
            return static_cast<uint8_t>(v < 0 ? 0 : (v >= kSharpenSaturation ? 255 : v / 4));
        });
}

// Interior pixels (3x3 sum / 9 + c) / 2; left and right columns of rows 1 .. h - 2
// (u + c + d) / 3; then top and bottom rows, columns 1 .. w - 2, (l + c + r) / 3.
// Pictures narrower or lower than 3 run the same loops over their short ranges.
template <int kBpp>
void SmoothRows(RasterImage& img) {
    const int w = img.width();
    const int h = img.height();
    const int first = kBpp;
    const int last = (w - 1) * kBpp;
    const int rightColumn = (w - 1) * kBpp;
    RewriteRowsInPlace(
        img, 1, h - 1,
        [&](const uint8_t* up, const uint8_t* mid, const uint8_t* down, uint8_t* out) {
            for (int i = first; i < last; ++i)
                out[i] = static_cast<uint8_t>((Sum3x3<kBpp>(up, mid, down, i) / 9 + mid[i]) / 2);
            if constexpr (kBpp == 4)
                for (int i = first + 3; i < last; i += 4) out[i] = mid[i];
            for (int column : {0, rightColumn})
                for (int c = column; c < column + 3; ++c)
                    out[c] = static_cast<uint8_t>((up[c] + mid[c] + down[c]) / 3);
        });
    // The interior pass leaves rows 0 and h - 1 as they were.
    std::vector<uint8_t> original(static_cast<size_t>(w) * kBpp);
    const int edgeRows[] = {0, h - 1};
    for (int e = 0; e < (h > 1 ? 2 : 1); ++e) {  // a one-row picture has that row once
        const int y = edgeRows[e];
        uint8_t* row = img.row(y);
        std::copy(row, row + original.size(), original.begin());
        const uint8_t* in = original.data();
        for (int i = first; i < last; ++i) {
            if (kBpp == 4 && i % 4 == 3) continue;
            row[i] = static_cast<uint8_t>((in[i - kBpp] + in[i] + in[i + kBpp]) / 3);
        }
    }
}

std::unique_ptr<EdgeDirectionGrid> BuildEdgeDirectionTable() {
    auto table = std::make_unique<EdgeDirectionGrid>();
    for (int gx = -kEdgeGradientLimit; gx <= kEdgeGradientLimit; ++gx)
        for (int gy = -kEdgeGradientLimit; gy <= kEdgeGradientLimit; ++gy)
            (*table)[gx + kEdgeGradientLimit][gy + kEdgeGradientLimit] =
                gx != 0
                    ? std::atan(static_cast<double>(gy) / static_cast<double>(gx)) + kQuarterTurn
                    : kVerticalGradientAngle;
    return table;
}

}  // namespace

void SmoothFilter(RasterImage& img) {
    if (img.empty()) return;
    if (img.format() == PixelFormat::Bgra32)
        SmoothRows<4>(img);
    else
        SmoothRows<3>(img);
}

void BoxBlur(RasterImage& img) {
    if (img.format() == PixelFormat::Bgra32)
        BoxBlurRows<4>(img);
    else
        BoxBlurRows<3>(img);
}

void SharpenFilter(RasterImage& img) {
    if (img.format() == PixelFormat::Bgra32)
        SharpenRows<4>(img);
    else
        SharpenRows<3>(img);
}

void BlurSharpen(RasterImage& img, int v) {
    constexpr int kLastSmoothStep = -3;  // steps counted below this one are box blurs
    for (int i = 0; i < v; ++i) SharpenFilter(img);
    for (int counter = v; counter <= -1; ++counter) {
        if (counter < kLastSmoothStep)
            BoxBlur(img);
        else
            SmoothFilter(img);
    }
}

const EdgeDirectionGrid& EdgeDirectionTable() {
    static const std::unique_ptr<EdgeDirectionGrid> table = BuildEdgeDirectionTable();
    return *table;
}

}  // namespace bv
