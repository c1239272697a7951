// The edge and ink styles (codes 1, 2, 3, 18, 21) with their default slots on
// photograph-like pictures of 1, 4 and 12 megapixels.

#include <benchmark/benchmark.h>

#include <functional>
#include <string>

#include "bench_images.h"
#include "core/render_context.h"
#include "core/tone.h"
#include "io/png_codec.h"
#include "kernels/block_contrast.h"
#include "kernels/ink.h"

namespace bv {
namespace {

// Times op on a fresh copy of the standard picture per iteration (the copy is not timed).
void RunOnFreshCopy(benchmark::State& state,
                    const std::function<void(RasterImage&, RenderContext&)>& op) {
    // Built once per size; each iteration works on an untimed copy, so an op that changes img
    // never sees an earlier iteration's result.
    const RasterImage source =
        bench::MakeBenchImage(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    RenderContext ctx;
    // The context is marked busy once, before the loop, and the same context serves every
    // iteration.
    ctx.State().busy = true;
    for (auto _ : state) {
        state.PauseTiming();
        RasterImage img = source;
        state.ResumeTiming();
        op(img, ctx);
        benchmark::DoNotOptimize(img.row(0));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(1));
}

// Cut once per program; if the sheet cannot be read or cut, empty tiles are kept.
const HatchTiles& Tiles() {
    static const HatchTiles tiles = [] {
        Result<RasterImage> sheet =
            ReadPng(std::string(BRUSHVALE_ASSET_DIR) + "/" + std::string(kHatchSheetAsset));
        if (!sheet.ok()) return HatchTiles{};
        Result<HatchTiles> cut = CutHatchTiles(*sheet);
        return cut.ok() ? std::move(*cut) : HatchTiles{};
    }();
    return tiles;
}

void BM_SobelSketch(benchmark::State& state) {
    // The output lives outside the loop and is captured by reference, so every iteration writes
    // into the same picture.
    RasterImage out;
    RunOnFreshCopy(state, [&](RasterImage& img, RenderContext& ctx) {
        (void)RenderSobelSketch(img, out, {7, 127, 30, 127, 0}, ctx);
    });
}
void BM_ColourSobelSketch(benchmark::State& state) {
    RasterImage out;
    RunOnFreshCopy(state, [&](RasterImage& img, RenderContext& ctx) {
        (void)RenderColourSobelSketch(img, out, {10, 200, 20, 50, 50}, ctx);
    });
}
void BM_PenAndInk(benchmark::State& state) {
    RasterImage out;
    RunOnFreshCopy(state, [&](RasterImage& img, RenderContext& ctx) {
        (void)RenderPenAndInk(img, out, {50, 50, 90, 110, 0}, Tiles(), ctx);
    });
}
// The block contrast pass writes no separate output; it changes the copy directly.
void BM_BlockContrastPass(benchmark::State& state) {
    RunOnFreshCopy(
        state, [](RasterImage& img, RenderContext& ctx) { (void)BlockContrastPass(img, 90, ctx); });
}
// MeanColour is computed inside the op, so its cost is timed with the ink render.
void BM_ColourInk(benchmark::State& state) {
    RasterImage out;
    RunOnFreshCopy(state, [&](RasterImage& img, RenderContext& ctx) {
        (void)RenderColourInk(img, out, {30, 30, 10, 127, 0}, MeanColour(img), ctx);
    });
}
// The threshold and the speckle removal both run on the same copy with the same settings, one
// after the other, and both are timed.
void BM_PenAndInk2(benchmark::State& state) {
    RunOnFreshCopy(state, [](RasterImage& img, RenderContext& ctx) {
        const BlackInkSettings t{40, 160, 40, 0, 0};
        (void)AdaptiveInkThreshold(img, t, MeanColour(img), ctx);
        (void)InkSpeckleRemoval(img, t, ctx);
    });
}

// With no fixed iteration count, the library chooses how many iterations each size runs.
BENCHMARK(BM_SobelSketch)->Apply(bench::AddBenchSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColourSobelSketch)->Apply(bench::AddBenchSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PenAndInk)->Apply(bench::AddBenchSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BlockContrastPass)->Apply(bench::AddBenchSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColourInk)->Apply(bench::AddBenchSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PenAndInk2)->Apply(bench::AddBenchSizes)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bv
