// The live preview of every style, as the drawing-parameters window asks for it:
// a 220 x 220 region (zoom 100 %) in the middle of a 12-megapixel source, run on
// the render job's worker thread. "First" is the first preview of a new session
// (its caches and assets still empty), "Repeated" a later one of the same style
// in the same session, which is what moving a slider costs.

#include <benchmark/benchmark.h>

#include <condition_variable>
#include <mutex>
#include <string>

#include "app/render_job.h"
#include "app/render_session.h"
#include "bench_images.h"
#include "styles/run_procedure.h"

namespace bv {
namespace {

constexpr int kSourceWidth = 4000;
constexpr int kSourceHeight = 3000;

const RasterImage& Source() {
    static const RasterImage source = bench::MakeBenchImage(kSourceWidth, kSourceHeight);
    return source;
}

// A session, its render job and the wait for a preview to finish.
class PreviewRunner {
  public:
    PreviewRunner() : session_(BRUSHVALE_ASSET_DIR), job_(session_, Callbacks()) {}

    PreviewSnapshot Snapshot(StyleCode code) const {
        PreviewSnapshot s;
        s.source = Source();
        s.result = Source();
        s.params.SelectCode(code);
        s.zoom = kMaxPreviewZoom;
        s.originX = (kSourceWidth - kPreviewSide) / 2;
        s.originY = (kSourceHeight - kPreviewSide) / 2;
        return s;
    }

    // Runs one preview to its end; false when it failed.
    bool Run(PreviewSnapshot snapshot) {
        {
            std::lock_guard lock(mutex_);
            done_ = false;
        }
        if (!job_.StartPreview(std::move(snapshot)).ok()) return false;
        std::unique_lock lock(mutex_);
        finished_.wait(lock, [this] { return done_; });
        return ok_;
    }

  private:
    RenderJobCallbacks Callbacks() {
        RenderJobCallbacks cb;
        cb.finished = [this](JobOutcome outcome) {
            std::lock_guard lock(mutex_);
            // A preview may end as cancelled without anyone asking: code 25 stops
            // itself that way once its drawing has converged.
            ok_ = outcome.status.ok();
            failure_ = outcome.status.message();
            done_ = true;
            finished_.notify_all();
        };
        return cb;
    }

    EngineSession session_;
    RenderJob job_;
    std::mutex mutex_;
    std::condition_variable finished_;
    bool done_ = false;
    bool ok_ = false;
    std::string failure_;

  public:
    // Why the last preview failed.
    const std::string& Failure() const { return failure_; }
};

void BM_PreviewFirst(benchmark::State& state) {
    const StyleCode code = static_cast<StyleCode>(state.range(0));
    if (!StandardRuns().Available(code)) {
        state.SkipWithError("style not available");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto runner = std::make_unique<PreviewRunner>();
        PreviewSnapshot snapshot = runner->Snapshot(code);
        state.ResumeTiming();
        if (!runner->Run(std::move(snapshot))) {
            state.SkipWithError(("the preview failed: " + runner->Failure()).c_str());
            break;
        }
        state.PauseTiming();
        runner.reset();
        state.ResumeTiming();
    }
}

void BM_PreviewRepeated(benchmark::State& state) {
    const StyleCode code = static_cast<StyleCode>(state.range(0));
    if (!StandardRuns().Available(code)) {
        state.SkipWithError("style not available");
        return;
    }
    PreviewRunner runner;
    if (!runner.Run(runner.Snapshot(code))) {
        state.SkipWithError(("the preview failed: " + runner.Failure()).c_str());
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        PreviewSnapshot snapshot = runner.Snapshot(code);
        state.ResumeTiming();
        if (!runner.Run(std::move(snapshot))) {
            state.SkipWithError(("the preview failed: " + runner.Failure()).c_str());
            break;
        }
    }
}

constexpr int kStyleCount = 31;

void AllStyles(benchmark::internal::Benchmark* b) {
    for (int code = 0; code < kStyleCount; ++code) b->Arg(code);
}

BENCHMARK(BM_PreviewFirst)
    ->Apply(AllStyles)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK(BM_PreviewRepeated)
    ->Apply(AllStyles)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

}  // namespace
}  // namespace bv
