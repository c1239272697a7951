/*
 * Checks the painting styles 5, 27 and 28 as run through RunStyle with the standard run table.
 * PaintingRun holds one context, parameter set and result per run; its constructor selects the
 * code and the committed assets, and Go builds the run inputs, optionally attaching a relief brush
 * and a previous result. The tests compare a run with its kernel called directly, with a user's
 * brush, with painting over an earlier drawing, with an empty source, and on a picture over 15 001
 * rows tall.
 */
#include <gtest/gtest.h>

#include "app/asset_store.h"
#include "core/tone.h"
#include "kernels/painting.h"
#include "styles/finishing_tail.h"
#include "styles/run_procedure.h"
#include "support/test_pictures.h"

namespace bv {
namespace {

// Unlike the other runners, the context here is default-constructed, with no state or generator of
// the test's own.
struct PaintingRun {
    RenderContext ctx;
    DrawingParameters params;
    RasterImage result;
    explicit PaintingRun(StyleCode code) {
        ctx.SetAssets(&test::CommittedAssets());
        params.SelectCode(code);
    }
    // Both extras default to null, so a run uses its own brush and no earlier drawing unless a
    // test passes them.
    Status Go(const RasterImage& source, const RasterImage* relief = nullptr,
              const RasterImage* previous = nullptr) {
        RunInputs inputs{source, result, params, ctx};
        inputs.reliefBrush = relief;
        inputs.previousResult = previous;
        // Dispatches on params.code(), which is the code chosen in the constructor.
        return RunStyle(StandardRuns(), params.code(), inputs);
    }
};

TEST(PaintingRuns, Code5IsTheKernelOnASourceCopy) {
    const RasterImage source = test::BandedPicture(50, 40);
    PaintingRun run(5);
    ASSERT_TRUE(run.Go(source).ok());
    // A fresh context with the same assets calls the kernel directly on a copy of the source, the
    // picture code 5 must reproduce.
    RenderContext ctx;
    ctx.SetAssets(&test::CommittedAssets());
    RasterImage out = source;
    ASSERT_TRUE(RenderGradientStrokes(source, out, {135, 80, 25, 135, 135}, ctx).ok());
    EXPECT_TRUE(run.result.SamePixels(out));
}

TEST(PaintingRuns, Code28TakesTheUsersReliefBrush) {
    const RasterImage source = test::BandedPicture(40, 30);
    // A 10 x 10 picture with an alpha channel whose brush leaves no mark.
    RasterImage faint(10, 10, PixelFormat::Bgra32);
    faint.SetAlphaMark(true);  // alpha 0: paints nothing
    PaintingRun custom(28), standard(28);
    ASSERT_TRUE(custom.Go(source, &faint).ok());
    ASSERT_TRUE(standard.Go(source).ok());
    // With the invisible brush code 28 leaves an all-white 40 x 30 page, while its standard brush
    // marks it somewhere.
    RasterImage white(40, 30);
    white.Fill(kWhite);
    EXPECT_TRUE(custom.result.SamePixels(white));
    EXPECT_FALSE(standard.result.SamePixels(white));
}

// "Don't erase background": the blobs are laid over the current result; a
// result smaller than the source leaves the source showing beyond it.
TEST(PaintingRuns, Code27PaintsOverTheCurrentResultWhenAsked) {
    const RasterImage source = test::BandedPicture(60, 50);
    RasterImage previous(60, 50);
    previous.Fill(RgbColour(200, 30, 160));
    // The expected kept colour is the previous fill sent through HLS and back, computed by the
    // same conversions rather than taken as (200, 30, 160), so rounding in the round trip is
    // matched.
    const Hls hls = RgbToHls(200, 30, 160);
    const Rgb back = HlsToRgb(hls.h, hls.s, hls.l);
    const int lightened = static_cast<int>(RgbColour(back.r, back.g, back.b));

    PaintingRun over(27), fresh(27);
    for (PaintingRun* r : {&over, &fresh}) {
        r->params.SetSlot(1, 0);  // one pass of blobs
        r->params.SetSlot(4, 0);  // no edge sketch
        r->params.SetSlot(5, 0);  // the lightening step only passes through HLS
        // Both runs start from the same drawing, so only dontEraseBackground differs between them.
        r->result = previous;
    }
    over.params.dontEraseBackground = true;
    ASSERT_TRUE(over.Go(source, nullptr, &previous).ok());
    ASSERT_TRUE(fresh.Go(source, nullptr, &previous).ok());
    int keptOver = 0, keptFresh = 0;
    // Counts over the 59 x 49 area short of the last row and column.
    for (int y = 0; y < 49; ++y)
        for (int x = 0; x < 59; ++x) {
            keptOver += static_cast<int>(over.result.GetPixel(x, y)) == lightened;
            keptFresh += static_cast<int>(fresh.result.GetPixel(x, y)) == lightened;
        }
    // Painting over must keep the lightened colour on more than a quarter of the 2 891 pixels
    // counted (over 722); the fresh page keeps none.
    EXPECT_GT(keptOver, 59 * 49 / 4);
    EXPECT_EQ(keptFresh, 0);
}

TEST(PaintingRuns, EmptySourceIsRefusedAndResultKept) {
    // For each code an empty source is refused and the 3 x 3 result keeps its pixels.
    for (StyleCode code : {5, 27, 28}) {
        PaintingRun run(code);
        run.result = test::BandedPicture(3, 3);
        EXPECT_FALSE(run.Go(RasterImage()).ok());
        EXPECT_TRUE(run.result.SamePixels(test::BandedPicture(3, 3)));
    }
}

}  // namespace
}  // namespace bv

namespace bv {
namespace {

// No row table limits the height: a picture taller than 15 001 rows paints
// down to its last row.
TEST(PaintingRuns, PicturesTallerThan15001RowsArePaintedToTheBottom) {
    // Three columns by 15 050 rows, so rows 15 000 to 15 049 lie beyond row 15 001.
    const RasterImage source = test::BandedPicture(3, 15050);
    for (StyleCode code : {5, 27, 28}) {
        PaintingRun run(code);
        RasterImage previous(3, 15050);  // black: code 27 paints over it
        // Code 27 paints one pass over the black previous picture, so its bottom rows change only
        // if painting reaches them.
        if (code == 27) {
            run.params.SetSlot(1, 0);
            run.params.SetSlot(5, 0);
            run.params.dontEraseBackground = true;
        }
        if (code == 28) run.params.SetSlot(1, 250);
        ASSERT_TRUE(run.Go(source, nullptr, &previous).ok()) << code;
        ASSERT_EQ(run.result.height(), 15050) << code;
        bool bottomPainted = false;
        // The bottom counts as painted if any pixel of column 1 from row 15 000 down differs from
        // white.
        for (int y = 15000; y < 15050; ++y)
            bottomPainted = bottomPainted || run.result.GetPixel(1, y) != kWhite;
        EXPECT_TRUE(bottomPainted) << code;
    }
}

}  // namespace
}  // namespace bv
