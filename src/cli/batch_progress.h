#pragma once
// What a batch shows while it runs: on a terminal, a bar for every picture
// being drawn and one for the whole batch on standard error; everywhere, the
// written outputs on standard output and the skipped and failed files on
// standard error, one line each.

#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

#include "automation/batch_run.h"

namespace bv::cli {

class TerminalBatchProgress : public BatchObserver {
  public:
    // items: the batch's items in order; bars: draw the bars (a terminal).
    TerminalBatchProgress(const std::vector<BatchItem>& items, int jobs, bool bars);

    void FileStarted(size_t index, int worker) override;
    void FileProgress(size_t index, int worker, int percent) override;
    void FileFinished(const BatchFileOutcome& outcome, int worker) override;
    // A line on standard error above the bars.
    void Note(const std::string& text);
    // Removes the bars.
    void Close();

  private:
    struct Slot {
        std::string name;  // empty: idle
        int percent = -1;
    };
    void Redraw();
    void ClearBars();
    // Writes a line to stream with the bars taken down and put back around it.
    void Line(std::FILE* stream, const std::string& text);

    const std::vector<BatchItem>& items_;
    const bool bars_;
    std::mutex mutex_;
    std::vector<Slot> slots_;
    size_t finished_ = 0;
    int linesDrawn_ = 0;
};

// "[#####     ]" with width characters between the brackets.
std::string ProgressBarText(int percent, int width);

}  // namespace bv::cli
