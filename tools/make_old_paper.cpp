// Makes the old-paper photograph of the vintage-photo style: a 1452 x 1032
// sheet of aged, yellowed paper as if photographed on a copy stand. Mottled
// yellowing, darker worn and grimy edges, foxing spots (rust-brown flecks in
// clusters), paper fibres, a vertical fold with its shadow and highlight, a
// cup-ring stain, uneven lighting and a little sensor noise; saved as JPEG.
// Its mean red is near 190, the brightness the style takes as neutral.
//
// Usage: make-old-paper [asset folder]   (default: the repo's assets)

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/raster_image.h"
#include "io/jpeg_codec.h"
#include "procedural.h"

namespace {

using bv::proc::Fbm;
using bv::proc::Field;
using bv::proc::Hash;
using bv::proc::Hex;
using bv::proc::kPi;
using bv::proc::MixRgb;
using bv::proc::Rgb;
using bv::proc::SmoothStep;
using bv::proc::Unit;

constexpr int kWidth = 1452;
constexpr int kHeight = 1032;
constexpr int kJpegQuality = 92;
constexpr int kFoxingClusters = 26;
constexpr int kFibres = 5200;

// A stream of hashed unit values: the generator's own reproducible dice.
class Dice {
  public:
    explicit Dice(uint32_t seed) : state_(seed) {}
    double Next() { return Unit(Hash(state_++ * 2654435761u + 0x9e3779b9u)); }
    double Range(double lo, double hi) { return lo + (hi - lo) * Next(); }

  private:
    uint32_t state_;
};

// Foxing: rust-brown flecks with ragged outlines, a darker rim and a soft halo.
void AddFoxSpot(Field& fox, double cx, double cy, double radius, double strength, uint32_t seed) {
    const int reach = static_cast<int>(std::ceil(radius * 2.2)) + 2;
    for (int y = std::max(0, static_cast<int>(cy) - reach);
         y < std::min(kHeight, static_cast<int>(cy) + reach); ++y) {
        for (int x = std::max(0, static_cast<int>(cx) - reach);
             x < std::min(kWidth, static_cast<int>(cx) + reach); ++x) {
            const double dx = x - cx, dy = y - cy;
            const double ragged =
                0.35 * Fbm(x / (radius * 0.8 + 1.0), y / (radius * 0.8 + 1.0), seed, 3);
            const double d = std::hypot(dx, dy) / radius + ragged;
            const double core = 1.0 - SmoothStep(0.55, 1.0, d);
            const double rim = std::exp(-std::pow((d - 0.85) / 0.12, 2.0)) * 0.35;
            const double halo = std::exp(-d * d / 3.0) * 0.18;
            const double v = strength * std::max(core * 0.75 + rim, halo);
            fox.at(x, y) = std::max(fox.at(x, y), v);
        }
    }
}

// Clusters of foxing, more of them towards the edges of the sheet.
Field MakeFoxing() {
    Field fox(kWidth, kHeight);
    Dice dice(1883);
    for (int c = 0; c < kFoxingClusters; ++c) {
        double cx = dice.Range(0.0, kWidth), cy = dice.Range(0.0, kHeight);
        if (dice.Next() < 0.5) {  // pull towards the nearest side
            if (std::min(cx, kWidth - cx) < std::min(cy, kHeight - cy))
                cx = cx < kWidth / 2 ? cx * 0.35 : kWidth - (kWidth - cx) * 0.35;
            else
                cy = cy < kHeight / 2 ? cy * 0.35 : kHeight - (kHeight - cy) * 0.35;
        }
        const double big = dice.Range(4.0, 15.0);
        AddFoxSpot(fox, cx, cy, big, dice.Range(0.55, 0.95), Hash(c + 17u));
        const int flecks = 3 + static_cast<int>(dice.Next() * 14);
        for (int f = 0; f < flecks; ++f) {
            const double a = dice.Range(0.0, 2.0 * kPi);
            const double r = dice.Range(big, big * 6.0);
            AddFoxSpot(fox, cx + r * std::cos(a), cy + r * std::sin(a), dice.Range(1.0, 4.5),
                       dice.Range(0.35, 0.85), Hash(c * 97u + f + 5u));
        }
    }
    return fox;
}

// Paper fibres: short curved threads, a little lighter or darker than the paper.
Field MakeFibres() {
    Field fib(kWidth, kHeight);
    Dice dice(4711);
    for (int i = 0; i < kFibres; ++i) {
        double x = dice.Range(0.0, kWidth), y = dice.Range(0.0, kHeight);
        double angle = dice.Range(0.0, 2.0 * kPi);
        const double bend = dice.Range(-0.012, 0.012);
        const double length = dice.Range(8.0, 55.0);
        const double tone = (dice.Next() < 0.6 ? 1.0 : -1.0) * dice.Range(0.25, 1.0);
        for (double t = 0.0; t < length; t += 0.5) {
            const int ix = static_cast<int>(x), iy = static_cast<int>(y);
            for (int oy = -1; oy <= 1; ++oy) {
                for (int ox = -1; ox <= 1; ++ox) {
                    const int px = ix + ox, py = iy + oy;
                    if (px < 0 || py < 0 || px >= kWidth || py >= kHeight) continue;
                    const double d2 = std::pow(px + 0.5 - x, 2.0) + std::pow(py + 0.5 - y, 2.0);
                    const double w = std::exp(-d2 / 0.45) * 0.5;
                    double& v = fib.at(px, py);
                    v = std::clamp(v + tone * w * 0.5, -1.0, 1.0);
                }
            }
            x += 0.5 * std::cos(angle);
            y += 0.5 * std::sin(angle);
            angle += bend;
        }
    }
    return fib;
}

// Distance to the nearest side, made ragged so the worn edge is uneven.
double EdgeWear(int x, int y) {
    const double d = std::min({x, y, kWidth - 1 - x, kHeight - 1 - y}) +
                     22.0 * Fbm(x / 38.0, y / 38.0, 91, 4) + 8.0 * Fbm(x / 9.0, y / 9.0, 92, 2);
    const double wear = std::exp(-std::max(d, 0.0) / 35.0);
    const double grime = std::exp(-std::max(d, 0.0) / 7.0);
    return std::min(1.0, 0.4 * wear + 0.3 * grime);
}

// The fold: a slightly slanted vertical crease, a shadow on its left, a
// highlight on its right and grime along it.
double FoldShade(int x, int y) {
    const double foldX =
        0.615 * kWidth + 0.018 * (y - kHeight / 2.0) + 2.5 * Fbm(0.0, y / 60.0, 303, 3);
    const double s = x - foldX;
    const double shadow = -0.11 * std::exp(-std::pow((s + 1.5) / 2.2, 2.0));
    const double wide = -0.035 * std::exp(-std::pow((s + 6.0) / 14.0, 2.0));
    const double highlight = 0.045 * std::exp(-std::pow((s - 2.5) / 2.0, 2.0));
    const double grime =
        -0.04 * std::exp(-std::pow(s / 1.2, 2.0)) * (0.6 + 0.4 * Fbm(x / 5.0, y / 5.0, 304, 2));
    return shadow + wide + highlight + grime;
}

// A cup-ring stain: a brown tide line with a tinted inside, ragged and partly broken.
Rgb StainFactor(int x, int y) {
    const double cx = 0.27 * kWidth, cy = 0.71 * kHeight, r0 = 118.0;
    const double dx = x - cx, dy = y - cy;
    const double rho = std::hypot(dx, dy);
    if (rho > r0 * 1.5) return {1.0, 1.0, 1.0};
    const double a = std::atan2(dy, dx);
    const double r = r0 * (1.0 + 0.05 * Fbm(std::cos(a) * 3.0 + 10.0, std::sin(a) * 3.0, 505, 3)) +
                     3.0 * Fbm(x / 12.0, y / 12.0, 506, 2);
    const double strength =
        0.55 + 0.45 * SmoothStep(-0.3, 0.4, Fbm(std::cos(a) * 2.0, std::sin(a) * 2.0, 507, 2));
    const double tide = std::exp(-std::pow((rho - r) / 2.8, 2.0)) * strength;
    const double inside = (1.0 - SmoothStep(r - 10.0, r, rho)) * 0.5 * strength;
    return {1.0 - 0.20 * tide - 0.04 * inside, 1.0 - 0.30 * tide - 0.07 * inside,
            1.0 - 0.45 * tide - 0.13 * inside};
}

// Light of the copy stand: brighter at the top left, falling off to the corners.
double Lighting(int x, int y) {
    const double u = static_cast<double>(x) / kWidth, v = static_cast<double>(y) / kHeight;
    const double falloff = (u - 0.45) * (u - 0.45) + (v - 0.42) * (v - 0.42);
    return 1.035 - 0.06 * (0.6 * u + 0.4 * v) - 0.16 * falloff;
}

// Gaussian sensor noise from a hash (Box-Muller).
double Gauss(uint32_t h) {
    const double u1 = std::max(Unit(h), 1e-9), u2 = Unit(Hash(h ^ 0x5bd1e995u));
    return std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * kPi * u2);
}

Rgb PaperColour(int x, int y, const Field& fox, const Field& fib) {
    const Rgb fresh = Hex(0xCAB58D);
    const Rgb aged = Hex(0xA47C4A);
    const Rgb rust = Hex(0x8A532A);
    const double mottle =
        0.05 * Fbm(x / 180.0, y / 180.0, 11, 4) + 0.018 * Fbm(x / 24.0, y / 24.0, 12, 3);
    const double yellowing = std::clamp(0.22 + 0.25 * Fbm(x / 260.0, y / 260.0, 13, 3), 0.0, 1.0);
    Rgb c = MixRgb(fresh, aged, yellowing * 0.45) * (1.0 + mottle);
    c = MixRgb(c, aged * 0.9, EdgeWear(x, y));
    c = MixRgb(c, rust, std::min(1.0, fox.at(x, y)));
    c = c * (1.0 + 0.06 * fib.at(x, y));
    c = c * (1.0 + FoldShade(x, y)) * StainFactor(x, y);
    c = c * Lighting(x, y);
    const uint32_t h = bv::proc::Hash2(x, y, 77);
    const double shared = 0.006 * Gauss(h);
    return {c.r + shared + 0.004 * Gauss(h + 1), c.g + shared + 0.004 * Gauss(h + 2),
            c.b + shared + 0.006 * Gauss(h + 3)};
}

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path folder =
        argc > 1 ? std::filesystem::path(argv[1]) : bv::proc::DefaultAssetFolder();
    const Field fox = MakeFoxing();
    const Field fib = MakeFibres();
    bv::RasterImage paper(kWidth, kHeight);
    double redSum = 0.0;
    for (int y = 0; y < kHeight; ++y) {
        uint8_t* p = paper.row(y);
        for (int x = 0; x < kWidth; ++x, p += 3) {
            bv::proc::PutPixel(p, PaperColour(x, y, fox, fib));
            redSum += p[2];
        }
    }
    std::error_code ec;
    std::filesystem::create_directories(folder / "oldpaper", ec);
    const std::string path = (folder / "oldpaper" / "old_paper.jpg").string();
    if (const bv::Status written = bv::WriteJpeg(paper, path, kJpegQuality); !written) {
        std::fprintf(stderr, "make-old-paper: %s\n", written.message().c_str());
        return 1;
    }
    std::printf("wrote %s (mean red %.1f)\n", path.c_str(),
                redSum / (static_cast<double>(kWidth) * kHeight));
    return 0;
}
