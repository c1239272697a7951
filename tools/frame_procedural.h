#pragma once
// The picture-frame renderer used by make_frames: a frame is a moulding (and
// optionally a slip, liner or mat) described by its cross-section height and by
// the surface finish at every point, extruded along the four sides of the
// picture and joined by 45-degree mitres. Each sample is lit from the top left
// with a shaded normal, soft cast shadows of the cross-section, cavity
// darkening, highlights and, for metal leaf, a reflected room. The opening is a
// clean near-white.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "core/parallel_rows.h"
#include "core/raster_image.h"
#include "procedural.h"

namespace bv::frames {

using proc::Fbm;
using proc::Fract;
using proc::Hash2;
using proc::Mix;
using proc::MixRgb;
using proc::Rgb;
using proc::SmoothStep;
using proc::Unit;
using proc::ValueNoise;

struct Vec3 {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};
inline Vec3 operator+(Vec3 a, Vec3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Vec3 operator*(Vec3 a, double s) {
    return {a.x * s, a.y * s, a.z * s};
}
inline double Dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline Vec3 Normalised(Vec3 v) {
    const double n = std::sqrt(Dot(v, v));
    return n > 0.0 ? v * (1.0 / n) : Vec3{0.0, 0.0, 1.0};
}

// Towards the light: up and to the left of the picture (image y grows down).
inline const Vec3 kLight = Normalised({-0.48, -0.60, 0.64});
inline const Vec3 kHalfway = Normalised(kLight + Vec3{0.0, 0.0, 1.0});

inline double Clamp01(double v) {
    return std::clamp(v, 0.0, 1.0);
}

// ---- cross-sections --------------------------------------------------------

// One piece of a cross-section between u0 and u1 (pixels from the outer edge),
// from height h0 to h1 (pixels above the opening's backing).
enum class Shape {
    kLine,     // straight, with an optional parabolic bulge
    kConvex,   // quarter round bulging up (a rounded edge, an astragal)
    kConcave,  // quarter round hollow (a cove, a scotia)
    kBead,     // a half round of height `bulge` on a flat base h0
    kOgee,     // an S-curve
};

struct Segment {
    double u0;
    double u1;
    double h0;
    double h1;
    Shape shape = Shape::kLine;
    double bulge = 0.0;
};

inline double SegmentHeight(const Segment& g, double u) {
    const double t = Clamp01((u - g.u0) / (g.u1 - g.u0));
    const double rising = g.h1 - g.h0;
    switch (g.shape) {
        case Shape::kLine:
            return g.h0 + rising * t + g.bulge * 4.0 * t * (1.0 - t);
        case Shape::kConvex:
            return rising >= 0.0 ? g.h0 + rising * std::sqrt(1.0 - (1.0 - t) * (1.0 - t))
                                 : g.h1 - rising * std::sqrt(1.0 - t * t);
        case Shape::kConcave:
            return rising >= 0.0 ? g.h0 + rising * (1.0 - std::sqrt(1.0 - t * t))
                                 : g.h1 - rising * (1.0 - std::sqrt(1.0 - (1.0 - t) * (1.0 - t)));
        case Shape::kBead:
            return g.h0 +
                   g.bulge * std::sqrt(std::max(0.0, 1.0 - (2.0 * t - 1.0) * (2.0 * t - 1.0)));
        case Shape::kOgee:
            return g.h0 + rising * SmoothStep(0.0, 1.0, t);
    }
    return g.h0;
}

// A cross-section sampled every quarter pixel, with the soft shadow it casts
// on itself for the light's direction across each side and a cavity term.
class Profile {
  public:
    static constexpr int kSteps = 4;

    Profile(std::vector<Segment> segments, double border, double backing)
        : segments_(std::move(segments)), border_(border), backing_(backing) {
        const int n = static_cast<int>(border * kSteps) + 2 * kSteps * kMargin;
        height_.resize(n);
        for (int i = 0; i < n; ++i) height_[i] = Exact(IndexToU(i));
        for (int side = 0; side < 4; ++side) shadow_[side] = ShadowTable(side);
        cavity_ = CavityTable();
    }

    double Height(double u) const { return Lookup(height_, u); }
    double Shadow(int side, double u) const { return Lookup(shadow_[side], u); }
    double Cavity(double u) const { return Lookup(cavity_, u); }
    double border() const { return border_; }

  private:
    static constexpr int kMargin = 4;  // pixels sampled beyond both ends

    double IndexToU(int i) const { return static_cast<double>(i) / kSteps - kMargin; }

    double Exact(double u) const {
        if (u >= border_) return backing_;
        double h = segments_.empty() ? 0.0 : segments_.front().h0;
        for (const Segment& g : segments_) {
            if (u >= g.u0 && u <= g.u1) return SegmentHeight(g, u);
            if (u > g.u1) h = g.h1;
        }
        return h;
    }

    double Lookup(const std::vector<double>& table, double u) const {
        const double f = (u + kMargin) * kSteps;
        const int last = static_cast<int>(table.size()) - 1;
        if (f <= 0.0) return table.front();
        if (f >= last) return table.back();
        const int i = static_cast<int>(f);
        const double t = f - i;
        return table[i] + (table[i + 1] - table[i]) * t;
    }

    // The inward direction of each side (top, right, bottom, left) against the
    // light gives how the light travels across that side's cross-section.
    static double LightAcross(int side) {
        switch (side) {
            case 0:
                return kLight.y;
            case 1:
                return -kLight.x;
            case 2:
                return -kLight.y;
            default:
                return kLight.x;
        }
    }

    std::vector<double> ShadowTable(int side) const {
        const double across = LightAcross(side);
        const double rise = kLight.z / std::abs(across);  // height gained per pixel
        const double dir = across < 0.0 ? -1.0 : 1.0;
        std::vector<double> table(height_.size(), 1.0);
        for (size_t i = 0; i < table.size(); ++i) {
            const double u = IndexToU(static_cast<int>(i));
            const double h = height_[i];
            double lit = 1.0;
            for (double d = 0.5; d < 160.0; d += 0.5) {
                const double v = u + dir * d;
                if (v < -kMargin || v > border_ + kMargin) break;
                const double clearance = h + d * rise - Height(v);
                lit = std::min(lit, 3.0 * clearance / d + 0.5);
                if (lit <= 0.0) break;
            }
            table[i] = Clamp01(lit);
        }
        return table;
    }

    std::vector<double> CavityTable() const {
        std::vector<double> table(height_.size(), 0.0);
        for (size_t i = 0; i < table.size(); ++i) {
            const double u = IndexToU(static_cast<int>(i));
            const double h = height_[i];
            double c = 0.0;
            for (double r : {2.0, 5.0, 11.0}) {
                const double around = 0.5 * (Height(u - r) + Height(u + r));
                c += std::max(0.0, around - h) / r;
            }
            table[i] = c;
        }
        return table;
    }

    std::vector<Segment> segments_;
    double border_;
    double backing_;
    std::vector<double> height_;
    std::vector<double> shadow_[4];
    std::vector<double> cavity_;
};

// ---- surfaces --------------------------------------------------------------

// Where a sample lies on the frame: its side (0 top, 1 right, 2 bottom, 3
// left), u pixels in from the outer edge, s pixels along the side, the side's
// length, and the picture position.
struct Spot {
    int side = 0;
    double u = 0.0;
    double s = 0.0;
    double length = 0.0;
    double x = 0.0;
    double y = 0.0;
};

struct Finish {
    Rgb albedo;
    double specular = 0.0;  // strength of the light's highlight
    double gloss = 20.0;    // its sharpness (Blinn-Phong exponent)
    double metal = 0.0;     // 0 paint or wood .. 1 metal leaf reflecting the room
    double sheen = 0.0;     // a broad reflection of the window, for lacquer and varnish
    double dirt = 0.0;      // how much the hollows gather dark grime
};

// A repeat of `period` pixels along a side, adjusted so that a whole number
// fits the side and centred on the side's middle: returns the position in
// the cell, -0.5..0.5, and the cell's index.
struct Cell {
    double t = 0.0;
    int index = 0;
};
inline Cell Repeat(const Spot& p, double period, double phase = 0.0) {
    const double count = std::max(1.0, std::round(p.length / period));
    const double q = (p.s - 0.5 * p.length) / (p.length / count) + 0.5 + phase;
    const double f = std::floor(q);
    return {q - f - 0.5, static_cast<int>(f)};
}

// A frame design: the outer size, the cross-section, the carving or texture
// relief on top of it, and the finish.
class FrameDesign {
  public:
    FrameDesign(int width, int height, Profile profile)
        : width_(width), height_(height), profile_(std::move(profile)) {}
    virtual ~FrameDesign() = default;

    int width() const { return width_; }
    int height() const { return height_; }
    const Profile& profile() const { return profile_; }
    int border() const { return static_cast<int>(profile_.border()); }

    // Relief added to the cross-section (carving, ripples, grain, brush marks).
    virtual double Relief(const Spot&) const { return 0.0; }
    virtual Finish Surface(const Spot& p) const = 0;
    // Whether the 45-degree joint shows as a dark hairline here (a mat is one
    // board and shows no joint on its face, nor does a carved corner piece).
    virtual bool Joined(const Spot& p) const { return p.u < profile_.border(); }
    // Whether a carving stands above the cross-section here, so that the
    // cross-section's own shadows and hollows do not fall on it.
    virtual bool Standing(const Spot&) const { return false; }

  private:
    int width_;
    int height_;
    Profile profile_;
};

// ---- lighting ----------------------------------------------------------------

constexpr double kAmbient = 0.42;
constexpr double kDiffuse = 0.85;

inline Rgb Shade(const Vec3& n, const Finish& f, double shadow, double occlusion) {
    const double ndl = std::max(0.0, Dot(n, kLight));
    const double direct = kDiffuse * ndl * shadow;
    const double specularTerm =
        f.specular * shadow * std::pow(std::max(0.0, Dot(n, kHalfway)), f.gloss);
    // The view reflected by the surface: towards the window (top left, above)
    // it sees bright sky, towards the room below it sees dim walls.
    const Vec3 r{2.0 * n.z * n.x, 2.0 * n.z * n.y, 2.0 * n.z * n.z - 1.0};
    const double toward = Clamp01((Dot(r, kLight) + 0.35) / 1.35);
    const double room = 0.16 + 0.95 * std::pow(toward, 2.4) * (0.55 + 0.45 * shadow);

    const Rgb white{1.0, 1.0, 1.0};
    const Rgb diffuse = f.albedo * (kAmbient + direct);
    const Rgb metal = f.albedo * (0.25 * (kAmbient + direct) + 0.95 * room);
    Rgb c = MixRgb(diffuse, metal, f.metal);
    c = c + MixRgb(white, MixRgb(f.albedo, white, 0.35), f.metal) * specularTerm;
    c = c + white * (f.sheen * std::pow(toward, 6.0) * shadow);
    return c * occlusion;
}

// Keeps every frame colour away from the light range of the opening test
// (blue 211 and up): colours whose blue nears the limit are darkened as a
// whole, so white paint and silver keep their hue and read as bright grey.
inline Rgb GuardBelowLight(Rgb c, double limit = 200.0 / 255.0) {
    c.r = std::max(0.0, c.r);
    c.g = std::max(0.0, c.g);
    c.b = std::max(0.0, c.b);
    const double knee = limit - 0.10;
    if (c.b > knee) {
        const double over = c.b - knee;
        const double b = knee + 0.10 * std::tanh(over / 0.10);
        c = c * (b / c.b);
    }
    return {std::min(c.r, 1.0), std::min(c.g, 1.0), std::min(c.b, 1.0)};
}

// ---- rendering ---------------------------------------------------------------

struct Placement {
    Spot spot;
    double joint = 1.0;  // 0 on a mitre hairline
};

inline Placement Place(const FrameDesign& d, double x, double y) {
    const double w = d.width(), h = d.height();
    const double dist[4] = {y, w - x, h - y, x};
    int side = 0;
    for (int k = 1; k < 4; ++k)
        if (dist[k] < dist[side]) side = k;
    double second = 1e9;
    for (int k = 0; k < 4; ++k)
        if (k != side) second = std::min(second, dist[k]);
    Placement pl;
    pl.spot.side = side;
    pl.spot.u = dist[side];
    pl.spot.s = (side == 0 || side == 2) ? x : y;
    pl.spot.length = (side == 0 || side == 2) ? w : h;
    pl.spot.x = x;
    pl.spot.y = y;
    const double gap = (second - dist[side]) * 0.70710678;
    pl.joint = SmoothStep(0.15, 0.9, gap);
    return pl;
}

inline double SurfaceHeight(const FrameDesign& d, const Spot& p) {
    return d.profile().Height(p.u) + d.Relief(p);
}

// The spot moved du inwards and ds along its side (picture position too).
inline Spot Moved(Spot p, double du, double ds) {
    p.u += du;
    p.s += ds;
    switch (p.side) {
        case 0:
            p.x += ds;
            p.y += du;
            break;
        case 1:
            p.x -= du;
            p.y += ds;
            break;
        case 2:
            p.x += ds;
            p.y -= du;
            break;
        default:
            p.x += du;
            p.y += ds;
            break;
    }
    return p;
}

// The normal from the height's slope across and along the side, turned into
// picture axes for that side.
inline Vec3 SurfaceNormal(const FrameDesign& d, const Spot& p) {
    constexpr double e = 0.5;
    const double du =
        (SurfaceHeight(d, Moved(p, e, 0.0)) - SurfaceHeight(d, Moved(p, -e, 0.0))) / (2.0 * e);
    const double ds =
        (SurfaceHeight(d, Moved(p, 0.0, e)) - SurfaceHeight(d, Moved(p, 0.0, -e))) / (2.0 * e);
    double gx = 0.0, gy = 0.0;
    switch (p.side) {
        case 0:
            gx = ds;
            gy = du;
            break;
        case 1:
            gx = -du;
            gy = ds;
            break;
        case 2:
            gx = ds;
            gy = -du;
            break;
        default:
            gx = du;
            gy = ds;
            break;
    }
    return Normalised({-gx, -gy, 1.0});
}

inline Rgb ShadeFrameSample(const FrameDesign& d, const Placement& pl) {
    const Spot& p = pl.spot;
    const Finish f = d.Surface(p);
    const Vec3 n = SurfaceNormal(d, p);
    const bool standing = d.Standing(p);
    const double shadow = standing ? 1.0 : d.profile().Shadow(p.side, p.u);
    const double cavity = standing ? 0.0 : d.profile().Cavity(p.u);
    const double occlusion =
        std::exp(-0.9 * cavity) * (1.0 - f.dirt * (1.0 - std::exp(-2.5 * cavity)));
    Rgb c = Shade(n, f, shadow, occlusion);
    if (d.Joined(p)) c = c * (0.45 + 0.55 * pl.joint);
    // A photograph's light falls off a little away from the lamp.
    const double fall = 1.04 - 0.10 * (0.5 * p.x / d.width() + 0.5 * p.y / d.height());
    return c * fall;
}

// The backing seen through the opening: white with a trace of paper noise.
inline Rgb OpeningColour(int x, int y) {
    const double n = (Unit(Hash2(x, y, 0x51u)) - 0.5) * 3.0 / 255.0;
    const double v = 250.0 / 255.0 + n;
    return {v, v, v};
}

// Renders the design into a Bgr24 picture (or Bgra32 with the opening fully
// transparent), supersampled `samples` x `samples` per pixel.
inline RasterImage RenderFrame(const FrameDesign& d, int samples, bool transparentOpening) {
    const PixelFormat format = transparentOpening ? PixelFormat::Bgra32 : PixelFormat::Bgr24;
    RasterImage img(d.width(), d.height(), format);
    const int bpp = img.bytesPerPixel();
    const int border = d.border();
    ParallelRows(0, d.height(), static_cast<long long>(d.width()) * 64, [&](int y) {
        uint8_t* row = img.row(y);
        for (int x = 0; x < d.width(); ++x) {
            uint8_t* px = row + static_cast<size_t>(x) * bpp;
            const bool inside =
                x >= border && y >= border && x < d.width() - border && y < d.height() - border;
            if (inside) {
                proc::PutPixel(px, OpeningColour(x, y));
                if (transparentOpening) px[0] = px[1] = px[2] = px[3] = 0;
                continue;
            }
            Rgb sum;
            for (int sy = 0; sy < samples; ++sy) {
                for (int sx = 0; sx < samples; ++sx) {
                    const double fx = x + (sx + 0.5) / samples, fy = y + (sy + 0.5) / samples;
                    sum = sum + GuardBelowLight(ShadeFrameSample(d, Place(d, fx, fy)));
                }
            }
            Rgb c = sum * (1.0 / (samples * samples));
            if (!transparentOpening) {
                // Fine sensor grain (left out of the lossless picture, where it
                // would only cost bytes).
                const double grain = (Unit(Hash2(x, y, 0x77u)) - 0.5) * 2.0 / 255.0;
                c = c + Rgb{grain, grain, grain};
            }
            proc::PutPixel(px, c);
            if (transparentOpening) px[3] = 255;
        }
    });
    if (transparentOpening) img.SetAlphaMark(true);
    return img;
}

// ---- materials ---------------------------------------------------------------

// Flat-sawn wood seen on a moulding: growth rings running along the side with
// gentle waves and arches, open pores drawn out along the grain, and a broad
// colour figure. `late` is the dark late-wood share, 0..1.
struct Grain {
    double late = 0.0;
    double pore = 0.0;
    double streak = 0.0;
    double figure = 0.0;
};

inline Grain WoodGrain(double along, double across, uint32_t seed, double ringWidth) {
    // The grain runs out slowly across the face, as on any sawn moulding.
    const double runout = 0.03 * (Unit(proc::Hash(seed)) - 0.5);
    const double a = across + along * runout;
    const double warp = 2.2 * Fbm(along / 900.0, a / 300.0, seed, 3) +
                        0.35 * Fbm(along / 160.0, a / 40.0, seed + 5, 2);
    const double r = a / ringWidth + warp;
    const double f = Fract(r);
    const double ring = std::floor(r);
    const double density =
        0.45 + 0.55 * Unit(proc::Hash(static_cast<uint32_t>(static_cast<int>(ring)) ^ seed));
    Grain g;
    g.late = density * SmoothStep(0.45, 0.8, f) * (1.0 - SmoothStep(0.86, 1.0, f));
    g.streak = ValueNoise(along / 220.0, a / 1.7, seed + 13);
    const double pores = ValueNoise(along / 14.0, a / 0.8, seed + 11);
    g.pore = SmoothStep(0.45, 0.85, pores) * (0.5 + 0.5 * g.late);
    g.figure = Fbm(along / 420.0, a / 180.0, seed + 17, 3);
    return g;
}

inline Rgb WoodColour(const Grain& g, Rgb early, Rgb late) {
    Rgb c = MixRgb(early, late, 0.8 * g.late);
    c = c * (1.0 + 0.18 * g.figure + 0.07 * g.streak);
    return c * (1.0 - 0.22 * g.pore);
}

// Brushed metal: fine streaks along the side.
inline double BrushedStreaks(double along, double across, uint32_t seed) {
    return 0.55 * ValueNoise(along / 260.0, across * 1.1, seed) +
           0.30 * ValueNoise(along / 70.0, across * 2.7, seed + 3) +
           0.15 * ValueNoise(along / 15.0, across * 0.6, seed + 7);
}

// Woven cloth (linen): threads in both directions with slubs.
inline double Linen(double x, double y, uint32_t seed) {
    const double warpThreads = std::sin(x * 2.2 + 1.5 * ValueNoise(x / 40.0, y / 6.0, seed));
    const double weftThreads = std::sin(y * 2.0 + 1.5 * ValueNoise(x / 6.0, y / 40.0, seed + 1));
    const double slub =
        ValueNoise(x / 3.0, y / 45.0, seed + 2) + ValueNoise(x / 45.0, y / 3.0, seed + 3);
    return 0.35 * warpThreads + 0.35 * weftThreads + 0.3 * slub;
}

}  // namespace bv::frames
