#include "app/render_job.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "app/finishing_previews.h"
#include "core/tone.h"
#include "document/document.h"
#include "io/jpeg_codec.h"
#include "styles/run_procedure.h"
#include "support/test_pictures.h"

namespace bv {
namespace {

using namespace std::chrono_literals;

constexpr int kRows = 10;
constexpr StyleCode kGatedCode = 3;

// A style run that paints one row black per step, reporting progress before
// each row, and goes on to row y only once the test allows it.
std::atomic<int> gRowsAllowed{0};
std::atomic<int> gRowsPainted{0};
// The row the run is waiting to be allowed, once its earlier rows, reports
// and event points are all done (-1 while it is not waiting).
std::atomic<int> gWaitingForRow{-1};

Status GatedRowRun(RunInputs& in) {
    RasterImage& out = in.result;
    const int rows = out.height();
    in.ctx.ReportProgress(0, rows, 1, 1);
    for (int y = 0; y < rows; ++y) {
        if (gRowsAllowed.load() <= y) gWaitingForRow = y;
        while (gRowsAllowed.load() <= y && !in.ctx.CancelRequested())
            std::this_thread::sleep_for(1ms);
        gWaitingForRow = -1;
        if (in.ctx.CancelRequested()) return Status::Ok();
        std::fill(out.row(y), out.row(y) + out.width() * 3, uint8_t{0});
        gRowsPainted = y + 1;
        in.ctx.ReportProgress(y + 1, rows, 1, 1);
        in.ctx.LetEventsRun();
        in.ctx.ShowPartial(out);
    }
    in.ctx.ReportProgress(101, 100, 1, 1);
    return Status::Ok();
}

const RunRegistry& TestRuns() {
    static const RunRegistry runs = [] {
        RunRegistry r;
        r.Register(kNoEffectCode, RunOf(kNoEffectCode));
        r.Register(kGatedCode, &GatedRowRun);
        return r;
    }();
    return runs;
}

RasterImage Grey(int width, int height) {
    RasterImage img(width, height);
    img.Fill(RgbColour(128, 128, 128));
    return img;
}

// Collects what the job says, and answers the interrupt question as told.
struct Recorder {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<JobOutcome> outcomes;
    std::vector<int> positions;
    int started = 0;
    int ended = 0;
    int questions = 0;
    int partials = 0;
    int declined = 0;
    int confirmed = 0;

    RenderJobCallbacks Callbacks() {
        RenderJobCallbacks cb;
        cb.finished = [this](JobOutcome o) { Note([&] { outcomes.push_back(std::move(o)); }); };
        cb.progressStarted = [this] { Note([&] { ++started; }); };
        cb.progressEnded = [this] { Note([&] { ++ended; }); };
        cb.progressPosition = [this](int p) { Note([&] { positions.push_back(p); }); };
        cb.interruptQuestion = [this] { Note([&] { ++questions; }); };
        cb.interruptDeclined = [this] { Note([&] { ++declined; }); };
        cb.interruptConfirmed = [this] { Note([&] { ++confirmed; }); };
        cb.partial = [this](JobKind, uint64_t, const RasterImage&) { Note([&] { ++partials; }); };
        return cb;
    }
    template <class F>
    void Note(F f) {
        {
            std::lock_guard lock(mutex);
            f();
        }
        changed.notify_all();
    }
    template <class P>
    bool WaitFor(P predicate) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, 5s, predicate);
    }
};

class RenderJobTest : public ::testing::Test {
  protected:
    void SetUp() override {
        gRowsAllowed = 0;
        gRowsPainted = 0;
        gWaitingForRow = -1;
    }
    RenderSnapshot Snapshot(StyleCode code) {
        RenderSnapshot s;
        s.source = Grey(6, kRows);
        s.result = s.source;
        s.params.SelectCode(code);
        return s;
    }
    EngineSession session;
    Recorder rec;
};

TEST_F(RenderJobTest, NoEffectRenderCompletesWithTheSourceAndClearsBusy) {
    RenderJob job(session, rec.Callbacks(), TestRuns());
    RenderSnapshot snap = Snapshot(kNoEffectCode);
    snap.source.SetPixel(2, 3, RgbColour(10, 20, 30));
    snap.result = Grey(9, 4);  // a result of another size is replaced
    const RasterImage source = snap.source;
    Result<uint64_t> id = job.StartRender(std::move(snap));
    ASSERT_TRUE(id.ok());
    job.WaitIdle();
    ASSERT_TRUE(rec.WaitFor([&] { return rec.outcomes.size() == 1; }));
    const JobOutcome& out = rec.outcomes[0];
    EXPECT_EQ(out.id, *id);
    EXPECT_EQ(out.kind, JobKind::Render);
    EXPECT_TRUE(out.status.ok()) << out.status.message();
    EXPECT_FALSE(out.cancelled);
    EXPECT_TRUE(out.picture.SamePixels(source));
    EXPECT_TRUE(out.windows.reopenParametersWindow);
    EXPECT_FALSE(session.State().busy);
    // The history's copy is encoded on the worker, from the picture handed over.
    Result<std::vector<uint8_t>> jpeg = EncodeJpeg(out.picture, kJpegSaveQuality);
    ASSERT_TRUE(jpeg.ok());
    EXPECT_EQ(out.historySnapshot, *jpeg);
}

TEST_F(RenderJobTest, GatedRenderReportsEveryRowAndShowsItGrowing) {
    RenderJob job(session, rec.Callbacks(), TestRuns());
    ASSERT_TRUE(job.StartRender(Snapshot(kGatedCode)).ok());
    // Busy from the moment the render is started (the run is held at row 0).
    EXPECT_TRUE(session.State().busy);
    gRowsAllowed = kRows;
    job.WaitIdle();
    ASSERT_TRUE(rec.WaitFor([&] { return rec.outcomes.size() == 1; }));
    EXPECT_EQ(rec.started, 1);
    EXPECT_GE(rec.ended, 1);
    ASSERT_FALSE(rec.positions.empty());
    EXPECT_EQ(rec.positions.back(), 90);  // row 9 of 10; row 10 ends the display
    EXPECT_GE(rec.partials, 1);
    EXPECT_TRUE(rec.outcomes[0].picture.SamePixels(RasterImage(6, kRows)));  // all black
}

TEST_F(RenderJobTest, CancelledRenderKeepsItsPartialResult) {
    RenderJob job(session, rec.Callbacks(), TestRuns());
    gRowsAllowed = 3;
    ASSERT_TRUE(job.StartRender(Snapshot(kGatedCode)).ok());
    ASSERT_TRUE(rec.WaitFor([] { return gRowsPainted.load() == 3; }));
    job.CancelRender();
    job.WaitIdle();
    ASSERT_TRUE(rec.WaitFor([&] { return rec.outcomes.size() == 1; }));
    const JobOutcome& out = rec.outcomes[0];
    EXPECT_TRUE(out.cancelled);
    EXPECT_TRUE(out.finalize.interrupted);
    EXPECT_EQ(out.picture.GetPixel(0, 2), kBlack);
    EXPECT_EQ(out.picture.GetPixel(0, 3), RgbColour(128, 128, 128));
    EXPECT_EQ(out.picture.height(), kRows);
    Result<std::vector<uint8_t>> jpeg = EncodeJpeg(out.picture, kJpegSaveQuality);
    ASSERT_TRUE(jpeg.ok());
    EXPECT_EQ(out.historySnapshot, *jpeg);  // the partial picture, as it is kept
    EXPECT_FALSE(session.State().busy);
    EXPECT_FALSE(session.State().cancelRequested);  // the next render starts normally
}

// The stop percentage 40 asks at the report that shows 40 %: row 4 of 10.
// The worker waits for the answer; Cancel goes on, OK keeps the partial result.
TEST_F(RenderJobTest, StopPercentageQuestionBlocksUntilAnswered) {
    struct Case {
        bool ok;
        bool cancelled;
        int rowsPainted;
    };
    for (const Case c : {Case{false, false, kRows}, Case{true, true, 4}}) {
        SCOPED_TRACE(c.ok ? "OK" : "Cancel");
        gRowsAllowed = kRows;
        gRowsPainted = 0;
        Recorder local;
        RenderJob job(session, local.Callbacks(), TestRuns());
        session.Reporter().SetStopPercentage(40);
        ASSERT_TRUE(job.StartRender(Snapshot(kGatedCode)).ok());
        ASSERT_TRUE(local.WaitFor([&] { return local.questions == 1; }));
        EXPECT_TRUE(job.QuestionOpen());
        std::this_thread::sleep_for(20ms);
        EXPECT_EQ(gRowsPainted.load(), 4);  // blocked at its report
        EXPECT_EQ(local.positions.back(), 40);
        job.AnswerInterrupt(c.ok);
        job.WaitIdle();
        ASSERT_TRUE(local.WaitFor([&] { return local.outcomes.size() == 1; }));
        EXPECT_EQ(local.outcomes[0].cancelled, c.cancelled);
        EXPECT_EQ(gRowsPainted.load(), c.rowsPainted);
        EXPECT_EQ(local.declined, c.ok ? 0 : 1);
        EXPECT_EQ(local.confirmed, c.ok ? 1 : 0);
        // After Cancel the stop percentage is 100 again; after OK it keeps 40.
        EXPECT_EQ(session.Reporter().StopPercentage(), c.ok ? 40 : 100);
        session.Reporter().SetStopPercentage(100);
    }
}

TEST_F(RenderJobTest, InterruptAsksAtTheNextReportAndOkStops) {
    RenderJob job(session, rec.Callbacks(), TestRuns());
    gRowsAllowed = 2;
    ASSERT_TRUE(job.StartRender(Snapshot(kGatedCode)).ok());
    // Past the report and the event point of row 2, held before row 3 (no
    // callback tells that moment, so it is polled).
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (gWaitingForRow.load() != 2 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
    ASSERT_EQ(gWaitingForRow.load(), 2);
    job.RequestInterrupt();
    EXPECT_EQ(rec.questions, 0);  // nothing asked before the next report
    gRowsAllowed = 3;
    ASSERT_TRUE(rec.WaitFor([&] { return rec.questions == 1; }));
    std::this_thread::sleep_for(20ms);
    gRowsAllowed = kRows;
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(gRowsPainted.load(), 3);  // waits for the answer
    job.AnswerInterrupt(true);
    job.WaitIdle();
    ASSERT_TRUE(rec.WaitFor([&] { return rec.outcomes.size() == 1; }));
    EXPECT_TRUE(rec.outcomes[0].cancelled);
    EXPECT_EQ(gRowsPainted.load(), 3);
}

// The GUI asks at once: the render goes on to its next report and holds
// there, and the answer given later is applied there without a second question.
TEST_F(RenderJobTest, AQuestionAskedAtOnceHoldsTheRenderAtItsNextReport) {
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        gRowsAllowed = 2;
        gRowsPainted = 0;
        Recorder local;
        RenderJob job(session, local.Callbacks(), TestRuns());
        EXPECT_FALSE(job.OpenInterruptQuestion());  // no render runs
        ASSERT_TRUE(job.StartRender(Snapshot(kGatedCode)).ok());
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        while (gWaitingForRow.load() != 2 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(1ms);
        ASSERT_EQ(gWaitingForRow.load(), 2);
        ASSERT_TRUE(job.OpenInterruptQuestion());
        EXPECT_TRUE(job.QuestionOpen());
        EXPECT_FALSE(job.OpenInterruptQuestion());  // one question at a time
        gRowsAllowed = kRows;
        std::this_thread::sleep_for(20ms);
        EXPECT_EQ(gRowsPainted.load(), 3);  // held at the report after row 3
        job.CloseInterruptQuestion(ok, false);
        job.WaitIdle();
        ASSERT_TRUE(local.WaitFor([&] { return local.outcomes.size() == 1; }));
        EXPECT_EQ(local.questions, 0);
        EXPECT_EQ(local.outcomes[0].cancelled, ok);
        EXPECT_EQ(gRowsPainted.load(), ok ? 3 : kRows);
        EXPECT_EQ(local.confirmed, ok ? 1 : 0);
        EXPECT_EQ(local.declined, ok ? 0 : 1);
    }
}

TEST_F(RenderJobTest, ClosingWhileTheQuestionIsOpenDoesNotHang) {
    {
        RenderJob job(session, rec.Callbacks(), TestRuns());
        gRowsAllowed = kRows;
        session.Reporter().SetStopPercentage(40);
        ASSERT_TRUE(job.StartRender(Snapshot(kGatedCode)).ok());
        ASSERT_TRUE(rec.WaitFor([&] { return rec.questions == 1; }));
    }
    EXPECT_LT(gRowsPainted.load(), kRows);
}

TEST_F(RenderJobTest, SecondRenderAndPreviewAreRefusedWhileARenderRuns) {
    RenderJob job(session, rec.Callbacks(), TestRuns());
    ASSERT_TRUE(job.StartRender(Snapshot(kGatedCode)).ok());
    EXPECT_TRUE(job.RenderRunning());
    EXPECT_FALSE(job.StartRender(Snapshot(kGatedCode)).ok());
    PreviewSnapshot preview;
    preview.source = Grey(30, 30);
    EXPECT_FALSE(job.StartPreview(preview).ok());
    gRowsAllowed = kRows;
    job.WaitIdle();
    EXPECT_TRUE(job.StartPreview(preview).ok());
    job.WaitIdle();
}

TEST_F(RenderJobTest, NewPreviewCancelsTheRunningOne) {
    RenderJob job(session, rec.Callbacks(), TestRuns());
    PreviewSnapshot first;
    first.source = Grey(40, kRows);
    first.result = first.source;
    first.params.SelectCode(kGatedCode);
    Result<uint64_t> a = job.StartPreview(first);
    ASSERT_TRUE(a.ok());
    while (!job.PreviewRunning()) std::this_thread::sleep_for(1ms);
    EXPECT_FALSE(session.State().busy);  // previews leave Busy clear
    PreviewSnapshot second = first;
    second.params.SelectCode(kNoEffectCode);
    Result<uint64_t> b = job.StartPreview(second);
    ASSERT_TRUE(b.ok());
    job.WaitIdle();
    ASSERT_TRUE(rec.WaitFor([&] { return rec.outcomes.size() == 2; }));
    EXPECT_EQ(rec.outcomes[0].id, *a);
    EXPECT_TRUE(rec.outcomes[0].cancelled);
    EXPECT_EQ(rec.outcomes[1].id, *b);
    EXPECT_FALSE(rec.outcomes[1].cancelled);
    EXPECT_TRUE(rec.outcomes[1].status.ok());
    EXPECT_EQ(rec.started, 0);  // a preview never shows progress
}

// A window's own preview task runs on the worker under the previews' rules:
// a newer preview cancels it, and CancelPreview stops it.
TEST_F(RenderJobTest, PreviewTaskIsCancelledLikeAStylePreview) {
    RenderJob job(session, rec.Callbacks(), TestRuns());
    std::atomic<bool> waiting{false};
    auto untilCancelled = [&waiting](RenderContext& ctx, RasterImage&) {
        waiting = true;
        while (!ctx.CancelRequested()) std::this_thread::sleep_for(1ms);
        return Status::Ok();
    };
    Result<uint64_t> a = job.StartPreviewTask(untilCancelled);
    ASSERT_TRUE(a.ok());
    while (!waiting) std::this_thread::sleep_for(1ms);
    Result<uint64_t> b = job.StartPreviewTask([](RenderContext& ctx, RasterImage& picture) {
        picture = Grey(3, 2);
        return ctx.PreviewMode() ? Status::Ok() : Status::Error("not in preview mode");
    });
    ASSERT_TRUE(b.ok());
    job.WaitIdle();
    waiting = false;
    Result<uint64_t> c = job.StartPreviewTask(untilCancelled);
    ASSERT_TRUE(c.ok());
    while (!waiting) std::this_thread::sleep_for(1ms);
    job.CancelPreview();
    job.WaitIdle();
    ASSERT_TRUE(rec.WaitFor([&] { return rec.outcomes.size() == 3; }));
    EXPECT_EQ(rec.outcomes[0].id, *a);
    EXPECT_TRUE(rec.outcomes[0].cancelled);
    EXPECT_EQ(rec.outcomes[1].id, *b);
    EXPECT_FALSE(rec.outcomes[1].cancelled);
    EXPECT_TRUE(rec.outcomes[1].status.ok());
    EXPECT_TRUE(rec.outcomes[1].picture.SamePixels(Grey(3, 2)));
    EXPECT_EQ(rec.outcomes[2].id, *c);
    EXPECT_TRUE(rec.outcomes[2].cancelled);
    EXPECT_FALSE(session.State().busy);
}

TEST_F(RenderJobTest, PreviewShowsTheRegionAtTheOrigin) {
    RenderJob job(session, rec.Callbacks(), TestRuns());
    PreviewSnapshot snap;
    snap.source = Grey(300, 250);
    snap.source.SetPixel(250, 240, RgbColour(255, 0, 0));
    snap.result = snap.source;
    snap.params.SelectCode(kNoEffectCode);
    snap.originX = 1000;  // clamped to 300 - 220
    snap.originY = 1000;  // clamped to 250 - 220
    ASSERT_TRUE(job.StartPreview(snap).ok());
    job.WaitIdle();
    ASSERT_TRUE(rec.WaitFor([&] { return rec.outcomes.size() == 1; }));
    const RasterImage& p = rec.outcomes[0].picture;
    ASSERT_EQ(p.width(), kPreviewSide);
    ASSERT_EQ(p.height(), kPreviewSide);
    EXPECT_EQ(p.GetPixel(250 - 80, 240 - 30), RgbColour(255, 0, 0));
}

TEST_F(RenderJobTest, PreviewBlendsLocalContrastWithTheWholeSourceMean) {
    // A dark left half (the previewed region) and a bright right half: the
    // region's own mean is far from the whole picture's.
    constexpr StyleCode kVivify = 12;
    RasterImage source = test::RandomPicture(440, 220, 7);
    for (int y = 0; y < source.height(); ++y) {
        uint8_t* p = source.row(y);
        for (int i = 0; i < 3 * source.width(); ++i)
            p[i] = static_cast<uint8_t>(i < 3 * 220 ? p[i] / 4 : 192 + p[i] / 4);
    }
    RenderJob job(session, rec.Callbacks(), StandardRuns());
    PreviewSnapshot snap;
    snap.source = source;
    snap.result = source;
    snap.params.SelectCode(kVivify);
    ASSERT_TRUE(job.StartPreview(snap).ok());
    job.WaitIdle();
    ASSERT_TRUE(rec.WaitFor([&] { return rec.outcomes.size() == 1; }));
    ASSERT_TRUE(rec.outcomes[0].status.ok());
    const RasterImage& preview = rec.outcomes[0].picture;

    auto runOnRegion = [&](const MeanColourRgb* mean) {
        RasterImage region(220, 220);
        for (int y = 0; y < 220; ++y) std::memcpy(region.row(y), source.row(y), 3 * 220);
        RasterImage out = region;
        const RasterImage previous = out;
        RenderContext ctx;
        ctx.SetPreviewMode(true);
        RunInputs inputs{region, out, snap.params, ctx, &previous};
        inputs.sourceMean = mean;
        EXPECT_TRUE(RunStyle(StandardRuns(), kVivify, inputs).ok());
        return out;
    };
    const MeanColourRgb whole = MeanColour(source);
    EXPECT_TRUE(preview.SamePixels(runOnRegion(&whole)));
    EXPECT_FALSE(preview.SamePixels(runOnRegion(nullptr)));
}

// The windows' tasks share the one worker: they run there, in the order
// posted, and never beside a render (one posted while a render runs waits
// for its end).
TEST_F(RenderJobTest, WindowTasksRunOnTheWorkerInOrderAfterTheRender) {
    RenderJob job(session, rec.Callbacks(), TestRuns());
    ASSERT_TRUE(job.StartRender(Snapshot(kGatedCode)).ok());
    std::mutex mutex;
    std::vector<int> order;
    std::vector<int> rowsSeen;
    std::vector<std::thread::id> threads;
    for (int i = 0; i < 3; ++i)
        job.PostTask([&, i] {
            std::lock_guard lock(mutex);
            order.push_back(i);
            rowsSeen.push_back(gRowsPainted.load());
            threads.push_back(std::this_thread::get_id());
        });
    // The render holds at row 0 with the tasks queued behind it.
    while (gWaitingForRow.load() != 0) std::this_thread::sleep_for(1ms);
    {
        std::lock_guard lock(mutex);
        EXPECT_TRUE(order.empty());
    }
    gRowsAllowed = kRows;
    job.WaitIdle();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    for (int rows : rowsSeen) EXPECT_EQ(rows, kRows);
    for (std::thread::id thread : threads) EXPECT_EQ(thread, job.WorkerThread());
    EXPECT_FALSE(job.TaskRunning());
}

// A finishing window's queue on the worker: a newer task replaces one that
// waits, cancels the running one when asked to, and a closed window's task
// still waiting never runs.
TEST_F(RenderJobTest, NewestTaskQueueRunsTheNewestAndNothingAfterItCloses) {
    RenderJob job(session, rec.Callbacks(), TestRuns());
    std::atomic<bool> firstRunning{false};
    std::atomic<bool> firstCancelled{false};
    std::vector<char> ran;
    {
        NewestTaskQueue queue(job);
        queue.Post(
            [&](RenderState& state) {
                ran.push_back('a');
                firstRunning = true;
                while (!state.cancelRequested) std::this_thread::sleep_for(1ms);
                firstCancelled = true;
            },
            false);
        while (!firstRunning) std::this_thread::sleep_for(1ms);
        queue.Post([&](RenderState&) { ran.push_back('b'); }, false);  // waits
        queue.Post(
            [&](RenderState& state) {
                ran.push_back(state.cancelRequested ? 'x' : 'c');  // a fresh state
            },
            true);  // replaces b and stops a
        queue.WaitIdle();
        EXPECT_TRUE(firstCancelled);
        EXPECT_EQ(ran, (std::vector<char>{'a', 'c'}));

        // Behind a render: the window closes before the worker reaches its task.
        ASSERT_TRUE(job.StartRender(Snapshot(kGatedCode)).ok());
        queue.Post([&](RenderState&) { ran.push_back('d'); }, false);
    }
    gRowsAllowed = kRows;
    job.WaitIdle();
    EXPECT_EQ(ran, (std::vector<char>{'a', 'c'}));
}

// The add-text window's final drawing waits for the shared worker: behind a
// render it is refused instead (the render's questions need the thread that
// would wait), and the editing stays open.
TEST_F(RenderJobTest, TheTextIsNotWrittenBehindARender) {
    RenderJob job(session, rec.Callbacks(), TestRuns());
    LiveText live(
        job, [](std::function<void()>) {}, [](const LiveTextPicture&) {});
    live.Activate(Grey(40, 30), TextSettings{}, TextFrameInfo{false, 40, 30});
    live.WaitIdle();
    ASSERT_TRUE(job.StartRender(Snapshot(kGatedCode)).ok());
    const Result<RasterImage> refused = live.Accept();
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.message(), kDocumentBusyMessage);
    EXPECT_TRUE(live.Active());
    gRowsAllowed = kRows;
    job.WaitIdle();
    const Result<RasterImage> written = live.Accept();
    EXPECT_FALSE(live.Active());
    if (!written.ok()) {
        EXPECT_NE(written.message(), kDocumentBusyMessage);
    }
}

TEST(PreviewRegion, SideFollowsTheZoomAndTheOriginStaysInside) {
    EXPECT_EQ(PreviewRegionSide(100), 220);
    EXPECT_EQ(PreviewRegionSide(25), 880);
    EXPECT_EQ(PreviewRegionSide(10), 880);  // clamped to 25 %
    EXPECT_EQ(ClampPreviewOrigin(50, 600, 880), 0);
    EXPECT_EQ(ClampPreviewOrigin(-5, 1000, 220), 0);
    EXPECT_EQ(ClampPreviewOrigin(900, 1000, 220), 780);
}

}  // namespace
}  // namespace bv
