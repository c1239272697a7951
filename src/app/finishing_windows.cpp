#include "app/finishing_windows.h"

namespace bv {

void FinishingWindowSteps::FinishingStarted() {
    // The drawing is about to be shown: nothing may stay on top of it, and
    // the stop percentage no longer applies.
    windows_.LowerStayOnTopWindows();
    windows_.StopPercentageTimerOff();
}

void FinishingWindowSteps::FinishingEnded() {
    windows_.RestoreStayOnTopWindows();
}

void FinishingWindowSteps::RunInterrupted() {
    windows_.ShowNormalCursor();
}

void FinishingWindowSteps::LongStepStarted(FinishingStep step) {
    if (step == FinishingStep::BrushBorder) windows_.BrushBorderVeil(true);
    windows_.ShowHourglass();
}

void FinishingWindowSteps::LongStepEnded(FinishingStep step) {
    windows_.ShowNormalCursor();
    if (step == FinishingStep::BrushBorder) windows_.BrushBorderVeil(false);
}

void FinishingWindowSteps::ResultReplaced() {
    windows_.CentreImages();
}

void FinishingWindowSteps::FramePictureFitted() {
    windows_.FramePictureFitted();
}

WindowRequests RequestsAfterFinishing(const FinalizeOutcome& finishing, bool batchWindowShown,
                                      bool parametersWindowMinimised) {
    if (finishing.interrupted) return {};
    return {!batchWindowShown, parametersWindowMinimised};
}

}  // namespace bv
