/*
 * Tests the drawing session that sits between the document, the engine session and the windows:
 * how a render goes from request to outcome, what makes the session busy, how news fan out to
 * listeners, and what happens to news left behind when it closes. StepQueue plays the thread that
 * owns the session: steps the render worker dispatches wait in it until the test runs them, so
 * every listener call is heard on the test thread in a known order. Runs() offers only the
 * no-effect style and BlackRowsRun under kRowCode.
 */
#include "app/drawing_session.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "styles/catalogue.h"
#include "styles/run_procedure.h"

namespace bv {
namespace {

using namespace std::chrono_literals;

constexpr StyleCode kRowCode = 3;

// Paints the picture black row by row, reporting each row and showing the
// drawing so far.
Status BlackRowsRun(RunInputs& in) {
    RasterImage& out = in.result;
    out = in.source;
    // Progress starts at 0 of the row count before any row is painted.
    in.ctx.ReportProgress(0, out.height(), 1, 1);
    for (int y = 0; y < out.height(); ++y) {
        // Three bytes per pixel, so width * 3 bytes clear one row.
        std::fill(out.row(y), out.row(y) + out.width() * 3, uint8_t{0});
        in.ctx.ReportProgress(y + 1, out.height(), 1, 1);
        // A partial picture after every row; the Recorder keeps one "partial" entry for the whole
        // run.
        in.ctx.ShowPartial(out);
    }
    in.ctx.ReportProgress(101, 100, 1, 1);
    return Status::Ok();
}

const RunRegistry& Runs() {
    // Built once, on first use, and shared by every session in these tests.
    static const RunRegistry runs = [] {
        RunRegistry r;
        r.Register(kNoEffectCode, RunOf(kNoEffectCode));
        r.Register(kRowCode, &BlackRowsRun);
        return r;
    }();
    return runs;
}

// The thread that owns the session: the steps the worker hands on wait here
// until the test runs them.
class StepQueue {
  public:
    StepDispatcher Dispatcher() {
        // The dispatcher keeps a pointer to this queue, so the queue must outlive every session
        // built with it.
        return [this](std::function<void()> step) {
            {
                std::lock_guard lock(mutex_);
                steps_.push_back(std::move(step));
            }
            added_.notify_all();
        };
    }
    // Runs the steps as they come until done() holds; false after 5 s.
    template <class Done>
    bool RunUntil(Done done) {
        // One deadline for the whole run, not 5 s per step.
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        while (!done()) {
            std::function<void()> step;
            {
                std::unique_lock lock(mutex_);
                if (!added_.wait_until(lock, deadline, [this] { return !steps_.empty(); }))
                    return false;
                step = std::move(steps_.front());
                steps_.pop_front();
            }
            // Run outside the lock, since a step may dispatch further steps.
            step();
        }
        return true;
    }
    // Waits until at least one step is queued, and runs none.
    bool WaitForStep() {
        std::unique_lock lock(mutex_);
        // Leaves the step queued, for a test that must run it later.
        return added_.wait_for(lock, 5s, [this] { return !steps_.empty(); });
    }
    void RunAll() {
        for (;;) {
            std::function<void()> step;
            {
                std::lock_guard lock(mutex_);
                // Stops at the first empty moment and never waits; steps added by a running step
                // are still run.
                if (steps_.empty()) return;
                step = std::move(steps_.front());
                steps_.pop_front();
            }
            step();
        }
    }

  private:
    std::mutex mutex_;
    std::condition_variable added_;
    std::deque<std::function<void()>> steps_;
};

// Writes down what it hears, in order.
struct Recorder : SessionListener {
    std::vector<std::string> heard;
    int stopPercentage = 0;
    bool finished = false;
    bool cancelled = false;

    void ImagesChanged(bool source, bool result) override {
        heard.push_back(std::string("images ") + (source ? "S" : "") + (result ? "R" : ""));
    }
    void SourceLoaded(SourceLoad) override { heard.push_back("loaded"); }
    void ParametersReplaced() override { heard.push_back("parameters"); }
    void RenderRequested() override { heard.push_back("requested"); }
    void ProgressStarted() override { heard.push_back("started"); }
    void ProgressEnded() override { heard.push_back("ended"); }
    void RenderPartial(const RasterImage&) override {
        // Consecutive partial pictures count as one, so the number of rows does not change the
        // record.
        if (heard.empty() || heard.back() != "partial") heard.push_back("partial");
    }
    void RenderFinished(const JobOutcome& outcome) override {
        heard.push_back("finished");
        finished = true;
        cancelled = outcome.cancelled;
    }
    void StopPercentageChanged(int percentage) override { stopPercentage = percentage; }

    bool Heard(const std::string& what) const {
        return std::find(heard.begin(), heard.end(), what) != heard.end();
    }
};

RasterImage Flat(int width, int height) {
    RasterImage img(width, height);
    img.Fill(RgbColour(200, 150, 100));
    return img;
}

class DrawingSessionTest : public ::testing::Test {
  protected:
    DrawingSessionTest() : drawing(document, engine, queue.Dispatcher(), Runs()) {
        // The recorder listens before the document starts, then the record is cleared, so each
        // test hears only its own news.
        drawing.AddListener(&recorder);
        EXPECT_TRUE(document.Start(Flat(8, 6), Flat(8, 6)).ok());
        recorder.heard.clear();
    }

    // Members are built in this order and destroyed in reverse: the session goes first, while the
    // queue, engine, document and recorder it uses still exist.
    StepQueue queue;
    EngineSession engine;
    Document document;
    Recorder recorder;
    DrawingSession drawing;
};

TEST_F(DrawingSessionTest, RenderRunsFromTheRequestToItsOutcome) {
    drawing.Parameters().SelectCode(kRowCode);
    ASSERT_TRUE(drawing.RequestRender());
    EXPECT_TRUE(drawing.RenderRequestPending());
    EXPECT_TRUE(drawing.Busy());
    // Refused while one waits.
    EXPECT_FALSE(drawing.RequestRender());
    ASSERT_TRUE(drawing.StartRequestedRender().ok());
    EXPECT_FALSE(drawing.RenderRequestPending());
    EXPECT_TRUE(drawing.RenderInFlight());
    EXPECT_TRUE(drawing.Busy());
    // Runs the worker's dispatched steps here until the recorder hears the outcome.
    ASSERT_TRUE(queue.RunUntil([&] { return recorder.finished; }));
    EXPECT_FALSE(drawing.RenderInFlight());
    EXPECT_FALSE(drawing.Busy());
    EXPECT_FALSE(recorder.cancelled);
    // In the order the worker said it, on this thread.
    const std::vector<std::string>& heard = recorder.heard;
    // Other news may come between "ended" and "finished", so the last entry is checked from the
    // end.
    ASSERT_GE(heard.size(), 5u);
    EXPECT_EQ(heard[0], "requested");
    EXPECT_EQ(heard[1], "started");
    EXPECT_EQ(heard[2], "partial");
    EXPECT_EQ(heard[3], "ended");
    EXPECT_EQ(heard.back(), "finished");
}

TEST_F(DrawingSessionTest, CancelledRequestStartsNothing) {
    ASSERT_TRUE(drawing.RequestRender());
    // Cancelling before the start drops the request and leaves the session free to take a new one.
    drawing.CancelRender();
    EXPECT_FALSE(drawing.RenderRequestPending());
    EXPECT_FALSE(drawing.Busy());
    EXPECT_TRUE(drawing.RequestRender());
}

TEST_F(DrawingSessionTest, WindowsAddTheirOwnReasonsToBeBusy) {
    bool cropping = false;
    int owner = 0;
    // The owner's address only keys the condition for removal; the lambda is read again when
    // Busy() is asked, as the change of cropping shows.
    drawing.AddBusyCondition(&owner, [&] { return cropping; });
    EXPECT_FALSE(drawing.Busy());
    cropping = true;
    EXPECT_TRUE(drawing.Busy());
    // A window's reason to be busy also refuses a render request.
    EXPECT_FALSE(drawing.RequestRender());
    drawing.RemoveBusyConditions(&owner);
    EXPECT_FALSE(drawing.Busy());
}

TEST_F(DrawingSessionTest, DocumentNewsReachEveryListener) {
    Recorder second;
    drawing.AddListener(&second);
    ASSERT_TRUE(document.RotateLeft().ok());
    EXPECT_TRUE(recorder.Heard("images SR"));
    EXPECT_EQ(second.heard, recorder.heard);
    drawing.SourceLoaded(SourceLoad::Dropped);
    drawing.ParametersReplaced();
    EXPECT_TRUE(second.Heard("loaded"));
    EXPECT_TRUE(second.Heard("parameters"));
    // A listener that left hears nothing more.
    drawing.RemoveListener(&second);
    drawing.ParametersReplaced();
    // Only the call made before the removal reached it.
    EXPECT_EQ(std::count(second.heard.begin(), second.heard.end(), "parameters"), 1);
}

TEST_F(DrawingSessionTest, ListenerLeavingWhileAnotherIsToldIsSkipped) {
    Recorder later;
    struct Leaver : SessionListener {
        DrawingSession* drawing = nullptr;
        SessionListener* other = nullptr;
        void ParametersReplaced() override { drawing->RemoveListener(other); }
    } leaver;
    leaver.drawing = &drawing;
    leaver.other = &later;
    drawing.AddListener(&leaver);
    // later is told after leaver, which removes it during this same round of news.
    drawing.AddListener(&later);
    drawing.ParametersReplaced();
    EXPECT_FALSE(later.Heard("parameters"));
}

TEST_F(DrawingSessionTest, StopPercentageReachesTheReporterAndTheListeners) {
    drawing.SetStopPercentage(40);
    EXPECT_EQ(engine.Reporter().StopPercentage(), 40);
    EXPECT_EQ(drawing.StopPercentage(), 40);
    EXPECT_EQ(recorder.stopPercentage, 40);
}

TEST_F(DrawingSessionTest, StyleNameIsTheListTextInTheLanguageInUse) {
    drawing.Parameters().SelectCode(kNoEffectCode);
    EXPECT_EQ(drawing.StyleName(), "Frame, texture and text only");
    EXPECT_EQ(drawing.StyleName(), EnglishStyleName(kNoEffectCode));
    LanguageTable texts;
    // The row is stored with blanks around it; StyleName gives it trimmed.
    texts.SetRow(ListLanguageRow(*ListRowForCode(kNoEffectCode)), "  Nur Rahmen ");
    drawing.SetTexts(texts);
    EXPECT_EQ(drawing.StyleName(), "Nur Rahmen");
    drawing.SetTexts(CatalogueEnglishRows());
}

TEST_F(DrawingSessionTest, FailuresGoToTheSinkOnly) {
    std::vector<std::string> told;
    drawing.SetFailureSink([&](const Status& s) { told.push_back(s.message()); });
    drawing.Report(Status::Ok());
    drawing.Report(Status::Error("The file cannot be written."));
    EXPECT_EQ(told, std::vector<std::string>{"The file cannot be written."});
}

TEST(DrawingSessionLifetime, NewsLeftBehindByAClosedSessionAreDropped) {
    StepQueue queue;
    EngineSession engine;
    Document document;
    ASSERT_TRUE(document.Start(Flat(8, 6), Flat(8, 6)).ok());
    Recorder recorder;
    {
        DrawingSession drawing(document, engine, queue.Dispatcher(), Runs());
        drawing.AddListener(&recorder);
        drawing.Parameters().SelectCode(kRowCode);
        ASSERT_TRUE(drawing.RequestRender());
        ASSERT_TRUE(drawing.StartRequestedRender().ok());
        // At least one of the run's steps is queued before the session closes.
        ASSERT_TRUE(queue.WaitForStep());
        // The worker has finished, so all its news are queued before the session is destroyed.
        drawing.Job().WaitIdle();
    }
    queue.RunAll();
    // Only the request was heard while the session lived; the news run from the queue after the
    // close reached no one.
    EXPECT_EQ(recorder.heard, std::vector<std::string>{"requested"});
}

}  // namespace
}  // namespace bv
