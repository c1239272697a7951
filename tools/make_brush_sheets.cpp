// Makes the three brush sheets of the brush-sheet painting style: black brush
// shapes in the alpha channel, in 256 x 256 cells, eight per row, filled in
// reading order from the first cell (the cells past the last brush stay
// transparent):
//  - brushes/default_brushes.png (2048 x 1536, 40 brushes): bristle strokes
//    of every kind, flat, round, filbert, fan, dry brush, curved and dabs;
//  - brushes/crosshatch_brushes.png (2048 x 1024, 29 brushes): patches of
//    hatching, one to three sets of thin parallel strokes crossing;
//  - brushes/pastel_brushes.png (2048 x 512, 13 brushes): chalky strokes of a
//    pastel stick, broken by the tooth of the paper.
//
// Every stroke is laid bristle by bristle (or grain by grain) along a curved
// centre line and keeps a margin of 6 pixels to its cell, so that a cell cut
// with one more row and column never catches its neighbour.
//
// Usage: make-brush-sheets [asset folder]   (default: the repo's assets)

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

constexpr int kCell = 256;
constexpr int kColumns = 8;
constexpr int kMargin = 6;
constexpr double kReach = kCell / 2.0 - kMargin - 3.0;  // a stroke stays inside this radius

struct Vec {
    double x, y;
};

// Ink of one cell, 0..1 per pixel.
struct Ink {
    std::vector<double> v = std::vector<double>(static_cast<size_t>(kCell) * kCell, 0.0);
    double& at(int x, int y) { return v[static_cast<size_t>(y) * kCell + x]; }
};

// Adds a soft disc of radius r at p, keeping the larger amount.
void Splat(Ink& ink, Vec p, double r, double amount) {
    const int x0 = std::max(kMargin, static_cast<int>(std::floor(p.x - r - 1)));
    const int x1 = std::min(kCell - 1 - kMargin, static_cast<int>(std::ceil(p.x + r + 1)));
    const int y0 = std::max(kMargin, static_cast<int>(std::floor(p.y - r - 1)));
    const int y1 = std::min(kCell - 1 - kMargin, static_cast<int>(std::ceil(p.y + r + 1)));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const double d = std::hypot(x + 0.5 - p.x, y + 0.5 - p.y);
            const double cover = std::clamp(r + 0.5 - d, 0.0, 1.0);
            double& v = ink.at(x, y);
            v = std::max(v, amount * cover);
        }
}

enum class Profile { Flat, Round, Filbert, Fan, Tapered };

// One stroke: a quadratic centre line through the cell.
struct Stroke {
    Vec centre{kCell / 2.0, kCell / 2.0};
    double length = 180;
    double width = 80;
    double angle = 0;      // degrees
    double bend = 0;       // sideways offset of the control point, in widths
    double dryness = 0.3;  // 0 wet to the end, 1 breaks up early
    double load = 1.0;     // darkness of a fully loaded bristle
    double bristle = 1.6;  // pixels of stroke width per bristle
    Profile profile = Profile::Flat;
};

double WidthProfile(Profile profile, double t) {
    const double tc = std::clamp(t, 0.0, 1.0);
    switch (profile) {
        case Profile::Round:
            return 0.3 + 0.7 * std::sqrt(std::max(0.0, std::sin(kPi * tc)));
        case Profile::Filbert:
            return 0.45 + 0.55 * std::pow(std::max(0.0, std::sin(kPi * (0.15 + 0.85 * tc))), 0.5);
        case Profile::Fan:
            return 0.4 + 0.65 * tc;
        case Profile::Tapered:
            return 0.15 + 0.85 * std::sin(kPi * tc);
        case Profile::Flat:
        default:
            return (0.8 + 0.2 * SmoothStep(0.0, 0.12, tc)) *
                   (1.0 - 0.2 * SmoothStep(0.85, 1.0, tc));
    }
}

// Lays the bristles of a stroke: each bristle carries its own load, starts
// and ends a little apart from its neighbours and breaks up towards the end.
void LayBristles(Ink& ink, const Stroke& s, uint32_t seed) {
    const double a = s.angle * kPi / 180.0;
    const Vec dir{std::cos(a), std::sin(a)}, nrm{-dir.y, dir.x};
    const Vec p0{s.centre.x - dir.x * s.length / 2, s.centre.y - dir.y * s.length / 2};
    const Vec p2{s.centre.x + dir.x * s.length / 2, s.centre.y + dir.y * s.length / 2};
    const Vec p1{s.centre.x + nrm.x * s.bend * s.width, s.centre.y + nrm.y * s.bend * s.width};
    const int bristles = std::max(2, static_cast<int>(s.width / s.bristle));
    const int steps = std::max(8, static_cast<int>(s.length * 2.5));
    for (int b = 0; b < bristles; ++b) {
        const uint32_t bs = seed * 7919u + static_cast<uint32_t>(b);
        const double across = (b + 0.5) / bristles * 2.0 - 1.0 + (Unit2(b, 7, bs) - 0.5) * 0.05;
        const double load = s.load * (0.55 + 0.45 * Unit2(b, 8, bs));
        const double radius = std::max(0.6, s.bristle * (0.55 + 0.6 * Unit2(b, 9, bs)));
        const double start = 0.07 * Unit2(b, 10, bs) * (1.0 + std::fabs(across));
        const double end = 1.0 - s.dryness * 0.4 * Unit2(b, 11, bs) - 0.06 * across * across;
        for (int k = 0; k <= steps; ++k) {
            const double t = static_cast<double>(k) / steps;
            if (t < start || t > end) continue;
            const double dry = s.dryness * SmoothStep(0.3, 1.0, t);
            const double gap = ValueNoise(t * 20.0, b * 3.1, bs) * 0.5 + 0.5;
            if (gap < dry * 0.9) continue;
            const double u = 1.0 - t;
            const Vec q{u * u * p0.x + 2 * u * t * p1.x + t * t * p2.x,
                        u * u * p0.y + 2 * u * t * p1.y + t * t * p2.y};
            const Vec tan{2 * u * (p1.x - p0.x) + 2 * t * (p2.x - p1.x),
                          2 * u * (p1.y - p0.y) + 2 * t * (p2.y - p1.y)};
            const double tl = std::max(1e-9, std::hypot(tan.x, tan.y));
            const Vec n{-tan.y / tl, tan.x / tl};
            const double half = s.width / 2 * WidthProfile(s.profile, t);
            const double wobble = ValueNoise(t * 6.0, b * 1.7, bs + 5) * 1.3;
            const Vec p{q.x + n.x * (across * half + wobble), q.y + n.y * (across * half + wobble)};
            Splat(ink, p, radius, load * (1.0 - 0.3 * t));
        }
    }
}

// Shrinks a stroke until it lies inside the reach from the cell's centre.
void KeepInside(Stroke& s) {
    const double off = std::hypot(s.centre.x - kCell / 2.0, s.centre.y - kCell / 2.0);
    const double reach =
        off + std::hypot(s.length / 2, s.width / 2) + std::fabs(s.bend) * s.width * 0.5 + 3.0;
    if (reach > kReach) {
        const double f = std::max(0.2, (kReach - off) / (reach - off));
        s.length *= f;
        s.width *= f;
    }
}

// ---- the default sheet -----------------------------------------------------

void DefaultBrush(int k, Ink& ink) {
    const double u1 = Unit2(k, 1, 301), u2 = Unit2(k, 2, 301), u3 = Unit2(k, 3, 301);
    const double u4 = Unit2(k, 4, 301), u5 = Unit2(k, 5, 301);
    Stroke s;
    s.angle = 180.0 * u3;
    s.length = 170 + 60 * u1;
    s.width = 60 + 60 * u2;
    s.dryness = 0.15 + 0.45 * u4;
    s.load = 0.85 + 0.15 * u5;
    switch (k % 8) {
        case 0:  // broad flat
            s.profile = Profile::Flat;
            s.width = 95 + 45 * u2;
            break;
        case 1:  // round
            s.profile = Profile::Round;
            s.width = 55 + 35 * u2;
            break;
        case 2:  // filbert
            s.profile = Profile::Filbert;
            break;
        case 3:  // fan
            s.profile = Profile::Fan;
            s.bristle = 2.6;
            break;
        case 4:  // dry brush
            s.profile = Profile::Flat;
            s.dryness = 0.8 + 0.15 * u4;
            break;
        case 5:  // curved
            s.profile = Profile::Tapered;
            s.bend = (u4 < 0.5 ? -1.0 : 1.0) * (0.8 + 0.6 * u5);
            s.width = 40 + 30 * u2;
            break;
        case 6:  // dab
            s.profile = Profile::Round;
            s.length = 100 + 50 * u1;
            s.width = 90 + 50 * u2;
            break;
        default:  // slightly bent flat
            s.profile = Profile::Flat;
            s.bend = (u4 - 0.5) * 0.7;
            break;
    }
    KeepInside(s);
    LayBristles(ink, s, 1000u + static_cast<uint32_t>(k));
}

// ---- the crosshatch sheet --------------------------------------------------

// One set of parallel hatching lines inside a patch of the given radius.
void HatchSet(Ink& ink, int k, int set, double angle, double radius, double spacing) {
    const double a = angle * kPi / 180.0;
    const Vec dir{std::cos(a), std::sin(a)}, nrm{-dir.y, dir.x};
    const int lines = static_cast<int>(2 * radius / spacing);
    for (int i = 0; i <= lines; ++i) {
        const uint32_t seed = 5000u + static_cast<uint32_t>(k * 97 + set * 31 + i);
        const double off = -radius + i * spacing + (Unit2(i, 1, seed) - 0.5) * spacing * 0.35;
        // The patch is round-ish: lines near its rim are shorter.
        const double chord = std::sqrt(std::max(0.0, radius * radius - off * off));
        if (chord < 8) continue;
        Stroke s;
        const double shift = (Unit2(i, 2, seed) - 0.5) * chord * 0.3;
        s.centre = {kCell / 2.0 + nrm.x * off + dir.x * shift,
                    kCell / 2.0 + nrm.y * off + dir.y * shift};
        s.length = 2 * chord * (0.75 + 0.25 * Unit2(i, 3, seed));
        s.width = 2.6 + 2.4 * Unit2(i, 4, seed);
        s.angle = angle + (Unit2(i, 5, seed) - 0.5) * 4.0;
        s.bend = (Unit2(i, 6, seed) - 0.5) * 0.8;
        s.dryness = 0.25 + 0.5 * Unit2(i, 7, seed);
        s.load = 0.75 + 0.25 * Unit2(i, 8, seed);
        s.bristle = 1.3;
        s.profile = Profile::Tapered;
        KeepInside(s);
        LayBristles(ink, s, seed);
    }
}

void CrosshatchBrush(int k, Ink& ink) {
    const double u1 = Unit2(k, 1, 401), u2 = Unit2(k, 2, 401), u3 = Unit2(k, 3, 401);
    const int sets = 1 + k % 3;
    const double radius = 70 + 40 * u1;
    const double spacing = 7 + 7 * u2;
    const double base = 180.0 * u3;
    const double turn = sets == 3 ? 60.0 : 70.0 + 40.0 * Unit2(k, 4, 401);
    for (int set = 0; set < sets; ++set)
        HatchSet(ink, k, set, base + set * turn, radius * (1.0 - 0.08 * set), spacing);
}

// ---- the pastel sheet ------------------------------------------------------

// A pastel stick dragged along a curve: its side leaves a broad band whose
// coverage follows the pressure and catches only the high grain of the paper.
void PastelBrush(int k, Ink& ink) {
    const double u1 = Unit2(k, 1, 501), u2 = Unit2(k, 2, 501), u3 = Unit2(k, 3, 501);
    const double u4 = Unit2(k, 4, 501);
    const double angle = 180.0 * u3 * kPi / 180.0;
    double length = 150 + 70 * u1, width = 45 + 70 * u2;
    const double bend = (u4 - 0.5) * 1.2;
    const double reach = std::hypot(length / 2, width / 2) + std::fabs(bend) * width * 0.5 + 4;
    if (reach > kReach) {
        length *= kReach / reach;
        width *= kReach / reach;
    }
    const Vec dir{std::cos(angle), std::sin(angle)}, nrm{-dir.y, dir.x};
    const uint32_t seed = 7000u + static_cast<uint32_t>(k);
    for (int y = kMargin; y < kCell - kMargin; ++y)
        for (int x = kMargin; x < kCell - kMargin; ++x) {
            const double dx = x + 0.5 - kCell / 2.0, dy = y + 0.5 - kCell / 2.0;
            const double along = (dx * dir.x + dy * dir.y) / (length / 2);  // -1..1
            // The centre line bends as a parabola of the position along it.
            const double bow = bend * width * (1.0 - along * along) * 0.5;
            const double acrossPx = dx * nrm.x + dy * nrm.y - bow;
            const double rim = width / 2 * (0.85 + 0.15 * ValueNoise(along * 5.0, 0.5, seed));
            const double across = acrossPx / rim;
            const double ragged = 0.08 * ValueNoise(across * 4.0, 3.5, seed + 1);
            if (std::fabs(along) >= 1.0 + ragged || std::fabs(across) >= 1.0) continue;
            const double ends = 1.0 - SmoothStep(0.65, 1.0 + ragged, std::fabs(along));
            const double sides = 1.0 - SmoothStep(0.6, 1.0, std::fabs(across));
            // Pressure: heavier at the start and along one side of the stick.
            const double pressure =
                (0.5 + 0.3 * (1.0 - (along + 1.0) / 2.0) + 0.12 * across) * ends * sides;
            // Paper tooth: a coarse and a fine grain, plus streaks along the stroke.
            const double tooth = 0.45 + 0.28 * ValueNoise(x / 3.2, y / 3.2, seed + 2) +
                                 0.14 * ValueNoise(x / 1.3, y / 1.3, seed + 4) +
                                 0.14 * ValueNoise(along * 40.0, across * 3.0, seed + 3);
            const double cover = SmoothStep(tooth - 0.12, tooth + 0.12, pressure);
            ink.at(x, y) = std::max(ink.at(x, y), cover);
        }
}

// ---- sheets ----------------------------------------------------------------

void PutCell(const Ink& ink, int k, bv::RasterImage& sheet, uint32_t grainSeed) {
    const int ox = (k % kColumns) * kCell, oy = (k / kColumns) * kCell;
    for (int y = 0; y < kCell; ++y) {
        uint8_t* row = sheet.row(oy + y) + 4 * ox;
        for (int x = 0; x < kCell; ++x) {
            const double v = ink.v[static_cast<size_t>(y) * kCell + x];
            if (v < 0.02) continue;
            const double grain = 0.9 + 0.1 * ValueNoise(x * 0.45, y * 0.45, grainSeed + k);
            row[4 * x + 3] = static_cast<uint8_t>(std::clamp(
                static_cast<int>(std::lround(255.0 * std::min(1.0, v) * grain)), 0, 255));
        }
    }
}

bv::RasterImage MakeSheet(int rows, int brushes, void (*brush)(int, Ink&), uint32_t grainSeed) {
    bv::RasterImage sheet(kColumns * kCell, rows * kCell, bv::PixelFormat::Bgra32);
    for (int k = 0; k < brushes; ++k) {
        Ink ink;
        brush(k, ink);
        PutCell(ink, k, sheet, grainSeed);
    }
    return sheet;
}

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path folder =
        argc > 1 ? std::filesystem::path(argv[1]) : bv::proc::DefaultAssetFolder();
    std::error_code ec;
    std::filesystem::create_directories(folder / "brushes", ec);
    struct SheetFile {
        const char* name;
        int rows, brushes;
        void (*brush)(int, Ink&);
        uint32_t grainSeed;
    };
    bool ok = true;
    for (const SheetFile& f : {SheetFile{"default_brushes.png", 6, 40, &DefaultBrush, 900},
                               SheetFile{"crosshatch_brushes.png", 4, 29, &CrosshatchBrush, 910},
                               SheetFile{"pastel_brushes.png", 2, 13, &PastelBrush, 920}}) {
        const auto path = folder / "brushes" / f.name;
        const bool written = bv::proc::WriteRgbaPng(
            MakeSheet(f.rows, f.brushes, f.brush, f.grainSeed), path.string());
        std::printf("%s %s\n", written ? "wrote" : "FAILED", path.string().c_str());
        ok = ok && written;
    }
    return ok ? 0 : 1;
}
