/*
 * Tests FinishingTail, PaperTextureTile, the no-effect style run and RunRegistry. FinishingTail
 * applies the texture and soften-edges options from the RenderContext. The registry cases cover
 * refusals, passed-on error messages, memory failure and the busy flag. Uniform greys from Grey
 * and seeded RandomPicture pictures let every expected value be worked out from the case numbers.
 */
#include <gtest/gtest.h>

#include "core/pseudo_random.h"
#include "styles/finishing_tail.h"
#include "styles/run_procedure.h"
#include "support/test_pictures.h"

namespace bv {
namespace {

using test::RandomPicture;

RasterImage Grey(int w, int h, int value) {
    RasterImage img(w, h);
    img.Fill(RgbColour(value, value, value));
    return img;
}

TEST(FinishingTail, TextureShiftsEveryChannelExceptRowAndColumnZero) {
    struct Case {
        int strength;  // TextureStrength row
        int texture;   // texture channel value t
        int channel;   // image channel value c
        int expected;  // c + k - (t * m) / 10, clamped
    };
    // From these cases, strength 1 has k = 128 and m = 10. So t = 0 lifts 100 to 228, c = 200
    // clamps at 255, and t = 255 with c = 10 gives -117, clamped to 0. Strength 0 has k = 64 and m
    // = 5, and t = 129 shows the division truncating, 645 / 10 = 64. Strength 5 leaves the value
    // at 100.
    for (const Case& c : {Case{1, 128, 77, 77}, Case{1, 0, 100, 228}, Case{1, 0, 200, 255},
                          Case{1, 255, 200, 200 + 128 - 255}, Case{1, 255, 10, 0},
                          Case{2, 100, 100, 156}, Case{0, 100, 100, 100 + 64 - 50},
                          Case{0, 129, 100, 100 + 64 - 64}, Case{5, 100, 100, 100}}) {
        SCOPED_TRACE(testing::Message() << "strength " << c.strength << " t " << c.texture);
        const RasterImage texture = Grey(kPaperTextureSize, kPaperTextureSize, c.texture);
        RenderContext ctx;
        ctx.SetPaperTexture(&texture);
        ctx.Finishing().texture = true;
        ctx.Finishing().textureStrength = c.strength;
        RasterImage to;
        FinishingTail(Grey(4, 3, c.channel), to, ctx);
        ASSERT_EQ(to.width(), 4);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x) {
                // Row 0 and column 0 keep the image value whatever the texture.
                const int want = (x == 0 || y == 0) ? c.channel : c.expected;
                EXPECT_EQ(to.GetPixel(x, y), RgbColour(want, want, want)) << x << "," << y;
            }
    }
}

TEST(FinishingTail, CopiesTheSourceAndWorksInPlace) {
    const RasterImage from = RandomPicture(9, 7, 3);
    RenderContext ctx;
    RasterImage to = Grey(30, 2, 5);
    // With every option off the tail copies from, replacing to's 30 x 2 size.
    FinishingTail(from, to, ctx);
    EXPECT_TRUE(to.SamePixels(from));

    // In place with soften edges: the same as softening a copy.
    ctx.Finishing().softenEdges = true;
    RasterImage copy;
    FinishingTail(from, copy, ctx);
    RasterImage same = from;
    // Passing the same picture as source and destination must give what softening a separate copy
    // gives.
    FinishingTail(same, same, ctx);
    EXPECT_TRUE(same.SamePixels(copy));
    EXPECT_FALSE(same.SamePixels(from));
}

TEST(PaperTextureTile, CutsTileIndexFromColumnModFiveRowDivFive) {
    RasterImage sheet(5 * kPaperTextureSize, 2 * kPaperTextureSize);
    for (int y = 0; y < sheet.height(); ++y)
        for (int x = 0; x < sheet.width(); ++x) {
            // Tile index is the tile row times 5 plus the tile column, so index 7 is row 1, column
            // 2. Red holds the index and green and blue hold the position inside the tile, so any
            // tile pixel shows where it was cut from.
            const int index = (y / kPaperTextureSize) * 5 + x / kPaperTextureSize;
            sheet.SetPixel(x, y, RgbColour(index, x % kPaperTextureSize, y % kPaperTextureSize));
        }
    for (int index : {0, 4, 5, 7, 9}) {
        const Result<RasterImage> tile = PaperTextureTile(sheet, index);
        ASSERT_TRUE(tile.ok()) << tile.message();
        EXPECT_EQ(tile->width(), kPaperTextureSize);
        EXPECT_EQ(tile->height(), kPaperTextureSize);
        EXPECT_EQ(tile->format(), PixelFormat::Bgr24);
        for (int p : {0, 17, 255})
            EXPECT_EQ(tile->GetPixel(p, 255 - p), RgbColour(index, p, 255 - p)) << index;
    }
    EXPECT_FALSE(PaperTextureTile(sheet, 10).ok());
    EXPECT_FALSE(PaperTextureTile(sheet, -1).ok());
    // 1280 columns hold five tiles, but 300 rows hold only one tile row, so index 5 in the second
    // row cannot be cut.
    EXPECT_FALSE(PaperTextureTile(RasterImage(1280, 300), 5).ok());
}

TEST(NoFilterRun, GivesTheSourceWhenSoftenAndTextureAreOff) {
    const RasterImage source = RandomPicture(33, 21, 11);
    // The 5 x 5 black result must end up as the whole source.
    RasterImage result = Grey(5, 5, 0);
    DrawingParameters params;
    params.SelectListRow(kNoEffectListRow);
    RenderContext ctx;
    RunInputs in{source, result, params, ctx};
    ASSERT_TRUE(StandardRuns().Available(kNoEffectCode));
    EXPECT_EQ(StandardRuns().Find(kNoEffectCode)->procedure, "ProcessNoFilter");
    const Status status = RunStyle(kNoEffectCode, in);
    ASSERT_TRUE(status.ok()) << status.message();
    EXPECT_TRUE(result.SamePixels(source));
    EXPECT_FALSE(ctx.State().busy);
}

TEST(NoFilterRun, AppliesTheParametersFinishingOptions) {
    const RasterImage source = RandomPicture(40, 30, 12);
    const RasterImage texture = RandomPicture(kPaperTextureSize, kPaperTextureSize, 13);
    DrawingParameters params;
    params.finishing.softenEdges = true;
    params.finishing.texture = true;
    params.finishing.textureStrength = 2;
    RenderContext ctx;
    ctx.SetPaperTexture(&texture);
    RasterImage result;
    RunInputs in{source, result, params, ctx};
    ASSERT_TRUE(RunStyle(kNoEffectCode, in).ok());

    RenderContext expectedCtx;
    expectedCtx.SetPaperTexture(&texture);
    expectedCtx.Finishing() = params.finishing;
    RasterImage expected;
    FinishingTail(source, expected, expectedCtx);
    EXPECT_TRUE(result.SamePixels(expected));
    // Texture and softening must really change the picture. Without this check, a no-effect run
    // that skipped the tail could still match.
    EXPECT_FALSE(result.SamePixels(source));
}

// Set from inside a run, so the test sees the busy flag as it was during the run. RecordBusy's
// error lets the test check that RunStyle passes its message on.
bool busySeen = false;
Status RecordBusy(RunInputs& in) {
    busySeen = in.ctx.State().busy;
    return Status::Error("kernel failed");
}
Status RunOutOfMemory(RunInputs&) {
    // Lets the test check that RunStyle turns std::bad_alloc into kMemoryFailureMessage and still
    // clears busy.
    throw std::bad_alloc();
}

TEST(RunRegistry, ReportsUnavailableCodesAndKeepsBusyOnlyDuringARun) {
    RunRegistry registry;
    const RasterImage source = Grey(2, 2, 9);
    RasterImage result;
    DrawingParameters params;
    RenderContext ctx;
    RunInputs in{source, result, params, ctx};

    // An empty registry refuses code 3 with the not-available message. Codes 31 and -1 fail as
    // well.
    EXPECT_FALSE(registry.Available(3));
    const Status missing = RunStyle(registry, 3, in);
    EXPECT_EQ(missing.message(), kStyleNotAvailableMessage);
    EXPECT_FALSE(RunStyle(registry, 31, in).ok());
    EXPECT_FALSE(RunStyle(registry, -1, in).ok());
    EXPECT_TRUE(result.empty()) << "a refused run leaves the result alone";

    registry.Register(3, &RecordBusy);
    registry.Register(40, &RecordBusy);  // not a style: ignored
    ASSERT_TRUE(registry.Available(3));
    // The procedure name comes with the code, not with the function registered for it.
    EXPECT_EQ(registry.Find(3)->procedure, "ProcessPenandInkSketch");
    EXPECT_EQ(RunStyle(registry, 3, in).message(), "kernel failed");
    EXPECT_TRUE(busySeen);
    EXPECT_FALSE(ctx.State().busy);

    registry.Register(4, &RunOutOfMemory);
    EXPECT_EQ(RunStyle(registry, 4, in).message(), kMemoryFailureMessage);
    EXPECT_FALSE(ctx.State().busy);
}

}  // namespace
}  // namespace bv
