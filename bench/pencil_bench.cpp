// The four pencil styles through their run procedures, default slots, on
// photograph-like pictures of 1, 4 and 12 megapixels.

#include <benchmark/benchmark.h>

#include "app/asset_store.h"
#include "bench_images.h"
#include "kernels/pencil_kernels.h"
#include "styles/run_procedure.h"

namespace bv {
namespace {

// Shared by all four benchmarks through a function-local static that is built on its first call.
AssetStore& Assets() {
    static AssetStore store(BRUSHVALE_ASSET_DIR);
    return store;
}

// The turned strokes, kept between runs as the session keeps them.
RotatedStrokeCache& StrokeCache() {
    // Shared by every style and every size, so strokes turned in one benchmark stay available to
    // the next.
    static RotatedStrokeCache cache;
    return cache;
}

// Each call builds a new context seeded with 1, so random choices repeat from run to run; it then
// selects the code's default parameters and dispatches through the standard run table.
Status RunCode(StyleCode code, const RasterImage& source, RasterImage& result) {
    RenderContext ctx;
    ctx.SetAssets(&Assets());
    ctx.Random().SeedRandom(1);
    DrawingParameters params;
    params.SelectCode(code);
    RunInputs inputs{source, result, params, ctx};
    inputs.strokeCache = &StrokeCache();
    return RunStyle(StandardRuns(), code, inputs);
}

void RunStyleBench(benchmark::State& state, StyleCode code) {
    const RasterImage source =
        bench::MakeBenchImage(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    // Pictures and the turned stroke cache are loaded once, outside the timing.
    RasterImage warm;
    // The warm-up on a 16 x 12 picture runs before the timed loop, so first loads of assets and
    // strokes fall outside the timing; if it fails, the benchmark is skipped and returns before
    // the loop.
    if (!RunCode(code, bench::MakeBenchImage(16, 12), warm).ok()) {
        state.SkipWithError("the pencil style cannot run");
        return;
    }
    for (auto _ : state) {
        // A fresh result is made each iteration; the context and parameters are rebuilt inside
        // RunCode, so that setup is timed as well.
        RasterImage result;
        const Status s = RunCode(code, source, result);
        if (!s.ok()) state.SkipWithError(s.message().c_str());
        benchmark::DoNotOptimize(result.row(0));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(1));
}

void BM_PencilSketch_Code0(benchmark::State& state) {
    RunStyleBench(state, 0);
}
void BM_OilPastelSketch_Code16(benchmark::State& state) {
    RunStyleBench(state, 16);
}
void BM_PencilSketch4_Code23(benchmark::State& state) {
    RunStyleBench(state, 23);
}
void BM_PencilToneHatching_Code24(benchmark::State& state) {
    RunStyleBench(state, 24);
}

BENCHMARK(BM_PencilSketch_Code0)->Apply(bench::AddBenchSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OilPastelSketch_Code16)->Apply(bench::AddBenchSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PencilSketch4_Code23)->Apply(bench::AddBenchSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PencilToneHatching_Code24)->Apply(bench::AddBenchSizes)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bv
