/*
 * Implements the retouch brush: helpers for the brush preview, cursor side and wheel size, and
 * RetouchPainter, which takes a stroke from press to recorded result. StartStroke creates a
 * RetouchStroke and copies the result into shown_; Dab paints on that copy and returns the clipped
 * patch. EndStroke moves the stroke, a cut of the source, the starting snapshot and the parameters
 * into a Job and starts a worker thread running RunJob. The worker hands Finish back through the
 * dispatcher, guarded by the weak alive_ token, and Finish records or drops the result. The owner
 * thread sets workerState_.cancelRequested and the worker reads it; rendering_ and stroke_ make
 * the session count as busy.
 */
#include "app/retouch_painter.h"

#include <algorithm>
#include <new>
#include <string>
#include <utility>

#include "core/geometry.h"
#include "document/history.h"
#include "io/jpeg_codec.h"

namespace bv {

namespace {

constexpr int kCursorDivisor = 120;
constexpr int kCursorMinSide = 16;
constexpr int kCursorMaxSide = 250;
constexpr int kWheelSizeStep = 5;

// The share of the whole run a report stands for, phases counted equal.
int OverallPercent(int current, int total, int phase, int phases) {
    // A zero or negative total or phase count reports 0 instead of dividing by zero.
    if (total <= 0 || phases <= 0) return 0;
    const int within = std::clamp(current * 100 / total, 0, 100);
    const int done = std::clamp(phase - 1, 0, phases - 1);
    // Phases are counted from 1: current 30 of 60 in phase 2 of 4 gives within 50, done 1, so (100
    // + 50) / 4 = 37.
    return (done * 100 + within) / phases;
}

}  // namespace

Result<RasterImage> RetouchBrushPreview(const RasterImage& brushPicture,
                                        const RetouchBrushSettings& settings) {
    if (brushPicture.empty()) return Status::Error("The retouch brush picture is empty.");
    const int size = std::clamp(settings.size, kRetouchMinSize, kRetouchMaxSize);
    const int t = std::clamp(settings.strength, kRetouchMinStrength, kRetouchMaxStrength);
    RasterImage picture = brushPicture;
    // The conversion is done on a copy, so the caller's brush picture keeps its format.
    if (picture.format() != PixelFormat::Bgr24) picture.SetFormat(PixelFormat::Bgr24);
    RasterImage b(size, size, PixelFormat::Bgr24);
    if (Status s = UpscaleBilinear(picture, b); !s.ok()) return s;
    RasterImage box(kRetouchPreviewSide, kRetouchPreviewSide, PixelFormat::Bgr24);
    box.Fill(kWhite);
    // Centres the scaled brush in the box: a size of 100 starts at 200 / 2 - 50 = 50.
    const int at = kRetouchPreviewSide / 2 - size / 2;
    for (int y = 0; y < size; ++y) {
        const uint8_t* from = b.row(y);
        uint8_t* to = box.row(at + y) + 3 * at;
        for (int i = 0; i < 3 * size; ++i)
            to[i] = static_cast<uint8_t>(RetouchMaskValue(from[i], t));
    }
    return box;
}

int RetouchCursorSide(int zoom, const RetouchBrushSettings& settings) {
    // For zoom 100 and size 60, 6000 / 120 = 50, which lies within 16..250, so the side is 51, or
    // 102 when doubled; size 10 gives 8, raised to 16, so 17.
    const int a = std::max(zoom * settings.size / kCursorDivisor, kCursorMinSide);
    const int side = std::min(a, kCursorMaxSide) + 1;
    return settings.doubleSize ? 2 * side : side;
}

int RetouchWheelSize(int size, bool up) {
    // Wheel up shrinks the brush; both directions are clamped to the retouch size range.
    return up ? std::max(size - kWheelSizeStep, kRetouchMinSize)
              : std::min(size + kWheelSizeStep, kRetouchMaxSize);
}

// What a stroke's end works on: copies taken on the session's thread at the
// release, so that the worker touches nothing the windows may change.
struct RetouchPainter::Job {
    explicit Job(RetouchStroke s) : stroke(std::move(s)) {}
    RetouchStroke stroke;
    // The part of the source under the painted box, and where that part lies
    // in the result (so the worker needs no copy of the whole source).
    RasterImage source;
    RetouchOffset offset;
    // The current result snapshot the stroke starts from (JPEG), or the
    // result itself when the history holds none.
    std::vector<uint8_t> snapshot;
    RasterImage result;
    // The finished result encoded as the history keeps it, made on the worker.
    std::vector<uint8_t> historySnapshot;
    DrawingParameters params;
    std::string styleName;
    EngineSession* engine = nullptr;
    RenderState* state = nullptr;
    std::function<void(const Status&)> done;
    // Hands a percentage to the session's thread (empty: nobody listens).
    std::function<void(int)> progress;
    Status status;
};

RetouchPainter::RetouchPainter(DrawingSession& drawing, StepDispatcher dispatch)
    : drawing_(drawing),
      dispatch_(std::move(dispatch)),
      alive_(std::make_shared<RetouchPainter*>(this)) {
    // Commands wait while a stroke is painted or rendered: the stroke ends on
    // the result snapshot it started from.
    drawing_.AddBusyCondition(this, [this] { return rendering_ || stroke_.has_value(); });
}

RetouchPainter::~RetouchPainter() {
    // Cancel, then join, then expire the token: a worker that is still running ends early, and its
    // dispatched Finish is dropped.
    workerState_.cancelRequested = true;
    WaitForWorker();
    alive_.reset();
    drawing_.RemoveBusyConditions(this);
}

const RasterImage* RetouchPainter::BrushPicture() {
    return drawing_.Engine().Assets().Picture(kRetouchBrushAsset);
}

Status RetouchPainter::SwitchOn() {
    // Switching on twice is a no-op.
    if (active_) return Status::Ok();
    if (drawing_.Busy()) return Status::Error(kDocumentBusyMessage);
    if (BrushPicture() == nullptr)
        return Status::Error("The retouch brush picture cannot be read: " +
                             drawing_.Engine().Assets().LastError());
    drawing_.CancelPreview();
    active_ = true;
    // active_ is already set when the history save runs, so a failing save returns its error with
    // the brush still switched on.
    return drawing_.Doc().SaveToHistory(kResultEntry);
}

void RetouchPainter::SwitchOff() {
    active_ = false;
    stroke_.reset();
    shown_ = RasterImage();
    // Only cancelRequested is set, not discardRender_, so Finish still records whatever the worker
    // drew.
    if (rendering_) workerState_.cancelRequested = true;
}

Status RetouchPainter::StartStroke() {
    // Returns Ok without doing anything while the brush is off or a stroke is already under way.
    if (!active_ || stroke_) return Status::Ok();
    if (drawing_.Busy()) return Status::Error(kDocumentBusyMessage);
    const RasterImage* brush = BrushPicture();
    if (brush == nullptr)
        return Status::Error("The retouch brush picture cannot be read: " +
                             drawing_.Engine().Assets().LastError());
    const RasterImage& result = drawing_.ResultImage();
    try {
        Result<RetouchStroke> stroke =
            RetouchStroke::Start(*brush, brush_, result.width(), result.height());
        if (!stroke.ok()) return stroke.status();
        // The shown copy keeps its buffer from stroke to stroke: a fresh one
        // of a large picture costs more in page faults than the copy itself.
        shown_ = result;
        stroke_.emplace(std::move(*stroke));
    } catch (const std::bad_alloc&) {
        shown_ = RasterImage();
        return Status::Error(kMemoryFailureMessage);
    }
    // The preview is cancelled only once the stroke has started successfully.
    drawing_.CancelPreview();
    return Status::Ok();
}

std::optional<RetouchPatch> RetouchPainter::Dab(int x, int y) {
    if (!stroke_) return std::nullopt;
    stroke_->Paint(shown_, x, y);
    const int side = stroke_->Side();
    // The box is centred on the dab and clipped to the picture: with side 51 and x 10, x0 = max(10
    // - 25, 0) = 0 and x1 = min(10 - 25 + 51, width) = 36.
    const int x0 = std::max(x - side / 2, 0);
    const int y0 = std::max(y - side / 2, 0);
    const int x1 = std::min(x - side / 2 + side, shown_.width());
    const int y1 = std::min(y - side / 2 + side, shown_.height());
    // A dab lying wholly outside the picture leaves an empty box and returns no patch.
    if (x1 <= x0 || y1 <= y0) return std::nullopt;
    return RetouchPatch{x0, y0, SourceRectangle(shown_, x0, y0, x1, y1)};
}

Status RetouchPainter::EndStroke(int x, int y, int zoom,
                                 const std::function<void(RetouchPatch)>& lastDab,
                                 std::function<void(const Status&)> done) {
    // A release is ignored, with Ok, when there is no stroke or when the previous stroke's end is
    // still rendering.
    if (!stroke_ || rendering_) return Status::Ok();
    if (std::optional<RetouchPatch> patch = Dab(x, y); patch && lastDab) lastDab(std::move(*patch));
    // The previous worker has to be joined before worker_ is assigned again, because assigning to
    // a joinable std::thread terminates the program.
    WaitForWorker();
    const Document& doc = drawing_.Doc();
    const History& history = doc.GetHistory();
    auto job = std::make_shared<Job>(std::move(*stroke_));
    stroke_.reset();
    try {
        const RasterImage& source = doc.SourceImage();
        const RetouchMask& mask = job->stroke.Mask();
        // Converts mask coordinates to source coordinates for the zoom, so only the painted box of
        // the source is copied.
        const RetouchOffset offset =
            RetouchSourceOffset(mask.width(), mask.height(), source.width(), source.height(), zoom);
        if (const std::optional<RetouchMask::Box> box = mask.PaintedBox()) {
            job->source = SourceRectangle(source, box->x0 - offset.x, box->y0 - offset.y,
                                          box->x1 - offset.x, box->y1 - offset.y);
            job->offset = {box->x0, box->y0};
        }
        // With a result entry in the history, the stroke starts from its JPEG snapshot; otherwise
        // the current result is copied.
        if (history.ResultTop() >= 0)
            job->snapshot = history.Snapshot(kResultEntry, history.ResultTop());
        else
            job->result = doc.ResultImage();
    } catch (const std::bad_alloc&) {
        return Status::Error(kMemoryFailureMessage);
    }
    // Parameters, style name and engine are captured here on the owner thread, so the worker reads
    // none of the live session state.
    job->params = drawing_.Parameters();
    job->styleName = drawing_.StyleName();
    job->engine = &drawing_.Engine();
    job->state = &workerState_;
    job->done = std::move(done);
    workerState_.OnIdleReset();
    rendering_ = true;
    // Cleared so that a cancel of an earlier stroke does not discard this one.
    discardRender_ = false;
    std::weak_ptr<RetouchPainter*> alive = alive_;
    StepDispatcher dispatch = dispatch_;
    // Progress is forwarded only if a view is set at the release; each percent is dispatched to
    // the owner thread and dropped once the painter is gone.
    if (progress_)
        job->progress = [alive, dispatch](int percent) {
            dispatch([alive, percent] {
                if (std::shared_ptr<RetouchPainter*> painter = alive.lock())
                    if ((*painter)->progress_) (*painter)->progress_(percent);
            });
        };
    // The lambda holds the job's shared_ptr, so the job outlives the worker until the dispatched
    // Finish has run.
    worker_ = std::thread([job, alive, dispatch] {
        RunJob(*job);
        dispatch([job, alive] {
            if (std::shared_ptr<RetouchPainter*> painter = alive.lock()) (*painter)->Finish(job);
        });
    });
    return Status::Ok();
}

void RetouchPainter::CancelStroke() {
    if (!rendering_) return;
    // discardRender_ makes Finish ignore the job's status and result, and cancelRequested stops
    // the render at its next check.
    discardRender_ = true;
    workerState_.cancelRequested = true;
}

void RetouchPainter::RunJob(Job& job) {
    try {
        // The snapshot is decoded on the worker and then cleared to free its bytes.
        if (!job.snapshot.empty()) {
            Result<RasterImage> decoded = DecodeJpeg(job.snapshot);
            if (!decoded.ok()) {
                job.status = decoded.status();
                return;
            }
            job.result = std::move(*decoded);
            job.snapshot.clear();
        }
        EngineSession& engine = *job.engine;
        RenderContext ctx(*job.state, engine.Random());
        ctx.SetAssets(&engine.Assets());
        // Starting at -1 makes the first percent always reported; repeats of the same percent are
        // skipped.
        int shown = -1;
        if (job.progress)
            ctx.SetProgressHook([&job, &shown](int current, int total, int phase, int phases) {
                const int percent = OverallPercent(current, total, phase, phases);
                if (percent == shown) return;
                shown = percent;
                job.progress(percent);
            });
        RasterImage paperTile;
        if (Status s = engine.PreparePaperTexture(job.params.finishing, paperTile, ctx); !s.ok()) {
            job.status = s;
            return;
        }
        // The user's brushes, as a render of the style would have them.
        RasterImage none;
        // Empty images fill the source and result slots because this RunInputs only collects the
        // brush pointers; keepShapes is false, so no shapes store is given.
        RunInputs supplied{none, none, job.params, ctx};
        engine.SupplyStyleInputs(supplied, false);
        ManualBrushInputs inputs{job.params, ctx};
        inputs.customBrush = supplied.customBrush;
        inputs.reliefBrush = supplied.reliefBrush;
        inputs.strokeCache = supplied.strokeCache;
        job.status = job.stroke.Render(job.source, job.result, job.offset, inputs);
        // The history encoding is made only for a finished, uncancelled Bgr24 result; if encoding
        // fails, historySnapshot stays empty.
        if (job.status.ok() && !job.state->cancelRequested &&
            job.result.format() == PixelFormat::Bgr24) {
            Result<std::vector<uint8_t>> jpeg = EncodeJpeg(job.result, kJpegSaveQuality);
            if (jpeg.ok()) job.historySnapshot = std::move(*jpeg);
        }
    } catch (const std::bad_alloc&) {
        job.status = Status::Error(kMemoryFailureMessage);
    }
}

void RetouchPainter::Finish(const std::shared_ptr<Job>& job) {
    // The worker has already dispatched this step, so the join only waits for it to exit, and
    // worker_ can then be reused.
    WaitForWorker();
    rendering_ = false;
    const bool discarded = discardRender_;
    discardRender_ = false;
    // A discarded render reports Ok, whatever the worker's status was.
    Status status = discarded ? Status::Ok() : job->status;
    if (status.ok() && !discarded)
        status = drawing_.Doc().RecordRender(std::move(job->result), job->styleName,
                                             std::move(job->historySnapshot));
    if (!status.ok() || discarded) {
        // The marks of the dabs go; the result stays as it was.
        const Status shownAgain = drawing_.Doc().ReplaceResult(drawing_.Doc().ResultImage());
        // The replace's own status is dropped; done still gets the render's status.
        static_cast<void>(shownAgain);
    }
    workerState_.OnIdleReset();
    // done receives the final status: the recording's, the worker's error, or Ok after a discard.
    if (job->done) job->done(status);
}

void RetouchPainter::WaitForWorker() {
    // Only a joinable thread is joined, so repeated calls are harmless.
    if (worker_.joinable()) worker_.join();
}

}  // namespace bv
