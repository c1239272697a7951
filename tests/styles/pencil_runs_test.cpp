/*
 * Checks the pencil styles 0, 16, 23 and 24 through RunStyle with the standard run table.
 * PencilRun selects a code and an asset provider, and Go always attaches one rotated stroke cache
 * shared by every run of the program. The tests hold that the texture step turns the paper, that
 * softening equals one SmoothFilter pass, that code 23 builds its own cache when none is given,
 * that code 24 equals its kernel under the same seed, and that missing pictures or paper fail
 * without touching the result.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "app/asset_store.h"
#include "core/filters.h"
#include "kernels/pencil_kernels.h"
#include "styles/run_procedure.h"
#include "support/test_pictures.h"

namespace bv {
namespace {

// Red rises across the width from 20 (x = 0) to just under 220, green alternates 70 and 190 in
// 7-row bands, and blue steps through 10, 80 and 150 in 9 x 8 blocks; pixel (0, 0) is (20, 70,
// 10).
RasterImage Source(int width, int height) {
    RasterImage img(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            img.SetPixel(x, y,
                         RgbColour(x * 200 / width + 20, (y / 7) % 2 ? 190 : 70,
                                   ((x / 9 + y / 8) % 3) * 70 + 10));
    return img;
}

// The turned pencil lines, built once for all the runs as the session keeps them.
RotatedStrokeCache& StrokeCache() {
    // A function-local static, built on the first call and reused by every later run.
    static RotatedStrokeCache cache;
    return cache;
}

struct PencilRun {
    RenderContext ctx;
    DrawingParameters params;
    RasterImage result;
    // The committed store is the default; the missing-picture test passes a store over an empty
    // directory.
    explicit PencilRun(StyleCode code, AssetProvider* assets = &test::CommittedAssets()) {
        ctx.SetAssets(assets);
        params.SelectCode(code);
    }
    Status Go(const RasterImage& source) {
        RunInputs inputs{source, result, params, ctx};
        inputs.strokeCache = &StrokeCache();
        return RunStyle(StandardRuns(), params.code(), inputs);
    }
};

TEST(PencilRuns, Code0WithTextureTurnsThePaperToo) {
    const RasterImage source = Source(60, 40);
    // Vertical stripes 8 pixels wide, alternating black and white.
    RasterImage paper(256, 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) paper.SetPixel(x, y, (x / 8) % 2 ? kBlack : kWhite);
    PencilRun plain(0), textured(0);
    textured.params.finishing.texture = true;
    textured.ctx.SetPaperTexture(&paper);
    ASSERT_TRUE(plain.Go(source).ok());
    ASSERT_TRUE(textured.Go(source).ok());
    EXPECT_FALSE(plain.result.SamePixels(textured.result));
    // Vertical stripes turned by -30 degrees: along a row the texture still
    // changes, and so it does down a column.
    int rowChanges = 0, columnChanges = 0;
    // Counts changes over 30 neighbour pairs along row 20 and down column 30; unturned vertical
    // stripes would give no change down the column.
    for (int i = 5; i < 35; ++i) {
        rowChanges += textured.result.GetPixel(i, 20) != textured.result.GetPixel(i + 1, 20);
        columnChanges += textured.result.GetPixel(30, i) != textured.result.GetPixel(30, i + 1);
    }
    EXPECT_GT(rowChanges, 0);
    EXPECT_GT(columnChanges, 0);
}

TEST(PencilRuns, Code23EndsWithTheFinishingTail) {
    const RasterImage source = Source(40, 30);
    PencilRun plain(23), soft(23);
    soft.params.finishing.softenEdges = true;
    ASSERT_TRUE(plain.Go(source).ok());
    ASSERT_TRUE(soft.Go(source).ok());
    // Softening must equal exactly one SmoothFilter pass over the unsoftened drawing.
    RasterImage expected = plain.result;
    SmoothFilter(expected);
    EXPECT_TRUE(soft.result.SamePixels(expected));
}

TEST(PencilRuns, Code23WithoutAKeptStrokeCacheBuildsItsOwn) {
    const RasterImage source = Source(40, 30);
    PencilRun kept(23), own(23);
    ASSERT_TRUE(kept.Go(source).ok());
    // These inputs leave strokeCache unset, so the run must build its own cache and still draw the
    // same picture as the shared-cache run.
    RunInputs inputs{source, own.result, own.params, own.ctx};
    ASSERT_TRUE(RunStyle(StandardRuns(), 23, inputs).ok());
    EXPECT_TRUE(own.result.SamePixels(kept.result));
}

TEST(PencilRuns, Code24IsTheKernelOnASourceCopy) {
    const RasterImage source = Source(40, 30);
    PencilRun run(24);
    // Both generators are seeded with 5 before drawing, so the run and the direct kernel call draw
    // the same random numbers.
    run.ctx.Random().SeedRandom(5);
    ASSERT_TRUE(run.Go(source).ok());
    RenderContext ctx;
    ctx.Random().SeedRandom(5);
    RasterImage out;
    const ToneHatchingSettings slots{50, 150, 25, 128, 200};
    ASSERT_TRUE(RenderPencilToneHatching(source, out, slots,
                                         *test::CommittedAssets().Picture(kPencilTilesAsset), ctx)
                    .ok());
    EXPECT_TRUE(run.result.SamePixels(out));
}

TEST(PencilRuns, MissingPicturesGiveAMessageAndLeaveTheResult) {
    // An empty directory in the temporary folder; create_directories is harmless if it already
    // exists, and a store over it finds no pictures.
    const std::filesystem::path empty =
        std::filesystem::temp_directory_path() / "brushvale_pencil_runs_no_assets";
    std::filesystem::create_directories(empty);
    AssetStore none(empty.string());
    for (StyleCode code : {0, 16, 23, 24}) {
        SCOPED_TRACE(code);
        PencilRun run(code, &none);
        run.result = Source(5, 5);
        const RasterImage before = run.result;
        const Status s = run.Go(Source(20, 20));
        EXPECT_FALSE(s.ok());
        // The message is printed on failure, so a wrong wording shows what the run said.
        EXPECT_NE(s.message().find("pencil"), std::string::npos) << s.message();
        EXPECT_TRUE(run.result.SamePixels(before));
    }
}

TEST(PencilRuns, TextureWithoutAPaperTextureLeavesTheResult) {
    for (StyleCode code : {0, 24}) {
        SCOPED_TRACE(code);
        PencilRun run(code);
        // Texture is asked for, yet no paper texture is given to the context, so the run must fail
        // and leave the 6 x 4 result.
        run.params.finishing.texture = true;
        run.result = Source(6, 4);
        const RasterImage before = run.result;
        EXPECT_FALSE(run.Go(Source(30, 20)).ok());
        EXPECT_TRUE(run.result.SamePixels(before));
    }
}

}  // namespace
}  // namespace bv
