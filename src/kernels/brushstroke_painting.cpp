// Codes 4 and 20: the watercolour walk over a layer of brushed edges, and the
// expressive painting of two layers of oriented strokes.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "core/arith.h"
#include "core/filters.h"
#include "core/grey.h"
#include "core/loop_reports.h"
#include "core/parallel_rows.h"
#include "core/tone.h"
#include "kernels/brushstroke.h"

namespace bv {

namespace {

constexpr int kStartDiff = 10000;  // forces a new walk at the first step
constexpr int kNoNeighbour = 500;  // best difference when no neighbour qualifies
constexpr int kFlatDiff = 3;       // neighbours this close end the walk
constexpr int kSaturationPeriodBase = 210;
constexpr int kMaxSaturation = 240;
constexpr int kColourBoostPercent = 12;
constexpr int kEdgeLayerPaintLimit = 254;
constexpr int kEventsEverySteps = 100;
constexpr int kPhaseCount = 4;
constexpr int kEdgeLayerPhase = 2;  // the brushed edge layer (its blocks report as phase 3)
constexpr int kWalkPhase = 4;
constexpr int kFirstShownPass = 3;
constexpr int kRetouchPreviewSide = 200;

struct WalkState {
    int lastDiff = kStartDiff;
    int x = 0, y = 0, dx = 0, dy = 0;
};

// The generator's state n draws ahead: state * a^n + (a^(n-1) + ... + 1).
struct LcgJump {
    uint32_t mul = 1, add = 0;
};
constexpr LcgJump JumpOf(int n) {
    LcgJump j;
    for (int i = 0; i < n; ++i) {
        j.mul *= PseudoRandom::kMultiplier;
        j.add = j.add * PseudoRandom::kMultiplier + 1u;
    }
    return j;
}
constexpr int kNeighbourDraws = 8;
constexpr LcgJump kAfterNeighbours = JumpOf(kNeighbourDraws + 1);
constexpr LcgJump kOneDraw = JumpOf(1);

// A step draws eight numbers for the neighbours; when the next step starts a
// new walk, its position comes from the two draws after those. Fetching that
// pixel's rows now hides the memory latency of the jump (the draws are only
// peeked at, never taken).
inline void PrefetchNextWalk(const RasterImage& out, uint32_t state, int width, int height) {
    const uint32_t sx = state * kAfterNeighbours.mul + kAfterNeighbours.add;
    const uint32_t sy = sx * kOneDraw.mul + kOneDraw.add;
    const int x =
        static_cast<int>((static_cast<uint64_t>(sx) * static_cast<uint32_t>(width - 2)) >> 32) + 1;
    const int y =
        static_cast<int>((static_cast<uint64_t>(sy) * static_cast<uint32_t>(height - 2)) >> 32) + 1;
    for (int r = y - 1; r <= y + 1; ++r) __builtin_prefetch(out.row(r) + 3 * (x - 1));
}

inline void NewWalk(WalkState& w, PseudoRandom& rnd, int width, int height) {
    w.x = rnd.RandomInt(width - 2) + 1;
    w.y = rnd.RandomInt(height - 2) + 1;
}

// One step of the walk: smear the colour of (x, y) towards its most similar
// neighbour. j is the step's number within the pass.
inline void WalkStep(RasterImage& out, WalkState& w, PseudoRandom& rnd, int t1, int64_t j,
                     int saturationPeriod) {
    const int width = out.width(), height = out.height();
    if (w.lastDiff >= t1 || w.lastDiff < 4) {
        NewWalk(w, rnd, width, height);
    } else {
        w.x += w.dx;
        w.y += w.dy;
    }
    if (w.x < 1 || w.x > width - 2 || w.y < 1 || w.y > height - 2) NewWalk(w, rnd, width, height);
    PrefetchNextWalk(out, rnd.state(), width, height);
    uint8_t* p = out.row(w.y) + 3 * w.x;
    int c[3] = {p[0], p[1], p[2]};  // B, G, R
    if (j % saturationPeriod == 0) {
        Hls hls = RgbToHls(c[2], c[1], c[0]);
        hls.s = std::min(hls.s * 102 / 100, kMaxSaturation);
        const Rgb rgb = HlsToRgb(hls.h, hls.s, hls.l);
        c[0] = rgb.b;
        c[1] = rgb.g;
        c[2] = rgb.r;
    }
    int best = kNoNeighbour;
    for (int ddx = -1; ddx <= 1; ++ddx) {
        for (int ddy = -1; ddy <= 1; ++ddy) {
            if (ddx == 0 && ddy == 0) continue;
            const uint8_t* q = out.row(w.y + ddy) + 3 * (w.x + ddx);
            const int diff = std::abs(q[0] - p[0]) + std::abs(q[1] - p[1]) + std::abs(q[2] - p[2]);
            const int r = rnd.RandomInt(3);
            if (diff <= best - r && diff > kFlatDiff) {
                best = diff;
                w.dx = ddx;
                w.dy = ddy;
            }
        }
    }
    if (best <= t1 + 15) {
        uint8_t* q = out.row(w.y + w.dy) + 3 * (w.x + w.dx);
        if (best > t1 / 5 + 5) {
            const int lift = static_cast<int>(j % 8) / 5;
            for (int k = 0; k < 3; ++k) {
                c[k] = std::min((c[k] + q[k]) / 2 + lift, 255);
                p[k] = static_cast<uint8_t>(c[k]);
            }
        }
        for (int k = 0; k < 3; ++k) q[k] = static_cast<uint8_t>(c[k]);
    }
    w.lastDiff = best;
}

// The strength + 1 passes of W * H + 1 steps; false when cancelled (the walk's
// phase is then reported finished).
bool WalkPasses(RasterImage& out, const WatercolourWalkSettings& s, LoopReports& walk) {
    const int width = out.width(), height = out.height();
    const bool walkable = width >= 3 && height >= 3;  // a walk needs a pixel with 8 neighbours
    const int64_t steps = static_cast<int64_t>(width) * height;
    const int saturationPeriod =
        std::max(1, s.strength / 2 - s.colourBlending / 2 + kSaturationPeriodBase);
    PseudoRandom& rnd = walk.Context().Random();
    WalkState w;
    for (int pass = 0; pass <= s.strength; ++pass) {
        if (s.strength > 0 && walk.Holds(When::kInPreview))
            walk.ShowInPreview(out);
        else
            walk.Report((s.strength + pass) / 2, s.strength);
        walk.LetEventsRun();
        for (int64_t j = 0; walkable && j <= steps; ++j) {
            WalkStep(out, w, rnd, s.colourBlending, j, saturationPeriod);
            if (walk.Cancelled()) return false;
            if (Every(j + 1, kEventsEverySteps)) walk.LetEventsRun();
        }
        if (pass >= kFirstShownPass && !s.retouchWindowOpen) {
            // A busy job hands the picture on, except to the retouch brush's
            // 200-pixel preview; a preview that is not busy shows it itself.
            if (!walk.Holds(When::kWhileBusy))
                walk.ShowInPreview(out);
            else if (width != kRetouchPreviewSide && height != kRetouchPreviewSide)
                walk.ShowPartial(out);
            walk.LetEventsRun();
        }
    }
    return true;
}

// Each channel moved away from the pixel's grey mean by 12 %.
void ColourBoost12(RasterImage& out) {
    ParallelRows(0, out.height(), out.width(), [&](int y) {
        uint8_t* p = out.row(y);
        for (int x = 0; x < out.width(); ++x, p += 3) {
            const int m = GreyMean(p);
            for (int c = 0; c < 3; ++c)
                p[c] =
                    static_cast<uint8_t>(Clamp255(p[c] + ((p[c] - m) * kColourBoostPercent) / 100));
        }
    });
}

// A multiply blend of the edge layer, weighted by t2, where the layer carries paint.
void LayEdgeLayer(RasterImage& out, const RasterImage& layer, int t2) {
    ParallelRows(0, out.height(), out.width(), [&](int y) {
        uint8_t* p = out.row(y);
        const uint8_t* e = layer.row(y);
        for (int x = 0; x < out.width(); ++x, p += 3, e += 3) {
            if (e[2] >= kEdgeLayerPaintLimit) continue;
            for (int c = 0; c < 3; ++c)
                p[c] = static_cast<uint8_t>((p[c] * (255 - t2) + ((p[c] * e[c]) / 255) * t2) / 255);
        }
    });
}

void LayPaperGrain(RasterImage& out, const PaperTextureTable& table, int t4) {
    ParallelRows(0, out.height(), out.width(), [&](int y) {
        uint8_t* p = out.row(y);
        const uint8_t* tableRow = table.RowUnder(y);
        for (int x = 0; x < out.width(); ++x, p += 3) {
            const int d = table.GrainInRow(tableRow, x, t4);
            for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>(Clamp255(p[c] + d));
        }
    });
}

OrientedPainterSettings PainterSettings(const PainterBrushes& brushes, int strokeDensity,
                                        int precision, OrientedLayer layer) {
    OrientedPainterSettings p;
    p.strokeDensity = strokeDensity;
    p.precision = precision;
    p.layer = layer;
    p.brushSheet = brushes.brushSheet;
    p.customBrush = brushes.customBrush;
    return p;
}

// The brushed edge layer P under the watercolour walk (P is white on entry).
Status BrushedEdgeLayer(const RasterImage& in, RasterImage& layer, const WatercolourWalkSettings& s,
                        RenderContext& ctx) {
    const MeanColourRgb& mean = s.brushes.sourceMean;
    LoopReports steps(ctx, kEdgeLayerPhase, kPhaseCount);
    RasterImage edges(in.width(), in.height());
    EdgeStrokeSketch(in, edges, 15, s.edgeIntensity / 20 + 180, s.edgeIntensity / 20 + 15, ctx);
    steps.LetEventsRun();
    if (Status st = LocalContrast(edges, 35, mean, &ctx); !st) return st;
    steps.Report(100, 100);
    steps.LetEventsRun();
    const OrientedPainterSettings painter =
        PainterSettings(s.brushes, s.edgeIntensity, s.strength, OrientedLayer::kBrushedEdges);
    if (Status st = OrientedBrushPainter(edges, layer, 10, 100, 100, 2, painter, ctx); !st)
        return st;
    steps.LetEventsRun();
    if (Status st = LocalContrast(layer, 35, mean, &ctx); !st) return st;
    steps.LetEventsRun();
    return Status::Ok();
}

constexpr int kEdgeLayerMinimum = 10;  // an edge intensity above this lays the brushed edges

Status PaintWatercolourWalk(const RasterImage& in, RasterImage& out,
                            const WatercolourWalkSettings& s, RenderContext& ctx) {
    LoopReports(ctx, 1, kPhaseCount).Report(0, 100);
    RasterImage layer(in.width(), in.height());
    layer.Fill(kWhite);
    const bool edgeLayer = s.edgeIntensity > kEdgeLayerMinimum;
    if (edgeLayer)
        if (Status st = BrushedEdgeLayer(in, layer, s, ctx); !st) return st;
    out = in;
    LoopReports walk(ctx, kWalkPhase, kPhaseCount);
    if (!WalkPasses(out, s, walk)) return Status::Ok();
    if (Status st = AdjustBrightness(out, (s.darkenLighten - 127) / 3); !st) return st;
    ColourBoost12(out);
    if (Status st = LocalContrast(out, 25, s.brushes.sourceMean, &ctx); !st) return st;
    if (edgeLayer) LayEdgeLayer(out, layer, s.edgeIntensity);
    LayPaperGrain(out, *s.watercolour, s.grainStrength);
    walk.Finish();
    ctx.State().busy = false;  // the watercolour walk ends its job itself
    return Status::Ok();
}

}  // namespace

Status RenderWatercolourWalk(const RasterImage& in, RasterImage& out,
                             const WatercolourWalkSettings& settings, RenderContext& ctx) {
    if (in.format() != PixelFormat::Bgr24)
        return Status::Error("The watercolour painting works on 24-bit pictures.");
    if (!settings.watercolour) return Status::Error("The watercolour paper texture is missing.");
    if (!settings.brushes.brushSheet && !settings.brushes.customBrush &&
        settings.edgeIntensity > kEdgeLayerMinimum)
        return Status::Error("The brush sheet is missing.");
    try {
        return PaintWatercolourWalk(in, out, settings, ctx);
    } catch (const std::bad_alloc&) {
        LoopReports walk(ctx, kWalkPhase, kPhaseCount);
        walk.Finish();
        walk.LetEventsRun();
        return Status::Error(kMemoryFailureMessage);
    }
}

Status RenderExpressivePainting(RasterImage& in, RasterImage& canvas,
                                const ExpressivePaintingSettings& settings, RenderContext& ctx) {
    if (in.format() != PixelFormat::Bgr24 || canvas.format() != PixelFormat::Bgr24)
        return Status::Error("The expressive painting works on 24-bit pictures.");
    if (in.width() != canvas.width() || in.height() != canvas.height())
        return Status::Error(
            "The picture and the canvas of the expressive painting differ in size.");
    const PainterBrushes& brushes = settings.brushes;
    if (!brushes.brushSheet && !brushes.customBrush)
        return Status::Error("The brush sheet is missing.");
    // Outside the preview the expressive painting makes its job busy itself.
    LoopReports ending(ctx, kPhaseCount, kPhaseCount);
    if (ending.Holds(When::kOutsidePreview)) ctx.State().busy = true;
    if (Status st = LocalContrast(in, settings.contrast / 5, brushes.sourceMean, &ctx); !st)
        return st;
    const int s = settings.maxBrushSize / 4 + 15;
    const int n = (s * settings.precision * s) / 256;
    const OrientedPainterSettings painter = PainterSettings(
        brushes, settings.strokeCount, settings.precision, OrientedLayer::kExpressive);
    if (Status st =
            OrientedBrushPainter(in, canvas, s, n, settings.strokeCount / 4 + 98, 1, painter, ctx);
        !st)
        return st;
    if (ending.Cancelled()) return Status::Ok();
    SharpenFilter(canvas);
    if (settings.details > 0)
        if (Status st = OrientedBrushPainter(in, canvas, s * 100 / 185, n,
                                             settings.details / 3 + 25, 2, painter, ctx);
            !st)
            return st;
    if (Status st = LocalContrast(canvas, settings.contrast / 4, brushes.sourceMean, &ctx); !st)
        return st;
    ending.Finish();
    return Status::Ok();
}

}  // namespace bv
