/*
 * Runs the finishing windows' preview work on the render job's worker through NewestTaskQueue. The
 * queue keeps one waiting task, has at most one step in the job's queue at a time, and can let a
 * newer task cancel the running one. FramePreviewer and LiveText each own such a queue and number
 * their requests with a counter held in a shared_ptr. Results reach the window through the
 * dispatcher, and a step whose number is no longer current, or whose owner is gone, is skipped.
 * LiveText keeps the wanted settings under a mutex for the worker to take; its overlay and picture
 * are touched by tasks on the worker, and by Cancel only after it has waited the queue idle.
 */
#include "app/finishing_previews.h"

#include <chrono>
#include <new>
#include <utility>

#include "document/document.h"
#include "finishing/frames_preview.h"
#include "kernels/brushstroke.h"

namespace bv {

// ---- NewestTaskQueue ----

NewestTaskQueue::NewestTaskQueue(RenderJob& job) : job_(job), core_(std::make_shared<Core>()) {}

NewestTaskQueue::~NewestTaskQueue() {
    // The waiting task is dropped and the running one flagged, and the destructor blocks until
    // that task returns. Core lives on in steps still queued in the job.
    CancelAll();
    std::unique_lock lock(core_->mutex);
    core_->idle.wait(lock, [this] { return !core_->running; });
}

// A task not yet started is replaced. A step goes to the job only when none is queued, so several
// posts before the worker reaches them cost one step, which runs the newest task.
void NewestTaskQueue::Post(Task task, bool cancelRunning) {
    bool queue = false;
    {
        std::lock_guard lock(core_->mutex);
        core_->waiting = std::move(task);
        if (core_->running && cancelRunning) core_->state.cancelRequested = true;
        queue = !core_->queued;
        core_->queued = true;
    }
    if (queue) job_.PostTask([core = core_] { RunWaiting(core); });
}

void NewestTaskQueue::CancelAll() {
    // queued stays set, so the step already in the job's queue still runs and finds nothing to do;
    // notifying idle lets WaitIdle return if nothing runs.
    std::lock_guard lock(core_->mutex);
    core_->waiting = nullptr;
    if (core_->running) core_->state.cancelRequested = true;
    core_->idle.notify_all();
}

void NewestTaskQueue::WaitIdle() {
    std::unique_lock lock(core_->mutex);
    core_->idle.wait(lock, [this] { return !core_->running && !core_->waiting; });
}

void NewestTaskQueue::RunWaiting(const std::shared_ptr<Core>& core) {
    Task task;
    {
        std::lock_guard lock(core->mutex);
        // queued is cleared first, so a post made while the task runs queues a new step. The task
        // runs without the lock, so Post and CancelAll can flag it meanwhile.
        core->queued = false;
        if (!core->waiting) return;
        task = std::move(core->waiting);
        core->waiting = nullptr;
        core->running = true;
        core->state.OnIdleReset();
    }
    task(core->state);
    // The task and its captures are released before running is cleared, so a waiter woken by idle
    // finds nothing of the task still held.
    task = nullptr;
    {
        std::lock_guard lock(core->mutex);
        core->running = false;
    }
    core->idle.notify_all();
}

// ---- FramePreviewer ----

namespace {
uint32_t ClockSeed() {
    // The seed is the steady clock's tick count cut to 32 bits.
    return static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}
}  // namespace

FramePreviewer::FramePreviewer(RenderJob& job, AssetProvider* assets, WindowStepDispatcher dispatch,
                               Done done)
    : assets_(assets),
      dispatch_(std::move(dispatch)),
      done_(std::move(done)),
      latest_(std::make_shared<std::atomic<uint64_t>>(0)),
      random_(ClockSeed()),
      worker_(job) {}

FramePreviewer::~FramePreviewer() {
    // Steps already handed to the dispatcher see an id that no longer matches.
    *latest_ = 0;
    // The running paint uses this object's members, so it is told to stop and waited for.
    worker_.CancelAll();
    worker_.WaitIdle();
}

uint64_t FramePreviewer::Request(FramePreviewRequest request) {
    // Each request takes the next id, so only the newest can pass Paint's check; passing true
    // stops an older paint still running.
    const uint64_t id = ++*latest_;
    worker_.Post(
        [this, id, request = std::move(request)](RenderState& state) { Paint(id, request, state); },
        true);
    return id;
}

void FramePreviewer::Cancel() {
    // Raising the counter makes every id already given stale, so neither a finishing paint nor a
    // dispatched step reaches done.
    ++*latest_;
    worker_.CancelAll();
}

void FramePreviewer::Paint(uint64_t id, const FramePreviewRequest& request, RenderState& state) {
    // Starts as the no-source error, which stays when request.source is null.
    auto picture = std::make_shared<Result<RasterImage>>(
        Status::Error("There is no source picture to preview."));
    if (request.source) try {
            RenderContext ctx(state, random_);
            ctx.SetAssets(assets_);
            // The brushstrokes preview stops between its strips once it is obsolete.
            FramePreviewInputs in{request.settings, *request.source, request.customFrame.chosen(),
                                  &FrameRandomStrokes,
                                  [&state] { return bool(state.cancelRequested); }};
            *picture = PaintFramePreview(in, ctx);
        } catch (const std::bad_alloc&) {
            *picture = Status::Error(kMemoryFailureMessage);
        }
    // A cancelled or superseded paint is dropped here. The dispatched step checks the id again,
    // because a newer request or Cancel may come before it runs.
    if (state.cancelRequested || *latest_ != id) return;
    std::weak_ptr<std::atomic<uint64_t>> latest = latest_;
    dispatch_([latest, id, picture, done = done_] {
        auto current = latest.lock();
        if (current && *current == id) done(id, *picture);
    });
}

// ---- LiveText ----

LiveText::LiveText(RenderJob& job, WindowStepDispatcher dispatch, Shown shown)
    : job_(job),
      dispatch_(std::move(dispatch)),
      shown_(std::move(shown)),
      generation_(std::make_shared<std::atomic<uint64_t>>(0)),
      worker_(job) {}

LiveText::~LiveText() {
    *generation_ = 0;
    worker_.CancelAll();
    worker_.WaitIdle();
}

void LiveText::Activate(const RasterImage& result, const TextSettings& settings,
                        const TextFrameInfo& frame) {
    {
        std::lock_guard lock(mutex_);
        // The copy goes to newBase_, and Catch restarts the overlay on it.
        newBase_ = std::make_shared<const RasterImage>(result);
        frame_ = frame;
        wanted_ = settings;
    }
    active_ = true;
    const uint64_t generation = ++*generation_;
    // Passing false lets a running drawing finish; Catch reads the newest settings itself, so the
    // generation only decides whether its picture is shown.
    worker_.Post([this, generation](RenderState&) { Catch(generation); }, false);
}

void LiveText::Change(const TextSettings& settings) {
    // Ignored before Activate and after Accept or Cancel.
    if (!active_) return;
    {
        std::lock_guard lock(mutex_);
        wanted_ = settings;
    }
    const uint64_t generation = ++*generation_;
    worker_.Post([this, generation](RenderState&) { Catch(generation); }, false);
}

void LiveText::Catch(uint64_t generation) {
    std::shared_ptr<const RasterImage> base;
    TextSettings settings;
    TextFrameInfo frame;
    {
        // The newest wanted state is read under the lock, so a task posted for an older generation
        // still draws the newest settings.
        std::lock_guard lock(mutex_);
        base = std::move(newBase_);
        newBase_ = nullptr;
        settings = wanted_;
        frame = frame_;
    }
    auto shown = std::make_shared<LiveTextPicture>();
    try {
        if (base) {
            // A new base starts over: the overlay is reopened on a fresh copy of the result.
            picture_ = *base;
            overlayOpen_ = false;
        }
        // A text that could not be drawn yet (no font, bad settings) is tried
        // afresh: the picture is still untouched then.
        if (!overlayOpen_) {
            lastStatus_ = overlay_.Activate(picture_, settings, frame);
            overlayOpen_ = lastStatus_.ok();
        } else {
            lastStatus_ = overlay_.Change(settings);
        }
        // Generation 0 is Accept's call; it keeps the picture in picture_ and sends nothing to the
        // window.
        if (generation == 0) return;  // the final drawing takes the picture itself
        shown->picture = picture_;
    } catch (const std::bad_alloc&) {
        lastStatus_ = Status::Error(kMemoryFailureMessage);
        if (generation == 0) return;
    }
    shown->generation = generation;
    shown->status = lastStatus_;
    shown->x = overlay_.x();
    shown->y = overlay_.y();
    shown->xRange = overlay_.xRange();
    shown->yRange = overlay_.yRange();
    // An older generation's picture is not sent; the step checks again when it runs.
    if (*generation_ != generation) return;
    std::weak_ptr<std::atomic<uint64_t>> current = generation_;
    dispatch_([current, shown, done = shown_] {
        auto now = current.lock();
        if (now && *now == shown->generation) done(*shown);
    });
}

Result<RasterImage> LiveText::Accept() {
    if (!active_) return Status::Error("The text window is not open.");
    // The final drawing waits for the shared worker: never behind a render,
    // whose questions need the thread that would be waiting here.
    if (job_.RenderRunning()) return Status::Error(kDocumentBusyMessage);
    active_ = false;
    ++*generation_;  // pictures still on their way are not shown any more
    auto final = std::make_shared<Result<RasterImage>>(Status::Error("The text was not written."));
    worker_.Post(
        [this, final](RenderState&) {
            // Catch(0) first draws any settings not yet drawn; if the overlay never opened, its
            // last failure is returned.
            Catch(0);
            if (!overlayOpen_) {
                *final = lastStatus_;
                return;
            }
            overlayOpen_ = false;
            if (Status s = overlay_.Accept(); !s.ok()) {
                *final = s;
                return;
            }
            *final = std::move(picture_);
            picture_ = RasterImage();
        },
        false);
    // Blocks the calling thread until the task has filled final.
    worker_.WaitIdle();
    return std::move(*final);
}

void LiveText::Cancel() {
    active_ = false;
    ++*generation_;
    worker_.CancelAll();
    worker_.WaitIdle();
    {
        std::lock_guard lock(mutex_);
        newBase_ = nullptr;
    }
    // After WaitIdle no task runs, so the worker's picture and overlay flag are reset here.
    overlayOpen_ = false;
    picture_ = RasterImage();
}

}  // namespace bv
