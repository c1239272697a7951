// The brushstroke styles: repeatability, the documented edge cases, tiny
// pictures, the brushstrokes frame's use of the random stroke painter and
// cancellation.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "brushstroke_test_support.h"
#include "core/tone.h"
#include "kernels/brushstroke.h"

namespace bv {
namespace {

using testing_brush::BrushSheet;
using testing_brush::DifferingPixels;
using testing_brush::PhotoCrop;
using testing_brush::RandomPicture;
using testing_brush::TestPaperTable;

// The settings of the two kernels from their five slots in slot order.
WatercolourWalkSettings WalkSettings(std::array<int, 5> slots) {
    // Reads the five slots into settings, then points the brush sheet and paper table at the
    // fixtures. Those fixtures return references to function-local statics built once, so the
    // pointers stay valid for the whole test run.
    WatercolourWalkSettings s = FromSlots<WatercolourWalkSettings>(SlotValues(slots));
    s.brushes.brushSheet = &BrushSheet();
    s.watercolour = &TestPaperTable();
    return s;
}

// Same slot reading as WalkSettings, but the expressive painting gets only the brush sheet and no
// paper table.
ExpressivePaintingSettings ExpressiveSettings(std::array<int, 5> slots) {
    ExpressivePaintingSettings s = FromSlots<ExpressivePaintingSettings>(SlotValues(slots));
    s.brushes.brushSheet = &BrushSheet();
    return s;
}

// Options shared by every random-stroke call that should paint normally: underpainting on and the
// shared brush sheet. All other fields keep their defaults.
RandomStrokeOptions Style15Options() {
    RandomStrokeOptions o;
    o.underpaint = true;
    o.brushSheet = &BrushSheet();
    return o;
}

// --- Repeatability ---------------------------------------------------------

TEST(BrushstrokeRepeat, SeededKernelsRepeatWhateverTheGeneratorState) {
    // BrushSheet returns an empty picture when the asset cannot be read, so the test stops here
    // instead of failing obscurely inside a kernel.
    ASSERT_FALSE(BrushSheet().empty());
    // PhotoCrop wraps coordinates modulo the photo's size, so this 80 x 60 crop from (200, 150) is
    // always fully defined.
    const RasterImage in = PhotoCrop(200, 150, 80, 60);
    struct Run {
        const char* name;
        std::function<RasterImage(RenderContext&)> render;
    };
    // Each entry renders one kernel from a given context. The loop below runs every entry under
    // two differently seeded contexts.
    const std::vector<Run> runs = {
        {"watercolour walk",
         [&](RenderContext& ctx) {
             RasterImage out;
             EXPECT_TRUE(RenderWatercolourWalk(in, out, WalkSettings({90, 110, 3, 140, 50}), ctx));
             return out;
         }},
        {"random strokes",
         [&](RenderContext& ctx) {
             RasterImage out;
             EXPECT_TRUE(RenderRandomStrokes(in, out, 10, 40, 30, 30, 190, kWhite, nullptr, ctx,
                                             Style15Options()));
             return out;
         }},
        {"expressive",
         [&](RenderContext& ctx) {
             // The expressive painting takes a working copy and a canvas, both starting as the
             // input. Only the canvas is compared.
             RasterImage work = in, canvas = in;
             EXPECT_TRUE(RenderExpressivePainting(work, canvas,
                                                  ExpressiveSettings({20, 25, 70, 85, 215}), ctx));
             return canvas;
         }},
    };
    for (const Run& run : runs) {
        // Seeds 5 and 123456 put the contexts' generators in different states. Identical output
        // therefore shows that these kernels do not depend on the generator state they are handed.
        RenderContext a, b;
        a.Random().SeedRandom(5);
        b.Random().SeedRandom(123456);
        const RasterImage first = run.render(a), second = run.render(b);
        EXPECT_TRUE(first.SamePixels(second)) << run.name;
        // This guards against a kernel that simply returns its input. For 80 x 60 = 4800 pixels,
        // more than 1200 must change.
        EXPECT_GT(DifferingPixels(first, in), in.width() * in.height() / 4) << run.name;
    }
}

// The second slot is 10 here instead of 110. The test expects the output to follow the seed: the
// same seed must repeat, and seeds 77 and 78 must differ.
TEST(BrushstrokeRepeat, WatercolourWalkWithoutEdgeLayerFollowsTheGeneratorState) {
    const RasterImage in = PhotoCrop(10, 10, 48, 40);
    auto render = [&](uint32_t seed) {
        RenderContext ctx;
        ctx.Random().SeedRandom(seed);
        RasterImage out;
        EXPECT_TRUE(RenderWatercolourWalk(in, out, WalkSettings({90, 10, 2, 140, 50}), ctx));
        return out;
    };
    // Each call builds a fresh context, so the only shared input between the two runs is the seed.
    EXPECT_TRUE(render(77).SamePixels(render(77)));
    EXPECT_FALSE(render(77).SamePixels(render(78)));
}

// --- Edge cases ------------------------------------------------------------

TEST(OrientedBrushPainter, OddSizeWorksWithTheNextEvenSize) {
    ASSERT_FALSE(BrushSheet().empty());
    const RasterImage in = PhotoCrop(50, 90, 64, 50);
    OrientedPainterSettings st;
    st.strokeDensity = 25;
    st.precision = 70;
    st.brushSheet = &BrushSheet();
    // Separate default contexts a and b start with equal generators. The size argument (11 vs 12)
    // is therefore the only difference between the two runs.
    RasterImage odd = in, even = in;
    RenderContext a, b;
    ASSERT_TRUE(OrientedBrushPainter(in, odd, 11, 30, 104, 1, st, a));
    ASSERT_TRUE(OrientedBrushPainter(in, even, 12, 30, 104, 1, st, b));
    EXPECT_TRUE(odd.SamePixels(even));
}

// A 21 x 20 canvas against a 20 x 20 input must be refused. The copy in before proves that nothing
// was written first.
TEST(OrientedBrushPainter, RefusesACanvasOfAnotherSizeAndLeavesItUntouched) {
    const RasterImage in = RandomPicture(20, 20, 1);
    RasterImage canvas = RandomPicture(21, 20, 2);
    const RasterImage before = canvas;
    OrientedPainterSettings st;
    st.brushSheet = &BrushSheet();
    RenderContext ctx;
    EXPECT_FALSE(OrientedBrushPainter(in, canvas, 10, 10, 100, 1, st, ctx));
    EXPECT_TRUE(canvas.SamePixels(before));
}

TEST(RenderWatercolourWalk, FlatPictureEndsEveryWalkAndStaysFlat) {
    // Every neighbour differs by at most 3: no step smears, and without grain
    // and edge layer every pixel gets the same tone steps.
    RasterImage in(30, 24);
    in.Fill(RgbColour(120, 90, 60));
    RenderContext ctx;
    RasterImage out;
    WatercolourWalkSettings s = WalkSettings({90, 0, 0, 140, 0});
    // The run is given the picture's mean colour. For a flat fill, that mean is the fill colour
    // itself.
    s.brushes.sourceMean = MeanColour(in);
    ASSERT_TRUE(RenderWatercolourWalk(in, out, s, ctx));
    // Local contrast treats the border apart: look inside it.
    const Colour inner = out.GetPixel(5, 5);
    // A 5-pixel margin on each side: on the 30 x 24 picture this checks x 5..24 and y 5..18.
    for (int y = 5; y < out.height() - 5; ++y)
        for (int x = 5; x < out.width() - 5; ++x)
            ASSERT_EQ(out.GetPixel(x, y), inner) << x << "," << y;
}

TEST(RenderWatercolourWalk, OnePassWhenStrengthIsZero) {
    const RasterImage in = PhotoCrop(0, 0, 40, 30);
    // The partial hook counts each intermediate picture the kernel hands out while running.
    int passes = 0;
    RenderState state;
    PseudoRandom random;
    RenderContext ctx(state, random);
    ctx.SetPartialHook([&](const RasterImage&) { ++passes; });
    // Busy is set before each run so that both runs start from the same state flag.
    state.busy = true;
    RasterImage out;
    // Passes from the fourth on show the painting: none with one pass, one with four.
    ASSERT_TRUE(RenderWatercolourWalk(in, out, WalkSettings({90, 0, 0, 140, 50}), ctx));
    EXPECT_EQ(passes, 0);
    state.busy = true;
    // The third slot goes from 0 to 3. By the comment above, four passes yield exactly one partial
    // picture.
    ASSERT_TRUE(RenderWatercolourWalk(in, out, WalkSettings({90, 0, 3, 140, 50}), ctx));
    EXPECT_EQ(passes, 1);
}

TEST(RenderWatercolourWalk, RefusesWithoutPaperAndLeavesOutputUntouched) {
    const RasterImage in = RandomPicture(10, 10, 3);
    RasterImage out = RandomPicture(5, 5, 4);
    const RasterImage before = out;
    // All other settings are valid, so the missing paper table alone must cause the refusal.
    WatercolourWalkSettings s = WalkSettings({90, 110, 25, 140, 50});
    s.watercolour = nullptr;
    RenderContext ctx;
    EXPECT_FALSE(RenderWatercolourWalk(in, out, s, ctx));
    EXPECT_TRUE(out.SamePixels(before));
}

TEST(RenderRandomStrokes, MaxTriplesTheStrokeBudget) {
    // Events run every 2000 strokes: three times the budget gives about three
    // times as many of those calls.
    const RasterImage in = PhotoCrop(100, 100, 120, 90);
    // The event hook is called once per event. The call count is the measure of how many strokes
    // were made.
    auto eventCalls = [&](bool triple) {
        RenderContext ctx;
        int calls = 0;
        ctx.SetEventHook([&] { ++calls; });
        RandomStrokeOptions o = Style15Options();
        o.tripleBudget = triple;
        RasterImage out;
        EXPECT_TRUE(RenderRandomStrokes(in, out, 10, 30, 100, 30, 190, kWhite, nullptr, ctx, o));
        return calls;
    };
    const int plain = eventCalls(false), tripled = eventCalls(true);
    // The test only requires more than twice as many calls as the plain run, not exactly three
    // times. Counting in steps of 2000 strokes rounds both totals down.
    EXPECT_GT(tripled, 2 * plain);
}

TEST(RenderRandomStrokes, CanvasColourShowsWhereNoStrokeIsKept) {
    // Precision 0 keeps almost nothing: the canvas colour stays.
    const RasterImage in = RandomPicture(60, 40, 9);
    RenderContext ctx;
    RandomStrokeOptions o;
    o.brushSheet = &BrushSheet();
    RasterImage out;
    const Colour canvas = RgbColour(10, 200, 30);
    // The output starts empty and must come back sized like the input.
    ASSERT_TRUE(RenderRandomStrokes(in, out, 20, 30, 5, 0, 0, canvas, nullptr, ctx, o));
    ASSERT_EQ(out.width(), in.width());
    ASSERT_EQ(out.height(), in.height());
    int canvasPixels = 0;
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x) canvasPixels += out.GetPixel(x, y) == canvas;
    // More than half of the 60 x 40 = 2400 pixels, that is over 1200, must still carry the exact
    // canvas colour.
    EXPECT_GT(canvasPixels, out.width() * out.height() / 2);
}

TEST(RenderRandomStrokes, RefusesBadInputAndLeavesOutputUntouched) {
    const RasterImage in = RandomPicture(10, 10, 3);
    RasterImage out = RandomPicture(4, 4, 5);
    const RasterImage before = out;
    // This first call omits the options, so no brush sheet reaches the kernel at all.
    RenderContext ctx;  // no assets: no brush sheet
    EXPECT_FALSE(RenderRandomStrokes(in, out, 10, 20, 10, 10, 190, kWhite, nullptr, ctx));
    RandomStrokeOptions o;
    o.brushSheet = &BrushSheet();
    // -1 as the first size argument and 256 where other calls pass 190 must each be refused. After
    // all three refusals, out must still hold its 4 x 4 random pixels.
    EXPECT_FALSE(RenderRandomStrokes(in, out, -1, 20, 10, 10, 190, kWhite, nullptr, ctx, o));
    EXPECT_FALSE(RenderRandomStrokes(in, out, 1, 20, 10, 10, 256, kWhite, nullptr, ctx, o));
    EXPECT_TRUE(out.SamePixels(before));
}

TEST(RenderRandomStrokes, PreviewWithProgressSuppressedPaintsNothing) {
    const RasterImage in = RandomPicture(10, 10, 3);
    RasterImage out = RandomPicture(4, 4, 5);
    const RasterImage before = out;
    RenderContext ctx;
    // In preview mode with progress suppressed, the run reports success yet writes nothing to out.
    ctx.SetPreviewMode(true);
    ctx.State().progressSuppressed = true;
    EXPECT_TRUE(
        RenderRandomStrokes(in, out, 10, 20, 10, 10, 190, kWhite, nullptr, ctx, Style15Options()));
    EXPECT_TRUE(out.SamePixels(before));
}

// --- The brushstrokes frame -------------------------------------------------

// A strip in two colours; the frame's slot values for top/bottom and left/right strips.
TEST(FrameRandomStrokes, RepaintsTheWholeStripInItsColoursOnTheFillColour) {
    ASSERT_FALSE(BrushSheet().empty());
    struct Strip {
        int w, h;
        std::array<int, 5> slots;
    };
    // The first slot is derived from the strip's short side with integer division: 60 / 3 + 20 =
    // 40 for the 420 x 60 strip, and 50 / 3 + 18 = 16 + 18 = 34 for the 50 x 300 strip.
    const Strip strips[] = {{420, 60, {60 / 3 + 20, 150, 40, 0, 190}},
                            {50, 300, {50 / 3 + 18, 150, 55, 0, 230}}};
    const Colour red = RgbColour(200, 40, 30), blue = RgbColour(30, 60, 210),
                 fill = RgbColour(20, 20, 20);
    for (const Strip& s : strips) {
        RasterImage src(s.w, s.h);
        for (int y = 0; y < s.h; ++y)
            for (int x = 0; x < s.w; ++x) src.SetPixel(x, y, (x + y) * 2 < s.w + s.h ? red : blue);
        RasterImage dst(s.w, s.h);
        dst.Fill(fill);
        RenderState state;
        PseudoRandom random;
        RenderContext ctx(state, random);
        // This provider answers every name with the brush sheet and has no pictures with alpha.
        // The frame reaches its brushes only through these context assets.
        class Sheet : public AssetProvider {
          public:
            const RasterImage* Picture(std::string_view) override { return &BrushSheet(); }
            const RasterImage* PictureWithAlpha(std::string_view) override { return nullptr; }
        } assets;
        ctx.SetAssets(&assets);
        state.progressSuppressed = true;
        ASSERT_TRUE(FrameRandomStrokes(src, dst, s.slots, ctx));
        // bare counts pixels still exactly the fill colour. foreign counts pixels whose green is
        // too high, or whose red and blue are both too low, to come from red or blue laid over the
        // dark fill.
        int bare = 0, foreign = 0;
        for (int y = 0; y < s.h; ++y)
            for (int x = 0; x < s.w; ++x) {
                const Colour c = dst.GetPixel(x, y);
                bare += c == fill;
                // Strokes carry the strip's colours laid on the fill: red and
                // blue vary, green stays low, and some paint covers the fill.
                foreign += ColourGreen(c) > 90 || std::max(ColourRed(c), ColourBlue(c)) < 50;
            }
        // The wide strip is written to the temporary directory for inspection. The result is
        // discarded, so a failed write does not fail the test.
        if (s.w == 420) (void)WritePng(dst, ::testing::TempDir() + "/frame_strip.png");
        // Both counts must be zero: every pixel is repainted, and only with the strip's own
        // colours.
        EXPECT_EQ(foreign, 0) << s.w << "x" << s.h;
        EXPECT_EQ(bare, 0) << s.w << "x" << s.h;
    }
}

// --- Tiny pictures ---------------------------------------------------------

TEST(BrushstrokeTiny, TinyPicturesNeitherCrashNorReadOutside) {
    ASSERT_FALSE(BrushSheet().empty());
    // The sizes include single-pixel pictures, one-pixel-wide columns and a two-row strip.
    const int sizes[][2] = {{1, 1}, {2, 2}, {3, 3}, {1, 7}, {7, 2}, {5, 4}};
    for (const auto& sz : sizes) {
        const RasterImage in = RandomPicture(sz[0], sz[1], 5);
        RenderContext ctx;
        RasterImage out;
        EXPECT_TRUE(RenderWatercolourWalk(in, out, WalkSettings({90, 110, 2, 140, 50}), ctx));
        EXPECT_EQ(out.width(), sz[0]);
        RasterImage strokes;
        EXPECT_TRUE(RenderRandomStrokes(in, strokes, 10, 20, 50, 30, 190, kWhite, nullptr, ctx,
                                        Style15Options()));
        EXPECT_EQ(strokes.height(), sz[1]);
        RasterImage work = in, canvas = in;
        EXPECT_TRUE(
            RenderExpressivePainting(work, canvas, ExpressiveSettings({50, 25, 70, 85, 215}), ctx));
    }
}

// --- Cancellation ------------------------------------------------------------

// Cancels from the event hook after `after` calls; the painting so far stays.
struct CancelCase {
    const char* name;
    int after;
    // Each closure returns a Status, which the test checks as a boolean.
    std::function<Status(const RasterImage&, RasterImage&, RenderContext&)> render;
};

TEST(BrushstrokeCancel, CancelledRunsKeepThePartialPainting) {
    ASSERT_FALSE(BrushSheet().empty());
    const RasterImage in = PhotoCrop(300, 100, 100, 80);
    // The cancellation points differ per kernel (60, 3 and 16 events) because each kernel calls
    // the event hook at a different rate.
    const std::vector<CancelCase> cases = {
        {"watercolour walk", 60,
         [](const RasterImage& src, RasterImage& out, RenderContext& ctx) {
             return RenderWatercolourWalk(src, out, WalkSettings({90, 110, 25, 140, 50}), ctx);
         }},
        {"random strokes", 3,
         [](const RasterImage& src, RasterImage& out, RenderContext& ctx) {
             return RenderRandomStrokes(src, out, 10, 60, 50, 30, 190, kWhite, nullptr, ctx,
                                        Style15Options());
         }},
        {"expressive", 16,
         [](const RasterImage& src, RasterImage& out, RenderContext& ctx) {
             RasterImage work = src;
             // The output starts as a copy of the source, as in the repeat test, because the
             // expressive painting draws onto an existing canvas.
             out = src;
             return RenderExpressivePainting(work, out, ExpressiveSettings({50, 25, 70, 85, 215}),
                                             ctx);
         }},
    };
    for (const CancelCase& c : cases) {
        RasterImage full;
        {
            RenderContext ctx;
            ASSERT_TRUE(c.render(in, full, ctx)) << c.name;
        }
        RenderState state;
        PseudoRandom random;
        // The context is built on a local state, so the hook can raise cancelRequested on it
        // directly.
        RenderContext ctx(state, random);
        int calls = 0;
        ctx.SetEventHook([&] {
            // The flag is raised only when the count equals after. Later calls just keep counting.
            if (++calls == c.after) state.cancelRequested = true;
        });
        RasterImage partial;
        // A cancelled run still succeeds. Its picture must differ both from the full painting and
        // from the input, which shows the strokes made so far are kept.
        EXPECT_TRUE(c.render(in, partial, ctx)) << c.name;
        ASSERT_EQ(partial.width(), in.width()) << c.name;
        EXPECT_FALSE(partial.SamePixels(full)) << c.name;
        EXPECT_GT(DifferingPixels(partial, in), 0) << c.name;
    }
}

// --- Custom brush ------------------------------------------------------------

TEST(MakeCustomBrush, WhiteSquareWithThePictureInItsMiddle) {
    RasterImage loaded(100, 40);
    loaded.Fill(RgbColour(10, 20, 30));
    // The 100 x 40 picture lands at x 21..120 and y 51..90 of a 142-pixel square. That is a
    // 21-pixel margin on each side of the longer dimension, with the shorter one centred.
    const Result<RasterImage> brush = MakeCustomBrush(loaded);
    ASSERT_TRUE(brush);
    EXPECT_EQ(brush->width(), 142);
    EXPECT_EQ(brush->height(), 142);
    EXPECT_EQ(brush->GetPixel(20, 50), kWhite);
    EXPECT_EQ(brush->GetPixel(21, 51), RgbColour(10, 20, 30));
    EXPECT_EQ(brush->GetPixel(120, 90), RgbColour(10, 20, 30));
    EXPECT_EQ(brush->GetPixel(121, 91), kWhite);
    // An empty picture cannot become a brush.
    EXPECT_FALSE(MakeCustomBrush(RasterImage()));
}

TEST(BrushSheetCell, CellsFollowTheSheetLayout) {
    RasterImage sheet(kBrushSheetWidth, kBrushSheetHeight);
    sheet.Fill(kWhite);
    // The pixel sits at column 3, row 2 of 250-pixel cells. Calling this cell 13 fits row-by-row
    // numbering with five cells per row (2 * 5 + 3 = 13).
    sheet.SetPixel(3 * 250 + 5, 2 * 250 + 6, RgbColour(1, 2, 3));  // cell 13
    const Result<RasterImage> cell = BrushSheetCell(sheet, 13);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->GetPixel(5, 6), RgbColour(1, 2, 3));
    // Index 38 and a 100 x 100 picture that is not sheet-sized are both refused.
    EXPECT_FALSE(BrushSheetCell(sheet, 38));
    EXPECT_FALSE(BrushSheetCell(RasterImage(100, 100), 0));
}

}  // namespace
}  // namespace bv
