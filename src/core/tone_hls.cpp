// The integer RGB <-> HLS conversion (HLS scale 240, RGB scale 255) and the two
// colour steps built on it: ColourBoost and Vibrance.

#include <algorithm>
#include <cstdlib>

#include "core/arith.h"
#include "core/tone.h"
#include "core/tone_internal.h"

namespace bv {

using tone_internal::CheckBgr24;
using tone_internal::CheckRange;
using tone_internal::ForEachPixel;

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

// Maps every pixel of src through hlsFn(Hls) -> Hls into dst (which may be src).
template <typename HlsFn>
void MapThroughHls(const RasterImage& src, RasterImage& dst, HlsFn&& hlsFn) {
    if (&src != &dst) dst = src;  // same size and format; every pixel is rewritten below
    ForEachPixel(dst, [&](uint8_t* p) {
        const Hls hls = hlsFn(RgbToHls(p[2], p[1], p[0]));
        const Rgb rgb = HlsToRgb(hls.h, hls.s, hls.l);
        p[0] = static_cast<uint8_t>(rgb.b);
        p[1] = static_cast<uint8_t>(rgb.g);
        p[2] = static_cast<uint8_t>(rgb.r);
    });
}

Hls BoostColour(Hls c) {
    if (c.s > kBoostSaturationFloor) c.s = std::min(kHlsMax, c.s * ((255 - c.s) / 7 + 100) / 100);
    if (c.l > kBoostLightnessFloor) c.l = std::min(kHlsMax, c.l * ((255 - c.l) / 28 + 100) / 100);
    return c;
}

// Saturation times (1 + weight * f / 100), the weight (120 - |S - 120|) / 120 peaking
// at mid saturation; real arithmetic left to right in double, rounded halves to even.
int VibrantSaturation(int s, int h, int v) {
    const int f = (h > kVibranceSoftHueLow && h < kVibranceSoftHueHigh) ? v * 3 / 5 : v;
    const double factor = static_cast<double>(120 - std::abs(s - 120)) / 120.0 * f / 100.0 + 1.0;
    const double scaled = s * factor;
    return scaled > kHlsMax ? kHlsMax : RoundHalfEven(scaled);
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
    out.s = (diff * kHlsMax + sum / 2) / sum;
    const int rd = ((maxC - r) * (kHlsMax / 6) + diff / 2) / diff;
    const int gd = ((maxC - g) * (kHlsMax / 6) + diff / 2) / diff;
    const int bd = ((maxC - b) * (kHlsMax / 6) + diff / 2) / diff;
    if (r == maxC) {
        out.h = bd - gd;
    } else if (g == maxC) {
        out.h = kHlsMax / 3 + rd - bd;
    } else {
        out.h = 2 * kHlsMax / 3 + gd - rd;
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
    MapThroughHls(src, dst, BoostColour);
    return Status::Ok();
}

Status Vibrance(const RasterImage& src, RasterImage& dst, int v) {
    if (Status s = CheckBgr24("Vibrance", src); !s) return s;
    if (Status s = CheckRange("Vibrance", "v", v, kVibranceMinStrength, kToneStrengthLimit); !s)
        return s;
    MapThroughHls(src, dst, [v](Hls c) {
        if (c.s > kVibranceSaturationFloor) c.s = VibrantSaturation(c.s, c.h, v);
        if (c.l > kVibranceLightnessFloor)
            c.l = std::min(kHlsMax, c.l * ((255 - c.l) / 50 + 100) / 100);
        return c;
    });
    return Status::Ok();
}

}  // namespace bv
