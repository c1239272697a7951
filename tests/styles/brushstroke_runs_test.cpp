// The run procedures of codes 4, 15 and 20 through RunStyle.

#include <gtest/gtest.h>

#include "../kernels/brushstroke_test_support.h"
#include "styles/drawing_parameters.h"
#include "styles/run_procedure.h"

namespace bv {
namespace {

using testing_brush::PhotoCrop;
using testing_brush::TestAssets;

// With the maximum slot at 30, a minimum of 200 paints exactly what a minimum of 30 does, so code
// 15 lowers the minimum to the maximum.
TEST(BrushstrokeRuns, MinimumSizeAboveMaximumIsLoweredForCode15) {
    const RasterImage source = PhotoCrop(100, 50, 60, 50);
    auto render = [&](int minSize) {
        DrawingParameters params;
        params.SelectCode(15);
        params.SetSlot(1, minSize);
        params.SetSlot(2, 30);
        TestAssets assets;
        RenderContext ctx;
        ctx.SetAssets(&assets);
        RasterImage result;
        RunInputs inputs{source, result, params, ctx};
        EXPECT_TRUE(RunStyle(15, inputs));
        return result;
    };
    EXPECT_TRUE(render(200).SamePixels(render(30)));
}

TEST(BrushstrokeRuns, MissingBrushSheetIsReportedAndTheResultKept) {
    const RasterImage source = PhotoCrop(0, 0, 20, 20);
    for (StyleCode code : {4, 15, 20}) {
        DrawingParameters params;
        params.SelectCode(code);
        // With no brush sheet in the context, each of codes 4, 15 and 20 must return a failing
        // status with a message.
        RenderContext ctx;  // no pictures at all
        RasterImage result(5, 5);
        result.Fill(RgbColour(1, 2, 3));
        const RasterImage before = result;
        RunInputs inputs{source, result, params, ctx};
        const Status s = RunStyle(code, inputs);
        EXPECT_FALSE(s) << code;
        EXPECT_FALSE(s.message().empty()) << code;
        // The result passed in, a 5 x 5 picture filled with (1,2,3), must come back pixel for
        // pixel unchanged.
        EXPECT_TRUE(result.SamePixels(before)) << code;
    }
}

}  // namespace
}  // namespace bv
