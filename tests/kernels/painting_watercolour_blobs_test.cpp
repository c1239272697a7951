/*
 * Checks the watercolour blob kernel against PlainWatercolourBlobs, a serial reference that uses
 * the same paper table, random generator and canvas drawing, and requires equal pixels and an
 * equal final generator state, so the kernel must draw its random numbers in the same order. The
 * remaining tests check that the result does not depend on the generator's state before the call,
 * that slot t4 acts only with paint-over, that paint-over keeps the old picture, and how the
 * kernel handles tiny sizes, cancellation and a canvas of the wrong size.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "core/canvas.h"
#include "core/filters.h"
#include "core/tone.h"
#include "kernels/painting.h"
#include "kernels/paper_texture_tables.h"
#include "painting_test_support.h"

namespace bv {
namespace {

using painting_test::CountEqual;
using painting_test::NoisePicture;
using painting_test::PhotoCrop;
using painting_test::TestContext;
using painting_test::TestPicture;

int Ch(const RasterImage& img, int x, int y, int c) {
    return img.row(y)[3 * x + c];
}
// The cast keeps only the low byte, so callers clamp wherever a value could leave 0..255.
void SetCh(RasterImage& img, int x, int y, int c, int v) {
    img.row(y)[3 * x + c] = static_cast<uint8_t>(v);
}

// The watercolour blobs as written, step by step: serial, pixel by pixel, the
// blend visiting columns outer and drawing its number at each pixel.
void PlainWatercolourBlobs(const RasterImage& in, RasterImage& canvas, int t1, int t2, int t5,
                           int t3, int t4, bool paintOver, RenderContext& ctx) {
    const PaperTextureTable& paper = **WatercolourTextureTable(ctx);
    const int w = in.width(), h = in.height();
    // Higher t2 makes each ray step cheaper: t2 = 170 gives 85 / 20 + 1 = 5, t2 = 255 gives 1, t2
    // = 30 gives 13.
    const int costMul = (255 - t2) / 20 + 1;
    if (!paintOver) canvas.Fill(kWhite);
    PseudoRandom& rng = ctx.Random();
    // A fixed seed makes the painting independent of whatever the generator held before the call.
    rng.SeedRandom(1969);
    // 150 ray directions 0.0419 rad apart, 150 * 0.0419 = 6.285, just over one full turn.
    float dx[150], dy[150];
    for (int i = 0; i < 150; ++i) {
        dx[i] = static_cast<float>(std::cos(0.0419 * i));
        dy[i] = static_cast<float>(std::sin(0.0419 * i));
    }
    RasterImage c = canvas;
    RasterImage eg(w, h);
    eg.Fill(kWhite);
    if (t3 > 0) EdgeStrokeSketch(in, eg, 50 - t3 / 8, 210, 15, ctx);
    // Area / 40000 clamped to 1..100, and the loop runs b <= blobs, so each round has one extra
    // blob: 72 x 58 = 4176 gives 0, clamped to 1, so 2 per round.
    int blobs = static_cast<int>((static_cast<long long>(w) * h) / 40000);
    blobs = std::min(std::max(blobs, 1), 100);
    auto white = [&](int x, int y) {
        return Ch(canvas, x, y, 0) + Ch(canvas, x, y, 1) + Ch(canvas, x, y, 2) >= 765;
    };
    // Inclusive bound, so t1 = 0 still paints the single round j = 0.
    for (int j = 0; j <= 75 * t1; ++j)
        for (int b = 0; b <= blobs; ++b) {
            const int wt = 2 * (105 - t5);
            // thr lies in wt..4wt-1; t5 = 90 gives wt = 30, so 30..119.
            const int thr = rng.RandomInt(3 * wt) + wt;
            int x = 0, y = 0, col[3] = {}, diff = 0;
            bool found = false;
            for (int d = 0; d < 10 && !found; ++d) {
                x = rng.RandomInt(w - 1);
                y = rng.RandomInt(h - 1);
                // During the first 12 * t1 rounds up to four more draws try to land on still-white
                // canvas.
                if (j < 12 * t1)
                    for (int k = 0; k < 4 && !white(x, y); ++k) {
                        x = rng.RandomInt(w - 1);
                        y = rng.RandomInt(h - 1);
                    }
                diff = 0;
                for (int ch = 0; ch < 3; ++ch) {
                    col[ch] = Ch(in, x, y, ch);
                    diff += std::abs(Ch(canvas, x, y, ch) - col[ch]);
                }
                // A spot is taken on white canvas whose source is not near-white (sum at most
                // 699), or, from the second try on, where canvas and source differ by more than
                // thr; after ten failed tries the blob is skipped but its draws are already spent.
                found = (white(x, y) && col[0] + col[1] + col[2] <= 699) || (d >= 1 && diff > thr);
            }
            if (!found) continue;
            // Later rounds get slightly shorter rays: j = 0 gives 1850, j = 150 gives 1847.
            const int budget0 = (185000 - 2 * j) / 100;
            int minX = w, minY = h, maxX = 0, maxY = 0, prev = 0;
            std::vector<Point> poly(150);
            for (int i = 0; i < 150; ++i) {
                int len = 1, budget = budget0;
                while (budget > 0) {
                    const int px = x + static_cast<int>(std::floor(dx[i] * len));
                    const int py = y + static_cast<int>(std::floor(dy[i] * len));
                    if (px < 0 || py < 0 || px >= w || py >= h) break;
                    // The box grows with every pixel visited, so it can reach past the final
                    // polygon.
                    minX = std::min(minX, px);
                    minY = std::min(minY, py);
                    maxX = std::max(maxX, px);
                    maxY = std::max(maxY, py);
                    int k = 0, kc = 0;
                    for (int ch = 0; ch < 3; ++ch) {
                        k += std::abs(Ch(in, px, py, ch) - col[ch]);
                        kc += std::abs(Ch(canvas, px, py, ch) - col[ch]);
                    }
                    // A step costs its distance from the blob colour in the source, less a
                    // nineteenth of that distance on the canvas, then doubled above 120 or
                    // quadrupled above 300: k = 130 and kc = 38 give 128, doubled to 256, times
                    // costMul 5 is 1280 of the budget.
                    k -= kc / 19;
                    if (k > 300)
                        k *= 4;
                    else if (k > 120)
                        k *= 2;
                    budget -= k * costMul;
                    ++len;
                }
                // len ends one past the last step taken; it is smoothed towards the previous ray
                // with weights 4 and 7: len 20 after 9 gives (80 + 63) / 11 = 13, then shrunk by
                // 0..5 percent.
                if (prev > 0) len = (4 * len + 7 * prev) / 11;
                len = (len * (100 - rng.RandomInt(6))) / 100;
                prev = len;
                poly[i] = {x + static_cast<int>(std::floor(dx[i] * len)),
                           y + static_cast<int>(std::floor(dy[i] * len))};
            }
            for (int py = minY; py <= maxY; ++py)
                for (int px = minX; px <= maxX; ++px) c.SetPixel(px, py, canvas.GetPixel(px, py));
            Canvas painter(c);
            // Pen and brush share the blob colour; RgbColour takes red first, hence col[2].
            painter.pen.colour = painter.brush.colour = RgbColour(col[2], col[1], col[0]);
            painter.Polygon(poly);
            // Grain is added only when the box spans more than 19 in x plus y, and only on pixels
            // exactly the blob colour; the red value offsets the column so different colours read
            // different parts of the paper.
            if (std::abs(minX - maxX) + std::abs(minY - maxY) > 19)
                for (int py = minY; py <= maxY; ++py)
                    for (int px = minX; px <= maxX; ++px) {
                        if (Ch(c, px, py, 0) != col[0] || Ch(c, px, py, 1) != col[1] ||
                            Ch(c, px, py, 2) != col[2])
                            continue;
                        const int tv = paper.At((px + col[2]) % 1023, py % 767);
                        for (int ch = 0; ch < 3; ++ch) {
                            const int v = col[ch] + ((paper.mean - tv) * 64) / 255;
                            SetCh(c, px, py, ch, std::min(std::max(v, 0), 255));
                        }
                    }
            // The less the canvas differed from the source, the wider the random start: diff 0
            // gives RandomInt(30).
            const int f0 = rng.RandomInt(30 - (30 * diff) / 765);
            for (int px = minX; px <= maxX; ++px)
                for (int py = minY; py <= maxY; ++py) {
                    const double dist =
                        std::sqrt(static_cast<double>((py - y) * (py - y) + (px - x) * (px - x)));
                    // The old canvas weighs one point more per 6 pixels from the centre, capped at
                    // 90 so at least 10 percent of the new paint shows; outside the polygon c
                    // equals canvas, so those pixels stay exactly as they were.
                    int f = f0 + 5 + static_cast<int>(std::floor(dist)) / 6 + rng.RandomInt(5);
                    f = std::min(std::max(f, 0), 90);
                    for (int ch = 0; ch < 3; ++ch)
                        SetCh(canvas, px, py, ch,
                              (f * Ch(canvas, px, py, ch) + (100 - f) * Ch(c, px, py, ch)) / 100);
                }
        }
    // Lightening runs only with paint-over; even with t4 = 0 every pixel passes through the HLS
    // round trip. wv grows as saturation falls below 240 and lightness rises above 128; t4 = 255
    // shrinks the divisor to 2.
    if (paintOver)
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const Hls hls =
                    RgbToHls(Ch(canvas, x, y, 2), Ch(canvas, x, y, 1), Ch(canvas, x, y, 0));
                int l = hls.l;
                if (t4 > 0) {
                    int wv = (((240 - hls.s) * 2 + (l - 128) / 2) * 255) / ((255 - t4) * 32 + 2);
                    if (wv < 0) wv = 0;
                    l = std::min(l + wv, 240);
                }
                const Rgb rgb = HlsToRgb(hls.h, hls.s, l);
                SetCh(canvas, x, y, 2, std::min(rgb.r + t4 / 5, 255));
                SetCh(canvas, x, y, 1, std::min(rgb.g + t4 / 5, 255));
                SetCh(canvas, x, y, 0, std::min(rgb.b + t4 / 5, 255));
            }
    // Darkens by the edge sketch over all but the last column and row; sketch values are floored
    // at 20 and t3 = 255 applies the full product cv * v / 255.
    for (int x = 0; x <= w - 2; ++x)
        for (int y = 0; y <= h - 2; ++y) {
            const int v = (std::max(Ch(eg, x, y, 0), 20) + std::max(Ch(eg, x, y, 1), 20) +
                           std::max(Ch(eg, x, y, 2), 20)) /
                          3;
            for (int ch = 0; ch < 3; ++ch) {
                const int cv = Ch(canvas, x, y, ch);
                SetCh(canvas, x, y, ch, (cv * (255 - t3) + t3 * ((cv * v) / 255)) / 255);
            }
        }
}

// Fields follow the kernel's slot order {t1, t2, t5, t3, t4, paintOver}.
struct WatercolourBlobsCase {
    RasterImage in;
    int t1, t2, t5, t3, t4;
    bool paintOver;
};

TEST(WatercolourBlobs, MatchesThePlainStepByStepPainting) {
    const std::vector<WatercolourBlobsCase> cases = {
        {TestPicture(72, 58), 2, 170, 90, 127, 10, false},
        {NoisePicture(40, 33, 9), 1, 30, 10, 255, 200, true},
        {PhotoCrop(100, 120, 180, 150), 1, 170, 90, 127, 60, true},
        {PhotoCrop(0, 500, 201, 202), 0, 255, 100, 0, 255, false},
    };
    for (const WatercolourBlobsCase& c : cases) {
        // A non-white start shows whether paint-over keeps the old picture; both copies start
        // equal.
        RasterImage start = TestPicture(c.in.width(), c.in.height(), 3);
        RasterImage fast = start, plain = start;
        TestContext a, b;
        ASSERT_TRUE(
            RenderWatercolourBlobs(c.in, fast, {c.t1, c.t2, c.t5, c.t3, c.t4, c.paintOver}, a.ctx)
                .ok());
        PlainWatercolourBlobs(c.in, plain, c.t1, c.t2, c.t5, c.t3, c.t4, c.paintOver, b.ctx);
        EXPECT_TRUE(fast.SamePixels(plain)) << c.in.width() << " x " << c.in.height();
        // Equal generator states show the kernel drew exactly as many numbers as the reference.
        EXPECT_EQ(a.ctx.Random().state(), b.ctx.Random().state());
    }
}

TEST(WatercolourBlobs, SameImageAndSlotsGiveTheSamePainting) {
    const RasterImage in = TestPicture(64, 64);
    RasterImage first(64, 64), second(64, 64);
    TestContext a, b;
    // Only b is reseeded; equal pixels show the kernel reseeds before drawing.
    b.ctx.Random().SeedRandom(4242);
    ASSERT_TRUE(RenderWatercolourBlobs(in, first, {7, 170, 90, 127, 10, false}, a.ctx).ok());
    ASSERT_TRUE(RenderWatercolourBlobs(in, second, {7, 170, 90, 127, 10, false}, b.ctx).ok());
    EXPECT_TRUE(first.SamePixels(second));
}

TEST(WatercolourBlobs, DarkenLightenHasNoEffectWithoutPaintOver) {
    const RasterImage in = TestPicture(50, 40);
    RasterImage dark(50, 40), light(50, 40);
    TestContext a, b;
    // t4 runs from 0 to 255, yet without paint-over the lightening step never runs.
    ASSERT_TRUE(RenderWatercolourBlobs(in, dark, {1, 170, 90, 127, 0, false}, a.ctx).ok());
    ASSERT_TRUE(RenderWatercolourBlobs(in, light, {1, 170, 90, 127, 255, false}, b.ctx).ok());
    EXPECT_TRUE(dark.SamePixels(light));
}

// With paint-over on, the previous canvas survives wherever no blob landed
// (only passed through the HLS round trip of the lightening step); with it
// off the canvas starts white.
TEST(WatercolourBlobs, PaintOverKeepsThePreviousPictureUnderTheBlobs) {
    const RasterImage in = TestPicture(90, 70);
    RasterImage previous(90, 70);
    previous.Fill(RgbColour(200, 30, 160));
    const Hls hls = RgbToHls(200, 30, 160);
    const Rgb back = HlsToRgb(hls.h, hls.s, hls.l);
    RasterImage kept(90, 70);
    kept.Fill(RgbColour(back.r, back.g, back.b));

    RasterImage over = previous, fresh = previous;
    TestContext a, b;
    // t1 = 0 gives one round, t3 = 0 no darkening and t4 = 0 only the HLS round trip, so kept is
    // the colour an untouched pixel must end with.
    ASSERT_TRUE(RenderWatercolourBlobs(in, over, {0, 170, 90, 0, 0, true}, a.ctx).ok());
    ASSERT_TRUE(RenderWatercolourBlobs(in, fresh, {0, 170, 90, 0, 0, false}, b.ctx).ok());
    const int survivors = CountEqual(over, kept);
    EXPECT_GT(survivors, 90 * 70 / 4);
    EXPECT_LT(survivors, 90 * 70) << "some blobs were painted";
    EXPECT_EQ(CountEqual(fresh, kept), 0);
}

TEST(WatercolourBlobs, DegenerateSizesPaintWithoutReadingOutside) {
    const int sizes[][2] = {{1, 1}, {2, 2}, {3, 3}, {1, 40}, {40, 1}, {5, 70}};
    for (const auto& s : sizes) {
        TestContext t;
        RasterImage canvas(s[0], s[1]);
        // t2 = 0 gives costMul 13 and t5 = 0 gives wt = 210 on sizes down to 1 x 1; only finishing
        // and the width are checked.
        ASSERT_TRUE(RenderWatercolourBlobs(TestPicture(s[0], s[1]), canvas,
                                           {2, 0, 0, 255, 255, true}, t.ctx)
                        .ok());
        EXPECT_EQ(canvas.width(), s[0]);
    }
}

TEST(WatercolourBlobs, CancellationKeepsThePartialPainting) {
    const RasterImage in = TestPicture(60, 50);
    TestContext t;
    int events = 0;
    t.ctx.SetEventHook([&] {
        // The run still reports success after a cancel, keeping what was painted so far.
        if (++events == 4) t.ctx.RequestCancel();  // after the first blobs
    });
    RasterImage canvas(60, 50);
    ASSERT_TRUE(RenderWatercolourBlobs(in, canvas, {7, 170, 90, 0, 10, false}, t.ctx).ok());
    EXPECT_FALSE(painting_test::AllWhite(canvas));
    RasterImage white(60, 50);
    white.Fill(kWhite);
    EXPECT_GT(CountEqual(canvas, white), 0) << "stopped before covering the canvas";
}

TEST(WatercolourBlobs, RefusesACanvasOfAnotherSizeAndKeepsIt) {
    TestContext t;
    RasterImage canvas(5, 5);
    canvas.Fill(RgbColour(1, 2, 3));
    // A size mismatch fails before any pixel of the canvas is written.
    EXPECT_FALSE(
        RenderWatercolourBlobs(TestPicture(6, 5), canvas, {1, 1, 1, 1, 1, false}, t.ctx).ok());
    EXPECT_EQ(canvas.GetPixel(4, 4), RgbColour(1, 2, 3));
}

}  // namespace
}  // namespace bv
