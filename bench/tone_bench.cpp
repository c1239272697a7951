// Tone and colour adjustments on photograph-like pictures of 1, 4 and 12 megapixels.

#include <benchmark/benchmark.h>

#include <cstring>
#include <functional>

#include "bench_images.h"
#include "core/render_context.h"
#include "core/tone.h"

namespace bv {
namespace {

// Times op on a fresh copy of the standard picture per iteration (the copy is not timed).
void RunOnFreshCopy(benchmark::State& state, const std::function<void(RasterImage&)>& op) {
    const RasterImage source =
        bench::MakeBenchImage(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        state.PauseTiming();
        RasterImage img = source;
        state.ResumeTiming();
        op(img);
        benchmark::DoNotOptimize(img.row(0));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(1));
}

// The memory floor of a per-pixel step: every row copied into a picture already in
// memory (no first touch), what a streaming pass over the picture costs at least.
void BM_CopyPicture(benchmark::State& state) {
    const RasterImage source =
        bench::MakeBenchImage(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    RasterImage dst = source;
    const size_t rowBytes = static_cast<size_t>(source.width()) * 3;
    for (auto _ : state) {
        for (int y = 0; y < source.height(); ++y) std::memcpy(dst.row(y), source.row(y), rowBytes);
        benchmark::DoNotOptimize(dst.row(0));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(1));
}
void BM_InvertColours(benchmark::State& state) {
    RunOnFreshCopy(state, [](RasterImage& img) { (void)InvertColours(img); });
}
void BM_AdjustBrightness(benchmark::State& state) {
    RunOnFreshCopy(state, [](RasterImage& img) { (void)AdjustBrightness(img, 55); });
}
void BM_AdjustContrast(benchmark::State& state) {
    RunOnFreshCopy(state, [](RasterImage& img) { (void)AdjustContrast(img, 127, -40); });
}
void BM_AdjustSaturation(benchmark::State& state) {
    RenderContext ctx;
    RunOnFreshCopy(state, [&](RasterImage& img) { (void)AdjustSaturation(img, 40, ctx); });
}
void BM_LocalContrast(benchmark::State& state) {
    RunOnFreshCopy(state, [](RasterImage& img) { (void)LocalContrast(img, 60, MeanColour(img)); });
}
void BM_LocalContrastBusy(benchmark::State& state) {
    RenderContext ctx;
    ctx.State().busy = true;
    RunOnFreshCopy(state,
                   [&](RasterImage& img) { (void)LocalContrast(img, 60, MeanColour(img), &ctx); });
}
void BM_EqualizeHistogram(benchmark::State& state) {
    RunOnFreshCopy(state, [](RasterImage& img) { (void)EqualizeHistogram(img, 0.2f); });
}
void BM_AdaptiveContrastInPlace(benchmark::State& state) {
    RunOnFreshCopy(state, [](RasterImage& img) { (void)AdaptiveContrast(img, img, 20); });
}
void BM_AdaptiveContrastSeparate(benchmark::State& state) {
    RasterImage dst;
    RunOnFreshCopy(state, [&](RasterImage& img) {
        if (dst.width() != img.width() || dst.height() != img.height()) dst = img;
        (void)AdaptiveContrast(img, dst, 20);
    });
}
void BM_ColourBoost(benchmark::State& state) {
    RunOnFreshCopy(state, [](RasterImage& img) { (void)ColourBoost(img, img); });
}
void BM_Vibrance(benchmark::State& state) {
    RunOnFreshCopy(state, [](RasterImage& img) { (void)Vibrance(img, img, 55); });
}
// RgbToHls then HlsToRgb for every pixel, serially.
void BM_RgbToHlsToRgb(benchmark::State& state) {
    RunOnFreshCopy(state, [](RasterImage& img) {
        for (int y = 0; y < img.height(); ++y) {
            uint8_t* p = img.row(y);
            for (int x = 0; x < img.width(); ++x, p += 3) {
                const Hls hls = RgbToHls(p[2], p[1], p[0]);
                const Rgb rgb = HlsToRgb(hls.h, hls.s, hls.l);
                p[0] = static_cast<uint8_t>(rgb.b);
                p[1] = static_cast<uint8_t>(rgb.g);
                p[2] = static_cast<uint8_t>(rgb.r);
            }
        }
    });
}
void BM_MeanColour(benchmark::State& state) {
    RunOnFreshCopy(state, [](RasterImage& img) { benchmark::DoNotOptimize(MeanColour(img)); });
}

// CPU is the processor time of the whole process (all threads): on a shared machine
// it is the figure to compare, wall time depends on what else runs.
#define BV_TONE_BENCH(fn)               \
    BENCHMARK(fn)                       \
        ->Apply(bench::AddBenchSizes)   \
        ->Unit(benchmark::kMillisecond) \
        ->MeasureProcessCPUTime()       \
        ->UseRealTime()

BV_TONE_BENCH(BM_CopyPicture);
BV_TONE_BENCH(BM_InvertColours);
BV_TONE_BENCH(BM_AdjustBrightness);
BV_TONE_BENCH(BM_AdjustContrast);
BV_TONE_BENCH(BM_AdjustSaturation);
BV_TONE_BENCH(BM_LocalContrast);
BV_TONE_BENCH(BM_LocalContrastBusy);
BV_TONE_BENCH(BM_EqualizeHistogram);
BV_TONE_BENCH(BM_AdaptiveContrastInPlace);
BV_TONE_BENCH(BM_AdaptiveContrastSeparate);
BV_TONE_BENCH(BM_ColourBoost);
BV_TONE_BENCH(BM_Vibrance);
BV_TONE_BENCH(BM_RgbToHlsToRgb);
BV_TONE_BENCH(BM_MeanColour);

}  // namespace
}  // namespace bv
