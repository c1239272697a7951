// Codes 1 and 2: gradient-stroke sketches. Every interior pixel lays a pair
// of stamps (two pixels darkened symmetrically about it) for each step of its
// stroke: along the edge on edge pixels, turning with the grey level on flat
// ones. The stamps go straight into the output picture, in pixel order.

#include <cmath>
#include <cstdlib>

#include "core/arith.h"
#include "core/filters.h"
#include "core/finishing_steps.h"
#include "core/row_driver.h"
#include "kernels/ink.h"
#include "kernels/ink_common.h"

namespace bv {

namespace {

constexpr int kPartialEvery = 20;    // rows between shows of the growing drawing
constexpr int kHatchBase = 382;      // v = 382 - 2 L - T3
constexpr int kHatchStep = 32;       // strokes of v div 32 + 1 steps
constexpr int kHatchDepth = 12;      // darkening v div 12 - c
constexpr int kHatchTurnLevels = 8;  // the hatch angle turns one radian every 8 grey levels
constexpr int kHatchAngleCount = 255 / kHatchTurnLevels + 3;
constexpr int kGradientLimit = 255;

// The gradient of an interior pixel from the grey levels of three rows.
struct Gradient {
    int gx;
    int gy;
    int s;  // |gx| + |gy|
    int mag;
};

inline Gradient SobelAt(const uint8_t* up, const uint8_t* mid, const uint8_t* down, int x) {
    int gx =
        (up[x - 1] - up[x + 1] + 2 * mid[x - 1] - 2 * mid[x + 1] + down[x - 1] - down[x + 1]) / 4;
    int gy = (up[x - 1] + 2 * up[x] + up[x + 1] - down[x - 1] - 2 * down[x] - down[x + 1]) / 4;
    gx = ClampInt(gx, -kGradientLimit, kGradientLimit);
    gy = ClampInt(gy, -kGradientLimit, kGradientLimit);
    const int s = std::abs(gx) + std::abs(gy);
    return {gx, gy, s, s / 2};
}

// Gradients close to a diagonal count as flat, however strong.
inline bool IsFlat(const Gradient& g, int threshold) {
    return g.mag < threshold || std::abs(std::abs(g.gx) - std::abs(g.gy)) < 2;
}

// Darkens the pixel pairs of a stroke; the last column and row are never touched.
class Stamper {
  public:
    explicit Stamper(RasterImage& dst) : dst_(dst), w_(dst.width()), h_(dst.height()) {}

    void StrokePairStamp(int x, int y, double cosA, double sinA, int c, int d) {
        const int dx = static_cast<int>(std::floor(c * cosA));
        const int dy = static_cast<int>(std::floor(c * sinA));
        Darken(x - dx, y - dy, d);
        Darken(x + dx, y + dy, d);
    }

  private:
    void Darken(int x, int y, int d) {
        if (x < 0 || x >= w_ - 1 || y < 0 || y >= h_ - 1) return;
        uint8_t* p = dst_.row(y) + 3 * x;
        for (int i = 0; i < 3; ++i) p[i] = static_cast<uint8_t>(p[i] > d ? p[i] - d : 0);
    }

    RasterImage& dst_;
    int w_;
    int h_;
};

// Cosine and sine of the whole-radian hatch angles.
struct HatchAngles {
    double cosA[kHatchAngleCount];
    double sinA[kHatchAngleCount];
    HatchAngles() {
        for (int a = 0; a < kHatchAngleCount; ++a) {
            cosA[a] = std::cos(static_cast<double>(a));
            sinA[a] = std::sin(static_cast<double>(a));
        }
    }
};

const HatchAngles& Angles() {
    static const HatchAngles angles;
    return angles;
}

void HatchStrokes(Stamper& stamper, int x, int y, int lc, int t3, PseudoRandom& random) {
    int v = kHatchBase - 2 * lc - t3;
    if (v < 0) v = 0;
    const int angle = lc / kHatchTurnLevels + random.RandomInt(3);
    const double cosA = Angles().cosA[angle], sinA = Angles().sinA[angle];
    const int steps = v / kHatchStep;
    for (int c = 0; c <= steps; ++c) {
        const int d = v / kHatchDepth - c;
        if (d < 1) break;
        stamper.StrokePairStamp(x, y, cosA, sinA, c, d);
    }
}

// Edge strokes: n + 1 steps at most, darkening d0 - c.
void EdgeStroke(Stamper& stamper, int x, int y, double angle, int n, int d0) {
    if (d0 < 1) return;
    const double cosA = std::cos(angle), sinA = std::sin(angle);
    for (int c = 0; c <= n; ++c) {
        const int d = d0 - c;
        if (d < 1) break;
        stamper.StrokePairStamp(x, y, cosA, sinA, c, d);
    }
}

double EdgeAngle(const Gradient& g) {
    return EdgeDirectionTable()[g.gx + kGradientLimit][g.gy + kGradientLimit];
}

// The progress after row y. Every 20th row, outside preview mode, events run,
// the drawing is shown and a cancellation stops the sketch after that row.
RowProgress SobelRowProgress(int y, int h) {
    return {y * 100 / h, 99};
}

Status CheckSobelInputs(const RasterImage& src, const SobelSketchSettings& settings,
                        const char* kernel) {
    if (Status s = ink_detail::CheckBgr24(src, kernel, "source"); !s) return s;
    return ink_detail::CheckSlots(settings.Slots(), kernel);
}

// dst becomes a white picture of src's size and format.
void WhitePage(const RasterImage& src, RasterImage& dst) {
    if (dst.width() != src.width() || dst.height() != src.height() || dst.format() != src.format())
        dst = RasterImage(src.width(), src.height(), src.format());
    dst.Fill(kWhite);
}

// The colour step of code 2: screen (T4 = 0) to product (T4 = 255) of the
// source and the strokes, on the interior pixels.
void MixWithSource(const RasterImage& src, RasterImage& dst, int t4) {
    const int w = src.width();
    ParallelRows(1, src.height() - 1, w, [&](int y) {
        const uint8_t* s = src.row(y) + 3;
        uint8_t* k = dst.row(y) + 3;
        for (int i = 0; i < 3 * (w - 2); ++i) {
            const int sv = s[i], kv = k[i];
            const int screen = 255 - ((255 - sv) * (255 - kv)) / 256;
            const int product = (kv * sv) / 256;
            k[i] = static_cast<uint8_t>(Clamp255((screen * (255 - t4) + t4 * product) / 256));
        }
    });
}

}  // namespace

Status RenderSobelSketch(const RasterImage& src, RasterImage& dst,
                         const SobelSketchSettings& settings, RenderContext& ctx) {
    if (Status s = CheckSobelInputs(src, settings, "RenderSobelSketch"); !s) return s;
    const int w = src.width(), h = src.height();
    const std::vector<uint8_t> lum = ink_detail::LuminancePlane(src);
    WhitePage(src, dst);
    Stamper stamper(dst);
    PseudoRandom& random = ctx.Random();
    const int edgeOffset = (150 - settings.edgeIntensity) / 4;
    RowReports rows(ctx, 1, 1, RepaintingRows(kPartialEvery, When::kAlways), &dst);
    for (int y = 1; y < h - 1; ++y) {
        const uint8_t* up = lum.data() + static_cast<size_t>(y - 1) * w;
        const uint8_t* mid = up + w;
        const uint8_t* down = mid + w;
        for (int x = 1; x < w - 1; ++x) {
            const Gradient g = SobelAt(up, mid, down, x);
            if (IsFlat(g, settings.edgeThreshold)) {
                HatchStrokes(stamper, x, y, mid[x], settings.darkenLighten, random);
            } else {
                const int n = (g.s / 8) * settings.strokeLength / 50;
                EdgeStroke(stamper, x, y, EdgeAngle(g), n,
                           g.mag * settings.strokeLength / 100 - edgeOffset);
            }
        }
        if (rows.At(y, SobelRowProgress(y, h)) != RowGate::kRun) return Status::Ok();
    }
    ApplySoftenAndTexture(dst, ctx);
    return Status::Ok();
}

Status RenderColourSobelSketch(const RasterImage& src, RasterImage& dst,
                               const SobelSketchSettings& settings, RenderContext& ctx) {
    if (Status s = CheckSobelInputs(src, settings, "RenderColourSobelSketch"); !s) return s;
    const int w = src.width(), h = src.height();
    const std::vector<uint8_t> lum = ink_detail::LuminancePlane(src);
    WhitePage(src, dst);
    Stamper stamper(dst);
    PseudoRandom& random = ctx.Random();
    const int edgeOffset = (130 - settings.edgeIntensity) / 4;
    RowReports rows(ctx, 1, 1, RepaintingRows(kPartialEvery, When::kOutsidePreview), &dst);
    for (int y = 1; y < h - 1; ++y) {
        const uint8_t* up = lum.data() + static_cast<size_t>(y - 1) * w;
        const uint8_t* mid = up + w;
        const uint8_t* down = mid + w;
        const uint8_t* out = dst.row(y);
        for (int x = 1; x < w - 1; ++x) {
            const uint8_t* o = out + 3 * x;
            if (o[0] + o[1] + o[2] == 0) continue;
            const Gradient g = SobelAt(up, mid, down, x);
            if (IsFlat(g, settings.edgeThreshold)) {
                HatchStrokes(stamper, x, y, mid[x], settings.darkenLighten, random);
            } else {
                const int n = (g.s / 8) * settings.strokeLength / 50;
                EdgeStroke(stamper, x, y, EdgeAngle(g), n,
                           (g.s / 4) * settings.strokeLength / 50 - edgeOffset);
            }
        }
        if (rows.At(y, SobelRowProgress(y, h)) != RowGate::kRun) return Status::Ok();
    }
    MixWithSource(src, dst, settings.colourIntensity);
    if (Status s = AdjustSaturation(dst, 25, ctx); !s) return s;
    ApplySoftenAndTexture(dst, ctx);
    return Status::Ok();
}

}  // namespace bv
