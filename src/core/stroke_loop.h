#pragma once
// The driver of a loop that paints stroke after stroke (or cycle after cycle):
// the kernel calls Step once per stroke with its position, and the driver
// reports progress, shows the growing picture, lets events run and polls
// cancellation on the steps the cadence names, in that order. Finish reports
// the phase finished. Loops whose calls do not follow that order use the
// LoopReports calls directly.

#include "core/loop_reports.h"

namespace bv {

// How often a stroke loop makes each call: on every n-th step (0: never).
struct StrokeCadence {
    long long reportEvery = 0;
    When report = When::kOutsidePreview;
    long long showEvery = 0;  // ShowGrowing
    long long eventsEvery = 0;
    When events = When::kAlways;
    long long pollEvery = 1;
    When poll = When::kAlways;
    bool finishOnCancel = true;  // a cancellation reports the phase finished
};

class StrokeLoop : public LoopReports {
  public:
    StrokeLoop(RenderContext& ctx, int phase, int phaseCount, const StrokeCadence& cadence)
        : LoopReports(ctx, phase, phaseCount), cadence_(cadence) {}

    // Step n of the loop at progress current / total, picture the drawing so far:
    // report, show, events, poll. False when the loop is to stop (cancelled).
    bool Step(long long n, int current, int total, const RasterImage& picture) {
        if (Every(n, cadence_.reportEvery)) Report(current, total, cadence_.report);
        if (Every(n, cadence_.showEvery)) ShowGrowing(picture);
        if (Every(n, cadence_.eventsEvery)) LetEventsRun(cadence_.events);
        if (!Every(n, cadence_.pollEvery) || !Holds(cadence_.poll)) return true;
        return cadence_.finishOnCancel ? !Cancelled() : !CancelRequested();
    }

    // The same for a loop that shows no picture (showEvery 0).
    bool Step(long long n, int current, int total) {
        if (Every(n, cadence_.reportEvery)) Report(current, total, cadence_.report);
        if (Every(n, cadence_.eventsEvery)) LetEventsRun(cadence_.events);
        if (!Every(n, cadence_.pollEvery) || !Holds(cadence_.poll)) return true;
        return cadence_.finishOnCancel ? !Cancelled() : !CancelRequested();
    }

    const StrokeCadence& Cadence() const { return cadence_; }

  private:
    StrokeCadence cadence_;
};

}  // namespace bv
