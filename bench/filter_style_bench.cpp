// The filter-based styles (codes 6, 12, 13, 19) at 1, 4 and 12 megapixels,
// each kernel with its default slots as the run procedure calls it.

#include <benchmark/benchmark.h>

#include <string>

#include "bench_images.h"
#include "core/render_context.h"
#include "io/picture_files.h"
#include "kernels/filter_style.h"

namespace {

using bv::RasterImage;

// Loaded once per program; when the old paper asset cannot be read, a 1452 x 1032 benchmark
// picture stands in for it.
const RasterImage& OldPaper() {
    static const RasterImage paper = [] {
        bv::Result<RasterImage> loaded =
            bv::LoadPicture(std::string(BRUSHVALE_ASSET_DIR) + "/" + bv::kOldPaperAsset);
        return loaded.ok() ? std::move(*loaded) : bv::bench::MakeBenchImage(1452, 1032);
    }();
    return paper;
}

void BM_MedianPainting(benchmark::State& state) {
    // The int64 range values narrow to int on the way into MakeBenchImage.
    const RasterImage source = bv::bench::MakeBenchImage(state.range(0), state.range(1));
    // The mean colour is taken once, outside the timing, and passed to the render.
    const bv::MeanColourRgb mean = bv::MeanColour(source);
    for (auto _ : state) {
        bv::RenderContext ctx;
        // Preparation and render are timed together, with a fresh context and fresh pictures per
        // iteration.
        RasterImage median, painting;
        (void)bv::PrepareMedianPainting(source, median, painting, 5, 1, 2, ctx);
        (void)bv::RenderMedianPainting(median, painting, {}, mean, 2, 2, ctx);
        benchmark::DoNotOptimize(painting.row(0));
    }
}
// With no fixed iteration count, the library chooses how many iterations to run.
BENCHMARK(BM_MedianPainting)->Apply(bv::bench::AddBenchSizes)->Unit(benchmark::kMillisecond);

// The merge passes alone (31 at the default strength).
void BM_MedianPaintingMergePasses(benchmark::State& state) {
    const RasterImage source = bv::bench::MakeBenchImage(state.range(0), state.range(1));
    for (auto _ : state) {
        state.PauseTiming();
        // A fresh copy per iteration, made with timing paused, because the merge passes work on s
        // directly.
        RasterImage s = source;
        state.ResumeTiming();
        bv::RenderContext ctx;
        // The passes run with the values 35, 30, 2 and 2.
        bv::MedianPaintingMergePasses(s, 35, 30, 2, 2, ctx);
        benchmark::DoNotOptimize(s.row(0));
    }
}
BENCHMARK(BM_MedianPaintingMergePasses)
    ->Apply(bv::bench::AddBenchSizes)
    ->Unit(benchmark::kMillisecond);

void BM_Vivify(benchmark::State& state) {
    const RasterImage source = bv::bench::MakeBenchImage(state.range(0), state.range(1));
    const bv::MeanColourRgb mean = bv::MeanColour(source);
    for (auto _ : state) {
        state.PauseTiming();
        // The input is copied with timing paused, so each iteration starts from the unchanged
        // source.
        RasterImage in = source;
        state.ResumeTiming();
        bv::RenderContext ctx;
        RasterImage out;
        (void)bv::RenderVivify(in, out, {}, mean, ctx);
        benchmark::DoNotOptimize(out.row(0));
    }
}
BENCHMARK(BM_Vivify)->Apply(bv::bench::AddBenchSizes)->Unit(benchmark::kMillisecond);

void BM_AlphaBlend(benchmark::State& state) {
    const RasterImage source = bv::bench::MakeBenchImage(state.range(0), state.range(1));
    // The result picture is 40 pixels larger each way; the centred block cut from it inside the
    // loop has the source size, for example 1155 x 866 out of 1195 x 906, leaving 20 pixels on
    // each side.
    const RasterImage result = bv::bench::MakeBenchImage(state.range(0) + 40, state.range(1) + 40);
    for (auto _ : state) {
        bv::RenderContext ctx;
        RasterImage out = bv::CentredBlock(result, source.width(), source.height(), bv::kBlack);
        (void)bv::RenderAlphaBlend(source, out, {127, 60, 50}, ctx);
        benchmark::DoNotOptimize(out.row(0));
    }
}
BENCHMARK(BM_AlphaBlend)->Apply(bv::bench::AddBenchSizes)->Unit(benchmark::kMillisecond);

void BM_Sepia(benchmark::State& state) {
    const RasterImage source = bv::bench::MakeBenchImage(state.range(0), state.range(1));
    // The paper is fetched before the loop, so its one-time loading is not timed.
    const RasterImage& paper = OldPaper();
    for (auto _ : state) {
        state.PauseTiming();
        RasterImage in = source;
        state.ResumeTiming();
        bv::RenderContext ctx;
        RasterImage out;
        (void)bv::RenderSepia(in, out, paper, {}, ctx);
        benchmark::DoNotOptimize(out.row(0));
    }
}
BENCHMARK(BM_Sepia)->Apply(bv::bench::AddBenchSizes)->Unit(benchmark::kMillisecond);

void BM_Vignette(benchmark::State& state) {
    const RasterImage source = bv::bench::MakeBenchImage(state.range(0), state.range(1));
    for (auto _ : state) {
        state.PauseTiming();
        RasterImage img = source;
        state.ResumeTiming();
        // The vignette changes img directly, hence the untimed copy above.
        bv::ApplyVignette(img);
        benchmark::DoNotOptimize(img.row(0));
    }
}
BENCHMARK(BM_Vignette)->Apply(bv::bench::AddBenchSizes)->Unit(benchmark::kMillisecond);

}  // namespace
