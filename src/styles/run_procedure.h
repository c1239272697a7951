#pragma once
// Run procedures: what a style does around its kernel to turn the source into
// the result. Each is a row of a table (code, procedure name, function); the
// registry maps codes to rows. A code with no row is not available yet.

#include <array>
#include <string_view>

#include "core/raster_image.h"
#include "core/render_context.h"
#include "core/status.h"
#include "styles/catalogue.h"
#include "styles/drawing_parameters.h"

namespace bv {

// What a run procedure works with.
struct RunInputs {
    const RasterImage& source;
    RasterImage& result;  // holds the current result on entry
    const DrawingParameters& params;
    RenderContext& ctx;
    // A copy of the result as it was before the run, for styles that read the
    // previous drawing after they have started to overwrite the result.
    const RasterImage* previousResult = nullptr;
};

using RunFunction = Status (*)(RunInputs&);

struct RunEntry {
    StyleCode code = -1;
    std::string_view procedure;  // the catalogue's procedure name
    RunFunction run = nullptr;
};

inline constexpr const char* kStyleNotAvailableMessage = "style not available yet";

class RunRegistry {
  public:
    // Registers the run of a code under the catalogue's procedure name;
    // ignored for a code outside 0..30.
    void Register(StyleCode code, RunFunction run);
    // The entry of a code, or nullptr when the code has no run yet.
    const RunEntry* Find(StyleCode code) const;
    bool Available(StyleCode code) const { return Find(code) != nullptr; }

  private:
    std::array<RunEntry, kStyleCount> entries_{};
};

// One registration function per style family, each in its family's file.
void RegisterNoFilterRuns(RunRegistry& registry);

// Every family's runs, built once.
const RunRegistry& StandardRuns();

// Runs a code's procedure with Busy set for its duration. The finishing
// options of the run are those of the parameters. A code outside 0..30 or
// without a run, and running out of memory, give an error status.
Status RunStyle(const RunRegistry& registry, StyleCode code, RunInputs& inputs);
inline Status RunStyle(StyleCode code, RunInputs& inputs) {
    return RunStyle(StandardRuns(), code, inputs);
}

}  // namespace bv
