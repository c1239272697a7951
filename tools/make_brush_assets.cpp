// Makes the brush sheet of the brushstroke styles: 38 grey brush strokes on
// white in 250 x 250 cells, five per row and eight rows (1250 x 2000), cell k
// in column k mod 5 and row k div 5; the two cells past the last brush stay
// white.
//
// Each stroke is laid bristle by bristle along a curved centre line: every
// bristle carries its own load of paint, starts and ends a little apart from
// its neighbours and breaks up towards the end of the stroke (dry brush), so
// the marks show streaks and ragged ends. Strokes stay inside the circle a
// cell can be turned in without losing them. Cell 0 (the quick underpainting)
// is a broad, dense flat stroke; cells 11 and 36 (the turned stamps of the
// oriented painter) are long, straight strokes lying along the x axis.
//
// Usage: make-brush-assets [asset folder]   (default: the repo's assets)

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/raster_image.h"
#include "io/png_codec.h"
#include "procedural.h"

namespace {

using bv::proc::Hash2;
using bv::proc::kPi;
using bv::proc::SmoothStep;
using bv::proc::Unit2;
using bv::proc::ValueNoise;

constexpr int kCell = 250;
constexpr int kColumns = 5;
constexpr int kRows = 8;
constexpr int kBrushes = 38;
constexpr double kTurnRadius = 116.0;  // a stroke inside it survives any turn

enum class Kind { Flat, Round, Fan, Dry, Curved, Dab };

struct Recipe {
    Kind kind;
    double length;   // along the centre line
    double width;    // across it
    double angle;    // direction in degrees
    double bend;     // sideways offset of the control point, in widths
    double depth;    // darkness of a fully loaded bristle (0..255)
    double dryness;  // 0: wet to the end, 1: breaks up early
};

// The brush of cell k: a few chosen cells, the rest varied by a hash.
Recipe RecipeOf(int k) {
    if (k == 0) return {Kind::Flat, 190, 120, 0, 0.0, 215, 0.15};
    if (k == 11) return {Kind::Flat, 215, 62, 0, 0.0, 205, 0.45};
    if (k == 36) return {Kind::Round, 205, 48, 0, 0.0, 210, 0.35};
    const Kind kinds[] = {Kind::Flat, Kind::Round, Kind::Fan, Kind::Dry, Kind::Curved, Kind::Dab};
    const Kind kind = kinds[k % 6];
    const double u1 = Unit2(k, 1, 77), u2 = Unit2(k, 2, 77), u3 = Unit2(k, 3, 77);
    const double u4 = Unit2(k, 4, 77), u5 = Unit2(k, 5, 77);
    Recipe r{kind,          140 + 80 * u1, 45 + 55 * u2, 180 * u3, (u4 - 0.5) * 0.8,
             170 + 60 * u5, 0.2 + 0.5 * u4};
    switch (kind) {
        case Kind::Dab:
            r.length = 90 + 50 * u1;
            r.width = 80 + 50 * u2;
            break;
        case Kind::Fan:
            r.width = 60 + 40 * u2;
            break;
        case Kind::Dry:
            r.dryness = 0.75 + 0.2 * u4;
            break;
        case Kind::Curved:
            r.bend = (u4 < 0.5 ? -1.0 : 1.0) * (0.9 + 0.6 * u5);
            r.width = 35 + 30 * u2;
            break;
        default:
            break;
    }
    // Keep the stroke inside the turning circle.
    const double reach = std::hypot(r.length / 2, r.width / 2) + std::fabs(r.bend) * r.width * 0.5;
    if (reach > kTurnRadius) {
        const double s = kTurnRadius / reach;
        r.length *= s;
        r.width *= s;
    }
    return r;
}

struct Vec {
    double x, y;
};

// Width of the stroke at t (0..1) as a share of the recipe's width.
double WidthProfile(Kind kind, double t) {
    switch (kind) {
        case Kind::Round:
            return 0.35 + 0.65 * std::sqrt(std::max(0.0, std::sin(kPi * std::clamp(t, 0.0, 1.0))));
        case Kind::Fan:
            return 0.45 + 0.6 * t;
        case Kind::Dab:
            return 0.25 +
                   0.75 * std::pow(std::max(0.0, std::sin(kPi * std::clamp(t, 0.0, 1.0))), 0.6);
        default:
            return (0.75 + 0.25 * SmoothStep(0.0, 0.15, t)) *
                   (1.0 - 0.25 * SmoothStep(0.8, 1.0, t));
    }
}

// Adds the ink of one footprint (a soft disc of radius r) at p.
void Splat(std::vector<double>& ink, Vec p, double r, double amount) {
    const int x0 = std::max(0, static_cast<int>(std::floor(p.x - r - 1)));
    const int x1 = std::min(kCell - 1, static_cast<int>(std::ceil(p.x + r + 1)));
    const int y0 = std::max(0, static_cast<int>(std::floor(p.y - r - 1)));
    const int y1 = std::min(kCell - 1, static_cast<int>(std::ceil(p.y + r + 1)));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const double d = std::hypot(x + 0.5 - p.x, y + 0.5 - p.y);
            const double cover = std::clamp(r + 0.5 - d, 0.0, 1.0);
            double& v = ink[static_cast<size_t>(y) * kCell + x];
            v = std::max(v, amount * cover);
        }
}

// Lays the bristles of one brush into ink (0..1 per pixel).
void LayBristles(const Recipe& r, int k, std::vector<double>& ink) {
    const double a = r.angle * kPi / 180.0;
    const Vec dir{std::cos(a), std::sin(a)}, nrm{-dir.y, dir.x};
    const Vec c{kCell / 2.0, kCell / 2.0};
    const Vec p0{c.x - dir.x * r.length / 2, c.y - dir.y * r.length / 2};
    const Vec p2{c.x + dir.x * r.length / 2, c.y + dir.y * r.length / 2};
    const Vec p1{c.x + nrm.x * r.bend * r.width, c.y + nrm.y * r.bend * r.width};
    const int bristles = std::max(10, static_cast<int>(r.width / 1.6));
    const int steps = static_cast<int>(r.length * 2.5);
    for (int b = 0; b < bristles; ++b) {
        const uint32_t seed = static_cast<uint32_t>(k * 1000 + b);
        const double across = (b + 0.5) / bristles * 2.0 - 1.0 + (Unit2(b, 7, seed) - 0.5) * 0.04;
        const double load = 0.55 + 0.45 * Unit2(b, 8, seed);
        const double radius = 1.1 + 1.3 * Unit2(b, 9, seed);
        const double start = 0.06 * Unit2(b, 10, seed) * (1.0 + std::fabs(across));
        const double end = 1.0 - r.dryness * 0.35 * Unit2(b, 11, seed) - 0.05 * across * across;
        for (int s = 0; s <= steps; ++s) {
            const double t = static_cast<double>(s) / steps;
            if (t < start || t > end) continue;
            // Dry brush: breaks that grow towards the end of the stroke.
            const double dry = r.dryness * SmoothStep(0.35, 1.0, t);
            const double gap = ValueNoise(t * 18.0, b * 3.1, seed) * 0.5 + 0.5;
            if (gap < dry * 0.9) continue;
            const double u = 1.0 - t;
            const Vec q{u * u * p0.x + 2 * u * t * p1.x + t * t * p2.x,
                        u * u * p0.y + 2 * u * t * p1.y + t * t * p2.y};
            const Vec tan{2 * u * (p1.x - p0.x) + 2 * t * (p2.x - p1.x),
                          2 * u * (p1.y - p0.y) + 2 * t * (p2.y - p1.y)};
            const double tl = std::max(1e-9, std::hypot(tan.x, tan.y));
            const Vec n{-tan.y / tl, tan.x / tl};
            const double half = r.width / 2 * WidthProfile(r.kind, t);
            const double wobble = ValueNoise(t * 6.0, b * 1.7, seed + 5) * 1.2;
            const Vec p{q.x + n.x * (across * half + wobble), q.y + n.y * (across * half + wobble)};
            const double fade = 1.0 - 0.35 * t;  // the paint runs out
            Splat(ink, p, radius, load * fade);
        }
    }
}

// Paints brush k into its cell of the sheet.
void MakeBrush(int k, bv::RasterImage& sheet) {
    const Recipe r = RecipeOf(k);
    std::vector<double> ink(static_cast<size_t>(kCell) * kCell, 0.0);
    LayBristles(r, k, ink);
    const int ox = (k % kColumns) * kCell, oy = (k / kColumns) * kCell;
    for (int y = 0; y < kCell; ++y) {
        uint8_t* row = sheet.row(oy + y) + 3 * ox;
        for (int x = 0; x < kCell; ++x) {
            const double v = ink[static_cast<size_t>(y) * kCell + x];
            if (v < 0.02) continue;
            const double grain = 0.9 + 0.1 * ValueNoise(x * 0.45, y * 0.45, 900 + k);
            const int grey =
                static_cast<int>(std::lround(255.0 - r.depth * std::min(1.0, v) * grain));
            row[3 * x] = row[3 * x + 1] = row[3 * x + 2] =
                static_cast<uint8_t>(std::clamp(grey, 0, 255));
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path folder =
        argc > 1 ? std::filesystem::path(argv[1]) : bv::proc::DefaultAssetFolder();
    bv::RasterImage sheet(kColumns * kCell, kRows * kCell);
    sheet.Fill(bv::kWhite);
    for (int k = 0; k < kBrushes; ++k) MakeBrush(k, sheet);

    std::error_code ec;
    std::filesystem::create_directories(folder / "brushes", ec);
    const std::string path = (folder / "brushes" / "brush_sheet.png").string();
    if (const bv::Status written = bv::WritePng(sheet, path); !written) {
        std::fprintf(stderr, "make-brush-assets: %s\n", written.message().c_str());
        return 1;
    }
    std::printf("wrote %s\n", path.c_str());
    return 0;
}
