// The geometric styles at the standard picture sizes, default slots.

#include <benchmark/benchmark.h>

#include "bench_images.h"
#include "kernels/geometric.h"
#include "kernels/vector_shapes.h"

namespace {

using bv::HalftoneSettings;
using bv::PainterSettings;
using bv::RasterImage;
using bv::ShapeSettings;

// Each set holds five values; the squares set also serves the coloured circles below.
constexpr ShapeSettings kSquares{65, 100, 55, 15, 180};
constexpr PainterSettings kPolygons{100, 80, 30, 25, 130};
constexpr PainterSettings kTriangles{130, 100, 10, 15, 180};
constexpr HalftoneSettings kHalftone{12, 45, 100, 0, 0};

// A fresh context, output and shape list are made in each iteration and timed with the render.
void BM_ColouredSquares(benchmark::State& state) {
    const RasterImage in = bv::bench::MakeBenchImage(state.range(0), state.range(1));
    for (auto _ : state) {
        bv::RenderContext ctx;
        RasterImage out;
        bv::VectorShapes shapes;
        // The status is passed to DoNotOptimize, so the render's result counts as used.
        benchmark::DoNotOptimize(bv::RenderColouredSquares(in, out, kSquares, ctx, &shapes).ok());
    }
}
BENCHMARK(BM_ColouredSquares)
    ->Apply(bv::bench::AddBenchSizes)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// Uses kSquares, the same five values as the squares.
void BM_ColouredCircles(benchmark::State& state) {
    const RasterImage in = bv::bench::MakeBenchImage(state.range(0), state.range(1));
    for (auto _ : state) {
        bv::RenderContext ctx;
        RasterImage out;
        bv::VectorShapes shapes;
        benchmark::DoNotOptimize(bv::RenderColouredCircles(in, out, kSquares, ctx, &shapes).ok());
    }
}
BENCHMARK(BM_ColouredCircles)
    ->Apply(bv::bench::AddBenchSizes)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

void BM_RandomPolygons(benchmark::State& state) {
    // The source is made once; the two copies below are taken inside the timed loop.
    const RasterImage source = bv::bench::MakeBenchImage(state.range(0), state.range(1));
    for (auto _ : state) {
        bv::RenderContext ctx;
        // Both copies are timed along with the render.
        RasterImage in = source, out = source;
        bv::VectorShapes shapes;
        benchmark::DoNotOptimize(
            bv::RenderRandomPolygons(in, out, kPolygons, {}, ctx, &shapes).ok());
    }
}
BENCHMARK(BM_RandomPolygons)
    ->Apply(bv::bench::AddBenchSizes)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

void BM_ShadedTriangles(benchmark::State& state) {
    const RasterImage source = bv::bench::MakeBenchImage(state.range(0), state.range(1));
    for (auto _ : state) {
        bv::RenderContext ctx;
        // As with the polygons, both copies are timed.
        RasterImage in = source, out = source;
        bv::VectorShapes shapes;
        benchmark::DoNotOptimize(
            bv::RenderShadedTriangles(in, out, kTriangles, {}, ctx, &shapes).ok());
    }
}
BENCHMARK(BM_ShadedTriangles)
    ->Apply(bv::bench::AddBenchSizes)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The halftone is called without a shape list.
void BM_LinearHalftone(benchmark::State& state) {
    const RasterImage in = bv::bench::MakeBenchImage(state.range(0), state.range(1));
    for (auto _ : state) {
        bv::RenderContext ctx;
        RasterImage out;
        benchmark::DoNotOptimize(bv::RenderLinearHalftone(in, out, kHalftone, ctx).ok());
    }
}
// Like every style here, one iteration per size.
BENCHMARK(BM_LinearHalftone)
    ->Apply(bv::bench::AddBenchSizes)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
