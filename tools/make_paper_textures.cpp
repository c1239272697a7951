// Makes the paper texture sheet: ten 256 x 256 mid-grey relief tiles in a
// 1280 x 512 picture, five per row. Each tile is a height field lit from the
// top-left (an emboss) mixed with a little surface tone, periodic on 255
// pixels so that the texture step, which samples (x mod 255, y mod 255),
// tiles without seams. Every tile is scaled to a chosen deviation and shifted
// so its average is 128.
//
// Usage: make-paper-textures [asset folder]   (default: the repo's assets)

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
using bv::proc::Fract;
using bv::proc::kPi;
using bv::proc::SmoothStep;

constexpr int kTileSize = 256;
constexpr int kPeriod = 255;  // the texture step wraps on the tile size minus one
constexpr int kColumns = 5;
constexpr int kRows = 2;
constexpr int kSupersample = 3;     // samples per pixel side for the height field
constexpr double kSoftLimit = 2.2;  // standard deviations where the tails start to be squeezed

// What a recipe gives at one point: the relief height (in arbitrary units)
// and a surface tone (darker threads, crack lines, late wood) in -1..1.
struct Surface {
    double height = 0.0;
    double tone = 0.0;
};

// Coordinates are pixels of the 255-pixel period; a recipe must be periodic.
using SurfaceFn = Surface (*)(double x, double y);

struct Recipe {
    const char* name;
    SurfaceFn surface;
    double toneShare;  // share of the surface tone in the final deviation
    double deviation;  // standard deviation of the finished tile, grey levels
};

// Lattice coordinate for n cells across the period.
double Cells(double p, int n) {
    return p * n / kPeriod;
}

double Fbm(double x, double y, int cells, uint32_t seed, int octaves, double gain = 0.5) {
    return bv::proc::Fbm(Cells(x, cells), Cells(y, cells), seed, octaves, cells, cells, gain);
}

// ---- paper ---------------------------------------------------------------

// Short fibres lying along both axes: noise stretched along x and along y
// (a diagonal stretch would be lost or doubled by the diagonal light).
double Fibres(double x, double y, int along, int across, uint32_t seed) {
    const double a = bv::proc::ValueNoise(Cells(x, along), Cells(y, across), seed, along, across);
    const double b =
        bv::proc::ValueNoise(Cells(x, across), Cells(y, along), seed + 7, across, along);
    return a * a * a + b * b * b;
}

Surface FinePaper(double x, double y) {
    const double grain = Fbm(x, y, 51, 11, 3, 0.6);
    const double tooth = Fbm(x, y, 17, 12, 3, 0.5);
    const double fibres = Fibres(x, y, 20, 110, 13);
    return {grain + 0.6 * tooth + 0.5 * fibres, 0.4 * Fbm(x, y, 5, 14, 3)};
}

Surface CoarsePaper(double x, double y) {
    // Cold-pressed paper: rounded bumps of varied size over a rolling base.
    const double wx = x + 4.0 * Fbm(x, y, 5, 21, 2), wy = y + 4.0 * Fbm(x, y, 5, 22, 2);
    const auto big = bv::proc::CellNoise(Cells(wx, 22), Cells(wy, 22), 23, 22);
    const auto small = bv::proc::CellNoise(Cells(wx, 45), Cells(wy, 45), 24, 45);
    const double bumps = std::sqrt(std::max(0.0, 1.0 - big.f1 * big.f1)) +
                         0.5 * std::sqrt(std::max(0.0, 1.0 - small.f1 * small.f1));
    const double base = Fbm(x, y, 8, 25, 4, 0.55);
    return {bumps + 0.8 * base + 0.15 * Fbm(x, y, 85, 26, 2), 0.5 * base};
}

Surface SmoothPaper(double x, double y) {
    const double cloud = Fbm(x, y, 4, 31, 5, 0.55);
    const double grain = Fbm(x, y, 64, 32, 2, 0.5);
    return {0.7 * grain + 0.6 * Fbm(x, y, 17, 33, 2) + 0.3 * Fibres(x, y, 12, 64, 34), cloud};
}

// ---- woven cloth -----------------------------------------------------------

struct Weave {
    int threadsX;       // warp threads across the period (even, so over/under wraps)
    int threadsY;       // weft threads down the period (even)
    double width;       // thread width as a share of the thread spacing
    double slub;        // how much a thread's thickness swells and thins along it
    double wobble;      // sideways wander of the threads, pixels
    double fuzz;        // strength of the fibre texture on the threads
    double toneSpread;  // tone difference from thread to thread
    uint32_t seed;
};

// One thread's height at cross position f (0..1 within its spacing) for a
// thickness t, or a large negative value in the gap beside it.
double ThreadProfile(double f, double t) {
    const double d = (f - 0.5) / (0.5 * t);
    if (std::abs(d) >= 1.0) return -2.0;
    return std::sqrt(1.0 - d * d);
}

// Thickness of thread `index` at position `along` (in thread spacings).
double ThreadThickness(const Weave& w, int index, double along, int alongPeriod, uint32_t salt) {
    const double n = bv::proc::ValueNoise(along * 0.5, index, w.seed + salt, alongPeriod / 2, 0);
    const double n2 =
        bv::proc::ValueNoise(along * 1.5, index + 0.5, w.seed + salt + 1, alongPeriod * 3 / 2, 0);
    return w.width * (1.0 + w.slub * (0.7 * n + 0.3 * n2));
}

Surface WeaveSurface(const Weave& w, double x, double y) {
    const double dx = w.wobble * Fbm(x, y, 6, w.seed + 2, 3);
    const double dy = w.wobble * Fbm(x, y, 6, w.seed + 3, 3);
    const double u = Cells(x + dx, w.threadsX), v = Cells(y + dy, w.threadsY);
    const int i = static_cast<int>(std::floor(u)), j = static_cast<int>(std::floor(v));
    const int iw = bv::proc::Wrap(i, w.threadsX), jw = bv::proc::Wrap(j, w.threadsY);

    // Warp threads run down (along v) and pass over the weft where i + j is even.
    const double warpCross = ThreadProfile(Fract(u), ThreadThickness(w, iw, v, w.threadsY, 5));
    const double weftCross = ThreadProfile(Fract(v), ThreadThickness(w, jw, u, w.threadsX, 9));
    const double warpLift = 0.45 * std::cos(kPi * (v - 0.5 - i));
    const double weftLift = -0.45 * std::cos(kPi * (u - 0.5 - j));
    const double warp = warpCross > -1.0 ? 0.6 * warpCross + warpLift : -2.0;
    const double weft = weftCross > -1.0 ? 0.6 * weftCross + weftLift : -2.0;

    // Fibres run along each thread: fine noise across it, slow noise along it.
    const int fx = w.threadsX * 4, fy = w.threadsY / 2;
    const double warpFuzz = bv::proc::ValueNoise(Cells(x, fx), Cells(y, fy), w.seed + 7, fx, fy);
    const double weftFuzz = bv::proc::ValueNoise(Cells(x, fy), Cells(y, fx), w.seed + 8, fy, fx);
    const double floorLevel = -0.9 + 0.2 * Fbm(x, y, 32, w.seed + 4, 2);

    Surface s;
    if (warp >= weft && warp > floorLevel) {
        s.height = warp + w.fuzz * warpFuzz;
        s.tone = w.toneSpread * (2.0 * bv::proc::Unit2(iw, 0, w.seed + 11) - 1.0) + 0.3 * warp;
    } else if (weft > floorLevel) {
        s.height = weft + w.fuzz * weftFuzz;
        s.tone = w.toneSpread * (2.0 * bv::proc::Unit2(0, jw, w.seed + 12) - 1.0) + 0.3 * weft;
    } else {
        s.height = floorLevel;
        s.tone = -2.5;  // the gaps between threads are shadowed
    }
    return s;
}

Surface FineCanvas(double x, double y) {
    return WeaveSurface({64, 64, 0.92, 0.12, 0.4, 0.12, 0.12, 41}, x, y);
}

Surface Linen(double x, double y) {
    return WeaveSurface({72, 84, 0.85, 0.45, 0.8, 0.2, 0.45, 51}, x, y);
}

Surface RoughCanvas(double x, double y) {
    return WeaveSurface({34, 36, 0.86, 0.25, 1.2, 0.35, 0.25, 61}, x, y);
}

Surface Burlap(double x, double y) {
    return WeaveSurface({20, 22, 0.66, 0.4, 2.5, 0.55, 0.35, 71}, x, y);
}

// ---- crackle -----------------------------------------------------------------

// Plates separated by cracks: each cell of cellular noise is a slightly tilted
// plate, the cell borders are grooves.
Surface Crackle(double x, double y, int cells, double crackWidth, double warp, uint32_t seed) {
    const double wx = x + warp * Fbm(x, y, 4, seed + 1, 3);
    const double wy = y + warp * Fbm(x, y, 4, seed + 2, 3);
    const auto c = bv::proc::CellNoise(Cells(wx, cells), Cells(wy, cells), seed, cells, 0.9);
    const double edge = c.f2 - c.f1;
    const double groove = 1.0 - SmoothStep(0.0, crackWidth, edge);
    const double lift = bv::proc::Unit(bv::proc::Hash(c.id + 1)) - 0.5;
    const double plate = 0.5 * SmoothStep(0.0, 0.35, edge) + 0.3 * lift;
    return {plate - 1.2 * groove, -groove};
}

Surface CrackleLarge(double x, double y) {
    const Surface big = Crackle(x, y, 9, 0.06, 9.0, 81);
    const Surface fine = Crackle(x, y, 23, 0.05, 5.0, 82);
    const double paint = Fbm(x, y, 15, 83, 3);
    return {big.height + 0.35 * fine.height + 0.25 * paint,
            big.tone + 0.4 * fine.tone + 0.2 * paint};
}

Surface CrackleFine(double x, double y) {
    const Surface a = Crackle(x, y, 17, 0.07, 3.0, 91);
    const Surface b = Crackle(x, y, 34, 0.06, 4.0, 92);
    const double glaze = Fbm(x, y, 30, 93, 3);
    return {a.height + 0.5 * b.height + 0.2 * glaze, a.tone + 0.6 * b.tone + 0.2 * glaze};
}

// ---- wood --------------------------------------------------------------------

Surface WoodGrain(double x, double y) {
    // Rings run across the tile, bent gently by slow noise; late wood is a
    // narrow darker ridge, early wood a broad soft band.
    constexpr int kRings = 7;
    const double bend = 0.35 * Fbm(x, y, 2, 101, 3) + 0.06 * Fbm(x, y, 6, 102, 2);
    const double phase = Cells(y, kRings) + bend;
    const double f = Fract(phase);
    const double late = SmoothStep(0.55, 0.85, f) * (1.0 - SmoothStep(0.88, 1.0, f));
    // Fibres: long thin streaks along the grain; pores: short dark dashes.
    // n cells across the grain, following the bent rings.
    auto across = [&](int n) { return phase * n / kRings; };
    const double streaks = bv::proc::ValueNoise(Cells(x, 4), across(112), 103, 4, 112);
    const double fine = bv::proc::ValueNoise(Cells(x, 12), across(203), 105, 12, 203);
    const double poreNoise = bv::proc::ValueNoise(Cells(x, 40), across(140), 104, 40, 140);
    const double pores = SmoothStep(0.55, 0.8, poreNoise);
    const double height = 0.8 * late + 0.4 * streaks + 0.25 * fine - 0.4 * pores;
    return {height, -late + 0.35 * streaks + 0.2 * fine - 0.5 * pores};
}

const Recipe kRecipes[] = {
    {"fine paper grain", FinePaper, 0.15, 12.0},
    {"fine canvas", FineCanvas, 0.35, 15.0},
    {"linen", Linen, 0.4, 14.0},
    {"coarse paper", CoarsePaper, 0.2, 18.0},
    {"rough canvas", RoughCanvas, 0.35, 16.0},
    {"burlap", Burlap, 0.45, 18.0},
    {"crackle", CrackleLarge, 0.35, 14.0},
    {"fine crackle", CrackleFine, 0.35, 13.0},
    {"smooth paper", SmoothPaper, 0.3, 10.0},
    {"wood grain", WoodGrain, 0.5, 14.0},
};

// ---- assembling a tile -------------------------------------------------------

Field SampleSurface(SurfaceFn fn, Field& tone) {
    Field height(kPeriod, kPeriod);
    const double step = 1.0 / kSupersample;
    for (int y = 0; y < kPeriod; ++y) {
        for (int x = 0; x < kPeriod; ++x) {
            Surface sum;
            for (int sy = 0; sy < kSupersample; ++sy) {
                for (int sx = 0; sx < kSupersample; ++sx) {
                    const Surface s = fn(x + (sx + 0.5) * step, y + (sy + 0.5) * step);
                    sum.height += s.height;
                    sum.tone += s.tone;
                }
            }
            height.at(x, y) = sum.height / (kSupersample * kSupersample);
            tone.at(x, y) = sum.tone / (kSupersample * kSupersample);
        }
    }
    return height;
}

// Light from the top-left: slopes rising toward the bottom-right face it.
Field Emboss(const Field& h) {
    Field e(h.width, h.height);
    for (int y = 0; y < h.height; ++y) {
        for (int x = 0; x < h.width; ++x) {
            const double dx = h.Wrapped(x + 1, y) - h.Wrapped(x - 1, y);
            const double dy = h.Wrapped(x, y + 1) - h.Wrapped(x, y - 1);
            const double diag = h.Wrapped(x + 1, y + 1) - h.Wrapped(x - 1, y - 1);
            e.at(x, y) = 0.5 * (dx + dy) + 0.5 * diag;
        }
    }
    return e;
}

// Shifts and scales a field to mean 0 and standard deviation 1.
void Standardise(Field& f) {
    double sum = 0.0, sq = 0.0;
    for (double v : f.v) sum += v;
    const double mean = sum / f.v.size();
    for (double v : f.v) sq += (v - mean) * (v - mean);
    const double sd = std::sqrt(sq / f.v.size());
    for (double& v : f.v) v = sd > 0.0 ? (v - mean) / sd : 0.0;
}

// Grey levels of one tile period with the given deviation and an average of
// 128 after rounding and clamping (the offset is searched so clamping at the
// ends does not pull the mean away).
std::vector<int> ToGrey(const Field& f, double deviation) {
    std::vector<int> grey(f.v.size());
    double offset = 128.0;
    for (int pass = 0; pass < 4; ++pass) {
        long long total = 0;
        for (size_t i = 0; i < f.v.size(); ++i) {
            grey[i] =
                std::clamp(static_cast<int>(std::lround(offset + deviation * f.v[i])), 0, 255);
            total += grey[i];
        }
        offset += 128.0 - static_cast<double>(total) / f.v.size();
    }
    return grey;
}

void MakeTile(const Recipe& recipe, bv::RasterImage& sheet, int index) {
    Field tone(kPeriod, kPeriod);
    const Field height = SampleSurface(recipe.surface, tone);
    Field relief = Emboss(height);
    Standardise(relief);
    Standardise(tone);
    Field mixed(kPeriod, kPeriod);
    for (size_t i = 0; i < mixed.v.size(); ++i)
        mixed.v[i] = (1.0 - recipe.toneShare) * relief.v[i] + recipe.toneShare * tone.v[i];
    Standardise(mixed);
    // Soften the far tails (crack bottoms, gaps between threads) so that the
    // strong texture strength, which doubles every deviation, does not turn
    // them into blank white or black lines.
    for (double& v : mixed.v) v = kSoftLimit * std::tanh(v / kSoftLimit);
    Standardise(mixed);
    const std::vector<int> grey = ToGrey(mixed, recipe.deviation);

    const int left = (index % kColumns) * kTileSize, top = (index / kColumns) * kTileSize;
    for (int y = 0; y < kTileSize; ++y) {
        uint8_t* row = sheet.row(top + y);
        for (int x = 0; x < kTileSize; ++x) {
            // The 256th row and column repeat the first: the period is 255.
            const int v = grey[static_cast<size_t>(y % kPeriod) * kPeriod + x % kPeriod];
            uint8_t* p = row + 3 * (left + x);
            p[0] = p[1] = p[2] = static_cast<uint8_t>(v);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path folder =
        argc > 1 ? std::filesystem::path(argv[1]) : bv::proc::DefaultAssetFolder();
    bv::RasterImage sheet(kColumns * kTileSize, kRows * kTileSize);
    int index = 0;
    for (const Recipe& recipe : kRecipes) MakeTile(recipe, sheet, index++);

    std::error_code ec;
    std::filesystem::create_directories(folder / "textures", ec);
    const std::string path = (folder / "textures" / "paper_sheet.png").string();
    if (const bv::Status written = bv::WritePng(sheet, path); !written) {
        std::fprintf(stderr, "make-paper-textures: %s\n", written.message().c_str());
        return 1;
    }
    std::printf("wrote %s\n", path.c_str());
    return 0;
}
