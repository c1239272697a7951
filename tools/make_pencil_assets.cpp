// Makes the pictures of the pencil sketch styles (assets/pencil/):
//   pencil_texture.png  512 x 166  cross-hatched shading, black at the left to
//                                  white at the right; column 2L has grey level L
//   pencil_image.png    500 x 500  a bundle of dark diagonal pencil strokes
//   pencil_stroke.png   100 x 100  a thin straight line across the middle
//   pencil_stroke2.png  100 x 100  a slightly curved stroke thickening to the right
//   pencil_tiles.png   1280 x 410  ten 256 x 205 diagonal hatching tiles, darkest first
//
// Every stroke is graphite laid on paper: a soft-edged band whose pressure
// rises and falls along its length, streaked along its direction and caught
// by the paper's tooth, so light strokes break up into grain. Layers darken
// each other multiplicatively, as graphite over graphite does. Everything is
// seeded, so the pictures are the same on every run.
//
// Usage: make-pencil-assets [asset folder]   (default: the repo's assets)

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

using bv::proc::Fbm;
using bv::proc::Hash2;
using bv::proc::kPi;
using bv::proc::SmoothStep;
using bv::proc::Unit2;

struct Vec {
    double x = 0.0;
    double y = 0.0;
};

// Darkness laid on a sheet of paper, 0 (paper) .. 1 (solid graphite). With
// wrap the sheet is a torus, so tiles repeat without seams.
class Sheet {
  public:
    Sheet(int width, int height, bool wrap, uint32_t grainSeed)
        : w_(width),
          h_(height),
          wrap_(wrap),
          dark_(static_cast<size_t>(width) * height, 0.0),
          grain_(dark_.size()) {
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) grain_[Index(x, y)] = Tooth(x, y, grainSeed);
    }

    int width() const { return w_; }
    int height() const { return h_; }
    bool wrap() const { return wrap_; }
    double& Dark(int x, int y) { return dark_[Index(x, y)]; }
    double Dark(int x, int y) const { return dark_[Index(x, y)]; }
    double Grain(int x, int y) const { return grain_[Index(x, y)]; }

    // Graphite over graphite: the new layer covers part of what is left.
    void Deposit(int x, int y, double amount) {
        double& d = Dark(x, y);
        d = 1.0 - (1.0 - d) * (1.0 - std::clamp(amount, 0.0, 1.0));
    }

    // Grey picture: paper white, graphite a slightly cool dark grey.
    bv::RasterImage Picture() const {
        bv::RasterImage img(w_, h_);
        for (int y = 0; y < h_; ++y) {
            uint8_t* p = img.row(y);
            for (int x = 0; x < w_; ++x, p += 3) {
                const double v = 255.0 * (1.0 - Dark(x, y));
                p[0] = bv::proc::ToByte(std::min(255.0, v + 2.0 * Dark(x, y)) / 255.0);
                p[1] = bv::proc::ToByte(v / 255.0);
                p[2] = bv::proc::ToByte(v / 255.0);
            }
        }
        return img;
    }

  private:
    size_t Index(int x, int y) const { return static_cast<size_t>(y) * w_ + x; }

    // Paper tooth 0..1: fine fibres and pits; graphite catches on the high parts.
    double Tooth(int x, int y, uint32_t seed) const {
        // Periods that divide the sheet so the grain wraps with it.
        const int px = wrap_ ? w_ / 4 : 0, py = wrap_ ? h_ / 5 : 0;
        const double fine = Fbm(x / 4.0, y / 5.0, seed, 3, px, py, 0.55);
        const double speck = Unit2(wrap_ ? x % w_ : x, wrap_ ? y % h_ : y, seed + 7u) - 0.5;
        return std::clamp(0.55 + 0.55 * fine + 0.45 * speck, 0.0, 1.0);
    }

    int w_, h_;
    bool wrap_;
    std::vector<double> dark_;
    std::vector<double> grain_;
};

// One pencil stroke: a polyline with a width and pressure that change along it.
struct Stroke {
    std::vector<Vec> points;
    double widthStart = 1.5;
    double widthEnd = 1.5;
    double pressure = 0.6;   // peak darkness of one pass
    double taper = 0.15;     // share of the length over which the ends lift off
    double softness = 0.45;  // share of the half-width that fades out
    uint32_t seed = 1;
};

// A gently bowed stroke from a to b: the middle pushed sideways by bow pixels,
// with a small wobble.
Stroke MakeStroke(Vec a, Vec b, double bow, double width, double pressure, uint32_t seed) {
    Stroke s;
    s.widthStart = width;
    s.widthEnd = width;
    s.pressure = pressure;
    s.seed = seed;
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len = std::hypot(dx, dy);
    const Vec normal{-dy / len, dx / len};
    const int steps = std::max(2, static_cast<int>(len / 6.0));
    for (int i = 0; i <= steps; ++i) {
        const double t = static_cast<double>(i) / steps;
        const double side =
            bow * 4.0 * t * (1.0 - t) + 0.35 * bv::proc::GradientNoise(t * len / 25.0, 0.5, seed);
        s.points.push_back({a.x + dx * t + normal.x * side, a.y + dy * t + normal.y * side});
    }
    return s;
}

// Where a point lies relative to a polyline: its distance, the arc length of
// its foot point and the whole length.
struct Foot {
    double distance = 1e9;
    double along = 0.0;
    double side = 0.0;
};

Foot NearestOn(const std::vector<Vec>& pts, Vec p) {
    Foot best;
    double start = 0.0;
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        const Vec a = pts[i], b = pts[i + 1];
        const double ex = b.x - a.x, ey = b.y - a.y;
        const double len2 = ex * ex + ey * ey;
        const double seg = std::sqrt(len2);
        double t = len2 > 0 ? ((p.x - a.x) * ex + (p.y - a.y) * ey) / len2 : 0.0;
        t = std::clamp(t, 0.0, 1.0);
        const double fx = a.x + ex * t - p.x, fy = a.y + ey * t - p.y;
        const double d = std::hypot(fx, fy);
        if (d < best.distance) {
            best.distance = d;
            best.along = start + t * seg;
            best.side = seg > 0 ? (ex * (p.y - a.y) - ey * (p.x - a.x)) / seg : 0.0;
        }
        start += seg;
    }
    return best;
}

double LengthOf(const std::vector<Vec>& pts) {
    double len = 0.0;
    for (size_t i = 0; i + 1 < pts.size(); ++i)
        len += std::hypot(pts[i + 1].x - pts[i].x, pts[i + 1].y - pts[i].y);
    return len;
}

// How much graphite one stroke leaves at a point.
double StrokeDeposit(const Stroke& s, double length, const Foot& f, double grain) {
    const double t = std::clamp(f.along / length, 0.0, 1.0);
    const double halfWidth = 0.5 * (s.widthStart + (s.widthEnd - s.widthStart) * t);
    const double edge = halfWidth + 0.8;
    if (f.distance > edge) return 0.0;
    // Soft shoulder: full inside, fading over the outer part and a pixel beyond.
    const double inner = halfWidth * (1.0 - s.softness);
    const double profile = 1.0 - SmoothStep(inner, edge, f.distance);
    // Pressure lifts off at both ends and varies a little along the way.
    const double ends = SmoothStep(0.0, s.taper, t) * SmoothStep(0.0, s.taper * 0.7, 1.0 - t);
    const double wave = 0.82 + 0.18 * bv::proc::GradientNoise(f.along / 30.0, 3.7, s.seed + 11u);
    // Streaks along the stroke, where the lead's edge drags.
    const double streak =
        0.72 + 0.28 * bv::proc::GradientNoise(f.along / 14.0, f.side * 1.3, s.seed + 29u);
    const double pressure = s.pressure * ends * wave * streak;
    // Light pressure only marks the tooth; heavy pressure fills the pits too.
    const double catchLevel = 1.0 - std::clamp(pressure * 1.25, 0.0, 1.0);
    const double caught = SmoothStep(catchLevel - 0.45, catchLevel + 0.25, grain);
    return profile * pressure * (0.25 + 0.75 * caught);
}

// Lays a stroke; with a wrapping sheet its copies one period away are laid too.
void Lay(Sheet& sheet, const Stroke& s, double weightAtColumn(int, const void*) = nullptr,
         const void* weightData = nullptr) {
    const double length = std::max(1.0, LengthOf(s.points));
    double minX = 1e9, minY = 1e9, maxX = -1e9, maxY = -1e9;
    for (const Vec& p : s.points) {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    const double reach = std::max(s.widthStart, s.widthEnd) / 2 + 2.0;
    const int copies = sheet.wrap() ? 1 : 0;
    for (int oy = -copies; oy <= copies; ++oy) {
        for (int ox = -copies; ox <= copies; ++ox) {
            const double shiftX = ox * sheet.width(), shiftY = oy * sheet.height();
            const int x0 = std::max(0, static_cast<int>(std::floor(minX - reach + shiftX)));
            const int x1 =
                std::min(sheet.width() - 1, static_cast<int>(std::ceil(maxX + reach + shiftX)));
            const int y0 = std::max(0, static_cast<int>(std::floor(minY - reach + shiftY)));
            const int y1 =
                std::min(sheet.height() - 1, static_cast<int>(std::ceil(maxY + reach + shiftY)));
            for (int y = y0; y <= y1; ++y) {
                for (int x = x0; x <= x1; ++x) {
                    const Foot f = NearestOn(s.points, {x + 0.5 - shiftX, y + 0.5 - shiftY});
                    double amount = StrokeDeposit(s, length, f, sheet.Grain(x, y));
                    if (amount <= 0.0) continue;
                    if (weightAtColumn) amount *= weightAtColumn(x, weightData);
                    sheet.Deposit(x, y, amount);
                }
            }
        }
    }
}

double Jitter(uint32_t seed, int i, double spread) {
    return (bv::proc::Unit(Hash2(i, 17, seed)) - 0.5) * 2.0 * spread;
}

// ---- the shading texture ----------------------------------------------------

struct HatchLayer {
    double angleDegrees;  // stroke direction
    double spacing;       // pixels between strokes, across them
    double width;
    double pressure;
    double startShade;  // layer present where the shade (0 black .. 1 white) is below this
};

double LayerWeight(int x, const void* data) {
    const HatchLayer& layer = *static_cast<const HatchLayer*>(data);
    const double shade = x / 511.0;
    return 1.0 - SmoothStep(layer.startShade - 0.25, layer.startShade, shade);
}

// Strokes of one direction across the whole sheet.
void HatchSheet(Sheet& sheet, const HatchLayer& layer, uint32_t seed) {
    const double a = layer.angleDegrees * kPi / 180.0;
    const Vec dir{std::cos(a), std::sin(a)};
    const Vec across{-dir.y, dir.x};
    const double cx = sheet.width() / 2.0, cy = sheet.height() / 2.0;
    const double reach = std::hypot(sheet.width(), sheet.height()) / 2 + 10;
    int i = 0;
    for (double off = -reach; off <= reach; off += layer.spacing, ++i) {
        const double o = off + Jitter(seed, i, layer.spacing * 0.3);
        // Strokes of limited length, overlapping along the line.
        for (double along = -reach + Jitter(seed + 1, i, 30); along < reach;) {
            const double len = 45 + 50 * bv::proc::Unit(Hash2(i, static_cast<int>(along), seed));
            const Vec a0{cx + across.x * o + dir.x * along, cy + across.y * o + dir.y * along};
            const Vec b0{a0.x + dir.x * len, a0.y + dir.y * len};
            Stroke s = MakeStroke(a0, b0, Jitter(seed + 2, i * 31 + static_cast<int>(along), 1.5),
                                  layer.width * (0.8 + 0.4 * bv::proc::Unit(Hash2(i, 5, seed))),
                                  layer.pressure, Hash2(i, static_cast<int>(along), seed + 3));
            Lay(sheet, s, &LayerWeight, &layer);
            along += len * 0.8;
        }
    }
}

// A power curve on the darkness (1 - v / 255) that brings the mean grey of
// the pixels chosen by `inside` to target; the pattern keeps its shape.
// The curve's exponent is kept within [lo, hi].
template <typename Inside>
void FitMean(bv::RasterImage& img, double target, Inside inside, double lo = 0.01,
             double hi = 100.0) {
    auto mapped = [](int v, double gamma) {
        return 255.0 * (1.0 - std::pow(1.0 - v / 255.0, gamma));
    };
    auto meanFor = [&](double gamma) {
        double sum = 0;
        long count = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (inside(x, y)) sum += mapped(img.row(y)[3 * x + 1], gamma), ++count;
        return count ? sum / count : 0.0;
    };
    for (int it = 0; it < 50; ++it) {
        const double mid = std::sqrt(lo * hi);
        (meanFor(mid) > target ? hi : lo) = mid;
    }
    const double gamma = std::sqrt(lo * hi);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            if (!inside(x, y)) continue;
            uint8_t* p = img.row(y) + 3 * x;
            for (int ch = 0; ch < 3; ++ch)
                p[ch] =
                    static_cast<uint8_t>(std::clamp(std::lround(mapped(p[ch], gamma)), 0L, 255L));
        }
}

// Column 2L of the shading texture averages grey level L: each column's
// darkness is bent by a power curve to that mean.
void FitColumnsToShade(bv::RasterImage& img) {
    for (int x = 0; x < img.width(); ++x) {
        const double target = std::min(255.0, x / 2.0);
        if (target <= 0.5 || target >= 254.5) {
            for (int y = 0; y < img.height(); ++y)
                std::fill_n(img.row(y) + 3 * x, 3, static_cast<uint8_t>(std::lround(target)));
            continue;
        }
        FitMean(img, target, [x](int px, int) { return px == x; });
    }
}

bv::RasterImage MakePencilTexture() {
    Sheet sheet(512, 166, false, 101);
    const HatchLayer layers[] = {
        {-52.0, 4.0, 1.6, 0.45, 1.05},  // first diagonal, almost everywhere
        {38.0, 4.5, 1.5, 0.45, 0.8},    // crossing diagonal
        {-8.0, 4.0, 1.5, 0.5, 0.58},    // nearly level
        {80.0, 3.5, 1.5, 0.55, 0.38},   // nearly upright, darkest part
    };
    uint32_t seed = 200;
    for (const HatchLayer& layer : layers) HatchSheet(sheet, layer, seed++);
    bv::RasterImage img = sheet.Picture();
    FitColumnsToShade(img);
    return img;
}

// ---- the stroke bundle -------------------------------------------------------

bv::RasterImage MakePencilImage() {
    Sheet sheet(500, 500, false, 301);
    const double a = -40.0 * kPi / 180.0;  // rising to the right
    const Vec dir{std::cos(a), std::sin(a)};
    const Vec across{-dir.y, dir.x};
    const Vec centre{250, 250};
    for (int i = 0; i < 34; ++i) {
        const double o = -120 + 240.0 * i / 33 + Jitter(401, i, 4.0);
        // Shorter strokes at the edges of the bundle keep it inside a disc.
        const double half =
            std::sqrt(std::max(0.0, 205.0 * 205.0 - o * o)) - Jitter(402, i, 25) - 10;
        const double shift = Jitter(403, i, 20);
        const Vec a0{centre.x + across.x * o + dir.x * (-half + shift),
                     centre.y + across.y * o + dir.y * (-half + shift)};
        const Vec b0{centre.x + across.x * o + dir.x * (half + shift),
                     centre.y + across.y * o + dir.y * (half + shift)};
        Stroke s = MakeStroke(a0, b0, Jitter(404, i, 8.0), 4.5 + Jitter(405, i, 1.5),
                              0.8 + Jitter(406, i, 0.12), 500u + i);
        s.taper = 0.12;
        Lay(sheet, s);
    }
    return sheet.Picture();
}

// ---- the two single lines ----------------------------------------------------

bv::RasterImage MakePencilStroke() {
    Sheet sheet(100, 100, false, 601);
    Stroke s = MakeStroke({4, 50}, {96, 50.4}, 0.3, 2.2, 0.95, 602);
    s.taper = 0.06;
    s.softness = 0.3;
    Lay(sheet, s);
    return sheet.Picture();
}

bv::RasterImage MakePencilStroke2() {
    Sheet sheet(100, 100, false, 701);
    Stroke s = MakeStroke({8, 51.5}, {93, 50}, 4.0, 1.4, 0.95, 702);
    s.widthEnd = 5.2;
    s.taper = 0.1;
    s.softness = 0.3;
    Lay(sheet, s);
    return sheet.Picture();
}

// ---- the tone tiles ------------------------------------------------------------

constexpr int kTileW = 256;
constexpr int kTileH = 205;

// One family of parallel hatching strokes on a wrapping tile. The direction
// (dx, -dy) closes on the torus, and the family repeats across it every
// `period` pixels, so the tile has no seams.
struct HatchFamily {
    double dx, dy;
    double period;
    double spacing, width, pressure;
    uint32_t seed;
};

void HatchTile(Sheet& sheet, const HatchFamily& f) {
    const double len0 = std::hypot(f.dx, f.dy);
    const Vec dir{f.dx / len0, -f.dy / len0};
    const Vec across{-dir.y, dir.x};
    const int lines = std::max(1, static_cast<int>(std::lround(f.period / f.spacing)));
    const double spacing = f.period / lines;
    const double span = len0;  // one pass across the torus
    for (int i = 0; i < lines; ++i) {
        const double o = i * spacing + Jitter(f.seed, i, spacing * 0.22);
        for (double along = Jitter(f.seed + 1, i, 40); along < span + Jitter(f.seed + 1, i, 40);) {
            const double len = 38 + 44 * bv::proc::Unit(Hash2(i, static_cast<int>(along), f.seed));
            Vec a0{across.x * o + dir.x * along, across.y * o + dir.y * along};
            a0.x = std::fmod(std::fmod(a0.x, sheet.width()) + sheet.width(), sheet.width());
            a0.y = std::fmod(std::fmod(a0.y, sheet.height()) + sheet.height(), sheet.height());
            const Vec b0{a0.x + dir.x * len, a0.y + dir.y * len};
            const double vary =
                0.8 + 0.4 * bv::proc::Unit(Hash2(i, static_cast<int>(along) + 1, f.seed));
            Stroke s = MakeStroke(a0, b0, Jitter(f.seed + 2, i * 13 + static_cast<int>(along), 1.2),
                                  f.width * (0.85 + 0.3 * bv::proc::Unit(Hash2(i, 9, f.seed))),
                                  f.pressure * vary, Hash2(i, static_cast<int>(along), f.seed + 3));
            Lay(sheet, s);
            along += len * 0.82;
        }
    }
}

// Tile `tone` (0 darkest .. 9 lightest): diagonal hatching that wraps on the tile.
bv::RasterImage MakeToneTile(int tone) {
    const double lightness = tone / 9.0;
    Sheet sheet(kTileW, kTileH, true, 800u + tone);
    const uint32_t seed = 900u + 17u * tone;
    const double w = kTileW, h = kTileH;
    // Rising to the right along the tile's diagonal.
    HatchFamily main{w,
                     h,
                     w * h / std::hypot(w, h),
                     2.4 + 3.2 * lightness,
                     2.3 - 0.7 * lightness,
                     0.85 - 0.45 * lightness,
                     seed};
    HatchTile(sheet, main);
    // The darker half gets a second, steeper diagonal over the first.
    if (tone <= 6) {
        HatchFamily steep{w / 2,
                          h,
                          w * h / (2 * std::hypot(w / 2, h)),
                          3.0 + 1.6 * tone,
                          1.9 - 0.12 * tone,
                          0.7 - 0.08 * tone,
                          seed + 50};
        HatchTile(sheet, steep);
    }
    // The darkest two are worked over once more along the main direction.
    if (tone <= 1) {
        HatchFamily again{w, h, w * h / std::hypot(w, h), 3.5, 2.0, 0.55, seed + 90};
        HatchTile(sheet, again);
    }
    return sheet.Picture();
}

bv::RasterImage MakeToneSheet() {
    bv::RasterImage sheet(5 * kTileW, 2 * kTileH);
    for (int t = 0; t < 10; ++t) {
        bv::RasterImage tile = MakeToneTile(t);
        // Even steps of tone from the darkest tile to the lightest.
        FitMean(
            tile, 70.0 + (238.0 - 70.0) * t / 9.0, [](int, int) { return true; }, 0.6, 1.8);
        const int left = (t % 5) * kTileW, top = (t / 5) * kTileH;
        for (int y = 0; y < kTileH; ++y)
            std::copy_n(tile.row(y), 3 * kTileW, sheet.row(top + y) + 3 * left);
    }
    return sheet;
}

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path folder =
        (argc > 1 ? std::filesystem::path(argv[1]) : bv::proc::DefaultAssetFolder()) / "pencil";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const struct {
        const char* name;
        bv::RasterImage (*make)();
    } pictures[] = {
        {"pencil_texture.png", &MakePencilTexture}, {"pencil_image.png", &MakePencilImage},
        {"pencil_stroke.png", &MakePencilStroke},   {"pencil_stroke2.png", &MakePencilStroke2},
        {"pencil_tiles.png", &MakeToneSheet},
    };
    for (const auto& picture : pictures) {
        const std::string path = (folder / picture.name).string();
        if (const bv::Status written = bv::WritePng(picture.make(), path); !written) {
            std::fprintf(stderr, "make-pencil-assets: %s\n", written.message().c_str());
            return 1;
        }
        std::printf("wrote %s\n", path.c_str());
    }
    return 0;
}
