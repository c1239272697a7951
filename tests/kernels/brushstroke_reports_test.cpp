// What the brushstroke kernels report while they run: the progress values and
// phases of the watercolour walk and of the expressive painting's layers, and
// where their growing picture is shown.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brushstroke_test_support.h"
#include "core/call_recorder.h"
#include "kernels/brushstroke.h"

namespace bv {
namespace {

using testing_brush::BrushSheet;
using testing_brush::RandomPicture;
using testing_brush::TestPaperTable;

struct RecordedJob {
    RenderState state;
    PseudoRandom random;
    RenderContext ctx{state, random};
    test::CallRecorder calls{ctx};
    explicit RecordedJob(bool preview) {
        ctx.SetPreviewMode(preview);
        state.busy = true;
    }
    // The progress reports of one phase and, when asked, the pictures shown, in order.
    std::vector<std::string> PhaseAndShown(const std::string& phase, bool shown = true) const {
        std::vector<std::string> out;
        for (const std::string& c : calls.calls)
            if ((shown && c == "S") || (c[0] == 'P' && c.substr(c.size() - phase.size()) == phase))
                out.push_back(c);
        return out;
    }
};

std::string Progress(int current, int total, const std::string& phase) {
    return "P " + std::to_string(current) + "/" + std::to_string(total) + " " + phase;
}

WatercolourWalkSettings Walk(int strength) {
    WatercolourWalkSettings s =
        FromSlots<WatercolourWalkSettings>(SlotValues(90, 0, strength, 140, 50));
    s.brushes.brushSheet = &BrushSheet();
    s.watercolour = &TestPaperTable();
    return s;
}

// Without the edge layer the walk reports phase 1 of 4 at its start and one
// report of phase 4 per pass, (strength + pass) / 2 of strength; from the
// fourth pass on a busy job is shown the painting after each pass.
TEST(BrushstrokeReports, WatercolourWalkReportsEveryPassAsPhaseFour) {
    RecordedJob job(false);
    RasterImage out;
    const int strength = 5;
    ASSERT_TRUE(RenderWatercolourWalk(RandomPicture(30, 24, 3), out, Walk(strength), job.ctx));
    EXPECT_EQ(job.PhaseAndShown("1/4", false), std::vector<std::string>{Progress(0, 100, "1/4")});
    std::vector<std::string> expected;
    for (int pass = 0; pass <= strength; ++pass) {
        expected.push_back(Progress((strength + pass) / 2, strength, "4/4"));
        if (pass >= 3) expected.push_back("S");
    }
    expected.push_back(Progress(101, 100, "4/4"));
    EXPECT_EQ(job.PhaseAndShown("4/4"), expected);
    EXPECT_FALSE(job.state.busy);  // the walk ends its job itself
}

// In the preview each pass shows the painting instead of reporting it.
TEST(BrushstrokeReports, WatercolourWalkPreviewShowsEveryPass) {
    RecordedJob job(true);
    job.state.busy = false;
    RasterImage out;
    ASSERT_TRUE(RenderWatercolourWalk(RandomPicture(30, 24, 3), out, Walk(5), job.ctx));
    // Six passes shown before they run, three after (passes 3, 4 and 5).
    EXPECT_EQ(job.PhaseAndShown("4/4"),
              std::vector<std::string>(
                  {"S", "S", "S", "S", "S", "S", "S", "S", "S", Progress(101, 100, "4/4")}));
}

// Each layer of the expressive painting reports every tenth row as phase
// 2 * layer - 1 of 4 and its blocks as phase 2 * layer; the painting ends with
// phase 4 finished.
TEST(BrushstrokeReports, ExpressiveLayersReportRowsThenBlocks) {
    RecordedJob job(false);
    ExpressivePaintingSettings s =
        FromSlots<ExpressivePaintingSettings>(SlotValues(0, 25, 70, 85, 215));
    s.brushes.brushSheet = &BrushSheet();
    const int w = 64, h = 48;
    RasterImage in = RandomPicture(w, h, 5), canvas = in;
    ASSERT_TRUE(RenderExpressivePainting(in, canvas, s, job.ctx));
    for (const int layer : {1, 2}) {
        SCOPED_TRACE(layer);
        // Stamps of 15 (made even: 16) and 15 * 100 / 185 = 8 pixels.
        const int size = layer == 1 ? 16 : 8;
        std::vector<std::string> rows, blocks;
        for (int y = 0; y < h; y += 10)
            rows.push_back(Progress(y, h, std::to_string(2 * layer - 1) + "/4"));
        for (int r = h / size - 1; r >= 1; --r)
            for (int q = w / size - 1; q >= 1; --q)
                blocks.push_back(Progress(h - r * size, h, std::to_string(2 * layer) + "/4"));
        EXPECT_EQ(job.PhaseAndShown(std::to_string(2 * layer - 1) + "/4", false), rows);
        std::vector<std::string> blockReports;
        for (const std::string& c : job.PhaseAndShown(std::to_string(2 * layer) + "/4", false))
            if (c != Progress(101, 100, "4/4")) blockReports.push_back(c);
        EXPECT_EQ(blockReports, blocks);
    }
    EXPECT_EQ(job.calls.calls.back(), Progress(101, 100, "4/4"));
}

}  // namespace
}  // namespace bv
