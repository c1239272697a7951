/*
 * Tests the script runner on a real engine session and document, as the command line runs it. The
 * fixture's render callback counts renders and opens a fresh progress slot for each one. It also
 * records the don't-erase flag each render sees, and a stop hook cancels once a set number of
 * renders is reached. Each run seeds the session's random generator with the same value. Rendered
 * then repeats single styles in a separate session with that seed, so results can be compared
 * pixel for pixel.
 */
#include "automation/script_run.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/render_session.h"
#include "core/geometry.h"
#include "support/test_pictures.h"

namespace bv {
namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 48;
constexpr uint32_t kSeed = 7;

// The highest bar position of each render.
class RenderProgress : public ProgressView {
  public:
    // Reports that arrive before any render has opened a slot are dropped, and each slot keeps the
    // highest percent it was sent.
    void ProgressPosition(int percent) override {
        if (!highest.empty()) highest.back() = std::max(highest.back(), percent);
    }
    std::vector<int> highest;
};

// A script run on a real session and document, as the command line makes it.
class ScriptRunTest : public testing::Test {
  protected:
    ScriptRunTest() : session(BRUSHVALE_ASSET_DIR) {
        session.Reporter().SetView(&progress);
        // The document renders through the session's state, and its start pictures are the source
        // on both sides.
        session.Reporter().SetUnattended(true);
        document.AttachRenderState(&session.State());
        EXPECT_TRUE(document.Start(source, source).ok());
    }

    ScriptEnvironment Environment() {
        ScriptEnvironment env{document, session.Parameters(), session.Reporter(), session.State(),
                              [this](const RasterImage& src, RasterImage& result) {
                                  ++renders;
                                  progress.highest.push_back(0);
                                  // The flag is read as each render starts, which is how the test
                                  // sees the one-style lifetime of the don't-erase line.
                                  dontEraseSeen.push_back(session.Parameters().dontEraseBackground);
                                  return session.Render(src, result);
                              }};
        // A limit of 0 never stops the run.
        env.stopRequested = [this] { return stopAfterRenders > 0 && renders >= stopAfterRenders; };
        return env;
    }

    ScriptRunOutcome Run(const std::vector<std::vector<std::string>>& lines) {
        ScriptGrid grid;
        for (size_t i = 0; i < lines.size(); ++i) {
            const std::vector<std::string>& cells = lines[i];
            // {code, column 1, ..., column 5}
            grid.SetCell(kScriptCodeColumn, static_cast<int>(i) + 1, cells[0]);
            for (size_t c = 1; c < cells.size(); ++c)
                grid.SetCell(static_cast<int>(c), static_cast<int>(i) + 1, cells[c]);
        }
        ScriptEnvironment env = Environment();
        // Seeding just before the run makes the run's randomness match a Rendered call seeded the
        // same way.
        session.Random().SeedRandom(kSeed);
        return runner.Run(grid, env);
    }

    // A render of one style on the given pictures, as the script's lines make it.
    RasterImage Rendered(StyleCode code, const RasterImage& from, RasterImage current) {
        // A separate session keeps the fixture's parameters and state untouched by the reference
        // render.
        EngineSession other(BRUSHVALE_ASSET_DIR);
        other.Parameters().SelectCode(code);
        other.Random().SeedRandom(kSeed);
        EXPECT_TRUE(other.Render(from, current).ok());
        return current;
    }

    int HistoryCount() const { return document.GetHistory().HistoryCount(); }

    const RasterImage source = test::BandedPicture(kWidth, kHeight);
    EngineSession session;
    Document document;
    RenderProgress progress;
    ScriptRunner runner;
    int renders = 0;
    int stopAfterRenders = 0;
    std::vector<bool> dontEraseSeen;
};

TEST_F(ScriptRunTest, StyleLinesReadTheSourceUnlessASwapStandsBetween) {
    // Both styles draw from the source, and the second draws over the first one's result.
    ASSERT_EQ(Run({{"1"}, {"12"}}).end, ScriptRunEnd::Completed);
    EXPECT_TRUE(
        document.ResultImage().SamePixels(Rendered(12, source, Rendered(1, source, source))));
    EXPECT_TRUE(document.SourceImage().SamePixels(source));

    ASSERT_TRUE(document.Start(source, source).ok());
    ASSERT_EQ(Run({{"1"}, {"110"}, {"12"}}).end, ScriptRunEnd::Completed);
    const RasterImage sketch = Rendered(1, source, source);
    // After the swap the first result is what the next style reads, while the source picture is
    // its starting result.
    EXPECT_TRUE(document.ResultImage().SamePixels(Rendered(12, sketch, source)));
    // The run-start source is back in the left panel.
    EXPECT_TRUE(document.SourceImage().SamePixels(source));
}

TEST_F(ScriptRunTest, StoredResultComesBackAfterAStyleLine) {
    const RasterImage before = document.ResultImage();
    ASSERT_EQ(Run({{"106"}, {"1"}, {"108"}}).end, ScriptRunEnd::Completed);
    EXPECT_TRUE(document.ResultImage().SamePixels(before));
    ASSERT_TRUE(runner.StoredBitmap().has_value());
    EXPECT_EQ(renders, 1);
}

TEST_F(ScriptRunTest, StopLineEndsOnlyTheNextRender) {
    // How far the bar gets in a whole render of this picture.
    ASSERT_EQ(Run({{"1"}}).end, ScriptRunEnd::Completed);
    const int whole = progress.highest[0];
    EXPECT_GT(whole, 90);

    const int before = HistoryCount();
    // The stop line caps only the next render. The one after it reaches the whole render's height
    // again, and the stop percentage ends back at 100.
    ASSERT_EQ(Run({{"114", "30"}, {"1"}, {"1"}}).end, ScriptRunEnd::Completed);
    ASSERT_EQ(progress.highest.size(), 3u);
    EXPECT_GE(progress.highest[1], 30);
    EXPECT_LT(progress.highest[1], 50);  // the first report at or past 30 %
    EXPECT_EQ(progress.highest[2], whole);
    EXPECT_EQ(session.Reporter().StopPercentage(), 100);
    // Two result entries and the restored source.
    EXPECT_EQ(HistoryCount(), before + 3);
}

TEST_F(ScriptRunTest, RotationLinesTurnBothPicturesWithoutHistory) {
    const int before = HistoryCount();
    // A single line turns the picture a quarter turn of -90.
    ASSERT_EQ(Run({{"103"}}).end, ScriptRunEnd::Completed);
    RasterImage left = source;
    ASSERT_TRUE(QuarterTurn(left, -90).ok());
    EXPECT_TRUE(document.ResultImage().SamePixels(left));
    EXPECT_EQ(HistoryCount(), before + 1);  // only the restored source

    // Two lines each turn +90, and this second run adds one more history entry of its own.
    ASSERT_EQ(Run({{"104"}, {"104"}}).end, ScriptRunEnd::Completed);
    RasterImage twice = left;
    ASSERT_TRUE(QuarterTurn(twice, 90).ok());
    ASSERT_TRUE(QuarterTurn(twice, 90).ok());
    EXPECT_TRUE(document.ResultImage().SamePixels(twice));
    EXPECT_EQ(HistoryCount(), before + 2);
}

TEST_F(ScriptRunTest, CodeCellsThatAreNoStyles) {
    const RasterImage before = document.ResultImage();
    // This code line renders nothing but moves the parameters' list row to 33.
    ASSERT_EQ(Run({{"100"}}).end, ScriptRunEnd::Completed);
    EXPECT_EQ(renders, 0);
    EXPECT_EQ(session.Parameters().listRow(), 33);
    EXPECT_TRUE(document.ResultImage().SamePixels(before));

    // A code cell that is not a number renders style 0.
    ASSERT_EQ(Run({{"abc"}}).end, ScriptRunEnd::Completed);
    EXPECT_EQ(renders, 1);
    EXPECT_EQ(session.Parameters().code(), 0);
    EXPECT_TRUE(document.ResultImage().SamePixels(Rendered(0, source, before)));

    // A code no style has renders "Frame, texture and text only".
    ASSERT_EQ(Run({{"57"}}).end, ScriptRunEnd::Completed);
    EXPECT_EQ(session.Parameters().code(), kNoEffectCode);
}

TEST_F(ScriptRunTest, SlotCellsSetTheSlotsAndEmptyOnesLeaveThem) {
    DrawingParameters& params = session.Parameters();
    params.SelectCode(12);
    const int slot2 = params.Slot(2);
    ASSERT_EQ(Run({{"12", "33", "", "5"}}).end, ScriptRunEnd::Completed);
    EXPECT_EQ(params.Slot(1), 33);
    EXPECT_EQ(params.Slot(2), slot2);
    EXPECT_EQ(params.Slot(3), 5);
}

TEST_F(ScriptRunTest, FrameIsAddedOnceAfterTheLinesAndTheSourceRestored) {
    // The frame is left out of the style render and added by one finishing pass after the last
    // line. The frame setting is back on afterwards, and the code is left at kNoEffectCode.
    session.Parameters().finishing.addFrame = true;
    ASSERT_EQ(Run({{"0"}}).end, ScriptRunEnd::Completed);
    EXPECT_EQ(renders, 2);  // the style without frame, then the finishing pass
    EXPECT_GT(document.ResultImage().width(), kWidth);
    EXPECT_GT(document.ResultImage().height(), kHeight);
    EXPECT_TRUE(document.SourceImage().SamePixels(source));
    EXPECT_TRUE(session.Parameters().finishing.addFrame);
    EXPECT_EQ(session.Parameters().code(), kNoEffectCode);
}

TEST_F(ScriptRunTest, DontEraseLineHoldsForTheNextStyleOnly) {
    // Only the first of the two following styles sees the flag set, and it is clear again after
    // the run.
    ASSERT_EQ(Run({{"113"}, {"27"}, {"27"}}).end, ScriptRunEnd::Completed);
    EXPECT_EQ(dontEraseSeen, (std::vector<bool>{true, false}));
    EXPECT_FALSE(session.Parameters().dontEraseBackground);
}

TEST_F(ScriptRunTest, ResizeInvertAndAutomaticContrastLines) {
    // The resized source is drawn; a size of 1 changes nothing.
    ASSERT_EQ(Run({{"101", "40", "30"}, {"109", "1", "90"}, {"12"}}).end, ScriptRunEnd::Completed);
    EXPECT_EQ(document.ResultImage().width(), 40);
    EXPECT_EQ(document.ResultImage().height(), 30);
    EXPECT_EQ(document.SourceImage().width(), kWidth);

    ASSERT_TRUE(document.Start(source, source).ok());
    ASSERT_EQ(Run({{"112"}}).end, ScriptRunEnd::Completed);
    RasterImage inverted = source;
    ASSERT_TRUE(InvertColours(inverted).ok());
    EXPECT_TRUE(document.ResultImage().SamePixels(inverted));

    // The contrasted source is what the next line copies.
    ASSERT_TRUE(document.Start(source, source).ok());
    // The stored picture equals the source after histogram equalisation at 0.23 and adaptive
    // contrast at 25.
    ASSERT_EQ(Run({{"102"}, {"105"}}).end, ScriptRunEnd::Completed);
    RasterImage contrasted = source;
    ASSERT_TRUE(EqualizeHistogram(contrasted, 0.23f).ok());
    ASSERT_TRUE(AdaptiveContrast(contrasted, contrasted, 25).ok());
    EXPECT_TRUE(runner.StoredBitmap()->SamePixels(contrasted));
}

TEST_F(ScriptRunTest, CancelStopsAtOnceAndKeepsWhatTheScriptMade) {
    session.Parameters().finishing.addFrame = true;
    stopAfterRenders = 2;
    const ScriptRunOutcome outcome = Run({{"1"}, {"110"}, {"12"}, {"1"}});
    EXPECT_EQ(outcome.end, ScriptRunEnd::Cancelled);
    EXPECT_EQ(outcome.lastRow, 3);
    EXPECT_EQ(renders, 2);
    // No finishing pass, no restored source: the swapped picture stays left.
    EXPECT_EQ(document.ResultImage().width(), kWidth);
    EXPECT_FALSE(document.SourceImage().SamePixels(source));
    EXPECT_TRUE(session.Parameters().finishing.addFrame);
}

TEST_F(ScriptRunTest, BadValuesEndTheRunWithTheLineNamed) {
    session.Parameters().finishing.texture = true;
    const struct {
        std::vector<std::vector<std::string>> lines;
        const char* message;
    } cases[] = {
        {{{"114", "30"}, {"1", "much"}}, "Script line 2: the value \"much\" of slot 1"},
        {{{"1"}, {"114", "half"}}, "Script line 2: the stop percentage \"half\""},
    };
    for (const auto& c : cases) {
        const ScriptRunOutcome outcome = Run(c.lines);
        EXPECT_EQ(outcome.end, ScriptRunEnd::Failed);
        EXPECT_NE(outcome.error.message().find(c.message), std::string::npos)
            << outcome.error.message();
        EXPECT_TRUE(session.Parameters().finishing.texture);
        EXPECT_EQ(session.Reporter().StopPercentage(), 100);
    }
}

}  // namespace
}  // namespace bv
