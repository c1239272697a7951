#pragma once
// Row drivers: a per-row or per-band function over the rows of a picture, the
// rows spread over the cores where they are independent, while the progress,
// event, partial-picture and cancellation calls stay in serial order on the
// calling thread. A kernel says what it computes per row (or band) and its
// RowCadence says how often it reports; everything is a template, so the row
// function is inlined and nothing is called through a pointer per pixel or row.

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <thread>
#include <vector>

#include "core/loop_reports.h"
#include "core/parallel_rows.h"
#include "core/raster_image.h"

namespace bv {

// ---------------------------------------------------------------------------
// Rows without reports.

// Calls fn(pixel) for every pixel of a Bgr24 image, rows spread over the cores.
// fn gets a pointer to the blue byte and may rewrite the pixel's three bytes.
template <typename PixelFn>
void ForEachPixel(RasterImage& img, PixelFn&& fn) {
    const int w = img.width();
    ParallelRows(0, img.height(), w, [&](int y) {
        uint8_t* p = img.row(y);
        for (int x = 0; x < w; ++x, p += 3) fn(p);
    });
}

// Rows that a band function computes in order, so that it can keep running sums
// and scratch space from one row to the next.
inline constexpr int kBandRows = 16;
// Rows whose per-row calls are made before they are computed together.
inline constexpr int kGateChunkRows = 64;

// Rows [begin, end) in bands of up to kBandRows consecutive rows, the bands
// spread over the cores: band(from, to) computes rows from .. to - 1 in order.
template <typename BandFn>
void ParallelBands(int begin, int end, long long pixelsPerRow, BandFn&& band) {
    if (end <= begin) return;
    const int bands = (end - begin + kBandRows - 1) / kBandRows;
    ParallelRows(0, bands, pixelsPerRow * kBandRows, [&](int b) {
        const int from = begin + b * kBandRows;
        band(from, std::min(end, from + kBandRows));
    });
}

// ---------------------------------------------------------------------------
// Gated rows: the per-row calls first, then the rows they let through.

// What the per-row calls of row y decide.
enum class RowGate {
    kRun,            // compute the row and go on
    kStopBeforeRow,  // the loop returns before computing the row
    kStopAfterRow,   // the row is computed, then the loop returns
};

// Rows [begin, end) in chunks of kGateChunkRows: gate(y) is called for the
// chunk's rows in order on the calling thread, then exactly the rows a serial
// loop would have computed before it stopped are computed in parallel bands.
// Only for rows independent of each other. Returns false when a gate stopped.
template <typename Gate, typename BandFn>
bool GatedBands(int begin, int end, long long pixelsPerRow, Gate&& gate, BandFn&& band) {
    for (int chunk = begin; chunk < end; chunk += kGateChunkRows) {
        const int chunkEnd = std::min(end, chunk + kGateChunkRows);
        int last = chunkEnd;
        bool stopped = false;
        for (int y = chunk; y < chunkEnd && !stopped; ++y) {
            const RowGate g = gate(y);
            if (g == RowGate::kStopBeforeRow) {
                last = y;
                stopped = true;
            } else if (g == RowGate::kStopAfterRow) {
                last = y + 1;
                stopped = true;
            }
        }
        ParallelBands(chunk, last, pixelsPerRow, band);
        if (stopped) return false;
    }
    return true;
}

// The same for row functions row(y) that keep nothing between rows.
template <typename Gate, typename RowFn>
bool GatedRows(int begin, int end, long long pixelsPerRow, Gate&& gate, RowFn&& row) {
    return GatedBands(begin, end, pixelsPerRow, gate, [&](int from, int to) {
        for (int y = from; y < to; ++y) row(y);
    });
}

// ---------------------------------------------------------------------------
// Row cadence: which calls a row makes.

// The calls of row y, in this order: progress (on rows y % reportEvery == 0),
// events (y % eventsEvery == 0; before the progress when eventsFirst), the
// partial picture (y % showEvery == 0), and the cancellation poll
// (y % pollEvery == 0), each under its rule. An interval of 0 never calls.
struct RowCadence {
    int reportEvery = 1;
    When report = When::kAlways;
    int eventsEvery = 1;
    When events = When::kAlways;
    bool eventsFirst = false;
    int showEvery = 0;
    When show = When::kAlways;
    int pollEvery = 1;
    When poll = When::kAlways;
    RowGate onCancel = RowGate::kStopBeforeRow;
};

// The cadence of a drawing that grows row after row: progress after every row
// under `report`, and every `rows` rows, outside preview mode, events, the
// growing picture and the cancellation poll, which stops after the row.
inline RowCadence RepaintingRows(int rows, When report) {
    RowCadence cadence;
    cadence.report = report;
    cadence.eventsEvery = rows;
    cadence.events = When::kOutsidePreview;
    cadence.showEvery = rows;
    cadence.show = When::kOutsidePreview;
    cadence.pollEvery = rows;
    cadence.poll = When::kOutsidePreview;
    cadence.onCancel = RowGate::kStopAfterRow;
    return cadence;
}

// The progress a row reports.
struct RowProgress {
    int current;
    int total;
};

// The per-row calls of one phase's row loop.
class RowReports : public LoopReports {
  public:
    RowReports(RenderContext& ctx, int phase, int phaseCount, const RowCadence& cadence,
               const RasterImage* picture = nullptr)
        : LoopReports(ctx, phase, phaseCount), cadence_(cadence), picture_(picture) {}

    // Makes row y's calls with progress(y) as its progress; kRun, or the
    // cadence's onCancel when the poll finds a cancellation.
    template <typename ProgressOf>
    requires std::invocable<ProgressOf&, int> RowGate At(int y, ProgressOf&& progress) {
        const RowCadence& c = cadence_;
        if (c.eventsFirst && Every(y, c.eventsEvery)) LetEventsRun(c.events);
        if (Every(y, c.reportEvery) && Holds(c.report)) {
            const RowProgress p = progress(y);
            Report(p.current, p.total);
        }
        if (!c.eventsFirst && Every(y, c.eventsEvery)) LetEventsRun(c.events);
        if (picture_ != nullptr && Every(y, c.showEvery)) ShowPartial(*picture_, c.show);
        if (Every(y, c.pollEvery) && Holds(c.poll) && CancelRequested()) return c.onCancel;
        return RowGate::kRun;
    }

    // The same with the row's progress given.
    RowGate At(int y, RowProgress progress) {
        return At(y, [progress](int) { return progress; });
    }

    const RowCadence& Cadence() const { return cadence_; }

  private:
    RowCadence cadence_;
    const RasterImage* picture_;
};

// Independent rows [begin, end) with the cadence's calls made before each row
// (GatedRows). False when a cancellation stopped them.
template <typename ProgressOf, typename RowFn>
bool ReportedRows(RowReports& reports, int begin, int end, long long pixelsPerRow,
                  ProgressOf&& progress, RowFn&& row) {
    return GatedRows(
        begin, end, pixelsPerRow, [&](int y) { return reports.At(y, progress); }, row);
}

// The same for band functions band(from, to) (GatedBands).
template <typename ProgressOf, typename BandFn>
bool ReportedBands(RowReports& reports, int begin, int end, long long pixelsPerRow,
                   ProgressOf&& progress, BandFn&& band) {
    return GatedBands(
        begin, end, pixelsPerRow, [&](int y) { return reports.At(y, progress); }, band);
}

// Rows that depend on the rows before them, one after the other: row(y), then
// the cadence's calls of row y. False when a cancellation stopped them.
template <typename ProgressOf, typename RowFn>
bool SerialRows(RowReports& reports, int begin, int end, ProgressOf&& progress, RowFn&& row) {
    for (int y = begin; y < end; ++y) {
        row(y);
        if (reports.At(y, progress) != RowGate::kRun) return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// 3 x 3 neighbourhoods rewritten in place.

// Rewrites rows [begin, end) of img in place, 1 <= begin, end <= h - 1:
// rowFn(up, mid, down, out) gets the original rows y - 1, y and y + 1 and a copy of
// the original row y as out, changes out, and out becomes row y. Rows are split into
// one run per core; each run keeps the original of the row it last replaced, and the
// rows next to a run that another run replaces are saved before the runs start. No
// copy of the whole picture is needed.
template <typename RowFn>
void RewriteRowsInPlace(RasterImage& img, int begin, int end, RowFn rowFn) {
    const int rows = end - begin;
    if (rows <= 0) return;
    const size_t rowBytes = static_cast<size_t>(img.width()) * img.bytesPerPixel();
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    const bool parallel = static_cast<long long>(rows) * img.width() >= kParallelMinPixels;
    const int runs = parallel ? std::min(cores, rows) : 1;
    const int runRows = (rows + runs - 1) / runs;
    auto copyRow = [&](int y) { return std::vector<uint8_t>(img.row(y), img.row(y) + rowBytes); };
    std::vector<std::vector<uint8_t>> above(runs), below(runs);
    for (int r = 0; r < runs; ++r) {
        const int a = begin + r * runRows;
        if (a >= end) break;
        above[r] = copyRow(a - 1);
        below[r] = copyRow(std::min(end, a + runRows));
    }
    ParallelRows(0, runs, static_cast<long long>(runRows) * img.width(), [&](int r) {
        const int a = begin + r * runRows;
        const int b = std::min(end, a + runRows);
        if (a >= b) return;
        std::vector<uint8_t> previous = std::move(above[r]);
        std::vector<uint8_t> out(rowBytes);
        for (int y = a; y < b; ++y) {
            uint8_t* row = img.row(y);
            const uint8_t* down = y + 1 == b ? below[r].data() : img.row(y + 1);
            std::copy(row, row + rowBytes, out.begin());
            rowFn(previous.data(), row, down, out.data());
            std::copy(row, row + rowBytes, previous.begin());
            std::copy(out.begin(), out.end(), row);
        }
    });
}

// Applies byteFn(up, mid, down, i) to every colour byte i of columns 1 .. w - 2 of the
// interior rows; the border and Bgra32 alpha bytes keep their values. The loop runs
// over all bytes of that span (so it vectorises) and puts alpha back afterwards.
template <int kBpp, typename ByteFn>
void RewriteInterior3x3(RasterImage& img, ByteFn byteFn) {
    const int w = img.width();
    const int h = img.height();
    if (w < 3 || h < 3) return;
    const int first = kBpp;
    const int last = (w - 1) * kBpp;
    RewriteRowsInPlace(
        img, 1, h - 1,
        [&](const uint8_t* up, const uint8_t* mid, const uint8_t* down, uint8_t* out) {
            for (int i = first; i < last; ++i) out[i] = byteFn(up, mid, down, i);
            if constexpr (kBpp == 4)
                for (int i = first + 3; i < last; i += 4) out[i] = mid[i];
        });
}

// The sum of byte i and the same channel of its eight neighbours.
template <int kBpp>
int Sum3x3(const uint8_t* up, const uint8_t* mid, const uint8_t* down, int i) {
    return up[i - kBpp] + up[i] + up[i + kBpp] + mid[i - kBpp] + mid[i] + mid[i + kBpp] +
           down[i - kBpp] + down[i] + down[i + kBpp];
}

}  // namespace bv
