// The calls the loop drivers make, in order: what a kernel built on them
// promises the progress display, the event loop and the preview.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/call_recorder.h"
#include "core/loop_reports.h"
#include "core/progress.h"
#include "core/render_context.h"
#include "core/stroke_loop.h"

namespace bv {
namespace {

using Calls = std::vector<std::string>;
using test::CallRecorder;

// ReportProgress only records calls, so the expected list shows ReportFinished turning each finish
// into a report of 101 of 100 for its phase. The display goes off only after the call for phase 2
// of 2.
TEST(ReportFinished, ReportsACurrentPastItsTotalAndEndsTheDisplay) {
    RenderState state;
    state.busy = true;
    PseudoRandom random;
    ProgressReporter reporter(state);
    RenderContext ctx(state, random, &reporter);
    CallRecorder rec(ctx);
    // Starting at current 0 in phase 1 while busy switches the display on, so the two finish calls
    // below have a display to keep or end.
    ctx.ReportProgress(0, 100, 1, 2);
    EXPECT_TRUE(reporter.Displaying());
    ctx.ReportFinished(1, 2);  // an earlier phase: the display goes on
    EXPECT_TRUE(reporter.Displaying());
    ctx.ReportFinished(2, 2);
    EXPECT_FALSE(reporter.Displaying());
    EXPECT_EQ(rec.calls, (Calls{"P 0/100 1/2", "P 101/100 1/2", "P 101/100 2/2"}));
}

// Preview mode and the busy flag are crossed in a table. In preview the picture is expected with
// an event run on each side whatever the flag; outside preview it is shown alone and only while
// busy.
TEST(ShowGrowing, PreviewShowsWithEventsAroundOtherwiseOnlyWhileBusy) {
    struct Case {
        bool preview;
        bool busy;
        Calls expected;
    };
    const Case cases[] = {
        {false, false, {}},
        {false, true, {"S"}},
        {true, false, {"E", "S", "E"}},
        {true, true, {"E", "S", "E"}},
    };
    const RasterImage picture(2, 2);
    for (const Case& c : cases) {
        RenderContext ctx;
        ctx.SetPreviewMode(c.preview);
        ctx.State().busy = c.busy;
        CallRecorder rec(ctx);
        ctx.ShowGrowing(picture);
        EXPECT_EQ(rec.calls, c.expected) << "preview " << c.preview << " busy " << c.busy;
    }
}

// All five rules are checked in the four (preview, busy) combinations. Report and LetEventsRun are
// given the same rule, so each combination expects both calls or neither.
TEST(LoopReports, EachRuleDecidesByPreviewModeAndBusyFlag) {
    struct Case {
        When when;
        bool expected[4];  // (preview, busy) = (no, no), (no, yes), (yes, no), (yes, yes)
    };
    const Case cases[] = {
        {When::kAlways, {true, true, true, true}},
        {When::kOutsidePreview, {true, true, false, false}},
        {When::kInPreview, {false, false, true, true}},
        {When::kWhileBusy, {false, true, false, true}},
        {When::kBusyOutsidePreview, {false, true, false, false}},
    };
    for (const Case& c : cases) {
        for (int mode = 0; mode < 4; ++mode) {
            RenderContext ctx;
            // Bit 1 of mode is preview and bit 0 is busy, so modes 0 to 3 follow the column order
            // of expected.
            ctx.SetPreviewMode(mode >= 2);
            ctx.State().busy = mode % 2 == 1;
            CallRecorder rec(ctx);
            // Phase 2 of 3 is fixed here and appears after current/total in every report this
            // object makes.
            LoopReports reports(ctx, 2, 3);
            reports.Report(5, 9, c.when);
            reports.LetEventsRun(c.when);
            const Calls expected = c.expected[mode] ? Calls{"P 5/9 2/3", "E"} : Calls{};
            EXPECT_EQ(rec.calls, expected)
                << "rule " << static_cast<int>(c.when) << " mode " << mode;
        }
    }
}

// Asking only whether a cancellation was requested makes no call. Cancelled with a request pending
// reports the phase finished, 101 of 100 for phase 3 of 4.
TEST(LoopReports, CancelledFinishesThePhaseOnlyWhenACancellationIsAsked) {
    RenderContext ctx;
    CallRecorder rec(ctx);
    LoopReports reports(ctx, 3, 4);
    // With no cancellation pending, Cancelled answers false and reports nothing either.
    EXPECT_FALSE(reports.Cancelled());
    EXPECT_TRUE(rec.calls.empty());
    ctx.RequestCancel();
    EXPECT_TRUE(reports.CancelRequested());
    EXPECT_TRUE(rec.calls.empty());
    EXPECT_TRUE(reports.Cancelled());
    EXPECT_EQ(rec.calls, (Calls{"P 101/100 3/4"}));
}

// A loop of steps 0..9 at progress n / 10 that stops when Step says so; the
// events of step 4 ask for a cancellation.
struct StrokeRun {
    Calls calls;
    long long stoppedAt = -1;
};

// With reportEvery 2, showEvery 3 and eventsEvery 2, steps 0, 2 and 4 report, steps 0 and 3 show
// the picture, and steps 0, 2 and 4 run events. The cancellation asked during step 4's events
// makes Step return false at n = 4.
StrokeRun RunStrokes(bool preview, bool busy, bool finishOnCancel) {
    RenderContext ctx;
    ctx.SetPreviewMode(preview);
    ctx.State().busy = busy;
    CallRecorder rec(ctx);
    StrokeCadence cadence;
    cadence.reportEvery = 2;
    cadence.showEvery = 3;
    cadence.eventsEvery = 2;
    cadence.finishOnCancel = finishOnCancel;
    StrokeLoop loop(ctx, 2, 3, cadence);
    const RasterImage picture(4, 4);
    StrokeRun run;
    for (long long n = 0; n < 10; ++n) {
        // The hook is installed just before step 4, so the cancellation comes from that step's own
        // event run and earlier event runs do nothing.
        if (n == 4) rec.onEvent = [&](int) { ctx.RequestCancel(); };
        // n serves both as the step index and as the progress current, with 10 as the total, so
        // reports read n/10.
        if (!loop.Step(n, static_cast<int>(n), 10, picture)) {
            run.stoppedAt = n;
            break;
        }
    }
    run.calls = rec.calls;
    return run;
}

TEST(StrokeLoop, StepReportsShowsRunsEventsThenPollsOnItsSteps) {
    struct Case {
        bool preview;
        bool busy;
        bool finishOnCancel;
        Calls expected;
    };
    const Case cases[] = {
        // Outside preview: progress on even steps, the picture on steps 0 and 3 while busy.
        {false,
         true,
         true,
         {"P 0/10 2/3", "S", "E", "P 2/10 2/3", "E", "S", "P 4/10 2/3", "E", "P 101/100 2/3"}},
        {false,
         false,
         true,
         {"P 0/10 2/3", "E", "P 2/10 2/3", "E", "P 4/10 2/3", "E", "P 101/100 2/3"}},
        {false, true, false, {"P 0/10 2/3", "S", "E", "P 2/10 2/3", "E", "S", "P 4/10 2/3", "E"}},
        // In preview: no progress; the picture comes with events around it.
        {true, false, true, {"E", "S", "E", "E", "E", "E", "S", "E", "E", "P 101/100 2/3"}},
    };
    // Every case must stop at step 4. finishOnCancel alone decides whether the closing 101 of 100
    // report follows the last event run.
    for (const Case& c : cases) {
        const StrokeRun run = RunStrokes(c.preview, c.busy, c.finishOnCancel);
        EXPECT_EQ(run.stoppedAt, 4) << "preview " << c.preview << " busy " << c.busy;
        EXPECT_EQ(run.calls, c.expected) << "preview " << c.preview << " busy " << c.busy;
    }
}

}  // namespace
}  // namespace bv
