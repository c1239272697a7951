#pragma once
// The application without a GUI: the generator, the job state, the progress
// reporter, the drawing parameters and the built-in pictures of one session,
// and the commands that render a style or edit a picture with them.

#include <string>

#include "app/asset_store.h"
#include "app/source_edits.h"
#include "core/progress.h"
#include "core/pseudo_random.h"
#include "core/render_state.h"
#include "core/status.h"
#include "styles/drawing_parameters.h"

namespace bv {

class EngineSession {
  public:
    explicit EngineSession(std::string assetFolder = {});

    DrawingParameters& Parameters() { return params_; }
    PseudoRandom& Random() { return random_; }
    RenderState& State() { return state_; }
    ProgressReporter& Reporter() { return reporter_; }
    AssetStore& Assets() { return assets_; }

    // Renders the selected style with the drawing parameters: source is the
    // source picture, result the current result (replaced by the drawing).
    Status Render(const RasterImage& source, RasterImage& result);
    // One picture edit, reporting to this session.
    Status Edit(RasterImage& img, const EditOp& op);

  private:
    AssetStore assets_;
    PseudoRandom random_;
    RenderState state_;
    ProgressReporter reporter_{state_};
    DrawingParameters params_;
};

}  // namespace bv
