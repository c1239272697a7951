// The run procedures of codes 4, 15 and 20 through RunStyle.

#include <gtest/gtest.h>

#include "../kernels/brushstroke_test_support.h"
#include "styles/drawing_parameters.h"
#include "styles/run_procedure.h"

namespace bv {
namespace {

using testing_brush::PhotoCrop;
using testing_brush::TestAssets;

struct RunCase {
    StyleCode code;
    std::array<int, 5> slots;
};

TEST(BrushstrokeRuns, EachCodePaintsTheResultAtTheSourceSizeAndRepeats) {
    const RunCase cases[] = {
        {4, {90, 110, 3, 140, 50}}, {15, {10, 40, 20, 30, 190}}, {20, {20, 25, 40, 85, 215}}};
    const RasterImage source = PhotoCrop(400, 250, 90, 70);
    for (const RunCase& c : cases) {
        DrawingParameters params;
        ASSERT_TRUE(params.SelectCode(c.code));
        for (int slot = 1; slot <= 5; ++slot) params.SetSlot(slot, c.slots[slot - 1]);
        auto render = [&] {
            TestAssets assets;
            RenderContext ctx;
            ctx.SetAssets(&assets);
            RasterImage result(3, 3);
            RunInputs inputs{source, result, params, ctx};
            EXPECT_TRUE(RunStyle(c.code, inputs)) << c.code;
            EXPECT_FALSE(ctx.State().busy) << c.code;
            return result;
        };
        const RasterImage first = render();
        ASSERT_EQ(first.width(), source.width()) << c.code;
        ASSERT_EQ(first.height(), source.height()) << c.code;
        EXPECT_FALSE(first.SamePixels(source)) << c.code;
        EXPECT_TRUE(first.SamePixels(render())) << c.code;
    }
}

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
        RenderContext ctx;  // no pictures at all
        RasterImage result(5, 5);
        result.Fill(RgbColour(1, 2, 3));
        const RasterImage before = result;
        RunInputs inputs{source, result, params, ctx};
        const Status s = RunStyle(code, inputs);
        EXPECT_FALSE(s) << code;
        EXPECT_FALSE(s.message().empty()) << code;
        EXPECT_TRUE(result.SamePixels(before)) << code;
    }
}

}  // namespace
}  // namespace bv
