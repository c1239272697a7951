// Code 17: flat regions without paper, posterised, merged in 2 x 2 cells,
// brightened, outlined from a smoothed source, then block contrast and colour.

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "core/arith.h"
#include "core/parallel_rows.h"
#include "core/row_driver.h"
#include "kernels/block_contrast.h"
#include "kernels/segmentation.h"
#include "kernels/segmentation_internal.h"

namespace bv {

namespace {

constexpr int kPhases = 3;
constexpr int kPosterStep = 11;   // levels are taken in steps of 11...
constexpr int kPosterScale = 12;  // ...and spread to steps of 12
constexpr int kMergePasses = 36;
constexpr int kMergeLightness = 30;  // a neighbour joins below (R + G + B) / 30 + 15
constexpr int kMergeTolerance = 15;
constexpr int kCartoonBlockContrast = 50;
constexpr int kShowEveryColumns = 25;

Status CheckSource(const RasterImage& in) {
    if (in.empty()) return Status::Error("The picture to paint is empty.");
    if (in.format() != PixelFormat::Bgr24)
        return Status::Error("The picture to paint must be a 24-bit picture.");
    return Status::Ok();
}

void Posterise(RasterImage& out) {
    const int values = out.width() * 3;
    ParallelRows(0, out.height(), out.width(), [&](int y) {
        uint8_t* o = out.row(y);
        for (int i = 0; i < values; ++i)
            o[i] = static_cast<uint8_t>(std::min((o[i] / kPosterStep) * kPosterScale, 255));
    });
}

bool SamePixel(const uint8_t* p, const uint8_t* q) {
    return p[0] == q[0] && p[1] == q[1] && p[2] == q[2];
}

// sum div n, plus 1 when sum mod n > n div 2, for the n = 2, 3 or 4 pixels
// of a cell: the remainder rounds up only when it is n - 1 of 3 or 4, which
// is (sum + 1) div n; the divisor is a constant in each branch. The result
// is at most 255 since sum <= 255 n.
int RoundedCellAverage(int sum, int n) {
    switch (n) {
        case 2:
            return sum / 2;
        case 3:
            return (sum + 1) / 3;
        default:
            return (sum + 1) / 4;
    }
}

// One 2 x 2 cell whose top-left pixel is a: the neighbours close enough to a
// join it, and all of them take their rounded average. A cell of four equal
// pixels (most cells of a flat region) keeps its colour: all join and their
// average is that colour.
void MergeCell(uint8_t* a, uint8_t* right, uint8_t* below, uint8_t* belowRight) {
    if (SamePixel(a, right) && SamePixel(a, below) && SamePixel(a, belowRight)) return;
    uint8_t* members[4] = {a, nullptr, nullptr, nullptr};
    int n = 1;
    const int limit = (a[0] + a[1] + a[2]) / kMergeLightness + kMergeTolerance;
    for (uint8_t* b : {right, below, belowRight}) {
        const int d =
            std::max({2 * std::abs(b[2] - a[2]), std::abs(b[1] - a[1]), std::abs(b[0] - a[0])});
        if (d < limit) members[n++] = b;
    }
    if (n == 1) return;
    int sum[3] = {0, 0, 0};
    for (int i = 0; i < n; ++i)
        for (int c = 0; c < 3; ++c) sum[c] += members[i][c];
    const uint8_t b = static_cast<uint8_t>(RoundedCellAverage(sum[0], n));
    const uint8_t g = static_cast<uint8_t>(RoundedCellAverage(sum[1], n));
    const uint8_t r = static_cast<uint8_t>(RoundedCellAverage(sum[2], n));
    for (int i = 0; i < n; ++i) {
        members[i][0] = b;
        members[i][1] = g;
        members[i][2] = r;
    }
}

// Pass i of the merging: cells at (2k + p, 2j + p), p = i mod 2. The cells of
// one pass do not overlap, so their bands run in parallel.
void MergePass(RasterImage& out, int pass) {
    const int p = pass % 2;
    const int cellsAcross = out.width() / 2 - 1;  // k = 0 .. W div 2 - 2
    const int cellsDown = out.height() / 2 - 1;
    if (cellsAcross <= 0 || cellsDown <= 0) return;
    ParallelRows(0, cellsDown, 2LL * cellsAcross * 2, [&](int j) {
        uint8_t* top = out.row(2 * j + p);
        uint8_t* bottom = out.row(2 * j + p + 1);
        for (int k = 0; k < cellsAcross; ++k) {
            const int x = 3 * (2 * k + p);
            MergeCell(top + x, top + x + 3, bottom + x, bottom + x + 3);
        }
    });
}

// The source smoothed in place: each interior pixel becomes the sum of its
// 3 x 3 neighbourhood div 9, reading the neighbours above and to its left
// already smoothed (so the sweep runs in order).
RasterImage SmoothedInPlace(const RasterImage& in) {
    RasterImage p = in;
    const int w = p.width();
    const int h = p.height();
    for (int y = 1; y < h - 1; ++y) {
        const uint8_t* up = p.row(y - 1);
        uint8_t* mid = p.row(y);
        const uint8_t* down = p.row(y + 1);
        for (int x = 1; x < w - 1; ++x) {
            for (int c = 0; c < 3; ++c) {
                const int i = 3 * x + c;
                const int sum = up[i - 3] + up[i] + up[i + 3] + mid[i - 3] + mid[i] + mid[i + 3] +
                                down[i - 3] + down[i] + down[i + 3];
                mid[i] = static_cast<uint8_t>(sum / 9);
            }
        }
    }
    return p;
}

// Outline strength of column x in rows 1 .. H - 2 darkens out.
void OutlineColumns(const RasterImage& smoothed, RasterImage& out, int firstX, int endX,
                    int threshold) {
    ParallelRows(1, out.height() - 1, endX - firstX, [&](int y) {
        const uint8_t* up = smoothed.row(y - 1);
        const uint8_t* mid = smoothed.row(y);
        const uint8_t* down = smoothed.row(y + 1);
        uint8_t* o = out.row(y);
        for (int x = firstX; x < endX; ++x) {
            int sum = 0;
            for (int c = 0; c < 3; ++c) {
                const int i = 3 * x + c;
                sum += std::abs(up[i] - down[i]) + std::abs(mid[i - 3] - mid[i + 3]);
            }
            const int e = std::min(sum / 3, 255);
            if (e <= threshold) continue;
            for (int c = 0; c < 3; ++c)
                o[3 * x + c] = static_cast<uint8_t>(Clamp255(o[3 * x + c] - 2 * e + 1));
        }
    });
}

// Outlines column by column, x = 1 .. W - 2. The columns are worked in bands
// of 25 (the display interval): first the per-column progress and events of
// the band, up to the column after whose events a cancellation is seen; then
// those columns in parallel over the rows. Returns false when cancelled.
bool DrawOutlines(const RasterImage& smoothed, RasterImage& out, int edgeIntensity,
                  RenderContext& ctx) {
    const int w = out.width();
    const int threshold = 255 - edgeIntensity;
    RowCadence cadence;
    cadence.report = When::kOutsidePreview;
    cadence.events = When::kOutsidePreview;
    cadence.onCancel = RowGate::kStopAfterRow;
    RowReports columns(ctx, 3, kPhases, cadence);
    for (int bandStart = 1; bandStart <= w - 2;) {
        int bandEnd = std::min(w - 1, (bandStart / kShowEveryColumns + 1) * kShowEveryColumns + 1);
        bool cancelled = false;
        for (int x = bandStart; x < bandEnd && !cancelled; ++x) {
            if (columns.At(x, RowProgress{x, w}) == RowGate::kRun) continue;
            bandEnd = x + 1;
            cancelled = true;
        }
        OutlineColumns(smoothed, out, bandStart, bandEnd, threshold);
        if (Every(bandEnd - 1, kShowEveryColumns))
            columns.ShowPartial(out, When::kBusyOutsidePreview);
        if (cancelled || columns.CancelRequested()) {
            columns.Finish();
            return false;
        }
        bandStart = bandEnd;
    }
    return true;
}

}  // namespace

Status RenderCartoonify(const RasterImage& in, RasterImage& out, const CartoonSettings& settings,
                        RenderContext& ctx) {
    if (Status checked = CheckSource(in); !checked) return checked;
    segmentation::RegionPhaseSettings phase;
    phase.strength = settings.strength;
    phase.simplification = settings.simplification;
    if (!segmentation::RunRegionPhase(in, out, phase, ctx)) return Status::Ok();

    LoopReports regions(ctx, 1, kPhases), merging(ctx, 2, kPhases), ending(ctx, kPhases, kPhases);
    regions.Report(100, 100, When::kOutsidePreview);
    Posterise(out);
    for (int pass = 0; pass < kMergePasses; ++pass) {
        merging.Report(pass, kMergePasses - 1, When::kOutsidePreview);
        MergePass(out, pass);
        merging.LetEventsRun();
        // A cancellation ends the render: its last phase is reported finished.
        if (ending.Cancelled()) return Status::Ok();
    }
    merging.Report(100, 100, When::kOutsidePreview);
    if (Status s = AdjustBrightness(out, (settings.darkenLighten - 50) * 2); !s) return s;

    const RasterImage smoothed = SmoothedInPlace(in);
    if (!DrawOutlines(smoothed, out, settings.edgeIntensity, ctx)) return Status::Ok();
    ending.ShowPartial(out, When::kBusyOutsidePreview);
    segmentation::FillUnpainted(in, out, nullptr, 0);

    if (Status s = BlockContrastPass(out, kCartoonBlockContrast, ctx); !s) return s;
    if (Status s = AdjustSaturation(out, ((settings.colourIntensity - 127) * 100) / 127, ctx); !s)
        return s;
    if (ending.Holds(When::kOutsidePreview)) ending.Finish();
    ending.ShowPartial(out, When::kBusyOutsidePreview);
    return Status::Ok();
}

}  // namespace bv
