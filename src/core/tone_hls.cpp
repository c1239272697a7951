// The integer RGB <-> HLS conversion (HLS scale 240, RGB scale 255) and the two
// colour steps built on it: ColourBoost and Vibrance.

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <thread>

#include "core/arith.h"
#include "core/exact_divide.h"
#include "core/parallel_rows.h"
#include "core/row_driver.h"
#include "core/tone.h"
#include "core/tone_internal.h"

namespace bv {

using tone_internal::CheckBgr24;
using tone_internal::CheckRange;

namespace {

constexpr int kHlsMax = 240;
constexpr int kRgbMax = 255;
constexpr int kGreyHue = 160;
constexpr int kHueSixth = kHlsMax / 6;  // 40

constexpr int kBoostSaturationFloor = 10;  // saturation at or below is left alone
constexpr int kBoostLightnessFloor = 10;
constexpr int kVibranceSaturationFloor = 5;
constexpr int kVibranceLightnessFloor = 10;
constexpr int kVibranceMinStrength = -100;  // below, the saturation factor turns negative
// Hues strictly between these (greens to cyans) get three fifths of the strength.
constexpr int kVibranceSoftHueLow = 80;
constexpr int kVibranceSoftHueHigh = 140;

// One RGB channel of the hue h between the levels m1 and m2.
int HueToChannel(int m1, int m2, int h) {
    if (h < 0) h += kHlsMax;
    if (h > kHlsMax) h -= kHlsMax;
    int v;
    if (h < kHueSixth) {
        v = m1 + ((m2 - m1) * h + kHueSixth / 2) / kHueSixth;
    } else if (h < kHlsMax / 2) {
        v = m2;
    } else if (h < kHlsMax * 2 / 3) {
        v = m1 + ((m2 - m1) * (kHlsMax * 2 / 3 - h) + kHueSixth / 2) / kHueSixth;
    } else {
        v = m1;
    }
    return Clamp255((v * kRgbMax + kHlsMax / 2) / kHlsMax);
}

// Remembers the last colours mapped, so a colour met again (photographs repeat
// colours in flat and smooth parts) is not converted to HLS and back again: a
// direct-mapped table indexed by a hash of the 24-bit colour.
class ColourMemo {
  public:
    // The remembered mapping of colour rgb (0xRRGGBB), or -1.
    int Find(uint32_t rgb) const {
        const Entry& e = entries_[Slot(rgb)];
        return e.key == rgb + 1 ? static_cast<int>(e.value) : -1;
    }
    void Keep(uint32_t rgb, uint32_t mapped) { entries_[Slot(rgb)] = {rgb + 1, mapped}; }

  private:
    static constexpr int kSlotBits = 12;
    struct Entry {
        uint32_t key = 0;  // colour + 1; 0 for an empty slot
        uint32_t value = 0;
    };
    static size_t Slot(uint32_t rgb) { return (rgb * 2654435761u) >> (32 - kSlotBits); }
    std::array<Entry, size_t{1} << kSlotBits> entries_{};
};

// Maps every pixel of src through hlsFn(Hls) -> Hls into dst (which may be src).
// The rows go to the cores in one run each, every run with its own memo.
template <typename HlsFn>
void MapThroughHls(const RasterImage& src, RasterImage& dst, HlsFn&& hlsFn) {
    if (&src != &dst) dst = src;  // same size and format; every pixel is rewritten below
    const int w = dst.width();
    const int h = dst.height();
    if (h == 0) return;
    const int runs = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, h);
    const int runRows = (h + runs - 1) / runs;
    ParallelRows(0, runs, static_cast<long long>(runRows) * w, [&](int run) {
        auto memo = std::make_unique<ColourMemo>();
        const int last = std::min(h, (run + 1) * runRows);
        for (int y = run * runRows; y < last; ++y) {
            uint8_t* p = dst.row(y);
            for (int x = 0; x < w; ++x, p += 3) {
                const uint32_t rgb = (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0];
                int mapped = memo->Find(rgb);
                if (mapped < 0) {
                    const Hls hls = hlsFn(RgbToHls(p[2], p[1], p[0]));
                    const Rgb out = HlsToRgb(hls.h, hls.s, hls.l);
                    mapped = (out.r << 16) | (out.g << 8) | out.b;
                    memo->Keep(rgb, static_cast<uint32_t>(mapped));
                }
                p[0] = static_cast<uint8_t>(mapped);
                p[1] = static_cast<uint8_t>(mapped >> 8);
                p[2] = static_cast<uint8_t>(mapped >> 16);
            }
        }
    });
}

// A new value for each saturation or lightness 0..240 (RgbToHls gives no other).
using HlsLevelTable = std::array<int, kHlsMax + 1>;

template <typename LevelFn>
HlsLevelTable MakeHlsLevelTable(LevelFn&& fn) {
    HlsLevelTable table{};
    for (int i = 0; i <= kHlsMax; ++i) table[i] = fn(i);
    return table;
}

// ColourBoost: S * ((255 - S) / 7 + 100) / 100 above 10, at most 240.
int BoostedSaturation(int s) {
    if (s <= kBoostSaturationFloor) return s;
    return std::min(kHlsMax, s * ((255 - s) / 7 + 100) / 100);
}

// ColourBoost: L * ((255 - L) / 28 + 100) / 100 above 10, at most 240.
int BoostedLightness(int l) {
    if (l <= kBoostLightnessFloor) return l;
    return std::min(kHlsMax, l * ((255 - l) / 28 + 100) / 100);
}

// Vibrance: above 5, S times (1 + weight * f / 100), the weight (120 - |S - 120|) / 120
// peaking at mid saturation; real arithmetic left to right in double, rounded halves
// to even, at most 240.
int VibrantSaturation(int s, int f) {
    if (s <= kVibranceSaturationFloor) return s;
    const double factor = static_cast<double>(120 - std::abs(s - 120)) / 120.0 * f / 100.0 + 1.0;
    const double scaled = s * factor;
    return scaled > kHlsMax ? kHlsMax : RoundHalfEven(scaled);
}

// Vibrance: L * ((255 - L) / 50 + 100) / 100 above 10, at most 240.
int VibrantLightness(int l) {
    if (l <= kVibranceLightnessFloor) return l;
    return std::min(kHlsMax, l * ((255 - l) / 50 + 100) / 100);
}

bool InSoftHueBand(int h) {
    return h > kVibranceSoftHueLow && h < kVibranceSoftHueHigh;
}

}  // namespace

Hls RgbToHls(int r, int g, int b) {
    // Levels outside 0..255 are brought into range; they would otherwise divide by zero.
    r = Clamp255(r);
    g = Clamp255(g);
    b = Clamp255(b);
    const int maxC = std::max({r, g, b});
    const int minC = std::min({r, g, b});
    Hls out;
    out.l = ((maxC + minC) * kHlsMax + kRgbMax) / (2 * kRgbMax);
    if (maxC == minC) {
        out.s = 0;
        out.h = kGreyHue;
        return out;
    }
    const int diff = maxC - minC;
    const int sum = out.l <= kHlsMax / 2 ? maxC + minC : 2 * kRgbMax - maxC - minC;
    // All numerators are non-negative and below 65536, all divisors at most 510.
    out.s = DivSmall(diff * kHlsMax + sum / 2, sum);
    // Distance of a channel below the maximum, on the hue scale of one sixth.
    auto distance = [&](int c) { return DivSmall((maxC - c) * kHueSixth + diff / 2, diff); };
    // The maximum's own distance is 0 and never needed.
    if (r == maxC) {
        out.h = distance(b) - distance(g);
    } else if (g == maxC) {
        out.h = kHlsMax / 3 + distance(r) - distance(b);
    } else {
        out.h = 2 * kHlsMax / 3 + distance(g) - distance(r);
    }
    if (out.h < 0) out.h += kHlsMax;
    if (out.h > kHlsMax) out.h -= kHlsMax;
    return out;
}

Rgb HlsToRgb(int h, int s, int l) {
    if (s == 0) {
        const int grey = Clamp255(l * kRgbMax / kHlsMax);
        return {grey, grey, grey};
    }
    const int m2 = l <= kHlsMax / 2 ? (l * (kHlsMax + s) + kHlsMax / 2) / kHlsMax
                                    : l + s - (l * s + kHlsMax / 2) / kHlsMax;
    const int m1 = 2 * l - m2;
    return {HueToChannel(m1, m2, h + kHlsMax / 3), HueToChannel(m1, m2, h),
            HueToChannel(m1, m2, h - kHlsMax / 3)};
}

Status ColourBoost(const RasterImage& src, RasterImage& dst) {
    if (Status s = CheckBgr24("ColourBoost", src); !s) return s;
    const HlsLevelTable saturation = MakeHlsLevelTable(BoostedSaturation);
    const HlsLevelTable lightness = MakeHlsLevelTable(BoostedLightness);
    MapThroughHls(src, dst, [&](Hls c) {
        c.s = saturation[c.s];
        c.l = lightness[c.l];
        return c;
    });
    return Status::Ok();
}

Status Vibrance(const RasterImage& src, RasterImage& dst, int v) {
    if (Status s = CheckBgr24("Vibrance", src); !s) return s;
    if (Status s = CheckRange("Vibrance", "v", v, kVibranceMinStrength, kToneStrengthLimit); !s)
        return s;
    // Greens to cyans get three fifths of the strength.
    const HlsLevelTable saturation =
        MakeHlsLevelTable([v](int s) { return VibrantSaturation(s, v); });
    const HlsLevelTable softSaturation =
        MakeHlsLevelTable([v](int s) { return VibrantSaturation(s, v * 3 / 5); });
    const HlsLevelTable lightness = MakeHlsLevelTable(VibrantLightness);
    MapThroughHls(src, dst, [&](Hls c) {
        c.s = (InSoftHueBand(c.h) ? softSaturation : saturation)[c.s];
        c.l = lightness[c.l];
        return c;
    });
    return Status::Ok();
}

}  // namespace bv
