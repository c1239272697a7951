/*
 * ReportProgress turns each report into a bar position from 0 to 100 and stores it under the
 * mutex, telling the view of the start, each position and the end. When the shown percentage
 * reaches the stop percentage, StopCheck calls Interrupt, which asks the view through AskStop.
 * While that question is open, any other report waits on questionClosed_ until AskStop closes it.
 */
#include "core/progress.h"

#include <algorithm>
#include <cstdint>

namespace bv {

void ProgressReporter::SetStopPercentage(int percent) {
    std::lock_guard lock(mutex_);
    stopPercentage_ = percent;
}

int ProgressReporter::StopPercentage() const {
    std::lock_guard lock(mutex_);
    return stopPercentage_;
}

bool ProgressReporter::Displaying() const {
    std::lock_guard lock(mutex_);
    return displaying_;
}

int ProgressReporter::BarPosition() const {
    std::lock_guard lock(mutex_);
    return barPosition_;
}

int ProgressReporter::ShownPercent() const {
    std::lock_guard lock(mutex_);
    return shownPercent_;
}

void ProgressReporter::WaitWhileQuestionOpen() {
    std::unique_lock lock(mutex_);
    questionClosed_.wait(lock, [this] { return !questionOpen_; });
}

void ProgressReporter::ReportProgress(int current, int total, int phase, int phaseCount) {
    if (!state_.busy || phaseCount == 0 || state_.progressSuppressed) return;
    // A render waits while the stop question is open, as the single-threaded program did.
    WaitWhileQuestionOpen();

    const bool start = current == 0 && phase == 1;
    // ReportFinished passes 101 against 100, so it always takes this branch when reported for the
    // last phase.
    if (!start && current >= total && phase >= phaseCount) {
        {
            std::lock_guard lock(mutex_);
            displaying_ = false;
        }
        if (view_) view_->ProgressEnded();
        return;
    }
    if (start) {
        {
            std::lock_guard lock(mutex_);
            displaying_ = true;
            barPosition_ = 0;
        }
        if (view_) view_->ProgressStarted();
    }
    // A zero or negative total (a tiny picture in a row loop) has no position to show.
    if (total <= 0) return;
    // The phase's share is spread over the phases, e.g. current 50 of 100 in phase 2 of 2 gives
    // (50 + 100) / 2 = 75; factor 101 lets the end of a lone phase overshoot to 101, clamped
    // below.
    const int64_t p =
        (static_cast<int64_t>(current) * 101 / total + static_cast<int64_t>(phase - 1) * 100) /
        phaseCount;
    const int position = static_cast<int>(std::clamp<int64_t>(p, 0, 100));
    {
        std::lock_guard lock(mutex_);
        barPosition_ = position;
        shownPercent_ = position;
    }
    if (view_) view_->ProgressPosition(position);
    if (current < total) StopCheck();
}

void ProgressReporter::StopCheck() {
    const int shown = ShownPercent();
    // With the default stop percentage of 100 this check never stops a run.
    if (shown < StopPercentage() || state_.cancelRequested) return;
    // A run showing 100 % is never stopped by the stop percentage.
    if (shown == 100) return;
    state_.cancelRequested = true;
    Interrupt();
}

bool ProgressReporter::AskStop() {
    if (unattended_) return true;
    {
        std::lock_guard lock(mutex_);
        // Reports from other threads block in WaitWhileQuestionOpen until the notify below.
        questionOpen_ = true;
    }
    const bool stop = view_ ? view_->DecideStop() : true;
    {
        std::lock_guard lock(mutex_);
        questionOpen_ = false;
    }
    questionClosed_.notify_all();
    return stop;
}

void ProgressReporter::EscapeInterrupt() {
    if (AskStop()) state_.cancelRequested = true;
}

void ProgressReporter::Interrupt() {
    if (AskStop()) {
        state_.cancelRequested = true;
        // Phase 1 of 1 with a finished current ends the display, if the run is busy and progress
        // is not suppressed.
        ReportFinished(1, 1);
        if (view_) view_->StopAccepted();
    } else {
        // Going on clears the cancel flag and resets the stop percentage.
        state_.cancelRequested = false;
        SetStopPercentage(kDefaultStopPercentage);
        if (view_) view_->StopDeclined();
    }
}

}  // namespace bv
