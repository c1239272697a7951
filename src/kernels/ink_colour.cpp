// Code 18: coloured ink. The softened source is flattened into areas of
// colour by rounds of neighbourhood averaging that keep the pixels which
// stand out from their surroundings, outlined along its edges, and the
// strongest edges of the source are inked in black.

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "core/arith.h"
#include "core/filters.h"
#include "core/finishing_steps.h"
#include "core/parallel_rows.h"
#include "core/row_driver.h"
#include "core/stroke_loop.h"
#include "core/tone.h"
#include "kernels/ink.h"
#include "kernels/ink_common.h"

namespace bv {

namespace {

constexpr int kNeighbours = 14;  // a 5 x 3 window without its centre
constexpr int kBrightnessLimit = 100;
constexpr int kOutlineShade = 98;  // outlines: the smoothed colour at 98 %
constexpr int kLightnessLift = 25;
constexpr int kMinLightness = 10;

// One round of flattening on row y: the mean of the 14 neighbours in rows
// y - 1 .. y + 1 and columns x - 2 .. x + 2, unless the pixel differs from it
// by more than T1 div 2 in some channel; such pixels keep their colour of B.
// The 15-pixel window sums run along the row over column sums of three rows.
void FlattenRow(const RasterImage& a, const RasterImage& b, RasterImage& out, int limit, int y,
                std::vector<int>& columnSums) {
    const int w = a.width();
    if (w < 5) return;  // no pixel has its five columns
    columnSums.assign(3 * static_cast<size_t>(w), 0);
    for (int dy = -1; dy <= 1; ++dy) {
        const uint8_t* p = a.row(y + dy);
        for (int i = 0; i < 3 * w; ++i) columnSums[i] += p[i];
    }
    int window[3] = {0, 0, 0};
    for (int i = 0; i < 5; ++i)
        for (int c = 0; c < 3; ++c) window[c] += columnSums[3 * i + c];
    const uint8_t* centreRow = a.row(y);
    const uint8_t* keep = b.row(y);
    uint8_t* o = out.row(y);
    for (int x = 2; x < w - 2; ++x) {
        if (x > 2)
            for (int c = 0; c < 3; ++c)
                window[c] += columnSums[3 * (x + 2) + c] - columnSums[3 * (x - 3) + c];
        const uint8_t* centre = centreRow + 3 * x;
        int mean[3], m = 0;
        for (int c = 0; c < 3; ++c) {
            mean[c] = (window[c] - centre[c]) / kNeighbours;
            m = std::max(m, std::abs(mean[c] - centre[c]));
        }
        uint8_t* q = o + 3 * x;
        if (m > limit) {
            for (int c = 0; c < 3; ++c) q[c] = keep[3 * x + c];
        } else {
            for (int c = 0; c < 3; ++c) q[c] = static_cast<uint8_t>(mean[c]);
        }
    }
}

// Away from the edges of A the output is lightened or darkened by T3 - 127;
// on them it takes A's colour a little darkened, an outline.
void OutlineRow(const RasterImage& a, RasterImage& out, const ColourInkSettings& settings, int y) {
    const int limit = 255 - settings.edgeIntensity, shift = settings.darkenLighten - 127;
    const uint8_t* cur = a.row(y);
    const uint8_t* up = a.row(y - 1);
    uint8_t* o = out.row(y);
    for (int x = 1; x < a.width(); ++x) {
        const uint8_t* p = cur + 3 * x;
        const uint8_t* l = p - 3;
        const uint8_t* u = up + 3 * x;
        const int e1 = std::abs(l[0] - p[0]) + std::abs(l[1] - p[1]) + std::abs(l[2] - p[2]);
        const int e2 = std::abs(u[0] - p[0]) + std::abs(u[1] - p[1]) + std::abs(u[2] - p[2]);
        uint8_t* q = o + 3 * x;
        if (e1 < limit && e2 < limit) {
            for (int c = 0; c < 3; ++c) q[c] = static_cast<uint8_t>(Clamp255(q[c] + shift));
        } else {
            for (int c = 0; c < 3; ++c) q[c] = static_cast<uint8_t>(p[c] * kOutlineShade / 100);
        }
    }
}

// Strong edges of the softened input (by the colour-ink kernel) are inked
// black; elsewhere the output's lightness is lifted, less where it is saturated.
void InkRow(const RasterImage& work, RasterImage& out, int edgeLimit, int y,
            std::vector<int>& columnSums) {
    uint8_t* o = out.row(y);
    ink_detail::ForEachColourInkSum(
        work, y, columnSums, [&](int x, const ink_detail::ChannelSums& s) {
            uint8_t* q = o + 3 * x;
            if ((s.r + s.g + s.b) / 3 < edgeLimit) {
                q[0] = q[1] = q[2] = 0;
                return;
            }
            const Hls c = RgbToHls(q[2], q[1], q[0]);
            const int l = std::clamp(c.l - c.s / 10 + kLightnessLift, kMinLightness, 255);
            const Rgb r = HlsToRgb(c.h, c.s, l);
            q[0] = static_cast<uint8_t>(r.b);
            q[1] = static_cast<uint8_t>(r.g);
            q[2] = static_cast<uint8_t>(r.r);
        });
}

Status CheckColourInk(const RasterImage& img, const ColourInkSettings& settings,
                      const char* kernel) {
    if (Status s = ink_detail::CheckBgr24(img, kernel, "input"); !s) return s;
    return ink_detail::CheckSlots(settings.Slots(), kernel);
}

}  // namespace

Status ColourInkBase(RasterImage& a, RasterImage& out, const ColourInkSettings& settings,
                     const MeanColourRgb& sourceMean, RenderContext& ctx) {
    if (Status s = CheckColourInk(a, settings, "ColourInkBase"); !s) return s;
    ctx.Random().SeedRandom(kInkSeed);
    SmoothFilter(a);
    const RasterImage b = a;
    out = a;

    SmoothFilter(a);
    if (Status s = AdjustSaturation(a, 15, ctx); !s) return s;
    if (Status s = AdjustSaturation(a, 15, ctx); !s) return s;
    if (Status s = LocalContrast(a, 100, sourceMean, &ctx); !s) return s;
    if (Status s = AdjustBrightness(a, 25); !s) return s;

    const int w = a.width(), h = a.height();
    StrokeCadence cadence;
    cadence.reportEvery = 1;
    cadence.eventsEvery = 1;
    cadence.events = When::kOutsidePreview;
    cadence.finishOnCancel = false;
    StrokeLoop rounds(ctx, 1, 1, cadence);
    for (int iteration = 0; iteration <= settings.strengthOfEffect; ++iteration) {
        if (!rounds.Step(iteration, iteration, settings.strengthOfEffect)) return Status::Ok();
        ParallelBands(2, h - 2, w, [&](int from, int to) {
            std::vector<int> columnSums;
            for (int y = from; y < to; ++y)
                FlattenRow(a, b, out, settings.colourBlending / 2, y, columnSums);
        });
        a = out;
    }

    a = b;
    SmoothFilter(a);
    ParallelRows(1, h, w, [&](int y) { OutlineRow(a, out, settings, y); });
    SmoothFilter(out);
    ApplyTextureStep(out, ctx);
    return Status::Ok();
}

Status RenderColourInk(RasterImage& work, RasterImage& out, const ColourInkSettings& settings,
                       const MeanColourRgb& sourceMean, RenderContext& ctx) {
    if (Status s = CheckColourInk(work, settings, "RenderColourInk"); !s) return s;
    ctx.Random().SeedRandom(kInkSeed);
    SmoothFilter(work);
    out = work;
    RasterImage a = work;
    if (Status s = ColourInkBase(a, out, settings, sourceMean, ctx); !s) return s;

    // Beyond +-100 the brightness step gives all white or all black already.
    const int shift = ClampInt(settings.darkenLighten - 127, -kBrightnessLimit, kBrightnessLimit);
    if (Status s = AdjustBrightness(out, shift); !s) return s;
    ParallelBands(2, work.height() - 2, work.width(), [&](int from, int to) {
        std::vector<int> columnSums;
        for (int y = from; y < to; ++y)
            InkRow(work, out, settings.edgeIntensity - 64, y, columnSums);
    });
    ApplyTextureStep(out, ctx);
    return Status::Ok();
}

}  // namespace bv
