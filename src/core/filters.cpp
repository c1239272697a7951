#include "core/filters.h"

#include <cmath>
#include <memory>

#include "core/parallel_rows.h"

namespace bv {

namespace {

// The angle constants of the stroke direction table, kept as the table has always had them.
constexpr double kQuarterTurn = 1.5707;
constexpr double kVerticalGradientAngle = 3.14159;

constexpr int kSharpenCentreWeight = 5;
constexpr int kSharpenSaturation = 1024;  // 4 * 256: from here on the result is white

// Runs rowFn(up, mid, down, out, bytes) over the interior rows of img, reading from
// an untouched copy; bytes is the span of colour bytes from column 1 to column w - 2.
// Every byte of that span is written; Bgra32 alpha bytes are put back afterwards.
template <int kBpp, typename RowFn>
void ApplyInterior3x3(RasterImage& img, RowFn rowFn) {
    const int w = img.width();
    const int h = img.height();
    if (w < 3 || h < 3) return;
    const RasterImage in = img;
    const int bytes = (w - 2) * kBpp;
    ParallelRows(1, h - 1, w, [&](int y) {
        uint8_t* out = img.row(y) + kBpp;
        const uint8_t* mid = in.row(y) + kBpp;
        rowFn(in.row(y - 1) + kBpp, mid, in.row(y + 1) + kBpp, out, bytes);
        if constexpr (kBpp == 4)
            for (int i = 3; i < bytes; i += 4) out[i] = mid[i];
    });
}

template <int kBpp>
void BoxBlurRows(RasterImage& img) {
    ApplyInterior3x3<kBpp>(img, [](const uint8_t* up, const uint8_t* mid, const uint8_t* down,
                                   uint8_t* out, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            const int sum = up[i - kBpp] + up[i] + up[i + kBpp] + mid[i - kBpp] + mid[i] +
                            mid[i + kBpp] + down[i - kBpp] + down[i] + down[i + kBpp];
            out[i] = static_cast<uint8_t>(sum / 9);
        }
    });
}

template <int kBpp>
void SharpenRows(RasterImage& img) {
    ApplyInterior3x3<kBpp>(img, [](const uint8_t* up, const uint8_t* mid, const uint8_t* down,
                                   uint8_t* out, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            const int neighbours = up[i - kBpp] + up[i] + up[i + kBpp] + mid[i - kBpp] +
                                   mid[i + kBpp] + down[i - kBpp] + down[i] + down[i + kBpp];
            const int v = kSharpenCentreWeight * mid[i] - neighbours / 8;
            out[i] = static_cast<uint8_t>(v < 0 ? 0 : (v >= kSharpenSaturation ? 255 : v / 4));
        }
    });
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
