#include "finishing/finalize.h"

#include <utility>

#include "finishing/text_overlay.h"

namespace bv {

namespace {

// The tidying of an interrupted render: no frame and no text, the result
// keeps whatever the kernel had drawn when it stopped.
void FinalizeInterrupted(const FinalizeInputs& in, RenderContext& ctx, FinishingEvents& events,
                         FinalizeOutcome& out) {
    out.interrupted = true;
    events.RunInterrupted();
    out.naturalWidth = in.sourceWidth;
    out.naturalHeight = in.sourceHeight;
    // Ends the progress while Busy still holds.
    ctx.ReportProgress(100, 100, 1, 1);
    events.ResultReplaced();
    ctx.State().busy = false;
}

void FrameAndCut(RasterImage& result, const FinalizeInputs& in, RenderContext& ctx,
                 FinishingEvents& events, FinalizeOutcome& out) {
    FrameJob job{in.sourceWidth, in.sourceHeight, ctx.Finishing().addFrame,
                 in.frames,      in.customFrame,  in.randomStrokes,
                 &events};
    out.frame = FrameStep(result, job, ctx);
    if (!out.frame.ok() && job.addFrame) {
        // The frame could not be drawn: the result still gets the source's size.
        // When even that fails (no memory for it) its reason is the one to tell.
        job.addFrame = false;
        if (Status cut = FrameStep(result, job, ctx); !cut.ok()) out.frame = cut;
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
    FinishingEvents quiet;
    FinishingEvents& events = in.events ? *in.events : quiet;
    FinalizeOutcome out;
    events.FinishingStarted();
    if (ctx.CancelRequested()) {
        FinalizeInterrupted(in, ctx, events, out);
        events.FinishingEnded();
        return out;
    }

    FrameAndCut(result, in, ctx, events, out);
    out.naturalWidth = result.width();
    out.naturalHeight = result.height();
    ctx.State().busy = false;
    events.ResultReplaced();
    if (ctx.Finishing().addText && in.text) out.text = in.text(result);
    events.FinishingEnded();
    return out;
}

}  // namespace bv
