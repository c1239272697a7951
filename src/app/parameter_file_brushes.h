#pragma once
// "Load parameters" and "Save parameters" of the windows with the brushes a
// parameter file names: the brush set of the custom-brush painting and the
// brush-sheet style's own sheet go with the slots and the style, both ways.

#include <functional>
#include <string>

#include "core/status.h"
#include "document/parameter_file.h"

namespace bv {

class EngineSession;

// The slots and the style into the session's drawing parameters and the brush
// blocks into its brushes, in one read of the file. askOptimize answers
// "Optimize brushes?"; a Yes comes back in the report (optimizeBrushes) and
// is not acted on here, so that a window can straighten the set on a worker.
// A missing or unreadable file changes nothing; a brush that cannot be loaded
// ends the load after the slots, the style and the brushes before it.
Result<ParameterLoadReport> LoadParametersAndBrushes(EngineSession& session,
                                                     const std::string& path,
                                                     bool resultHasSourceSize,
                                                     const std::function<bool()>& askOptimize);
// What went wrong with the brush blocks of a load, the brush named (Ok when nothing did).
Status BrushBlocksStatus(const ParameterLoadReport& report, const std::string& path);
// The brush blocks a file is saved with: the loaded brush set and the own sheet in use.
void AddBrushBlocksTo(const EngineSession& session, ParameterFileExtras& extras);

}  // namespace bv
