/*
 * Drives ProgressReporter directly through a view that counts each callback and returns a scripted
 * answer when asked whether to stop. Reporter and tests share one RenderState: nothing is
 * displayed unless busy is set, and an accepted stop sets cancelRequested there. The fixture marks
 * the job busy so that only the stop percentage, Escape and unattended rules vary between tests.
 */
#include <gtest/gtest.h>

#include "core/progress.h"

namespace bv {
namespace {

// Each override just counts its call. answer is what DecideStop returns, true meaning stop the
// render.
struct RecordingView : ProgressView {
    int started = 0, ended = 0, confirmed = 0, declined = 0, asked = 0;
    bool answer = true;
    void ProgressStarted() override { ++started; }
    void ProgressEnded() override { ++ended; }
    bool DecideStop() override {
        ++asked;
        return answer;
    }
    void StopAccepted() override { ++confirmed; }
    void StopDeclined() override { ++declined; }
};

// A reporter over a recording view; a job is busy unless a test says otherwise.
class BusyReporter : public ::testing::Test {
  protected:
    // The fixture's state is made busy before the tests run, so progress reports can start the
    // display.
    BusyReporter() { state.busy = true; }
    RenderState state;
    RecordingView view;
    ProgressReporter reporter{state, &view};
};

TEST(ProgressReporter, PositionsPhasesAndTheEndOfTheDisplay) {
    RenderState state;
    RecordingView view;
    ProgressReporter reporter(state, &view);
    reporter.ReportProgress(0, 10, 1, 1);
    // busy is still false here, so even a start call (0, total, 1, n) shows nothing.
    EXPECT_EQ(view.started, 0) << "nothing is shown while no job is busy";
    state.busy = true;
    reporter.ReportProgress(0, 10, 2, 3);
    EXPECT_EQ(view.started, 0) << "only (0, total, 1, n) starts the display";
    reporter.ReportProgress(0, 10, 1, 3);
    EXPECT_EQ(view.started, 1);
    reporter.ReportProgress(100, 100, 2, 3);
    // Phase 2 of 3 at 100 of 100 is two thirds of the job, 66.7, shown as 67.
    EXPECT_EQ(reporter.ShownPercent(), 67);
    EXPECT_TRUE(reporter.Displaying());
    reporter.ReportProgress(101, 100, 3, 3);
    EXPECT_EQ(view.ended, 1);
    EXPECT_FALSE(reporter.Displaying());
    // Once progressSuppressed is set, the same start call no longer starts the display, so started
    // stays at 1.
    state.progressSuppressed = true;
    reporter.ReportProgress(0, 10, 1, 1);
    EXPECT_EQ(view.started, 1);
}

TEST_F(BusyReporter, StopPercentageAsksAndHonoursTheAnswer) {
    reporter.SetStopPercentage(40);
    view.answer = false;
    int asksAt = -1;
    // The loop ends at the first row after which the view has been asked.
    for (int row = 0; row < 100 && asksAt < 0; ++row) {
        reporter.ReportProgress(row, 100, 1, 1);
        if (view.asked) asksAt = row;
    }
    EXPECT_EQ(asksAt, 40);  // 40 * 101 / 100 = 40
    EXPECT_FALSE(state.cancelRequested) << "Cancel lets the render go on";
    // A declined stop resets the percentage to 100, the value shown below to never interrupt.
    EXPECT_EQ(reporter.StopPercentage(), 100);
    EXPECT_EQ(view.declined, 1);

    reporter.SetStopPercentage(40);
    view.answer = true;
    reporter.ReportProgress(50, 100, 1, 1);
    EXPECT_TRUE(state.cancelRequested);
    EXPECT_EQ(view.confirmed, 1);
    EXPECT_FALSE(reporter.Displaying()) << "OK ends the display";
}

TEST_F(BusyReporter, EscapeAsksButCancelChangesNothingAndOkOnlyStops) {
    reporter.SetStopPercentage(60);
    reporter.ReportProgress(0, 100, 1, 1);
    view.answer = false;
    // Escape asks the view whatever progress has been reached, even at 0 of 60.
    reporter.EscapeInterrupt();
    EXPECT_EQ(view.asked, 1);
    EXPECT_FALSE(state.cancelRequested);
    EXPECT_EQ(reporter.StopPercentage(), 60) << "unlike the interrupt command, Cancel keeps it";
    EXPECT_EQ(view.declined, 0);

    view.answer = true;
    reporter.EscapeInterrupt();
    EXPECT_TRUE(state.cancelRequested);
    EXPECT_TRUE(reporter.Displaying()) << "the run ends the display itself";
    EXPECT_EQ(view.ended, 0);
}

TEST_F(BusyReporter, StopAtHundredNeverInterruptsAndAnUnattendedRunDoesNotAsk) {
    for (int row = 0; row < 100; ++row) reporter.ReportProgress(row, 100, 1, 1);
    EXPECT_EQ(view.asked, 0);
    EXPECT_FALSE(state.cancelRequested);

    reporter.SetStopPercentage(10);
    // When unattended, passing the stop percentage cancels at 20 of 100 without asking the view.
    reporter.SetUnattended(true);
    reporter.ReportProgress(0, 100, 1, 1);
    reporter.ReportProgress(20, 100, 1, 1);
    EXPECT_EQ(view.asked, 0);
    EXPECT_TRUE(state.cancelRequested);
}

}  // namespace
}  // namespace bv
