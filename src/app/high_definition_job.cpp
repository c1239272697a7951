/*
 * Sizes, checks and runs the high-definition repaint of recorded strokes. HighDefinitionSnapshot
 * copies what the render needs out of the session on the calling thread, refusing bad requests
 * before anything large is copied. Start posts Run to the queue for the worker. Run paints against
 * its own RenderState, which is the only thing Cancel touches, and then reports through the
 * finished callback.
 */
#include "app/high_definition_job.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "app/render_session.h"
#include "core/arith.h"
#include "core/render_context.h"
#include "io/picture_limits.h"

namespace bv {

namespace {
constexpr int kPercent = 100;
}  // namespace

PictureSize HighDefinitionSize(int sourceWidth, int sourceHeight, int percent) {
    const auto side = [percent](int size) {
        // Multiplied in 64 bits so percent * size cannot overflow before the division, then capped
        // at INT32_MAX; 250 % of 1200 gives 250 * 1200 / 100 = 3000.
        return static_cast<int>(std::min<int64_t>(int64_t{percent} * size / kPercent, INT32_MAX));
    };
    return {side(sourceWidth), side(sourceHeight)};
}

int LimitHighDefinitionPercent(int percent, int sourceWidth, int sourceHeight) {
    const int longer = std::max(sourceWidth, sourceHeight);
    // A source with no positive side has nothing to limit, so the percentage is returned
    // unchanged.
    if (longer <= 0) return percent;
    const PictureSize size = HighDefinitionSize(sourceWidth, sourceHeight, percent);
    if (size.width <= kMaxHighDefinitionSide && size.height <= kMaxHighDefinitionSide)
        return percent;
    // Example: a 4000-pixel longer side at 600 % would be 24000 pixels; floor(20000 / 4000 * 100)
    // = 500 is returned.
    return static_cast<int>(
        std::floor(static_cast<double>(kMaxHighDefinitionSide) / longer * kPercent));
}

Result<HighDefinitionInputs> HighDefinitionSnapshot(EngineSession& session, int sourceWidth,
                                                    int sourceHeight, int percent) {
    if (percent < kMinHighDefinitionPercent || percent > kMaxHighDefinitionPercent)
        return Status::Error("The high-definition size must be 100 % to 1000 % of the source.");
    if (session.PaintedStrokes().strokes.empty())
        return Status::Error("There are no recorded strokes: paint with style 7 first.");
    HighDefinitionInputs in;
    in.factor = static_cast<double>(percent) / kPercent;
    // The same rounding as the render's own, so that the check is the one it makes.
    const int64_t width = RoundHalfEven64(sourceWidth * in.factor);
    const int64_t height = RoundHalfEven64(sourceHeight * in.factor);
    // Checked before brushes or strokes are copied, so an oversized picture costs no copies.
    if (Status s = CheckPictureSize(width, height, {}); !s.ok())
        return Status::Error("The high-definition picture would be too large: " + s.message());
    // The user's brush set is taken when in use; otherwise every standard brush must load with
    // alpha, and the first missing one ends the snapshot.
    if (session.BrushSetInUse()) {
        in.brushes = session.BrushSet();
    } else {
        for (const char* name : kPainting4BrushAssets) {
            const RasterImage* brush = session.Assets().PictureWithAlpha(name);
            if (brush == nullptr)
                return Status::Error(std::string("The brush picture ") + name +
                                     " could not be loaded.");
            in.brushes.push_back(*brush);
        }
    }
    in.strokes = session.PaintedStrokes().strokes;
    in.sourceWidth = sourceWidth;
    in.sourceHeight = sourceHeight;
    in.background = session.Frames().fillColour;
    in.blending = session.Parameters().Slot(4);
    in.random = session.Random();
    return in;
}

HighDefinitionJob::HighDefinitionJob(RenderJob& worker, Callbacks callbacks)
    : callbacks_(std::move(callbacks)), queue_(worker) {}

HighDefinitionJob::~HighDefinitionJob() {
    Cancel();
}

Status HighDefinitionJob::Start(HighDefinitionInputs inputs) {
    {
        std::lock_guard lock(mutex_);
        // running_ is tested and set under one lock, so of two concurrent Starts only one posts a
        // render.
        if (running_) return Status::Error("A high-definition render is running already.");
        running_ = true;
        state_.OnIdleReset();
        state_.busy = true;
    }
    queue_.Post([this, in = std::move(inputs)](RenderState&) mutable { Run(in); }, false);
    return Status::Ok();
}

void HighDefinitionJob::Cancel() {
    // Only the flag in the render's own state is set, which is why a Cancel may come from any
    // thread without the mutex.
    state_.cancelRequested = true;
}

bool HighDefinitionJob::Running() const {
    std::lock_guard lock(mutex_);
    return running_;
}

void HighDefinitionJob::Wait() {
    queue_.WaitIdle();
}

void HighDefinitionJob::Run(HighDefinitionInputs& in) {
    HighDefinitionOutcome outcome;
    try {
        RenderContext ctx(state_, in.random, nullptr);
        // Only the first two progress values are passed on, and only while current does not exceed
        // total.
        ctx.SetProgressHook([this](int current, int total, int, int) {
            if (callbacks_.progress && current <= total) callbacks_.progress(current, total);
        });
        outcome.status =
            RenderStrokeListHD(in.strokes, in.sourceWidth, in.sourceHeight, in.factor,
                               in.background, in.brushes, in.blending, ctx, outcome.picture);
    } catch (const std::bad_alloc&) {
        outcome.status = Status::Error(kMemoryFailureMessage);
        outcome.picture = RasterImage();
    }
    // Read after the render, so a Cancel that came after the last stroke still marks the outcome
    // cancelled.
    outcome.cancelled = state_.cancelRequested;
    outcome.random = in.random;
    state_.OnIdleReset();
    {
        std::lock_guard lock(mutex_);
        // Cleared before finished runs, so Running() is already false inside the callback and a
        // Start from it is not refused.
        running_ = false;
    }
    if (callbacks_.finished) callbacks_.finished(std::move(outcome));
}

}  // namespace bv
