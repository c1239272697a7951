// What the painting kernels report while they run: the progress values and
// phases, where the growing picture is shown, and how a run ends. The progress
// display and the preview depend on these.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/call_recorder.h"
#include "kernels/painting.h"
#include "painting_test_support.h"

namespace bv {
namespace {

using painting_test::Assets;
using painting_test::TestPicture;

// A job with its own state, busy unless told otherwise.
struct RecordedJob {
    RenderState state;
    PseudoRandom random;
    RenderContext ctx{state, random};
    test::CallRecorder calls{ctx};
    explicit RecordedJob(bool preview, bool busy = true) {
        ctx.SetAssets(&Assets());
        ctx.SetPreviewMode(preview);
        state.busy = busy;
    }
    // The calls without the event runs.
    std::vector<std::string> Shown() const {
        std::vector<std::string> out;
        for (const std::string& c : calls.calls)
            if (c != "E") out.push_back(c);
        return out;
    }
};

std::string Progress(int current, int total, int phase, int count) {
    return "P " + std::to_string(current) + "/" + std::to_string(total) + " " +
           std::to_string(phase) + "/" + std::to_string(count);
}

// Passes 0..4 and every fifth pass report; passes 0..4 and every tenth show the
// painting first. The underpainting of a small picture shows its one row of
// strokes and its stretched result.
TEST(PaintingReports, GradientStrokesReportTheFirstPassesThenEveryFifth) {
    RecordedJob job(false);
    RasterImage out;
    ASSERT_TRUE(
        RenderGradientStrokes(TestPicture(40, 30), out, {135, 80, 25, 135, 135}, job.ctx).ok());
    std::vector<std::string> expected = {Progress(0, 100, 1, 1), "S", "S"};
    for (int k = 0; k <= 500; ++k) {
        if (k >= 5 && k % 5 != 0) continue;
        if (k < 5 || k % 10 == 0) expected.push_back("S");
        expected.push_back(Progress(k, 500, 1, 1));
    }
    expected.push_back(Progress(101, 100, 1, 1));
    EXPECT_EQ(job.Shown(), expected);
}

// In the preview nothing is reported; every tenth pass shows the painting
// between two event runs.
TEST(PaintingReports, GradientStrokesPreviewShowsEveryTenthPass) {
    RecordedJob job(true);
    RasterImage out;
    ASSERT_TRUE(
        RenderGradientStrokes(TestPicture(40, 30), out, {135, 80, 25, 135, 135}, job.ctx).ok());
    EXPECT_EQ(job.Shown(), std::vector<std::string>(51, "S"));
    const std::vector<std::string>& all = job.calls.calls;
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i] == "S") {
            ASSERT_TRUE(i > 0 && i + 1 < all.size());
            EXPECT_EQ(all[i - 1], "E");
            EXPECT_EQ(all[i + 1], "E");
        }
}

// A cancellation ends the progress display at once.
TEST(PaintingReports, CancelledGradientStrokesEndTheDisplay) {
    RecordedJob job(false);
    job.calls.onEvent = [&](int event) {
        if (event == 40) job.ctx.RequestCancel();
    };
    RasterImage out;
    ASSERT_TRUE(
        RenderGradientStrokes(TestPicture(40, 30), out, {135, 80, 25, 135, 135}, job.ctx).ok());
    ASSERT_FALSE(job.calls.calls.empty());
    EXPECT_EQ(job.calls.calls.back(), Progress(101, 100, 1, 1));
}

// The blobs report in phase 2 of 2 for every blob of every 25th round, showing
// the canvas after the events of every 50th, and end with phase 2 finished and
// the canvas shown.
TEST(PaintingReports, WatercolourBlobsReportEveryTwentyFifthRound) {
    RecordedJob job(false);
    RasterImage canvas(40, 30);
    const int iterations = 2;
    ASSERT_TRUE(RenderWatercolourBlobs(TestPicture(40, 30), canvas,
                                       {iterations, 170, 90, 0, 10, false}, job.ctx)
                    .ok());
    std::vector<std::string> expected = {Progress(0, 100, 1, 2)};
    const int blobsPerRound = 2;  // a picture this small gets the one blob and one more
    for (int j = 0; j <= 75 * iterations; j += 25)
        for (int b = 0; b < blobsPerRound; ++b) {
            expected.push_back(Progress(j, 100 * iterations, 2, 2));
            if (j % 50 == 0) expected.push_back("S");
        }
    expected.push_back(Progress(101, 100, 2, 2));
    expected.push_back("S");
    EXPECT_EQ(job.Shown(), expected);
}

// The relief strokes show the painting before every progress report; the
// reports count the levels done out of 1850 - 4 * minBrushSize.
TEST(PaintingReports, ReliefBrushStrokesShowBeforeEveryLevelReport) {
    for (const bool preview : {false, true}) {
        SCOPED_TRACE(preview ? "preview" : "render");
        RecordedJob job(preview);
        RasterImage in = TestPicture(40, 30), out;
        const RasterImage* brush = Assets().PictureWithAlpha(kPaintBrush3DAsset);
        ASSERT_NE(brush, nullptr);
        ASSERT_TRUE(
            RenderReliefBrushStrokes(in, out, {50, 50, 50, 130, 130, false}, *brush, job.ctx).ok());
        const std::vector<std::string> shown = job.Shown();
        ASSERT_GE(shown.size(), 4u);
        EXPECT_EQ(shown.front(), Progress(0, 100, 1, 1));
        EXPECT_EQ(shown.back(), Progress(101, 100, 1, 1));
        int levelReports = 0, previous = -1;
        for (size_t i = 1; i + 1 < shown.size(); ++i) {
            if (shown[i] == "S") continue;
            ++levelReports;
            EXPECT_EQ(shown[i - 1], "S") << i;
            const int current = std::stoi(shown[i].substr(2));
            EXPECT_EQ(shown[i], Progress(current, 1650, 1, 1));
            EXPECT_GE(current, previous);
            previous = current;
        }
        // The preview shows the painting but reports no levels.
        if (preview)
            EXPECT_EQ(levelReports, 0);
        else
            EXPECT_GT(levelReports, 10);
    }
}

}  // namespace
}  // namespace bv
