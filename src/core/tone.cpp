// Per-pixel tone steps (invert, brightness, contrast, saturation), histogram
// equalisation and the mean colour of a picture.

#include "core/tone.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/arith.h"
#include "core/cpu_clones.h"
#include "core/grey.h"
#include "core/parallel_rows.h"
#include "core/row_driver.h"
#include "core/tone_internal.h"

namespace bv {

using tone_internal::CheckBgr24;
using tone_internal::CheckRange;
using tone_internal::Fail;

namespace {

constexpr int kBrightnessLimit = 100;
constexpr int kLevels = 256;
// Reductions (histogram, channel sums) split the rows into this many bands, each
// with its own accumulator; the integer totals do not depend on the split.
constexpr int kReductionBands = 16;

using LevelTable = std::array<uint8_t, kLevels>;

template <typename LevelFn>
LevelTable MakeLevelTable(LevelFn&& fn) {
    LevelTable table{};
    for (int c = 0; c < kLevels; ++c) table[c] = static_cast<uint8_t>(Clamp255(fn(c)));
    return table;
}

// Replaces every channel through its table; tables in memory order: blue, green, red.
void ApplyLevelTables(RasterImage& img, const LevelTable& blue, const LevelTable& green,
                      const LevelTable& red) {
    ForEachPixel(img, [&](uint8_t* p) {
        p[0] = blue[p[0]];
        p[1] = green[p[1]];
        p[2] = red[p[2]];
    });
}

// The per-byte rules of the tone steps as plain arithmetic over the colour bytes of
// a row (n bytes), which the compiler turns into vector code; a level table gives
// the same bytes one lookup at a time, several times slower.
constexpr int kPercent = 100;

BRUSHVALE_AVX2_CLONES void InvertBytes(uint8_t* p, int n) {
    for (int i = 0; i < n; ++i) p[i] = static_cast<uint8_t>(255 - p[i]);
}

// v in -100..100 keeps every result within 0..255 without a clamp.
BRUSHVALE_AVX2_CLONES void BrightenBytes(uint8_t* p, int n, int v) {
    if (v <= 0) {
        for (int i = 0; i < n; ++i) p[i] = static_cast<uint8_t>(p[i] + v * p[i] / kPercent);
    } else {
        for (int i = 0; i < n; ++i) p[i] = static_cast<uint8_t>(p[i] + v * (255 - p[i]) / kPercent);
    }
}

BRUSHVALE_AVX2_CLONES void ContrastBytes(uint8_t* p, int n, int pivot, int v) {
    for (int i = 0; i < n; ++i) {
        const int c = p[i];
        p[i] = static_cast<uint8_t>(std::clamp(c + (c - pivot) * v / kPercent, 0, 255));
    }
}

// out may be in itself: each pixel is read before it is written.
BRUSHVALE_AVX2_CLONES void SaturateRow(const uint8_t* in, uint8_t* out, int width, int v) {
    for (int x = 0; x < width; ++x) {
        const int b = in[3 * x], g = in[3 * x + 1], r = in[3 * x + 2];
        const int m = GreyMean(in + 3 * x);
        out[3 * x] = static_cast<uint8_t>(std::clamp(b + v * (b - m) / kPercent, 0, 255));
        out[3 * x + 1] = static_cast<uint8_t>(std::clamp(g + v * (g - m) / kPercent, 0, 255));
        out[3 * x + 2] = static_cast<uint8_t>(std::clamp(r + v * (r - m) / kPercent, 0, 255));
    }
}

// byteFn(row, bytes) over the colour bytes of every row, rows spread over the cores.
template <typename ByteFn>
void ForEachRowBytes(RasterImage& img, ByteFn&& byteFn) {
    const int bytes = 3 * img.width();
    ParallelRows(0, img.height(), img.width(), [&](int y) { byteFn(img.row(y), bytes); });
}

// Runs rowFn(acc, y) over all rows with one accumulator per band of rows and
// returns the accumulators; the caller adds them up.
template <typename Acc, typename RowFn>
std::array<Acc, kReductionBands> ReduceRows(const RasterImage& img, RowFn&& rowFn) {
    std::array<Acc, kReductionBands> accs{};
    const int h = img.height();
    const int rowsPerBand = (h + kReductionBands - 1) / kReductionBands;
    ParallelRows(0, kReductionBands, static_cast<long long>(rowsPerBand) * img.width(),
                 [&](int band) {
                     const int from = band * rowsPerBand;
                     const int to = std::min(h, from + rowsPerBand);
                     for (int y = from; y < to; ++y) rowFn(accs[band], y);
                 });
    return accs;
}

// Per memory channel (blue, green, red), how many pixels have each level.
using ChannelCounts = std::array<std::array<int64_t, kLevels>, 3>;

ChannelCounts CountLevels(const RasterImage& img) {
    const int w = img.width();
    const auto bands = ReduceRows<ChannelCounts>(img, [&](ChannelCounts& counts, int y) {
        const uint8_t* p = img.row(y);
        for (int x = 0; x < w; ++x, p += 3) {
            ++counts[0][p[0]];
            ++counts[1][p[1]];
            ++counts[2][p[2]];
        }
    });
    ChannelCounts total{};
    for (const auto& band : bands)
        for (int ch = 0; ch < 3; ++ch)
            for (int i = 0; i < kLevels; ++i) total[ch][i] += band[ch][i];
    return total;
}

// Weights count^e in single precision (an empty level weighs 0), cumulated in single
// precision from level 0 up; level c maps to trunc(255 * cum[c] / total).
LevelTable EqualizingTable(const std::array<int64_t, kLevels>& counts, float e) {
    std::array<float, kLevels> cum{};
    float total = 0.0f;
    for (int i = 0; i < kLevels; ++i) {
        const float weight = counts[i] == 0
                                 ? 0.0f
                                 : static_cast<float>(std::pow(static_cast<double>(counts[i]),
                                                               static_cast<double>(e)));
        total += weight;
        cum[i] = total;
    }
    return MakeLevelTable([&](int c) {
        if (total <= 0.0f) return c;  // no pixel at all: nothing to map
        return Trunc(255.0 * static_cast<double>(cum[c]) / static_cast<double>(total));
    });
}

}  // namespace

Status InvertColours(RasterImage& img) {
    if (Status s = CheckBgr24("InvertColours", img); !s) return s;
    ForEachRowBytes(img, InvertBytes);
    return Status::Ok();
}

Status AdjustBrightness(RasterImage& img, int v) {
    if (Status s = CheckRange("AdjustBrightness", "v", v, -kBrightnessLimit, kBrightnessLimit); !s)
        return s;
    img.SetFormat(PixelFormat::Bgr24);
    ForEachRowBytes(img, [v](uint8_t* p, int n) { BrightenBytes(p, n, v); });
    return Status::Ok();
}

Status AdjustContrast(RasterImage& img, int pivot, int v) {
    if (Status s = CheckBgr24("AdjustContrast", img); !s) return s;
    if (Status s = CheckRange("AdjustContrast", "pivot", pivot, 0, 255); !s) return s;
    if (Status s = CheckRange("AdjustContrast", "v", v, -kToneStrengthLimit, kToneStrengthLimit);
        !s)
        return s;
    ForEachRowBytes(img, [=](uint8_t* p, int n) { ContrastBytes(p, n, pivot, v); });
    return Status::Ok();
}

Status AdjustSaturation(RasterImage& img, int v, RenderContext& ctx) {
    if (Status s = CheckBgr24("AdjustSaturation", img); !s) return s;
    if (Status s = CheckRange("AdjustSaturation", "v", v, -kToneStrengthLimit, kToneStrengthLimit);
        !s)
        return s;
    // After each row: events outside preview mode, then the cancellation poll, which
    // keeps the row just done. The calls are made for a chunk of rows before the
    // rows are computed together (GatedRows), which stops at the same row.
    RowCadence cadence;
    cadence.reportEvery = 0;
    cadence.events = When::kOutsidePreview;
    cadence.onCancel = RowGate::kStopAfterRow;
    RowReports rows(ctx, 1, 1, cadence);
    // Whatever runs during the events sees the untouched image: then the rows go
    // to a copy that replaces it at the end (or on cancellation). In preview mode
    // no events run and the rows are rewritten in place, which leaves the same pixels.
    const bool eventsRun = rows.Holds(cadence.events);
    RasterImage copy;
    if (eventsRun) copy = img;
    RasterImage& out = eventsRun ? copy : img;
    const int w = img.width();
    GatedRows(
        0, img.height(), w, [&](int y) { return rows.At(y, RowProgress{}); },
        [&](int y) { SaturateRow(img.row(y), out.row(y), w, v); });
    if (eventsRun) img = std::move(copy);
    return Status::Ok();
}

Status EqualizeHistogram(RasterImage& img, float e) {
    if (!std::isfinite(e) || std::fabs(e) > kEqualizeExponentLimit)
        return Fail("EqualizeHistogram",
                    "the exponent must be a finite number within -3..3, got " + std::to_string(e));
    img.SetFormat(PixelFormat::Bgr24);
    if (img.empty()) return Status::Ok();
    const ChannelCounts counts = CountLevels(img);
    ApplyLevelTables(img, EqualizingTable(counts[0], e), EqualizingTable(counts[1], e),
                     EqualizingTable(counts[2], e));
    return Status::Ok();
}

MeanColourRgb MeanColour(const RasterImage& img) {
    if (img.empty()) return {0, 0, 0};
    const int w = img.width();
    const int bpp = img.bytesPerPixel();
    // Sums in memory order: blue, green, red.
    const auto bands = ReduceRows<std::array<int64_t, 3>>(img, [&](auto& sums, int y) {
        const uint8_t* p = img.row(y);
        for (int x = 0; x < w; ++x, p += bpp) {
            sums[0] += p[0];
            sums[1] += p[1];
            sums[2] += p[2];
        }
    });
    std::array<int64_t, 3> sums{};
    for (const auto& band : bands)
        for (int ch = 0; ch < 3; ++ch) sums[ch] += band[ch];
    const int64_t pixels = static_cast<int64_t>(w) * img.height();
    return {sums[2] / pixels, sums[1] / pixels, sums[0] / pixels};
}

}  // namespace bv
