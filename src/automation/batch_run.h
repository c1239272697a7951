#pragma once
// The batch run: every item's input is loaded, drawn with the batch's style and
// written under its output name, one or several pictures at a time. An output
// that exists is left alone unless overwriting is allowed; a file that cannot
// be read or drawn is reported and the others still run. A stop ends the batch:
// the pictures being drawn are not written. The stop percentage and the
// interrupt command only cut the current picture short, which is then written
// as drawn so far. Outputs are written whole or not at all.

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "automation/batch_plan.h"
#include "core/progress.h"
#include "core/raster_image.h"
#include "core/render_state.h"
#include "core/status.h"

namespace bv {

class Document;

// Draws pictures with the batch's style, parameters and finishing.
class BatchRenderer {
  public:
    virtual ~BatchRenderer() = default;
    // The flags of this renderer's runs: the batch sets CancelRequested to cut
    // a run short and reads it after the run to tell whether it was cut.
    virtual RenderState& State() = 0;
    // Where the progress of the following runs is reported.
    virtual void SetProgressView(ProgressView* view) = 0;
    // Draws source into result, which holds a copy of source. Each picture is
    // drawn as if it were the batch's only one (the generator starts from the
    // same state), so that an output does not depend on the order of the
    // pictures, on how many run at once or on the share a machine takes.
    virtual Status Render(const RasterImage& source, RasterImage& result) = 0;
    // The style's name, kept with the result in the history.
    virtual std::string StyleName() const = 0;
};

// Makes one renderer per picture drawn at the same time; called before the run starts.
using BatchRendererFactory = std::function<std::unique_ptr<BatchRenderer>()>;

// Stops or cuts a running batch; may be used from any thread.
class BatchControl {
  public:
    // The cancel command: `BatchStopRequested` is set, the pictures being drawn
    // stop at their next check and are not written, and no further item starts.
    void RequestStop();
    bool BatchStopRequested() const { return stopRequested_; }
    // The interrupt command: the pictures being drawn now are cut short and
    // written as drawn so far; the batch goes on with the next items.
    void InterruptCurrentPictures();

    // The run registers the state of each of its renderers while it runs.
    void Attach(RenderState* state);
    void Detach(RenderState* state);

  private:
    std::atomic<bool> stopRequested_{false};
    std::mutex mutex_;
    std::vector<RenderState*> running_;
};

enum class BatchFileStatus {
    Written,  // the drawing was written (see `cut`)
    Skipped,  // the output exists and overwriting is off: left unchanged
    Failed,   // the input could not be read or drawn, or the output not written
    Stopped,  // the batch stopped while this picture was drawn: nothing written
    NotRun,   // the batch stopped before this item started
};

struct BatchFileOutcome {
    size_t index = 0;  // the item's position in the plan
    std::string input;
    std::string output;
    BatchFileStatus status = BatchFileStatus::NotRun;
    // The render was cut short by the stop percentage or the interrupt command.
    bool cut = false;
    std::string message;  // why an item failed or was skipped
};

// Hears what the run does. Its methods are called from the run's threads
// (several at once when pictures are drawn in parallel).
class BatchObserver {
  public:
    virtual ~BatchObserver() = default;
    // worker: 0 .. jobs - 1, the one drawing the item.
    virtual void FileStarted(size_t /*index*/, int /*worker*/) {}
    virtual void FileProgress(size_t /*index*/, int /*worker*/, int /*percent*/) {}
    virtual void FileFinished(const BatchFileOutcome& /*outcome*/, int /*worker*/) {}
};

// Receives every drawn picture, one call at a time, in the order the renders end.
class BatchHistory {
  public:
    virtual ~BatchHistory() = default;
    virtual Status FileRendered(const BatchItem& item, const RasterImage& source,
                                const RasterImage& result, const std::string& styleName) = 0;
};

// The document's history: the input becomes the source and the drawing the
// result with a result entry, as after a render.
class DocumentBatchHistory : public BatchHistory {
  public:
    explicit DocumentBatchHistory(Document& document) : document_(document) {}
    Status FileRendered(const BatchItem& item, const RasterImage& source, const RasterImage& result,
                        const std::string& styleName) override;

  private:
    Document& document_;
};

struct BatchOptions {
    bool overwrite = false;  // "Overwrite existing files"
    // How many pictures are drawn at once; each holds one source and one drawing.
    int jobs = 1;
};

struct BatchSummary {
    std::vector<BatchFileOutcome> outcomes;  // one per item, in the plan's order
    bool stopped = false;
    size_t Count(BatchFileStatus status) const;
};

// How many renderers a run makes: jobs, but no more than there are items (at least 1).
int BatchWorkerCount(int jobs, size_t itemCount);

// Runs the items. One worker runs on the calling thread, in the plan's order;
// more start that many threads, each taking the next item in order when it
// is free. A renderer the factory cannot make (null) leaves one worker less.
// history may be null.
BatchSummary RunBatch(const std::vector<BatchItem>& items, const BatchOptions& options,
                      const BatchRendererFactory& makeRenderer, BatchControl& control,
                      BatchObserver* observer = nullptr, BatchHistory* history = nullptr);

// Writes picture to path in the format its extension names (JPEG quality 95,
// opaque PNG, BMP), whole or not at all. Without overwrite an existing file is
// kept and the result says false; true means written.
Result<bool> WriteBatchOutput(const RasterImage& picture, const std::string& path, bool overwrite);
// Writes a drawn picture to the item's output and says in outcome how it went:
// written, skipped (the output exists, no overwrite) or failed with the reason.
void WriteBatchItem(const RasterImage& picture, const BatchItem& item, bool overwrite,
                    BatchFileOutcome& outcome);

}  // namespace bv
