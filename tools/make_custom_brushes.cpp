// Makes the four standard brushes of the custom-brush painting (code 7):
// black pictures whose alpha channel holds one horizontal brush stroke that
// fills the picture from end to end, since a stroke's brush is stretched to
// the stroke's length (x) and width (y).
//
//   brushes/painting4_brush1.png  255 x 180  broad flat brush, full body
//   brushes/painting4_brush2.png  354 x 114  long dry brush, streaky tail
//   brushes/painting4_brush3.png  300 x 126  round brush, tapered ends
//   brushes/painting4_brush4.png  223 x 115  short loaded dab
//
// Each stroke is laid bristle by bristle along a gently wavering line: every
// bristle has its own load of paint and its own start and end, the paint
// thins and breaks up towards the end (dry brush), and the edges are soft.
//
// Usage: make-custom-brushes [asset folder]   (default: the repo's assets)

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/raster_image.h"
#include "procedural.h"
#include "rgba_png.h"

namespace {

using bv::proc::kPi;
using bv::proc::SmoothStep;
using bv::proc::Unit2;
using bv::proc::ValueNoise;

enum class Tip { Flat, Dry, Round, Dab };

struct Recipe {
    const char* name;
    int width;
    int height;
    Tip tip;
    double margin;   // free border, as a share of the height
    double dryness;  // 0: wet to the end, 1: breaks up early
    double density;  // bristles per pixel of width
    uint32_t seed;
};

constexpr Recipe kRecipes[] = {
    {"painting4_brush1.png", 255, 180, Tip::Flat, 0.06, 0.30, 0.75, 7101},
    {"painting4_brush2.png", 354, 114, Tip::Dry, 0.07, 0.85, 0.70, 7102},
    {"painting4_brush3.png", 300, 126, Tip::Round, 0.06, 0.45, 0.80, 7103},
    {"painting4_brush4.png", 223, 115, Tip::Dab, 0.07, 0.20, 0.85, 7104},
};

// Half width of the stroke at t (0..1 along it), as a share of the full half width.
double Profile(Tip tip, double t) {
    const double tc = std::clamp(t, 0.0, 1.0);
    switch (tip) {
        case Tip::Flat:
            return (0.82 + 0.18 * SmoothStep(0.0, 0.12, tc)) *
                   (1.0 - 0.12 * SmoothStep(0.85, 1.0, tc));
        case Tip::Dry:
            return (0.75 + 0.25 * SmoothStep(0.0, 0.1, tc)) *
                   (1.0 - 0.3 * SmoothStep(0.55, 1.0, tc));
        case Tip::Round:
            return 0.25 + 0.75 * std::pow(std::sin(kPi * tc), 0.55);
        case Tip::Dab:
            return 0.5 + 0.5 * std::pow(std::sin(kPi * tc), 0.4);
    }
    return 1.0;
}

// Adds one soft footprint of a bristle at (px, py) with radius r.
void Splat(std::vector<double>& ink, int w, int h, double px, double py, double r, double amount) {
    const int x0 = std::max(0, static_cast<int>(std::floor(px - r - 1)));
    const int x1 = std::min(w - 1, static_cast<int>(std::ceil(px + r + 1)));
    const int y0 = std::max(0, static_cast<int>(std::floor(py - r - 1)));
    const int y1 = std::min(h - 1, static_cast<int>(std::ceil(py + r + 1)));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const double d = std::hypot(x + 0.5 - px, y + 0.5 - py);
            const double cover = std::clamp(r + 0.5 - d, 0.0, 1.0);
            double& v = ink[static_cast<size_t>(y) * w + x];
            v = std::max(v, amount * cover);
        }
}

bv::RasterImage MakeBrush(const Recipe& r) {
    const int w = r.width, h = r.height;
    std::vector<double> ink(static_cast<size_t>(w) * h, 0.0);
    const double margin = r.margin * h;
    const double halfWidth = h / 2.0 - margin;
    const double x0 = margin, x1 = w - margin;
    const int bristles = std::max(12, static_cast<int>(2 * halfWidth * r.density));
    const int steps = static_cast<int>((x1 - x0) * 2.5);
    for (int b = 0; b < bristles; ++b) {
        const uint32_t seed = r.seed * 1000u + static_cast<uint32_t>(b);
        const double across =
            (b + 0.5) / bristles * 2.0 - 1.0 + (Unit2(b, 1, seed) - 0.5) * 2.0 / bristles;
        const double load = 0.6 + 0.4 * Unit2(b, 2, seed);
        const double radius = 1.2 + 1.4 * Unit2(b, 3, seed);
        // Outer bristles start later and end sooner: the stroke's ends are ragged.
        const double edge = across * across;
        const double start = (0.015 + 0.06 * Unit2(b, 4, seed)) * (0.5 + edge);
        const double end = 1.0 - (0.01 + r.dryness * 0.22 * Unit2(b, 5, seed)) - 0.05 * edge;
        for (int s = 0; s <= steps; ++s) {
            const double t = static_cast<double>(s) / steps;
            if (t < start || t > end) continue;
            const double dry = r.dryness * SmoothStep(0.3, 1.0, t);
            const double gap = ValueNoise(t * 22.0, b * 2.3, seed) * 0.5 + 0.5;
            if (gap < dry * 0.85) continue;
            const double wave = ValueNoise(t * 3.0, 0.5, r.seed) * 0.06 * halfWidth;
            const double wobble = ValueNoise(t * 7.0, b * 1.9, seed + 3) * 1.1;
            const double px = x0 + t * (x1 - x0);
            const double py = h / 2.0 + wave + across * halfWidth * Profile(r.tip, t) + wobble;
            const double fade = 1.0 - 0.3 * t * r.dryness;
            Splat(ink, w, h, px, py, radius, load * fade);
        }
    }
    bv::RasterImage img(w, h, bv::PixelFormat::Bgra32);
    for (int y = 0; y < h; ++y) {
        uint8_t* row = img.row(y);
        for (int x = 0; x < w; ++x) {
            const double v = ink[static_cast<size_t>(y) * w + x];
            const double grain = 0.9 + 0.1 * ValueNoise(x * 0.5, y * 0.5, r.seed + 77);
            const int alpha =
                static_cast<int>(std::lround(255.0 * std::min(1.0, v * 1.08) * grain));
            row[4 * x] = row[4 * x + 1] = row[4 * x + 2] = 0;
            row[4 * x + 3] = static_cast<uint8_t>(std::clamp(alpha, 0, 255));
        }
    }
    img.SetAlphaMark(true);
    return img;
}

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path folder =
        argc > 1 ? std::filesystem::path(argv[1]) : bv::proc::DefaultAssetFolder();
    std::error_code ec;
    std::filesystem::create_directories(folder / "brushes", ec);
    for (const Recipe& r : kRecipes) {
        const std::string path = (folder / "brushes" / r.name).string();
        if (!bv::proc::WriteRgbaPng(MakeBrush(r), path)) {
            std::fprintf(stderr, "make-custom-brushes: cannot write %s\n", path.c_str());
            return 1;
        }
        std::printf("wrote %s\n", path.c_str());
    }
    return 0;
}
