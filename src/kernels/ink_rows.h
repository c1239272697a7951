#pragma once
// Rows computed in parallel chunks while the per-row progress, event and
// cancellation calls stay in order on the calling thread: the calls of a
// chunk's rows are made first, then exactly the rows a serial loop would have
// computed before it stopped are computed. Only for rows that are independent
// of each other.

#include <algorithm>

#include "core/parallel_rows.h"

namespace bv {

// What the per-row calls of row y decide.
enum class RowGate {
    kRun,            // compute the row and go on
    kStopBeforeRow,  // the loop returns before computing the row
    kStopAfterRow,   // the row is computed, then the loop returns
};

inline constexpr int kInkRowChunk = 64;
inline constexpr int kInkBandRows = 16;

// Rows [begin, end) in bands of up to 16 consecutive rows, the bands spread over
// the cores: band(from, to) computes rows from .. to - 1 in order, so that it
// can keep running sums and scratch space from one row to the next.
template <typename BandFn>
void ParallelBands(int begin, int end, long long pixelsPerRow, BandFn&& band) {
    if (end <= begin) return;
    const int bands = (end - begin + kInkBandRows - 1) / kInkBandRows;
    ParallelRows(0, bands, pixelsPerRow * kInkBandRows, [&](int b) {
        const int from = begin + b * kInkBandRows;
        band(from, std::min(end, from + kInkBandRows));
    });
}

// Returns false when a gate stopped the rows.
template <typename Gate, typename BandFn>
bool GatedBands(int begin, int end, long long pixelsPerRow, Gate&& gate, BandFn&& band) {
    for (int chunk = begin; chunk < end; chunk += kInkRowChunk) {
        const int chunkEnd = std::min(end, chunk + kInkRowChunk);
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

}  // namespace bv
