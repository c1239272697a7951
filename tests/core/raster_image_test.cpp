#include <gtest/gtest.h>

#include "core/canvas.h"
#include "core/progress.h"
#include "core/pseudo_random.h"
#include "core/raster_image.h"

namespace bv {
namespace {

TEST(RasterImage, RowsArePaddedToFourBytesAndCopiesAreDeep) {
    RasterImage a(5, 3);
    EXPECT_EQ(a.stride(), 16u);  // 15 bytes rounded up
    a.SetPixel(4, 2, RgbColour(1, 2, 3));
    RasterImage b = a;
    b.SetPixel(4, 2, kWhite);
    EXPECT_EQ(a.GetPixel(4, 2), RgbColour(1, 2, 3));
    EXPECT_EQ(a.row(2)[12], 3);  // blue first in memory
    EXPECT_EQ(a.row(2)[14], 1);
}

TEST(RasterImage, FormatConversionKeepsColoursAndMakesOpaqueAlpha) {
    RasterImage a(2, 2);
    a.Fill(RgbColour(10, 20, 30));
    a.SetFormat(PixelFormat::Bgra32);
    EXPECT_EQ(a.GetPixel(1, 1), RgbColour(10, 20, 30));
    EXPECT_EQ(a.Alpha(1, 1), 255);
    a.SetFormat(PixelFormat::Bgr24);
    EXPECT_EQ(a.GetPixel(0, 1), RgbColour(10, 20, 30));
}

TEST(PseudoRandom, FollowsTheLinearCongruentialSequence) {
    PseudoRandom r(1969);
    // state = 1969 * 134775813 + 1 mod 2^32
    const uint32_t s1 = 1969u * 134775813u + 1u;
    EXPECT_EQ(r.RandomInt(1000), static_cast<int>((uint64_t{s1} * 1000) >> 32));
    EXPECT_EQ(r.state(), s1);
    const uint32_t before = r.state();
    EXPECT_EQ(r.RandomInt(0), 0);
    EXPECT_NE(r.state(), before) << "RandomInt(0) still advances the generator";
    PseudoRandom f(0);
    EXPECT_DOUBLE_EQ(f.RandomFloat(), 1.0 / 4294967296.0);
}

struct RecordingView : ProgressView {
    int started = 0, ended = 0, confirmed = 0, declined = 0, asked = 0;
    bool answer = true;
    void ProgressStarted() override { ++started; }
    void ProgressEnded() override { ++ended; }
    bool ConfirmInterrupt() override {
        ++asked;
        return answer;
    }
    void InterruptConfirmed() override { ++confirmed; }
    void InterruptDeclined() override { ++declined; }
};

TEST(ProgressReporter, PositionsPhasesAndTheEndOfTheDisplay) {
    RenderState state;
    RecordingView view;
    ProgressReporter reporter(state, &view);
    reporter.ReportProgress(0, 10, 1, 1);
    EXPECT_EQ(view.started, 0) << "nothing is shown while no job is busy";
    state.busy = true;
    reporter.ReportProgress(0, 10, 2, 3);
    EXPECT_EQ(view.started, 0) << "only (0, total, 1, n) starts the display";
    reporter.ReportProgress(0, 10, 1, 3);
    EXPECT_EQ(view.started, 1);
    reporter.ReportProgress(100, 100, 2, 3);
    EXPECT_EQ(reporter.PercentLabel(), "67%");
    EXPECT_TRUE(reporter.Displaying());
    reporter.ReportProgress(101, 100, 3, 3);
    EXPECT_EQ(view.ended, 1);
    EXPECT_FALSE(reporter.Displaying());
    state.progressSuppressed = true;
    reporter.ReportProgress(0, 10, 1, 1);
    EXPECT_EQ(view.started, 1);
}

TEST(ProgressReporter, StopPercentageAsksAndHonoursTheAnswer) {
    RenderState state;
    state.busy = true;
    RecordingView view;
    ProgressReporter reporter(state, &view);
    reporter.SetStopLabel("40");
    view.answer = false;
    int asksAt = -1;
    for (int row = 0; row < 100 && asksAt < 0; ++row) {
        reporter.ReportProgress(row, 100, 1, 1);
        if (view.asked) asksAt = row;
    }
    EXPECT_EQ(asksAt, 40);  // 40 * 101 / 100 = 40
    EXPECT_FALSE(state.cancelRequested) << "Cancel lets the render go on";
    EXPECT_EQ(reporter.StopLabel(), "100");
    EXPECT_EQ(view.declined, 1);

    reporter.SetStopLabel("40");
    view.answer = true;
    reporter.ReportProgress(50, 100, 1, 1);
    EXPECT_TRUE(state.cancelRequested);
    EXPECT_EQ(view.confirmed, 1);
    EXPECT_FALSE(reporter.Displaying()) << "OK ends the display";
}

TEST(ProgressReporter, EscapeAsksButCancelChangesNothingAndOkOnlyStops) {
    RenderState state;
    state.busy = true;
    RecordingView view;
    ProgressReporter reporter(state, &view);
    reporter.SetStopLabel("60");
    reporter.ReportProgress(0, 100, 1, 1);
    view.answer = false;
    reporter.EscapeInterrupt();
    EXPECT_EQ(view.asked, 1);
    EXPECT_FALSE(state.cancelRequested);
    EXPECT_EQ(reporter.StopLabel(), "60") << "unlike the interrupt command, Cancel keeps it";
    EXPECT_EQ(view.declined, 0);

    view.answer = true;
    reporter.EscapeInterrupt();
    EXPECT_TRUE(state.cancelRequested);
    EXPECT_TRUE(reporter.Displaying()) << "the run ends the display itself";
    EXPECT_EQ(view.ended, 0);
}

TEST(ProgressReporter, StopAtHundredNeverInterruptsAndBatchDoesNotAsk) {
    RenderState state;
    state.busy = true;
    RecordingView view;
    ProgressReporter reporter(state, &view);
    for (int row = 0; row < 100; ++row) reporter.ReportProgress(row, 100, 1, 1);
    EXPECT_EQ(view.asked, 0);
    EXPECT_FALSE(state.cancelRequested);

    reporter.SetStopLabel("10");
    reporter.SetBatchOrScriptShown(true);
    reporter.ReportProgress(0, 100, 1, 1);
    reporter.ReportProgress(20, 100, 1, 1);
    EXPECT_EQ(view.asked, 0);
    EXPECT_TRUE(state.cancelRequested);
}

TEST(Canvas, FillRectIsClippedAndDrawBlendsMarkedAlpha) {
    RasterImage img(4, 4);
    Canvas canvas(img);
    canvas.brush.colour = kWhite;
    canvas.FillRect({-2, -2, 2, 2});
    EXPECT_EQ(img.GetPixel(1, 1), kWhite);
    EXPECT_EQ(img.GetPixel(2, 2), kBlack);

    RasterImage stamp(1, 1, PixelFormat::Bgra32);
    stamp.row(0)[0] = 255;  // blue
    stamp.row(0)[3] = 128;
    stamp.SetAlphaMark(true);
    canvas.Draw(3, 3, stamp);
    EXPECT_EQ(ColourBlue(img.GetPixel(3, 3)), (255 * 128 + 127) / 255);
    stamp.SetAlphaMark(false);
    canvas.Draw(3, 3, stamp);
    EXPECT_EQ(ColourBlue(img.GetPixel(3, 3)), 255);
}

}  // namespace
}  // namespace bv
