// Code 21: black-and-white ink. An adaptive threshold against the smoothed
// 9 x 9 neighbourhood and the source's mean colour, edges inked black, then
// passes that flip isolated specks to the colour around them.

#include <algorithm>
#include <atomic>
#include <vector>

#include "core/canvas.h"
#include "core/filters.h"
#include "core/row_driver.h"
#include "kernels/ink.h"
#include "kernels/ink_common.h"

namespace bv {

namespace {

constexpr int kFrame = 9;        // Q is the work picture framed by 9 pixels
constexpr int kWindow = 9;       // the threshold window
constexpr int kWindowStart = 5;  // first window corner in Q
constexpr int kEventsEvery = 50;
constexpr int kProgressEvery = 25;
constexpr int kThresholdBase = 192;
constexpr int kEdgeOffset = 15;

constexpr int kSpeckleReach = 3;
constexpr int kSpeckleSide = 2 * kSpeckleReach + 1;
constexpr int kSpeckleWeightSum = 175;
constexpr int kSpeckleProgressScale = 10;

// The work picture drawn four times onto a black picture 18 pixels larger, at
// (0, 0), (9, 0), (0, 9) and (9, 9), then smoothed. The pixels no copy reaches
// (the last 9 columns and the last 9 rows, which the right and bottom windows
// read) stay black.
RasterImage FramedCopy(const RasterImage& work) {
    const int w = work.width(), h = work.height();
    RasterImage q(w + 2 * kFrame, h + 2 * kFrame);
    q.Fill(kBlack);
    Canvas canvas(q);
    for (const auto& [ox, oy] : {std::pair{0, 0}, {kFrame, 0}, {0, kFrame}, {kFrame, kFrame}})
        canvas.Draw(ox, oy, work);
    SmoothFilter(q);
    return q;
}

// Column sums of the nine Q rows under a row of windows, moved down a row at
// a time along a band of rows.
struct WindowColumns {
    int nextY = -1;  // the window row they are ready to move to
    std::vector<int> sums;
};

void PrepareColumns(const RasterImage& q, int y, WindowColumns& columns) {
    const int n = 3 * q.width();
    if (columns.nextY == y) {
        const uint8_t* leaving = q.row(y - 1);
        const uint8_t* entering = q.row(y + kWindow - 1);
        for (int i = 0; i < n; ++i) columns.sums[i] += entering[i] - leaving[i];
    } else {
        columns.sums.assign(static_cast<size_t>(n), 0);
        for (int r = y; r < y + kWindow; ++r) {
            const uint8_t* p = q.row(r);
            for (int i = 0; i < n; ++i) columns.sums[i] += p[i];
        }
    }
    columns.nextY = y + 1;
}

// Row Y of Q's windows: the work pixels of row Y - 5 become black or white.
void ThresholdRow(const RasterImage& q, RasterImage& work, const int base[3], int y,
                  const std::vector<int>& columnSums) {
    const uint8_t* centreRow = q.row(y + kWindow / 2);
    uint8_t* out = work.row(y - kWindowStart);
    int s[3] = {0, 0, 0};
    const int first = kWindowStart;
    for (int i = 0; i < kWindow; ++i)
        for (int c = 0; c < 3; ++c) s[c] += columnSums[3 * (first + i) + c];
    for (int x = first; x < work.width() + kWindowStart; ++x) {
        if (x > first) {
            for (int c = 0; c < 3; ++c)
                s[c] += columnSums[3 * (x + kWindow - 1) + c] - columnSums[3 * (x - 1) + c];
        }
        const uint8_t* centre = centreRow + 3 * (x + kWindow / 2);
        int tSum = 0, cSum = 0;
        for (int c = 0; c < 3; ++c) {
            tSum += ((s[c] - centre[c]) / 20 + base[c]) / 6;
            cSum += centre[c];
        }
        uint8_t* o = out + 3 * (x - kWindowStart);
        o[0] = o[1] = o[2] = tSum < cSum ? 255 : 0;
    }
}

}  // namespace

Status AdaptiveInkThreshold(RasterImage& work, const BlackInkSettings& settings,
                            const MeanColourRgb& sourceMean, RenderContext& ctx) {
    if (Status s = ink_detail::CheckBgr24(work, "AdaptiveInkThreshold", "work"); !s) return s;
    if (Status s = ink_detail::CheckSlots(settings.Slots(), "AdaptiveInkThreshold"); !s) return s;
    const int w = work.width(), h = work.height();
    RowCadence cadence;
    cadence.eventsFirst = true;
    cadence.eventsEvery = kEventsEvery;
    cadence.events = When::kWhileBusy;
    cadence.reportEvery = kProgressEvery;
    cadence.report = When::kOutsidePreview;
    cadence.onCancel = RowGate::kStopAfterRow;
    RowReports reports(ctx, 1, 2, cadence);
    reports.Report(0, h - 1, When::kOutsidePreview);

    RasterImage p = work;
    SmoothFilter(p);
    const RasterImage q = FramedCopy(work);

    // Per channel (B, G, R): M + 192 - T2.
    const int base[3] = {static_cast<int>(sourceMean[2]) + kThresholdBase - settings.darkenLighten,
                         static_cast<int>(sourceMean[1]) + kThresholdBase - settings.darkenLighten,
                         static_cast<int>(sourceMean[0]) + kThresholdBase - settings.darkenLighten};
    const bool done = ReportedBands(
        reports, kWindowStart, h + kWindowStart, w,
        [h](int y) {
            return RowProgress{y, h - 1};
        },
        [&](int from, int to) {
            WindowColumns columns;
            for (int y = from; y < to; ++y) {
                PrepareColumns(q, y, columns);
                ThresholdRow(q, work, base, y, columns.sums);
            }
        });
    if (!done) return Status::Ok();

    const int edgeLimit = (settings.levelOfDetails - kEdgeOffset) * 5;
    ParallelBands(2, h - 2, w, [&](int from, int to) {
        std::vector<int> columnSums;
        for (int y = from; y < to; ++y) {
            uint8_t* o = work.row(y);
            ink_detail::ForEachColourInkSum(p, y, columnSums,
                                            [&](int x, const ink_detail::ChannelSums& s) {
                                                if (s.r + s.g + s.b < edgeLimit)
                                                    o[3 * x] = o[3 * x + 1] = o[3 * x + 2] = 0;
                                            });
        }
    });
    return Status::Ok();
}

namespace {

// Whether every red byte is 0 or 255, as the threshold leaves them.
bool RedIsBlackAndWhite(const RasterImage& work) {
    for (int y = 0; y < work.height(); ++y) {
        const uint8_t* p = work.row(y);
        for (int x = 0; x < work.width(); ++x)
            if (p[3 * x + 2] != 0 && p[3 * x + 2] != 255) return false;
    }
    return true;
}

// The red bytes of the work picture inside the white frame of 3 pixels, as
// they are or, for a black and white picture, divided by 255 (0 or 1).
void FrameRedPlane(const RasterImage& work, std::vector<uint8_t>& plane, int unit) {
    const int pw = work.width() + 2 * kSpeckleReach;
    for (int y = 0; y < work.height(); ++y) {
        const uint8_t* in = work.row(y);
        uint8_t* out = plane.data() + static_cast<size_t>(y + kSpeckleReach) * pw + kSpeckleReach;
        for (int x = 0; x < work.width(); ++x) out[x] = static_cast<uint8_t>(in[3 * x + 2] / unit);
    }
}

// One row of a pass; returns the number of pixels it flipped. The weighted
// sums are taken in the plane's units (Acc wide enough for 175 units).
template <typename Acc>
int SpeckleRow(const std::vector<uint8_t>& plane, RasterImage& work, int t5, int unit, int y,
               std::vector<Acc>& acc) {
    const int w = work.width(), pw = w + 2 * kSpeckleReach;
    acc.assign(static_cast<size_t>(w), 0);
    for (int dy = -kSpeckleReach; dy <= kSpeckleReach; ++dy) {
        const uint8_t* r = plane.data() + static_cast<size_t>(y + kSpeckleReach + dy) * pw;
        for (int dx = 0; dx < kSpeckleSide; ++dx) {
            const Acc weight =
                static_cast<Acc>(kSpeckleSide - std::abs(dx - kSpeckleReach) - std::abs(dy));
            const uint8_t* p = r + dx;
            Acc* a = acc.data();
            for (int x = 0; x < w; ++x) a[x] = static_cast<Acc>(a[x] + weight * p[x]);
        }
    }
    const int darkLimit = t5 * kSpeckleWeightSum;
    const int lightLimit = (255 - t5) * kSpeckleWeightSum;
    uint8_t* o = work.row(y);
    int changed = 0;
    for (int x = 0; x < w; ++x) {
        const int s = static_cast<int>(acc[x]) * unit;
        uint8_t* q = o + 3 * x;
        if (s <= darkLimit && q[2] == 255) {
            q[0] = q[1] = q[2] = 0;
            ++changed;
        } else if (s >= lightLimit && q[2] == 0) {
            q[0] = q[1] = q[2] = 255;
            ++changed;
        }
    }
    return changed;
}

}  // namespace

Status InkSpeckleRemoval(RasterImage& work, const BlackInkSettings& settings, RenderContext& ctx) {
    if (Status s = ink_detail::CheckBgr24(work, "InkSpeckleRemoval", "work"); !s) return s;
    if (Status s = ink_detail::CheckSlots(settings.Slots(), "InkSpeckleRemoval"); !s) return s;
    // Each pass's rows report while busy, with the events, every 50th row.
    RowCadence cadence;
    cadence.reportEvery = kEventsEvery;
    cadence.report = When::kWhileBusy;
    cadence.eventsEvery = kEventsEvery;
    cadence.events = When::kWhileBusy;
    cadence.onCancel = RowGate::kStopAfterRow;
    RowReports reports(ctx, 2, 2, cadence);
    if (settings.imageSimplification == 0 || reports.CancelRequested()) {
        reports.Finish();
        return Status::Ok();
    }
    const int w = work.width(), h = work.height();
    const int pw = w + 2 * kSpeckleReach;
    // A black and white picture (the threshold's) is summed in units of 255,
    // which fit 16-bit sums; anything else byte by byte in 32 bits.
    const bool blackAndWhite = RedIsBlackAndWhite(work);
    const int unit = blackAndWhite ? 255 : 1;
    std::vector<uint8_t> plane(static_cast<size_t>(pw) * (h + 2 * kSpeckleReach),
                               static_cast<uint8_t>(255 / unit));
    const int progressTotal = kSpeckleProgressScale * h;
    reports.Report(0, progressTotal, When::kOutsidePreview);

    for (int pass = 0; pass < kSpeckleMaxPasses; ++pass) {
        FrameRedPlane(work, plane, unit);
        std::atomic<int> changed{0};
        const bool done = ReportedBands(
            reports, 0, h, w,
            [&](int y) {
                return RowProgress{y + h * pass, progressTotal};
            },
            [&](int from, int to) {
                int bandChanges = 0;
                if (blackAndWhite) {
                    std::vector<uint16_t> acc;
                    for (int y = from; y < to; ++y)
                        bandChanges +=
                            SpeckleRow(plane, work, settings.imageSimplification, unit, y, acc);
                } else {
                    std::vector<int> acc;
                    for (int y = from; y < to; ++y)
                        bandChanges +=
                            SpeckleRow(plane, work, settings.imageSimplification, unit, y, acc);
                }
                changed += bandChanges;
            });
        if (!done) {
            reports.Finish();
            return Status::Ok();
        }
        if (changed < kSpeckleMinChanges) break;
    }

    for (int y = 0; y < h; ++y) {
        uint8_t* p = work.row(y);
        for (int x = 0; x < w; ++x, p += 3) p[0] = p[1] = p[2];
    }
    reports.Finish();
    return Status::Ok();
}

}  // namespace bv
