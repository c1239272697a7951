/*
 * Runs the filter codes 6, 12, 13 and 19 through RunStyle and checks each run against the kernel
 * chain it stands for, the finishing tail, merging with a larger result, a missing asset and
 * cancellation. RunCode gives every run a fresh RenderContext. It copies the given result into the
 * outcome and passes a separate copy as the previous drawing, so two runs from the same inputs
 * start alike. PaperOnly serves only the old-paper picture, or nothing, so code 19 can be run with
 * or without it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/pseudo_random.h"
#include "core/raster_image.h"
#include "core/render_context.h"
#include "kernels/filter_style.h"
#include "styles/drawing_parameters.h"
#include "styles/finishing_tail.h"
#include "styles/run_procedure.h"

namespace bv {
namespace {

// Fills the three bytes of every pixel from a generator seeded with seed, so the same seed always
// gives the same picture.
RasterImage Noise(int w, int h, uint32_t seed) {
    PseudoRandom random(seed);
    RasterImage img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < 3 * w; ++x) img.row(y)[x] = static_cast<uint8_t>(random.RandomInt(256));
    return img;
}

// Gives code 19 an old-paper picture of its own, or none at all.
class PaperOnly : public AssetProvider {
  public:
    // The paper is built once, so paper() hands a test the very picture the run receives.
    explicit PaperOnly(bool present) : present_(present), paper_(Noise(31, 19, 8)) {}
    const RasterImage* Picture(std::string_view name) override {
        // Only the old-paper name gets a picture, and only when present. Every other name, and
        // every alpha picture, gets nullptr.
        return present_ && name == kOldPaperAsset ? &paper_ : nullptr;
    }
    const RasterImage* PictureWithAlpha(std::string_view) override { return nullptr; }
    const RasterImage& paper() const { return paper_; }

  private:
    bool present_;
    RasterImage paper_;
};

struct RunOutcome {
    Status status;
    RasterImage result;
};

// setUp runs after the assets are set and before the run, so a test can install hooks or a
// texture.
RunOutcome RunCode(StyleCode code, const RasterImage& source, const RasterImage& result,
                   DrawingParameters& params, AssetProvider* assets,
                   const std::function<void(RenderContext&)>& setUp = {}) {
    RenderContext ctx;
    ctx.SetAssets(assets);
    if (setUp) setUp(ctx);
    RunOutcome run{Status::Ok(), result};
    // Taken before the run writes into run.result, so it still holds the earlier drawing.
    const RasterImage previous = result;
    RunInputs inputs{source, run.result, params, ctx, &previous};
    run.status = RunStyle(code, inputs);
    return run;
}

const StyleCode kCodes[] = {6, 12, 13, 19};

// No row tables: a picture taller than 15 001 rows renders like any other.
TEST(FilterStyleRuns, PicturesTallerThan15001RowsRenderAndRepeatExactly) {
    PaperOnly assets(true);
    const RasterImage source = Noise(3, 15050, 5);
    const RasterImage result = Noise(3, 15050, 6);
    for (StyleCode code : kCodes) {
        SCOPED_TRACE(code);
        DrawingParameters params;
        ASSERT_TRUE(params.SelectCode(code));
        // Each run is expected to keep the 3 x 15050 size. The second run from the same inputs
        // must match the first pixel for pixel.
        const RunOutcome first = RunCode(code, source, result, params, &assets);
        ASSERT_TRUE(first.status.ok()) << first.status.message();
        EXPECT_EQ(first.result.width(), 3);
        EXPECT_EQ(first.result.height(), 15050);
        const RunOutcome second = RunCode(code, source, result, params, &assets);
        EXPECT_TRUE(second.result.SamePixels(first.result));
    }
}

TEST(FilterStyleRuns, RunsAreTheKernelChains) {
    PaperOnly assets(true);
    const RasterImage source = Noise(20, 14, 1);
    const RasterImage result = Noise(20, 14, 2);
    const MeanColourRgb mean = MeanColour(source);
    DrawingParameters params;

    ASSERT_TRUE(params.SelectCode(6));
    RenderContext ctx;
    RasterImage d, s;
    // Code 6 must equal the median preparation with its slot 2 followed by the painting render. s
    // is the picture the run must reproduce.
    ASSERT_TRUE(PrepareMedianPainting(source, d, s, params.Slot(2), 1, 2, ctx).ok());
    ASSERT_TRUE(RenderMedianPainting(d, s, {35, 30, 140}, mean, 2, 2, ctx).ok());
    EXPECT_TRUE(RunCode(6, source, result, params, &assets).result.SamePixels(s));

    ASSERT_TRUE(params.SelectCode(12));
    RasterImage in = source, out;
    ASSERT_TRUE(RenderVivify(in, out, {}, mean, ctx).ok());
    EXPECT_TRUE(RunCode(12, source, result, params, &assets).result.SamePixels(out));

    ASSERT_TRUE(params.SelectCode(19));
    in = source;
    ASSERT_TRUE(RenderSepia(in, out, assets.paper(), {}, ctx).ok());
    EXPECT_TRUE(RunCode(19, source, result, params, &assets).result.SamePixels(out));
}

TEST(FilterStyleRuns, MergeTakesTheCentredPartOfALargerResult) {
    const RasterImage source = Noise(10, 8, 3);
    // The 10 x 8 noise is placed at (3, 2), which is (16 - 10) / 2 and (12 - 8) / 2, so it is
    // centred in the red 16 x 12 picture.
    RasterImage framed(16, 12);
    framed.Fill(RgbColour(250, 0, 0));
    const RasterImage inner = Noise(10, 8, 4);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 10; ++x) framed.SetPixel(x + 3, y + 2, inner.GetPixel(x, y));
    DrawingParameters params;
    ASSERT_TRUE(params.SelectCode(13));
    // Slot 1 at 255 with slot 2 at 0 must give back exactly the centred part. Slot 1 at 0 must
    // give the source.
    params.SetSlot(1, 255);  // the result alone
    params.SetSlot(2, 0);
    const RunOutcome run = RunCode(13, source, framed, params, nullptr);
    ASSERT_TRUE(run.status.ok());
    EXPECT_TRUE(run.result.SamePixels(inner));
    params.SetSlot(1, 0);  // the source alone
    EXPECT_TRUE(RunCode(13, source, framed, params, nullptr).result.SamePixels(source));
}

// For each code, a run with soften edges and texture on must equal FinishingTail applied to the
// plain run's result with the same options and texture.
TEST(FilterStyleRuns, FinishingOptionsApplyToTheOutput) {
    PaperOnly assets(true);
    const RasterImage source = Noise(18, 12, 7);
    const RasterImage texture = Noise(256, 256, 9);
    for (StyleCode code : {12, 13, 19}) {
        DrawingParameters params;
        ASSERT_TRUE(params.SelectCode(code));
        const RunOutcome plain = RunCode(code, source, source, params, &assets);
        params.finishing.softenEdges = true;
        params.finishing.texture = true;
        params.finishing.textureStrength = 1;
        const RunOutcome finished = RunCode(code, source, source, params, &assets,
                                            [&](RenderContext& c) { c.SetPaperTexture(&texture); });
        RenderContext ctx;
        ctx.Finishing() = params.finishing;
        ctx.SetPaperTexture(&texture);
        RasterImage expected;
        FinishingTail(plain.result, expected, ctx);
        EXPECT_TRUE(finished.result.SamePixels(expected)) << "code " << code;
    }
}

TEST(FilterStyleRuns, MissingPaperIsReportedAndLeavesTheResult) {
    PaperOnly none(false);
    DrawingParameters params;
    ASSERT_TRUE(params.SelectCode(19));
    const RasterImage source = Noise(6, 6, 1);
    // The result is 9 x 9 against a 6 x 6 source, so an unchanged result shows the failed run
    // wrote nothing.
    const RasterImage result = Noise(9, 9, 2);
    const RunOutcome run = RunCode(19, source, result, params, &none);
    EXPECT_FALSE(run.status.ok());
    EXPECT_NE(run.status.message().find("old-paper"), std::string::npos);
    EXPECT_TRUE(run.result.SamePixels(result));
}

TEST(FilterStyleRuns, CancelledPaintingIsStillTheResult) {
    DrawingParameters params;
    ASSERT_TRUE(params.SelectCode(6));
    params.SetSlot(3, 40);
    const RasterImage source = Noise(30, 24, 2);
    int total = 0;
    // A first, uncancelled run counts every event hook call.
    const RasterImage full = RunCode(6, source, source, params, nullptr, [&](RenderContext& c) {
                                 c.SetEventHook([&total] { ++total; });
                             }).result;
    // The last 41 event calls come before the 41 merge passes: stop ten passes early.
    int events = 0;
    const RunOutcome run = RunCode(6, source, source, params, nullptr, [&](RenderContext& c) {
        c.SetEventHook([&events, &c, total] {
            // Cancelling from inside the hook ten calls before the end. The run must stop calling
            // the hook there, still return Ok and keep a partly painted picture, neither the full
            // one nor blank white.
            if (++events == total - 10) c.RequestCancel();
        });
    });
    ASSERT_TRUE(run.status.ok());
    EXPECT_EQ(events, total - 10);
    EXPECT_EQ(run.result.width(), 30);
    EXPECT_FALSE(run.result.SamePixels(full));
    RasterImage white(30, 24);
    white.Fill(kWhite);
    EXPECT_FALSE(run.result.SamePixels(white));
}

}  // namespace
}  // namespace bv
