// Makes the pictures the painting styles read:
//  - papers/watercolour_texture.png and papers/impasto_texture.png: 1024 x 768
//    grey relief pictures lit from the top-left, averaging close to 128, so
//    that a texture value above or below the mean shifts colours both ways;
//  - brushes3d/paint_brush_sim*.png: three soft round bristle brushes (shape in
//    the alpha channel) that the quick brushstroke style recolours;
//  - brushes3d/paint_brush_3d.png: the relief brush, black, with its bristle
//    relief in the alpha channel.
// Brushes keep their alpha, so they are written by a small RGBA writer here.
//
// Usage: make-painting-assets [asset folder]   (default: the repo's assets)

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/raster_image.h"
#include "io/png_codec.h"
#include "procedural.h"
#include "rgba_png.h"

namespace {

using bv::proc::Field;
using bv::proc::kPi;
using bv::proc::SmoothStep;

constexpr int kPaperWidth = 1024;
constexpr int kPaperHeight = 768;

double Fbm(double x, double y, double cell, uint32_t seed, int octaves, double gain = 0.5) {
    return bv::proc::Fbm(x / cell, y / cell, seed, octaves, 0, 0, gain);
}

// ---- papers ---------------------------------------------------------------

// Cold-pressed watercolour paper: rounded bumps of mixed size pressed into a
// felt-like base, with a faint cloud of pulp density.
double ColdPressedHeight(double x, double y) {
    const double wx = x + 5.0 * Fbm(x, y, 40.0, 101, 2), wy = y + 5.0 * Fbm(x, y, 40.0, 102, 2);
    const auto big = bv::proc::CellNoise(wx / 14.0, wy / 14.0, 103);
    const auto small = bv::proc::CellNoise(wx / 6.5, wy / 6.5, 104);
    const double bumps = std::sqrt(std::max(0.0, 1.0 - big.f1 * big.f1)) +
                         0.45 * std::sqrt(std::max(0.0, 1.0 - small.f1 * small.f1));
    const double felt = Fbm(x, y, 3.0, 105, 2, 0.5);
    const double base = Fbm(x, y, 60.0, 106, 4, 0.55);
    return bumps + 0.25 * felt + 0.6 * base;
}

// Canvas weave: warp and weft threads passing over and under each other.
double Weave(double x, double y) {
    constexpr double kThread = 4.0;
    const double u = x / kThread, v = y / kThread;
    const int iu = static_cast<int>(std::floor(u)), iv = static_cast<int>(std::floor(v));
    const double fu = u - iu, fv = v - iv;
    const bool warpOver = ((iu + iv) & 1) == 0;
    return warpOver ? std::sin(kPi * fu) * (0.5 + 0.5 * std::sin(kPi * fv))
                    : std::sin(kPi * fv) * (0.5 + 0.5 * std::sin(kPi * fu));
}

// Thick impasto on canvas: thousands of short loaded strokes laid over each
// other, each a ridged ribbon (bristle furrows along it, paint heaped at its
// end), with the weave showing in the few bare gaps.
Field ImpastoHeightField(int width, int height) {
    Field h(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) h.at(x, y) = 0.35 * Weave(x, y);
    constexpr int kStrokes = 2600;
    for (int k = 0; k < kStrokes; ++k) {
        const uint32_t seed = bv::proc::Hash(5000u + static_cast<uint32_t>(k));
        auto unit = [&](uint32_t salt) { return bv::proc::Unit(bv::proc::Hash(seed ^ salt)); };
        const double cx = unit(1) * width, cy = unit(2) * height;
        // Strokes follow a slowly turning flow, with some jitter of their own.
        const double angle = 2.5 * kPi * Fbm(cx, cy, 300.0, 210, 2) + 0.5 * (unit(3) - 0.5);
        const double length = 30.0 + 70.0 * unit(4), half = 7.0 + 11.0 * unit(5);
        const double load = 1.0 + 0.8 * unit(6), base = 0.4 * unit(7) + 0.02 * k / kStrokes * 10.0;
        const double c = std::cos(angle), s = std::sin(angle);
        const int reach = static_cast<int>(length / 2 + half) + 2;
        for (int y = std::max(0, static_cast<int>(cy) - reach);
             y < std::min(height, static_cast<int>(cy) + reach); ++y)
            for (int x = std::max(0, static_cast<int>(cx) - reach);
                 x < std::min(width, static_cast<int>(cx) + reach); ++x) {
                const double dx = x - cx, dy = y - cy;
                const double along = (c * dx + s * dy) / (length / 2);  // -1..1
                const double rim =
                    half * (0.85 + 0.25 * bv::proc::ValueNoise(along * 2.0, 0.0, seed));
                const double across = (-s * dx + c * dy) / rim;  // -1..1
                if (std::abs(along) >= 1.0 || std::abs(across) >= 1.0) continue;
                const double profile = std::sqrt(1.0 - across * across) *
                                       std::sqrt(1.0 - along * along) *
                                       (0.7 + 0.5 * (along + 1.0) / 2.0);
                // Bristle furrows, shallow and unevenly spaced: deep regular ones
                // read as patches of ruled stripes once the texture is cut up.
                const double furrows =
                    0.08 *
                    std::sin(across * rim * (0.9 + 0.6 * unit(9)) + 4.0 * unit(8) +
                             3.0 *
                                 bv::proc::ValueNoise(across * rim * 0.3, along * 2.0, seed + 5)) *
                    (0.6 + 0.4 * bv::proc::ValueNoise(along * 6.0, across * rim * 0.5, seed + 3));
                const double top = base + load * (profile + furrows * profile);
                double& cell = h.at(x, y);
                // Fresh paint covers what lies below it, pushing a ridge at its edge.
                cell = std::max(cell, top) + 0.15 * profile * (1.0 - profile);
            }
    }
    return h;
}

Field SampleHeight(double (*height)(double, double), int width, int heightPx) {
    Field f(width, heightPx);
    for (int y = 0; y < heightPx; ++y)
        for (int x = 0; x < width; ++x) {
            double sum = 0.0;
            for (int sy = 0; sy < 2; ++sy)
                for (int sx = 0; sx < 2; ++sx)
                    sum += height(x + 0.25 + 0.5 * sx, y + 0.25 + 0.5 * sy);
            f.at(x, y) = 0.25 * sum;
        }
    return f;
}

// Light from the top-left: slopes rising toward the bottom-right face it.
Field Emboss(const Field& h) {
    Field e(h.width, h.height);
    auto at = [&](int x, int y) {
        return h.at(std::clamp(x, 0, h.width - 1), std::clamp(y, 0, h.height - 1));
    };
    for (int y = 0; y < h.height; ++y)
        for (int x = 0; x < h.width; ++x)
            e.at(x, y) = 0.5 * (at(x + 1, y) - at(x - 1, y) + at(x, y + 1) - at(x, y - 1)) +
                         0.5 * (at(x + 1, y + 1) - at(x - 1, y - 1));
    return e;
}

void Standardise(Field& f) {
    double sum = 0.0, sq = 0.0;
    for (double v : f.v) sum += v;
    const double mean = sum / f.v.size();
    for (double v : f.v) sq += (v - mean) * (v - mean);
    const double sd = std::sqrt(sq / f.v.size());
    for (double& v : f.v) v = sd > 0.0 ? (v - mean) / sd : 0.0;
}

// A grey picture of the relief with the given deviation, averaging 128.
bv::RasterImage ReliefPicture(const Field& h, double deviation, double shadeShare) {
    Field relief = Emboss(h);
    Standardise(relief);
    Field shade = h;  // a little of the height itself: hollows hold darker grain
    Standardise(shade);
    for (size_t i = 0; i < relief.v.size(); ++i)
        relief.v[i] =
            2.2 * std::tanh(((1.0 - shadeShare) * relief.v[i] + shadeShare * shade.v[i]) / 2.2);
    Standardise(relief);
    std::vector<int> grey(relief.v.size());
    double offset = 128.0;
    for (int pass = 0; pass < 4; ++pass) {
        long long total = 0;
        for (size_t i = 0; i < grey.size(); ++i) {
            grey[i] =
                std::clamp(static_cast<int>(std::lround(offset + deviation * relief.v[i])), 0, 255);
            total += grey[i];
        }
        offset += 128.0 - static_cast<double>(total) / grey.size();
    }
    bv::RasterImage picture(kPaperWidth, kPaperHeight);
    for (int y = 0; y < kPaperHeight; ++y) {
        uint8_t* row = picture.row(y);
        for (int x = 0; x < kPaperWidth; ++x) {
            const uint8_t g = static_cast<uint8_t>(grey[static_cast<size_t>(y) * kPaperWidth + x]);
            row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = g;
        }
    }
    return picture;
}

// ---- brushes --------------------------------------------------------------

// Bristle streaks along x: thin fibres of varied density with a few gaps.
double Bristles(double x, double y, uint32_t seed, double scale) {
    const double fibre = bv::proc::ValueNoise(x / (14.0 * scale), y / (1.3 * scale), seed);
    const double clump = bv::proc::ValueNoise(x / (30.0 * scale), y / (4.0 * scale), seed + 1);
    return 0.6 * fibre + 0.4 * clump;
}

// Soft round brush: alpha fades from the middle to a ragged rim.
bv::RasterImage SoftBrush(int width, int height, uint32_t seed) {
    bv::RasterImage brush(width, height, bv::PixelFormat::Bgra32);
    brush.SetAlphaMark(true);
    const double cx = (width - 1) / 2.0, cy = (height - 1) / 2.0;
    const double radius = 0.5 * std::min(width, height) - 1.0;
    const double scale = radius / 40.0;
    for (int y = 0; y < height; ++y) {
        uint8_t* row = brush.row(y);
        for (int x = 0; x < width; ++x) {
            const double dx = x - cx, dy = y - cy;
            const double angle = std::atan2(dy, dx);
            const double rim = radius * (0.88 + 0.08 * bv::proc::ValueNoise(
                                                           3.0 * std::cos(angle) + 5.0,
                                                           3.0 * std::sin(angle) + 5.0, seed + 9));
            const double r = std::hypot(dx, dy) / rim;
            const double body = 1.0 - SmoothStep(0.35, 1.0, r);
            const double texture = 0.8 + 0.2 * Bristles(x, y, seed, scale);
            const int a = std::clamp(static_cast<int>(std::lround(255.0 * body * texture)), 0, 255);
            uint8_t* p = row + 4 * x;
            p[0] = p[1] = p[2] = 128;
            p[3] = static_cast<uint8_t>(a);
        }
    }
    return brush;
}

// The relief brush: black, alpha carries the height of the paint it leaves.
// Its dabs are laid unturned whatever the stroke's direction, so the relief has
// no direction of its own: lumps of pressed paint, lit from the top-left like
// the paper, thick in the middle and thinning out softly at the rim.
bv::RasterImage ReliefBrush(int width, int height) {
    bv::RasterImage brush(width, height, bv::PixelFormat::Bgra32);
    brush.SetAlphaMark(true);
    const double cx = (width - 1) / 2.0, cy = (height - 1) / 2.0;
    const double radius = 0.5 * std::min(width, height) - 1.5;
    auto lumps = [](double x, double y) { return bv::proc::Fbm(x / 7.0, y / 7.0, 301, 3); };
    for (int y = 0; y < height; ++y) {
        uint8_t* row = brush.row(y);
        for (int x = 0; x < width; ++x) {
            const double dx = x - cx, dy = y - cy;
            const double r = std::hypot(dx, dy) / radius;
            const double body = 1.0 - SmoothStep(0.55, 1.0, r);
            const double lit = lumps(x, y) - lumps(x + 1, y + 1);
            const double grain = bv::proc::GradientNoise(x / 2.5, y / 2.5, 303);
            const double relief = 0.70 + 1.1 * lit + 0.08 * grain + 0.10 * lumps(x, y);
            const int a = std::clamp(
                static_cast<int>(std::lround(255.0 * body * std::clamp(relief, 0.0, 1.0))), 0, 255);
            uint8_t* p = row + 4 * x;
            p[0] = p[1] = p[2] = 0;
            p[3] = static_cast<uint8_t>(a);
        }
    }
    return brush;
}

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path folder =
        argc > 1 ? std::filesystem::path(argv[1]) : bv::proc::DefaultAssetFolder();
    std::error_code ec;
    std::filesystem::create_directories(folder / "papers", ec);
    std::filesystem::create_directories(folder / "brushes3d", ec);
    bool ok = true;
    auto report = [&](bool written, const std::filesystem::path& path) {
        std::printf("%s %s\n", written ? "wrote" : "FAILED", path.string().c_str());
        ok = ok && written;
    };
    const bool onlyBrushes = argc > 2 && std::string(argv[2]) == "brushes";
    if (!onlyBrushes) {
        const auto water = folder / "papers" / "watercolour_texture.png";
        report(bool(bv::WritePng(
                   ReliefPicture(SampleHeight(&ColdPressedHeight, kPaperWidth, kPaperHeight), 26.0,
                                 0.25),
                   water.string())),
               water);
        const auto impasto = folder / "papers" / "impasto_texture.png";
        report(bool(bv::WritePng(
                   ReliefPicture(ImpastoHeightField(kPaperWidth, kPaperHeight), 34.0, 0.15),
                   impasto.string())),
               impasto);
    }
    struct BrushFile {
        const char* name;
        int width, height;
        uint32_t seed;
    };
    for (const BrushFile& b : {BrushFile{"paint_brush_sim.png", 80, 80, 401},
                               BrushFile{"paint_brush_sim2.png", 54, 56, 411},
                               BrushFile{"paint_brush_sim3.png", 38, 39, 421}}) {
        const auto path = folder / "brushes3d" / b.name;
        report(bv::proc::WriteRgbaPng(SoftBrush(b.width, b.height, b.seed), path.string()), path);
    }
    const auto relief = folder / "brushes3d" / "paint_brush_3d.png";
    report(bv::proc::WriteRgbaPng(ReliefBrush(94, 95), relief.string()), relief);
    return ok ? 0 : 1;
}
