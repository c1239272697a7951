#pragma once
// The high-definition render of the last custom-brush painting: its recorded
// strokes painted again at 1 to 10 times the source size. The render works
// on copies taken on the GUI thread (strokes, brushes, generator) and runs on
// the render job's worker (after a render or preview that runs), so that the
// window stays responsive; a picture over the limits is refused before
// anything is allocated.

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "app/finishing_previews.h"
#include "app/render_job.h"
#include "core/pseudo_random.h"
#include "core/raster_image.h"
#include "core/render_state.h"
#include "core/status.h"
#include "kernels/custom_brush_painting.h"

namespace bv {

class EngineSession;

// The window's percentages of the source size.
inline constexpr int kMinHighDefinitionPercent = 100;
inline constexpr int kMaxHighDefinitionPercent = 1000;
inline constexpr int kDefaultHighDefinitionPercent = 200;
// No side of the picture is made longer than this.
inline constexpr int kMaxHighDefinitionSide = 20000;

struct PictureSize {
    int width = 0;
    int height = 0;
    friend bool operator==(const PictureSize&, const PictureSize&) = default;
};

// The size the window shows for a percentage: percent * side / 100.
PictureSize HighDefinitionSize(int sourceWidth, int sourceHeight, int percent);
// The percentage lowered so that neither side passes 20 000 pixels
// (Floor(20000 / side * 100) for the longer side).
int LimitHighDefinitionPercent(int percent, int sourceWidth, int sourceHeight);

// What one render works on.
struct HighDefinitionInputs {
    StrokeList strokes;
    std::vector<RasterImage> brushes;
    int sourceWidth = 0;
    int sourceHeight = 0;
    double factor = 1.0;
    Colour background = kWhite;
    int blending = 0;
    PseudoRandom random;
};

// Copies what the render needs from the session: its strokes, the brushes in
// use (the user's set or the four standard ones), the frame fill colour, the
// blending slot and the generator. Refused, with the reason, when no
// custom-brush painting was made, the percentage is out of range or the
// picture would pass the picture limits.
Result<HighDefinitionInputs> HighDefinitionSnapshot(EngineSession& session, int sourceWidth,
                                                    int sourceHeight, int percent);

struct HighDefinitionOutcome {
    Status status;
    RasterImage picture;  // the painted picture (what was painted so far when cancelled)
    bool cancelled = false;
    PseudoRandom random;  // the generator after the render
};

class HighDefinitionJob {
  public:
    // Both called on the worker thread.
    struct Callbacks {
        std::function<void(int done, int total)> progress;
        std::function<void(HighDefinitionOutcome)> finished;
    };

    HighDefinitionJob(RenderJob& worker, Callbacks callbacks);
    ~HighDefinitionJob();
    HighDefinitionJob(const HighDefinitionJob&) = delete;
    HighDefinitionJob& operator=(const HighDefinitionJob&) = delete;

    // Starts the render; refused while one runs.
    Status Start(HighDefinitionInputs inputs);
    // The render stops at its next stroke and hands over what it painted.
    void Cancel();
    bool Running() const;
    // Blocks until the render has ended (its finished callback has returned).
    void Wait();

  private:
    void Run(HighDefinitionInputs& inputs);

    Callbacks callbacks_;
    // The render's own cancellation: a Cancel before the worker reaches the
    // render still stops it at its first stroke.
    RenderState state_;
    mutable std::mutex mutex_;
    bool running_ = false;
    NewestTaskQueue queue_;  // last: the render has ended before the rest goes
};

}  // namespace bv
