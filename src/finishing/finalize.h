#pragma once
// Finalize: the last step of every render. It brings the result to the
// source's size plus the frame margin and draws the frame, writes the text
// overlay when asked, and ends the render's busy state. An interrupted
// render only gets the tidying: the partial drawing stays, unframed.

#include <functional>

#include "core/raster_image.h"
#include "core/render_context.h"
#include "core/status.h"
#include "finishing/frame_settings.h"
#include "finishing/frames.h"
#include "finishing/text_settings.h"

namespace bv {

// Writes the text overlay onto the finished result (after the frame).
using TextStep = std::function<Status(RasterImage& result)>;

// The text step of the add-text window: the text of settings written with
// WriteTextOverlay, kept inside the frame margin when addFrame is set. The
// font engine of the calling thread is used.
TextStep TextOverlayStep(TextSettings settings, bool addFrame, int sourceWidth, int sourceHeight);

struct FinalizeInputs {
    int sourceWidth = 0;
    int sourceHeight = 0;
    FrameSettings frames;
    const RasterImage* customFrame = nullptr;  // chosen custom frame; null: the built-in one
    RandomStrokesFn randomStrokes = nullptr;
    // Runs when the add-text option is set; empty writes no text.
    TextStep text;
    FinishingEvents* events = nullptr;
};

// How the finishing went.
struct FinalizeOutcome {
    bool interrupted = false;
    // The result's natural size.
    int naturalWidth = 0;
    int naturalHeight = 0;
    // Why the frame could not be drawn; the result then is the plain centre
    // block of the source's size.
    Status frame;
    // Why the text could not be written; the result then has no text.
    Status text;
};

// Run with Busy still set, after the drawing is in result. The add-frame and
// add-text options are those of ctx.Finishing(). On return Busy is clear; on
// the interrupted path (CancelRequested set) the progress display was ended
// with ReportProgress(100, 100, 1, 1) and result is left as it is.
FinalizeOutcome Finalize(RasterImage& result, const FinalizeInputs& in, RenderContext& ctx);

}  // namespace bv
