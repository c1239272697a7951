#pragma once
// The retouch brush of the windows: switched on and off, one stroke at a time
// from the press to the release. A dab is laid at once on a shown copy of the
// result and handed back as the small patch it changed, so that a window can
// show it under the pointer without converting the whole picture; the
// stroke's end (the style rendered on the painted box and blended in) runs on
// a worker thread of its own, and its result is recorded in the document's
// history on the thread that owns the session.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "app/drawing_session.h"
#include "automation/retouch_brush.h"
#include "core/raster_image.h"
#include "core/render_state.h"
#include "core/status.h"

namespace bv {

// The side of the retouch window's brush preview box.
inline constexpr int kRetouchPreviewSide = 200;

// The brush preview of the retouch window: the brush picture scaled to the
// brush size, lightened by the strength (c * t / 100 + (100 - t) * 255 / 100),
// drawn in the middle of a white 200 x 200 box.
Result<RasterImage> RetouchBrushPreview(const RasterImage& brushPicture,
                                        const RetouchBrushSettings& settings);

// The side of the brush cursor at zoom percent: zoom * size / 120, at least 16,
// at most 250, plus one; doubled with "X 2".
int RetouchCursorSide(int zoom, const RetouchBrushSettings& settings);

// The brush size after one wheel step: up makes it 5 smaller, down 5 larger.
int RetouchWheelSize(int size, bool up);

// The part of the shown result one dab changed: its place and its pixels.
struct RetouchPatch {
    int x = 0;
    int y = 0;
    RasterImage pixels;
};

class RetouchPainter {
  public:
    // dispatch runs a step on the thread that owns the session (the stroke's
    // end hands its result back through it).
    RetouchPainter(DrawingSession& drawing, StepDispatcher dispatch);
    ~RetouchPainter();
    RetouchPainter(const RetouchPainter&) = delete;
    RetouchPainter& operator=(const RetouchPainter&) = delete;

    RetouchBrushSettings& Brush() { return brush_; }
    const RetouchBrushSettings& Brush() const { return brush_; }
    // The brush picture (the 200 x 200 soft dab); null when it cannot be read.
    const RasterImage* BrushPicture();

    // Switching on stops a preview and records a result entry, the picture the
    // first stroke starts from. Refused while the session is busy.
    Status SwitchOn();
    // A stroke still being painted is dropped; one being rendered is asked to
    // stop, and what it drew is still blended in and recorded.
    void SwitchOff();
    bool Active() const { return active_; }

    // The press on the result: a new mask and brush tip, and a shown copy of
    // the result that the dabs mark. Refused while the session is busy; the
    // session counts as busy from here until the stroke's result is recorded.
    Status StartStroke();
    bool Stroking() const { return stroke_.has_value(); }
    // A dab centred on (x, y) in result pixels; the changed part of the shown
    // result, none when the dab lies wholly outside the picture.
    std::optional<RetouchPatch> Dab(int x, int y);
    // The shown result with the dabs of the stroke under way.
    const RasterImage& Shown() const { return shown_; }

    // The release at (x, y), with the result shown at zoom percent: a last dab
    // (handed to lastDab to be shown), then the style is rendered on the
    // worker and blended into the result the stroke started from (the current
    // result snapshot), which becomes a result entry with the style's name.
    // done is called once that entry is recorded, with what went wrong.
    Status EndStroke(int x, int y, int zoom, const std::function<void(RetouchPatch)>& lastDab,
                     std::function<void(const Status&)> done);
    // A stroke's end is being rendered.
    bool Rendering() const { return rendering_; }
    // Esc during that render: it stops at its next check and nothing of it
    // is kept: the result stays as it was before the stroke (the marks of
    // the dabs go) and no history entry is made. done still comes, with Ok.
    void CancelStroke();
    // Hears the render's progress in percent (0..100), on the session's thread.
    void SetProgressView(std::function<void(int percent)> view) { progress_ = std::move(view); }
    // Waits for a stroke's end on the worker (tests and closing); its result
    // is still handed back through the dispatcher.
    void WaitForWorker();

  private:
    struct Job;
    static void RunJob(Job& job);
    void Finish(const std::shared_ptr<Job>& job);

    DrawingSession& drawing_;
    StepDispatcher dispatch_;
    std::shared_ptr<RetouchPainter*> alive_;
    RetouchBrushSettings brush_;
    std::function<void(int)> progress_;
    bool active_ = false;
    std::optional<RetouchStroke> stroke_;
    RasterImage shown_;
    bool rendering_ = false;
    bool discardRender_ = false;
    RenderState workerState_;
    std::thread worker_;
};

}  // namespace bv
