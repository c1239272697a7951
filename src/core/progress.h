#pragma once
// Progress without a display: the bar position, the percentage shown, the stop
// percentage and the stop command. Whoever shows the progress (the program's
// windows, the command line's bar) is told what happened through a
// ProgressView and decides how it looks.

#include <condition_variable>
#include <mutex>

#include "core/render_state.h"

namespace bv {

// The events of a run's progress; every call may come from the worker thread.
class ProgressView {
  public:
    virtual ~ProgressView() = default;
    // The run's progress starts at 0.
    virtual void ProgressStarted() {}
    virtual void ProgressPosition(int /*percent*/) {}
    // The run's progress ends.
    virtual void ProgressEnded() {}
    // Whether the run is to stop, asked when the stop percentage is reached or
    // a stop was requested; true stops it. The run waits for the answer.
    virtual bool DecideStop() { return true; }
    // The run stops at the answer's request.
    virtual void StopAccepted() {}
    // The run goes on after the stop command; the stop percentage is back at its default.
    virtual void StopDeclined() {}
};

class ProgressReporter {
  public:
    // What the percentage shows before any run.
    static constexpr int kInitialShownPercent = 100;
    static constexpr int kDefaultStopPercentage = 100;

    explicit ProgressReporter(RenderState& state, ProgressView* view = nullptr)
        : state_(state), view_(view) {}

    void SetView(ProgressView* view) { view_ = view; }

    // The progress report of every long operation.
    void ReportProgress(int current, int total, int phase, int phaseCount);
    // The report that ends a phase: a current past its total. Reported for the
    // last phase it ends the display.
    static constexpr int kFinishedCurrent = 101;
    static constexpr int kFinishedTotal = 100;
    void ReportFinished(int phase, int phaseCount) {
        ReportProgress(kFinishedCurrent, kFinishedTotal, phase, phaseCount);
    }

    // The stop command (asked for, or the stop percentage reached): a stop
    // ends the run and its progress, going on puts the stop percentage back
    // to its default.
    void Interrupt();
    // The stop asked for with the Esc key: a stop only ends the run, going on changes nothing.
    void EscapeInterrupt();

    // The run stops (after DecideStop) once the percentage shown reaches this.
    void SetStopPercentage(int percent);
    int StopPercentage() const;

    // An unattended run (a batch or a script) stops without asking.
    void SetUnattended(bool unattended) { unattended_ = unattended; }

    bool Displaying() const;
    int BarPosition() const;
    // The percentage shown with the bar: the last position reported.
    int ShownPercent() const;

  private:
    void StopCheck();
    // DecideStop, unless the run is unattended.
    bool AskStop();
    void WaitWhileQuestionOpen();

    RenderState& state_;
    ProgressView* view_;
    mutable std::mutex mutex_;
    std::condition_variable questionClosed_;
    bool questionOpen_ = false;
    bool displaying_ = false;
    int barPosition_ = 0;
    int shownPercent_ = kInitialShownPercent;
    int stopPercentage_ = kDefaultStopPercentage;
    bool unattended_ = false;
};

}  // namespace bv
