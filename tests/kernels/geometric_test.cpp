/*
 * Tests the geometric rendering kernels: coloured squares and circles, the hill-climbing polygon
 * and triangle painters, shaded triangle fill, rotation, halftone, the detail map and the shape
 * window test. Helpers build input pictures (flat, photograph-like or random bytes) and run a
 * kernel with a seeded PseudoRandom and a RenderContext over a RenderState. The tests use the
 * context's event hook to set or watch the cancellation flag. Many tests check a kernel against a
 * plain rewrite, or redraw the kept VectorShapes with Canvas, and compare with SamePixels. Some
 * count random draws by comparing generator states.
 */
#include "kernels/geometric.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

#include "core/canvas.h"
#include "core/pseudo_random.h"
#include "kernels/vector_shapes.h"

namespace bv {
namespace {

// Gives a flat picture, used as flat input and as the blank white or black reference that outputs
// are compared against.
RasterImage Uniform(int w, int h, Colour c) {
    RasterImage img(w, h);
    img.Fill(c);
    return img;
}

// A small photograph-like picture: smooth gradients, a bright disc and noise.
RasterImage Photo(int w, int h, uint32_t seed = 7) {
    // The seed fixes the noise, so the same arguments always give the same picture.
    PseudoRandom random(seed);
    RasterImage img(w, h);
    for (int y = 0; y < h; ++y) {
        // Each pixel takes three bytes in the row, so p steps by 3 per column.
        uint8_t* p = img.row(y);
        for (int x = 0; x < w; ++x, p += 3) {
            const int dx = x - w / 3, dy = y - h / 2;
            // The disc is centred at (w/3, h/2) with squared radius w*w/25, a radius of w/5; for w
            // = 60 that is 12 pixels.
            const bool disc = dx * dx + dy * dy < (w * w) / 25;
            // One noise value shifts all three channels of the pixel alike.
            const int noise = random.RandomInt(21) - 10;
            // Outside the disc the first channel falls from 200 towards 100 down the rows, e.g.
            // 150 at y = h/2; the clamp keeps noisy values in 0..255.
            p[0] =
                static_cast<uint8_t>(std::clamp((disc ? 60 : 200 - 100 * y / h) + noise, 0, 255));
            p[1] =
                static_cast<uint8_t>(std::clamp((disc ? 220 : 80 + 120 * x / w) + noise, 0, 255));
            p[2] = static_cast<uint8_t>(std::clamp((disc ? 240 : 40 + 60 * y / h) + noise, 0, 255));
        }
    }
    return img;
}

constexpr ShapeSettings kSquareDefaults{65, 100, 50, 15, 180};  // colour intensity neutral
// Each painter runs with its own defaults, paired with it in kPainters below.
constexpr PainterSettings kPolygonDefaults{100, 0, 30, 25, 130};
constexpr PainterSettings kTriangleDefaults{130, 0, 10, 15, 180};

// ---- Squares and circles ----

using ShapeKernel = Status (*)(const RasterImage&, RasterImage&, const ShapeSettings&,
                               RenderContext&, VectorShapes*);

// Pairs a trace name with a kernel, so each shape test runs once for squares and once for circles.
struct ShapeCase {
    const char* name;
    ShapeKernel kernel;
};
const ShapeCase kShapeKernels[] = {{"squares", &RenderColouredSquares},
                                   {"circles", &RenderColouredCircles}};

// A fresh generator and state on each call make the result depend only on the picture, the
// settings and the seed. The kernel gets an empty output picture and sizes it itself. A failed
// status is recorded, but the output is still returned.
RasterImage RunShapes(ShapeKernel kernel, const RasterImage& in, const ShapeSettings& s,
                      uint32_t seed, VectorShapes* shapes = nullptr) {
    PseudoRandom random(seed);
    RenderState state;
    RenderContext ctx(state, random);
    RasterImage out;
    EXPECT_TRUE(kernel(in, out, s, ctx, shapes).ok());
    return out;
}

// Equal seeds must give equal pixels and a different seed a different drawing: the kernels draw
// all their randomness from the context's generator.
TEST(ColouredShapes, RepeatUnderTheSameGeneratorStateAndDifferOtherwise) {
    const RasterImage in = Photo(60, 45);
    for (const ShapeCase& c : kShapeKernels) {
        SCOPED_TRACE(c.name);
        const RasterImage a = RunShapes(c.kernel, in, kSquareDefaults, 11);
        const RasterImage b = RunShapes(c.kernel, in, kSquareDefaults, 11);
        const RasterImage other = RunShapes(c.kernel, in, kSquareDefaults, 12);
        EXPECT_TRUE(a.SamePixels(b));
        EXPECT_FALSE(a.SamePixels(other));
    }
}

// A minimum of 200 with a maximum of 40 must draw exactly like 40 and 40.
TEST(ColouredShapes, MinimumAboveMaximumIsLoweredToTheMaximum) {
    const RasterImage in = Photo(50, 40);
    for (const ShapeCase& c : kShapeKernels) {
        SCOPED_TRACE(c.name);
        ShapeSettings crossed = kSquareDefaults, equal = kSquareDefaults;
        crossed.minimumSize = 200;
        crossed.maximumSize = 40;
        equal.minimumSize = 40;
        equal.maximumSize = 40;
        EXPECT_TRUE(
            RunShapes(c.kernel, in, crossed, 5).SamePixels(RunShapes(c.kernel, in, equal, 5)));
    }
}

// On a uniform picture a shape lands only where the drawing is still blank: all
// shapes take the picture's colour and once the drawing holds it nothing more lands.
TEST(ColouredShapes, UniformPicturePaintsOnlyBlankAreas) {
    const Colour colour = RgbColour(90, 140, 30);
    const RasterImage in = Uniform(40, 30, colour);
    VectorShapes shapes;
    const RasterImage out = RunShapes(&RenderColouredSquares, in, kSquareDefaults, 3, &shapes);
    ASSERT_FALSE(shapes.shapes.empty());
    for (const VectorShape& s : shapes.shapes) EXPECT_EQ(s.fill, colour);
    // The first, largest square covers the whole picture; after it no window
    // is blank and none differs from the picture, so no other square lands.
    EXPECT_EQ(shapes.shapes.size(), 1u);
    // The single square in the picture's own colour reproduces the input exactly.
    EXPECT_TRUE(out.SamePixels(in));
}

// The kept shapes drawn again in order on a white picture give the drawing.
TEST(ColouredShapes, KeptShapesReplayToTheDrawing) {
    const RasterImage in = Photo(64, 48);
    for (const ShapeCase& c : kShapeKernels) {
        SCOPED_TRACE(c.name);
        VectorShapes shapes;
        const RasterImage out = RunShapes(c.kernel, in, kSquareDefaults, 21, &shapes);
        // The kernel's drawing starts white, so the replay starts white too.
        RasterImage replay = Uniform(in.width(), in.height(), kWhite);
        Canvas canvas(replay);
        for (const VectorShape& s : shapes.shapes) {
            canvas.brush.colour = s.fill;
            if (s.kind == VectorShapeKind::Rectangle) {
                // A rectangle is stored as two opposite corners in points[0] and points[1].
                canvas.FillRect({s.points[0].x, s.points[0].y, s.points[1].x, s.points[1].y});
            } else {
                // Circles also take a pen colour for their ring and are drawn as the ellipse in
                // the square of side 2r around the centre.
                canvas.pen.colour = s.stroke;
                const int cx = s.points[0].x, cy = s.points[0].y, r = s.radius;
                canvas.Ellipse({cx - r, cy - r, cx + r, cy + r});
            }
        }
        EXPECT_TRUE(replay.SamePixels(out));
    }
}

TEST(ColouredShapes, CircleRingIsThePenColourTenLevelsDarker) {
    const RasterImage in = Uniform(30, 30, RgbColour(5, 100, 200));
    VectorShapes shapes;
    RunShapes(&RenderColouredCircles, in, kSquareDefaults, 9, &shapes);
    ASSERT_FALSE(shapes.shapes.empty());
    // The fill (5, 100, 200) gives a ring of (0, 90, 190): each channel drops by ten and the red
    // stops at 0 rather than going below it.
    EXPECT_EQ(shapes.shapes[0].stroke, RgbColour(0, 90, 190));
}

TEST(ColouredShapes, CancellationKeepsTheShapesLaidSoFar) {
    const RasterImage in = Photo(80, 60);
    for (const ShapeCase& c : kShapeKernels) {
        SCOPED_TRACE(c.name);
        PseudoRandom random(1);
        RenderState state;
        state.busy = true;  // events run on every attempt while busy
        RenderContext ctx(state, random);
        int events = 0;
        // The 400th event asks to cancel; the kernel notices only at a later poll, hence the bound
        // of 410 below.
        ctx.SetEventHook([&] {
            if (++events == 400) state.cancelRequested = true;
        });
        RasterImage out;
        // Cancellation still returns an ok status.
        ASSERT_TRUE(c.kernel(in, out, kSquareDefaults, ctx, nullptr).ok());
        EXPECT_LT(events, 410);
        // Shapes laid before the cancel stay on the drawing, which is not blank.
        EXPECT_FALSE(out.SamePixels(Uniform(80, 60, kWhite)));
        const RasterImage full = RunShapes(c.kernel, in, kSquareDefaults, 1);
        // The run with the same seed that was not cancelled differs, so the cancelled run really
        // stopped early.
        EXPECT_FALSE(out.SamePixels(full));
    }
}

TEST(ColouredShapes, PreviewTriplesSmallAttemptCounts) {
    // One size only, count = 1: the render makes 2 attempts, the preview 4.
    const RasterImage in = Photo(20, 20);
    // Settings with a single size and a count of one.
    const ShapeSettings one{0, 0, 50, 0, 0};
    for (const bool preview : {false, true}) {
        PseudoRandom random(4);
        RenderState state;
        RenderContext ctx(state, random);
        ctx.SetPreviewMode(preview);
        RasterImage out;
        ASSERT_TRUE(RenderColouredSquares(in, out, one, ctx).ok());
        // smin = 2, smax = 3: two sizes; each attempt draws two numbers.
        PseudoRandom expected(4);
        // Replays the draws: render 2 attempts × 2 sizes × 2 numbers = 8, preview 16. Matching
        // states relies on each RandomInt call advancing the state by one step, whatever its
        // bound.
        for (int i = 0; i < (preview ? 4 : 2) * 2 * 2; ++i) expected.RandomInt(19);
        EXPECT_EQ(random.state(), expected.state()) << (preview ? "preview" : "render");
    }
}

// ---- Hill-climbing painters ----

using PainterKernel = Status (*)(RasterImage&, RasterImage&, const PainterSettings&,
                                 const PainterOptions&, RenderContext&, VectorShapes*);
// Pairs a painter kernel with the default settings it is tested with.
struct PainterCase {
    const char* name;
    PainterKernel kernel;
    PainterSettings slots;
};
const PainterCase kPainters[] = {{"polygons", &RenderRandomPolygons, kPolygonDefaults},
                                 {"triangles", &RenderShadedTriangles, kTriangleDefaults}};

// What one painter run leaves: the drawing, the kept shapes and whether the cancellation flag was
// set at the end.
struct PainterRun {
    RasterImage out;
    VectorShapes shapes;
    bool cancelled = false;
};

// The painter takes a non-const input, so the source is copied into a work picture. The output
// also starts as the source. The optional hook gets the state, so a test can set or watch the
// cancellation flag. cancelled is read after the run, so it is also set when the painter stops on
// its own.
PainterRun Paint(PainterKernel kernel, const RasterImage& source, const PainterSettings& s,
                 uint32_t generatorState = 0, PainterOptions options = {},
                 std::function<void(RenderState&)> onEvents = {}) {
    PseudoRandom random(generatorState);
    RenderState state;
    RenderContext ctx(state, random);
    if (onEvents) ctx.SetEventHook([&] { onEvents(state); });
    PainterRun run;
    RasterImage in = source;
    run.out = source;
    EXPECT_TRUE(kernel(in, run.out, s, options, ctx, &run.shapes).ok());
    run.cancelled = ctx.CancelRequested();
    return run;
}

// Starting states 1 and 987654 give the same drawing, so the painter's output does not depend on
// the generator state it is handed. The second check makes sure something was drawn.
TEST(HillClimbingPainter, SameDrawingWhateverTheGeneratorState) {
    const RasterImage in = Photo(48, 36);
    for (const PainterCase& c : kPainters) {
        SCOPED_TRACE(c.name);
        const PainterRun a = Paint(c.kernel, in, c.slots, 1);
        const PainterRun b = Paint(c.kernel, in, c.slots, 987654);
        EXPECT_TRUE(a.out.SamePixels(b.out));
        EXPECT_FALSE(a.out.SamePixels(Uniform(48, 36, kBlack)));
    }
}

// A maximum radius of 5 under a minimum of 30 must draw exactly like 30 and 30.
TEST(HillClimbingPainter, MaximumBelowMinimumIsRaisedToTheMinimum) {
    const RasterImage in = Photo(40, 30);
    for (const PainterCase& c : kPainters) {
        SCOPED_TRACE(c.name);
        PainterSettings crossed = c.slots, equal = c.slots;
        crossed.minimumRadius = 30;
        crossed.maximumRadius = 5;
        equal.minimumRadius = 30;
        equal.maximumRadius = 30;
        EXPECT_TRUE(Paint(c.kernel, in, crossed).out.SamePixels(Paint(c.kernel, in, equal).out));
    }
}

// Quadrilaterals are tested on the tile and copied from it; drawing the kept
// ones straight onto a black picture must give the same pixels.
TEST(HillClimbingPainter, TileTestAndFinalDrawingCoverTheSamePixels) {
    const RasterImage in = Photo(56, 42);
    const PainterRun run = Paint(&RenderRandomPolygons, in, kPolygonDefaults);
    ASSERT_GT(run.shapes.shapes.size(), 5u);
    // The replay starts black although run.out began as the photo, so the painter clears its
    // output to black first.
    RasterImage replay = Uniform(56, 42, kBlack);
    Canvas canvas(replay);
    for (const VectorShape& s : run.shapes.shapes) {
        std::array<Point, 4> pts;
        // Every kept shape is a quadrilateral whose four points are copied in order.
        for (int i = 0; i < 4; ++i) pts[i] = {s.points[i].x, s.points[i].y};
        canvas.brush.colour = s.fill;
        // The pen takes the fill colour as well, so the outline matches the inside.
        canvas.pen.colour = s.fill;
        canvas.Polygon(pts);
    }
    EXPECT_TRUE(replay.SamePixels(run.out));
}

// On a black picture no centre ever qualifies, so every attempt is 76 centre
// draws (two numbers each) and the generator counts the attempts.
TEST(HillClimbingPainter, MaxMarkTriplesTheAttempts) {
    const RasterImage in = Uniform(40, 30, kBlack);
    PainterSettings s = kPolygonDefaults;
    s.abstraction = 255;
    s.iterations = 0;  // 4000 steps
    // Runs the polygon painter with or without the max mark, then counts single steps from
    // kPainterSeed until the replay reaches the generator's final state.
    auto attempts = [&](bool max) {
        PseudoRandom random;
        RenderState state;
        RenderContext ctx(state, random);
        RasterImage work = in, out = in;
        EXPECT_TRUE(RenderRandomPolygons(work, out, s, {max}, ctx).ok());
        PseudoRandom replay(kPainterSeed);
        int64_t draws = 0;
        while (replay.state() != random.state()) {
            replay.RandomInt(1);
            ++draws;
        }
        // Each attempt is 76 centre draws of two numbers, 152 draws, so the count must divide
        // evenly.
        EXPECT_EQ(draws % (2 * 76), 0);
        return draws / (2 * 76);
    };
    const int64_t steps = 4000 + 1;  // one attempt each, plus mult * f * k more
    const int64_t plain = attempts(false), tripled = attempts(true);
    EXPECT_GT(plain, steps);
    // Only the attempts beyond the one per step grow threefold: if plain is 4001 + 100, then
    // tripled must be 4001 + 300.
    EXPECT_EQ(tripled - steps, 3 * (plain - steps));
}

// 800 rejections in a row end the climb through the cancellation flag.
TEST(HillClimbingPainter, ConvergenceEndsTheRenderLikeAnInterrupt) {
    const RasterImage in = Uniform(24, 20, RgbColour(120, 120, 120));
    PainterSettings s = kPolygonDefaults;
    s.abstraction = 0;  // every centre qualifies, so candidates keep coming and are rejected
    // With contrast at 0 the candidates on the flat grey picture keep being rejected until the run
    // of 800 rejections sets the flag.
    s.contrast = 0;
    int eventsAfterCancel = 0;
    const PainterRun run = Paint(&RenderRandomPolygons, in, s, 0, {}, [&](RenderState& st) {
        if (st.cancelRequested) ++eventsAfterCancel;
    });
    EXPECT_TRUE(run.cancelled);
    EXPECT_EQ(eventsAfterCancel, 1);  // the next poll ends the run
    // The drawing still holds more than black when the climb ends.
    EXPECT_FALSE(run.out.SamePixels(Uniform(24, 20, kBlack)));
}

TEST(HillClimbingPainter, CancellationKeepsWhatWasDrawn) {
    const RasterImage in = Photo(48, 36);
    for (const PainterCase& c : kPainters) {
        SCOPED_TRACE(c.name);
        int events = 0;
        const PainterRun run = Paint(c.kernel, in, c.slots, 0, {}, [&](RenderState& st) {
            // The 60th event asks to cancel; exactly 60 events means the painter stops at that
            // poll without running any further events.
            if (++events == 60) st.cancelRequested = true;
        });
        EXPECT_EQ(events, 60);
        EXPECT_FALSE(run.out.SamePixels(Uniform(48, 36, kBlack)));
        // A cancelled run must differ from an uncancelled run with the same settings.
        EXPECT_FALSE(run.out.SamePixels(Paint(c.kernel, in, c.slots).out));
    }
}

TEST(DetailMap, HoldsTheMeanDeviationFromTheEightNeighbours) {
    RasterImage in = Uniform(4, 3, RgbColour(10, 20, 30));
    in.SetPixel(1, 1, RgbColour(34, 20, 30));  // red differs by 24 from its neighbours
    // One byte per pixel in row order, so pixel (x, y) sits at y * 4 + x.
    const std::vector<uint8_t> map = DetailMap(in);
    ASSERT_EQ(map.size(), 12u);
    EXPECT_EQ(map[1 * 4 + 1], 8);  // (24 + 0 + 0) / 3
    EXPECT_EQ(map[1 * 4 + 2], 1);  // its neighbour: red mean (34 + 70) >> 3 = 13, (13 - 10) / 3
    // The outer ring of the 4×3 picture, indices 0–3 and 8–11 for the top and bottom rows and 4
    // and 7 for the sides of the middle row, has no eight neighbours and stays 0.
    for (const int border : {0, 1, 2, 3, 4, 7, 8, 9, 10, 11}) EXPECT_EQ(map[border], 0) << border;
}

// ---- ShadedTriangleFill ----

TEST(ShadedTriangleFill, FillsRowsFromTheTopVertexAndLeavesTheBottomRow) {
    RasterImage img = Uniform(6, 6, kBlack);
    const ShadedVertex a{0, 0, 255, 255, 255}, b{4, 0, 255, 255, 255}, c{0, 4, 255, 255, 255};
    ASSERT_TRUE(ShadedTriangleFill(img, {a, b, c}).ok());
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(img.GetPixel(x, y), (y < 4 && x <= 3 - y) ? kWhite : kBlack) << x << "," << y;
}

TEST(ShadedTriangleFill, ColoursFollowTheEdgesAndTruncate) {
    RasterImage img = Uniform(6, 6, kBlack);
    // Left edge from (0,0) black to (0,4) white: row y starts at 255 * y / 4.
    const ShadedVertex top{0, 0, 0, 0, 0}, right{4, 0, 0, 0, 0}, bottom{0, 4, 255, 255, 255};
    ASSERT_TRUE(ShadedTriangleFill(img, {top, right, bottom}).ok());
    // The division truncates: row 1 gives 63 and row 3 gives 191.
    for (int y = 0; y < 4; ++y) EXPECT_EQ(ColourRed(img.GetPixel(0, y)), 255 * y / 4) << y;
}

TEST(ShadedTriangleFill, DegenerateTrianglesDrawNothing) {
    struct Case {
        const char* what;
        std::array<ShadedVertex, 3> v;
    };
    // Cases: a flat triangle in one row, all three vertices at one point, a triangle wholly above
    // row 0 and one wholly below the six rows.
    const Case cases[] = {
        {"one row", {{{1, 2, 255, 0, 0}, {5, 2, 255, 0, 0}, {3, 2, 255, 0, 0}}}},
        {"one point", {{{3, 3, 255, 0, 0}, {3, 3, 255, 0, 0}, {3, 3, 255, 0, 0}}}},
        {"above the picture", {{{0, -9, 255, 0, 0}, {5, -9, 255, 0, 0}, {2, -1, 255, 0, 0}}}},
        {"below the picture", {{{0, 8, 255, 0, 0}, {5, 8, 255, 0, 0}, {2, 12, 255, 0, 0}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RasterImage img = Uniform(6, 6, kBlack);
        ASSERT_TRUE(ShadedTriangleFill(img, c.v).ok());
        EXPECT_TRUE(img.SamePixels(Uniform(6, 6, kBlack)));
    }
}

TEST(ShadedTriangleFill, ClipsToThePicture) {
    RasterImage img = Uniform(5, 5, kBlack);
    // A blue triangle far larger than the 5×5 picture; both opposite corners come out blue, so the
    // fill is clipped to the picture rather than refused.
    const ShadedVertex a{-20, -3, 0, 0, 255}, b{30, -3, 0, 0, 255}, c{2, 40, 0, 0, 255};
    ASSERT_TRUE(ShadedTriangleFill(img, {a, b, c}).ok());
    EXPECT_EQ(img.GetPixel(0, 0), RgbColour(0, 0, 255));
    EXPECT_EQ(img.GetPixel(4, 4), RgbColour(0, 0, 255));
}

TEST(ShadedTriangleFill, FailureReportsTheTriangleMessage) {
    RasterImage empty;
    const ShadedVertex v{0, 0, 1, 1, 1};
    // An empty picture fails with the triangle fill message.
    EXPECT_EQ(ShadedTriangleFill(empty, {v, v, v}).message(), kTriangleFillMessage);
    RasterImage img = Uniform(4, 4, kBlack);
    const ShadedVertex bad{0, 3, NAN, 0, 0};
    // A NaN colour channel fails the same way.
    EXPECT_EQ(ShadedTriangleFill(img, {v, {3, 0, 1, 1, 1}, bad}).message(), kTriangleFillMessage);
    // The failed fill leaves every pixel untouched.
    EXPECT_TRUE(img.SamePixels(Uniform(4, 4, kBlack)));
}

// ---- Halftone ----

TEST(RotateByAngle, ZeroAndFullTurnsCopyThePicture) {
    const RasterImage in = Photo(31, 20);
    for (const int angle : {0, 360}) {
        // A default context without a state or generator is enough for rotation.
        RenderContext ctx;
        RasterImage out;
        RotateByAngle(in, out, angle, ctx);
        EXPECT_TRUE(out.SamePixels(in)) << angle;
    }
}

TEST(RotateByAngle, QuarterTurnMovesTheCornersAndSwapsTheSides) {
    RasterImage in = Uniform(4, 2, kBlack);
    in.SetPixel(0, 0, kWhite);
    RenderContext ctx;
    RasterImage out;
    // A quarter turn of a 4×2 picture gives 2×4, with the single white pixel still single.
    RotateByAngle(in, out, 90, ctx);
    ASSERT_EQ(out.width(), 2);
    ASSERT_EQ(out.height(), 4);
    int whites = 0;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 2; ++x) whites += out.GetPixel(x, y) == kWhite;
    EXPECT_EQ(whites, 1);
    // Turning back gives the picture again.
    RasterImage back;
    // Turning back by -90 must restore every pixel exactly.
    RotateByAngle(out, back, -90, ctx);
    EXPECT_TRUE(back.SamePixels(in));
}

TEST(RotateByAngle, CancellationLeavesTheRowsNotDoneWhite) {
    const RasterImage in = Uniform(20, 120, kBlack);
    RenderState state;
    PseudoRandom random;
    RenderContext ctx(state, random);
    // Cancels at the first poll. Rows 101–119 come out done and rows 100 down to 0 stay white, so
    // the kernel works from the bottom row up and polls at row 100.
    ctx.SetEventHook([&] { state.cancelRequested = true; });  // at row 100
    RasterImage out;
    RotateByAngle(in, out, 0, ctx);
    EXPECT_EQ(out.GetPixel(5, 119), kBlack);
    EXPECT_EQ(out.GetPixel(5, 101), kBlack);
    EXPECT_EQ(out.GetPixel(5, 100), kWhite);
    EXPECT_EQ(out.GetPixel(5, 0), kWhite);
}

// The turn written out pixel by pixel with the library's rounding: the kernel's
// rows may be compiled with the processor's rounding instruction instead.
RasterImage PlainTurn(const RasterImage& src, int angle) {
    // Radians of the negated angle, so s and c describe the turn from an output pixel back into
    // the source.
    const double theta = -angle * 3.141592653589793 / 180;
    const double s = std::sin(theta), c = std::cos(theta);
    const int w = src.width(), h = src.height();
    const auto round = [](double v) { return static_cast<int>(std::nearbyint(v)); };
    // The output size is the rounded bounding box of the turned picture: for 90° on 4×2, s = -1
    // and c ≈ 0 give tw = 2 + 0 = 2 and th = 4 + 0 = 4.
    const int tw = std::abs(round(h * s)) + std::abs(round(w * c));
    const int th = std::abs(round(w * s)) + std::abs(round(h * c));
    RasterImage out(tw, th);
    for (int y = 0; y < th; ++y)
        for (int x = 0; x < tw; ++x) {
            // Doubled coordinates plus one give twice the offset of the pixel's centre from the
            // picture's centre, so the centres stay in integers.
            const int dx = (x - (tw - w) / 2 - w / 2) * 2 + 1;
            const int dy = (y - (th - h) / 2 - h / 2) * 2 + 1;
            // Turns back, undoes the doubling and shifts to source coordinates; pixels that land
            // outside the source are white.
            const int sx = (round(dx * c - dy * s) - 1) / 2 + w / 2;
            const int sy = (round(dx * s + dy * c) - 1) / 2 + h / 2;
            const bool inside = sx >= 0 && sy >= 0 && sx < w && sy < h;
            out.SetPixel(x, y, inside ? src.GetPixel(sx, sy) : kWhite);
        }
    return out;
}

TEST(RotateByAngle, MatchesThePlainTurnAtManyAngles) {
    const RasterImage in = Photo(157, 121);
    // Odd picture sizes and angles of both signs and beyond a quarter turn.
    for (const int angle : {1, 17, 30, 45, -45, 89, 135, -170}) {
        RenderContext ctx;
        RasterImage out;
        RotateByAngle(in, out, angle, ctx);
        EXPECT_TRUE(out.SamePixels(PlainTurn(in, angle))) << angle;
    }
}

TEST(HalftoneMarginPicture, RepeatsTheBorderBandsAndLeavesTheLastRowAndColumnWhite) {
    const RasterImage in = Photo(30, 28);
    // Adds a margin of 25 on each side: 30×28 becomes 80×78 and source pixel (7, 9) lands at (32,
    // 34).
    const RasterImage p = HalftoneMarginPicture(in);
    ASSERT_EQ(p.width(), 80);
    ASSERT_EQ(p.height(), 78);
    EXPECT_EQ(p.GetPixel(25 + 7, 25 + 9), in.GetPixel(7, 9));
    EXPECT_EQ(p.GetPixel(3, 40), p.GetPixel(28, 40));  // left band from the next 25 columns
    EXPECT_EQ(p.GetPixel(40, 3), p.GetPixel(40, 28));  // top band from the next 25 rows
    // The last column and the last row stay white, not copied from the bands.
    for (int y = 0; y < 78; ++y) EXPECT_EQ(p.GetPixel(79, y), kWhite);
    for (int x = 0; x < 80; ++x) EXPECT_EQ(p.GetPixel(x, 77), kWhite);
}

TEST(HalftoneLines, AngleZeroGivesHorizontalLinesThatThickenWithDarkness) {
    // A picture dark at the bottom: uniform rows, so every column of a line row
    // away from the left edge looks alike.
    RasterImage in(120, 120);
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 120; ++x)
            in.SetPixel(x, y, RgbColour(255 - 2 * y, 255 - 2 * y, 255 - 2 * y));
    RenderContext ctx;
    const HalftoneSettings s{12, 0, 100, 0, 0};  // cells of 10
    RasterImage out(120, 120);
    out.Fill(kWhite);
    RenderHalfToneLines(in, out, s, ctx);
    // Counts the pixels in column x, rows y0 up to y1, whose red is below 128.
    auto darkRows = [&](int x, int y0, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y) n += ColourRed(out.GetPixel(x, y)) < 128;
        return n;
    };
    for (int x = 60; x < 100; x += 7) {
        EXPECT_EQ(darkRows(x, 0, 120), darkRows(60, 0, 120)) << x;
        // The darker bottom band, rows 70–109, holds at least as many dark pixels as the top band,
        // rows 0–39.
        EXPECT_LE(darkRows(x, 0, 40), darkRows(x, 70, 110)) << x;
    }
}

TEST(LinearHalftone, DegenerateSizesGiveAPictureOfTheSourceSize) {
    // Single pixels, single rows or columns and very thin pictures must still give a result of the
    // source size.
    for (const auto& [w, h] : {std::pair{1, 1}, {2, 2}, {1, 7}, {9, 1}, {3, 40}}) {
        RenderContext ctx;
        RasterImage result;
        ASSERT_TRUE(RenderLinearHalftone(Photo(w, h), result, {12, 45, 100, 0, 0}, ctx).ok());
        EXPECT_EQ(result.width(), w);
        EXPECT_EQ(result.height(), h);
    }
}

}  // namespace
}  // namespace bv

namespace bv {
namespace {

// No table limits the height: pictures taller than 15 001 rows draw to the bottom.
TEST(GeometricKernels, PicturesTallerThanFifteenThousandRows) {
    // 15100 rows, just past 15 001.
    const int h = 15100;
    RasterImage in(3, h);
    for (int y = 0; y < h; ++y) in.SetPixel(1, y, RgbColour(y % 256, 80, 160));
    {
        RenderContext ctx;
        RasterImage out;
        ASSERT_TRUE(RenderLinearHalftone(in, out, {12, 0, 100, 0, 0}, ctx).ok());
        ASSERT_EQ(out.height(), h);
    }
    {
        RenderContext ctx;
        RasterImage out;
        ASSERT_TRUE(RenderColouredSquares(in, out, kSquareDefaults, ctx).ok());
        int painted = 0;
        // Counts non-white pixels in the last 200 rows of the middle column; more than 100 shows
        // that squares reach the bottom.
        for (int y = h - 200; y < h; ++y) painted += out.GetPixel(1, y) != kWhite;
        EXPECT_GT(painted, 100);
    }
}

}  // namespace
}  // namespace bv

namespace bv {
namespace {

// The window test written out plainly: three passes, per-channel sums.
ShapeWindowVerdict PlainShapeWindowTest(const RasterImage& in, const RasterImage& out, int cx,
                                        int cy, int s, int t1) {
    int n = 0, sr = 0, sg = 0, sb = 0;
    // The window is a square around (cx, cy) spanning ±s/2 inclusive (s = 5 gives cx-2..cx+2). It
    // excludes row 0 and column 0 as well as anything past the picture.
    auto inWindow = [&](int x, int y) {
        return x >= cx - s / 2 && x <= cx + s / 2 && y >= cy - s / 2 && y <= cy + s / 2 && x > 0 &&
               y > 0 && x < in.width() && y < in.height();
    };
    for (int y = 0; y < in.height(); ++y)
        for (int x = 0; x < in.width(); ++x)
            if (inWindow(x, y)) {
                const Colour c = in.GetPixel(x, y);
                sr += ColourRed(c), sg += ColourGreen(c), sb += ColourBlue(c), ++n;
            }
    // An empty window gives a default-constructed verdict.
    if (n == 0) return {};
    // The source's mean colour in the window, truncated per channel.
    const int mr = sr / n, mg = sg / n, mb = sb / n;
    int dr = 0, dg = 0, db = 0, dev = 0, diff = 0;
    for (int y = 0; y < in.height(); ++y)
        for (int x = 0; x < in.width(); ++x)
            if (inWindow(x, y)) {
                const Colour a = in.GetPixel(x, y), b = out.GetPixel(x, y);
                // dr, dg and db sum the drawing; dev sums the source's distance from its mean and
                // diff the distance between source and drawing.
                dr += ColourRed(b), dg += ColourGreen(b), db += ColourBlue(b);
                dev += std::abs(ColourRed(a) - mr) + std::abs(ColourGreen(a) - mg) +
                       std::abs(ColourBlue(a) - mb);
                diff += std::abs(ColourRed(a) - ColourRed(b)) +
                        std::abs(ColourGreen(a) - ColourGreen(b)) +
                        std::abs(ColourBlue(a) - ColourBlue(b));
            }
    // A window counts as blank when the drawing's mean is above 250 in all three channels.
    const bool blank = dr / n > 250 && dg / n > 250 && db / n > 250;
    // Paints when the mean difference beats the mean deviation plus 15 plus t1 (dev/n = 5 and t1 =
    // 0 need diff/n > 20), or when the window is blank; the colour is the source mean.
    return {dev / n + 15 + t1 < diff / n || blank, RgbColour(mr, mg, mb)};
}

// Every byte is low plus a draw below 256 - low, so low = 240 gives a near-white picture and 0
// gives full-range noise.
RasterImage RandomPicture(int w, int h, uint32_t seed, int low) {
    PseudoRandom random(seed);
    RasterImage img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < 3 * w; ++x)
            img.row(y)[x] = static_cast<uint8_t>(low + random.RandomInt(256 - low));
    return img;
}

TEST(ShapeWindowTest, AgreesWithThePlainTestOnRandomAndRealPictures) {
    struct Case {
        const char* what;
        RasterImage in;
        RasterImage out;
    };
    const Case cases[] = {
        {"noise on noise", RandomPicture(70, 50, 1, 0), RandomPicture(70, 50, 2, 0)},
        {"noise on near-white", RandomPicture(70, 50, 3, 0), RandomPicture(70, 50, 4, 240)},
        {"photo on itself", Photo(70, 50), Photo(70, 50)},
        {"photo on a lightened copy", Photo(70, 50), RandomPicture(70, 50, 5, 230)},
    };
    PseudoRandom random(8);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int i = 0; i < 400; ++i) {
            const int cx = random.RandomInt(70), cy = random.RandomInt(50);
            const int s = 2 + random.RandomInt(53), t1 = random.RandomInt(256);
            // Only the paint decision is compared for every window; the colour only when the plain
            // test paints.
            const ShapeWindowVerdict fast = ShapeWindowTest(c.in, c.out, cx, cy, s, t1);
            const ShapeWindowVerdict plain = PlainShapeWindowTest(c.in, c.out, cx, cy, s, t1);
            ASSERT_EQ(fast.paint, plain.paint) << cx << "," << cy << " s " << s << " t1 " << t1;
            if (plain.paint) {
                ASSERT_EQ(fast.colour, plain.colour);
            }
        }
    }
}

// The painter's tile holds only the part of the shape's square on the drawing:
// shapes drawn on that smaller tile match the full square within it.
TEST(PainterTile, ClippedTileDrawsTheSamePixelsAsTheFullSquare) {
    PseudoRandom random(5);
    for (int i = 0; i < 300; ++i) {
        const int sz = 20 + random.RandomInt(120);
        const int tw = 1 + random.RandomInt(sz), th = 1 + random.RandomInt(sz);
        RasterImage full = RandomPicture(sz, sz, i, 0);
        RasterImage clipped(tw, th);
        // The tile is the top-left tw×th corner of the full square, copied row by row at three
        // bytes per pixel.
        for (int y = 0; y < th; ++y) std::memcpy(clipped.row(y), full.row(y), 3 * tw);
        std::array<Point, 4> quad;
        std::array<ShadedVertex, 3> tri;
        for (Point& p : quad) p = {random.RandomInt(sz), random.RandomInt(sz)};
        for (ShadedVertex& v : tri)
            v = {random.RandomInt(sz), random.RandomInt(sz), float(random.RandomInt(256)),
                 float(random.RandomInt(256)), float(random.RandomInt(256))};
        // Draws the same quadrilateral and then the same shaded triangle on both pictures.
        for (RasterImage* img : {&full, &clipped}) {
            Canvas canvas(*img);
            canvas.brush.colour = canvas.pen.colour = RgbColour(1, 2, 3);
            canvas.Polygon(quad);
            ASSERT_TRUE(ShadedTriangleFill(*img, tri).ok());
        }
        // Every row of the tile must match the same part of the full square byte for byte.
        for (int y = 0; y < th; ++y)
            ASSERT_EQ(std::memcmp(clipped.row(y), full.row(y), 3 * tw), 0) << i << " row " << y;
    }
}

}  // namespace
}  // namespace bv
