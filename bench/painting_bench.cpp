// The brushstroke painting styles 2, 9 and 10 (codes 5, 27, 28) at their
// default slots on photograph-like pictures of 1, 4 and 12 megapixels.

#include <benchmark/benchmark.h>

#include "app/asset_store.h"
#include "bench_images.h"
#include "core/render_context.h"
#include "kernels/painting.h"

namespace bv {
namespace {

// A function-local static, built on its first call and kept for the whole run, so all three
// benchmarks share one asset store.
AssetStore& Assets() {
    static AssetStore store(BRUSHVALE_ASSET_DIR);
    return store;
}

RasterImage Picture(const benchmark::State& state) {
    return bench::MakeBenchImage(static_cast<int>(state.range(0)),
                                 static_cast<int>(state.range(1)));
}

// Each iteration renders into a fresh empty output, and DoNotOptimize on its first row keeps the
// render from being discarded.
void BM_GradientStrokes(benchmark::State& state) {
    const RasterImage in = Picture(state);
    RenderContext ctx;
    ctx.SetAssets(&Assets());
    for (auto _ : state) {
        RasterImage out;
        (void)RenderGradientStrokes(in, out, {135, 80, 25, 135, 135}, ctx);
        benchmark::DoNotOptimize(out.row(0));
    }
    // Items are source pixels: a single iteration at 4000 x 3000 reports 12,000,000.
    state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(1));
}

void BM_WatercolourBlobs(benchmark::State& state) {
    const RasterImage in = Picture(state);
    RenderContext ctx;
    ctx.SetAssets(&Assets());
    for (auto _ : state) {
        // The canvas is allocated at the source size inside the timed loop on every iteration, so
        // the allocation is measured.
        RasterImage canvas(in.width(), in.height());
        (void)RenderWatercolourBlobs(in, canvas, {7, 170, 90, 127, 10, false}, ctx);
        benchmark::DoNotOptimize(canvas.row(0));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(1));
}

void BM_ReliefBrushStrokes(benchmark::State& state) {
    const RasterImage source = Picture(state);
    // The brush picture is fetched once, before timing, from the shared store.
    const RasterImage* brush = Assets().PictureWithAlpha(kPaintBrush3DAsset);
    RenderContext ctx;
    ctx.SetAssets(&Assets());
    for (auto _ : state) {
        // The input is copied from the unaltered source while the timer is paused, so each run
        // starts from the same picture and the copy is not measured.
        state.PauseTiming();
        RasterImage in = source, out;
        state.ResumeTiming();
        (void)RenderReliefBrushStrokes(in, out, {50, 50, 50, 130, 130, false}, *brush, ctx);
        benchmark::DoNotOptimize(out.row(0));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(1));
}

// Iterations(1) times exactly one run per size instead of letting the framework choose the count.
BENCHMARK(BM_GradientStrokes)
    ->Apply(bench::AddBenchSizes)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_WatercolourBlobs)
    ->Apply(bench::AddBenchSizes)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_ReliefBrushStrokes)
    ->Apply(bench::AddBenchSizes)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
}  // namespace bv
