#pragma once
// The pictures the finishing windows show while the user edits them, made on
// the render job's worker so that the windows stay responsive: the frames window's
// 200 x 200 preview, and the add-text window's text drawn live over a copy of
// the result. What the worker makes is handed to a dispatcher, which runs the
// window's step on the thread that owns the windows.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "app/render_job.h"
#include "core/pseudo_random.h"
#include "core/raster_image.h"
#include "core/render_context.h"
#include "core/render_state.h"
#include "core/status.h"
#include "finishing/font_engine.h"
#include "finishing/frame_settings.h"
#include "finishing/frames.h"
#include "finishing/text_overlay.h"
#include "finishing/text_settings.h"

namespace bv {

// Runs a step later on the thread that owns the windows.
using WindowStepDispatcher = std::function<void(std::function<void()>)>;

// The newest task only, run on the render job's worker: a task posted while
// another waits replaces it, and the running one sees its state's
// cancelRequested set, so an obsolete picture stops early. The job must
// outlive the queue.
class NewestTaskQueue {
  public:
    using Task = std::function<void(RenderState& state)>;
    explicit NewestTaskQueue(RenderJob& job);
    // The running task is told to stop and waited for; a waiting one is dropped.
    ~NewestTaskQueue();
    NewestTaskQueue(const NewestTaskQueue&) = delete;
    NewestTaskQueue& operator=(const NewestTaskQueue&) = delete;

    // cancelRunning: the running task is told to stop.
    void Post(Task task, bool cancelRunning);
    // The running task is told to stop and a waiting one is dropped.
    void CancelAll();
    // Blocks until no task of this queue runs or waits.
    void WaitIdle();

  private:
    // Shared with the job's queued steps, which may outlive the queue.
    struct Core {
        std::mutex mutex;
        std::condition_variable idle;
        Task waiting;
        bool queued = false;  // a step that runs the waiting task is in the job's queue
        bool running = false;
        RenderState state;
    };
    static void RunWaiting(const std::shared_ptr<Core>& core);

    RenderJob& job_;
    std::shared_ptr<Core> core_;
};

// What the frames preview shows: the settings, the custom frame in use and the source.
struct FramePreviewRequest {
    FrameSettings settings;
    CustomFramePicture customFrame;
    std::shared_ptr<const RasterImage> source;
};

class FramePreviewer {
  public:
    // done runs through dispatch with the id of the request and its picture
    // (or why it could not be made); obsolete and cancelled previews are not handed on.
    using Done = std::function<void(uint64_t id, const Result<RasterImage>& picture)>;
    FramePreviewer(RenderJob& job, AssetProvider* assets, WindowStepDispatcher dispatch, Done done);
    ~FramePreviewer();

    // Starts a preview; an older one still running stops. Returns its id.
    uint64_t Request(FramePreviewRequest request);
    // The window closes: the running preview stops, its picture is dropped.
    void Cancel();
    void WaitIdle() { worker_.WaitIdle(); }

  private:
    void Paint(uint64_t id, const FramePreviewRequest& request, RenderState& state);

    AssetProvider* assets_;
    WindowStepDispatcher dispatch_;
    Done done_;
    std::shared_ptr<std::atomic<uint64_t>> latest_;  // the id that may still be handed on
    PseudoRandom random_;
    NewestTaskQueue worker_;  // last: stops before the rest goes
};

// What the add-text window shows after a change: the result with the text
// drawn over it, where the text went and how far its scroll bars reach.
struct LiveTextPicture {
    uint64_t generation = 0;
    Status status;
    RasterImage picture;
    int x = 0;
    int y = 0;
    ScrollRange xRange;
    ScrollRange yRange;
};

// The add-text window's live drawing: a copy of the result with the text
// drawn over it, changed as the user edits. The document's result is never
// touched meanwhile; Accept gives the picture to record, and cancelling
// simply drops the copy.
class LiveText {
  public:
    using Shown = std::function<void(const LiveTextPicture& picture)>;
    LiveText(RenderJob& job, WindowStepDispatcher dispatch, Shown shown);
    ~LiveText();

    // Starts on a copy of result with the text of settings drawn over it.
    void Activate(const RasterImage& result, const TextSettings& settings,
                  const TextFrameInfo& frame);
    // A live change of any setting: the text is drawn anew.
    void Change(const TextSettings& settings);
    // The final drawing ("OK"): waits for the worker and returns the result
    // with the text written, or why it could not be written. Ends the editing.
    // Refused, with the editing kept, while a render runs.
    Result<RasterImage> Accept();
    // Ends the editing without a picture; pictures still on their way are dropped.
    void Cancel();
    bool Active() const { return active_; }
    void WaitIdle() { worker_.WaitIdle(); }

  private:
    // The worker's side: brings the overlay up to the newest wanted state.
    void Catch(uint64_t generation);

    RenderJob& job_;
    WindowStepDispatcher dispatch_;
    Shown shown_;
    std::shared_ptr<std::atomic<uint64_t>> generation_;
    bool active_ = false;

    // The newest wanted state, taken by the worker (mutex_).
    std::mutex mutex_;
    std::shared_ptr<const RasterImage> newBase_;
    TextFrameInfo frame_;
    TextSettings wanted_;

    // The worker's own (touched only by the task running on it).
    FontEngine fonts_;
    TextOverlay overlay_{fonts_};
    RasterImage picture_;
    bool overlayOpen_ = false;
    Status lastStatus_;

    NewestTaskQueue worker_;  // last: stops before the rest goes
};

}  // namespace bv
