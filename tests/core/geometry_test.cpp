/*
 * Tests the image geometry operations: bilinear resampling and upscaling, nearest-neighbour BGRA
 * scaling, the rotations about the centre, parallelogram and fixed-point rotations, quarter turns
 * and sprite-sheet cell copying. Small hand-worked images pin exact values. Plain step-by-step
 * versions are then compared pixel for pixel with the library calls on random and photo-like
 * pictures. A Job fixture bundles render state, a progress reporter with a recording view, and a
 * counting event hook. It is used to check progress positions, preview mode, cancellation and
 * memory failure during rotation.
 */
#include "core/geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <new>
#include <numbers>
#include <string>
#include <vector>

#include "../../bench/bench_images.h"
#include "core/arith.h"
#include "core/canvas.h"
#include "core/progress.h"
#include "support/test_pictures.h"

namespace bv {
namespace {

using test::RandomPicture;

// Builds a w by h picture from row-major grey levels, each stored as equal red, green and blue.
// The levels vector is indexed without checks, so it needs at least w * h entries.
RasterImage GreyImage(int w, int h, std::vector<int> levels) {
    RasterImage img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int v = levels[y * w + x];
            img.SetPixel(x, y, RgbColour(v, v, v));
        }
    return img;
}

// For pictures made by GreyImage the red channel is the grey level.
int Grey(const RasterImage& img, int x, int y) {
    return ColourRed(img.GetPixel(x, y));
}

// ---- Plain versions, written step by step as the operations are defined ----

void PlainResampleBilinear(const RasterImage& src, RasterImage& dst) {
    // Positions are in Q15, units of 1/32768 source pixel. The step divides by the target size,
    // not by size minus one, so the last target column stays below source column w - 1 and c0 + 1
    // never runs past the row. For example, w = 2 and a target width of 2 give ax = 16384, a
    // half-pixel step.
    const int w = src.width(), h = src.height();
    const int ax = ((w - 1) << 15) / dst.width();
    const int ay = ((h - 1) << 15) / dst.height();
    int sy = 0;
    for (int j = 0; j < dst.height(); ++j, sy += ay) {
        const int r0 = sy >> 15;
        // A one-pixel-high source has ay = 0, so the second row is the first row again, keeping
        // the read inside the image.
        const int r1 = h == 1 ? r0 : r0 + 1;
        const uint32_t fy = sy & 32767;
        int sx = 0;
        for (int i = 0; i < dst.width(); ++i, sx += ax) {
            const int c0 = sx >> 15;
            const int c1 = w == 1 ? c0 : c0 + 1;
            const uint32_t fx = sx & 32767;
            // The four weights o, m, l and r always add up to 32768. The weighted sum is at most
            // 255 * 32768, so it fits in uint32_t, and the final shift floors it.
            const uint32_t m = (fx * (32768 - fy)) >> 15;
            const uint32_t o = (32768 - fy) - m;
            const uint32_t r = (fx * fy) >> 15;
            const uint32_t l = fy - r;
            for (int ch = 0; ch < 3; ++ch) {
                // Three bytes per pixel are read, so this reference covers only three-byte pixels.
                const uint32_t p00 = src.row(r0)[3 * c0 + ch], p10 = src.row(r0)[3 * c1 + ch];
                const uint32_t p01 = src.row(r1)[3 * c0 + ch], p11 = src.row(r1)[3 * c1 + ch];
                dst.row(j)[3 * i + ch] =
                    static_cast<uint8_t>((p00 * o + p10 * m + p01 * l + p11 * r) >> 15);
            }
        }
    }
}

// Theta is the negated angle, so a positive angle turns clockwise on screen with y pointing down.
// The output grows to the bounding box only for angle 30 or when alwaysGrow is set. For 100x100 at
// 30 degrees, |round(100 * -0.5)| + |round(100 * 0.866)| = 50 + 87 = 137.
RasterImage PlainRotateAboutCentre(const RasterImage& src, int angle, bool alwaysGrow) {
    const double theta = -angle * std::numbers::pi / 180;
    const double s = std::sin(theta), c = std::cos(theta);
    const int w = src.width(), h = src.height();
    int outW = w, outH = h;
    if (angle == 30 || alwaysGrow) {
        outW = std::abs(RoundHalfEven(h * s)) + std::abs(RoundHalfEven(w * c));
        outH = std::abs(RoundHalfEven(w * s)) + std::abs(RoundHalfEven(h * c));
    }
    RasterImage dst(outW, outH, src.format());
    const int bpp = src.bytesPerPixel();
    for (int y = outH - 1; y >= 0; --y) {
        // Offsets from the centre are doubled plus one, so pixel centres land on odd numbers. On
        // an even-sized grid the centre falls between pixels and turns exactly. The (outH - h) / 2
        // term centres the source inside a grown output.
        const int dy = (y - (outH - h) / 2 - h / 2) * 2 + 1;
        for (int x = outW - 1; x >= 0; --x) {
            const int dx = (x - (outW - w) / 2 - w / 2) * 2 + 1;
            const int u = RoundHalfEven(dx * c - dy * s);
            const int v = RoundHalfEven(dx * s + dy * c);
            // The division truncates toward zero, so u = 1 maps to w / 2 and u = -1 maps to w / 2
            // - 1, making angle 0 an exact copy.
            const int sx = w / 2 + (u - 1) / 2;
            const int sy = h / 2 + (v - 1) / 2;
            const bool inside = sx >= 0 && sx <= w - 1 && sy >= 0 && sy <= h - 1;
            for (int b = 0; b < bpp; ++b)
                dst.row(y)[bpp * x + b] =
                    inside ? src.row(sy)[bpp * sx + b] : (alwaysGrow ? 0 : 255);
        }
    }
    return dst;
}

// The output swaps width and height. For 90, output (0, 0) takes source (0, h - 1), a clockwise
// turn. Every other angle takes source (w - 1, 0) there, a counter-clockwise turn.
RasterImage PlainQuarterTurn(const RasterImage& img, int angle) {
    const int w = img.width(), h = img.height();
    RasterImage out(h, w, img.format());
    const int bpp = img.bytesPerPixel();
    for (int y = 0; y < w; ++y)
        for (int x = 0; x < h; ++x) {
            const int sx = angle == 90 ? y : w - 1 - y;
            const int sy = angle == 90 ? h - 1 - x : x;
            for (int b = 0; b < bpp; ++b) out.row(y)[bpp * x + b] = img.row(sy)[bpp * sx + b];
        }
    return out;
}

// The name only labels failure messages.
struct Picture {
    std::string name;
    RasterImage image;
};

// Random pictures of awkward sizes and a photograph-like one large enough for threads.
std::vector<Picture> TestPictures() {
    std::vector<Picture> pictures;
    pictures.push_back({"random 1x1", RandomPicture(1, 1, 1)});
    pictures.push_back({"random 1x7", RandomPicture(1, 7, 2)});
    pictures.push_back({"random 9x1", RandomPicture(9, 1, 3)});
    pictures.push_back({"random 13x8", RandomPicture(13, 8, 4)});
    pictures.push_back({"random 40x57", RandomPicture(40, 57, 5)});
    pictures.push_back({"photo 331x247", bench::MakeBenchImage(331, 247)});
    return pictures;
}

// ---- ResampleBilinear ----

TEST(ResampleBilinear, FollowsTheFixedPointFormulaOnSmallCases) {
    // Worked through PlainResampleBilinear at pixel (1, 1): fx = fy = 16384 gives all four weights
    // 8192. So (0 + 100 + 200 + 255) * 8192 >> 15 = 555 / 4 = 138.75, which floors to 138.
    const RasterImage two = GreyImage(2, 2, {0, 100, 200, 255});
    struct Case {
        const char* what;
        int outW, outH;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {"2x2 to 1x1 gives the top-left pixel", 1, 1, {0}},
        // ax = ay = 16384: only (0, 0) comes through, the rest are blends (floored).
        {"same size blends all but pixel (0, 0)", 2, 2, {0, 50, 100, 138}},
        {"a single row samples the top row", 2, 1, {0, 50}},
    };
    // For the 2x1 case ay is 32768, but only row 0 is produced, so the row step never matters.
    for (const Case& c : cases) {
        RasterImage dst(c.outW, c.outH);
        ASSERT_TRUE(ResampleBilinear(two, dst).ok()) << c.what;
        for (int i = 0; i < c.outW * c.outH; ++i)
            EXPECT_EQ(Grey(dst, i % c.outW, i / c.outW), c.expected[i]) << c.what << " pixel " << i;
    }
}

TEST(ResampleBilinear, MatchesThePlainFormulaOnRandomAndPhotoPictures) {
    for (const Picture& p : TestPictures()) {
        const int w = p.image.width(), h = p.image.height();
        for (auto [outW, outH] :
             {std::pair{w, h}, {w / 2 + 1, h / 2 + 1}, {2 * w, 2 * h + 3}, {1, 5}, {7, 1}}) {
            RasterImage fast(outW, outH), plain(outW, outH);
            ASSERT_TRUE(ResampleBilinear(p.image, fast).ok());
            PlainResampleBilinear(p.image, plain);
            EXPECT_TRUE(fast.SamePixels(plain)) << p.name << " to " << outW << "x" << outH;
        }
    }
}

// A four-byte source is refused with a message. The unchanged white pixel shows that nothing was
// written before the refusal.
TEST(ResampleBilinear, RefusesOtherFormatsAndLeavesTheTargetAlone) {
    const RasterImage src = RandomPicture(4, 4, 9, PixelFormat::Bgra32);
    RasterImage dst(2, 2);
    dst.Fill(kWhite);
    const Status status = ResampleBilinear(src, dst);
    EXPECT_FALSE(status.ok());
    EXPECT_FALSE(status.message().empty());
    EXPECT_EQ(dst.GetPixel(1, 1), kWhite);
}

TEST(ResampleBilinear, SourceAndTargetMayBeTheSameImage) {
    RasterImage img = RandomPicture(9, 6, 10);
    RasterImage expected(9, 6);
    // The expected result is computed from the untouched image, so the in-place call must match
    // reading an unaltered source.
    PlainResampleBilinear(img, expected);
    ASSERT_TRUE(ResampleBilinear(img, img).ok());
    EXPECT_TRUE(img.SamePixels(expected));
}

// ---- UpscaleBilinear ----

TEST(UpscaleBilinear, BlendsInSinglePrecisionAndRoundsHalvesToEven) {
    // The step here is a quarter of a source pixel. The centre blend that ResampleBilinear floors
    // to 138 is rounded to 139 by this call.
    const RasterImage two = GreyImage(2, 2, {0, 100, 200, 255});
    RasterImage dst(4, 4);
    ASSERT_TRUE(UpscaleBilinear(two, dst).ok());
    EXPECT_EQ(Grey(dst, 0, 0), 0);
    EXPECT_EQ(Grey(dst, 1, 0), 25);   // 0.25 * 100
    EXPECT_EQ(Grey(dst, 2, 2), 139);  // (0 + 100 + 200 + 255) / 4 = 138.75
    EXPECT_EQ(Grey(dst, 3, 3), 200);  // 0.1875 * 200 + 0.1875 * 100 + 0.5625 * 255 = 199.69

    // 0.25 * 2 = 0.5 rounds to 0, 0.25 * 6 = 1.5 rounds to 2.
    RasterImage halves(4, 4);
    ASSERT_TRUE(UpscaleBilinear(GreyImage(2, 2, {0, 2, 0, 2}), halves).ok());
    EXPECT_EQ(Grey(halves, 1, 0), 0);
    ASSERT_TRUE(UpscaleBilinear(GreyImage(2, 2, {0, 6, 0, 6}), halves).ok());
    EXPECT_EQ(Grey(halves, 1, 0), 2);
}

TEST(UpscaleBilinear, ReplicatesAOneRowSource) {
    // The target starts as Bgra32 and comes back Bgr24, so the call replaces the target's format.
    // Each of the three rows repeats the single source row.
    RasterImage dst(5, 3, PixelFormat::Bgra32);
    ASSERT_TRUE(UpscaleBilinear(GreyImage(3, 1, {0, 100, 200}), dst).ok());
    EXPECT_EQ(dst.format(), PixelFormat::Bgr24);
    // For example, x = 4 sits at 1.6 source pixels, blending 100 and 200 into 160.
    const int expected[] = {0, 40, 80, 120, 160};  // steps of 2 / 5 of a pixel
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(Grey(dst, x, y), expected[x]) << x << "," << y;
    RasterImage single(3, 2);
    // A 1x1 source fills every target pixel with its one level.
    ASSERT_TRUE(UpscaleBilinear(GreyImage(1, 1, {77}), single).ok());
    EXPECT_EQ(Grey(single, 2, 1), 77);
}

// ---- ScaleNearestBgra ----

TEST(ScaleNearestBgra, RepeatsPixelsInBlocksAndDropsThemWhenShrinking) {
    // The target is created without a format and still ends Bgra32 with the alpha mark copied.
    // Doubling each side repeats each source pixel, all four bytes, in a 2x2 block.
    RasterImage src = RandomPicture(3, 2, 11, PixelFormat::Bgra32);
    src.SetAlphaMark(true);
    RasterImage big(6, 4);
    ASSERT_TRUE(ScaleNearestBgra(src, big).ok());
    EXPECT_EQ(big.format(), PixelFormat::Bgra32);
    EXPECT_TRUE(big.alphaMarked());
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            for (int b = 0; b < 4; ++b)
                EXPECT_EQ(big.row(y)[4 * x + b], src.row(y / 2)[4 * (x / 2) + b]) << x << "," << y;

    RasterImage small(2, 1, PixelFormat::Bgra32);
    const RasterImage wide = RandomPicture(4, 3, 12, PixelFormat::Bgra32);
    ASSERT_TRUE(ScaleNearestBgra(wide, small).ok());
    EXPECT_EQ(small.GetPixel(1, 0), wide.GetPixel(2, 0));  // floor(1 * 4 / 2), floor(0 * 3)
    EXPECT_EQ(small.Alpha(1, 0), wide.Alpha(2, 0));
}

// ---- RotateAboutCentre ----

struct RecordingView : ProgressView {
    std::vector<int> positions;
    int ended = 0;
    void ProgressPosition(int percent) override { positions.push_back(percent); }
    void ProgressEnded() override { ++ended; }
};

// A busy job with a progress display and an event hook that counts.
struct Job {
    RenderState state;
    PseudoRandom random;
    RecordingView view;
    ProgressReporter reporter{state, &view};
    RenderContext ctx{state, random, &reporter};
    int events = 0;
    Job() {
        state.busy = true;
        ctx.SetEventHook([this] { ++events; });
    }
};

TEST(RotateAboutCentre, SizesAndProgressByAngle) {
    const RasterImage src = RandomPicture(100, 100, 13);
    struct Case {
        int angle;
        int size;
        int events;
        bool phase3;  // all positions in the last third, display ended at row 0
        bool phase1;  // all positions in the first third
    };
    // The event counts match checkpoints at rows divisible by 50, visited from the bottom up. 30
    // degrees reports three times in the first third. -30 degrees reports once in the last third
    // and ends the display. 45 and 0 degrees report nothing.
    const Case cases[] = {
        {30, 137, 3, false, true},   // 50 + 87 = 137; rows 100, 50, 0
        {-30, 100, 2, true, false},  // rows 50, 0
        {45, 100, 2, false, false},  // events, no progress
        {0, 100, 2, false, false},
    };
    for (const Case& c : cases) {
        Job job;
        RasterImage dst;
        ASSERT_TRUE(RotateAboutCentre(src, dst, c.angle, job.ctx).ok());
        EXPECT_EQ(dst.width(), c.size) << c.angle;
        EXPECT_EQ(dst.height(), c.size) << c.angle;
        EXPECT_EQ(job.events, c.events) << c.angle;
        // Maps the two phase flags to the expected number of progress reports.
        const size_t reports = c.phase1 ? 3 : c.phase3 ? 1 : 0;  // the last -30 report ends
        EXPECT_EQ(job.view.positions.size(), reports) << c.angle;
        for (int p : job.view.positions) {
            EXPECT_TRUE(c.phase3 ? p >= 66 : p <= 34) << c.angle << ": " << p;
        }
        EXPECT_EQ(job.view.ended, c.phase3 ? 1 : 0) << c.angle;
    }
}

TEST(RotateAboutCentre, ZeroCopiesAndNinetyTurnsAnEvenSquareClockwise) {
    // An odd side is included, so copying at angle 0 is checked where the centre lies on a pixel.
    for (int side : {6, 7}) {
        const RasterImage src = RandomPicture(side, side, 14);
        RenderContext ctx;
        RasterImage dst;
        ASSERT_TRUE(RotateAboutCentre(src, dst, 0, ctx).ok());
        EXPECT_TRUE(dst.SamePixels(src)) << side;
    }
    // On an even grid the doubled offsets turn onto each other exactly.
    const RasterImage src = RandomPicture(6, 6, 14);
    RenderContext ctx;
    RasterImage dst;
    ASSERT_TRUE(RotateAboutCentre(src, dst, 90, ctx).ok());
    EXPECT_TRUE(dst.SamePixels(PlainQuarterTurn(src, 90)));
}

TEST(RotateAboutCentre, MatchesThePlainTurnOnRandomAndPhotoPictures) {
    for (const Picture& p : TestPictures()) {
        // The angles include negative ones, one beyond 180 and a single degree. The reference does
        // not grow, so only 30 changes the size, and uncovered pixels are white.
        for (int angle : {30, -30, 45, 90, -137, 200, 1}) {
            RenderContext ctx;
            RasterImage dst;
            ASSERT_TRUE(RotateAboutCentre(p.image, dst, angle, ctx).ok());
            EXPECT_TRUE(dst.SamePixels(PlainRotateAboutCentre(p.image, angle, false)))
                << p.name << " by " << angle;
        }
    }
}

// Angle 30 reports progress in a normal job, so the empty list shows that preview mode suppresses
// it.
TEST(RotateAboutCentre, PreviewModeNeitherReportsNorLetsEventsRun) {
    Job job;
    job.ctx.SetPreviewMode(true);
    RasterImage dst;
    ASSERT_TRUE(RotateAboutCentre(RandomPicture(60, 120, 15), dst, 30, job.ctx).ok());
    EXPECT_EQ(job.events, 0);
    EXPECT_TRUE(job.view.positions.empty());
}

TEST(RotateAboutCentre, CancelledRowsKeepTheirPreviousContent) {
    const RasterImage src = RandomPicture(80, 120, 16);
    const RasterImage turned = PlainRotateAboutCentre(src, 45, false);
    Job job;
    // Cancelled from the event step of row 100, the first checkpoint from the bottom
    // up: rows 100 down to 0 keep the old content.
    job.ctx.SetEventHook([&] { job.ctx.RequestCancel(); });
    // The target already has the 80x120 size that a 45-degree turn keeps, and the marker colour
    // shows which rows were never rewritten. A cancelled turn still returns ok.
    RasterImage dst(80, 120);
    dst.Fill(RgbColour(1, 2, 3));
    ASSERT_TRUE(RotateAboutCentre(src, dst, 45, job.ctx).ok());
    for (int y = 0; y < 120; ++y) {
        const bool drawn = y > 100;  // rows 119..101 come before the checkpoint at row 100
        for (int x = 0; x < 80; ++x) {
            if (drawn) {
                ASSERT_EQ(dst.GetPixel(x, y), turned.GetPixel(x, y)) << x << "," << y;
            } else {
                ASSERT_EQ(dst.GetPixel(x, y), RgbColour(1, 2, 3)) << x << "," << y;
            }
        }
    }
}

TEST(RotateAboutCentre, MemoryFailureCancelsEndsTheDisplayAndSaysSo) {
    Job job;
    // Starts a display before the call, so there is one for the failure path to end.
    job.reporter.ReportProgress(0, 10, 1, 1);
    // Each event step throws, so the failure comes from inside the row loop.
    job.ctx.SetEventHook([] { throw std::bad_alloc(); });
    RasterImage dst;
    const Status status = RotateAboutCentre(RandomPicture(20, 60, 17), dst, 30, job.ctx);
    EXPECT_FALSE(status.ok());
    EXPECT_EQ(status.message(), kMemoryFailureMessage);
    EXPECT_TRUE(job.ctx.CancelRequested());
    EXPECT_EQ(job.view.ended, 1);
}

// ---- RotateBgraAboutCentre, ParallelogramRotate, FixedPointRotate ----

TEST(RotateBgraAboutCentre, GrowsToTheBoundingBoxWithTransparentCorners) {
    // An odd width and an even height are turned by 0, 45 and -100 degrees. Each result must match
    // the growing reference, which fills uncovered pixels with 0 in every byte.
    const RasterImage src = RandomPicture(31, 20, 18, PixelFormat::Bgra32);
    for (int angle : {0, 45, -100}) {
        RasterImage dst;
        ASSERT_TRUE(RotateBgraAboutCentre(src, dst, angle).ok());
        EXPECT_TRUE(dst.alphaMarked());
        EXPECT_TRUE(dst.SamePixels(PlainRotateAboutCentre(src, angle, true))) << angle;
    }
    RasterImage dst;
    ASSERT_TRUE(RotateBgraAboutCentre(src, dst, 45).ok());
    // At 45 degrees the top-left corner lies outside the turned picture, so it is fully
    // transparent black.
    EXPECT_EQ(dst.Alpha(0, 0), 0);
    EXPECT_EQ(dst.GetPixel(0, 0), kBlack);
}

// The turn works in place. With the grow flag set, 90 and -90 must equal clockwise and
// counter-clockwise quarter turns.
TEST(ParallelogramRotate, ZeroKeepsTheImageAndNinetyIsAQuarterTurn) {
    const RasterImage src = RandomPicture(6, 4, 19);
    RasterImage same = src;
    ASSERT_TRUE(ParallelogramRotate(same, 0.0f, false, kWhite).ok());
    EXPECT_TRUE(same.SamePixels(src));
    RasterImage turned = src;
    ASSERT_TRUE(ParallelogramRotate(turned, 90.0f, true, kWhite).ok());
    EXPECT_TRUE(turned.SamePixels(PlainQuarterTurn(src, 90)));
    RasterImage back = src;
    ASSERT_TRUE(ParallelogramRotate(back, -90.0f, true, kWhite).ok());
    EXPECT_TRUE(back.SamePixels(PlainQuarterTurn(src, -90)));
}

TEST(ParallelogramRotate, FillsWhatTheTurnedPictureLeavesUncovered) {
    RasterImage img(40, 40);
    img.Fill(kBlack);
    ASSERT_TRUE(ParallelogramRotate(img, 45.0f, true, RgbColour(0, 255, 0)).ok());
    // A 40x40 square at 45 degrees gives round(40 * 0.7071 * 2) = 57. The corner is uncovered and
    // takes the fill, while the centre stays inside the black square.
    EXPECT_EQ(img.width(), 57);  // Round(40 * 0.7071 * 2)
    EXPECT_EQ(img.GetPixel(0, 0), RgbColour(0, 255, 0));
    EXPECT_EQ(img.GetPixel(28, 28), kBlack);
    RasterImage kept(40, 30);
    // With the flag clear the size stays 40x30 and the uncovered corner takes the fill colour.
    ASSERT_TRUE(ParallelogramRotate(kept, 45.0f, false, kWhite).ok());
    EXPECT_EQ(kept.width(), 40);
    EXPECT_EQ(kept.height(), 30);
    EXPECT_EQ(kept.GetPixel(0, 0), kWhite);
}

TEST(FixedPointRotate, NinetyDegreesAreExactQuarterTurns) {
    const RasterImage src = RandomPicture(8, 6, 20, PixelFormat::Bgra32);
    RasterImage dst;
    ASSERT_TRUE(FixedPointRotate(src, dst, 0, kWhite).ok());
    EXPECT_TRUE(dst.SamePixels(src));
    // The reference turns with y pointing up: +90 is counter-clockwise on screen.
    ASSERT_TRUE(FixedPointRotate(src, dst, 90, kWhite).ok());
    EXPECT_TRUE(dst.SamePixels(PlainQuarterTurn(src, -90)));
    // -450 degrees is -90 less a full turn, so it must give the same clockwise quarter turn.
    ASSERT_TRUE(FixedPointRotate(src, dst, -90 - 360, kWhite).ok());
    EXPECT_TRUE(dst.SamePixels(PlainQuarterTurn(src, 90)));
}

TEST(RotationSelfTest, SoftwareParallelogramBlitPasses) {
    // The seeds include zero, and each seeds a fresh generator whose state must move.
    for (uint32_t seed : {0u, 1969u, 123456789u}) {
        PseudoRandom random(seed);
        EXPECT_TRUE(RotationSelfTest(random)) << seed;
        EXPECT_NE(random.state(), seed) << "samples come from the shared generator";
    }
}

// ---- QuarterTurn and SheetCell ----

TEST(QuarterTurn, TurnsBothWaysAndSwapsTheSize) {
    const RasterImage src = GreyImage(3, 2, {1, 2, 3, 4, 5, 6});
    RasterImage img = src;
    ASSERT_TRUE(QuarterTurn(img, 90).ok());
    ASSERT_EQ(img.width(), 2);
    ASSERT_EQ(img.height(), 3);
    // Clockwise: the bottom-left pixel goes to the top-left corner.
    const int clockwise[] = {4, 1, 5, 2, 6, 3};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(Grey(img, i % 2, i / 2), clockwise[i]);
    ASSERT_TRUE(QuarterTurn(img, -90).ok());
    EXPECT_TRUE(img.SamePixels(src));
    // Output (0, 0) then takes source (w - 1, 0), which holds level 3 here.
    ASSERT_TRUE(QuarterTurn(img, 270).ok());  // any other value turns counter-clockwise
    EXPECT_EQ(Grey(img, 0, 0), 3);
}

TEST(QuarterTurn, MatchesThePlainTurnOnRandomAndPhotoPictures) {
    std::vector<Picture> pictures = TestPictures();
    // The four-byte picture and the larger photo add the pixel width and the sizes that the
    // earlier pictures lack.
    pictures.push_back({"bgra 70x130", RandomPicture(70, 130, 21, PixelFormat::Bgra32)});
    pictures.push_back({"photo 400x300", bench::MakeBenchImage(400, 300)});
    for (const Picture& p : pictures) {
        for (int angle : {90, -90}) {
            RasterImage img = p.image;
            ASSERT_TRUE(QuarterTurn(img, angle).ok());
            EXPECT_TRUE(img.SamePixels(PlainQuarterTurn(p.image, angle))) << p.name << angle;
        }
    }
}

TEST(SheetCell, CopiesTheChosenCellOnly) {
    // 3 x 2 cells of 4 x 3 pixels, each a colour of its own.
    RasterImage sheet(12, 6, PixelFormat::Bgra32);
    Canvas canvas(sheet);
    auto cellColour = [](int column, int row) { return RgbColour(40 * column, 100 * row, 7); };
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 3; ++column) {
            canvas.brush.colour = cellColour(column, row);
            canvas.FillRect({4 * column, 3 * row, 4 * column + 4, 3 * row + 3});
        }
    RasterImage dst(5, 4);
    dst.Fill(kWhite);
    // The arguments are the cell width and height, then column 2 and row 1. Only the top-left 4x3
    // area of the 5x4 target is written, and the rest stays white.
    ASSERT_TRUE(SheetCell(sheet, dst, 4, 3, 2, 1).ok());
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(dst.GetPixel(x, y), x < 4 && y < 3 ? cellColour(2, 1) : kWhite) << x << y;

    RasterImage tooSmall(3, 3);
    tooSmall.Fill(kWhite);
    // A target narrower than the cell is refused and left white. Column 3 lies past the sheet's
    // three columns.
    EXPECT_FALSE(SheetCell(sheet, tooSmall, 4, 3, 0, 0).ok());
    EXPECT_FALSE(SheetCell(sheet, dst, 4, 3, 3, 0).ok()) << "the cell right of the sheet";
    EXPECT_EQ(tooSmall.GetPixel(0, 0), kWhite);
}

}  // namespace
}  // namespace bv
