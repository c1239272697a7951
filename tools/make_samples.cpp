// Makes the two start-up pictures: samples/source.png, a photograph-like
// country scene built from noise and anti-aliased shapes (sky and clouds,
// hills, a cottage with a tiled roof, a tree, bushes, a path, grass), and
// samples/result.png, the same scene rendered as a watercolour with pencil
// lines on grained paper.
//
// Usage: make-samples [asset folder]   (default: the repo's assets)

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/parallel_rows.h"
#include "core/raster_image.h"
#include "io/png_codec.h"
#include "procedural.h"

namespace {

using bv::proc::CellNoise;
using bv::proc::Fbm;
using bv::proc::Fract;
using bv::proc::Hex;
using bv::proc::Mix;
using bv::proc::MixRgb;
using bv::proc::Rgb;
using bv::proc::SmoothStep;
using bv::proc::Unit;
using bv::proc::ValueNoise;

constexpr int kWidth = 602;
constexpr int kHeight = 779;

struct Vec2 {
    double x = 0.0;
    double y = 0.0;
};
Vec2 operator+(Vec2 a, Vec2 b) {
    return {a.x + b.x, a.y + b.y};
}
Vec2 operator-(Vec2 a, Vec2 b) {
    return {a.x - b.x, a.y - b.y};
}
Vec2 operator*(Vec2 a, double s) {
    return {a.x * s, a.y * s};
}
double Dot(Vec2 a, Vec2 b) {
    return a.x * b.x + a.y * b.y;
}
double Cross(Vec2 a, Vec2 b) {
    return a.x * b.y - a.y * b.x;
}

struct Vec3 {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};
Vec3 Normalise(Vec3 v) {
    const double n = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return {v.x / n, v.y / n, v.z / n};
}
double Dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// The sun stands high on the left (screen y grows downward, z toward the viewer).
const Vec3 kSun = Normalise({-0.65, -0.55, 0.55});

// ---- shapes ------------------------------------------------------------------

// Signed distance to a polygon, negative inside (any simple polygon).
double PolygonDistance(Vec2 p, const std::vector<Vec2>& v) {
    double d = Dot(p - v[0], p - v[0]);
    double sign = 1.0;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
        const Vec2 e = v[j] - v[i], w = p - v[i];
        const Vec2 b = w - e * std::clamp(Dot(w, e) / Dot(e, e), 0.0, 1.0);
        d = std::min(d, Dot(b, b));
        const bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) sign = -sign;
    }
    return sign * std::sqrt(d);
}

double BoxDistance(Vec2 p, Vec2 lo, Vec2 hi) {
    const double dx = std::max(lo.x - p.x, p.x - hi.x), dy = std::max(lo.y - p.y, p.y - hi.y);
    const double ox = std::max(dx, 0.0), oy = std::max(dy, 0.0);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(dx, dy), 0.0);
}

// Pixel coverage of a shape from its signed distance (one-pixel ramp).
double Coverage(double distance) {
    return std::clamp(0.5 - distance, 0.0, 1.0);
}

void Over(Rgb& dst, Rgb src, double alpha) {
    dst = MixRgb(dst, src, alpha);
}

// Inverse of the affine map origin + s * a + t * b.
Vec2 AffineCoords(Vec2 p, Vec2 origin, Vec2 a, Vec2 b) {
    const Vec2 q = p - origin;
    const double det = Cross(a, b);
    return {Cross(q, b) / det, Cross(a, q) / det};
}

double Noise1(double x, uint32_t seed, int octaves) {
    return Fbm(x, 0.37, seed, octaves);
}

// ---- sky and distance --------------------------------------------------------

// A disc used to build clouds and leafy masses from.
struct Blob {
    double x, y, r;
};

Rgb SkyGradient(double x, double y) {
    const double t = std::clamp(y / 360.0, 0.0, 1.0);
    Rgb c = t < 0.55 ? MixRgb(Hex(0x3c6db0), Hex(0x78a4d6), t / 0.55)
                     : MixRgb(Hex(0x78a4d6), Hex(0xd3e0e6), (t - 0.55) / 0.45);
    // A warm glow from the sun beyond the top-left corner.
    const double sunDist = std::hypot(x + 120.0, y + 80.0);
    c = c + Rgb{0.20, 0.16, 0.08} * std::exp(-sunDist / 260.0);
    return c;
}

// A cumulus cloud: puffs over a flat base.
struct Cloud {
    std::vector<Blob> puffs;
    double base;
};

std::vector<Cloud> MakeClouds() {
    return {
        {{{400, 200, 55},
          {462, 168, 72},
          {525, 188, 60},
          {568, 212, 45},
          {345, 214, 38},
          {492, 118, 48},
          {430, 128, 44},
          {596, 168, 52},
          {300, 228, 26}},
         238.0},
        {{{15, 88, 34}, {58, 72, 40}, {102, 92, 30}, {142, 100, 20}}, 112.0},
        {{{178, 282, 18}, {212, 272, 24}, {248, 283, 17}, {548, 292, 14}, {582, 284, 20}}, 294.0},
    };
}

// Cloud density at (x, y): the puffs' outline, warped, with cauliflower bumps
// of two sizes; positive inside the cloud.
double CloudDensity(const Cloud& cloud, double x, double y) {
    const double wx = x + 7.0 * Fbm(x / 40.0, y / 40.0, 206, 3);
    const double wy = y + 5.0 * Fbm(x / 40.0 + 9.0, y / 40.0, 207, 3);
    double shape = -1e9;
    for (const Blob& b : cloud.puffs)
        shape = std::max(shape, 1.0 - std::hypot(wx - b.x, wy - b.y) / b.r);
    const double bumps = 1.0 - CellNoise(wx / 16.0, wy / 16.0, 208, 0).f1;
    const double small = 1.0 - CellNoise(wx / 7.0, wy / 7.0, 209, 0).f1;
    const double flatBase = SmoothStep(cloud.base + 4.0, cloud.base - 12.0, y);
    return (shape + 0.2 * bumps + 0.06 * small + 0.1 * Fbm(wx / 10.0, wy / 10.0, 210, 3) - 0.2) *
           flatBase;
}

Rgb Sky(const std::vector<Cloud>& clouds, double x, double y) {
    Rgb c = SkyGradient(x, y);
    // High thin veils.
    const double cirrus = Fbm(x / 220.0, y / 30.0, 204, 5) - 0.1;
    if (y < 260.0) Over(c, Hex(0xeef2f6), 0.3 * SmoothStep(0.0, 0.5, cirrus) * (1.0 - y / 260.0));
    const Vec2 toSun{-7.0, -6.0};
    for (const Cloud& cloud : clouds) {
        const double d = CloudDensity(cloud, x, y);
        const double cover = SmoothStep(0.0, 0.12, d);
        if (cover <= 0.0) continue;
        // Light arrives through less cloud where the density falls toward the sun.
        const double towardSun = CloudDensity(cloud, x + toSun.x, y + toSun.y);
        const double farTowardSun = CloudDensity(cloud, x + 3.0 * toSun.x, y + 3.0 * toSun.y);
        const double lit =
            std::clamp(0.6 + 2.2 * (d - towardSun) + 0.9 * (d - farTowardSun), 0.0, 1.0);
        const double fromBase = std::clamp((cloud.base - y) / 55.0, 0.0, 1.0);
        Rgb tone = MixRgb(Hex(0x8a93a7), Hex(0xfffaf2), lit);
        tone = MixRgb(tone, Hex(0x97a0b2),
                      0.5 * (1.0 - SmoothStep(0.0, 0.8, fromBase)) * (1.0 - 0.5 * lit));
        // Thin edges let the sky through; distant clouds are hazier.
        tone = MixRgb(tone, SkyGradient(x, y) * 1.12, 0.45 * (1.0 - SmoothStep(0.0, 0.3, d)));
        tone = MixRgb(tone, SkyGradient(x, y), 0.3 * SmoothStep(240.0, 310.0, y));
        Over(c, tone, cover);
    }
    return c;
}

Rgb Hills(double x, double y, Rgb c) {
    const double far = 318.0 + 16.0 * Noise1(x / 140.0, 211, 4) + 6.0 * Noise1(x / 30.0, 212, 3);
    if (y > far - 1.0) {
        const double haze = SmoothStep(far, far + 40.0, y);
        const Rgb tone = MixRgb(Hex(0x8ea1b6), Hex(0x7b9196), haze) *
                         (1.0 + 0.05 * Fbm(x / 20.0, y / 8.0, 213, 3));
        Over(c, tone, Coverage(far - y));
    }
    const double near = 352.0 + 10.0 * Noise1(x / 90.0, 214, 4) + 3.0 * Noise1(x / 15.0, 215, 2);
    if (y > near - 1.0) {
        const double fields = Fbm(x / 50.0, y / 12.0, 216, 3);
        const Rgb tone = MixRgb(Hex(0x6e8a78), Hex(0x8a9a70), 0.5 + 0.5 * fields);
        Over(c, tone, Coverage(near - y));
    }
    return c;
}

// ---- leaves ------------------------------------------------------------------

// A leafy mass (a tree crown, a bush, a distant tree line): its outline is the
// union of some blobs; inside it, leaf clumps sit on a jittered grid, each a
// small dome made of leaves, lit as a whole and leaf by leaf.
struct LeafMass {
    std::vector<Blob> blobs;
    double clump;  // clump spacing, pixels
    double leaf;   // leaf size, pixels
    uint32_t seed;
    Rgb shadow, mid, lit, highlight;
    Blob whole{0, 0, 0};  // the dome of the whole mass, for its large-scale shading (r 0: none)
};

// How deep q lies inside the mass (pixels, negative outside) and the dome
// height and offset of the blob it lies deepest in.
struct MassPoint {
    double depth = -1e9;
    double z = 0.0;
    Vec2 q;
};

MassPoint MassAt(const LeafMass& m, Vec2 p) {
    MassPoint best;
    for (const Blob& b : m.blobs) {
        const Vec2 q = {(p.x - b.x) / b.r, (p.y - b.y) / b.r};
        const double dist = std::sqrt(Dot(q, q));
        const double depth = (1.0 - dist) * b.r;
        if (depth > best.depth) {
            best.depth = depth;
            best.z = std::sqrt(std::max(0.0, 1.0 - dist * dist));
            best.q = q;
        }
    }
    best.depth += 0.35 * m.clump * Fbm(p.x / (m.clump * 2.5), p.y / (m.clump * 2.5), m.seed + 5, 3);
    return best;
}

struct Clump {
    Vec2 centre;
    double radius = 0.0;
    MassPoint mass;
    uint32_t id = 0;
};

// The clump of grid cell (i, j), or radius 0 when its centre falls outside the mass.
Clump ClumpAt(const LeafMass& m, int i, int j) {
    Clump c;
    c.id = bv::proc::Hash2(i, j, m.seed + 17);
    c.centre = {(i + 0.5 + 0.8 * (Unit(c.id) - 0.5)) * m.clump,
                (j + 0.5 + 0.8 * (Unit(bv::proc::Hash(c.id)) - 0.5)) * m.clump};
    c.mass = MassAt(m, c.centre);
    if (c.mass.depth < 0.0) return c;
    c.radius = m.clump * (0.62 + 0.35 * Unit(bv::proc::Hash(c.id + 1)));
    return c;
}

Rgb ShadeLeaves(const LeafMass& m, Vec2 p, const Clump& c, double rel, double clumpZ) {
    const auto leaf = CellNoise(p.x / m.leaf, p.y / m.leaf, m.seed, 0, 1.0);
    const Vec2 leafTilt = {p.x / m.leaf - leaf.px, p.y / m.leaf - leaf.py};
    const Vec2 clumpTilt = (p - c.centre) * (1.0 / c.radius);
    const Vec3 n = Normalise({0.6 * c.mass.q.x + 0.8 * clumpTilt.x + 0.7 * leafTilt.x,
                              0.6 * c.mass.q.y + 0.8 * clumpTilt.y + 0.7 * leafTilt.y,
                              0.5 * c.mass.z + 0.7 * clumpZ + 0.3});
    const double diffuse = std::max(0.0, Dot(n, kSun));
    // Light reaches the outer clumps; the inner ones and the clump rims sit in
    // the shade of their neighbours.
    double exposure = std::clamp(0.3 + 0.8 * c.mass.z - 0.25 * SmoothStep(0.6, 1.0, rel), 0.0, 1.0);
    if (m.whole.r > 0.0) {
        const Vec2 q = {(p.x - m.whole.x) / m.whole.r, (p.y - m.whole.y) / m.whole.r};
        const double z = std::sqrt(std::max(0.0, 1.0 - Dot(q, q)));
        exposure *= 0.4 + 0.8 * std::max(0.0, Dot(Normalise({q.x, q.y, z + 0.3}), kSun));
    }
    const double leafEdge = SmoothStep(0.0, 0.15, leaf.f2 - leaf.f1);
    const double light = diffuse * exposure * (0.7 + 0.3 * leafEdge);
    Rgb col = light < 0.45 ? MixRgb(m.shadow, m.mid, light / 0.45)
                           : MixRgb(m.mid, m.lit, std::min(1.0, (light - 0.45) / 0.4));
    if (light > 0.75) col = MixRgb(col, m.highlight, SmoothStep(0.75, 1.0, light) * leafEdge);
    const double tint = Unit(leaf.id) - 0.5, clumpTint = Unit(bv::proc::Hash(c.id + 2)) - 0.5;
    return col * (1.0 + 0.2 * tint + 0.12 * clumpTint);
}

// Colour and coverage of a leafy mass at p; returns 0 outside.
double LeafMassAt(const LeafMass& m, Vec2 p, Rgb& out) {
    const int ci = static_cast<int>(std::floor(p.x / m.clump));
    const int cj = static_cast<int>(std::floor(p.y / m.clump));
    const double leafy = 1.0 - CellNoise(p.x / m.leaf, p.y / m.leaf, m.seed, 0, 1.0).f1;
    Clump best;
    double bestHeight = -1e9, bestRel = 0.0, bestZ = 0.0, alpha = 0.0;
    for (int j = cj - 1; j <= cj + 1; ++j) {
        for (int i = ci - 1; i <= ci + 1; ++i) {
            const Clump c = ClumpAt(m, i, j);
            if (c.radius <= 0.0) continue;
            // Leaves make the clump's outline ragged.
            const double r = c.radius * (0.82 + 0.3 * leafy);
            const double d = std::hypot(p.x - c.centre.x, p.y - c.centre.y);
            const double cover = Coverage(d - r);
            if (cover <= 0.0) continue;
            const double rel = std::min(1.0, d / r);
            const double z = std::sqrt(1.0 - rel * rel);
            const double height = c.mass.z * 40.0 + c.mass.depth * 0.3 + z * c.radius;
            alpha = std::max(alpha, cover);
            if (height > bestHeight) {
                bestHeight = height;
                best = c;
                bestRel = rel;
                bestZ = z;
            }
        }
    }
    const MassPoint here = MassAt(m, p);
    if (alpha <= 0.0) {
        // Deep inside, a gap between clumps shows leaves further in, in shadow.
        if (here.depth < m.clump * 1.2) return 0.0;
        out = m.shadow * (0.8 + 0.2 * leafy);
        return SmoothStep(m.clump * 1.2, m.clump * 1.8, here.depth);
    }
    out = ShadeLeaves(m, p, best, bestRel, bestZ);
    return alpha;
}

LeafMass MakeCrown() {
    return {{{130, 310, 95},
             {60, 260, 70},
             {200, 255, 72},
             {120, 200, 72},
             {40, 360, 72},
             {215, 345, 66},
             {150, 400, 62},
             {70, 430, 50},
             {250, 300, 42},
             {165, 160, 46},
             {10, 280, 55},
             {95, 150, 40}},
            15.0,
            3.2,
            301,
            Hex(0x0b1a0c),
            Hex(0x2e4c1c),
            Hex(0x7f9a3c),
            Hex(0xc8d078),
            {135, 300, 170}};
}

LeafMass MakeTreeLine() {
    LeafMass m{{}, 6.0, 1.8, 311, Hex(0x25392d), Hex(0x43604a), Hex(0x7a9470), Hex(0x9db28a)};
    for (int i = 0; i < 30; ++i) {
        const double x = -10.0 + i * 22.0 + 10.0 * (Unit(bv::proc::Hash(i + 500)) - 0.5);
        const double r = 14.0 + 14.0 * Unit(bv::proc::Hash(i + 600));
        m.blobs.push_back({x, 396.0 - r * 0.55, r});
    }
    return m;
}

// Hedgerows between the far fields: rows of small bushes and trees.
LeafMass MakeHedgerows() {
    LeafMass m{{}, 3.2, 1.2, 331, Hex(0x22362a), Hex(0x3e5a3e), Hex(0x6f8a5c), Hex(0x93a87a)};
    struct Row {
        double x0, x1, y0, y1;
    };
    int n = 0;
    for (const Row& row :
         {Row{430, 610, 404, 409}, Row{470, 610, 421, 428}, Row{-10, 40, 414, 418}}) {
        for (double x = row.x0; x < row.x1; x += 5.0, ++n) {
            const double t = (x - row.x0) / (row.x1 - row.x0);
            const double big = Unit(bv::proc::Hash(n + 700)) < 0.12 ? 2.2 : 1.0;
            const double r = (3.0 + 2.5 * Unit(bv::proc::Hash(n + 800))) * big;
            m.blobs.push_back({x, row.y0 + (row.y1 - row.y0) * t - r * 0.5, r});
        }
    }
    return m;
}

LeafMass MakeBushes() {
    return {{{345, 528, 24},
             {375, 536, 18},
             {312, 530, 22},
             {458, 534, 18},
             {488, 526, 26},
             {565, 505, 50},
             {600, 470, 50},
             {530, 540, 24},
             {252, 528, 24}},
            8.0,
            2.4,
            321,
            Hex(0x0c1a0b),
            Hex(0x2f5220),
            Hex(0x7fa048),
            Hex(0xbfd27a)};
}

// ---- ground ------------------------------------------------------------------

constexpr double kGroundTop = 395.0;

// 0 at the far edge of the meadow, 1 at the bottom of the picture.
double Nearness(double y) {
    return std::clamp((y - kGroundTop) / (kHeight - kGroundTop), 0.0, 1.0);
}

// The meadow's own colour under the blades: olive greens with drier patches,
// hazy toward the horizon.
Rgb GrassBase(double x, double y) {
    const double n = Nearness(y);
    const double patches = Fbm(x / 90.0, y / (20.0 + 60.0 * n), 401, 4);
    const double dry = SmoothStep(0.15, 0.5, Fbm(x / 60.0 + 7.0, y / (15.0 + 40.0 * n), 405, 3));
    Rgb base = MixRgb(Hex(0x7e9348), Hex(0x46691f), SmoothStep(0.0, 0.6, n));
    base = MixRgb(base, Hex(0x8f9548), 0.5 * dry);
    base = base * (1.0 + 0.22 * patches);
    const double fine = ValueNoise(x / (0.8 + 2.0 * n), y / (2.0 + 8.0 * n), 402);
    base = base * (1.0 + 0.12 * fine);
    // Far away the meadow gives way to a patchwork of fields.
    const double far = 1.0 - SmoothStep(0.02, 0.12, n);
    if (far > 0.0) {
        const double depth = std::max(0.0, y - kGroundTop);
        const auto field = CellNoise(x / 120.0, depth / (3.0 + depth * 0.3), 406, 0);
        Rgb crop = MixRgb(Hex(0x9aa858), Hex(0x728c3e), Unit(field.id));
        crop = MixRgb(crop, Hex(0xc2b56c),
                      0.6 * SmoothStep(0.75, 0.9, Unit(bv::proc::Hash(field.id))));
        base = MixRgb(base, crop, far * SmoothStep(0.0, 0.1, field.f2 - field.f1));
    }
    return MixRgb(base, Hex(0xa7b5a6), 0.4 * (1.0 - SmoothStep(0.0, 0.2, n)));
}

// Blades of grass standing on the meadow, in bands whose blade size grows
// toward the viewer. Returns the coverage of the front-most blade at (x, y).
struct BladeBand {
    double top, bottom;  // the band's root rows
    double length, width, spacing;
};

constexpr int kBladeBands = 14;

BladeBand BandOf(int k) {
    // Bands are evenly spread in nearness squared, so the near ones are deep.
    auto rowAt = [](double t) {
        return kGroundTop + 12.0 + (kHeight + 40.0 - kGroundTop - 12.0) * t;
    };
    const double t0 = static_cast<double>(k) / kBladeBands,
                 t1 = static_cast<double>(k + 1) / kBladeBands;
    BladeBand b;
    b.top = rowAt(t0);
    b.bottom = rowAt(t1);
    const double n = Nearness(0.5 * (b.top + b.bottom));
    b.length = 3.0 + 40.0 * n * n;
    b.width = 0.9 + 2.6 * n;
    b.spacing = 1.1 + 3.0 * n;
    return b;
}

double BladesAt(double x, double y, Rgb& out, double minRoot = -1e9) {
    double bestRoot = minRoot, alpha = 0.0;
    for (int k = 0; k < kBladeBands; ++k) {
        const BladeBand b = BandOf(k);
        if (b.bottom < y || b.top > y + b.length) continue;
        const double rowStep = b.length * 0.22;
        const int i0 = static_cast<int>(std::floor(x / b.spacing));
        const int j0 = static_cast<int>(std::floor((std::max(y, b.top) - b.top) / rowStep));
        const int j1 = static_cast<int>(std::floor((b.bottom - b.top) / rowStep));
        for (int j = j0; j <= std::min(j1, j0 + 5); ++j) {
            for (int i = i0 - 4; i <= i0 + 4; ++i) {
                const uint32_t h = bv::proc::Hash2(i, j + 1000 * k, 441);
                const double rootY = b.top + (j + Unit(h)) * rowStep;
                if (rootY < y || rootY > b.bottom || rootY <= bestRoot) continue;
                const double len = b.length * (0.5 + 0.7 * Unit(bv::proc::Hash(h + 1)));
                const double t = (rootY - y) / len;
                if (t > 1.0) continue;
                const double lean = (Unit(bv::proc::Hash(h + 2)) - 0.45) * 0.9;
                const double bladeX =
                    (i + Unit(bv::proc::Hash(h + 3))) * b.spacing + lean * len * t * t;
                const double half = 0.5 * b.width * (1.0 - 0.85 * t);
                const double cover = Coverage(std::abs(x - bladeX) - half);
                if (cover <= 0.0) continue;
                bestRoot = rootY;
                alpha = cover;
                const double pick = Unit(bv::proc::Hash(h + 4));
                Rgb col =
                    pick < 0.6 ? Hex(0x5f8a2a) : (pick < 0.85 ? Hex(0x86a23c) : Hex(0xa9a45a));
                // Blades leaning toward the sun catch it; their bases are in the shade of the
                // sward.
                const double sunny = 0.75 + 0.35 * (-lean) + 0.15 * (pick - 0.5);
                col = col * (sunny * (0.45 + 0.75 * std::pow(t, 0.6)));
                out = col;
            }
        }
    }
    return alpha;
}

// Lays the blades rooted below minRoot over c.
void OverlayBlades(double x, double y, double minRoot, Rgb& c) {
    Rgb blade;
    const double a = BladesAt(x, y, blade, minRoot);
    if (a <= 0.0) return;
    // Far blades take on the meadow colour and haze.
    blade = MixRgb(blade, GrassBase(x, y), 0.6 * (1.0 - SmoothStep(0.0, 0.4, Nearness(y))));
    Over(c, blade, a);
}

Rgb Grass(double x, double y) {
    // The sward beneath the blades is darker.
    Rgb c = GrassBase(x, y) * (0.85 - 0.25 * Nearness(y));
    OverlayBlades(x, y, -1e9, c);
    return c;
}

// Flowers dotted in the near grass.
void Flowers(double x, double y, Rgb& c) {
    const double n = Nearness(y);
    if (n < 0.3) return;
    const double size = 6.0 + 14.0 * n;
    const auto cell = CellNoise(x / size, y / (size * 0.7), 411, 0, 0.8);
    const double pick = Unit(bv::proc::Hash(cell.id + 3));
    if (pick > 0.09) return;
    const double r = (1.0 + 2.2 * n) / size;
    const double dx = x / size - cell.px, dy = y / (size * 0.7) - cell.py;
    const double d = std::hypot(dx, dy * 1.4);
    const double cover = Coverage((d - r) * size);
    if (cover <= 0.0) return;
    // Daisies are white with a yellow heart; buttercups are yellow throughout.
    Rgb petal = pick < 0.05 ? Hex(0xf4efe2) : Hex(0xe8c030);
    if (pick < 0.05 && d < 0.4 * r) petal = Hex(0xe0b020);
    Over(c, petal * (0.85 + 0.1 * std::clamp(-dx / r, -1.0, 1.0)), cover * 0.9);
}

// The path runs from the cottage door down to the bottom of the picture.
double PathCentre(double y) {
    const double t = std::clamp((y - 532.0) / (kHeight - 532.0), 0.0, 1.0);
    return 415.0 - 70.0 * t * t + 25.0 * std::sin(t * 3.0);
}
double PathHalfWidth(double y) {
    const double t = std::clamp((y - 532.0) / (kHeight - 532.0), 0.0, 1.0);
    return 15.0 + 110.0 * std::pow(t, 1.25);
}

Rgb PathSurface(double x, double y) {
    const double n = Nearness(y);
    const double stone = 1.5 + 5.0 * n;
    const auto cell = CellNoise(x / stone, y / (stone * 0.6), 421, 0);
    const double pebble = Unit(cell.id);
    Rgb c = MixRgb(Hex(0xb9a683), Hex(0x9b8a6c), pebble);
    c = MixRgb(c, Hex(0xd8ccb0), 0.3 * SmoothStep(0.7, 1.0, Unit(bv::proc::Hash(cell.id))));
    c = c * (0.82 + 0.22 * SmoothStep(0.0, 0.35, cell.f2 - cell.f1));  // gaps between pebbles
    c = c * (1.0 + 0.08 * Fbm(x / 40.0, y / 20.0, 422, 3));
    // Two worn tracks are lighter.
    const double u = (x - PathCentre(y)) / PathHalfWidth(y);
    c = c * (1.0 + 0.06 * std::exp(-std::pow((std::abs(u) - 0.45) / 0.2, 2.0)));
    return c;
}

// Darkening of the ground by the cast shadows of the tree and the cottage.
// A post-and-rail fence across the near meadow, left of the path.
constexpr double kFencePosts[] = {18.0, 84.0, 146.0, 203.0, 255.0};
double FenceBase(double x) {
    return 668.0 - 40.0 * x / 275.0;
}
double FencePostHeight(double x) {
    return 60.0 - 0.06 * x;
}
double FencePostWidth(double x) {
    return 8.0 - 0.01 * x;
}
constexpr double kRailHeights[] = {0.38, 0.8};  // share of the post height

// Where a point at height h above the ground at (x, base) casts its shadow:
// to the right and a little away from the viewer.
Vec2 ShadowOf(double x, double base, double h) {
    return {x + 0.75 * h, base - 0.12 * h};
}

double SegmentDistance(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 e = b - a, w = p - a;
    const double t = std::clamp(Dot(w, e) / Dot(e, e), 0.0, 1.0);
    const Vec2 off = w - e * t;
    return std::sqrt(Dot(off, off));
}

double FenceShadow(Vec2 p) {
    double d = 1e9;
    for (size_t i = 0; i < std::size(kFencePosts); ++i) {
        const double x = kFencePosts[i], base = FenceBase(x), h = FencePostHeight(x);
        d = std::min(
            d, SegmentDistance(p, {x, base}, ShadowOf(x, base, h)) - 0.45 * FencePostWidth(x));
        if (i + 1 == std::size(kFencePosts)) continue;
        const double x2 = kFencePosts[i + 1], base2 = FenceBase(x2), h2 = FencePostHeight(x2);
        for (double r : kRailHeights) {
            d = std::min(
                d, SegmentDistance(p, ShadowOf(x, base, r * h), ShadowOf(x2, base2, r * h2)) - 2.0);
        }
    }
    return 0.55 * Coverage(d);
}

// Darkening of the ground by cast shadows: the sun is on the left and in
// front, so shadows fall to the right and away from the viewer.
double GroundShadow(double x, double y, const LeafMass& bushes) {
    const double wobble = Fbm(x / 22.0, y / 9.0, 431, 4);
    // The crown's shadow, dappled where light passes between the leaves.
    const double crown = std::hypot((x - 255.0) / 150.0, (y - 596.0) / 28.0) - 1.0 + 0.35 * wobble;
    const double dapple = SmoothStep(0.3, 0.5, Fbm(x / 7.0, y / 3.0, 432, 3));
    double shade = (1.0 - SmoothStep(-0.2, 0.1, crown)) * (0.72 - 0.4 * dapple);
    shade = std::max(shade, FenceShadow({x, y}));
    // The trunk's shadow reaches from its foot toward the crown's.
    const Vec2 foot{128, 611}, tip{205, 600};
    const Vec2 e = tip - foot, w = Vec2{x, y} - foot;
    const double t = std::clamp(Dot(w, e) / Dot(e, e), 0.0, 1.0);
    const Vec2 off = w - e * t;
    shade = std::max(shade, 0.55 * Coverage(std::sqrt(Dot(off, off)) - (6.0 - 3.0 * t)));
    const std::vector<Vec2> house = {{500, 522}, {592, 512}, {602, 514}, {602, 546}, {500, 536}};
    shade = std::max(shade, 0.5 * Coverage(PolygonDistance({x, y}, house) / 2.0 + 0.5 * wobble));
    // Contact shadows under the bushes.
    for (const Blob& b : bushes.blobs) {
        const double d =
            std::hypot((x - b.x - 0.45 * b.r) / (1.05 * b.r), (y - b.y - 0.5 * b.r) / (0.32 * b.r));
        shade = std::max(shade, 0.6 * (1.0 - SmoothStep(0.5, 1.0, d)));
    }
    return shade;
}

Rgb Ground(double x, double y, const LeafMass& bushes) {
    Rgb c = Grass(x, y);
    const double pathEdge = std::abs(x - PathCentre(y)) - PathHalfWidth(y);
    if (y > 528.0) {
        const double n = Nearness(y);
        const double fray = (2.0 + 6.0 * n) * Fbm(x / (4.0 + 6.0 * n), y / 4.0, 423, 3);
        const double cover = Coverage((pathEdge + fray) / (1.0 + n));
        if (cover > 0.0) Over(c, PathSurface(x, y), cover);
        Flowers(x, y, c);
        if (pathEdge > 0.0) Flowers(x, y, c);
    } else {
        Flowers(x, y, c);
    }
    const double shadow = GroundShadow(x, y, bushes);
    return MixRgb(c, c * Rgb{0.42, 0.48, 0.62}, shadow);
}

// ---- the cottage ---------------------------------------------------------------

// The roof slope facing left: origin at the front eave corner, `kAlongEave`
// runs back along the eave, `kUpSlope` climbs to the ridge.
const Vec2 kRoofOrigin{330, 400};
const Vec2 kAlongEave{-104, 9};
const Vec2 kUpSlope{85, -80};

// The side wall below it: s from the front corner back, h from the ground up.
Vec2 SideWallPoint(double s, double h) {
    const double x = 330.0 - 100.0 * s;
    const double bottom = 532.0 - 12.0 * s, top = 402.0 + 8.5 * s;
    return {x, bottom + (top - bottom) * h};
}

Rgb Plaster(double x, double y, Rgb base) {
    const double stains = Fbm(x / 40.0, y / 25.0, 501, 4);
    const double fine = Fbm(x / 3.0, y / 3.0, 502, 2);
    const double streaks = Fbm(x / 6.0, y / 60.0, 503, 3);
    return base * (1.0 + 0.05 * stains + 0.04 * fine - 0.05 * std::max(0.0, streaks));
}

Rgb StonePlinth(double x, double y, double light) {
    const auto cell = CellNoise(x / 9.0, y / 5.0, 511, 0, 0.6);
    const double tone = Unit(cell.id);
    Rgb c = MixRgb(Hex(0x8d8478), Hex(0xb2a794), tone);
    c = c * (0.6 + 0.4 * SmoothStep(0.0, 0.12, cell.f2 - cell.f1));
    return c * light;
}

// A window: a dark pane reflecting the sky, white frame and cross bars, a
// shaded recess under the lintel. (u, v) are 0..1 across and down the opening.
Rgb WindowPane(double u, double v, double w, double h, double light) {
    const double frame = std::min({u * w, (1.0 - u) * w, v * h, (1.0 - v) * h});
    const double bar = std::min(std::abs(u - 0.5) * w, std::abs(v - 0.42) * h);
    const Rgb white = Hex(0xeeeae0) * light;
    if (frame < 2.2 || bar < 1.1) {
        const double edge = std::min(frame < 2.2 ? frame : 9.0, bar < 1.1 ? bar : 9.0);
        return white * (0.85 + 0.15 * std::clamp(edge, 0.0, 1.0));
    }
    Rgb glass =
        MixRgb(Hex(0x1d2a36), Hex(0x6d8193), std::clamp(0.9 - v * 1.1 + 0.25 * u, 0.0, 1.0));
    // A curtain behind the lower panes.
    if (v > 0.55) glass = MixRgb(glass, Hex(0xc9b9a0) * 0.6, 0.5);
    const double recess = SmoothStep(0.0, 0.25, v);
    return glass * (0.55 + 0.45 * recess);
}

struct Cottage {
    std::vector<Vec2> facade = {{330, 400}, {415, 320}, {500, 400}, {500, 532}, {330, 532}};
    std::vector<Vec2> sideWall = {SideWallPoint(0, 1), SideWallPoint(1, 1), SideWallPoint(1, 0),
                                  SideWallPoint(0, 0)};
    std::vector<Vec2> roof = {kRoofOrigin, kRoofOrigin + kAlongEave,
                              kRoofOrigin + kAlongEave + kUpSlope, kRoofOrigin + kUpSlope};
    // The barge boards along both gable edges, standing a little proud of the wall.
    std::vector<Vec2> bargeLeft = {{324, 404}, {415, 318}, {415, 311}, {321, 399}};
    std::vector<Vec2> bargeRight = {{415, 318}, {506, 404}, {509, 399}, {415, 311}};
    std::vector<Vec2> chimney = {{332, 296}, {352, 295}, {352, 360}, {332, 362}};
};

Rgb RoofTiles(Vec2 p) {
    const Vec2 st = AffineCoords(p, kRoofOrigin, kAlongEave, kUpSlope);
    constexpr double kRowsUp = 13.0, kTilesAlong = 15.0;
    const double rowF = st.y * kRowsUp;
    const int row = static_cast<int>(std::floor(rowF));
    const double v = rowF - row;
    const double along = st.x * kTilesAlong + 0.5 * (row & 1);
    const int col = static_cast<int>(std::floor(along));
    const double u = along - col;
    const uint32_t id = bv::proc::Hash2(col, row, 601);
    Rgb c = MixRgb(Hex(0xa4492c), Hex(0x8c3a24), Unit(id));
    c = MixRgb(c, Hex(0x6f5a3a), 0.35 * SmoothStep(0.1, 0.6, Fbm(p.x / 30.0, p.y / 18.0, 602, 4)));
    // Each tile is curved across and shadowed just below the edge of the row above.
    const double curve = 0.8 + 0.28 * std::cos(2.0 * bv::proc::kPi * (u - 0.35));
    const double underEdge = 1.0 - 0.55 * SmoothStep(0.72, 0.98, v);
    const double joint = SmoothStep(0.0, 0.06, std::min(u, 1.0 - u));
    const double rough = 1.0 + 0.06 * Fbm(p.x / 2.5, p.y / 2.5, 603, 2);
    return c * (curve * underEdge * (0.55 + 0.45 * joint) * rough * 1.12);
}

double DrawSideWall(const Cottage& h, Vec2 p, Rgb& c) {
    const double cover = Coverage(PolygonDistance(p, h.sideWall));
    if (cover <= 0.0) return 0.0;
    const double s = (330.0 - p.x) / 100.0;
    const double top = 402.0 + 8.5 * s, bottom = 532.0 - 12.0 * s;
    const double hgt = (bottom - p.y) / (bottom - top);
    Rgb wall = Plaster(p.x, p.y, Hex(0xe9dcc1) * Rgb{1.04, 1.0, 0.93});
    wall = wall * (1.0 - 0.12 * SmoothStep(0.3, 0.0, hgt));
    if (hgt < 0.1) wall = StonePlinth(p.x, p.y, 1.0);
    // The eave casts a shadow band on the top of the wall.
    wall = wall * (1.0 - 0.5 * SmoothStep(0.76, 0.9, hgt));
    for (double s0 : {0.2, 0.6}) {
        const double s1 = s0 + 0.2;
        if (s < s0 || s > s1 || hgt < 0.38 || hgt > 0.7) continue;
        const double u = (s - s0) / (s1 - s0), v = 1.0 - (hgt - 0.38) / 0.32;
        wall = WindowPane(u, v, 20.0, 40.0, 1.0);
    }
    Over(c, wall, cover);
    return cover;
}

double DrawFacade(const Cottage& h, Vec2 p, Rgb& c) {
    const double cover = Coverage(PolygonDistance(p, h.facade));
    if (cover <= 0.0) return 0.0;
    const Rgb shadeLight{0.70, 0.71, 0.77};  // the facade faces away from the sun
    Rgb wall = Plaster(p.x, p.y, Hex(0xe9dcc1)) * shadeLight;
    // The barge boards overhang the gable and shade a band below them; the
    // wall darkens toward the ground.
    const double belowLeft = (p.y - (400.0 - (p.x - 330.0) * 80.0 / 85.0));
    const double belowRight = (p.y - (320.0 + (p.x - 415.0) * 80.0 / 85.0));
    const double underBarge = p.x < 415.0 ? belowLeft : belowRight;
    wall = wall * (1.0 - 0.3 * (1.0 - SmoothStep(3.0, 9.0, underBarge)));
    wall = wall * (1.0 - 0.18 * SmoothStep(480.0, 532.0, p.y));
    if (p.y > 519.0) wall = StonePlinth(p.x, p.y, 0.7);
    // Gable window, two windows with shutters, the door.
    const double roundWin = std::hypot(p.x - 415.0, p.y - 368.0);
    if (roundWin < 12.0) {
        const double ring = 12.0 - roundWin;
        wall = ring < 2.5 ? Hex(0xeeeae0) * 0.72
                          : WindowPane(0.5 + (p.x - 415.0) / 20.0, 0.5 + (p.y - 368.0) / 20.0, 20.0,
                                       20.0, 0.72);
    }
    for (double left : {350.0, 448.0}) {
        const Vec2 lo{left, 428.0}, hi{left + 32.0, 476.0};
        if (BoxDistance(p, lo, hi) < 0.0) {
            wall = WindowPane((p.x - lo.x) / 32.0, (p.y - lo.y) / 48.0, 32.0, 48.0, 0.75);
        }
        for (double sx : {left - 15.0, left + 33.0}) {
            if (BoxDistance(p, {sx, 427.0}, {sx + 14.0, 477.0}) < 0.0) {
                const double slat = Fract((p.y - 427.0) / 4.0);
                wall = Hex(0x2f5a4a) * (0.62 + 0.25 * SmoothStep(0.1, 0.6, slat)) *
                       (1.0 + 0.06 * Fbm(p.x / 3.0, p.y, 521, 2));
            }
        }
        // The sill throws a shadow under itself.
        if (BoxDistance(p, {left - 3.0, 476.0}, {left + 35.0, 480.0}) < 0.0)
            wall = Hex(0xd8d2c4) * 0.8;
        if (BoxDistance(p, {left - 3.0, 480.0}, {left + 35.0, 484.0}) < 0.0) wall = wall * 0.75;
    }
    const Vec2 doorLo{398.0, 462.0}, doorHi{433.0, 532.0};
    const double door = BoxDistance(p, doorLo, doorHi);
    if (door < 3.0) {
        const double plank = Fract((p.x - doorLo.x) / 7.0);
        Rgb wood =
            Hex(0x6b3424) * (0.75 + 0.15 * SmoothStep(0.0, 0.15, std::min(plank, 1.0 - plank)));
        wood = wood * (1.0 + 0.1 * Fbm(p.x / 2.0, p.y / 25.0, 531, 3));
        if (std::hypot(p.x - 427.0, p.y - 500.0) < 2.0) wood = Hex(0xd0b060);
        wood = wood * (0.55 + 0.45 * SmoothStep(462.0, 470.0, p.y));  // recess under the lintel
        const Rgb frame = Hex(0xe6e0d2) * 0.7;
        wall = door < 0.0 ? wood : frame;
    }
    Over(c, wall, cover);
    return cover;
}

// Bricks of 10 x 5 pixels in stretcher bond with light mortar joints.
Rgb Bricks(Vec2 p) {
    const int course = static_cast<int>(std::floor(p.y / 5.0));
    const double along = (p.x + 5.0 * (course & 1)) / 10.0;
    const uint32_t id = bv::proc::Hash2(static_cast<int>(std::floor(along)), course, 541);
    const Rgb brick = MixRgb(Hex(0x9a5a40), Hex(0x7d4532), Unit(id));
    const double joint = std::min(Fract(p.y / 5.0), Fract(along));
    return MixRgb(Hex(0xc8bca8), brick, SmoothStep(0.0, 0.15, joint));
}

void DrawRoof(const Cottage& h, Vec2 p, Rgb& c) {
    const double cover = Coverage(PolygonDistance(p, h.roof));
    if (cover > 0.0) Over(c, RoofTiles(p), cover);
    const double chimney = Coverage(PolygonDistance(p, h.chimney));
    if (chimney > 0.0) {
        const double lit = p.x < 344.0 ? 1.0 : 0.62;
        Rgb brick = Bricks(p);
        if (p.y < 302.0) brick = Hex(0x5a4a40);  // the cap
        Over(c, brick * lit, chimney);
    }
    // The gutter along the eave, and the shadow it throws on the wall below.
    const Vec2 eaveA = kRoofOrigin + Vec2{-4.0, 0.0}, eaveB = kRoofOrigin + kAlongEave;
    const Vec2 e = eaveB - eaveA, w = p - eaveA;
    const double t = std::clamp(Dot(w, e) / Dot(e, e), 0.0, 1.0);
    const double below = Cross(e, w) / std::sqrt(Dot(e, e));  // positive under the eave
    if (t > 0.0 && t < 1.0 && below > -3.0 && below < 1.5) {
        Over(c, Hex(0x5a4a42) * (0.8 + 0.2 * SmoothStep(-3.0, 0.0, below)),
             Coverage(std::abs(below + 0.75) - 2.25));
    }
    for (const auto* barge : {&h.bargeLeft, &h.bargeRight}) {
        const double cover2 = Coverage(PolygonDistance(p, *barge));
        if (cover2 > 0.0) Over(c, Hex(0x4b3a30) * (barge == &h.bargeLeft ? 1.0 : 0.7), cover2);
    }
}

// ---- the tree ------------------------------------------------------------------

double DrawTrunk(Vec2 p, Rgb& c) {
    const std::vector<Vec2> trunk = {{100, 612}, {112, 590}, {117, 420}, {108, 330},
                                     {122, 330}, {129, 420}, {134, 590}, {148, 614}};
    const std::vector<Vec2> branch = {{118, 430}, {180, 330}, {188, 336}, {128, 440}};
    const double d = std::min(PolygonDistance(p, trunk), PolygonDistance(p, branch));
    const double cover = Coverage(d);
    if (cover <= 0.0) return 0.0;
    const double axis = p.y > 430.0 ? 123.0 + (p.y - 500.0) * 0.01 : 120.0;
    const double across = std::clamp((p.x - axis) / 14.0, -1.0, 1.0);
    const double lit =
        std::max(0.0, Dot(Normalise({across, 0.0, std::sqrt(1.0 - across * across)}), kSun));
    const double bark = Fbm(p.x / 2.0, p.y / 14.0, 551, 4);
    // The crown shades the upper trunk.
    const double underCrown = 0.35 + 0.65 * SmoothStep(450.0, 560.0, p.y);
    Rgb col =
        MixRgb(Hex(0x2a2018), Hex(0x8b7a62), std::clamp(0.15 + 0.9 * lit * underCrown, 0.0, 1.0));
    col = col * (1.0 + 0.35 * bark);
    Over(c, col, cover);
    return cover;
}

// ---- the fence -------------------------------------------------------------------

Rgb WeatheredWood(Vec2 p, double light, uint32_t seed, bool alongX) {
    const double grain =
        alongX ? Fbm(p.x / 14.0, p.y / 1.5, seed, 3) : Fbm(p.x / 1.5, p.y / 14.0, seed, 3);
    const Rgb wood = MixRgb(Hex(0x6e6152), Hex(0x9c8f7c), 0.5 + 0.5 * grain);
    return wood * light * (1.0 + 0.15 * Fbm(p.x / 5.0, p.y / 5.0, seed + 1, 2));
}

// Draws the fence; returns the ground row at the foot of the post drawn at p,
// or a large value where no post is.
double DrawFence(Vec2 p, Rgb& c) {
    double foot = 1e9;
    for (size_t i = 0; i + 1 < std::size(kFencePosts); ++i) {
        const double x = kFencePosts[i], x2 = kFencePosts[i + 1];
        for (double r : kRailHeights) {
            const Vec2 a{x, FenceBase(x) - r * FencePostHeight(x)};
            const Vec2 b{x2, FenceBase(x2) - r * FencePostHeight(x2)};
            const double thickness = 2.6 - 0.003 * p.x;
            const double d = SegmentDistance(p, a, b) - thickness;
            const double cover = Coverage(d);
            if (cover <= 0.0) continue;
            // Lit on top, shaded underneath.
            const double t = std::clamp(Dot(p - a, b - a) / Dot(b - a, b - a), 0.0, 1.0);
            const double below = p.y - (a.y + (b.y - a.y) * t);
            Over(c, WeatheredWood(p, 0.95 - 0.4 * SmoothStep(-1.0, 2.0, below), 581, true), cover);
        }
    }
    for (double x : kFencePosts) {
        const double w = FencePostWidth(x), base = FenceBase(x), h = FencePostHeight(x);
        const double d = BoxDistance(p, {x - 0.5 * w, base - h}, {x + 0.5 * w, base + 2.0});
        const double cover = Coverage(d);
        if (cover <= 0.0) continue;
        // The left face takes the sun; the top is cut on a slant.
        const double u = (p.x - (x - 0.5 * w)) / w;
        double light = u < 0.55 ? 1.0 : 0.55;
        if (p.y < base - h + 2.0) light = 1.15;
        light *= 0.7 + 0.3 * SmoothStep(base, base - 15.0, p.y);  // damp near the ground
        Over(c, WeatheredWood(p, light, 591, false), cover);
        foot = base + 1.0;
    }
    return foot;
}

// ---- the whole scene -------------------------------------------------------------

struct Scene {
    std::vector<Cloud> clouds = MakeClouds();
    Cottage cottage;
    LeafMass crown = MakeCrown();
    LeafMass treeLine = MakeTreeLine();
    LeafMass hedgerows = MakeHedgerows();
    LeafMass bushes = MakeBushes();
};

Rgb SceneColour(const Scene& s, double x, double y) {
    const Vec2 p{x, y};
    Rgb c = Sky(s.clouds, x, y);
    c = Hills(x, y, c);
    Rgb leaves;
    if (y > 330.0 && y < 420.0) {
        const double a = LeafMassAt(s.treeLine, p, leaves);
        if (a > 0.0) Over(c, MixRgb(leaves, Hex(0x9fb0a8), 0.25), a);
    }
    if (y > kGroundTop - 12.0) {
        const double groundCover = Coverage(kGroundTop + 4.0 * Noise1(x / 12.0, 561, 3) - y);
        if (groundCover > 0.0) Over(c, Ground(x, y, s.bushes), groundCover);
    }
    if (y > 390.0 && y < 432.0) {
        const double a = LeafMassAt(s.hedgerows, p, leaves);
        if (a > 0.0) Over(c, MixRgb(leaves, Hex(0x9fb0a8), 0.2), a);
    }
    // Blades rooted in front of what stands on the ground are drawn over it.
    double standingBase = 1e9;
    if (DrawSideWall(s.cottage, p, c) + DrawFacade(s.cottage, p, c) > 0.0) standingBase = 533.0;
    DrawRoof(s.cottage, p, c);
    if (y > 440.0 && y < 600.0) {
        const double a = LeafMassAt(s.bushes, p, leaves);
        if (a > 0.0) {
            Over(c, leaves, a);
            standingBase = std::max(y + 3.0, 546.0);
        }
    }
    if (DrawTrunk(p, c) > 0.0) standingBase = 611.0;
    if (y > 560.0 && y < 675.0 && x < 270.0) {
        const double foot = DrawFence(p, c);
        if (foot < kHeight) standingBase = foot;
    }
    if (standingBase < kHeight && y > 500.0) OverlayBlades(x, y, standingBase, c);
    if (y < 520.0 && x < 360.0) {
        const double a = LeafMassAt(s.crown, p, leaves);
        if (a > 0.0) Over(c, leaves, a);
    }
    return c;
}

// Photographic finish: a gentle S-curve, a vignette and a little sensor noise.
Rgb Finish(Rgb c, int x, int y) {
    auto curve = [](double v) {
        v = std::clamp(v, 0.0, 1.0);
        return v + 0.12 * v * (1.0 - v) * (2.0 * v - 1.0) * 2.0;
    };
    const double dx = (x - kWidth * 0.5) / kWidth, dy = (y - kHeight * 0.45) / kHeight;
    const double vignette = 1.0 - 0.28 * (dx * dx + dy * dy) * 2.0;
    const double grain = (Unit(bv::proc::Hash2(x, y, 901)) - 0.5) * 0.03;
    const double chroma = (Unit(bv::proc::Hash2(x, y, 902)) - 0.5) * 0.012;
    return {curve(c.r * vignette) + grain + chroma, curve(c.g * vignette) + grain,
            curve(c.b * vignette) + grain - chroma};
}

bv::RasterImage RenderSource() {
    const Scene scene;
    bv::RasterImage img(kWidth, kHeight);
    bv::ParallelRows(0, kHeight, kWidth, [&](int y) {
        uint8_t* row = img.row(y);
        for (int x = 0; x < kWidth; ++x) {
            const Rgb c = SceneColour(scene, x + 0.5, y + 0.5);
            bv::proc::PutPixel(row + 3 * x, Finish(c, x, y));
        }
    });
    return img;
}

// ---- the drawing ---------------------------------------------------------------

struct ColourField {
    int w, h;
    std::vector<Rgb> v;
    ColourField(int width, int height)
        : w(width), h(height), v(static_cast<size_t>(width) * height) {}
    Rgb& at(int x, int y) { return v[static_cast<size_t>(y) * w + x]; }
    const Rgb& at(int x, int y) const { return v[static_cast<size_t>(y) * w + x]; }
    const Rgb& Clamped(int x, int y) const {
        return at(std::clamp(x, 0, w - 1), std::clamp(y, 0, h - 1));
    }
};

ColourField FromImage(const bv::RasterImage& img) {
    ColourField f(img.width(), img.height());
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) f.at(x, y) = bv::proc::GetPixel(img.row(y) + 3 * x);
    return f;
}

// Kuwahara filter: each pixel takes the mean of the least varied of its four
// quadrant windows, which flattens colour areas but keeps their borders.
ColourField Kuwahara(const ColourField& src, int radius) {
    ColourField out(src.w, src.h);
    bv::ParallelRows(0, src.h, src.w, [&](int y) {
        for (int x = 0; x < src.w; ++x) {
            double bestVar = 1e9;
            Rgb bestMean;
            for (int q = 0; q < 4; ++q) {
                const int x0 = (q & 1) ? x : x - radius, y0 = (q & 2) ? y : y - radius;
                Rgb sum;
                double sumL = 0.0, sumL2 = 0.0;
                for (int dy = 0; dy <= radius; ++dy) {
                    for (int dx = 0; dx <= radius; ++dx) {
                        const Rgb& c = src.Clamped(x0 + dx, y0 + dy);
                        const double l = bv::proc::Luma(c);
                        sum = sum + c;
                        sumL += l;
                        sumL2 += l * l;
                    }
                }
                const double n = (radius + 1.0) * (radius + 1.0);
                const double var = sumL2 / n - (sumL / n) * (sumL / n);
                if (var < bestVar) {
                    bestVar = var;
                    bestMean = sum * (1.0 / n);
                }
            }
            out.at(x, y) = bestMean;
        }
    });
    return out;
}

// Gradient magnitude of the luminance (Sobel), after a light blur.
std::vector<double> EdgeStrength(const ColourField& f) {
    std::vector<double> lum(f.v.size()), blurred(f.v.size()), edges(f.v.size());
    for (size_t i = 0; i < f.v.size(); ++i) lum[i] = bv::proc::Luma(f.v[i]);
    auto L = [&](const std::vector<double>& a, int x, int y) {
        return a[static_cast<size_t>(std::clamp(y, 0, f.h - 1)) * f.w + std::clamp(x, 0, f.w - 1)];
    };
    for (int y = 0; y < f.h; ++y)
        for (int x = 0; x < f.w; ++x)
            blurred[static_cast<size_t>(y) * f.w + x] =
                (4.0 * L(lum, x, y) + L(lum, x - 1, y) + L(lum, x + 1, y) + L(lum, x, y - 1) +
                 L(lum, x, y + 1)) /
                8.0;
    for (int y = 0; y < f.h; ++y) {
        for (int x = 0; x < f.w; ++x) {
            const double gx = L(blurred, x + 1, y - 1) + 2.0 * L(blurred, x + 1, y) +
                              L(blurred, x + 1, y + 1) - L(blurred, x - 1, y - 1) -
                              2.0 * L(blurred, x - 1, y) - L(blurred, x - 1, y + 1);
            const double gy = L(blurred, x - 1, y + 1) + 2.0 * L(blurred, x, y + 1) +
                              L(blurred, x + 1, y + 1) - L(blurred, x - 1, y - 1) -
                              2.0 * L(blurred, x, y - 1) - L(blurred, x + 1, y - 1);
            edges[static_cast<size_t>(y) * f.w + x] = std::hypot(gx, gy) / 4.0;
        }
    }
    return edges;
}

// Paper grain for the drawing: embossed fine noise, about -1..1.
double PaperGrain(int x, int y) {
    auto height = [](double px, double py) {
        return Fbm(px / 2.5, py / 2.5, 951, 3) + 0.6 * Fbm(px / 8.0, py / 8.0, 952, 2);
    };
    return std::clamp(2.2 * (height(x + 1.0, y + 1.0) - height(x, y)), -1.0, 1.0);
}

// The wash colour at (x, y): the flattened photograph read through a small
// wobble, so that wash borders are not exactly where the photograph's are.
Rgb WashSource(const ColourField& flat, int x, int y) {
    const double dx = 2.0 * Fbm(x / 18.0, y / 18.0, 971, 2),
                 dy = 2.0 * Fbm(x / 18.0, y / 18.0, 972, 2);
    return flat.Clamped(static_cast<int>(std::lround(x + dx)),
                        static_cast<int>(std::lround(y + dy)));
}

bv::RasterImage RenderDrawing(const bv::RasterImage& source) {
    const ColourField photo = FromImage(source);
    const ColourField flat = Kuwahara(Kuwahara(photo, 3), 2);
    const std::vector<double> lines = EdgeStrength(photo);
    const std::vector<double> washEdges = EdgeStrength(flat);
    const Rgb paper = Hex(0xf8f4ea);
    const Rgb graphite = Hex(0x38383c);
    bv::RasterImage out(source.width(), source.height());
    bv::ParallelRows(0, out.height(), out.width(), [&](int y) {
        uint8_t* row = out.row(y);
        for (int x = 0; x < out.width(); ++x) {
            const size_t i = static_cast<size_t>(y) * out.width() + x;
            const double grain = PaperGrain(x, y);
            // Pigment density: a lighter, transparent version of the photograph's
            // colour, uneven in large blooms, pooling along the wash borders and
            // settling in the paper's hollows.
            const Rgb c = WashSource(flat, x, y);
            const double bloom = Fbm(x / 40.0, y / 40.0, 961, 3);
            const double pooling = 0.7 * std::min(1.0, washEdges[i] * 4.0);
            const double density = 0.66 * (1.0 + 0.18 * bloom + pooling) * (1.0 - 0.14 * grain);
            const Rgb d = (Rgb{1, 1, 1} - c) * density;
            Rgb wash{paper.r * (1.0 - d.r), paper.g * (1.0 - d.g), paper.b * (1.0 - d.b)};
            // Pencil: contour lines where the photograph has edges and
            // diagonal hatching in its dark parts, both broken by the grain.
            const double tooth = 0.55 + 0.45 * std::clamp(grain + 0.3, 0.0, 1.0);
            const double contour = SmoothStep(0.08, 0.35, lines[i]);
            const double dark = 1.0 - SmoothStep(0.12, 0.42, bv::proc::Luma(photo.at(x, y)));
            const double wobble = 1.5 * Fbm(x / 30.0, y / 30.0, 973, 2);
            const double hatchPhase = Fract((x + y + wobble) / 5.0);
            const double hatch = dark * (1.0 - SmoothStep(0.1, 0.35, std::abs(hatchPhase - 0.5)));
            const double pencil = std::clamp(0.55 * contour + 0.3 * hatch, 0.0, 0.8) * tooth;
            wash = MixRgb(wash, graphite, pencil);
            wash = wash * (1.0 + 0.03 * grain);
            bv::proc::PutPixel(row + 3 * x, wash);
        }
    });
    return out;
}

bool Save(const bv::RasterImage& img, const std::filesystem::path& path) {
    if (const bv::Status written = bv::WritePng(img, path.string()); !written) {
        std::fprintf(stderr, "make-samples: %s\n", written.message().c_str());
        return false;
    }
    std::printf("wrote %s\n", path.string().c_str());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path folder =
        argc > 1 ? std::filesystem::path(argv[1]) : bv::proc::DefaultAssetFolder();
    std::error_code ec;
    std::filesystem::create_directories(folder / "samples", ec);
    const bv::RasterImage source = RenderSource();
    if (!Save(source, folder / "samples" / "source.png")) return 1;
    const bv::RasterImage drawing = RenderDrawing(source);
    if (!Save(drawing, folder / "samples" / "result.png")) return 1;
    return 0;
}
