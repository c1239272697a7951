/*
 * Runs a list of pictures through the drawing session one by one: each is loaded as both source
 * and result, rendered, recorded in the history and written out. Continue walks the items until
 * one starts an asynchronous render, then returns. The render's callback RenderEnded finishes that
 * item and calls Continue again, so only one render is in flight. While running_ is set the
 * session reports busy, and the reporter stays unattended.
 */
#include "app/window_batch.h"

#include <sys/stat.h>

#include <utility>

#include "io/picture_files.h"

namespace bv {

namespace {

bool Exists(const std::string& path) {
    // lstat counts a symbolic link as present even when its target is missing.
    struct stat info {};
    return lstat(path.c_str(), &info) == 0;
}

}  // namespace

Status OpenBatchPicture(Document& document, const std::string& path) {
    Result<RasterImage> picture = LoadPicture(path);
    if (!picture) return picture.status();
    // The copy is taken before the picture moves into the source, so source and result start out
    // equal.
    RasterImage copy = *picture;
    if (Status s = document.ReplaceSource(std::move(*picture)); !s.ok()) return s;
    document.NameBatchSource(path);
    return document.ReplaceResult(std::move(copy));
}

WindowBatch::WindowBatch(DrawingSession& drawing) : drawing_(drawing) {
    // The condition is keyed by this so that the destructor can remove it.
    drawing_.AddBusyCondition(this, [this] { return running_; });
}

WindowBatch::~WindowBatch() {
    drawing_.RemoveBusyConditions(this);
    if (running_) {
        stopRequested_ = true;
        drawing_.CancelRender();
        drawing_.Engine().Reporter().SetUnattended(false);
    }
}

Status WindowBatch::Start(std::vector<BatchItem> items, bool overwrite, Events events) {
    if (running_ || drawing_.Busy()) return Status::Error(kDocumentBusyMessage);
    items_ = std::move(items);
    overwrite_ = overwrite;
    events_ = std::move(events);
    summary_ = BatchSummary{};
    summary_.outcomes.resize(items_.size());
    for (size_t i = 0; i < items_.size(); ++i) {
        summary_.outcomes[i].index = i;
        summary_.outcomes[i].input = items_[i].input;
        summary_.outcomes[i].output = items_[i].output;
    }
    next_ = 0;
    stopRequested_ = false;
    running_ = true;
    // The stop percentage cuts a picture short without asking.
    drawing_.Engine().Reporter().SetUnattended(true);
    Continue();
    return Status::Ok();
}

void WindowBatch::Stop() {
    if (!running_) return;
    stopRequested_ = true;
    drawing_.CancelRender();
}

void WindowBatch::Continue() {
    while (running_) {
        // A stop request is acted on only between items; Stop cuts the current render through
        // CancelRender.
        if (stopRequested_ || next_ >= items_.size()) return End();
        const BatchItem& item = items_[next_];
        BatchFileOutcome& outcome = summary_.outcomes[next_];
        if (events_.fileStarted) events_.fileStarted(next_);
        if (!item.conflict.empty()) {
            outcome.status = BatchFileStatus::Failed;
            outcome.message = item.conflict;
        } else if (!overwrite_ && Exists(item.output)) {
            outcome.status = BatchFileStatus::Skipped;
            outcome.message = item.output + " exists";
        } else if (Status s = OpenBatchPicture(drawing_.Doc(), item.input); !s.ok()) {
            outcome.status = BatchFileStatus::Failed;
            outcome.message = s.message();
        } else {
            // The worker may still be leaving the previous render.
            drawing_.Job().WaitIdle();
            Result<uint64_t> started =
                drawing_.StartOwnRender([this](const JobOutcome& job) { RenderEnded(job); }, true);
            // Returns while the render runs; RenderEnded later resumes the loop.
            if (started.ok()) return;
            outcome.status = BatchFileStatus::Failed;
            outcome.message = started.message();
        }
        FinishItem();
    }
}

void WindowBatch::RenderEnded(const JobOutcome& job) {
    // A callback arriving after the batch ended is ignored.
    if (!running_) return;
    BatchFileOutcome& outcome = summary_.outcomes[next_];
    const BatchItem& item = items_[next_];
    // A render that failed or was stopped but still produced a picture counts as drawn and is
    // recorded.
    const bool drawn = job.status.ok() || !job.picture.empty();
    if (drawn) {
        const Status recorded = drawing_.Doc().RecordRender(job.picture, drawing_.StyleName());
        if (!recorded.ok()) outcome.message = "not recorded in the history: " + recorded.message();
    }
    if (stopRequested_) {
        outcome.status = BatchFileStatus::Stopped;
    } else if (!job.status.ok()) {
        outcome.status = BatchFileStatus::Failed;
        // This message replaces any history note set above.
        outcome.message = job.status.message();
    } else {
        // cut marks a render that reported cancelled with an ok status, and its picture is still
        // written.
        outcome.cut = job.cancelled;
        WriteBatchItem(job.picture, item, overwrite_, outcome);
    }
    FinishItem();
    Continue();
}

void WindowBatch::FinishItem() {
    if (events_.fileFinished) events_.fileFinished(summary_.outcomes[next_]);
    ++next_;
}

void WindowBatch::End() {
    running_ = false;
    // stopped is true when the batch ended through Stop rather than by running out of items.
    summary_.stopped = stopRequested_;
    drawing_.Engine().Reporter().SetUnattended(false);
    if (events_.finished) events_.finished(summary_);
}

}  // namespace bv
