/*
 * Tests Finalize, the step that ends a render run: it cuts the drawn picture to the source size,
 * frames it and writes text when the finishing options ask, clears the busy flag and reports to
 * FinishingEvents and the ProgressView. The Render fixture puts state, reporter and context where
 * a run would be just before calling Finalize. Its RecordingView and text callback record what
 * happened, so each test checks pixels, the FinalizeOutcome fields and the order of events.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/progress.h"
#include "core/pseudo_random.h"
#include "finishing/finalize.h"
#include "support/test_pictures.h"

namespace bv {
namespace {

using test::RandomPicture;

// The events of the finishing and the progress, in the order they came.
class RecordingView : public FinishingEvents, public ProgressView {
  public:
    void FinishingStarted() override { steps.push_back("started"); }
    void FinishingEnded() override { steps.push_back("ended"); }
    void RunInterrupted() override { steps.push_back("interrupted"); }
    void ResultReplaced() override { steps.push_back("result replaced"); }
    void ProgressEnded() override { steps.push_back("progress ended"); }
    std::vector<std::string> steps;
};

// A render at the point where its run procedure calls Finalize.
struct Render {
    RenderState state;
    PseudoRandom random{1};
    RecordingView view;
    // Members are built in declaration order, so state, random and view must come before the
    // reporter and the context that are built from them.
    ProgressReporter reporter{state, &view};
    RenderContext ctx{state, random, &reporter};
    std::vector<std::string> textCalls;
    FinalizeInputs in;

    // Sets the run as in progress: busy is on and the reporter is displaying. The frame is simple
    // with margin 10, no stroke painter is given, and the text callback only records the size it
    // was handed and succeeds.
    Render(int sw, int sh) {
        state.busy = true;
        reporter.ReportProgress(0, 100, 1, 1);  // the kernel's display is showing
        in.sourceWidth = sw;
        in.sourceHeight = sh;
        in.frames.kind = kSimpleFrame;
        in.frames.margin = 10;
        in.frames.fillColour = RgbColour(1, 2, 3);
        in.events = &view;
        in.randomStrokes = nullptr;
        in.text = [this](RasterImage& result) {
            textCalls.push_back(std::to_string(result.width()) + "x" +
                                std::to_string(result.height()));
            return Status::Ok();
        };
    }
};

// The finishing options are left untouched here. The 50 x 40 picture is cut from its centre to the
// 30 x 20 source, offset by (50 - 30) / 2 = 10 and (40 - 20) / 2 = 10. No text runs, and neither
// an interruption nor a progress end is reported.
TEST(Finalize, WithEveryOptionOffTheResultIsTheSourceSizedCentre) {
    Render render(30, 20);
    const RasterImage drawn = RandomPicture(50, 40, 2);
    RasterImage result = drawn;
    const FinalizeOutcome out = Finalize(result, render.in, render.ctx);

    ASSERT_EQ(result.width(), 30);
    ASSERT_EQ(result.height(), 20);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x)
            ASSERT_EQ(result.GetPixel(x, y), drawn.GetPixel(10 + x, 10 + y)) << x << "," << y;
    EXPECT_FALSE(out.interrupted);
    EXPECT_EQ(out.naturalWidth, 30);
    EXPECT_EQ(out.naturalHeight, 20);
    EXPECT_TRUE(out.frame.ok());
    EXPECT_FALSE(render.state.busy);
    EXPECT_TRUE(render.textCalls.empty());
    EXPECT_EQ(render.view.steps, (std::vector<std::string>{"started", "result replaced", "ended"}));
}

// A cancel request makes the run interrupted. Even with frame and text on, the partial picture is
// left as it is, but the progress display is ended, busy is cleared and the natural size is still
// the source size.
TEST(Finalize, AnInterruptedRenderIsOnlyTidiedUp) {
    Render render(30, 20);
    render.ctx.Finishing().addFrame = true;
    render.ctx.Finishing().addText = true;
    render.state.cancelRequested = true;
    const RasterImage partial = RandomPicture(50, 40, 3);
    RasterImage result = partial;
    ASSERT_TRUE(render.reporter.Displaying());
    const FinalizeOutcome out = Finalize(result, render.in, render.ctx);

    EXPECT_TRUE(out.interrupted);
    EXPECT_TRUE(result.SamePixels(partial));  // no cut, no frame
    EXPECT_TRUE(render.textCalls.empty());
    EXPECT_FALSE(render.reporter.Displaying());
    EXPECT_FALSE(render.state.busy);
    EXPECT_EQ(out.naturalWidth, 30);
    EXPECT_EQ(out.naturalHeight, 20);
    EXPECT_EQ(render.view.steps,
              (std::vector<std::string>{"started", "interrupted", "progress ended",
                                        "result replaced", "ended"}));
}

// Margin 10 around 30 x 20 gives 40 x 30, and the text callback saw 40 x 30. So text is written
// after framing, and the natural size is the framed size.
TEST(Finalize, TextIsWrittenOnTheFramedResult) {
    Render render(30, 20);
    render.ctx.Finishing().addFrame = true;
    render.ctx.Finishing().addText = true;
    RasterImage result = RandomPicture(30, 20, 4);
    FinalizeOutcome out = Finalize(result, render.in, render.ctx);
    EXPECT_EQ(render.textCalls, std::vector<std::string>{"40x30"});
    EXPECT_EQ(out.naturalWidth, 40);
    EXPECT_TRUE(out.text.ok());

    // A text that cannot be written is reported; the framed result stays.
    Render failing(30, 20);
    // Only text is on here, so the failed text leaves the 30-wide cut picture. Its message comes
    // back in out.text, and busy is still cleared.
    failing.ctx.Finishing().addText = true;
    failing.in.text = [](RasterImage&) { return Status::Error("no usable font"); };
    result = RandomPicture(30, 20, 4);
    out = Finalize(result, failing.in, failing.ctx);
    EXPECT_EQ(out.text.message(), "no usable font");
    EXPECT_EQ(result.width(), 30);
    EXPECT_FALSE(failing.state.busy);
}

// With no stroke painter the brushstrokes frame fails with its unavailable message, yet the cut
// still happens: 34 x 24 to 30 x 20 is offset by 2, so pixel (0, 0) comes from (2, 2).
TEST(Finalize, AFrameThatCannotBeDrawnLeavesTheSourceSizedResultAndSaysWhy) {
    Render render(30, 20);
    render.ctx.Finishing().addFrame = true;
    render.in.frames.kind = kBrushstrokesFrame;
    const RasterImage drawn = RandomPicture(34, 24, 6);
    RasterImage result = drawn;
    const FinalizeOutcome out = Finalize(result, render.in, render.ctx);
    EXPECT_EQ(out.frame.message(), kBrushstrokesUnavailableMessage);
    ASSERT_EQ(result.width(), 30);
    ASSERT_EQ(result.height(), 20);
    EXPECT_EQ(result.GetPixel(0, 0), drawn.GetPixel(2, 2));
    EXPECT_FALSE(render.state.busy);
}

TEST(Finalize, TheTextOverlayStepWritesOnTheFramedPicture) {
    Render render(120, 60);
    render.ctx.Finishing().addFrame = true;
    render.ctx.Finishing().addText = true;
    // Margin 40 makes the framed picture 160 x 100 with the picture at margin / 2 = 20, the bound
    // the pixel check below uses.
    render.in.frames.margin = 40;
    TextSettings text;
    text.colour = static_cast<int>(RgbColour(255, 255, 0));
    render.in.text = TextOverlayStep(text, true, 120, 60);
    RasterImage result(120, 60);
    result.Fill(RgbColour(0, 0, 90));
    RasterImage untexted = result;
    const FinalizeOutcome out = Finalize(result, render.in, render.ctx);
    ASSERT_TRUE(out.text.ok()) << out.text.message();
    ASSERT_EQ(result.width(), 160);
    ASSERT_EQ(result.height(), 100);

    // The second run frames a copy without text. busy is set again, as at the start of a run,
    // because the first call cleared it.
    render.ctx.Finishing().addText = false;
    render.state.busy = true;
    ASSERT_TRUE(Finalize(untexted, render.in, render.ctx).frame.ok());
    EXPECT_FALSE(result.SamePixels(untexted));
    // The text keeps off the frame margin.
    for (int y = 0; y < result.height(); ++y)
        for (int x = 0; x < result.width(); ++x)
            if (x < 20 || y < 20 || x >= 140 || y >= 80) {
                ASSERT_EQ(result.GetPixel(x, y), untexted.GetPixel(x, y)) << x << "," << y;
            }
}

}  // namespace
}  // namespace bv
