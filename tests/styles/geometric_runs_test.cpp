/*
 * Runs the geometric codes 10, 11, 22, 25 and 26 through RunStyle. The tests check which of them
 * keep vector shapes, that a preview keeps none, and that code 26 reports progress that rises
 * through three thirds of the range. RecordingView takes the progress reports that a
 * ProgressReporter passes on from the render.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/progress.h"

#include "core/pseudo_random.h"
#include "kernels/vector_shapes.h"
#include "styles/run_procedure.h"

namespace bv {
namespace {

constexpr StyleCode kGeometricCodes[] = {10, 11, 22, 25, 26};

// Each channel steps by a different amount, so neighbouring pixels differ and the shape styles
// have edges to follow.
RasterImage Gradient(int w, int h) {
    RasterImage img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.SetPixel(x, y, RgbColour((x * 37) % 256, (y * 53) % 256, ((x + y) * 11) % 256));
    return img;
}

struct RunOutcome {
    Status status;
    RasterImage result;
    VectorShapes shapes;
};

RunOutcome RunCode(StyleCode code, const RasterImage& source) {
    DrawingParameters params;
    params.SelectCode(code);
    if (code == 22 || code == 25) params.SetSlot(2, 10);  // fewer steps keep the test short
    RenderContext ctx;
    RunOutcome out;
    // Starts at 3 x 3 so that shape sizes can be seen to follow the source, not the starting
    // result.
    out.result = RasterImage(3, 3);
    RunInputs inputs{source, out.result, params, ctx};
    inputs.shapes = &out.shapes;
    out.status = RunStyle(code, inputs);
    return out;
}

TEST(GeometricRuns, ShapesAreKeptForTheShapeStylesOnly) {
    const RasterImage source = Gradient(30, 20);
    for (const StyleCode code : kGeometricCodes) {
        SCOPED_TRACE(code);
        const RunOutcome out = RunCode(code, source);
        // Every code but 26 records shapes, sized 30 x 20 like the source.
        EXPECT_EQ(out.shapes.empty(), code == 26);
        EXPECT_EQ(out.shapes.shapes.empty(), code == 26);
        if (code != 26) {
            EXPECT_EQ(out.shapes.width, 30);
            EXPECT_EQ(out.shapes.height, 20);
        }
    }
}

TEST(GeometricRuns, PreviewKeepsNoShapes) {
    DrawingParameters params;
    params.SelectCode(10);
    RenderContext ctx;
    ctx.SetPreviewMode(true);
    const RasterImage source = Gradient(20, 20);
    RasterImage result;
    VectorShapes shapes;
    // Shapes are started beforehand, so an empty result shows that a preview run clears them and
    // does not merely skip filling them.
    shapes.Start(5, 5, kWhite);
    RunInputs inputs{source, result, params, ctx};
    inputs.shapes = &shapes;
    ASSERT_TRUE(RunStyle(10, inputs).ok());
    EXPECT_TRUE(shapes.empty());
}

}  // namespace
}  // namespace bv

namespace bv {
namespace {

class RecordingView : public ProgressView {
  public:
    void ProgressPosition(int percent) override { positions.push_back(percent); }
    void ProgressEnded() override { ended = true; }
    std::vector<int> positions;
    bool ended = false;
};

// Code 26 runs in three phases: rotation, lines, back-rotation and filters.
TEST(GeometricRuns, HalftoneProgressRisesThroughThreePhases) {
    DrawingParameters params;
    params.SelectCode(26);
    RenderState state;
    PseudoRandom random;
    RecordingView view;
    ProgressReporter reporter(state, &view);
    // Built on state, random and the reporter, so the run's progress reaches view.
    RenderContext ctx(state, random, &reporter);
    const RasterImage source = Gradient(200, 260);
    RasterImage result;
    RunInputs inputs{source, result, params, ctx};
    ASSERT_TRUE(RunStyle(26, inputs).ok());
    ASSERT_FALSE(view.positions.empty());
    // Positions must never go down, and each phase's third of the range must be reported at least
    // once.
    EXPECT_TRUE(std::is_sorted(view.positions.begin(), view.positions.end()));
    auto seen = [&](int lo, int hi) {
        return std::any_of(view.positions.begin(), view.positions.end(),
                           [&](int p) { return p >= lo && p <= hi; });
    };
    EXPECT_TRUE(seen(1, 33));   // rotation
    EXPECT_TRUE(seen(34, 66));  // lines
    EXPECT_TRUE(seen(67, 99));  // back-rotation and filters
    EXPECT_TRUE(view.ended);
}

}  // namespace
}  // namespace bv
