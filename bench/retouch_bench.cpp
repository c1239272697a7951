// One retouch-brush stroke of 50 dabs (brush size 99) on a 12-megapixel
// result: the stroke's start (mask and tip), the dabs, and its end (the
// painted box found, the style rendered on it and blended in), for a few
// styles. The dabs alone are timed separately: they run while the user paints.

#include <benchmark/benchmark.h>

#include "app/asset_store.h"
#include "automation/retouch_brush.h"
#include "bench_images.h"
#include "core/render_context.h"

namespace bv {
namespace {

constexpr int kDabs = 50;
constexpr int kDabStep = 8;  // pixels between dabs, as a quick mouse drag lays them

AssetStore& Assets() {
    static AssetStore store(BRUSHVALE_ASSET_DIR);
    return store;
}

const RasterImage& Picture12Mp() {
    static const RasterImage picture =
        bench::MakeBenchImage(bench::kBenchSizes[2].width, bench::kBenchSizes[2].height);
    return picture;
}

void BM_RetouchDabs(benchmark::State& state) {
    const RasterImage& source = Picture12Mp();
    const RasterImage* brush = Assets().Picture(kRetouchBrushAsset);
    RasterImage shown = source;
    for (auto _ : state) {
        Result<RetouchStroke> stroke =
            RetouchStroke::Start(*brush, {}, source.width(), source.height());
        for (int i = 0; i < kDabs; ++i) stroke->Paint(shown, 1000 + kDabStep * i, 1500 + i);
        benchmark::DoNotOptimize(stroke->Mask().At(1000, 1500));
    }
    state.SetItemsProcessed(state.iterations() * kDabs);
}
BENCHMARK(BM_RetouchDabs)->Unit(benchmark::kMillisecond);

// The whole stroke with the style of code range(0).
void BM_RetouchStroke(benchmark::State& state) {
    const RasterImage& source = Picture12Mp();
    const RasterImage* brush = Assets().Picture(kRetouchBrushAsset);
    DrawingParameters params;
    params.SelectCode(static_cast<StyleCode>(state.range(0)));
    RenderContext ctx;
    ctx.SetAssets(&Assets());
    for (auto _ : state) {
        state.PauseTiming();
        RasterImage result = source;
        RasterImage shown = source;
        state.ResumeTiming();
        Result<RetouchStroke> stroke =
            RetouchStroke::Start(*brush, {}, source.width(), source.height());
        for (int i = 0; i < kDabs; ++i) stroke->Paint(shown, 1000 + kDabStep * i, 1500 + i);
        const Status s = stroke->Render(source, result, {}, {params, ctx});
        if (!s.ok()) state.SkipWithError(s.message().c_str());
        benchmark::DoNotOptimize(result.row(1500));
    }
    state.SetItemsProcessed(state.iterations() * kDabs);
}
// Sobel sketch, pen and ink, vivify, frame-texture-text only, colour ink.
BENCHMARK(BM_RetouchStroke)
    ->Arg(1)
    ->Arg(3)
    ->Arg(12)
    ->Arg(14)
    ->Arg(18)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bv
