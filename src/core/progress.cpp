#include "core/progress.h"

#include <algorithm>
#include <charconv>

namespace bv {

int ParseLabelNumber(const std::string& text) {
    int value = 0;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (first != last && *first == '+') ++first;
    auto [end, ec] = std::from_chars(first, last, value);
    if (ec != std::errc() || end != last || first == last) return 0;
    return value;
}

void ProgressReporter::SetStopLabel(const std::string& text) {
    std::lock_guard lock(mutex_);
    stopLabel_ = text;
}

std::string ProgressReporter::StopLabel() const {
    std::lock_guard lock(mutex_);
    return stopLabel_;
}

int ProgressReporter::StopPercentage() const {
    return ParseLabelNumber(StopLabel());
}

bool ProgressReporter::Displaying() const {
    std::lock_guard lock(mutex_);
    return displaying_;
}

int ProgressReporter::BarPosition() const {
    std::lock_guard lock(mutex_);
    return barPosition_;
}

std::string ProgressReporter::PercentLabel() const {
    std::lock_guard lock(mutex_);
    return percentLabel_;
}

void ProgressReporter::WaitWhileQuestionOpen() {
    std::unique_lock lock(mutex_);
    questionClosed_.wait(lock, [this] { return !questionOpen_; });
}

void ProgressReporter::ReportProgress(int current, int total, int phase, int phaseCount) {
    if (!state_.busy || phaseCount == 0 || state_.progressSuppressed) return;
    // A render waits while the interrupt question is open, as the single-threaded program did.
    WaitWhileQuestionOpen();

    const bool start = current == 0 && phase == 1;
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
    const int64_t p =
        (static_cast<int64_t>(current) * 101 / total + static_cast<int64_t>(phase - 1) * 100) /
        phaseCount;
    const int position = static_cast<int>(std::clamp<int64_t>(p, 0, 100));
    {
        std::lock_guard lock(mutex_);
        barPosition_ = position;
        percentLabel_ = std::to_string(position) + "%";
    }
    if (view_) view_->ProgressPosition(position);
    if (current < total) StopCheck();
}

void ProgressReporter::StopCheck() {
    auto labelNumber = [this] {
        const std::string label = PercentLabel();
        return ParseLabelNumber(label.substr(0, label.empty() ? 0 : label.size() - 1));
    };
    if (labelNumber() < StopPercentage() || state_.cancelRequested) return;
    // The stop step: a label reading exactly "100%" never stops a render.
    if (PercentLabel() == "100%") return;
    if (labelNumber() >= StopPercentage()) {
        state_.cancelRequested = true;
        Interrupt();
    }
}

bool ProgressReporter::AskInterrupt() {
    if (batchOrScriptShown_) return true;
    {
        std::lock_guard lock(mutex_);
        questionOpen_ = true;
    }
    const bool ok = view_ ? view_->ConfirmInterrupt() : true;
    {
        std::lock_guard lock(mutex_);
        questionOpen_ = false;
    }
    questionClosed_.notify_all();
    return ok;
}

void ProgressReporter::EscapeInterrupt() {
    if (AskInterrupt()) state_.cancelRequested = true;
}

void ProgressReporter::Interrupt() {
    const bool ok = AskInterrupt();
    if (ok) {
        state_.cancelRequested = true;
        ReportFinished(1, 1);
        if (view_ && !batchShown_) view_->InterruptConfirmed();
    } else {
        state_.cancelRequested = false;
        SetStopLabel("100");
        if (view_) view_->InterruptDeclined();
    }
}

}  // namespace bv
