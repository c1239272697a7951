// The brush-sheet painting (code 30) at its default slots on photograph-like
// pictures of 1, 4 and 12 megapixels, with the delivered sheets and a fixed seed.

#include <benchmark/benchmark.h>

#include "app/asset_store.h"
#include "bench_images.h"
#include "core/render_context.h"
#include "kernels/brush_sheet_painting.h"

namespace bv {
namespace {

// The asset store is a function-local static, so it is built on the first call and every size of
// the benchmark reuses it instead of opening the asset folder again.
AssetStore& Assets() {
    static AssetStore store(BRUSHVALE_ASSET_DIR);
    return store;
}

// The output picture is made inside the loop, so its allocation is timed together with the render;
// the input is made once per size, outside the timing.
void BM_BrushSheetPainting(benchmark::State& state) {
    const RasterImage in =
        bench::MakeBenchImage(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    PaintingBrushSheets sheets;
    // Each of the three sheets pairs a picture from the asset store with the number of brushes it
    // holds.
    sheets.defaults = {Assets().PictureWithAlpha(kDefaultBrushesAsset), kDefaultBrushCount};
    sheets.crosshatch = {Assets().PictureWithAlpha(kCrosshatchBrushesAsset), kCrosshatchBrushCount};
    sheets.pastel = {Assets().PictureWithAlpha(kPastelBrushesAsset), kPastelBrushCount};
    BrushSheetPaintingSettings settings =
        BrushSheetPaintingSettings::FromSlots({10, 100, 20, 0, 127});
    // A fixed seed keeps the random choices the same from run to run, so timings of one size are
    // comparable.
    settings.seed = 500;
    RenderContext ctx;
    for (auto _ : state) {
        RasterImage out(in.width(), in.height());
        (void)RenderBrushSheetPainting(in, out, settings, sheets, ctx);
        benchmark::DoNotOptimize(out.row(0));
    }
    // Items are pixels, width times height per iteration, so the report shows pixels per second.
    state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(1));
}

// Each size runs exactly one iteration.
BENCHMARK(BM_BrushSheetPainting)
    ->Apply(bench::AddBenchSizes)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
}  // namespace bv
