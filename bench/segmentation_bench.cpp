// The segmentation styles (codes 8, 9, 17, 29) with their default sliders on
// photograph-like pictures of 1, 4 and 12 megapixels.

#include <benchmark/benchmark.h>

#include "bench_images.h"
#include "core/pseudo_random.h"
#include "core/render_context.h"
#include "core/tone.h"
#include "kernels/paper_texture_tables.h"
#include "kernels/segmentation.h"

namespace bv {
namespace {

// A grainy paper of the table size (the kernels' cost does not depend on it).
const PaperTextureTable& BenchPaper() {
    // Built once by an immediately invoked lambda: a paper-sized picture of random grey values,
    // seeded with 7 so the texture is the same in every run, is turned into a table.
    static const PaperTextureTable table = [] {
        RasterImage picture(kPaperTableWidth, kPaperTableHeight);
        PseudoRandom random(7);
        for (int y = 0; y < kPaperTableHeight; ++y)
            for (int x = 0; x < kPaperTableWidth; ++x) {
                const int v = 100 + random.RandomInt(56);
                // Equal channels make each pixel grey.
                picture.SetPixel(x, y, RgbColour(v, v, v));
            }
        return *BuildPaperTextureTable(picture);
    }();
    return table;
}

RasterImage BenchSource(const benchmark::State& state) {
    return bench::MakeBenchImage(static_cast<int>(state.range(0)),
                                 static_cast<int>(state.range(1)));
}

// The output picture is declared once and passed to every iteration, while a new context is made
// per iteration with busy set and the random generator seeded to 1, so each iteration starts from
// the same context state.
void RunRegionGrowing(benchmark::State& state, RegionGrowingMode mode,
                      const RegionGrowingSettings& settings) {
    const RasterImage source = BenchSource(state);
    RasterImage out;
    for (auto _ : state) {
        RenderContext ctx;
        ctx.State().busy = true;
        ctx.Random().SeedRandom(1);
        (void)RenderRegionGrowing(source, out, mode, settings, BenchPaper(), ctx);
        benchmark::DoNotOptimize(out.row(0));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(1));
}

// Watercolour and impasto share the region-growing kernel and differ only in mode and settings.
void BM_Watercolour(benchmark::State& state) {
    RunRegionGrowing(state, RegionGrowingMode::Watercolor, {200, 10, 60, 160, 70});
}
void BM_Impasto(benchmark::State& state) {
    RunRegionGrowing(state, RegionGrowingMode::Impasto, {200, 10, 60, 140, 50});
}

// Follows the region-growing pattern, without the paper table.
void BM_Cartoon(benchmark::State& state) {
    const RasterImage source = BenchSource(state);
    RasterImage out;
    for (auto _ : state) {
        RenderContext ctx;
        ctx.State().busy = true;
        ctx.Random().SeedRandom(1);
        (void)RenderCartoonify(source, out, {225, 70, 55, 220, 127}, ctx);
        benchmark::DoNotOptimize(out.row(0));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(1));
}

void BM_Abstract(benchmark::State& state) {
    const RasterImage source = BenchSource(state);
    // The source width and mean colour are computed once before timing, so MeanColour's pass over
    // the picture is not measured; this benchmark does not seed the random generator.
    const AbstractSourceInfo info{source.width(), MeanColour(source)};
    RasterImage out;
    for (auto _ : state) {
        RenderContext ctx;
        ctx.State().busy = true;
        (void)RenderAbstract(source, out, {150, 16, 55, 127, 127}, info, ctx);
        benchmark::DoNotOptimize(out.row(0));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(1));
}

BENCHMARK(BM_Watercolour)->Apply(bench::AddBenchSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Impasto)->Apply(bench::AddBenchSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Cartoon)->Apply(bench::AddBenchSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Abstract)->Apply(bench::AddBenchSizes)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bv
