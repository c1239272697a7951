// Scaling and turning whole photograph-like pictures of 1, 4 and 12 megapixels.

#include <benchmark/benchmark.h>

#include "bench_images.h"
#include "core/geometry.h"
#include "core/render_context.h"

namespace bv {
namespace {

RasterImage BenchPicture(const benchmark::State& state) {
    return bench::MakeBenchImage(static_cast<int>(state.range(0)),
                                 static_cast<int>(state.range(1)));
}

// The destination size is fixed once from the ratio with integer division: 1155 x 866 gives 577 x
// 433 at a half and 2310 x 1732 at double.
void Resample(benchmark::State& state, int numerator, int denominator) {
    const RasterImage src = BenchPicture(state);
    // Allocated once, outside the loop, so only the resampling is timed.
    RasterImage dst(src.width() * numerator / denominator, src.height() * numerator / denominator);
    for (auto _ : state) {
        (void)ResampleBilinear(src, dst);
        benchmark::DoNotOptimize(dst.row(0));
    }
    // Items count destination pixels, so doubling reports four times the pixels of the source and
    // halving a quarter.
    state.SetItemsProcessed(state.iterations() * dst.width() * dst.height());
}

void BM_ResampleBilinearToHalf(benchmark::State& state) {
    Resample(state, 1, 2);
}
void BM_ResampleBilinearToDouble(benchmark::State& state) {
    Resample(state, 2, 1);
}

// The destination is passed to every iteration, and the count after the loop uses whatever size
// the rotation gave it.
void Rotate(benchmark::State& state, int angle) {
    const RasterImage src = BenchPicture(state);
    RenderContext ctx;
    RasterImage dst;
    // The angle is passed straight through; the picture is turned about its centre.
    for (auto _ : state) {
        (void)RotateAboutCentre(src, dst, angle, ctx);
        benchmark::DoNotOptimize(dst.row(0));
    }
    state.SetItemsProcessed(state.iterations() * dst.width() * dst.height());
}

void BM_RotateAboutCentre30(benchmark::State& state) {
    Rotate(state, 30);
}
void BM_RotateAboutCentre45(benchmark::State& state) {
    Rotate(state, 45);
}

void BM_QuarterTurn(benchmark::State& state) {
    // The same picture is turned again in each iteration, with no fresh copy; a 90-degree turn
    // swaps width and height, so iterations alternate the orientation while the pixel count stays
    // the same.
    RasterImage img = BenchPicture(state);
    for (auto _ : state) {
        (void)QuarterTurn(img, 90);
        benchmark::DoNotOptimize(img.row(0));
    }
    state.SetItemsProcessed(state.iterations() * img.width() * img.height());
}

// Each geometric operation runs at all three standard sizes.
BENCHMARK(BM_ResampleBilinearToHalf)->Apply(bench::AddBenchSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResampleBilinearToDouble)->Apply(bench::AddBenchSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RotateAboutCentre30)->Apply(bench::AddBenchSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RotateAboutCentre45)->Apply(bench::AddBenchSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuarterTurn)->Apply(bench::AddBenchSizes)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bv
