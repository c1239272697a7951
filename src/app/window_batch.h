#pragma once
// The batch as the batch window runs it: every picture goes through the
// session's own render (on the worker thread, with its progress, partial
// drawing and interrupt question), becomes the document's source and result
// with a result entry in the history, and is written under its output name.
// The run moves on from picture to picture as the renders end, so the GUI
// never waits. An output that exists is left alone (and not drawn) unless
// overwriting is allowed; a picture that cannot be read is reported and the
// others still run. The stop ends the batch: the picture being drawn is not
// written. The stop percentage and the interrupt command only cut the current
// picture short, which is then written as drawn so far.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "app/drawing_session.h"
#include "automation/batch_plan.h"
#include "automation/batch_run.h"

namespace bv {

// Loads a batch input as the document's new source, with a copy of it as the
// result, named by its full path; no history entry is recorded.
Status OpenBatchPicture(Document& document, const std::string& path);

class WindowBatch {
  public:
    struct Events {
        std::function<void(size_t index)> fileStarted;
        std::function<void(const BatchFileOutcome& outcome)> fileFinished;
        std::function<void(const BatchSummary& summary)> finished;
    };

    explicit WindowBatch(DrawingSession& drawing);
    ~WindowBatch();
    WindowBatch(const WindowBatch&) = delete;
    WindowBatch& operator=(const WindowBatch&) = delete;

    // Starts the run over items; refused while a run or render goes on. The
    // first item's picture may already be the document's source (the window
    // loads it for the choice of the parameters); it is loaded again.
    Status Start(std::vector<BatchItem> items, bool overwrite, Events events);
    // The cancel command: the render stops at its next check, nothing more is written.
    void Stop();
    bool Running() const { return running_; }
    bool BatchStopRequested() const { return stopRequested_; }

  private:
    // Runs items from next_ on until one needs a render, or the run ends.
    void Continue();
    void RenderEnded(const JobOutcome& job);
    void FinishItem();
    void End();

    DrawingSession& drawing_;
    std::vector<BatchItem> items_;
    bool overwrite_ = false;
    Events events_;
    BatchSummary summary_;
    size_t next_ = 0;
    bool running_ = false;
    bool stopRequested_ = false;
};

}  // namespace bv
