#pragma once
// What the windows do while a render is finished: the finishing reports
// neutral events (it starts and ends, a long step starts and ends, the result
// was replaced) and FinishingWindowSteps turns them into the window steps of
// the program: the stay-on-top windows lowered, the busy cursor, the images
// centred, the veil over the result panel. After it, WindowRequests says
// what becomes of the drawing-parameters window.

#include "finishing/finalize.h"
#include "finishing/frames.h"

namespace bv {

// The window side of the finishing; called on the thread that runs the
// render, so a GUI marshals the steps to its own thread. The defaults do nothing.
class FinishingWindows {
  public:
    virtual ~FinishingWindows() = default;
    virtual void LowerStayOnTopWindows() {}
    virtual void RestoreStayOnTopWindows() {}
    virtual void StopPercentageTimerOff() {}
    virtual void ShowNormalCursor() {}
    virtual void ShowHourglass() {}
    virtual void CentreImages() {}
    // After a frame picture was fitted: zoom 100 %, both images centred.
    virtual void FramePictureFitted() {}
    // The translucent veil over the result panel while the brushstroke border is painted.
    virtual void BrushBorderVeil(bool /*shown*/) {}
};

class FinishingWindowSteps : public FinishingEvents {
  public:
    explicit FinishingWindowSteps(FinishingWindows& windows) : windows_(windows) {}

    void FinishingStarted() override;
    void FinishingEnded() override;
    void RunInterrupted() override;
    void LongStepStarted(FinishingStep step) override;
    void LongStepEnded(FinishingStep step) override;
    void ResultReplaced() override;
    void FramePictureFitted() override;

  private:
    FinishingWindows& windows_;
};

// What the windows do once a render is over.
struct WindowRequests {
    // Show the drawing-parameters window again once the program is idle.
    bool reopenParametersWindow = false;
    // Minimise the drawing-parameters window to its thumbnail again.
    bool minimiseParametersWindow = false;
};

// After a finished render the drawing-parameters window comes back unless
// the batch window is shown, and goes back to its thumbnail when it was
// minimised; an interrupted render asks neither.
WindowRequests RequestsAfterFinishing(const FinalizeOutcome& finishing, bool batchWindowShown,
                                      bool parametersWindowMinimised);

}  // namespace bv
