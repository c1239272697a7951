// Neighbourhood filters on photograph-like pictures of 1, 4 and 12 megapixels.

#include <benchmark/benchmark.h>

#include <initializer_list>

#include "bench_images.h"
#include "core/filters.h"
#include "core/render_context.h"

namespace bv {
namespace {

// Builds the standard picture for this run's width and height arguments, narrowing them from int64
// to int.
RasterImage BenchImage(const benchmark::State& state) {
    return bench::MakeBenchImage(static_cast<int>(state.range(0)),
                                 static_cast<int>(state.range(1)));
}

// Items are pixels, so the report shows pixels per second.
void CountPixels(benchmark::State& state) {
    state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(1));
}

// Times an in-place filter on a fresh copy of the picture per iteration (the copy is not timed).
void RunInPlace(benchmark::State& state, void (*filter)(RasterImage&)) {
    // The source is built once per size; only the filter call is timed.
    const RasterImage source = BenchImage(state);
    for (auto _ : state) {
        state.PauseTiming();
        RasterImage img = source;
        state.ResumeTiming();
        filter(img);
        benchmark::DoNotOptimize(img.row(0));
    }
    CountPixels(state);
}

// Every standard size with each of the given values as a third argument.
void AddSizesWith(benchmark::internal::Benchmark* b, std::initializer_list<int> values) {
    // For each size, every value in turn, so three values give nine runs and two give six.
    for (const bench::BenchSize& s : bench::kBenchSizes)
        for (int v : values) b->Args({s.width, s.height, v});
}
void MedianWindows(benchmark::internal::Benchmark* b) {
    AddSizesWith(b, {3, 6, 11});
}
void SimplifyValues(benchmark::internal::Benchmark* b) {
    AddSizesWith(b, {3, 9});
}

void BM_SmoothFilter(benchmark::State& state) {
    RunInPlace(state, SmoothFilter);
}
void BM_BoxBlur(benchmark::State& state) {
    RunInPlace(state, BoxBlur);
}
void BM_SharpenFilter(benchmark::State& state) {
    RunInPlace(state, SharpenFilter);
}

void BM_MedianFilter(benchmark::State& state) {
    // The source stays unchanged, so no per-iteration copy is needed; the same context and
    // destination are passed to every iteration.
    const RasterImage source = BenchImage(state);
    // The third argument is the value listed in MedianWindows.
    const int b = static_cast<int>(state.range(2));
    RenderContext ctx;
    RasterImage dst;
    for (auto _ : state) {
        MedianFilter(source, dst, b, 1, 1, ctx);
        benchmark::DoNotOptimize(dst.row(0));
    }
    CountPixels(state);
}

void BM_MedianSimplify(benchmark::State& state) {
    const RasterImage source = BenchImage(state);
    // The third argument is the value listed in SimplifyValues.
    const int v = static_cast<int>(state.range(2));
    RenderContext ctx;
    for (auto _ : state) {
        // A new result is returned each iteration; its first row is kept alive so the call is not
        // optimised away.
        auto result = MedianSimplify(source, v, ctx);
        benchmark::DoNotOptimize(result->row(0));
    }
    CountPixels(state);
}

// The parameters most styles pass (threshold 4, length bias 180, strength 20).
void BM_EdgeStrokeSketch(benchmark::State& state) {
    const RasterImage source = BenchImage(state);
    // Context and destination are shared by all iterations, as in the median filter.
    RenderContext ctx;
    RasterImage dst;
    EdgeDirectionTable();  // built once per program, not part of a run
    for (auto _ : state) {
        EdgeStrokeSketch(source, dst, 4, 180, 20, ctx);
        benchmark::DoNotOptimize(dst.row(0));
    }
    CountPixels(state);
}

// Process CPU time sums the time of all threads in the process, so work spread over threads is
// counted in full rather than only on the calling thread.
BENCHMARK(BM_SmoothFilter)
    ->Apply(bench::AddBenchSizes)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();
BENCHMARK(BM_BoxBlur)
    ->Apply(bench::AddBenchSizes)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();
BENCHMARK(BM_SharpenFilter)
    ->Apply(bench::AddBenchSizes)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();
// Three sizes with three windows each, nine runs.
BENCHMARK(BM_MedianFilter)
    ->Apply(MedianWindows)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();
// Three sizes with two values each, six runs.
BENCHMARK(BM_MedianSimplify)
    ->Apply(SimplifyValues)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();
BENCHMARK(BM_EdgeStrokeSketch)
    ->Apply(bench::AddBenchSizes)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();

}  // namespace
}  // namespace bv
