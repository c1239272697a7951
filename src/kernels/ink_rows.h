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

// Returns false when a gate stopped the rows.
template <typename Gate, typename RowFn>
bool GatedRows(int begin, int end, long long pixelsPerRow, Gate&& gate, RowFn&& row) {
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
        ParallelRows(chunk, last, pixelsPerRow, row);
        if (stopped) return false;
    }
    return true;
}

}  // namespace bv
