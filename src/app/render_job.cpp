/*
 * Runs renders and previews one at a time on a single worker thread, with other windows' tasks
 * queued behind them. The start calls put one pending job under mutex_ and wake the worker.
 * WorkerLoop takes that job, marks it running with its kind, runs it outside the lock and reports
 * through callbacks_.finished. A render is cancelled through session_.State(), previews through
 * previewState_. The interrupt question links ReporterView, AtReport and AskInterruptFromWorker to
 * the GUI's calls through answered_, and the worker holds while a question is open.
 */
#include "app/render_job.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <new>
#include <variant>

#include "core/filters.h"
#include "core/geometry.h"
#include "core/tone.h"
#include "document/document.h"
#include "io/jpeg_codec.h"

namespace bv {

namespace {

// PreviewRegionSide divides this by the zoom: 220 at 100 % and 880 at 25 %.
constexpr int kPreviewAreaScale = kPreviewSide * 100;  // 22000: region side times zoom

// A steady clock keeps the partial-picture spacing unaffected by changes to the wall clock.
int64_t SteadyMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The block of src at (left, top), width x height, all inside src.
RasterImage CopyBlock(const RasterImage& src, int left, int top, int width, int height) {
    // The block is copied one row at a time, so the rows of src and of the block may have
    // different lengths in memory. The caller keeps the rectangle inside src.
    RasterImage block(width, height, src.format());
    const size_t bytes = static_cast<size_t>(width) * src.bytesPerPixel();
    const size_t offset = static_cast<size_t>(left) * src.bytesPerPixel();
    for (int y = 0; y < height; ++y) std::memcpy(block.row(y), src.row(top + y) + offset, bytes);
    return block;
}

// The preview picture: P unchanged when it already has the preview's scale,
// else resampled to it and sharpened once.
Status ScalePreview(RasterImage& picture, int regionSide, int previewSide) {
    if (regionSide == previewSide) return Status::Ok();
    // A region of side 880 shown at 220 is divided by 4: a block 300 wide becomes 75. max keeps
    // each side at least 1 pixel.
    const int width = std::max(1, picture.width() * previewSide / regionSide);
    const int height = std::max(1, picture.height() * previewSide / regionSide);
    RasterImage scaled(width, height);
    if (Status s = ResampleBilinear(picture, scaled); !s.ok()) return s;
    SharpenFilter(scaled);
    picture = std::move(scaled);
    return Status::Ok();
}

}  // namespace

int PreviewRegionSide(int zoom) {
    // The zoom is clamped first, so zoom 10 gives 880, the same as 25, and zoom 50 gives 440.
    return kPreviewAreaScale / std::clamp(zoom, kMinPreviewZoom, kMaxPreviewZoom);
}

int ClampPreviewOrigin(int origin, int sourceSize, int regionSide) {
    // The origin can be at most the source's size less the region's side: source 1000, region 440,
    // origin 700 gives 560. A source of 300 gives 0.
    return std::clamp(origin, 0, std::max(0, sourceSize - regionSide));
}

// Turns the reporter's events into the callbacks: the progress display, the
// question whether to stop, and what the windows do after the answer. The
// render stops at its reports while a question is pending.
class RenderJob::ReporterView : public ProgressView {
  public:
    explicit ReporterView(RenderJob& job) : job_(job) {}
    // Each report may also carry out an interrupt that is waiting, through AtReport.
    void ProgressStarted() override {
        if (job_.callbacks_.progressStarted) job_.callbacks_.progressStarted();
        job_.AtReport();
    }
    void ProgressPosition(int percent) override {
        if (job_.callbacks_.progressPosition) job_.callbacks_.progressPosition(percent);
        job_.AtReport();
    }
    void ProgressEnded() override {
        if (job_.callbacks_.progressEnded) job_.callbacks_.progressEnded();
    }
    // Blocks the worker until the question is answered; true stops the render.
    bool DecideStop() override { return job_.AskInterruptFromWorker(); }
    void StopAccepted() override {
        // Left out while the render runs for the batch window.
        if (job_.callbacks_.interruptConfirmed && !job_.renderForBatch_)
            job_.callbacks_.interruptConfirmed();
    }
    void StopDeclined() override {
        if (job_.callbacks_.interruptDeclined) job_.callbacks_.interruptDeclined();
    }

  private:
    RenderJob& job_;
};

// The one job waiting for the worker. The variant's alternative decides the kind: RenderSnapshot
// is a render, and either of the other two is a preview.
struct RenderJob::Pending {
    uint64_t id = 0;
    std::variant<RenderSnapshot, PreviewSnapshot, PreviewTask> snapshot;
};

RenderJob::RenderJob(EngineSession& session, RenderJobCallbacks callbacks, const RunRegistry& runs)
    : session_(session),
      callbacks_(std::move(callbacks)),
      runs_(runs),
      view_(std::make_unique<ReporterView>(*this)) {
    // The view is registered before the thread starts, so the first job's reports reach it.
    session_.Reporter().SetView(view_.get());
    worker_ = std::thread([this] { WorkerLoop(); });
}

RenderJob::~RenderJob() {
    std::deque<WorkerTask> dropped;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        pending_.reset();
        dropped.swap(tasks_);
        previewState_.cancelRequested = true;
        session_.State().cancelRequested = true;
    }
    // Both the job wait and the answer wait are woken, so join cannot hang on a worker waiting for
    // either.
    wake_.notify_all();
    answered_.notify_all();
    worker_.join();
    // Unregistered only after join, so no report reaches a view that is gone.
    session_.Reporter().SetView(nullptr);
}

bool RenderJob::RenderOwnsTheWorker() const {
    const bool renderWaits = pending_ && std::holds_alternative<RenderSnapshot>(pending_->snapshot);
    return (running_ && runningKind_ == JobKind::Render) || renderWaits;
}

Result<uint64_t> RenderJob::StartRender(RenderSnapshot snapshot) {
    uint64_t id = 0;
    {
        std::lock_guard lock(mutex_);
        if (RenderOwnsTheWorker()) return Status::Error(kDocumentBusyMessage);
        // Only a preview can be running here, since a running render was refused above. A waiting
        // preview is replaced by the assignment below.
        if (running_) previewState_.cancelRequested = true;
        RenderState& state = session_.State();
        state.cancelRequested = false;
        state.progressSuppressed = false;
        state.busy = true;
        // An interrupt requested earlier cannot stop this new render.
        interruptPending_ = false;
        // Ids start at 1 and are shared by renders and previews.
        id = nextId_++;
        pending_ = std::make_unique<Pending>(Pending{id, std::move(snapshot)});
    }
    wake_.notify_all();
    return id;
}

Result<uint64_t> RenderJob::StartPreview(PreviewSnapshot snapshot) {
    return QueuePreview(std::make_unique<Pending>(Pending{0, std::move(snapshot)}));
}

Result<uint64_t> RenderJob::StartPreviewTask(PreviewTask task) {
    return QueuePreview(std::make_unique<Pending>(Pending{0, std::move(task)}));
}

Result<uint64_t> RenderJob::QueuePreview(std::unique_ptr<Pending> job) {
    uint64_t id = 0;
    {
        std::lock_guard lock(mutex_);
        if (RenderOwnsTheWorker()) return Status::Error(kDocumentBusyMessage);
        // Only a running preview can be here; it is cancelled, and any preview still waiting is
        // replaced.
        if (running_) previewState_.cancelRequested = true;
        id = nextId_++;
        job->id = id;
        pending_ = std::move(job);
    }
    wake_.notify_all();
    return id;
}

void RenderJob::CancelPreview() {
    std::lock_guard lock(mutex_);
    // Only a waiting preview is dropped; a waiting render stays.
    if (pending_ && !std::holds_alternative<RenderSnapshot>(pending_->snapshot)) pending_.reset();
    if (running_ && runningKind_ == JobKind::Preview) previewState_.cancelRequested = true;
    // Dropping the waiting job may leave nothing to wait for, so WaitIdle is woken.
    idle_.notify_all();
}

void RenderJob::CancelRender() {
    std::lock_guard lock(mutex_);
    // A render that only waits is not cancelled.
    if (running_ && runningKind_ == JobKind::Render) session_.State().cancelRequested = true;
}

void RenderJob::RequestInterrupt(bool escape) {
    std::lock_guard lock(mutex_);
    // Ignored when no render runs or while the worker's question is open. AtReport takes the flag
    // at the next report.
    if (running_ && runningKind_ == JobKind::Render && !questionOpen_) {
        interruptPending_ = true;
        escapePending_ = escape;
    }
}

void RenderJob::AnswerInterrupt(bool ok) {
    {
        std::lock_guard lock(mutex_);
        // An answer with no question open is dropped.
        if (!questionOpen_) return;
        answer_ = ok;
    }
    answered_.notify_all();
}

bool RenderJob::OpenInterruptQuestion() {
    std::lock_guard lock(mutex_);
    // Refused while a question of either kind is open.
    if (!running_ || runningKind_ != JobKind::Render || questionOpen_ || guiQuestionOpen_)
        return false;
    guiQuestionOpen_ = true;
    // An answer left from an earlier question is not reused.
    guiAnswer_.reset();
    return true;
}

void RenderJob::CloseInterruptQuestion(bool ok, bool escape) {
    {
        std::lock_guard lock(mutex_);
        if (!guiQuestionOpen_) return;
        guiQuestionOpen_ = false;
        guiAnswer_ = ok;
        // Sets interruptPending_, so at the next report AtReport hands the interrupt to the
        // reporter. When DecideStop then asks, AskInterruptFromWorker takes guiAnswer_ instead of
        // asking again.
        interruptPending_ = true;
        escapePending_ = escape;
    }
    answered_.notify_all();
}

void RenderJob::HoldWhileGuiAsks(std::unique_lock<std::mutex>& lock) {
    // stopping_ also ends the wait, so closing never waits for a question.
    answered_.wait(lock, [this] { return stopping_ || !guiQuestionOpen_; });
}

bool RenderJob::QuestionOpen() const {
    std::lock_guard lock(mutex_);
    return questionOpen_ || guiQuestionOpen_;
}

bool RenderJob::RenderRunning() const {
    std::lock_guard lock(mutex_);
    // Counts a render that only waits, as RenderOwnsTheWorker does.
    const bool renderWaits = pending_ && std::holds_alternative<RenderSnapshot>(pending_->snapshot);
    return (running_ && runningKind_ == JobKind::Render) || renderWaits;
}

bool RenderJob::PreviewRunning() const {
    std::lock_guard lock(mutex_);
    return running_ && runningKind_ == JobKind::Preview;
}

void RenderJob::PostTask(WorkerTask task) {
    {
        std::lock_guard lock(mutex_);
        // Tasks posted while the job closes are ignored.
        if (stopping_) return;
        tasks_.push_back(std::move(task));
    }
    wake_.notify_all();
}

bool RenderJob::TaskRunning() const {
    std::lock_guard lock(mutex_);
    return taskRunning_;
}

void RenderJob::WaitIdle() {
    std::unique_lock lock(mutex_);
    // Woken after each job, after each task and by CancelPreview.
    idle_.wait(lock, [this] { return !running_ && !pending_ && !taskRunning_ && tasks_.empty(); });
}

void RenderJob::RunNextTask(std::unique_lock<std::mutex>& lock) {
    WorkerTask task = std::move(tasks_.front());
    tasks_.pop_front();
    taskRunning_ = true;
    // The lock is released while the task runs, so the start calls and queries do not block on it;
    // taskRunning_ keeps WaitIdle waiting meanwhile.
    lock.unlock();
    task();
    task = nullptr;  // what it holds goes on the worker, outside the lock
    lock.lock();
    taskRunning_ = false;
    lock.unlock();
    idle_.notify_all();
}

void RenderJob::WorkerLoop() {
    for (;;) {
        std::unique_ptr<Pending> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock,
                       [this] { return stopping_ || pending_ != nullptr || !tasks_.empty(); });
            if (stopping_) return;
            // A render or preview that waits goes before the windows' tasks.
            if (!pending_) {
                RunNextTask(lock);
                continue;
            }
            job = std::move(pending_);
            running_ = true;
            runningKind_ = std::holds_alternative<RenderSnapshot>(job->snapshot) ? JobKind::Render
                                                                                 : JobKind::Preview;
            // Each preview starts with previewState_ put through OnIdleReset; a render's state is
            // reset by StartRender and after the render ends.
            if (runningKind_ == JobKind::Preview) previewState_.OnIdleReset();
            // Zero lets the first partial picture of each job through at once.
            lastPartialMs_ = 0;
        }
        if (auto* render = std::get_if<RenderSnapshot>(&job->snapshot))
            RunRender(job->id, *render);
        else if (auto* preview = std::get_if<PreviewSnapshot>(&job->snapshot))
            RunPreview(job->id, *preview);
        else
            RunPreviewTask(job->id, std::get<PreviewTask>(job->snapshot));
        {
            std::lock_guard lock(mutex_);
            running_ = false;
            // Neither an interrupt nor a GUI answer carries over into the next job.
            interruptPending_ = false;
            guiAnswer_.reset();
        }
        idle_.notify_all();
    }
}

void RenderJob::RunRender(uint64_t id, RenderSnapshot& snapshot) {
    RenderState& state = session_.State();
    JobOutcome outcome;
    outcome.kind = JobKind::Render;
    outcome.id = id;
    // Read by ReporterView on the worker only, so no lock is taken.
    renderForBatch_ = snapshot.batchWindowShown;
    try {
        RenderContext ctx(state, session_.Random(), &session_.Reporter());
        ctx.SetAssets(&session_.Assets());
        ctx.Finishing() = snapshot.params.finishing;
        ctx.SetEventHook([this] { AtReport(); });
        ctx.SetPartialHook([this, id](const RasterImage& image) { HandPartial(id, image); });
        RasterImage& result = snapshot.result;
        outcome.status =
            session_.Render(RenderRequest{snapshot.source, result, snapshot.params, snapshot.frames,
                                          snapshot.text, snapshot.batchWindowShown},
                            ctx, runs_);
        if (outcome.status.ok()) {
            outcome.finalize = session_.LastOutcome();
            outcome.windows = session_.LastWindowRequests();
        }
        // True also when an interrupt stopped the render; the picture is then the partial result.
        outcome.cancelled = state.cancelRequested;
        outcome.picture = std::move(result);
    } catch (const std::bad_alloc&) {
        outcome.status = Status::Error(kMemoryFailureMessage);
        // Whatever the result holds is handed on with the error.
        outcome.picture = std::move(snapshot.result);
    }
    // Only a non-empty Bgr24 picture is encoded; an empty historySnapshot tells the document to
    // encode the picture itself.
    if (!outcome.picture.empty() && outcome.picture.format() == PixelFormat::Bgr24) {
        try {
            Result<std::vector<uint8_t>> jpeg = EncodeJpeg(outcome.picture, kJpegSaveQuality);
            if (jpeg.ok()) outcome.historySnapshot = std::move(jpeg.value());
        } catch (const std::bad_alloc&) {
            // The document encodes it when it records the picture.
        }
    }
    {
        // A question still open is answered before the picture is handed over.
        std::unique_lock lock(mutex_);
        HoldWhileGuiAsks(lock);
    }
    // The idle step: whatever the render left set is cleared.
    state.OnIdleReset();
    // Called on the worker; the GUI marshals it to its own thread.
    if (callbacks_.finished) callbacks_.finished(std::move(outcome));
}

void RenderJob::RunPreview(uint64_t id, PreviewSnapshot& snapshot) {
    JobOutcome outcome;
    outcome.kind = JobKind::Preview;
    outcome.id = id;
    const RasterImage& source = snapshot.source;
    if (source.empty()) {
        outcome.status = Status::Error("There is no source picture.");
        if (callbacks_.finished) callbacks_.finished(std::move(outcome));
        return;
    }
    try {
        // A pixel scale below 1 counts as 1.
        const int scale = std::max(1, snapshot.pixelScale);
        // At zoom 50 and pixel scale 2 the side is 880. From a 1000 x 600 source with origin 300,
        // 0, the origin clamps to 120, giving a block of 880 x 600 that ScalePreview brings to 440
        // x 300.
        const int side = PreviewRegionSide(snapshot.zoom) * scale;
        const int left = ClampPreviewOrigin(snapshot.originX, source.width(), side);
        const int top = ClampPreviewOrigin(snapshot.originY, source.height(), side);
        const int width = std::min(side, source.width() - left);
        const int height = std::min(side, source.height() - top);
        const RasterImage region = CopyBlock(source, left, top, width, height);

        // The styles that read the current result see the same region of it.
        const bool resultMatches = snapshot.result.width() == source.width() &&
                                   snapshot.result.height() == source.height();
        RasterImage picture =
            resultMatches ? CopyBlock(snapshot.result, left, top, width, height) : region;
        DrawingParameters& params = snapshot.params;
        // Only the width is compared; when it differs, the style that needs a source-sized result
        // is replaced by no effect.
        if (NeedsSourceSizedResult(params.code()) && snapshot.result.width() != source.width())
            params.SelectCode(kNoEffectCode, false);

        RenderContext ctx(previewState_, session_.Random(), nullptr);
        ctx.SetPreviewMode(true);
        ctx.SetAssets(&session_.Assets());
        ctx.Finishing() = params.finishing;
        ctx.SetPartialHook([this, id](const RasterImage& image) { HandPartial(id, image); });
        RasterImage paperTile;
        outcome.status = session_.PreparePaperTexture(params.finishing, paperTile, ctx);
        if (outcome.status.ok()) {
            // A copy taken before the style writes to the picture.
            const RasterImage previous = picture;
            RunInputs inputs{region, picture, params, ctx, &previous};
            session_.SupplyStyleInputs(inputs, false);
            // The styles blend local contrast with the whole source's mean, as the render does.
            const MeanColourRgb sourceMean = MeanColour(source);
            inputs.sourceMean = &sourceMean;
            outcome.status = RunStyle(runs_, params.code(), inputs);
        }
        // A failed style still hands on a white picture of the region's size.
        if (!outcome.status.ok()) picture.Fill(kWhite);
        outcome.cancelled = previewState_.cancelRequested;
        if (Status s = ScalePreview(picture, side, kPreviewSide * scale);
            !s.ok() && outcome.status.ok())
            outcome.status = s;
        outcome.picture = std::move(picture);
    } catch (const std::bad_alloc&) {
        // The picture stays empty.
        outcome.status = Status::Error(kMemoryFailureMessage);
    }
    if (callbacks_.finished) callbacks_.finished(std::move(outcome));
}

void RenderJob::RunPreviewTask(uint64_t id, PreviewTask& task) {
    JobOutcome outcome;
    outcome.kind = JobKind::Preview;
    outcome.id = id;
    try {
        RenderContext ctx(previewState_, session_.Random(), nullptr);
        ctx.SetPreviewMode(true);
        ctx.SetAssets(&session_.Assets());
        // The task fills outcome.picture itself, and nothing scales it afterwards.
        outcome.status = task(ctx, outcome.picture);
        outcome.cancelled = previewState_.cancelRequested;
    } catch (const std::bad_alloc&) {
        outcome.status = Status::Error(kMemoryFailureMessage);
    }
    if (callbacks_.finished) callbacks_.finished(std::move(outcome));
}

void RenderJob::AtReport() {
    bool escape = false;
    {
        std::unique_lock lock(mutex_);
        // Only a render answers interrupts here.
        if (runningKind_ != JobKind::Render) return;
        HoldWhileGuiAsks(lock);
        if (!interruptPending_) return;
        interruptPending_ = false;
        escape = escapePending_;
    }
    // A render that is already cancelled is not asked whether to stop.
    if (session_.State().cancelRequested) return;
    if (escape) {
        // The reporter is called outside the lock, since the question path that follows takes
        // mutex_ again.
        session_.Reporter().EscapeInterrupt();
    } else {
        session_.Reporter().Interrupt();
    }
}

bool RenderJob::AskInterruptFromWorker() {
    // Called off the worker, the answer is stop and nothing is asked.
    if (std::this_thread::get_id() != worker_.get_id()) return true;
    {
        // The GUI's own question, open or answered, stands for this one.
        std::unique_lock lock(mutex_);
        HoldWhileGuiAsks(lock);
        if (guiAnswer_) {
            const bool answer = *guiAnswer_;
            guiAnswer_.reset();
            interruptPending_ = false;
            // The GUI's answer is used once; a closing job always stops.
            return stopping_ || answer;
        }
    }
    // Without a question callback the answer is stop.
    if (!callbacks_.interruptQuestion) return true;
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return true;
        questionOpen_ = true;
        answer_.reset();
    }
    // Called without the lock, so an AnswerInterrupt made inside the callback cannot deadlock.
    callbacks_.interruptQuestion();
    std::unique_lock lock(mutex_);
    answered_.wait(lock, [this] { return stopping_ || answer_.has_value(); });
    questionOpen_ = false;
    // stopping_ ends the wait even with no answer and makes the answer stop.
    return stopping_ || *answer_;
}

void RenderJob::HandPartial(uint64_t id, const RasterImage& image) {
    if (!callbacks_.partial) return;
    const int64_t now = SteadyMilliseconds();
    JobKind kind;
    {
        std::lock_guard lock(mutex_);
        // Throttles to one partial in 40 ms: ones at 1000 and 1040 pass, and one at 1030 is
        // dropped.
        if (lastPartialMs_ != 0 && now - lastPartialMs_ < kPartialIntervalMs) return;
        lastPartialMs_ = now;
        kind = runningKind_;
    }
    // Called outside the lock, on the worker.
    callbacks_.partial(kind, id, image);
}

}  // namespace bv
