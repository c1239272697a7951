// Per-pixel tone steps (invert, brightness, contrast, saturation), histogram
// equalisation and the mean colour of a picture.

#include "core/tone.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/arith.h"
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

void ApplyLevelTable(RasterImage& img, const LevelTable& table) {
    ApplyLevelTables(img, table, table, table);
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

// The new level for each (grey mean, level) pair: c + v * (c - m) / 100, clamped.
std::vector<uint8_t> MakeSaturationTable(int v) {
    std::vector<uint8_t> table(kLevels * kLevels);
    for (int m = 0; m < kLevels; ++m)
        for (int c = 0; c < kLevels; ++c)
            table[m * kLevels + c] = static_cast<uint8_t>(Clamp255(c + v * (c - m) / 100));
    return table;
}

void SaturateRow(const uint8_t* in, uint8_t* out, int width, const std::vector<uint8_t>& table) {
    for (int x = 0; x < width; ++x, in += 3, out += 3) {
        const uint8_t* levels = table.data() + GreyMean(in) * kLevels;
        out[0] = levels[in[0]];
        out[1] = levels[in[1]];
        out[2] = levels[in[2]];
    }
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
    ApplyLevelTable(img, MakeLevelTable([](int c) { return 255 - c; }));
    return Status::Ok();
}

Status AdjustBrightness(RasterImage& img, int v) {
    if (Status s = CheckRange("AdjustBrightness", "v", v, -kBrightnessLimit, kBrightnessLimit); !s)
        return s;
    img.SetFormat(PixelFormat::Bgr24);
    ApplyLevelTable(img, MakeLevelTable([v](int c) {
                        return v <= 0 ? c + v * c / 100 : c + v * (255 - c) / 100;
                    }));
    return Status::Ok();
}

Status AdjustContrast(RasterImage& img, int pivot, int v) {
    if (Status s = CheckBgr24("AdjustContrast", img); !s) return s;
    if (Status s = CheckRange("AdjustContrast", "pivot", pivot, 0, 255); !s) return s;
    if (Status s = CheckRange("AdjustContrast", "v", v, -kToneStrengthLimit, kToneStrengthLimit);
        !s)
        return s;
    ApplyLevelTable(img, MakeLevelTable([=](int c) { return c + (c - pivot) * v / 100; }));
    return Status::Ok();
}

Status AdjustSaturation(RasterImage& img, int v, RenderContext& ctx) {
    if (Status s = CheckBgr24("AdjustSaturation", img); !s) return s;
    if (Status s = CheckRange("AdjustSaturation", "v", v, -kToneStrengthLimit, kToneStrengthLimit);
        !s)
        return s;
    // Rows go to a copy so that whatever runs during the event pumping still sees
    // the untouched image; the copy replaces it at the end or on cancellation.
    RasterImage out = img;
    const std::vector<uint8_t> table = MakeSaturationTable(v);
    // After each row: events outside preview mode, then the cancellation poll.
    RowCadence cadence;
    cadence.reportEvery = 0;
    cadence.events = When::kOutsidePreview;
    RowReports rows(ctx, 1, 1, cadence);
    for (int y = 0; y < img.height(); ++y) {
        SaturateRow(img.row(y), out.row(y), img.width(), table);
        if (rows.At(y, RowProgress{}) != RowGate::kRun) break;
    }
    img = std::move(out);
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
