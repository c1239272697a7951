#pragma once
// Run procedures: what a style does around its kernel to turn the source into
// the result. The catalogue's row of a style points at its run (declared in
// styles/style_runs.h); a code whose row has no run is not available yet.
// A RunRegistry is a set of runs by code: the standard one is the
// catalogue's, and tests build their own with runs of their making.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "core/raster_image.h"
#include "core/render_context.h"
#include "core/status.h"
#include "core/tone.h"
#include "styles/catalogue.h"
#include "styles/drawing_parameters.h"
#include "styles/style_runs.h"

namespace bv {

struct VectorShapes;               // the shapes of a geometric render (kernels/vector_shapes.h)
struct BrushSheet;                 // a sheet of brush pictures (kernels/brush_sheet_painting.h)
class RotatedStrokeCache;          // the turned pencil lines (kernels/pencil_kernels.h)
struct CustomBrushPaintingRecord;  // strokes and SVG lines of code 7
                                   // (kernels/custom_brush_painting.h)

// What a run procedure works with.
struct RunInputs {
    const RasterImage& source;
    RasterImage& result;  // holds the current result on entry
    const DrawingParameters& params;
    RenderContext& ctx;
    // A copy of the result as it was before the run, for styles that read the
    // previous drawing after they have started to overwrite the result.
    const RasterImage* previousResult = nullptr;
    // The picture brush the user loaded, for the styles whose brush is
    // BrushKind::PictureBrush (a white square with the picture in its
    // middle); null when the built-in brushes serve.
    const RasterImage* customBrush = nullptr;
    // The relief brush the user loaded, for the style whose brush is
    // BrushKind::ReliefBrush (Bgra32 with alpha); null for the built-in one.
    const RasterImage* reliefBrush = nullptr;
    // The user's brush sheet, for the style whose brush is
    // BrushKind::BrushSheet, while it is in use; null: the delivered sheets
    // serve. Shared, so that a sheet loaded during a render leaves this one.
    std::shared_ptr<const BrushSheet> customSheet = nullptr;
    // The clock of the styles that read the time, in milliseconds: its value
    // mod 1000 seeds them and its differences pace their displays. Empty: the
    // time of day for the seed and a steady clock for the pacing.
    std::function<int64_t()> clock = nullptr;
    // Where the geometric styles leave the shapes of their last render for
    // the SVG save; null when nobody keeps them.
    VectorShapes* shapes = nullptr;
    // The turned pencil lines, built once and kept by the session; null makes
    // the style build its own for the run.
    RotatedStrokeCache* strokeCache = nullptr;
    // The user's brush set of the custom-brush painting while it is in use
    // (BrushKind::BrushSet, Bgra32 pictures); null: the four standard brushes.
    const std::vector<RasterImage>* brushSet = nullptr;
    // Where the custom-brush painting keeps its strokes and SVG lines; null
    // when nobody keeps them.
    CustomBrushPaintingRecord* paintedStrokes = nullptr;
    // The mean colour of the document's whole source, for a preview that runs
    // on a region of it; null when `source` is the whole picture.
    const MeanColourRgb* sourceMean = nullptr;
};

struct RunEntry {
    StyleCode code = -1;
    std::string_view procedure;  // the catalogue's procedure name
    RunFunction run = nullptr;
};

inline constexpr const char* kStyleNotAvailableMessage = "style not available yet";

class RunRegistry {
  public:
    // No run at all.
    RunRegistry() = default;
    // The run of every catalogue row that has one.
    static RunRegistry FromCatalogue();

    // Registers (or replaces) the run of a code under the catalogue's
    // procedure name; ignored for a code outside 0..30 or a null run.
    void Register(StyleCode code, RunFunction run);
    // The entry of a code, or nullptr when the code has no run yet.
    const RunEntry* Find(StyleCode code) const;
    bool Available(StyleCode code) const { return Find(code) != nullptr; }

  private:
    std::array<RunEntry, kStyleCount> entries_{};
};

// Helpers the run procedures share.
// A Bgr24 copy of the source, for kernels that paint from a copy of their own.
RasterImage WorkingCopy(const RasterImage& source);
// Refuses an empty source with the message every painting gives.
Status CheckSource(const RasterImage& source);
// The source's mean colour that local contrast blends with: the whole
// picture's, also when a preview runs on a region.
MeanColourRgb SourceMeanColour(const RunInputs& in);

// The catalogue's runs, gathered once.
const RunRegistry& StandardRuns();

// Runs a code's procedure with Busy set for its duration. The finishing
// options of the run are those of the parameters. A code outside 0..30 or
// without a run, and running out of memory, give an error status.
Status RunStyle(const RunRegistry& registry, StyleCode code, RunInputs& inputs);
inline Status RunStyle(StyleCode code, RunInputs& inputs) {
    return RunStyle(StandardRuns(), code, inputs);
}

}  // namespace bv
