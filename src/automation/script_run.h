#pragma once
// Running a script: each line in turn on the document's two pictures, style
// lines through the normal render (which records a result entry), then one
// finishing pass for frame, text and texture on the final result, and the
// source of the start of the run put back.

#include <functional>
#include <optional>
#include <string>

#include "automation/script_model.h"
#include "core/progress.h"
#include "core/raster_image.h"
#include "core/render_state.h"
#include "core/status.h"
#include "document/document.h"
#include "styles/drawing_parameters.h"

namespace bv {

// Renders the selected style of the parameters from source into result
// (which holds the current result on entry), with the parameters' finishing
// options (frame and text included); the application's render.
using ScriptRender = std::function<Status(const RasterImage& source, RasterImage& result)>;

// What a run works on.
struct ScriptEnvironment {
    Document& document;
    DrawingParameters& params;
    ProgressReporter& reporter;  // its stop percentage serves the stop lines
    RenderState& state;          // the render's flags; cleared after every render
    ScriptRender render;
    // The user's stop of the whole run, asked before every line and after
    // every render; empty: never. (A stop line ends only its own render.)
    std::function<bool()> stopRequested = {};
    // The line about to run, for the grid's current row; may be empty.
    std::function<void(int row)> lineStarted = {};
    // The style name recorded with a rendered result; empty: the English name.
    std::function<std::string(StyleCode)> styleName = {};
};

enum class ScriptRunEnd { Completed, Cancelled, Failed };

struct ScriptRunOutcome {
    ScriptRunEnd end = ScriptRunEnd::Completed;
    Status error;      // why a failed run ended
    int lastRow = -1;  // the last line that ran (or failed)
};

// Runs scripts and keeps the stored picture between them, as the script
// window does for as long as it exists.
class ScriptRunner {
  public:
    // Runs every used line of grid (rows counted at the start). A cancelled
    // or failed run stops at once: the finishing options and the stop
    // percentage are put back, but no finishing pass is made and the source
    // is not restored, so both pictures keep what the script made of them.
    ScriptRunOutcome Run(const ScriptGrid& grid, ScriptEnvironment& env);

    // The picture "Store ... image" keeps, none at first.
    const std::optional<RasterImage>& StoredBitmap() const { return stored_; }

  private:
    std::optional<RasterImage> stored_;
};

}  // namespace bv
