#include "finishing/finalize.h"

#include <utility>

#include "finishing/text_overlay.h"

namespace bv {

namespace {

// The tidying of an interrupted render: no frame and no text, the result
// keeps whatever the kernel had drawn when it stopped.
void FinalizeInterrupted(const FinalizeInputs& in, RenderContext& ctx, FinishingView& view,
                         FinalizeOutcome& out) {
    out.interrupted = true;
    view.ShowNormalCursor();
    out.naturalWidth = in.sourceWidth;
    out.naturalHeight = in.sourceHeight;
    // Ends the progress display (the main menu comes back) while Busy still holds.
    ctx.ReportProgress(100, 100, 1, 1);
    view.CentreImages();
    ctx.State().busy = false;
}

void FrameAndCut(RasterImage& result, const FinalizeInputs& in, RenderContext& ctx,
                 FinishingView& view, FinalizeOutcome& out) {
    FrameJob job{in.sourceWidth, in.sourceHeight, ctx.Finishing().addFrame,
                 in.frames,      in.customFrame,  in.randomStrokes,
                 &view};
    out.frame = FrameStep(result, job, ctx);
    if (!out.frame.ok() && job.addFrame) {
        // The frame could not be drawn: the result still gets the source's size.
        job.addFrame = false;
        FrameStep(result, job, ctx);
    }
}

}  // namespace

TextStep TextOverlayStep(TextSettings settings, bool addFrame, int sourceWidth, int sourceHeight) {
    const TextFrameInfo frame{addFrame, sourceWidth, sourceHeight};
    return [settings = std::move(settings), frame](RasterImage& result) {
        return WriteTextOverlay(result, settings, frame);
    };
}

FinalizeOutcome Finalize(RasterImage& result, const FinalizeInputs& in, RenderContext& ctx) {
    FinishingView quiet;
    FinishingView& view = in.view ? *in.view : quiet;
    FinalizeOutcome out;
    view.LowerStayOnTopWindows();
    view.StopPercentageTimerOff();
    if (ctx.CancelRequested()) {
        FinalizeInterrupted(in, ctx, view, out);
        view.RestoreStayOnTopWindows();
        return out;
    }

    FrameAndCut(result, in, ctx, view, out);
    out.naturalWidth = result.width();
    out.naturalHeight = result.height();
    ctx.State().busy = false;
    out.reopenParametersWindow = !in.batchWindowShown;
    view.CentreImages();
    if (ctx.Finishing().addText && in.text) out.text = in.text(result);
    view.RestoreStayOnTopWindows();
    out.minimiseParametersWindow = in.parametersWindowMinimised;
    return out;
}

}  // namespace bv
