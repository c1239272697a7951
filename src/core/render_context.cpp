/*
 * Builds a context that owns a fresh state and generator, or borrows the caller's.
 */
#include "core/render_context.h"

namespace bv {

// The owned members are declared before state_ and random_, so get() reads objects already built.
RenderContext::RenderContext()
    : ownState_(std::make_unique<RenderState>()),
      ownRandom_(std::make_unique<PseudoRandom>()),
      state_(ownState_.get()),
      random_(ownRandom_.get()) {}

RenderContext::RenderContext(RenderState& state, PseudoRandom& random, ProgressReporter* reporter)
    : state_(&state), random_(&random), reporter_(reporter) {}

}  // namespace bv
