// The run procedures of the edge and ink styles (codes 1, 2, 3, 18, 21).

#include <gtest/gtest.h>

#include <string>

#include "app/asset_store.h"
#include "core/tone.h"
#include "kernels/ink.h"
#include "kernels/ink_test_pictures.h"
#include "styles/finishing_tail.h"
#include "styles/run_procedure.h"

namespace bv {
namespace {

constexpr StyleCode kInkCodes[] = {1, 2, 3, 18, 21};

// Runner bundles one render: an asset store on the committed asset directory, a render state, a
// generator seeded with 11 and a context built from both, so state and random must be declared
// before ctx because members are initialised in declaration order.
struct Runner {
    AssetStore assets{BRUSHVALE_ASSET_DIR};
    RenderState state;
    PseudoRandom random{11};
    RenderContext ctx{state, random};
    DrawingParameters params;

    // The context reads pictures through this pointer; a test may clear it afterwards, as the
    // missing-hatch test does.
    Runner() { ctx.SetAssets(&assets); }

    // Each call first selects the code's remembered slots into params, then runs the style on the
    // source, result, params and context together.
    Status Run(StyleCode code, const RasterImage& source, RasterImage& result) {
        params.SelectCode(code);
        RunInputs in{source, result, params, ctx};
        return RunStyle(code, in);
    }
};

// Code 3 reads its hidden slots as remembered: slot 3 = 90, slot 5 = 0.
TEST(InkRuns, PenAndInkReadsItsHiddenSlots) {
    const RasterImage source = ink_test::SamplePhoto(80, 60);
    Runner r;
    RasterImage result;
    ASSERT_TRUE(r.Run(3, source, result).ok());
    // The expected picture is built by hand: the hatch tiles are cut from the same store's sheet,
    // then the kernel is run with the slot values code 3 is expected to read.
    Result<HatchTiles> tiles = CutHatchTiles(*r.assets.Picture(kHatchSheetAsset));
    ASSERT_TRUE(tiles.ok());
    // The kernel draws from a copy of the source, so the const source stays as the run saw it.
    RasterImage work = source, expected;
    ASSERT_TRUE(RenderPenAndInk(work, expected, {50, 50, 90, 110, 0}, *tiles, r.ctx).ok());
    EXPECT_TRUE(result.SamePixels(expected));
}

// Code 21 ends with the ordinary tail: soften, then texture.
TEST(InkRuns, PenAndInk2EndsWithTheFinishingTail) {
    const RasterImage source = ink_test::SamplePhoto(50, 40);
    const RasterImage texture = ink_test::Noise(256, 256, 5);
    Runner r;
    // The finishing choices are set on the context itself, with texture strength 1 over a 256 x
    // 256 noise tile.
    r.ctx.Finishing().softenEdges = true;
    r.ctx.Finishing().texture = true;
    r.ctx.Finishing().textureStrength = 1;
    r.ctx.SetPaperTexture(&texture);
    RasterImage result;
    ASSERT_TRUE(r.Run(21, source, result).ok());
    RasterImage work = source;
    // The ink settings code 21 is expected to use; the threshold step takes the mean colour of the
    // untouched source, not of work.
    const BlackInkSettings t{40, 160, 40, 0, 0};
    ASSERT_TRUE(AdaptiveInkThreshold(work, t, MeanColour(source), r.ctx).ok());
    ASSERT_TRUE(InkSpeckleRemoval(work, t, r.ctx).ok());
    RasterImage expected;
    // The tail runs on the thresholded, despeckled copy, so the result must equal kernel steps
    // plus tail in this order.
    FinishingTail(work, expected, r.ctx);
    EXPECT_TRUE(result.SamePixels(expected));
}

// No row tables: pictures taller than 15 001 rows render like any other.
TEST(InkRuns, PicturesTallerThanFifteenThousandRows) {
    // Seven columns by 15 010 rows, so rows 15 000 to 15 007 lie beyond row 15 001.
    const RasterImage source = ink_test::SmoothNoise(7, 15010, 4);
    for (const StyleCode code : kInkCodes) {
        SCOPED_TRACE(code);
        Runner r;
        RasterImage result;
        ASSERT_TRUE(r.Run(code, source, result).ok());
        EXPECT_EQ(result.height(), 15010);
        // The bottom rows are drawn too: not left as the initial white or black page.
        bool varied = false;
        // Compares columns 1 to 5 of rows 15 000 to 15 007 with pixel (1, 15 000), stopping at the
        // first that differs.
        for (int y = 15000; y < 15008 && !varied; ++y)
            for (int x = 1; x < 6; ++x)
                varied |= result.GetPixel(x, y) != result.GetPixel(1, 15000);
        // Code 21 is exempt from the variety check; only its height is held.
        EXPECT_TRUE(varied || code == 21);
    }
}

// With no asset provider code 3 cannot find its hatch sheet: the status fails, its message names
// "hatch", and the 4 x 4 grey result keeps its pixels.
TEST(InkRuns, PenAndInkWithoutItsHatchSheetSaysSo) {
    Runner r;
    r.ctx.SetAssets(nullptr);
    RasterImage result = ink_test::Flat(4, 4, 9, 9, 9);
    const RasterImage before = result;
    const Status s = r.Run(3, ink_test::Noise(20, 20, 1), result);
    EXPECT_FALSE(s.ok());
    EXPECT_NE(s.message().find("hatch"), std::string::npos);
    EXPECT_TRUE(result.SamePixels(before));
}

}  // namespace
}  // namespace bv
