// Makes the frame pictures: frames/frame01.jpg .. frame13.jpg, photograph-like
// empty frames around a near-white opening; frames/custom_frame.png, a frame
// with a transparent opening; and ui/checkerboard.png, the 8-pixel
// checkerboard behind the custom-frame preview.
//
// Every frame picture is checked after writing: decoded again, its pixels
// must be light (blue 211 and up, or blue 210 with green 240 and up) in the
// opening and dark everywhere on the frame, as the frame fitting measures the
// opening along the middle row and column and the preview along others. The
// custom frame must be fully transparent in its opening and opaque elsewhere.
//
// Usage: make-frames [asset folder] [picture numbers...]   (default: the
// repo's assets, all pictures; 1..13 the frames, 0 the custom frame, -1 the
// checkerboard)

#include <png.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/raster_image.h"
#include "frame_procedural.h"
#include "io/jpeg_codec.h"
#include "io/png_codec.h"

namespace {

using bv::frames::Cell;
using bv::frames::Clamp01;
using bv::frames::Finish;
using bv::frames::FrameDesign;
using bv::frames::Profile;
using bv::frames::Repeat;
using bv::frames::Segment;
using bv::frames::Shape;
using bv::frames::Spot;
using bv::proc::Fbm;
using bv::proc::Hex;
using bv::proc::MixRgb;
using bv::proc::Rgb;
using bv::proc::SmoothStep;
using bv::proc::ValueNoise;

// The same quality drives the trial encodes in DarkenLightFramePixels and the file
// WriteFramePicture finally writes, so the trial decodes predict what the written file decodes to;
// both uses change together.
constexpr int kJpegQuality = 90;

// Per-side seed, so that the grain and leaf do not run on across a mitre.
uint32_t SideSeed(const Spot& p, uint32_t base) {
    // Each side gets its own seed, 101 apart; for example, side 2 with base 10 gives 212. Unsigned
    // arithmetic just wraps if the sum grows large.
    return base + 101u * static_cast<uint32_t>(p.side);
}

// A round bead of radius r centred at (0, 0) of a local patch; 0 outside.
double Dome(double a, double b, double r) {
    // q is 1 minus the squared distance over r squared, so r times sqrt(q) traces a hemisphere.
    // With r 6.5 it is 6.5 high at the centre and 0 at distance 6.5 and beyond.
    const double q = 1.0 - (a * a + b * b) / (r * r);
    return q > 0.0 ? r * std::sqrt(q) : 0.0;
}

// Pearls along a band centred at u = centre, `period` apart.
double Pearls(const Spot& p, double centre, double radius, double period) {
    const Cell c = Repeat(p, period);
    // Recomputes the period so that a whole number of cells, at least one, fills the side. A side
    // 1000 long with period 14 holds 71 cells of about 14.08. Scaling c.t by it gives a distance
    // along the side in pixels, so the bead is centred where c.t is 0 and round in both
    // directions.
    const double cellLength = p.length / std::max(1.0, std::round(p.length / period));
    return Dome(c.t * cellLength, p.u - centre, radius);
}

bool Within(double u, double u0, double u1) {
    // The interval is half-open, so a u on a band's upper edge belongs to the next band:
    // Within(115, 99, 115) is false.
    return u >= u0 && u < u1;
}

// Gold leaf: burnished (bright, sharp highlights) or matte (sanded, water gilt
// left unburnished), with a slow tone drift.
Finish Gilt(const Spot& p, uint32_t seed, Rgb gold, bool burnished) {
    Finish f;
    // The tone drifts slowly, varying over about 160 pixels along the side and 80 across. Both
    // finishes keep dirt 0.75; only metal, specular, gloss and the fine sanding differ.
    const double tone = Fbm(p.s / 160.0, p.u / 80.0, seed, 3);
    f.albedo = gold * (1.0 + 0.08 * tone);
    f.dirt = 0.75;
    if (burnished) {
        f.metal = 0.95;
        f.specular = 0.7;
        f.gloss = 50.0;
    } else {
        // The matte sand is noise at a 1.8-pixel scale, multiplied into the already toned gold.
        const double sand = ValueNoise(p.s / 1.8, p.u / 1.8, seed + 4);
        f.albedo = f.albedo * (0.84 + 0.16 * sand);
        f.metal = 0.55;
        f.specular = 0.2;
        f.gloss = 14.0;
    }
    return f;
}

const Rgb kGold = Hex(0xe8a443);

// An acanthus leaf in a cell: lobed outline, a raised body, a sunken middle
// vein and a curled tip. a across the cell in -0.5..0.5, b along the leaf 0..1.
double AcanthusLeaf(double a, double b, double size) {
    if (b <= 0.0 || b >= 1.0) return 0.0;
    // lobes swings between 0.64 and 1.0 over 3.5 cycles along the leaf, scalloping the outline. w
    // then peaks at 0.46 of the cell width near b 0.4, so the leaf is widest before its middle.
    const double lobes = 0.82 + 0.18 * std::cos(2.0 * bv::proc::kPi * 3.5 * b);
    const double w = 0.46 * std::pow(std::sin(bv::proc::kPi * std::pow(b, 0.75)), 0.7) * lobes;
    // Outside the outline the leaf adds nothing; inside, q runs from -1 to 1 across the leaf.
    if (w <= 0.0 || std::abs(a) >= w) return 0.0;
    const double q = a / w;
    // Worked case a 0, b 0.5: the body is 1, the vein takes 0.35, the side-vein term is 0 there,
    // and the tip term is 0. h is 0.65, so 4.55 for size 7.
    double h = std::sqrt(1.0 - q * q) * std::pow(std::sin(bv::proc::kPi * b), 0.5);
    h -= 0.35 * std::exp(-(q * q) / 0.02);  // middle vein
    h -= 0.12 *
         (0.5 + 0.5 * std::cos(2.0 * bv::proc::kPi * (3.0 * b + 2.0 * std::abs(q))));  // side veins
    h += 0.35 * SmoothStep(0.75, 1.0, b) * (1.0 - q * q);                              // curled tip
    // The vein terms can push h below zero near the outline; the clamp keeps the carving from
    // cutting into the backing.
    return size * std::max(0.0, h);
}

// A large acanthus leaf carved over each mitre, lying along the diagonal from
// near the outer corner towards the opening; its height above the backing,
// or 0 off it.
struct CornerLeaf {
    double start;  // along the diagonal from the outer corner
    double length;
    double width;
    double base;  // height of the block it is carved from
    double size;  // height of the carving on it

    double Height(const Spot& p, double w, double h) const {
        // cx and cy are the distances to the nearest vertical and horizontal edge, so one formula
        // serves all four corners. Rotating by 45 degrees (0.70710678 is 1 over root 2) gives
        // along, measured from the corner inwards, and across, measured over the diagonal. At x =
        // y = 100 near a corner, along is 141.4 minus start and across is 0.
        const double cx = std::min(p.x, w - p.x), cy = std::min(p.y, h - p.y);
        const double along = (cx + cy) * 0.70710678 - start;
        const double across = (cx - cy) * 0.70710678;
        const double leaf = AcanthusLeaf(across / width, along / length, size);
        // Where there is leaf, base lifts the whole carving off the backing. Elsewhere 0 is
        // returned, so callers comparing against the profile height see the leaf lose.
        return leaf > 0.0 ? base + leaf : 0.0;
    }
};

// ---- 1: silver leaf, classic ----------------------------------------------

class SilverClassic : public FrameDesign {
  public:
    SilverClassic()
        : FrameDesign(1500, 1125,
                      Profile({{0, 10, 0, 30, Shape::kConvex},
                               {10, 40, 30, 30, Shape::kLine, 8},
                               {40, 44, 30, 26},
                               {44, 98, 26, 10, Shape::kConcave},
                               {98, 100, 10, 12},
                               {100, 114, 12, 12},
                               {114, 150, 13, 7, Shape::kLine, 1.5},
                               {150, 159, 7, 7, Shape::kBead, 4},
                               {159, 165, 7, 0, Shape::kConvex}},
                              165, 0)) {}

    double Relief(const Spot& p) const override {
        // Pearls of radius 6.5 centred at u 107 span 100.5 to 113.5, inside the 99..115 band, one
        // every 14 pixels or so.
        if (Within(p.u, 99, 115)) return Pearls(p, 107, 6.5, 14);
        return 0.0;
    }

    Finish Surface(const Spot& p) const override {
        const uint32_t seed = SideSeed(p, 10);
        Finish f;
        // Leaf laid in squares: each square a slightly different tarnish, the
        // overlaps a faint line.
        const Cell leaf = Repeat(p, 86);
        // Each 86-pixel square gets a fixed tone from a hash of its index and side, shifted by 0.5
        // so that tones fall to either side of the base silver.
        const double leafTone = bv::proc::Unit(bv::proc::Hash2(leaf.index, p.side, 3)) - 0.5;
        // Darkens by up to 5% only where |leaf.t| comes within 0.012 of 0.5, a thin line at each
        // square's boundary.
        const double seam = 1.0 - 0.05 * (1.0 - SmoothStep(0.0, 0.012, 0.5 - std::abs(leaf.t)));
        const double tarnish = Fbm(p.s / 220.0, p.u / 60.0, seed, 3);
        f.albedo = Rgb{0.80, 0.80, 0.80} * (1.0 + 0.03 * leafTone + 0.08 * tarnish) * seam;
        // Tarnish pulls the silver toward brownish grey by 0.25 times the noise plus 0.05, clamped
        // to 0..1.
        f.albedo = MixRgb(f.albedo, Rgb{0.55, 0.50, 0.44}, Clamp01(0.25 * tarnish + 0.05));
        f.metal = 0.85;
        f.specular = 0.55;
        f.gloss = 45.0;
        f.dirt = 0.55;
        // The frieze override runs after the leaf colour is built, so it keeps the tarnish and
        // seams and only lowers brightness and shine.
        if (Within(p.u, 114, 150)) {
            // The frieze is sanded and matte.
            const double sand = ValueNoise(p.s / 1.3, p.u / 1.3, seed + 9);
            f.albedo = f.albedo * (0.85 + 0.12 * sand);
            f.metal = 0.45;
            f.specular = 0.15;
            f.gloss = 12.0;
        }
        return f;
    }
};

// ---- 3: walnut with a cream mat ---------------------------------------------

class WalnutWithMat : public FrameDesign {
  public:
    WalnutWithMat()
        : FrameDesign(1500, 1125,
                      Profile({{0, 8, 0, 26, Shape::kConvex},
                               {8, 28, 26, 30, Shape::kLine, 2},
                               {28, 86, 30, 12, Shape::kConcave},
                               {86, 98, 12, 12, Shape::kBead, 6},
                               {98, 106, 12, 10},
                               {106, 110, 10, 0, Shape::kConvex},
                               {110, 224, 0, 0},
                               {224, 230, 0, -5}},
                              230, -5)) {}

    // The wood moulding and the bevelled cut of the mat count as joined; the flat mat between them
    // does not.
    bool Joined(const Spot& p) const override { return p.u < 110 || p.u >= 224; }

    Finish Surface(const Spot& p) const override {
        Finish f;
        if (p.u < 110) {
            const auto g = bv::frames::WoodGrain(p.s, p.u, SideSeed(p, 30), 13.0);
            f.albedo = bv::frames::WoodColour(g, Hex(0x6e4a2f), Hex(0x3a2416));
            f.specular = 0.30;
            f.gloss = 30.0;
            f.sheen = 0.10;
            f.dirt = 0.3;
        } else if (p.u < 224) {
            // The paper noise is keyed to image x and y rather than side coordinates, so the mat's
            // tooth runs on unbroken through the corners instead of restarting per side.
            const double paper = ValueNoise(p.x / 1.5, p.y / 1.5, 31) * 0.012 +
                                 Fbm(p.x / 90.0, p.y / 90.0, 32, 2) * 0.01;
            f.albedo = Hex(0xe2d8bf) * (1.0 + paper);
        } else {
            f.albedo = Hex(0xf3efe4);  // the board's core shows on the cut
        }
        return f;
    }
};

// ---- 4: ornate gilt -----------------------------------------------------------

class OrnateGilt : public FrameDesign {
  public:
    OrnateGilt()
        : FrameDesign(1500, 1125,
                      Profile({{0, 8, 0, 28, Shape::kConvex},
                               {8, 30, 28, 28},
                               {30, 34, 28, 26},
                               {34, 92, 26, 26, Shape::kLine, 20},
                               {92, 96, 26, 22},
                               {96, 106, 22, 22},
                               {106, 150, 22, 12, Shape::kConcave},
                               {150, 168, 12, 12},
                               {168, 186, 13, 6},
                               {186, 194, 6, 6},
                               {194, 200, 6, 0, Shape::kConvex}},
                              200, 0)) {}

    double Relief(const Spot& p) const override {
        // If the corner leaf rises above the band's own surface (profile plus carving), the relief
        // becomes the difference, so the total height equals the leaf. With profile 26, carving 3
        // and leaf 60, the relief is 34.
        const double carved = BandRelief(p);
        const double corner = kCorner.Height(p, width(), height());
        const double below = profile().Height(p.u) + carved;
        return corner > below ? corner - profile().Height(p.u) : carved;
    }

    bool Standing(const Spot& p) const override {
        // Repeats Relief's comparison, so Surface and Joined agree with Relief about where the
        // leaf wins.
        return kCorner.Height(p, width(), height()) > profile().Height(p.u) + BandRelief(p);
    }
    bool Joined(const Spot& p) const override { return !Standing(p); }

    Finish Surface(const Spot& p) const override {
        // The leaf and everything outside the 106..150 cove are burnished; only the cove is matte
        // gold.
        return Gilt(p, SideSeed(p, 40), kGold, Standing(p) || !Within(p.u, 106, 150));
    }

  private:
    // The leaf runs from 8 to 148 along the diagonal, reaches up to 36.8 to either side (0.46 of
    // 80), and stands on a block 44 high with up to 26 of carving on top.
    static constexpr CornerLeaf kCorner{8.0, 140.0, 80.0, 44.0, 26.0};

    static double BandRelief(const Spot& p) {
        // Pearls of radius 9 every 19 pixels, so neighbours of diameter 18 almost touch.
        if (Within(p.u, 8, 31)) return Pearls(p, 19, 9.0, 19);
        if (Within(p.u, 34, 92)) {
            // Gadroons: twisted flutes round the torus.
            const double t = (p.u - 34) / 58.0;
            const Cell c = Repeat(p, 26, 0.9 * t);
            const double flute = 0.5 + 0.5 * std::cos(2.0 * bv::proc::kPi * c.t);
            return -5.0 * flute * std::sin(bv::proc::kPi * t);
        }
        if (Within(p.u, 150, 168)) return EggAndDart(p);
        // This band starts at 185, one pixel into the 168..186 profile segment, and holds small
        // pearls, radius 3.6, every 8 pixels.
        if (Within(p.u, 185, 195)) return Pearls(p, 190, 3.6, 8);
        return 0.0;
    }

    static double EggAndDart(const Spot& p) {
        const Cell c = Repeat(p, 22);
        // a is the distance along the side from the cell's middle (period 22); b is the distance
        // across from the band's middle at 159.
        const double a = c.t * 22.0, b = p.u - 159.0;
        // Dividing a by 0.8 shrinks the egg along the side to a half-length of 5.6 while it stays
        // 7 across. Its height is scaled to at most 5.6.
        const double egg = Dome(a / 0.8, b, 7.0) * 0.8;
        const double dart =
            std::abs(std::abs(a) - 11.0) < 1.6 ? 3.5 * (1.0 - std::abs(b) / 9.0) : 0.0;
        return std::max(egg, std::max(0.0, dart));
    }
};

// A flat mat board: fine paper tooth and a little cloudiness.
Finish MatBoard(const Spot& p, Rgb colour, uint32_t seed) {
    Finish f;
    // Paper tooth at 1.5 pixels plus clouds at 90 pixels, weighted 0.012 and 0.01. Both use image
    // x and y, so a mat shows no seam at the corners.
    const double paper = ValueNoise(p.x / 1.5, p.y / 1.5, seed) * 0.012 +
                         Fbm(p.x / 90.0, p.y / 90.0, seed + 1, 2) * 0.01;
    f.albedo = colour * (1.0 + paper);
    return f;
}

// ---- 2: white painted -----------------------------------------------------------

class WhitePainted : public FrameDesign {
  public:
    WhitePainted()
        : FrameDesign(1500, 1125,
                      Profile({{0, 6, 0, 18, Shape::kConvex},
                               {6, 108, 18, 15, Shape::kLine, 1},
                               {108, 111, 15, 11},
                               {111, 114, 11, 15},
                               {114, 120, 15, 15},
                               {120, 142, 15, 4, Shape::kConvex},
                               {142, 146, 4, 4},
                               {146, 150, 4, 0, Shape::kConvex}},
                              150, 0)) {}

    double Relief(const Spot& p) const override {
        // Brush marks along the side, and the grain telegraphing through.
        const uint32_t seed = SideSeed(p, 20);
        // Streaks stretched along the side (scale 90 along, 1.6 across) plus a finer layer, with
        // heights of 0.15 and 0.06.
        return 0.15 * ValueNoise(p.s / 90.0, p.u / 1.6, seed) +
               0.06 * ValueNoise(p.s / 12.0, p.u / 0.8, seed + 1);
    }

    Finish Surface(const Spot& p) const override {
        Finish f;
        // Only a 2% tone drift over long distances, so the paint reads as one even white.
        const double drift = Fbm(p.s / 300.0, p.u / 100.0, SideSeed(p, 21), 2);
        f.albedo = Hex(0xeeece6) * (1.0 + 0.02 * drift);
        f.specular = 0.12;
        f.gloss = 22.0;
        f.dirt = 0.25;
        return f;
    }
};

// ---- 5: black lacquer with a white mat --------------------------------------------

class BlackWithMat : public FrameDesign {
  public:
    BlackWithMat()
        : FrameDesign(1500, 1125,
                      Profile({{0, 5, 0, 20, Shape::kConvex},
                               {5, 40, 20, 22, Shape::kLine, 2},
                               {40, 48, 22, 14, Shape::kConvex},
                               {48, 52, 14, 14},
                               {52, 55, 14, 0, Shape::kConvex},
                               {55, 224, 0, 0},
                               {224, 230, 0, -5}},
                              230, -5)) {}

    // As with the walnut frame, the moulding (u below 55) and the mat's bevelled cut are joined,
    // but the mat is not.
    bool Joined(const Spot& p) const override { return p.u < 55 || p.u >= 224; }

    Finish Surface(const Spot& p) const override {
        if (p.u < 55) {
            Finish f;
            // Near-black lacquer whose tone moves with noise by up to 15%, with the highest gloss
            // of the set.
            f.albedo = Hex(0x111112) * (1.0 + 0.15 * Fbm(p.s / 200.0, p.u / 40.0, 50, 2));
            f.specular = 0.9;
            f.gloss = 80.0;
            f.sheen = 0.35;
            return f;
        }
        if (p.u < 224) return MatBoard(p, Hex(0xe9e6dd), 51);
        Finish f;
        f.albedo = Hex(0xf4f2ec);
        return f;
    }
};

// ---- 6: brushed aluminium -------------------------------------------------------------

class BrushedAluminium : public FrameDesign {
  public:
    BrushedAluminium()
        : FrameDesign(2551, 1945,
                      Profile({{0, 5, 0, 22, Shape::kConvex},
                               {5, 170, 22, 22},
                               {170, 200, 22, 8},
                               {200, 240, 8, 8},
                               {240, 246, 8, 12, Shape::kConvex},
                               {246, 255, 12, 2},
                               {255, 260, 2, 0}},
                              260, 0)) {}

    double Relief(const Spot& p) const override {
        // The relief uses seed 60 and Surface uses 61, so the raised streaks and the colour
        // streaks are independent patterns.
        return 0.25 * bv::frames::BrushedStreaks(p.s, p.u, SideSeed(p, 60));
    }

    Finish Surface(const Spot& p) const override {
        Finish f;
        const double streak = bv::frames::BrushedStreaks(p.s, p.u, SideSeed(p, 61));
        f.albedo = Hex(0xc8cacc) * (1.0 + 0.10 * streak);
        f.metal = 0.85;
        f.specular = 0.45;
        f.gloss = 22.0;
        f.dirt = 0.2;
        return f;
    }
};

// ---- 7: weathered grey wood -------------------------------------------------------------

class WeatheredWood : public FrameDesign {
  public:
    WeatheredWood()
        : FrameDesign(892, 600,
                      Profile({{0, 7, 0, 16, Shape::kConvex},
                               {7, 84, 16, 15, Shape::kLine, 1},
                               {84, 96, 15, 5, Shape::kConvex},
                               {96, 100, 5, 0}},
                              100, 0)) {}

    double Relief(const Spot& p) const override {
        // Scaling u by 0.8 widens the grain across the side. Surface makes the same call with the
        // same seed 70, so the colour bands line up with these heights.
        const auto g = bv::frames::WoodGrain(p.s, p.u * 0.8, SideSeed(p, 70), 13.0);
        // Weathering eats the soft early wood, leaving the late wood standing.
        double h = 1.6 * g.late - 0.8 * g.pore;
        // Cracks along the grain.
        const double crack = std::abs(ValueNoise(p.s / 180.0, p.u / 9.0, SideSeed(p, 71)));
        // |noise| is near zero only along thin lines where the noise changes sign, giving cracks
        // up to 2.5 deep. The slow second noise admits them on some stretches of the side only.
        h -= 2.5 * (1.0 - SmoothStep(0.0, 0.05, crack)) *
             SmoothStep(0.2, 0.5, ValueNoise(p.s / 300.0, 0.0, SideSeed(p, 72)));
        // Dents.
        const auto dent = bv::proc::CellNoise(p.s / 40.0, p.u / 40.0, SideSeed(p, 73));
        // Only cells whose id has its three low bits clear get a dent: 2 deep at f1 0, fading to
        // nothing at f1 0.35.
        if ((dent.id & 7u) == 0) h -= 2.0 * (1.0 - SmoothStep(0.0, 0.35, dent.f1));
        return h;
    }

    Finish Surface(const Spot& p) const override {
        Finish f;
        const auto g = bv::frames::WoodGrain(p.s, p.u * 0.8, SideSeed(p, 70), 13.0);
        f.albedo = bv::frames::WoodColour(g, Hex(0xa6a39e), Hex(0x6e6b66));
        // Silvered where the weather reached it, browner where it did not.
        const double worn = Fbm(p.s / 160.0, p.u / 40.0, SideSeed(p, 74), 3);
        // Blends toward a tinted, 10% brighter copy of the wood by 0.5 times worn plus 0.2,
        // clamped to 0..1.
        f.albedo = MixRgb(f.albedo, f.albedo * Hex(0xc4b8a8) * 1.1, Clamp01(0.5 * worn + 0.2));
        f.specular = 0.05;
        f.gloss = 8.0;
        f.dirt = 0.6;
        return f;
    }
};

// ---- 8: light oak ----------------------------------------------------------------------------

class LightOak : public FrameDesign {
  public:
    LightOak()
        : FrameDesign(1800, 1453,
                      Profile({{0, 10, 0, 30, Shape::kConvex},
                               {10, 165, 30, 26, Shape::kLine, 2},
                               {165, 182, 26, 14, Shape::kConcave},
                               {182, 196, 14, 14},
                               {196, 204, 14, 6},
                               {204, 210, 6, 0, Shape::kConvex}},
                              210, 0)) {}

    double Relief(const Spot& p) const override {
        const auto g = bv::frames::WoodGrain(p.s, p.u, SideSeed(p, 80), 16.0);
        // Pores sink by 0.35. Surface uses the same seed and scale, so the sunken pores match the
        // coloured grain.
        return -0.35 * g.pore;
    }

    Finish Surface(const Spot& p) const override {
        Finish f;
        const uint32_t seed = SideSeed(p, 80);
        const auto g = bv::frames::WoodGrain(p.s, p.u, seed, 16.0);
        f.albedo = bv::frames::WoodColour(g, Hex(0xcfa56d), Hex(0xa57a4a));
        f.specular = 0.15;
        f.gloss = 20.0;
        f.dirt = 0.2;
        return f;
    }
};

// ---- 9: mahogany with a gold slip ---------------------------------------------------------

class MahoganyGoldSlip : public FrameDesign {
  public:
    MahoganyGoldSlip()
        : FrameDesign(1796, 1496,
                      Profile({{0, 10, 0, 15, Shape::kConvex},
                               {10, 110, 15, 34, Shape::kLine, -3},
                               {110, 140, 34, 34, Shape::kLine, 8},
                               {140, 150, 34, 12, Shape::kConvex},
                               {150, 160, 12, 12, Shape::kBead, 5},
                               {160, 180, 12, 5, Shape::kConcave},
                               {180, 185, 5, 0, Shape::kConvex}},
                              185, 0)) {}

    Finish Surface(const Spot& p) const override {
        // The gold slip starts at u 150: the bead up to 160 is burnished and the cove beyond it is
        // matte.
        if (p.u >= 150) return Gilt(p, SideSeed(p, 91), kGold, p.u < 160);
        Finish f;
        const auto g = bv::frames::WoodGrain(p.s, p.u, SideSeed(p, 90), 12.0);
        f.albedo = bv::frames::WoodColour(g, Hex(0x5e2616), Hex(0x3a150a));
        f.specular = 0.5;
        f.gloss = 60.0;
        f.sheen = 0.2;
        f.dirt = 0.3;
        return f;
    }
};

// ---- 10: black ripple moulding -------------------------------------------------------------

class BlackRipple : public FrameDesign {
  public:
    BlackRipple()
        : FrameDesign(1800, 1475,
                      Profile({{0, 8, 0, 30, Shape::kConvex},
                               {8, 46, 30, 30, Shape::kLine, 6},
                               {46, 52, 30, 26},
                               {52, 120, 26, 14, Shape::kConcave},
                               {120, 126, 14, 16},
                               {126, 160, 16, 16, Shape::kLine, 5},
                               {160, 166, 16, 12},
                               {166, 192, 12, 6, Shape::kConcave},
                               {192, 200, 6, 0, Shape::kConvex}},
                              200, 0)) {}

    double Relief(const Spot& p) const override {
        const double twoPi = 2.0 * bv::proc::kPi;
        if (Within(p.u, 8, 46) || Within(p.u, 126, 160)) {
            // edge runs 0..1 across whichever flat holds u. The ripple repeats every 7 pixels
            // along the side, its phase bent by sin(u / 4), with amplitude 1.1 faded to zero at
            // each flat's edges.
            const double edge = Within(p.u, 8, 46) ? (p.u - 8) / 38.0 : (p.u - 126) / 34.0;
            return 1.1 * std::sin(twoPi * p.s / 7.0 + 0.8 * std::sin(p.u / 4.0)) *
                   std::sin(bv::proc::kPi * edge);
        }
        if (Within(p.u, 52, 120)) {
            // In the cove the ripples are wider, period 26 and amplitude 1.6, and bend across the
            // cove by 2.2 sin(2 pi t).
            const double t = (p.u - 52) / 68.0;
            return 1.6 * std::sin(twoPi * p.s / 26.0 + 2.2 * std::sin(twoPi * t)) *
                   std::sin(bv::proc::kPi * t);
        }
        return 0.0;
    }

    Finish Surface(const Spot& p) const override {
        // Everything from u 166 outwards, the inner cove and lip, is burnished gold.
        if (p.u >= 166) return Gilt(p, SideSeed(p, 101), kGold, true);
        Finish f;
        f.albedo = Hex(0x0d0b0a) * (1.0 + 0.2 * Fbm(p.s / 150.0, p.u / 40.0, SideSeed(p, 100), 2));
        f.specular = 0.85;
        f.gloss = 70.0;
        f.sheen = 0.35;
        return f;
    }
};

// ---- 11: antique gold with a linen liner ------------------------------------------------------

class AntiqueGoldLinen : public FrameDesign {
  public:
    AntiqueGoldLinen()
        : FrameDesign(1800, 1514,
                      Profile({{0, 8, 0, 34, Shape::kConvex},
                               {8, 40, 34, 38, Shape::kLine, 4},
                               {40, 46, 38, 32},
                               {46, 110, 32, 20, Shape::kConcave},
                               {110, 136, 20, 22, Shape::kLine, 6},
                               {136, 152, 22, 12, Shape::kConvex},
                               {152, 160, 12, 6},
                               {160, 164, 6, 4},
                               {164, 250, 4, 1},
                               {250, 262, 1, 4, Shape::kConvex},
                               {262, 270, 4, 0, Shape::kConvex}},
                              270, 0)) {}

    double Relief(const Spot& p) const override {
        if (Within(p.u, 8, 40)) {
            const Cell c = Repeat(p, 30);
            // c.t gives the position across the cell and (u - 8) / 32 the position along the band,
            // so each leaf fills the band from one edge to the other, up to 7 high.
            return AcanthusLeaf(c.t, (p.u - 8) / 32.0, 7.0);
        }
        if (Within(p.u, 110, 136)) return Pearls(p, 123, 9.5, 21);
        // The weave is keyed to image x and y, so the linen runs on unbroken around the corners.
        if (Within(p.u, 160, 250)) return 0.35 * bv::frames::Linen(p.x, p.y, 110);
        return 0.0;
    }

    Finish Surface(const Spot& p) const override {
        const uint32_t seed = SideSeed(p, 111);
        if (Within(p.u, 160, 250)) {
            Finish f;
            const double weave = bv::frames::Linen(p.x, p.y, 110);
            f.albedo = Hex(0xcdbb9b) * (1.0 + 0.06 * weave);
            f.dirt = 0.2;
            return f;
        }
        Finish f = Gilt(p, seed, Hex(0xd49a48), !Within(p.u, 46, 110));
        // Rubbed through to the red bole on the high points and edges.
        const double wear = Fbm(p.s / 35.0, p.u / 12.0, seed + 5, 3);
        // high is 0 up to height 30 and reaches 1 at 38. A height of 34 gives 0.5.
        const double high = bv::frames::Clamp01((profile().Height(p.u) + Relief(p) - 30.0) / 8.0);
        // With wear 0.2 and high 1, the argument is 0.5, rub is 1, the albedo moves 60% toward the
        // red bole, and metal drops to 0.3 of its value.
        const double rub = SmoothStep(0.15, 0.45, wear + 0.5 * high - 0.2);
        f.albedo = MixRgb(f.albedo, Hex(0x7a3320), 0.6 * rub);
        f.metal *= 1.0 - 0.7 * rub;
        f.dirt = 0.9;
        return f;
    }
};

// ---- 12: thin bronze with a double mat ----------------------------------------------------------

class BronzeDoubleMat : public FrameDesign {
  public:
    BronzeDoubleMat()
        : FrameDesign(1800, 1466,
                      Profile({{0, 4, 0, 14, Shape::kConvex},
                               {4, 36, 14, 14, Shape::kLine, 1.5},
                               {36, 42, 14, 4, Shape::kConvex},
                               {42, 45, 4, 0},
                               {45, 200, 0, 0},
                               {200, 205, 0, -4},
                               {205, 211, -4, -4},
                               {211, 215, -4, -8}},
                              215, -8)) {}

    bool Joined(const Spot& p) const override {
        // The bronze moulding, the first mat's bevel (200..205) and the second mat's bevel (from
        // 211) are joined. The two flat mats are not.
        return p.u < 45 || Within(p.u, 200, 205) || p.u >= 211;
    }

    double Relief(const Spot& p) const override {
        if (p.u < 45) return 0.15 * bv::frames::BrushedStreaks(p.s, p.u, SideSeed(p, 120));
        return 0.0;
    }

    Finish Surface(const Spot& p) const override {
        if (p.u < 45) {
            Finish f;
            const double streak = bv::frames::BrushedStreaks(p.s, p.u, SideSeed(p, 121));
            f.albedo = Hex(0xb8925f) * (1.0 + 0.06 * streak);
            f.metal = 0.92;
            f.specular = 0.6;
            f.gloss = 35.0;
            return f;
        }
        // From the inside out: a dark grey-green mat, the white core on its cut, then a second,
        // cream mat whose cut beyond 211 has the same colour.
        if (p.u < 200) return MatBoard(p, Hex(0x56605c), 122);
        if (p.u < 205) return MatBoard(p, Hex(0xeae6dc), 123);  // the outer mat's white core
        return MatBoard(p, Hex(0xe4ddcc), 124);
    }
};

// ---- 13: whitewashed wood -----------------------------------------------------------------------

class Whitewashed : public FrameDesign {
  public:
    Whitewashed()
        : FrameDesign(799, 598,
                      Profile({{0, 5, 0, 12, Shape::kConvex},
                               {5, 30, 12, 22, Shape::kConvex},
                               {30, 70, 22, 8, Shape::kConvex},
                               {70, 80, 8, 8},
                               {80, 86, 8, 3},
                               {86, 90, 3, 0, Shape::kConvex}},
                              90, 0)) {}

    double Relief(const Spot& p) const override {
        const auto g = bv::frames::WoodGrain(p.s, p.u, SideSeed(p, 130), 8.0);
        return 0.5 * g.late - 0.4 * g.pore;
    }

    Finish Surface(const Spot& p) const override {
        Finish f;
        const auto g = bv::frames::WoodGrain(p.s, p.u, SideSeed(p, 130), 8.0);
        const Rgb wood = bv::frames::WoodColour(g, Hex(0x968f86), Hex(0x6a645d));
        // The wash lies thicker in the pores and thinner on the late wood.
        const double wash = 0.62 + 0.25 * g.pore - 0.2 * g.late +
                            0.08 * Fbm(p.s / 80.0, p.u / 30.0, SideSeed(p, 131), 2);
        f.albedo = MixRgb(wood, Hex(0xe6e3dc), Clamp01(wash));
        f.specular = 0.05;
        f.gloss = 10.0;
        f.dirt = 0.3;
        return f;
    }
};

// A laurel torus: pairs of pointed leaves with a sunken midrib, angled to
// either side of the band's middle and overlapping like scales along it.
double LaurelLeaf(double a, double b, double length, double width, double height) {
    // t runs 0..1 over a leaf centred at a = 0; outside that span the leaf is empty.
    const double t = a / length + 0.5;  // 0 at the stalk, 1 at the tip
    if (t <= 0.0 || t >= 1.0) return 0.0;
    // The half-width peaks at width where t to the power 0.8 is 0.5, about t 0.42, so the stalk
    // end is fuller than the tip.
    const double w = width * std::pow(std::sin(bv::proc::kPi * std::pow(t, 0.8)), 0.9);
    if (std::abs(b) >= w) return 0.0;
    const double q = b / w;
    // The leaf thickens from 0.55 of height at its ends to full height in the middle, minus a
    // narrow sunken midrib.
    double h = height * std::sqrt(1.0 - q * q) * (0.55 + 0.45 * std::sin(bv::proc::kPi * t));
    h -= 0.3 * height * std::exp(-(q * q) / 0.015);
    return std::max(0.0, h);
}

double LaurelTorus(const Spot& p, double u0, double u1, double period) {
    // Like Pearls, fits a whole number of cells, at least one, into the side.
    const double count = std::max(1.0, std::round(p.length / period));
    const double cell = p.length / count;
    // along is measured from the side's middle, so the leaf pattern is laid out symmetrically
    // about the middle of each side.
    const double along = p.s - 0.5 * p.length;
    const double mid = 0.5 * (u0 + u1), half = 0.5 * (u1 - u0);
    const double angle = 0.38, c = std::cos(angle), sn = std::sin(angle);
    double h = 0.0;
    // A leaf is 1.9 cells long and reaches beyond its own cell, so several neighbouring cells are
    // tried. h keeps the highest leaf at this spot, which makes the leaves overlap like scales.
    const double k0 = std::floor(along / cell);
    for (double k = k0 - 2; k <= k0 + 1; ++k) {
        for (int row = -1; row <= 1; row += 2) {
            // Leaf centre and axis: running along the side, tilted outwards.
            const double cx = (k + 0.5 + (row > 0 ? 0.5 : 0.0)) * cell;
            const double cy = mid + row * 0.38 * half;
            // Multiplying dy by row mirrors one row onto the other, so both rows tilt away from
            // the middle by the same 0.38-radian angle.
            const double dx = along - cx, dy = (p.u - cy) * row;
            const double a = dx * c + dy * sn, b = -dx * sn + dy * c;
            // On the custom frame's 28..100 band, half is 36, the rows sit 13.68 either side of u
            // 64, and each leaf is up to 15.12 wide and 19.8 high.
            h = std::max(h, LaurelLeaf(a, b, 1.9 * cell, 0.42 * half, 0.55 * half));
        }
    }
    return h;
}

// ---- the custom frame: carved gold with acanthus leaves ----------------------------------------

class CarvedGold : public FrameDesign {
  public:
    CarvedGold()
        : FrameDesign(1500, 1516,
                      Profile({{0, 8, 0, 30, Shape::kConvex},
                               {8, 24, 30, 30},
                               {24, 28, 30, 28},
                               {28, 100, 28, 32, Shape::kLine, 16},
                               {100, 106, 32, 24},
                               {106, 150, 24, 14, Shape::kConcave},
                               {150, 170, 14, 18, Shape::kLine, 4},
                               {170, 200, 18, 8},
                               {200, 204, 8, 8},
                               {204, 210, 8, 0, Shape::kConvex}},
                              210, 0)) {}

    double Relief(const Spot& p) const override {
        const double carved = BandRelief(p);
        const double corner = kCorner.Height(p, width(), height());
        const double below = profile().Height(p.u) + carved;
        // Same rule as OrnateGilt::Relief: where the corner leaf rises above the band's surface,
        // the relief lifts the total height to the leaf.
        return corner > below ? corner - profile().Height(p.u) : carved;
    }

    bool Standing(const Spot& p) const override {
        return kCorner.Height(p, width(), height()) > profile().Height(p.u) + BandRelief(p);
    }
    bool Joined(const Spot& p) const override { return !Standing(p); }

    Finish Surface(const Spot& p) const override {
        return Gilt(p, SideSeed(p, 140), kGold, Standing(p) || !Within(p.u, 106, 150));
    }

  private:
    // The leaf runs from 10 to 160 along the diagonal, reaches up to about 39 to either side, and
    // stands on a 52-high block with up to 30 of carving.
    static constexpr CornerLeaf kCorner{10.0, 150.0, 85.0, 52.0, 30.0};

    static double BandRelief(const Spot& p) {
        if (Within(p.u, 8, 25)) return Pearls(p, 16, 7.0, 15);
        if (Within(p.u, 28, 100)) return LaurelTorus(p, 28, 100, 40);
        if (Within(p.u, 150, 170)) {
            // A twisted rope.
            const double t = (p.u - 150) / 20.0;
            // The rope repeats every 12 pixels and is sunk up to 2.5, fading to zero at both edges
            // of the 150..170 band.
            const Cell c = Repeat(p, 12, 0.8 * t);
            return -2.5 * (0.5 + 0.5 * std::cos(2.0 * bv::proc::kPi * c.t)) *
                   std::sin(bv::proc::kPi * t);
        }
        // The 199..205 band spans the profile's 200..204 flat, with tiny pearls of radius 2.6
        // every 6 pixels.
        if (Within(p.u, 199, 205)) return Pearls(p, 202, 2.6, 6);
        return 0.0;
    }
};

// ---- the set -------------------------------------------------------------------

struct FramePicture {
    int number;
    std::unique_ptr<FrameDesign> design;
    // Passed as RenderFrame's second argument; frames 7 and 13 use 3, all others 2.
    int samples;
};

// Each call builds fresh designs, owned by the returned vector. The numbers 1..13 set the file
// names, whatever order the classes are defined in.
std::vector<FramePicture> AllFrames() {
    std::vector<FramePicture> all;
    all.push_back({1, std::make_unique<SilverClassic>(), 2});
    all.push_back({2, std::make_unique<WhitePainted>(), 2});
    all.push_back({3, std::make_unique<WalnutWithMat>(), 2});
    all.push_back({4, std::make_unique<OrnateGilt>(), 2});
    all.push_back({5, std::make_unique<BlackWithMat>(), 2});
    all.push_back({6, std::make_unique<BrushedAluminium>(), 2});
    all.push_back({7, std::make_unique<WeatheredWood>(), 3});
    all.push_back({8, std::make_unique<LightOak>(), 2});
    all.push_back({9, std::make_unique<MahoganyGoldSlip>(), 2});
    all.push_back({10, std::make_unique<BlackRipple>(), 2});
    all.push_back({11, std::make_unique<AntiqueGoldLinen>(), 2});
    all.push_back({12, std::make_unique<BronzeDoubleMat>(), 2});
    all.push_back({13, std::make_unique<Whitewashed>(), 3});
    return all;
}

// ---- checks --------------------------------------------------------------------

bool LightPixel(const uint8_t* bgr) {
    // Three bytes per pixel, with blue as the highest part of the number, then green, then red. A
    // single threshold therefore matches the light rule given at the top: blue 210, green 240, red
    // 0 is exactly 13824000.
    const int number = bgr[0] * 65536 + bgr[1] * 256 + bgr[2];
    return number >= 13824000;
}

bool InOpening(const bv::RasterImage& img, int border, int x, int y) {
    // The opening is the rectangle inside a border of equal width on all sides; for 1500 wide with
    // border 165, x from 165 to 1334.
    return x >= border && y >= border && x < img.width() - border && y < img.height() - border;
}

// The light pixels must be exactly the opening (the frame fitting measures it
// along the middle row and column, the frames preview along other lines): a
// reason when they are not, empty when they are.
std::string CheckOpening(const bv::RasterImage& img, int border) {
    // Scans rows from the top and reports only the first pixel on the wrong side of the light/dark
    // split, or an empty string when none is.
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            const bool opening = InOpening(img, border, x, y);
            if (LightPixel(img.row(y) + 3 * x) != opening) {
                char fault[96];
                std::snprintf(fault, sizeof fault, "(%d, %d) is %s", x, y,
                              opening ? "dark in the opening" : "light on the frame");
                return fault;
            }
        }
    }
    return {};
}

std::string FrameName(int number) {
    char name[32];
    // Two digits, zero-padded: 7 gives frame07.jpg.
    std::snprintf(name, sizeof name, "frame%02d.jpg", number);
    return name;
}

// JPEG ringing can lift a highlight next to a dark edge into the light
// range. Such pixels of the frame (and their neighbours) are darkened a
// little and the picture encoded again, until the whole frame, not only its
// middle row and column, decodes dark.
void DarkenLightFramePixels(bv::RasterImage& img, int border) {
    // Each of up to six rounds encodes at the file's quality and decodes in memory. It stops on a
    // codec error or once no frame pixel decodes light; after six rounds light pixels may remain,
    // and the check after writing then reports them.
    for (int round = 0; round < 6; ++round) {
        bv::Result<std::vector<uint8_t>> bytes = bv::EncodeJpeg(img, kJpegQuality);
        if (!bytes.ok()) return;
        bv::Result<bv::RasterImage> back = bv::DecodeJpeg(*bytes);
        if (!back.ok()) return;
        int found = 0;
        for (int y = 0; y < img.height(); ++y) {
            for (int x = 0; x < img.width(); ++x) {
                if (InOpening(img, border, x, y) || !LightPixel(back->row(y) + 3 * x)) continue;
                ++found;
                for (int v = std::max(0, y - 1); v <= std::min(img.height() - 1, y + 1); ++v) {
                    for (int u = std::max(0, x - 1); u <= std::min(img.width() - 1, x + 1); ++u) {
                        // Opening pixels are never darkened, so the opening stays light. A frame
                        // pixel next to several light pixels is scaled once for each of them in
                        // the same round.
                        if (InOpening(img, border, u, v)) continue;
                        uint8_t* p = img.row(v) + 3 * u;
                        // Integer scaling by 15/16 per channel: 224 becomes 210 and 255 becomes
                        // 239.
                        for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>(p[c] * 15 / 16);
                    }
                }
            }
        }
        if (found == 0) return;
    }
}

bool WriteFramePicture(const FramePicture& f, const std::filesystem::path& folder) {
    // The false argument gives an opaque picture; its pixels are read three bytes each by the
    // checks and the darkening.
    bv::RasterImage img = bv::frames::RenderFrame(*f.design, f.samples, false);
    DarkenLightFramePixels(img, f.design->border());
    const std::string path = (folder / "frames" / FrameName(f.number)).string();
    if (const bv::Status s = bv::WriteJpeg(img, path, kJpegQuality); !s) {
        std::fprintf(stderr, "make-frames: %s\n", s.message().c_str());
        return false;
    }
    // Reads back the file actually written, so the check covers what the frame fitting will later
    // load rather than the in-memory trial.
    bv::Result<bv::RasterImage> back = bv::ReadJpeg(path);
    if (!back.ok()) {
        std::fprintf(stderr, "make-frames: %s\n", back.message().c_str());
        return false;
    }
    if (const std::string fault = CheckOpening(*back, f.design->border()); !fault.empty()) {
        std::fprintf(stderr, "make-frames: %s: %s\n", path.c_str(), fault.c_str());
        return false;
    }
    // Prints the file's size in bytes, read from disk.
    std::printf("wrote %s (%d x %d, %lld bytes)\n", path.c_str(), img.width(), img.height(),
                static_cast<long long>(std::filesystem::file_size(path)));
    return true;
}

// The custom frame keeps its alpha: libpng directly, 8-bit RGBA.
bool WritePngWithAlpha(const bv::RasterImage& img, const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    // Creates the info struct only once the write struct exists; ok stays true only if both were
    // created.
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    std::vector<uint8_t> rgba(static_cast<size_t>(img.width()) * 4);
    bool ok = png && info;
    // On a libpng error, control returns here with a nonzero value and the else branch marks the
    // write failed. The rgba buffer is allocated before setjmp, so it is unaffected by the jump.
    if (ok && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_set_compression_level(png, 9);
        png_set_IHDR(png, info, img.width(), img.height(), 8, PNG_COLOR_TYPE_RGB_ALPHA,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < img.height(); ++y) {
            const uint8_t* src = img.row(y);
            for (int x = 0; x < img.width(); ++x) {
                // The source is four bytes per pixel with red and blue in the opposite order;
                // swapping them writes RGBA with alpha unchanged.
                rgba[4 * x + 0] = src[4 * x + 2];
                rgba[4 * x + 1] = src[4 * x + 1];
                rgba[4 * x + 2] = src[4 * x + 0];
                rgba[4 * x + 3] = src[4 * x + 3];
            }
            png_write_row(png, rgba.data());
        }
        png_write_end(png, nullptr);
    } else {
        ok = false;
    }
    // Passes null for a struct that was never created, so cleanup works after any of the failures
    // above.
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    // Closes the file in every case; a failed close also counts as a failed write.
    return std::fclose(file) == 0 && ok;
}

// The custom frame must be opaque on the frame and fully transparent in the
// opening, which auto-fit measures along the middle row and column.
std::string CheckTransparentOpening(const bv::RasterImage& img, int border) {
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            // Only exact values pass: any partly transparent pixel at the opening's edge fails the
            // check.
            const int expected = InOpening(img, border, x, y) ? 0 : 255;
            if (img.Alpha(x, y) != expected) {
                char fault[96];
                std::snprintf(fault, sizeof fault, "(%d, %d) has alpha %d instead of %d", x, y,
                              img.Alpha(x, y), expected);
                return fault;
            }
        }
    }
    return {};
}

bool WriteCustomFrame(const std::filesystem::path& folder) {
    const CarvedGold design;
    // The true argument makes the opening transparent, which WritePngWithAlpha and
    // CheckTransparentOpening depend on.
    const bv::RasterImage img = bv::frames::RenderFrame(design, 2, true);
    const std::string path = (folder / "frames" / "custom_frame.png").string();
    if (!WritePngWithAlpha(img, path)) {
        std::fprintf(stderr, "make-frames: cannot write %s\n", path.c_str());
        return false;
    }
    // Decoded again with alpha so that the check sees the alpha actually stored in the file.
    bv::Result<bv::RasterImage> back = bv::ReadPngWithAlpha(path);
    if (!back.ok()) {
        std::fprintf(stderr, "make-frames: %s\n", back.message().c_str());
        return false;
    }
    if (const std::string fault = CheckTransparentOpening(*back, design.border()); !fault.empty()) {
        std::fprintf(stderr, "make-frames: %s: %s\n", path.c_str(), fault.c_str());
        return false;
    }
    std::printf("wrote %s (%d x %d, %lld bytes)\n", path.c_str(), img.width(), img.height(),
                static_cast<long long>(std::filesystem::file_size(path)));
    return true;
}

// White and light grey squares of 8 pixels, as large as the preview box.
bool WriteCheckerboard(const std::filesystem::path& folder) {
    // 200 divided by 8 gives 25 squares along each edge.
    constexpr int kSize = 200, kSquare = 8, kGrey = 191;
    bv::RasterImage img(kSize, kSize);
    for (int y = 0; y < kSize; ++y) {
        uint8_t* row = img.row(y);
        for (int x = 0; x < kSize; ++x) {
            // The square at (0, 0) is white; the next one across, starting at x 8, is grey 191.
            const bool white = ((x / kSquare) + (y / kSquare)) % 2 == 0;
            row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = white ? 255 : kGrey;
        }
    }
    const std::string path = (folder / "ui" / "checkerboard.png").string();
    if (const bv::Status s = bv::WritePng(img, path); !s) {
        std::fprintf(stderr, "make-frames: %s\n", s.message().c_str());
        return false;
    }
    std::printf("wrote %s\n", path.c_str());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path folder =
        argc > 1 ? std::filesystem::path(argv[1]) : bv::proc::DefaultAssetFolder();
    std::set<int> only;
    // The remaining arguments are picture numbers. atoi turns text that is not a number into 0,
    // which selects the custom frame.
    for (int i = 2; i < argc; ++i) only.insert(std::atoi(argv[i]));
    // With no numbers given, every picture is made.
    auto wanted = [&](int n) { return only.empty() || only.count(n) > 0; };
    std::error_code ec;
    // Directory errors are ignored here; a folder that cannot be made shows up later as a failed
    // write.
    std::filesystem::create_directories(folder / "frames", ec);
    std::filesystem::create_directories(folder / "ui", ec);
    bool ok = true;
    for (const FramePicture& f : AllFrames())
        if (wanted(f.number)) ok = WriteFramePicture(f, folder) && ok;
    if (wanted(0)) ok = WriteCustomFrame(folder) && ok;
    if (wanted(-1)) ok = WriteCheckerboard(folder) && ok;
    return ok ? 0 : 1;
}
