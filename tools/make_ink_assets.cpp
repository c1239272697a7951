// Makes the pen-and-ink hatch sheet: a 300 x 600 picture holding a 3 x 3 grid
// of 100 x 200 hatch tiles, from the densest cross-hatching (top left) to
// almost white paper (bottom right), read row by row.
//
// Each tile is drawn with single pen strokes laid along families of parallel
// lines. The pen-and-ink style samples a tile at (x mod 100, y mod 200), so
// every tile is a torus: a line family runs along a direction that closes on
// the 100 x 200 period, its lines are spaced by a whole fraction of the
// period's projection, and every stroke is drawn wrapped around the edges.
// Strokes have their own length, small gaps between them, a slight wobble and
// tilt, a varying pressure and thinner ends where the pen lands and lifts.
// The stroke width of each tile is found by bisection so that the tile's mean
// grey meets a target that keeps the tones of the style in order.
//
// Usage: make-ink-assets [asset folder]   (default: the repo's assets)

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

using bv::proc::Field;
using bv::proc::kPi;
using bv::proc::SmoothStep;
using bv::proc::Unit;

constexpr int kTileWidth = 100;
constexpr int kTileHeight = 200;
constexpr int kColumns = 3;
constexpr int kRows = 3;
constexpr int kTileCount = kColumns * kRows;
constexpr double kInk = 14.0;     // grey of fully laid ink
constexpr double kPaper = 249.0;  // grey of the bare paper
constexpr int kBisectionSteps = 18;

// A direction that closes on the tile period: (p * 100, q * 200) for whole p, q
// without a common factor.
struct Direction {
    int p;
    int q;
};

constexpr Direction kDiagonal{2, 1};       // 45 degrees, rising to the right on screen
constexpr Direction kAntiDiagonal{2, -1};  // the crossing diagonal
constexpr Direction kHorizontal{1, 0};
constexpr Direction kVertical{0, 1};
constexpr Direction kSteep{1, 1};  // about 63 degrees

struct Family {
    Direction direction;
    int linesPerPeriod;  // lines across one projected period of the lattice
    double width;        // relative stroke width (scaled by the tile's factor)
    double minLength;    // stroke lengths in pixels
    double maxLength;
};

struct TileRecipe {
    double targetMean;  // mean grey of the finished tile
    std::vector<Family> families;
};

// Tile i stands for the tones from 26 i on (tile 7 also for level 8, tile 8
// for level 9 blended with white paper). A drawing reads lighter than a
// photograph of the same mean grey, so the tiles are kept lighter than the
// tones they stand for, the dark ones most: pen hatching is never a solid fill.
const std::vector<TileRecipe>& Recipes() {
    // Darker tiles add layers of hatching in new directions and draw each
    // layer closer; the first layer is always the falling diagonal.
    static const std::vector<TileRecipe> recipes = {
        {24.0,
         {{kDiagonal, 18, 1.2, 30, 60},
          {kAntiDiagonal, 18, 1.2, 30, 60},
          {kHorizontal, 50, 1.1, 25, 50},
          {kVertical, 25, 1.1, 25, 55},
          {kSteep, 22, 1.0, 25, 55}}},
        {56.0,
         {{kDiagonal, 17, 1.2, 30, 65},
          {kAntiDiagonal, 17, 1.2, 30, 65},
          {kHorizontal, 46, 1.1, 25, 55},
          {kVertical, 23, 1.0, 25, 55}}},
        {88.0,
         {{kDiagonal, 16, 1.1, 35, 70},
          {kAntiDiagonal, 16, 1.1, 35, 70},
          {kHorizontal, 42, 1.0, 30, 60},
          {kVertical, 21, 1.0, 30, 60}}},
        {116.0,
         {{kDiagonal, 14, 1.1, 35, 75},
          {kAntiDiagonal, 14, 1.1, 35, 75},
          {kHorizontal, 38, 1.0, 30, 60},
          {kVertical, 19, 0.9, 30, 60}}},
        {142.0,
         {{kDiagonal, 13, 1.1, 40, 80},
          {kAntiDiagonal, 13, 1.0, 40, 80},
          {kHorizontal, 34, 0.9, 30, 65}}},
        {166.0, {{kDiagonal, 12, 1.1, 40, 85}, {kAntiDiagonal, 12, 1.0, 40, 85}}},
        {188.0, {{kDiagonal, 10, 1.0, 45, 90}, {kAntiDiagonal, 9, 0.9, 45, 90}}},
        {210.0, {{kDiagonal, 11, 1.0, 45, 90}}},
        {234.0, {{kDiagonal, 7, 1.0, 35, 80}}},
    };
    return recipes;
}

struct Vec {
    double x;
    double y;
};

struct Stroke {
    Vec start;
    Vec along;  // unit vector along the stroke
    Vec across;
    double length;
    double width;     // full width at full pressure
    double darkness;  // 0..1, share of ink laid at the stroke's centre
    double wobbleAmplitude;
    double wobblePhase;
    double wobbleWavelength;
    double pressurePhase;
};

double Random(uint32_t& state) {
    state = bv::proc::Hash(state + 0x9e3779b9u);
    return Unit(state);
}

// The strokes of one family: every line of the family, closed on the period,
// is covered by strokes of varied length with small gaps.
std::vector<Stroke> FamilyStrokes(const Family& f, double widthScale, uint32_t seed) {
    const double dx = 100.0 * f.direction.p, dy = 200.0 * f.direction.q;
    const double period = std::hypot(dx, dy);  // closed length of one line
    const Vec along{dx / period, dy / period};
    const Vec across{-along.y, along.x};
    const double projected = kTileWidth * kTileHeight / period;
    const double spacing = projected / f.linesPerPeriod;
    std::vector<Stroke> strokes;
    uint32_t state = seed;
    for (int line = 0; line < f.linesPerPeriod; ++line) {
        const double offset = line * spacing;
        double t = Random(state) * f.maxLength;
        const double end = t + period;
        while (t < end - 4.0) {
            Stroke s;
            const double length =
                std::min(f.minLength + (f.maxLength - f.minLength) * Random(state), end - t);
            const double jitter = (Random(state) - 0.5) * 0.3 * spacing;
            const double tilt = (Random(state) - 0.5) * 0.12;  // radians
            const double c = std::cos(tilt), sn = std::sin(tilt);
            s.along = {along.x * c - along.y * sn, along.x * sn + along.y * c};
            s.across = {-s.along.y, s.along.x};
            s.start = {along.x * t + across.x * (offset + jitter),
                       along.y * t + across.y * (offset + jitter)};
            s.length = length;
            s.width = f.width * widthScale * (0.8 + 0.4 * Random(state));
            s.darkness = 0.86 + 0.12 * Random(state);
            s.wobbleAmplitude = 0.15 + 0.35 * Random(state);
            s.wobblePhase = 2.0 * kPi * Random(state);
            s.wobbleWavelength = 30.0 + 50.0 * Random(state);
            s.pressurePhase = 2.0 * kPi * Random(state);
            strokes.push_back(s);
            t += length + 1.0 + 4.0 * Random(state) * Random(state);
        }
    }
    return strokes;
}

int Wrap(int v, int period) {
    const int r = v % period;
    return r < 0 ? r + period : r;
}

// Lays one stroke into the transmittance field, wrapped around the tile.
void LayStroke(const Stroke& s, Field& transmittance) {
    const double reach = s.width + 1.5;
    const Vec end{s.start.x + s.along.x * s.length, s.start.y + s.along.y * s.length};
    const int x0 = static_cast<int>(std::floor(std::min(s.start.x, end.x) - reach));
    const int x1 = static_cast<int>(std::ceil(std::max(s.start.x, end.x) + reach));
    const int y0 = static_cast<int>(std::floor(std::min(s.start.y, end.y) - reach));
    const int y1 = static_cast<int>(std::ceil(std::max(s.start.y, end.y) + reach));
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const double px = x + 0.5 - s.start.x, py = y + 0.5 - s.start.y;
            const double t = px * s.along.x + py * s.along.y;
            if (t < -1.0 || t > s.length + 1.0) continue;
            const double tc = std::clamp(t, 0.0, s.length);
            const double wobble =
                s.wobbleAmplitude * std::sin(2.0 * kPi * tc / s.wobbleWavelength + s.wobblePhase);
            const double n = px * s.across.x + py * s.across.y - wobble;
            // Pressure swells a little along the stroke; the pen lands with a
            // short taper and lifts with a longer one.
            const double pressure = 0.85 + 0.15 * std::sin(tc / 9.0 + s.pressurePhase);
            const double taper = SmoothStep(-0.5, 3.0, t) *
                                 (0.25 + 0.75 * SmoothStep(s.length + 0.5, s.length - 7.0, t));
            const double half = 0.5 * s.width * pressure * taper;
            const double endFade = std::clamp(std::min(t + 0.5, s.length + 0.5 - t), 0.0, 1.0);
            const double cover = std::clamp(half + 0.5 - std::abs(n), 0.0, 1.0) * endFade;
            if (cover <= 0.0) continue;
            // Thin strokes lay less ink: the pen's line is partly dry at its edges.
            const double ink = cover * s.darkness * std::min(1.0, 0.55 + 0.45 * s.width);
            transmittance.at(Wrap(x, kTileWidth), Wrap(y, kTileHeight)) *= 1.0 - ink;
        }
    }
}

// The paper: almost white with a faint grain that wraps on the tile.
double PaperGrey(int x, int y, uint32_t seed) {
    const double grain =
        bv::proc::Fbm(x / 10.0, y / 10.0, seed, 3, kTileWidth / 10, kTileHeight / 10);
    const double speck = Unit(bv::proc::Hash2(x, y, seed + 5)) - 0.5;
    return kPaper + 2.5 * grain + 1.5 * speck;
}

std::vector<double> RenderTile(const TileRecipe& recipe, double widthScale, int index) {
    Field transmittance(kTileWidth, kTileHeight);
    std::fill(transmittance.v.begin(), transmittance.v.end(), 1.0);
    uint32_t familySeed = 1000u * static_cast<uint32_t>(index + 1);
    for (const Family& f : recipe.families) {
        for (const Stroke& s : FamilyStrokes(f, widthScale, familySeed++))
            LayStroke(s, transmittance);
    }
    std::vector<double> grey(transmittance.v.size());
    for (int y = 0; y < kTileHeight; ++y) {
        for (int x = 0; x < kTileWidth; ++x) {
            const double t = transmittance.at(x, y);
            const double paper = PaperGrey(x, y, 77u + static_cast<uint32_t>(index));
            grey[static_cast<size_t>(y) * kTileWidth + x] = kInk + (paper - kInk) * t;
        }
    }
    return grey;
}

double Mean(const std::vector<double>& v) {
    double sum = 0.0;
    for (double g : v) sum += std::clamp(std::round(g), 0.0, 255.0);
    return sum / static_cast<double>(v.size());
}

// The widest stroke scale whose tile is still at least as light as the target.
std::vector<double> MatchTarget(const TileRecipe& recipe, int index) {
    double lo = 0.4, hi = 3.2;
    for (int step = 0; step < kBisectionSteps; ++step) {
        const double mid = 0.5 * (lo + hi);
        (Mean(RenderTile(recipe, mid, index)) > recipe.targetMean ? lo : hi) = mid;
    }
    const std::vector<double> tile = RenderTile(recipe, lo, index);
    std::printf("tile %d: width scale %.3f, mean %.1f (target %.0f)\n", index, lo, Mean(tile),
                recipe.targetMean);
    return tile;
}

void PutTile(const std::vector<double>& grey, int index, bv::RasterImage& sheet) {
    const int left = (index % kColumns) * kTileWidth, top = (index / kColumns) * kTileHeight;
    for (int y = 0; y < kTileHeight; ++y) {
        uint8_t* p = sheet.row(top + y) + 3 * left;
        for (int x = 0; x < kTileWidth; ++x, p += 3) {
            const double g =
                std::clamp(std::round(grey[static_cast<size_t>(y) * kTileWidth + x]), 0.0, 255.0);
            p[0] = p[1] = p[2] = static_cast<uint8_t>(g);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path folder =
        argc > 1 ? std::filesystem::path(argv[1]) : bv::proc::DefaultAssetFolder();
    bv::RasterImage sheet(kColumns * kTileWidth, kRows * kTileHeight);
    for (int i = 0; i < kTileCount; ++i) PutTile(MatchTarget(Recipes()[i], i), i, sheet);

    std::error_code ec;
    std::filesystem::create_directories(folder / "ink", ec);
    const std::string path = (folder / "ink" / "hatch_sheet.png").string();
    if (const bv::Status written = bv::WritePng(sheet, path); !written) {
        std::fprintf(stderr, "make-ink-assets: %s\n", written.message().c_str());
        return 1;
    }
    std::printf("wrote %s\n", path.c_str());
    return 0;
}
