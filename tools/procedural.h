#pragma once
// Small procedural helpers shared by the asset generators: integer hashing,
// value and gradient noise that can wrap on a whole number of lattice cells,
// cellular (Worley) noise, fractal sums and a few shaping functions. Everything
// is a pure function of its arguments, so the generated pictures are the same
// on every run and every machine with the same maths library.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/raster_image.h"

namespace bv::proc {

constexpr double kPi = 3.14159265358979323846;

// A well-mixed 32-bit integer hash (a low-bias xorshift-multiply chain).
constexpr uint32_t Hash(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return x;
}

constexpr uint32_t Hash2(int x, int y, uint32_t seed) {
    return Hash(static_cast<uint32_t>(x) ^ Hash(static_cast<uint32_t>(y) ^ Hash(seed)));
}

// A value in [0, 1) from a lattice point.
constexpr double Unit(uint32_t h) {
    return static_cast<double>(h >> 8) * (1.0 / 16777216.0);
}

inline double Unit2(int x, int y, uint32_t seed) {
    return Unit(Hash2(x, y, seed));
}

// Lattice index wrapped on a period; a period of 0 means no wrapping.
inline int Wrap(int i, int period) {
    if (period <= 0) return i;
    const int r = i % period;
    return r < 0 ? r + period : r;
}

inline double SmoothStep(double e0, double e1, double x) {
    const double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

inline double Quintic(double t) {
    return t * t * t * (t * (t * 6.0 - 15.0) + 10.0);
}

inline double Mix(double a, double b, double t) {
    return a + (b - a) * t;
}

inline double Fract(double x) {
    return x - std::floor(x);
}

// Value noise in [-1, 1] on a lattice of unit cells; wraps after periodX and
// periodY cells when they are positive.
inline double ValueNoise(double x, double y, uint32_t seed, int periodX = 0, int periodY = 0) {
    const double fx = std::floor(x), fy = std::floor(y);
    const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    const double tx = Quintic(x - fx), ty = Quintic(y - fy);
    const int x0 = Wrap(ix, periodX), x1 = Wrap(ix + 1, periodX);
    const int y0 = Wrap(iy, periodY), y1 = Wrap(iy + 1, periodY);
    const double a = Unit2(x0, y0, seed), b = Unit2(x1, y0, seed);
    const double c = Unit2(x0, y1, seed), d = Unit2(x1, y1, seed);
    return 2.0 * Mix(Mix(a, b, tx), Mix(c, d, tx), ty) - 1.0;
}

// Sixteen evenly spread unit gradients (cos and sin of k * 22.5 degrees).
inline constexpr double kGradients[16][2] = {{1.0, 0.0},
                                             {0.923879533, 0.382683432},
                                             {0.707106781, 0.707106781},
                                             {0.382683432, 0.923879533},
                                             {0.0, 1.0},
                                             {-0.382683432, 0.923879533},
                                             {-0.707106781, 0.707106781},
                                             {-0.923879533, 0.382683432},
                                             {-1.0, 0.0},
                                             {-0.923879533, -0.382683432},
                                             {-0.707106781, -0.707106781},
                                             {-0.382683432, -0.923879533},
                                             {0.0, -1.0},
                                             {0.382683432, -0.923879533},
                                             {0.707106781, -0.707106781},
                                             {0.923879533, -0.382683432}};

// Gradient noise, roughly in [-1, 1], with the same wrapping rules. Smoother
// and less blocky than value noise.
inline double GradientNoise(double x, double y, uint32_t seed, int periodX = 0, int periodY = 0) {
    const double fx = std::floor(x), fy = std::floor(y);
    const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    const double dx = x - fx, dy = y - fy;
    auto corner = [&](int cx, int cy, double ox, double oy) {
        const double* g = kGradients[Hash2(Wrap(cx, periodX), Wrap(cy, periodY), seed) >> 28];
        return g[0] * ox + g[1] * oy;
    };
    const double n00 = corner(ix, iy, dx, dy);
    const double n10 = corner(ix + 1, iy, dx - 1.0, dy);
    const double n01 = corner(ix, iy + 1, dx, dy - 1.0);
    const double n11 = corner(ix + 1, iy + 1, dx - 1.0, dy - 1.0);
    const double tx = Quintic(dx), ty = Quintic(dy);
    return 1.41421356 * Mix(Mix(n00, n10, tx), Mix(n01, n11, tx), ty);
}

// A fractal sum of gradient noise; every octave doubles the lattice and the
// period, so a wrapping sum still wraps on the same picture period.
inline double Fbm(double x, double y, uint32_t seed, int octaves, int periodX = 0, int periodY = 0,
                  double gain = 0.5) {
    double sum = 0.0, amp = 1.0, norm = 0.0;
    for (int o = 0; o < octaves; ++o) {
        sum += amp * GradientNoise(x, y, seed + 1013u * static_cast<uint32_t>(o), periodX, periodY);
        norm += amp;
        amp *= gain;
        x *= 2.0;
        y *= 2.0;
        periodX *= 2;
        periodY *= 2;
    }
    return sum / norm;
}

// The nearest and second-nearest feature distances of cellular noise with one
// jittered point per unit cell, and the id of the nearest cell.
struct CellSample {
    double f1 = 1e9;
    double f2 = 1e9;
    uint32_t id = 0;
    double px = 0.0;  // the nearest feature point
    double py = 0.0;
};

inline CellSample CellNoise(double x, double y, uint32_t seed, int period = 0,
                            double jitter = 1.0) {
    const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    CellSample s;
    for (int oy = -1; oy <= 1; ++oy) {
        for (int ox = -1; ox <= 1; ++ox) {
            const int cx = ix + ox, cy = iy + oy;
            const uint32_t h = Hash2(Wrap(cx, period), Wrap(cy, period), seed);
            const double px = cx + 0.5 + jitter * (Unit(h) - 0.5);
            const double py = cy + 0.5 + jitter * (Unit(Hash(h)) - 0.5);
            const double d = std::hypot(px - x, py - y);
            if (d < s.f1) {
                s.f2 = s.f1;
                s.f1 = d;
                s.id = h;
                s.px = px;
                s.py = py;
            } else if (d < s.f2) {
                s.f2 = d;
            }
        }
    }
    return s;
}

// A field of doubles, one per pixel, read with wrap-around.
struct Field {
    int width = 0;
    int height = 0;
    std::vector<double> v;

    Field(int w, int h) : width(w), height(h), v(static_cast<size_t>(w) * h, 0.0) {}
    double& at(int x, int y) { return v[static_cast<size_t>(y) * width + x]; }
    double at(int x, int y) const { return v[static_cast<size_t>(y) * width + x]; }
    double Wrapped(int x, int y) const { return at(Wrap(x, width), Wrap(y, height)); }
};

// A colour with channels in 0..1 (sRGB-like display values).
struct Rgb {
    double r = 0.0;
    double g = 0.0;
    double b = 0.0;
};

inline Rgb operator+(Rgb a, Rgb b) {
    return {a.r + b.r, a.g + b.g, a.b + b.b};
}
inline Rgb operator-(Rgb a, Rgb b) {
    return {a.r - b.r, a.g - b.g, a.b - b.b};
}
inline Rgb operator*(Rgb a, double s) {
    return {a.r * s, a.g * s, a.b * s};
}
inline Rgb operator*(Rgb a, Rgb b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b};
}
inline Rgb MixRgb(Rgb a, Rgb b, double t) {
    return a + (b - a) * t;
}
inline Rgb Hex(uint32_t rgb) {
    return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0};
}
inline double Luma(Rgb c) {
    return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
}

inline uint8_t ToByte(double v) {
    return static_cast<uint8_t>(std::clamp(std::lround(v * 255.0), 0L, 255L));
}

// Stores a colour into a Bgr24 pixel.
inline void PutPixel(uint8_t* p, Rgb c) {
    p[0] = ToByte(c.b);
    p[1] = ToByte(c.g);
    p[2] = ToByte(c.r);
}

inline Rgb GetPixel(const uint8_t* p) {
    return {p[2] / 255.0, p[1] / 255.0, p[0] / 255.0};
}

// The assets folder of the source tree these generators were built from
// (given by the build, so it holds wherever the tool is started).
inline std::filesystem::path DefaultAssetFolder() {
    return std::filesystem::path(BRUSHVALE_TOOLS_ASSET_DIR);
}

}  // namespace bv::proc
