#pragma once
// Running any style of the catalogue the way the session does it: the style's
// remembered slots, the committed assets, a kept stroke cache and shape list,
// and the result as it was before the run handed in as the previous drawing.
// The styles that read the time read a clock that starts at 0 and ticks one
// millisecond at every reading, so that they repeat.

#include <cstdint>
#include <string>

#include "core/pseudo_random.h"
#include "core/raster_image.h"
#include "core/render_context.h"
#include "kernels/pencil_kernels.h"
#include "kernels/vector_shapes.h"
#include "styles/drawing_parameters.h"
#include "styles/run_procedure.h"
#include "support/test_pictures.h"

namespace bv::test {

// The turned pencil lines, built once for every run of the test program, as
// the session keeps them.
inline RotatedStrokeCache& SharedStrokeCache() {
    static RotatedStrokeCache cache;
    return cache;
}

// "code 07" in messages, "code_07" in test names.
inline std::string CodeName(StyleCode code, char separator = ' ') {
    return std::string("code") + separator + (code < 10 ? "0" : "") + std::to_string(code);
}

// One render of one style: its own state, generator and parameters, the
// style selected with its remembered (default) slots.
struct StyleRun {
    RenderState state;
    PseudoRandom random;
    RenderContext ctx{state, random};
    DrawingParameters params;
    VectorShapes shapes;

    StyleRun(StyleCode code, uint32_t seed) : random(seed) {
        params.SelectCode(code);
        ctx.SetAssets(&CommittedAssets());
    }

    Status Go(const RasterImage& source, RasterImage& result) {
        const RasterImage previous = result;
        RunInputs inputs{source, result, params, ctx, &previous};
        inputs.strokeCache = &SharedStrokeCache();
        inputs.shapes = &shapes;
        inputs.clock = [tick = int64_t{0}]() mutable { return tick++; };
        return RunStyle(StandardRuns(), params.code(), inputs);
    }
};

}  // namespace bv::test
