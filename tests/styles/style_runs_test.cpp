// What every style of the catalogue holds through RunStyle, whatever it draws:
// a result of the source's size on odd and tiny pictures, with and without the
// finishing steps; the same picture under the same generator state; a clean
// end with a result when cancelled. (What each style draws is held by the
// golden test; what is particular to a family, by its own runs test.)

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "app/asset_store.h"
#include "style_run_support.h"
#include "styles/finishing_tail.h"

namespace bv {
namespace {

// Merging blends the source with a result of the source's size (the style
// list offers it only then).
constexpr StyleCode kMergeCode = 13;

// The styles whose drawing follows the generator's state at the start of the
// run; every other style seeds the generator itself or draws nothing from it.
constexpr StyleCode kRunningStateCodes[] = {1, 2, 8, 9, 10, 11, 16, 17, 24};

// The short styles that never look at a cancellation: the tone filters of
// codes 12 and 19, the merge and the finishing-only code 14.
constexpr StyleCode kUninterruptibleCodes[] = {12, 13, 14, 19};

template <size_t N>
bool Holds(const StyleCode (&codes)[N], StyleCode code) {
    return std::find(std::begin(codes), std::end(codes), code) != std::end(codes);
}

std::vector<StyleCode> AvailableCodes() {
    std::vector<StyleCode> codes;
    for (StyleCode code = 0; code < kStyleCount; ++code)
        if (StandardRuns().Available(code)) codes.push_back(code);
    return codes;
}

// The 256 x 256 paper tile the texture step reads, cut as the session cuts it.
const RasterImage& PaperTile() {
    static const RasterImage tile = [] {
        const RasterImage* sheet = test::CommittedAssets().Picture(kPaperSheetAsset);
        EXPECT_NE(sheet, nullptr);
        if (!sheet) return RasterImage();
        Result<RasterImage> cut = PaperTextureTile(*sheet, 3);
        EXPECT_TRUE(cut.ok()) << cut.message();
        return cut.ok() ? std::move(cut.value()) : RasterImage();
    }();
    return tile;
}

class EveryStyle : public testing::TestWithParam<StyleCode> {};

TEST_P(EveryStyle, DrawsAPictureOfTheSourceSizeOnOddAndTinyPictures) {
    const StyleCode code = GetParam();
    const std::pair<int, int> sizes[] = {{1, 1}, {2, 2}, {3, 1},  {1, 4},   {1, 5},  {6, 1},
                                         {3, 7}, {7, 3}, {16, 3}, {23, 17}, {37, 23}};
    for (const bool finishing : {false, true})
        for (const auto& [w, h] : sizes) {
            SCOPED_TRACE(testing::Message()
                         << w << " x " << h << (finishing ? ", softened and textured" : ""));
            test::StyleRun run(code, 7);
            if (finishing) {
                run.params.finishing.softenEdges = true;
                run.params.finishing.texture = true;
                run.params.finishing.textureStrength = 2;
                run.ctx.SetPaperTexture(&PaperTile());
            }
            RasterImage result =
                code == kMergeCode ? test::RandomPicture(w, h, 3) : test::RandomPicture(5, 4, 3);
            const Status status = run.Go(test::BandedPicture(w, h), result);
            ASSERT_TRUE(status.ok()) << status.message();
            EXPECT_EQ(result.width(), w);
            EXPECT_EQ(result.height(), h);
            EXPECT_EQ(result.format(), PixelFormat::Bgr24);
            EXPECT_FALSE(run.state.busy);
        }
}

TEST_P(EveryStyle, RepeatsUnderTheSameGeneratorState) {
    const StyleCode code = GetParam();
    const RasterImage source = test::BandedPicture(48, 36);
    auto render = [&](uint32_t seed) {
        test::StyleRun run(code, seed);
        RasterImage result = test::RandomPicture(48, 36, 9);
        EXPECT_TRUE(run.Go(source, result).ok());
        return result;
    };
    const RasterImage first = render(11);
    EXPECT_TRUE(render(11).SamePixels(first));
    EXPECT_EQ(render(12).SamePixels(first), !Holds(kRunningStateCodes, code));
}

// Cancelled at its first chance to see it (an event or a partial picture), a
// style ends cleanly with a result of the source's size, short of the full one.
TEST_P(EveryStyle, CancellationKeepsAResultOfTheSourceSize) {
    const StyleCode code = GetParam();
    const RasterImage source = test::BandedPicture(120, 90);
    const RasterImage start = test::RandomPicture(120, 90, 5);

    test::StyleRun full(code, 3);
    RasterImage whole = start;
    ASSERT_TRUE(full.Go(source, whole).ok());

    test::StyleRun cut(code, 3);
    RasterImage part = start;
    int chances = 0;
    cut.ctx.SetEventHook([&] {
        ++chances;
        cut.ctx.RequestCancel();
    });
    cut.ctx.SetPartialHook([&](const RasterImage&) {
        ++chances;
        cut.ctx.RequestCancel();
    });
    ASSERT_TRUE(cut.Go(source, part).ok());
    EXPECT_EQ(part.width(), 120);
    EXPECT_EQ(part.height(), 90);
    EXPECT_EQ(part.format(), PixelFormat::Bgr24);
    EXPECT_FALSE(cut.state.busy);
    if (Holds(kUninterruptibleCodes, code)) return;
    EXPECT_GT(chances, 0);
    EXPECT_FALSE(part.SamePixels(whole));
}

INSTANTIATE_TEST_SUITE_P(Catalogue, EveryStyle, testing::ValuesIn(AvailableCodes()),
                         [](const testing::TestParamInfo<StyleCode>& info) {
                             return test::CodeName(info.param, '_');
                         });

}  // namespace
}  // namespace bv
