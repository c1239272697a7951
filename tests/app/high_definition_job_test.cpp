// The high-definition render on the render job's worker: the window's sizes
// and limit, refusals before anything is allocated, the same picture and the
// same generator as the session's render, and a cancelled render.

#include "app/high_definition_job.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "app/render_session.h"
#include "io/png_codec.h"

namespace bv {
namespace {

RasterImage Fixture() {
    Result<RasterImage> f = ReadPng(std::string(BRUSHVALE_TEST_DATA_DIR) + "/golden/fixture.png");
    EXPECT_TRUE(f.ok());
    return f.ok() ? *f : RasterImage();
}

// A session that has painted the fixture with the custom-brush style.
void Paint(EngineSession& session, const RasterImage& source) {
    ASSERT_TRUE(session.Parameters().SelectCode(7));
    RasterImage result = source;
    ASSERT_TRUE(session.Render(source, result).ok());
    ASSERT_FALSE(session.PaintedStrokes().strokes.empty());
}

HighDefinitionOutcome RunJob(HighDefinitionInputs in, bool cancelAtOnce) {
    EngineSession workerSession(BRUSHVALE_ASSET_DIR);
    RenderJob worker(workerSession, {});
    std::promise<HighDefinitionOutcome> done;
    HighDefinitionJob* self = nullptr;
    HighDefinitionJob job(worker, {[&](int, int) {
                                       EXPECT_EQ(std::this_thread::get_id(), worker.WorkerThread());
                                       if (cancelAtOnce) self->Cancel();
                                   },
                                   [&](HighDefinitionOutcome o) { done.set_value(std::move(o)); }});
    self = &job;
    EXPECT_TRUE(job.Start(std::move(in)).ok());
    HighDefinitionOutcome outcome = done.get_future().get();
    job.Wait();
    EXPECT_FALSE(job.Running());
    return outcome;
}

TEST(HighDefinitionJob, SizesLimitAndRefusals) {
    EXPECT_EQ(HighDefinitionSize(120, 100, 250), (PictureSize{300, 250}));
    EXPECT_EQ(LimitHighDefinitionPercent(400, 120, 100), 400);
    // 4000 x 3000 at 1000 % would be 40 000 wide: lowered to 20000 / 4000 * 100.
    EXPECT_EQ(LimitHighDefinitionPercent(1000, 4000, 3000), 500);
    EXPECT_EQ(LimitHighDefinitionPercent(1000, 3000, 7000), 285);

    EngineSession session(BRUSHVALE_ASSET_DIR);
    EXPECT_FALSE(HighDefinitionSnapshot(session, 120, 100, 200).ok());  // nothing painted yet
    const RasterImage source = Fixture();
    Paint(session, source);
    EXPECT_FALSE(HighDefinitionSnapshot(session, 120, 100, 99).ok());
    EXPECT_FALSE(HighDefinitionSnapshot(session, 120, 100, 1001).ok());
    // 20 000 x 20 000 is within the side limit but over 300 million pixels:
    // refused with the reason, before the render could allocate it.
    const Result<HighDefinitionInputs> huge = HighDefinitionSnapshot(session, 4000, 4000, 500);
    ASSERT_FALSE(huge.ok());
    EXPECT_NE(huge.message().find("too large"), std::string::npos);
    EXPECT_TRUE(HighDefinitionSnapshot(session, 4000, 3000, 500).ok());
}

TEST(HighDefinitionJob, PaintsWhatTheSessionPaintsAndStopsWhenCancelled) {
    const RasterImage source = Fixture();
    EngineSession session(BRUSHVALE_ASSET_DIR);
    Paint(session, source);
    // A brush index the standard set lacks makes the render draw from the generator.
    EngineSession reference(BRUSHVALE_ASSET_DIR);
    Paint(reference, source);
    Result<HighDefinitionInputs> in =
        HighDefinitionSnapshot(session, source.width(), source.height(), 250);
    ASSERT_TRUE(in.ok());
    ASSERT_EQ(in->brushes.size(), 4u);
    for (size_t i = 0; i < in->strokes.size(); i += 7) in->strokes[i].brush = 9;
    HighDefinitionInputs cancelled = *in;
    const HighDefinitionOutcome outcome = RunJob(std::move(*in), false);
    ASSERT_TRUE(outcome.status.ok()) << outcome.status.message();
    EXPECT_FALSE(outcome.cancelled);

    RasterImage expected;
    StrokeList strokes = reference.PaintedStrokes().strokes;
    for (size_t i = 0; i < strokes.size(); i += 7) strokes[i].brush = 9;
    std::vector<RasterImage> brushes;
    for (const char* name : kPainting4BrushAssets)
        brushes.push_back(*reference.Assets().PictureWithAlpha(name));
    RenderContext ctx(reference.State(), reference.Random());
    ASSERT_TRUE(RenderStrokeListHD(strokes, source.width(), source.height(), 2.5,
                                   reference.Frames().fillColour, brushes,
                                   reference.Parameters().Slot(4), ctx, expected)
                    .ok());
    EXPECT_EQ(outcome.picture.width(), 240);  // 96 x 72 at 250 %
    EXPECT_TRUE(outcome.picture.SamePixels(expected));
    EXPECT_EQ(outcome.random.state(), reference.Random().state());

    // Cancelled at its first report: the first strokes' half-size picture comes back.
    const HighDefinitionOutcome stopped = RunJob(std::move(cancelled), true);
    EXPECT_TRUE(stopped.status.ok());
    EXPECT_TRUE(stopped.cancelled);
    EXPECT_EQ(stopped.picture.width(), 120);
}

}  // namespace
}  // namespace bv
