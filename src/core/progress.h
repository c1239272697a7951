#pragma once
// Progress display logic without a GUI: bar position, percentage label, the
// stop percentage and the interrupt command. A view (the main window, or the
// command line's progress bar) is told what to show.

#include <condition_variable>
#include <mutex>
#include <string>

#include "core/render_state.h"

namespace bv {

// What the display shows; every call may come from the worker thread.
class ProgressView {
  public:
    virtual ~ProgressView() = default;
    // The display starts: hide file information, show the bar at 0, the processing bar.
    virtual void ProgressStarted() {}
    virtual void ProgressPosition(int /*percent*/) {}
    // The display ends: bar hidden, main menu and stop marker back.
    virtual void ProgressEnded() {}
    // Asks "Do you really wish to stop the process?"; true for OK.
    virtual bool ConfirmInterrupt() { return true; }
    // After OK: show the drawing-parameters window again (unless a batch runs).
    virtual void InterruptConfirmed() {}
    // After Cancel: the stop label reads "100" again and the marker goes to the far right.
    virtual void InterruptDeclined() {}
};

class ProgressReporter {
  public:
    static constexpr const char* kInitialPercentLabel = "100%";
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

    // The interrupt command (menu entry, or the stop percentage reached): OK
    // stops the run and ends the display, Cancel puts the stop label back to 100.
    void Interrupt();
    // The Esc key: the same question; OK only stops the run, Cancel changes nothing.
    void EscapeInterrupt();

    // The stop label's text; a text that is not a number counts as 0.
    void SetStopLabel(const std::string& text);
    std::string StopLabel() const;
    int StopPercentage() const;

    // While the batch or script window is shown the interrupt is answered OK without asking.
    void SetBatchOrScriptShown(bool shown) { batchOrScriptShown_ = shown; }
    void SetBatchShown(bool shown) { batchShown_ = shown; }

    bool Displaying() const;
    int BarPosition() const;
    std::string PercentLabel() const;

  private:
    void StopCheck();
    // Asks "Do you really wish to stop the process?" unless a batch or script runs.
    bool AskInterrupt();
    void WaitWhileQuestionOpen();

    RenderState& state_;
    ProgressView* view_;
    mutable std::mutex mutex_;
    std::condition_variable questionClosed_;
    bool questionOpen_ = false;
    bool displaying_ = false;
    int barPosition_ = 0;
    std::string percentLabel_ = kInitialPercentLabel;
    std::string stopLabel_ = "100";
    bool batchOrScriptShown_ = false;
    bool batchShown_ = false;
};

// Reads a decimal integer the way the program reads label texts: anything else is 0.
int ParseLabelNumber(const std::string& text);

}  // namespace bv
