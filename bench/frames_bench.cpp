// FrameStep of every frame kind on a 12-megapixel result with the default
// margin of 150, reading the built-in frame pictures.

#include <benchmark/benchmark.h>

#include "app/asset_store.h"
#include "bench_images.h"
#include "finishing/frames.h"

namespace bv {
namespace {

constexpr bench::BenchSize kTwelveMegapixels = bench::kBenchSizes[2];

// Stands in for the brushstroke painter, which is not built yet: it leaves
// the strip on the fill colour, so only the strips and their blends are timed.
Status FillOnlyStrokes(const RasterImage&, RasterImage&, const StrokeSlots&, RenderContext&) {
    return Status::Ok();
}

void BM_FrameStep(benchmark::State& state) {
    const int kind = static_cast<int>(state.range(0));
    AssetStore assets(BRUSHVALE_ASSET_DIR);
    RenderContext ctx;
    ctx.SetAssets(&assets);
    const RasterImage drawn =
        bench::MakeBenchImage(kTwelveMegapixels.width, kTwelveMegapixels.height);
    FrameJob job;
    job.sourceWidth = drawn.width();
    job.sourceHeight = drawn.height();
    job.addFrame = kind >= 0;
    job.settings.kind = kind;
    job.settings.fillColour = RgbColour(40, 30, 20);
    job.randomStrokes = &FillOnlyStrokes;
    for (auto _ : state) {
        state.PauseTiming();
        RasterImage result = drawn;
        state.ResumeTiming();
        const Status s = FrameStep(result, job, ctx);
        if (!s.ok()) {
            state.SkipWithError(s.message().c_str());
            break;
        }
        benchmark::DoNotOptimize(result.row(0));
    }
    state.SetLabel(kind < 0 ? "no frame (centre block only)"
                            : std::string(EnglishFrameName(kind)) +
                                  (kind == kBrushstrokesFrame ? " (painter stand-in)" : ""));
    state.SetItemsProcessed(state.iterations() * drawn.width() * drawn.height());
}
BENCHMARK(BM_FrameStep)->DenseRange(-1, kFrameKindCount - 1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bv
