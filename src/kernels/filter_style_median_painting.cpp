// Code 6, "Painting 3": a median-filtered picture whose 2 x 2 blocks of
// similar colour are merged into their mean over many passes (the grid shifts
// by a pixel on odd passes), so colour areas flatten while edges stay.

#include <algorithm>
#include <cstdlib>

#include "core/filters.h"
#include "core/finishing_steps.h"
#include "core/parallel_rows.h"
#include "core/stroke_loop.h"
#include "kernels/filter_style.h"
#include "kernels/filter_style_checks.h"

namespace bv {

namespace {

constexpr int kSaturationBoost = 15;
constexpr int kLocalContrastStrength = 25;
constexpr int kSharpenPasses = 3;
constexpr int kBrightnessPivot = 127;
// limit = colourBlending + channel sum / 30 - 25: brighter pixels merge more easily.
constexpr int kLimitBrightnessDivisor = 30;
constexpr int kLimitOffset = 25;
constexpr int kMaxBrushSize = 10;
constexpr int kMaxEffectStrength = 100;

// Distance of a pixel to P: the largest channel difference, red counting double.
inline int Distance(const uint8_t* p, const uint8_t* q) {
    const int dr = 2 * std::abs(q[2] - p[2]);
    const int dg = std::abs(q[1] - p[1]);
    const int db = std::abs(q[0] - p[0]);
    return std::max(dr, std::max(dg, db));
}

// The mean of sum over n, rounded to nearest with halves down, at most 255.
inline uint8_t RoundedMean(int sum, int n) {
    int mean = sum / n;
    if (sum % n > n / 2) ++mean;
    return static_cast<uint8_t>(std::min(mean, 255));
}

// Merges the 2 x 2 block with P at column x of row a (Q beside it) and U, V
// below in row b.
inline void MergeBlock(uint8_t* a, uint8_t* b, int x, int colourBlending) {
    uint8_t* p = a + 3 * x;
    uint8_t* q = p + 3;
    uint8_t* u = b + 3 * x;
    uint8_t* v = u + 3;
    const int limit =
        colourBlending + (p[0] + p[1] + p[2]) / kLimitBrightnessDivisor - kLimitOffset;
    const bool mq = Distance(p, q) < limit;
    const bool mu = Distance(p, u) < limit;
    const bool mv = Distance(p, v) < limit;
    const int n = 1 + mq + mu + mv;
    if (n < 2) return;
    for (int c = 0; c < 3; ++c) {
        const int sum = p[c] + (mq ? q[c] : 0) + (mu ? u[c] : 0) + (mv ? v[c] : 0);
        const uint8_t mean = RoundedMean(sum, n);
        p[c] = mean;
        if (mq) q[c] = mean;
        if (mu) u[c] = mean;
        if (mv) v[c] = mean;
    }
}

// One merge pass. The blocks of a pass never overlap, so block rows are
// independent and may run on several threads with the serial result.
void MergePass(RasterImage& s, int offset, int colourBlending) {
    const int w = s.width();
    const int h = s.height();
    if (h <= 3 || w <= 3) return;
    const int blockRows = h / 2 - 1;
    const int blockColumns = w / 2 - 1;
    ParallelRows(0, blockRows, 4LL * blockColumns, [&](int k) {
        const int y = 2 * k + offset;
        uint8_t* a = s.row(y);
        uint8_t* b = s.row(y + 1);
        for (int i = 0; i < blockColumns; ++i) MergeBlock(a, b, 2 * i + offset, colourBlending);
    });
}

// Rows 1.. and columns 1.. shifted by shift, clamped; row 0 and column 0 keep theirs.
void ShiftBrightness(RasterImage& s, int shift) {
    const filter_style::ShiftTable table(shift);
    const int w = s.width();
    ParallelRows(1, s.height(), w, [&](int y) {
        uint8_t* p = s.row(y) + 3;
        for (int x = 3; x < 3 * w; ++x, ++p) *p = table.level[*p];
    });
}

}  // namespace

Status CheckMedianPaintingSettings(const MedianPaintingSettings& settings) {
    using filter_style::CheckRange;
    if (Status st = CheckRange("RenderMedianPainting", "the colour blending",
                               settings.colourBlending, 0, 255);
        !st)
        return st;
    if (Status st = CheckRange("RenderMedianPainting", "the strength of effect",
                               settings.effectStrength, 0, kMaxEffectStrength);
        !st)
        return st;
    return CheckRange("RenderMedianPainting", "the darken/lighten value", settings.darkenLighten, 0,
                      255);
}

Status PrepareMedianPainting(const RasterImage& source, RasterImage& median, RasterImage& painting,
                             int brushSize, int phase, int phaseCount, RenderContext& ctx) {
    if (Status st = filter_style::CheckPicture("PrepareMedianPainting", "source", source); !st)
        return st;
    if (Status st = filter_style::CheckRange("PrepareMedianPainting", "the size of paintbrush",
                                             brushSize, 1, kMaxBrushSize);
        !st)
        return st;
    painting = source;
    median = source;
    // The blurred copy stays when the median filter is cancelled (it leaves its
    // output unchanged then); otherwise the median replaces it.
    BoxBlur(median);
    MedianFilter(painting, median, brushSize + 1, phase, phaseCount, ctx);
    SharpenFilter(median);
    return Status::Ok();
}

bool MedianPaintingMergePasses(RasterImage& s, int colourBlending, int effectStrength, int phase,
                               int phaseCount, RenderContext& ctx) {
    // Outside preview mode each pass reports, lets events run and may stop the passes.
    StrokeCadence cadence;
    cadence.reportEvery = 1;
    cadence.eventsEvery = 1;
    cadence.events = When::kOutsidePreview;
    cadence.poll = When::kOutsidePreview;
    cadence.finishOnCancel = false;
    StrokeLoop passes(ctx, phase, phaseCount, cadence);
    for (int pass = 0; pass <= effectStrength; ++pass) {
        if (!passes.Step(pass, pass, effectStrength)) return false;
        MergePass(s, pass % 2, colourBlending);
    }
    return true;
}

Status RenderMedianPainting(RasterImage& d, RasterImage& s, const MedianPaintingSettings& settings,
                            const MeanColourRgb& sourceMean, int phase, int phaseCount,
                            RenderContext& ctx) {
    if (Status st = filter_style::CheckPicture("RenderMedianPainting", "prepared", d); !st)
        return st;
    if (Status st = CheckMedianPaintingSettings(settings); !st) return st;
    s = RasterImage(d.width(), d.height());
    s.Fill(kWhite);

    SmoothFilter(d);
    LoopReports steps(ctx, phase, phaseCount);
    if (Status st = AdjustSaturation(d, kSaturationBoost, ctx); !st) return st;
    if (!steps.Checkpoint()) return Status::Ok();
    if (Status st = LocalContrast(d, kLocalContrastStrength, sourceMean, &ctx); !st) return st;
    if (!steps.Checkpoint()) return Status::Ok();
    s = d;

    if (!MedianPaintingMergePasses(s, settings.colourBlending, settings.effectStrength, phase,
                                   phaseCount, ctx))
        return Status::Ok();
    ShiftBrightness(s, settings.darkenLighten - kBrightnessPivot);
    if (ctx.Finishing().softenEdges) SmoothFilter(s);
    for (int i = 0; i < kSharpenPasses; ++i) SharpenFilter(s);
    ApplyTextureStep(s, ctx);
    return Status::Ok();
}

}  // namespace bv
