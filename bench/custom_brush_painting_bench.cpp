// The custom-brush painting (code 7) at its default slots on photograph-like
// pictures of 1, 4 and 12 megapixels, and the high-definition render of the
// strokes of a 1-megapixel painting at factor 4.

#include <benchmark/benchmark.h>

#include <vector>

#include "app/asset_store.h"
#include "bench_images.h"
#include "core/geometry.h"
#include "core/render_context.h"
#include "kernels/custom_brush_painting.h"

namespace bv {
namespace {

// Loaded once per program through its own static asset store; the brushes are kept in the order of
// kPainting4BrushAssets.
const std::vector<RasterImage>& Brushes() {
    static const std::vector<RasterImage> brushes = [] {
        static AssetStore store(BRUSHVALE_ASSET_DIR);
        std::vector<RasterImage> out;
        for (const char* name : kPainting4BrushAssets) out.push_back(*store.PictureWithAlpha(name));
        return out;
    }();
    return brushes;
}

// One render as the run procedure makes it, at a seventh of the size.
CustomBrushPaintingRecord Paint(const RasterImage& source, RasterImage& result) {
    // The reduced input is the source divided by kReducedScale in each direction with integer
    // division, so any remainder is dropped; it is filled from the source by bilinear resampling.
    const CustomBrushPaintingSettings settings =
        FromSlots<CustomBrushPaintingSettings>(SlotValues(20, 80, 25, 0, 30));
    RasterImage in(source.width() / kReducedScale, source.height() / kReducedScale);
    (void)ResampleBilinear(source, in);
    // The working picture starts as a copy of the reduced input and the result as a copy of the
    // full-size source, before the render writes into them.
    RasterImage work = in;
    result = source;
    RenderContext ctx;
    // The record collects the strokes of this painting and is returned, so callers can count or
    // re-render them.
    CustomBrushPaintingRecord record;
    (void)RenderPainting4(source, in, work, result, settings, Brushes(), ctx, record);
    return record;
}

// The whole Paint call is timed, including the reduction and the copies it makes.
void BM_CustomBrushPainting(benchmark::State& state) {
    const RasterImage source =
        bench::MakeBenchImage(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    size_t strokes = 0;
    for (auto _ : state) {
        RasterImage result;
        strokes = Paint(source, result).strokes.size();
        benchmark::DoNotOptimize(result.row(0));
    }
    // The counter holds the stroke count of the last iteration.
    state.counters["strokes"] = static_cast<double>(strokes);
    state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(1));
}

// The painting is made once, outside the loop, on the 1-megapixel picture, so only the
// high-definition render of its stroke list is timed.
void BM_StrokeListHD(benchmark::State& state) {
    const bench::BenchSize size = bench::kBenchSizes[0];
    const RasterImage source = bench::MakeBenchImage(size.width, size.height);
    RasterImage result;
    const CustomBrushPaintingRecord record = Paint(source, result);
    // The scale factor is the benchmark argument, 4 in the registration below.
    const double factor = static_cast<double>(state.range(0));
    for (auto _ : state) {
        RenderContext ctx;
        RasterImage big;
        (void)RenderStrokeListHD(record.strokes, size.width, size.height, factor, kBlack, Brushes(),
                                 0, ctx, big);
        benchmark::DoNotOptimize(big.row(0));
    }
    state.counters["strokes"] = static_cast<double>(record.strokes.size());
}

BENCHMARK(BM_CustomBrushPainting)
    ->Apply(bench::AddBenchSizes)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
// One run, at factor 4.
BENCHMARK(BM_StrokeListHD)->Arg(4)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace bv
