/*
 * Checks the region styles 8, 9, 17 and 29 through RunStyle: each run must equal its kernel on the
 * source, followed by the finishing tail, and must clear the busy flag. PaperAssets is an
 * in-memory asset provider holding two generated papers, or none, so paper lookups need no files.
 * RunJob gives each run its own state, seeded generator, context and a 5 x 5 starting result.
 * Missing paper and an empty source must fail and leave the result's pixels as they were.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/pseudo_random.h"
#include "core/tone.h"
#include "kernels/paper_texture_tables.h"
#include "kernels/segmentation.h"
#include "styles/finishing_tail.h"
#include "styles/run_procedure.h"
#include "support/test_pictures.h"

namespace bv {
namespace {

// The map's std::less<> comparator is transparent, so Picture can look up a string_view name
// without building a string.
class PaperAssets : public AssetProvider {
  public:
    explicit PaperAssets(bool withPapers = true) {
        // Without papers the map stays empty and every lookup yields null.
        if (!withPapers) return;
        pictures[kWatercolourPaperAsset] = Paper(3);
        pictures[kImpastoPaperAsset] = Paper(4);
    }
    const RasterImage* Picture(std::string_view name) override {
        auto it = pictures.find(name);
        return it == pictures.end() ? nullptr : &it->second;
    }
    const RasterImage* PictureWithAlpha(std::string_view) override { return nullptr; }
    std::map<std::string, RasterImage, std::less<>> pictures;

  private:
    // A paper table of grey levels 100 + RandomInt(56) from a generator seeded per paper, so each
    // seed gives the same paper on every call.
    static RasterImage Paper(uint32_t seed) {
        RasterImage p(kPaperTableWidth, kPaperTableHeight);
        PseudoRandom random(seed);
        for (int y = 0; y < p.height(); ++y)
            for (int x = 0; x < p.width(); ++x) {
                const int v = 100 + random.RandomInt(56);
                p.SetPixel(x, y, RgbColour(v, v, v));
            }
        return p;
    }
};

// Made once: building the two papers is the slow part of a small run.
PaperAssets& SharedPapers() {
    // Built on first use and shared; building both papers is the slow part of a small run.
    static PaperAssets papers;
    return papers;
}

struct RunJob {
    RenderState state;
    PseudoRandom random;
    RenderContext ctx{state, random};
    DrawingParameters params;
    RasterImage result;
    // The generator is seeded with 17 unless a test says otherwise, and the result starts at 5 x 5
    // so the run must give it the source's size.
    explicit RunJob(StyleCode code, uint32_t seed = 17, AssetProvider* assets = &SharedPapers())
        : random(seed) {
        ctx.SetAssets(assets);
        params.SelectCode(code);
        result = RasterImage(5, 5);
    }
    Status Run(const RasterImage& source) {
        RunInputs inputs{source, result, params, ctx};
        // Uses the RunStyle overload taking only the code and inputs, without a run table.
        return RunStyle(params.code(), inputs);
    }
};

// The run paints a copy of the source with the style's slots and hands the
// drawing to the finishing tail.
TEST(SegmentationRuns, RunEqualsKernelAndTail) {
    const RasterImage source = test::BandedPicture(64, 48);
    for (StyleCode code : {8, 9, 17, 29}) {
        SCOPED_TRACE(code);
        RunJob job(code);
        // The run gets softening through its parameters, while the direct path sets it on the
        // context the tail reads.
        job.params.finishing.softenEdges = true;
        ASSERT_TRUE(job.Run(source).ok());

        RunJob direct(code);
        direct.state.busy = true;
        direct.ctx.Finishing().softenEdges = true;
        const DrawingParameters& p = direct.params;
        // The direct job selected the same code, so its slots 1 to 5 are the remembered values the
        // run also reads.
        const RegionGrowingSettings region{p.Slot(1), p.Slot(2), p.Slot(3), p.Slot(4), p.Slot(5)};
        RasterImage out;
        if (code == 8 || code == 9) {
            // Code 8 takes the watercolour paper table, code 9 the impasto one; both come from the
            // shared papers.
            const auto paper =
                code == 8 ? WatercolourTextureTable(direct.ctx) : ImpastoTextureTable(direct.ctx);
            ASSERT_TRUE(paper.ok());
            ASSERT_TRUE(RenderRegionGrowing(
                            source, out,
                            code == 8 ? RegionGrowingMode::Watercolor : RegionGrowingMode::Impasto,
                            region, **paper, direct.ctx)
                            .ok());
        } else if (code == 17) {
            ASSERT_TRUE(RenderCartoonify(source, out,
                                         {p.Slot(1), p.Slot(2), p.Slot(3), p.Slot(4), p.Slot(5)},
                                         direct.ctx)
                            .ok());
        } else {
            // Code 29's kernel receives slot 2 plus one, the other slots unchanged, and a further
            // setting of 64 with the source's mean colour.
            const AbstractSettings settings{p.Slot(1), p.Slot(2) + 1, p.Slot(3), p.Slot(4),
                                            p.Slot(5)};
            ASSERT_TRUE(
                RenderAbstract(source, out, settings, {64, MeanColour(source)}, direct.ctx).ok());
        }
        RasterImage expected;
        FinishingTail(out, expected, direct.ctx);
        EXPECT_TRUE(job.result.SamePixels(expected));
        // The run must leave its state not busy once it ends.
        EXPECT_FALSE(job.state.busy);
    }
}

TEST(SegmentationRuns, MissingPaperIsReportedAndResultKept) {
    for (StyleCode code : {8, 9}) {
        // Without papers codes 8 and 9 must fail with a message naming "paper" and leave the
        // filled result as it was.
        PaperAssets none(false);
        RunJob job(code, 17, &none);
        job.result.Fill(RgbColour(9, 8, 7));
        const RasterImage before = job.result;
        const Status status = job.Run(test::BandedPicture(20, 20));
        EXPECT_FALSE(status.ok());
        EXPECT_NE(status.message().find("paper"), std::string::npos) << status.message();
        EXPECT_TRUE(job.result.SamePixels(before));
    }
}

// An empty source is refused by every code, and the filled 5 x 5 result keeps its pixels.
TEST(SegmentationRuns, EmptySourceIsRefusedAndResultKept) {
    for (StyleCode code : {8, 9, 17, 29}) {
        RunJob job(code);
        job.result.Fill(RgbColour(9, 8, 7));
        const RasterImage before = job.result;
        EXPECT_FALSE(job.Run(RasterImage()).ok());
        EXPECT_TRUE(job.result.SamePixels(before));
    }
}

}  // namespace
}  // namespace bv
