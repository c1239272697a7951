#pragma once
// The outside-world calls of a long loop, named by the rule that decides them:
// progress of one phase, events, the growing picture and cancellation. A kernel
// states how often and under which rule it reports; the preview-mode and busy
// tests live here, not in the kernel. Everything is inline: a loop pays for a
// call only where it reports.

#include "core/raster_image.h"
#include "core/render_context.h"

namespace bv {

// Under which condition a call is made.
enum class When {
    kAlways,
    kOutsidePreview,     // not while a preview runs
    kInPreview,          // only while a preview runs
    kWhileBusy,          // only while the job's busy flag is set
    kBusyOutsidePreview  // while busy and not in preview mode
};

// True on every n-th step (steps 0, n, 2n...); never when n <= 0.
constexpr bool Every(long long step, long long n) {
    return n > 0 && step % n == 0;
}

class LoopReports {
  public:
    LoopReports(RenderContext& ctx, int phase, int phaseCount)
        : ctx_(ctx), phase_(phase), phaseCount_(phaseCount) {}

    RenderContext& Context() { return ctx_; }
    int Phase() const { return phase_; }
    int PhaseCount() const { return phaseCount_; }
    // The loop goes on in another phase of the same render.
    void SetPhase(int phase) { phase_ = phase; }

    bool Holds(When when) const {
        switch (when) {
            case When::kAlways:
                return true;
            case When::kOutsidePreview:
                return !ctx_.PreviewMode();
            case When::kInPreview:
                return ctx_.PreviewMode();
            case When::kWhileBusy:
                return ctx_.State().busy;
            case When::kBusyOutsidePreview:
                return ctx_.State().busy && !ctx_.PreviewMode();
        }
        return false;
    }

    // Progress current / total of this loop's phase.
    void Report(int current, int total, When when = When::kAlways) {
        if (Holds(when)) ctx_.ReportProgress(current, total, phase_, phaseCount_);
    }
    void LetEventsRun(When when = When::kAlways) {
        if (Holds(when)) ctx_.LetEventsRun();
    }
    // The growing drawing: ShowInPreview in preview mode, otherwise handed on while busy.
    void ShowGrowing(const RasterImage& picture) { ctx_.ShowGrowing(picture); }
    // The partial picture handed on under a rule of the loop's own.
    void ShowPartial(const RasterImage& picture, When when = When::kAlways) {
        if (Holds(when)) ctx_.ShowPartial(picture);
    }
    // Preview mode only: events, the picture, events.
    void ShowInPreview(const RasterImage& picture) { ctx_.ShowInPreview(picture); }

    // A checkpoint between steps: events run, then false when a cancellation is asked.
    bool Checkpoint(When events = When::kAlways) {
        LetEventsRun(events);
        return !CancelRequested();
    }
    // A plain poll, for loops that stop without a report.
    bool CancelRequested() const { return ctx_.CancelRequested(); }
    // The poll of a loop that ends its phase when stopped: on a cancellation the
    // phase is reported finished and true is returned.
    bool Cancelled() {
        if (!ctx_.CancelRequested()) return false;
        Finish();
        return true;
    }
    // The phase is finished (a current past its total).
    void Finish() { ctx_.ReportFinished(phase_, phaseCount_); }

  private:
    RenderContext& ctx_;
    int phase_;
    int phaseCount_;
};

}  // namespace bv
