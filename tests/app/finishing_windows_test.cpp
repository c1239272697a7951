/*
 * Checks the order in which a render's finishing is shown through FinishingWindows, both when
 * Finalize is called directly and when an EngineSession renders. RecordingWindows turns each
 * window call into a named step. Finishing wires a RenderState, generator, reporter and context
 * together, so that Finalize's events reach FinishingWindowSteps and from there the recorder. The
 * first test compares the step lists of four ways through the finishing. The second checks a
 * session render for each combination of batch and minimised flags, and then
 * RequestsAfterFinishing for an interrupted outcome.
 */
#include "app/finishing_windows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/asset_store.h"
#include "app/render_session.h"
#include "core/progress.h"
#include "core/pseudo_random.h"
#include "styles/catalogue.h"
#include "support/test_pictures.h"

namespace bv {
namespace {

using test::RandomPicture;
using Steps = std::vector<std::string>;

// The windows, as a list of the steps they were asked to do.
class RecordingWindows : public FinishingWindows, public ProgressView {
  public:
    // The recorder is also the reporter's ProgressView, so "progress ended" lands in the same list
    // as the window steps, in call order.
    void LowerStayOnTopWindows() override { steps.push_back("lower"); }
    void RestoreStayOnTopWindows() override { steps.push_back("restore"); }
    void StopPercentageTimerOff() override { steps.push_back("timer off"); }
    void ShowNormalCursor() override { steps.push_back("cursor"); }
    void ShowHourglass() override { steps.push_back("hourglass"); }
    void CentreImages() override { steps.push_back("centre"); }
    void FramePictureFitted() override { steps.push_back("fitted"); }
    void BrushBorderVeil(bool shown) override { steps.push_back(shown ? "veil on" : "veil off"); }
    void ProgressEnded() override { steps.push_back("progress ended"); }
    Steps steps;
};

// A brushstroke painter that leaves the strips in the fill colour.
Status FillOnlyStrokes(const RasterImage&, RasterImage&, const StrokeSlots&, RenderContext&) {
    // Drawing nothing and returning Ok lets the brushstroke-border case run its whole finishing
    // without a real painter.
    return Status::Ok();
}

// A render at the point where it is finalised, its finishing shown by the windows.
struct Finishing {
    RenderState state;
    PseudoRandom random{1};
    AssetStore assets;
    RecordingWindows windows;
    // Members are built in declaration order: steps needs windows, reporter needs state and
    // windows, and ctx needs state, random and reporter, so moving a member above what it uses
    // would hand it an unbuilt object.
    FinishingWindowSteps steps{windows};
    ProgressReporter reporter{state, &windows};
    RenderContext ctx{state, random, &reporter};
    FinalizeInputs in;

    Finishing(int kind, bool addFrame) {
        // Busy is set and one report is made so the render looks as it does when it is under way
        // at finalising.
        state.busy = true;
        reporter.ReportProgress(0, 100, 1, 1);  // the kernel's display is showing
        ctx.SetAssets(&assets);
        ctx.Finishing().addFrame = addFrame;
        // These sizes match the 30 x 20 picture each case finalises.
        in.sourceWidth = 30;
        in.sourceHeight = 20;
        in.frames.kind = kind;
        in.frames.margin = 10;
        in.randomStrokes = &FillOnlyStrokes;
        in.events = &steps;
    }
};

TEST(FinishingWindowSteps, EachWayThroughTheFinishingShowsItsSteps) {
    struct Case {
        const char* name;
        int kind;
        bool addFrame;
        bool interrupted;
        Steps steps;
    };
    const Case cases[] = {
        {"no frame", kSimpleFrame, false, false, {"lower", "timer off", "centre", "restore"}},
        {"interrupted",
         kSimpleFrame,
         true,
         true,
         {"lower", "timer off", "cursor", "progress ended", "centre", "restore"}},
        {"frame picture",
         kRealisticFrame,
         true,
         false,
         {"lower", "timer off", "hourglass", "cursor", "fitted", "centre", "restore"}},
        {"brushstroke border",
         kBrushstrokesFrame,
         true,
         false,
         {"lower", "timer off", "centre", "veil on", "hourglass", "cursor", "veil off", "centre",
          "restore"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Finishing finishing(c.kind, c.addFrame);
        // With cancelRequested set before Finalize, the interrupted path shows the cursor and ends
        // the progress instead of drawing a frame.
        finishing.state.cancelRequested = c.interrupted;
        RasterImage result = RandomPicture(30, 20, 2);
        const FinalizeOutcome out = Finalize(result, finishing.in, finishing.ctx);
        EXPECT_TRUE(out.frame.ok()) << out.frame.message();
        // The whole vector is compared, so order and repeats count; the brushstroke border centres
        // twice, once before the veil and once after.
        EXPECT_EQ(finishing.windows.steps, c.steps);
    }
}

// The session shows its renders' finishing through the windows it was given,
// and says what becomes of the drawing-parameters window.
TEST(FinishingWindowSteps, TheSessionShowsItsFinishingAndFollowsTheBatchAndThumbnailState) {
    struct Case {
        bool batchShown, minimised;
    };
    for (const Case& c :
         {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
        // The trace reads as two digits, for example "10" for batch shown and not minimised.
        SCOPED_TRACE(std::to_string(c.batchShown) + std::to_string(c.minimised));
        EngineSession session;
        RecordingWindows windows;
        session.SetFinishingWindows(&windows);
        session.Parameters().SelectCode(kNoEffectCode);
        const RasterImage source = RandomPicture(8, 6, 5);
        RasterImage result = source;
        RenderContext ctx(session.State(), session.Random(), &session.Reporter());
        const RenderRequest request{source,           result,         session.Parameters(),
                                    session.Frames(), session.Text(), c.batchShown,
                                    c.minimised};
        ASSERT_TRUE(session.Render(request, ctx).ok());
        // A no-effect render without a frame gives the same four steps as the "no frame" case
        // above.
        EXPECT_EQ(windows.steps, (Steps{"lower", "timer off", "centre", "restore"}));
        // Reopening is asked only when the batch window is not shown, and minimising follows the
        // minimised flag.
        EXPECT_EQ(session.LastWindowRequests().reopenParametersWindow, !c.batchShown);
        EXPECT_EQ(session.LastWindowRequests().minimiseParametersWindow, c.minimised);
    }

    // An interrupted render asks neither.
    FinalizeOutcome interrupted;
    interrupted.interrupted = true;
    // Even with minimised true, an interrupted outcome asks for neither.
    const WindowRequests none = RequestsAfterFinishing(interrupted, false, true);
    EXPECT_FALSE(none.reopenParametersWindow);
    EXPECT_FALSE(none.minimiseParametersWindow);
}

}  // namespace
}  // namespace bv
