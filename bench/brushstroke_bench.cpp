// The brushstroke styles (codes 4, 15 and 20) at their default slots on
// photograph-like pictures of 1, 4 and 12 megapixels.

#include <benchmark/benchmark.h>

#include <string>

#include "bench_images.h"
#include "core/render_context.h"
#include "core/tone.h"
#include "io/png_codec.h"
#include "kernels/brushstroke.h"
#include "kernels/paper_texture_tables.h"

namespace bv {
namespace {

// Read once per program; when the PNG cannot be read, an empty picture is kept and handed to the
// painters as it is.
const RasterImage& Sheet() {
    static const RasterImage sheet = [] {
        Result<RasterImage> r = ReadPng(std::string(BRUSHVALE_ASSET_DIR) + "/" + kBrushSheetAsset);
        return r ? std::move(*r) : RasterImage();
    }();
    return sheet;
}

// A grain picture made here, so the benchmark does not depend on the paper asset.
const PaperTextureTable& Paper() {
    static const PaperTextureTable table = [] {
        RasterImage paper(kPaperTableWidth, kPaperTableHeight);
        for (int y = 0; y < paper.height(); ++y)
            for (int x = 0; x < paper.width(); ++x) {
                // The grain varies by (x * 7 + y * 13) % 37, so grey levels run from 110 to 146;
                // for example x = 1, y = 1 gives 20 % 37 = 20, so v = 130.
                const int v = 128 + ((x * 7 + y * 13) % 37) - 18;
                paper.SetPixel(x, y, RgbColour(v, v, v));
            }
        // The table is built once and kept as a static for the whole program.
        return *BuildPaperTextureTable(paper);
    }();
    return table;
}

// The sheet pointer refers to the static from Sheet(), so it stays valid for the whole program;
// the mean colour is taken from this source picture.
PainterBrushes Brushes(const RasterImage& source) {
    PainterBrushes b;
    b.brushSheet = &Sheet();
    b.sourceMean = MeanColour(source);
    return b;
}

// The context and output are made afresh in each iteration, so their setup is timed with the
// render and no iteration reuses another's output.
void BM_WatercolourWalk(benchmark::State& state) {
    const RasterImage source =
        bench::MakeBenchImage(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    // The five slot values give the style's default settings.
    WatercolourWalkSettings s =
        FromSlots<WatercolourWalkSettings>(SlotValues(90, 110, 25, 140, 50));
    s.brushes = Brushes(source);
    s.watercolour = &Paper();
    for (auto _ : state) {
        RenderContext ctx;
        RasterImage out;
        benchmark::DoNotOptimize(RenderWatercolourWalk(source, out, s, ctx));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(1));
}

void BM_RandomStrokes(benchmark::State& state) {
    const RasterImage source =
        bench::MakeBenchImage(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    // The mean is computed once, outside the timing; its address is stored in the options, so it
    // must outlive every call in the loop.
    const MeanColourRgb mean = MeanColour(source);
    RandomStrokeOptions o;
    o.underpaint = true;
    o.brushSheet = &Sheet();
    o.sourceMean = &mean;
    // A fresh context and output per iteration, as in the watercolour walk.
    for (auto _ : state) {
        RenderContext ctx;
        RasterImage out;
        benchmark::DoNotOptimize(
            RenderRandomStrokes(source, out, 10, 200, 50, 30, 190, kWhite, nullptr, ctx, o));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(1));
}

// Both pictures are copied from the source with timing paused, so every iteration starts from the
// same input and only the render is timed.
void BM_ExpressivePainting(benchmark::State& state) {
    const RasterImage source =
        bench::MakeBenchImage(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    ExpressivePaintingSettings s =
        FromSlots<ExpressivePaintingSettings>(SlotValues(50, 25, 70, 85, 215));
    s.brushes = Brushes(source);
    for (auto _ : state) {
        state.PauseTiming();
        RasterImage work = source, canvas = source;
        state.ResumeTiming();
        RenderContext ctx;
        benchmark::DoNotOptimize(RenderExpressivePainting(work, canvas, s, ctx));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(1));
}

// Each style runs one iteration per size.
BENCHMARK(BM_WatercolourWalk)
    ->Apply(bench::AddBenchSizes)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_RandomStrokes)
    ->Apply(bench::AddBenchSizes)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_ExpressivePainting)
    ->Apply(bench::AddBenchSizes)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
}  // namespace bv
