// Run procedures of this style family (being built; codes without a run
// report that the style is not available yet).

#include "styles/run_procedure.h"

namespace bv {

void RegisterBrushstrokeRuns(RunRegistry& /*registry*/) {}

}  // namespace bv
