#pragma once
// Runs a per-row function over rows [begin, end) on the machine's cores. Only
// for operations whose rows are independent (each row reads the input and
// writes only its own output row), so the result is identical to a serial loop.

#include <algorithm>
#include <thread>
#include <vector>

namespace bv {

// Below this many pixels the threads cost more than they save.
inline constexpr long long kParallelMinPixels = 1 << 16;

template <typename RowFn>
void ParallelRows(int begin, int end, long long pixelsPerRow, RowFn&& fn) {
    const int rows = end - begin;
    if (rows <= 0) return;
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const int workers = static_cast<int>(std::min<long long>(cores, rows));
    if (workers <= 1 || static_cast<long long>(rows) * pixelsPerRow < kParallelMinPixels) {
        for (int y = begin; y < end; ++y) fn(y);
        return;
    }
    std::vector<std::thread> threads;
    threads.reserve(workers - 1);
    const int chunk = (rows + workers - 1) / workers;
    for (int w = 1; w < workers; ++w) {
        const int from = begin + w * chunk;
        const int to = std::min(end, from + chunk);
        if (from >= to) break;
        threads.emplace_back([from, to, &fn] {
            for (int y = from; y < to; ++y) fn(y);
        });
    }
    for (int y = begin; y < std::min(end, begin + chunk); ++y) fn(y);
    for (auto& t : threads) t.join();
}

}  // namespace bv
