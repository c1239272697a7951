/*
 * Turns the batch observer's callbacks into terminal output. Each worker owns a slot holding the
 * short name and percent of the picture it draws, and every call takes the mutex, updates its slot
 * or the finished count, then redraws. Redraw writes one bar per busy slot plus an overall bar to
 * standard error and remembers how many lines it wrote, so ClearBars can move the cursor up over
 * them and erase them before any message line is printed. Only a reference to the items is kept,
 * so they must outlive the object.
 */
#include "cli/batch_progress.h"

#include <algorithm>
#include <cstdio>

namespace bv::cli {

namespace {

constexpr int kFileBarWidth = 20;
constexpr int kBatchBarWidth = 40;
constexpr size_t kShownNameLength = 32;

// Only '/' is looked for; a path without one is returned whole.
std::string FileNameOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A long name keeps its end, where the differences between photographs' names usually are.
std::string ShortName(const std::string& name) {
    if (name.size() <= kShownNameLength) return name;
    // Example: a 40-character name keeps its last 29 characters after "...", 32 in all, which
    // matches the name column in Redraw.
    return "..." + name.substr(name.size() - (kShownNameLength - 3));
}

}  // namespace

std::string ProgressBarText(int percent, int width) {
    // Percent is clamped first, so an idle slot's -1 gives an empty bar and 120 gives a full one;
    // 45% of width 20 fills 9 cells.
    const int filled = std::clamp(percent, 0, 100) * width / 100;
    // Width plus the two brackets.
    std::string bar(static_cast<size_t>(width) + 2, ' ');
    bar.front() = '[';
    bar.back() = ']';
    std::fill_n(bar.begin() + 1, filled, '#');
    return bar;
}

// There is at least one slot even when jobs is 0 or negative; worker numbers must be below the
// slot count, since at() throws for any other.
TerminalBatchProgress::TerminalBatchProgress(const std::vector<BatchItem>& items, int jobs,
                                             bool bars)
    : items_(items), bars_(bars), slots_(static_cast<size_t>(std::max(jobs, 1))) {}

void TerminalBatchProgress::FileStarted(size_t index, int worker) {
    std::lock_guard lock(mutex_);
    Slot& slot = slots_.at(static_cast<size_t>(worker));
    slot.name = ShortName(FileNameOf(items_[index].input));
    slot.percent = 0;
    Redraw();
}

void TerminalBatchProgress::FileProgress(size_t /*index*/, int worker, int percent) {
    std::lock_guard lock(mutex_);
    Slot& slot = slots_.at(static_cast<size_t>(worker));
    // An unchanged percentage skips the redraw, which would otherwise rewrite every bar on each
    // callback.
    if (slot.percent == percent) return;
    slot.percent = percent;
    Redraw();
}

void TerminalBatchProgress::FileFinished(const BatchFileOutcome& outcome, int worker) {
    std::lock_guard lock(mutex_);
    // The slot goes back to idle with an empty name, so Redraw stops showing its bar. The file
    // counts as finished whatever its status; Stopped and NotRun are counted too but print
    // nothing.
    slots_.at(static_cast<size_t>(worker)) = Slot{};
    ++finished_;
    switch (outcome.status) {
        case BatchFileStatus::Written:
            Line(stdout, outcome.output);
            break;
        case BatchFileStatus::Skipped:
            Line(stderr, "brushvale-cli: skipped " + outcome.input + ": " + outcome.message +
                             " (--overwrite replaces it)");
            break;
        case BatchFileStatus::Failed:
            Line(stderr, "brushvale-cli: failed " + outcome.input + ": " + outcome.message);
            break;
        case BatchFileStatus::Stopped:
        case BatchFileStatus::NotRun:
            break;
    }
    Redraw();
}

void TerminalBatchProgress::Note(const std::string& text) {
    std::lock_guard lock(mutex_);
    Line(stderr, "brushvale-cli: " + text);
    Redraw();
}

void TerminalBatchProgress::Close() {
    std::lock_guard lock(mutex_);
    ClearBars();
}

// Callers call Redraw afterwards to put the bars back below the new line.
void TerminalBatchProgress::Line(std::FILE* stream, const std::string& text) {
    ClearBars();
    std::fprintf(stream, "%s\n", text.c_str());
    std::fflush(stream);
}

void TerminalBatchProgress::ClearBars() {
    // There is nothing to erase when bars are off or nothing has been drawn since the last clear.
    if (!bars_ || linesDrawn_ == 0) return;
    // To the start of the first bar's line, then everything below is erased.
    std::fprintf(stderr, "\r\033[%dA\033[J", linesDrawn_);
    std::fflush(stderr);
    linesDrawn_ = 0;
}

void TerminalBatchProgress::Redraw() {
    if (!bars_) return;
    ClearBars();
    std::string text;
    int lines = 0;
    for (const Slot& slot : slots_) {
        if (slot.name.empty()) continue;
        char line[160];
        // The name is padded to the 32-character column so the bars line up; an idle slot's -1
        // shows as 0%.
        std::snprintf(line, sizeof line, "  %-*s %s %3d%%\n", static_cast<int>(kShownNameLength),
                      slot.name.c_str(), ProgressBarText(slot.percent, kFileBarWidth).c_str(),
                      std::max(slot.percent, 0));
        text += line;
        ++lines;
    }
    const size_t total = items_.size();
    // The pictures being drawn count with the part already drawn.
    size_t hundredths = finished_ * 100;
    for (const Slot& slot : slots_)
        if (!slot.name.empty()) hundredths += static_cast<size_t>(std::max(slot.percent, 0));
    // Example: 10 files, 3 finished and two slots at 50 and 20 give 370 hundredths, so 37%. An
    // empty batch shows 100%, and the min keeps the value at most 100.
    const int overall =
        total == 0 ? 100 : static_cast<int>(std::min<size_t>(hundredths / total, 100));
    char line[160];
    std::snprintf(line, sizeof line, "%s %3d%%  %zu of %zu files\n",
                  ProgressBarText(overall, kBatchBarWidth).c_str(), overall, finished_, total);
    text += line;
    ++lines;
    std::fputs(text.c_str(), stderr);
    std::fflush(stderr);
    // Counts the file bars plus the overall bar: the lines the next ClearBars moves up over.
    linesDrawn_ = lines;
}

}  // namespace bv::cli
