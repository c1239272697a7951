#pragma once
// The worker thread that runs renders and live previews, one at a time, on
// snapshots of the document and the drawing parameters, so that the window
// stays responsive. Everything it has to tell goes through callbacks that are
// called on the worker thread; a GUI marshals them to its own thread.
//
// A render runs the style with the session's state, generator and progress
// reporter, then Finalize. A preview runs the style in preview mode on a
// square region of the source with its own cancellation token, so that a new
// preview cancels an obsolete one without touching a render.
//
// The interrupt question: the worker blocks at its next progress report (or,
// for the stop percentage, where the reporter asks) until AnswerInterrupt is
// called, as the single-threaded program waited inside its message box.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "app/render_session.h"
#include "core/raster_image.h"
#include "core/status.h"
#include "finishing/finalize.h"
#include "finishing/frame_settings.h"
#include "finishing/text_settings.h"
#include "styles/drawing_parameters.h"
#include "styles/run_procedure.h"

namespace bv {

enum class JobKind { Render, Preview };

// The side of the preview picture.
inline constexpr int kPreviewSide = 220;
inline constexpr int kMinPreviewZoom = 25;
inline constexpr int kMaxPreviewZoom = 100;

// The side of the source region a preview shows at zoom z (220 at 100 %).
int PreviewRegionSide(int zoom);
// The region's origin clamped so that the region stays inside the source
// (0 where the source is smaller than the region).
int ClampPreviewOrigin(int origin, int sourceSize, int regionSide);

// What a render works on: copies taken on the GUI thread when Draw was pressed.
struct RenderSnapshot {
    RasterImage source;
    RasterImage result;
    DrawingParameters params;
    FrameSettings frames;
    TextSettings text;
    bool batchWindowShown = false;
};

// What a preview works on: the source, the current result (read by the styles
// that blend with it) and the region to preview.
struct PreviewSnapshot {
    RasterImage source;
    RasterImage result;
    DrawingParameters params;
    int zoom = kMaxPreviewZoom;  // 25..100
    int originX = 0;
    int originY = 0;
    // Device pixels per screen point of the preview: the region and the
    // picture grow by this factor, so that a high-density screen shows the
    // preview sharp, at one picture pixel per device pixel.
    int pixelScale = 1;
};

struct JobOutcome {
    JobKind kind = JobKind::Render;
    uint64_t id = 0;
    Status status;
    // The render's result (partial when interrupted), or the 220 x 220 preview.
    RasterImage picture;
    // A render's picture encoded as the history keeps it, made on the worker so
    // that recording it costs the GUI thread no encoding; empty for previews and
    // where it could not be made (the document then encodes it itself).
    std::vector<uint8_t> historySnapshot;
    bool cancelled = false;  // interrupted render or abandoned preview
    FinalizeOutcome finalize;
    WindowRequests windows;
};

// A preview made by other code than a style (the source-modification
// window's): it runs on the worker with the previews' cancellation, so that a
// newer preview of either sort cancels it, and fills the preview's picture.
using PreviewTask = std::function<Status(RenderContext& ctx, RasterImage& picture)>;

// Work of another window on the same worker (a high-definition render, a
// finishing window's picture). It polls its own cancellation and hands its
// result on itself (see NewestTaskQueue, app/finishing_previews.h).
using WorkerTask = std::function<void()>;

// Called on the worker thread.
struct RenderJobCallbacks {
    std::function<void(JobKind, uint64_t id, const RasterImage&)> partial;
    std::function<void(JobOutcome)> finished;
    std::function<void()> progressStarted;
    std::function<void(int percent)> progressPosition;
    std::function<void()> progressEnded;
    // Ask "Do you really wish to stop the process?" and call AnswerInterrupt.
    // Without it the answer is OK.
    std::function<void()> interruptQuestion;
    // OK stopped the render: the drawing-parameters window comes back (not
    // called while the batch window is shown).
    std::function<void()> interruptConfirmed;
    // Cancel let the render go on: the stop label reads 100 again.
    std::function<void()> interruptDeclined;
};

class RenderJob {
  public:
    // Partial pictures of a render are handed on at most this often.
    static constexpr int kPartialIntervalMs = 40;

    // runs: the style runs to use (the standard ones unless a test gives its own).
    RenderJob(EngineSession& session, RenderJobCallbacks callbacks,
              const RunRegistry& runs = StandardRuns());
    ~RenderJob();
    RenderJob(const RenderJob&) = delete;
    RenderJob& operator=(const RenderJob&) = delete;

    // Starts a render: a running preview is cancelled first. Refused while a
    // render runs. Busy is set at once, so that commands are refused until the
    // render has finished. Returns the job's id.
    Result<uint64_t> StartRender(RenderSnapshot snapshot);
    // Starts a preview, cancelling a running one and replacing one that
    // waits. Refused while a render runs or waits.
    Result<uint64_t> StartPreview(PreviewSnapshot snapshot);
    // Starts a preview task on the same terms as StartPreview.
    Result<uint64_t> StartPreviewTask(PreviewTask task);

    void CancelPreview();
    // Sets CancelRequested of the render (the kernel stops at its next poll).
    void CancelRender();
    // The interrupt command: the question is asked at the render's next report.
    // escape: the Esc key's form of the question (see ProgressReporter::EscapeInterrupt).
    void RequestInterrupt(bool escape = false);
    // The answer to the question asked through interruptQuestion.
    void AnswerInterrupt(bool ok);
    // The interrupt question asked by the GUI at once, without waiting for the
    // render's next report. OpenInterruptQuestion returns false when no render
    // runs or a question is open already; otherwise the render holds at its
    // next report (or before it hands over its picture) until
    // CloseInterruptQuestion gives the answer, which is then applied there as
    // an answer asked there would be. escape as in RequestInterrupt.
    bool OpenInterruptQuestion();
    void CloseInterruptQuestion(bool ok, bool escape);
    bool QuestionOpen() const;

    // Queues a window's task. Tasks run in the order posted, one at a time,
    // never beside a render or preview: one that waits goes first. Tasks
    // still waiting when the job closes are dropped unrun.
    void PostTask(WorkerTask task);

    bool RenderRunning() const;
    bool PreviewRunning() const;
    bool TaskRunning() const;
    // Blocks until no job or task runs or waits (for tests and for closing).
    void WaitIdle();
    // The worker thread, for checks that work ran there.
    std::thread::id WorkerThread() const { return worker_.get_id(); }

  private:
    class ReporterView;
    struct Pending;

    void WorkerLoop();
    // Runs the first waiting task with the lock released (lock held on entry, not on return).
    void RunNextTask(std::unique_lock<std::mutex>& lock);
    // A render runs or waits, so no other job may start (mutex_ held).
    bool RenderOwnsTheWorker() const;
    void RunRender(uint64_t id, RenderSnapshot& snapshot);
    void RunPreview(uint64_t id, PreviewSnapshot& snapshot);
    void RunPreviewTask(uint64_t id, PreviewTask& task);
    Result<uint64_t> QueuePreview(std::unique_ptr<Pending> job);
    // Where the render stops to ask the question the GUI raised.
    void AtReport();
    // Blocks the worker while the GUI's question is open (mutex_ held by lock).
    void HoldWhileGuiAsks(std::unique_lock<std::mutex>& lock);
    bool AskInterruptFromWorker();
    void HandPartial(uint64_t id, const RasterImage& image);

    EngineSession& session_;
    RenderJobCallbacks callbacks_;
    const RunRegistry& runs_;
    std::unique_ptr<ReporterView> view_;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::condition_variable answered_;
    std::unique_ptr<Pending> pending_;
    std::deque<WorkerTask> tasks_;
    bool taskRunning_ = false;
    bool running_ = false;
    JobKind runningKind_ = JobKind::Render;
    bool stopping_ = false;
    uint64_t nextId_ = 1;
    RenderState previewState_;
    bool interruptPending_ = false;
    bool escapePending_ = false;
    bool questionOpen_ = false;
    std::optional<bool> answer_;
    bool guiQuestionOpen_ = false;   // the GUI asks; the render holds at its next report
    std::optional<bool> guiAnswer_;  // the GUI's answer, taken where the render asks
    int64_t lastPartialMs_ = 0;
    bool renderForBatch_ = false;  // the running render's batchWindowShown (worker thread only)
    std::thread worker_;
};

}  // namespace bv
