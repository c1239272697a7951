// The text overlay: shaping, 2x supersampled glyphs, shadow and opacity blend.
// The cost follows the text's size, not the picture's.

#include <benchmark/benchmark.h>

#include "bench_images.h"
#include "finishing/font_engine.h"
#include "finishing/text_overlay.h"

namespace bv {
namespace {

// The picture is a fixed 2309 x 1732 whatever the arguments, and the overlay is written onto the
// same picture every iteration, so each pass draws over the previous ones; one font engine serves
// all iterations.
void RunText(benchmark::State& state, const char* text, int points, int opacity) {
    RasterImage img = bench::MakeBenchImage(2309, 1732);
    FontEngine engine;
    TextSettings settings;
    settings.text = text;
    settings.fontSize = points;
    settings.opacity = opacity;
    for (auto _ : state) {
        const Status s = WriteTextOverlay(img, settings, {}, &engine);
        if (!s.ok()) state.SkipWithError(s.message().c_str());
        benchmark::DoNotOptimize(img.row(0));
    }
}

void BM_TextDefault(benchmark::State& state) {
    RunText(state, "Brushvale", 12, 255);
}
void BM_TextLarge(benchmark::State& state) {
    // range(0) is the font size in points, 72 and 200 as registered.
    RunText(state, "Brushvale", static_cast<int>(state.range(0)), 255);
}
void BM_TextHalfOpaque(benchmark::State& state) {
    RunText(state, "Brushvale", 72, 128);
}
void BM_TextMixedScripts(benchmark::State& state) {
    RunText(state, "Brushvale שלום مرحبا 你好 안녕", 24, 255);
}

// There are no size arguments because the picture is fixed, and times are in microseconds.
BENCHMARK(BM_TextDefault)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TextLarge)->Arg(72)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TextHalfOpaque)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TextMixedScripts)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace bv
