/*
 * Checks the filters from core/filters against plain reference versions written in this file, each
 * a direct per-pixel, per-channel loop. Results are compared byte for byte with SameImage over
 * many shapes and both pixel formats. PhotoLikeImage, Flat, Grey and test::RandomPicture supply
 * the inputs. Further tests pin down hand-computed values and how window sizes are clamped. They
 * also check how MedianFilter, MedianSimplify and EdgeStrokeSketch use the RenderContext: event
 * hooks, cancellation requests, preview mode, partial-picture hooks and the finishing step.
 */
#include "core/filters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "core/canvas.h"
#include "core/pseudo_random.h"
#include "core/render_context.h"
#include "support/test_pictures.h"

namespace bv {
namespace {

using test::RandomPicture;

// ---------------------------------------------------------------------------
// Fixtures

// Sky gradient over striped ground, a bright disc and a dark block with hard edges,
// and a little noise: the mix of flat areas, ramps and edges a photograph has.
RasterImage PhotoLikeImage(int w, int h) {
    RasterImage img(w, h);
    // A fixed seed makes the picture identical on every call, so a filter and its reference see
    // the same input.
    PseudoRandom random(2024);
    for (int y = 0; y < h; ++y) {
        uint8_t* p = img.row(y);
        // std::max(1, h - 1) keeps a one-pixel-high picture from dividing by zero; fy and fx run
        // from 0 to 1.
        const double fy = static_cast<double>(y) / std::max(1, h - 1);
        for (int x = 0; x < w; ++x, p += 3) {
            const double fx = static_cast<double>(x) / std::max(1, w - 1);
            double r = 90 + 80 * fy, g = 140 + 60 * fy, b = 230 - 40 * fx;
            // Below a wavy horizon the sky gives way to striped ground.
            if (fy > 0.55 + 0.05 * std::sin(fx * 9.0)) {
                const double t = 0.5 + 0.5 * std::sin(fx * 40.0 + fy * 7.0);
                r = 70 + 60 * t, g = 110 + 50 * t - 30 * fy, b = 40 + 20 * t;
            }
            const double dx = fx - 0.35, dy = fy - 0.4;
            // A disc of radius 0.2 (0.04 = 0.2 squared) centred at (0.35, 0.4) in unit
            // coordinates.
            if (dx * dx + dy * dy < 0.04) r = 250, g = 230, b = 170;
            if (fx > 0.62 && fx < 0.8 && fy > 0.3 && fy < 0.75) r = 35, g = 30, b = 45;
            // The same noise goes into all three channels, and each result is clamped to 0..255.
            const int noise = random.RandomInt(13) - 6;
            // Three bytes per pixel written in blue, green, red order, matching the step of 3 in
            // p.
            p[0] = static_cast<uint8_t>(std::clamp(static_cast<int>(b) + noise, 0, 255));
            p[1] = static_cast<uint8_t>(std::clamp(static_cast<int>(g) + noise, 0, 255));
            p[2] = static_cast<uint8_t>(std::clamp(static_cast<int>(r) + noise, 0, 255));
        }
    }
    return img;
}

RasterImage Flat(int w, int h, Colour colour) {
    RasterImage img(w, h);
    img.Fill(colour);
    return img;
}

// Takes the levels row by row, one per pixel, so the list must hold w * h values.
RasterImage Grey(int w, int h, std::initializer_list<int> levels) {
    RasterImage img(w, h);
    auto it = levels.begin();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x, ++it) img.SetPixel(x, y, RgbColour(*it, *it, *it));
    return img;
}

::testing::AssertionResult SameImage(const RasterImage& actual, const RasterImage& expected) {
    // Format is compared as well as size, so a filter that changes the pixel layout fails here.
    if (actual.width() != expected.width() || actual.height() != expected.height() ||
        actual.format() != expected.format())
        return ::testing::AssertionFailure()
               << "size " << actual.width() << "x" << actual.height() << " vs " << expected.width()
               << "x" << expected.height();
    // Every byte of each row is compared up to width * bytesPerPixel, so alpha bytes count in
    // Bgra32 pictures. The first difference is reported as a pixel x, row and byte index.
    for (int y = 0; y < actual.height(); ++y)
        for (int i = 0; i < actual.width() * actual.bytesPerPixel(); ++i)
            if (actual.row(y)[i] != expected.row(y)[i])
                return ::testing::AssertionFailure()
                       << "first difference at x=" << i / actual.bytesPerPixel() << " y=" << y
                       << " byte " << i % actual.bytesPerPixel() << ": " << int{actual.row(y)[i]}
                       << " vs " << int{expected.row(y)[i]};
    return ::testing::AssertionSuccess();
}

struct Size {
    int w;
    int h;
};
std::string Name(Size s) {
    return std::to_string(s.w) + "x" + std::to_string(s.h);
}

// Many shapes: single pixels, single rows and columns, smaller than any window,
// odd and even sides, and one large enough for the filters to use several threads.
const std::vector<Size> kShapes = {{1, 1}, {2, 2},  {1, 7},   {9, 1},   {2, 5},  {3, 3},
                                   {5, 4}, {4, 13}, {13, 11}, {31, 17}, {64, 48}};

// ---------------------------------------------------------------------------
// Plain references, written the way the operations are defined.

int Channel(const RasterImage& img, int x, int y, int c) {
    // Byte c of pixel (x, y). The references loop c over 0..2 only, so a fourth alpha byte keeps
    // the value copied from the input.
    return img.row(y)[x * img.bytesPerPixel() + c];
}
void SetChannel(RasterImage& img, int x, int y, int c, int v) {
    img.row(y)[x * img.bytesPerPixel() + c] = static_cast<uint8_t>(v);
}

// Interior pixels take (mean of the 3 x 3 window + centre) / 2, both divisions truncating. Edge
// pixels take the 3-pixel mean along their edge, and the corners keep the value copied at the
// start.
RasterImage ReferenceSmooth(const RasterImage& img) {
    const int w = img.width(), h = img.height();
    RasterImage out = img;
    for (int c = 0; c < 3; ++c) {
        for (int y = 1; y <= h - 2; ++y)
            for (int x = 1; x <= w - 2; ++x) {
                int sum = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) sum += Channel(img, x + dx, y + dy, c);
                SetChannel(out, x, y, c, (sum / 9 + Channel(img, x, y, c)) / 2);
            }
        // For a one-row picture 0 and h - 1 are the same row, written twice with the same values;
        // below width 3 the x loop is empty.
        for (int y : {0, h - 1})
            for (int x = 1; x <= w - 2; ++x)
                SetChannel(out, x, y, c,
                           (Channel(img, x - 1, y, c) + Channel(img, x, y, c) +
                            Channel(img, x + 1, y, c)) /
                               3);
        for (int x : {0, w - 1})
            for (int y = 1; y <= h - 2; ++y)
                SetChannel(out, x, y, c,
                           (Channel(img, x, y - 1, c) + Channel(img, x, y, c) +
                            Channel(img, x, y + 1, c)) /
                               3);
    }
    return out;
}

// A truncated 3 x 3 mean on interior pixels only; the border keeps the input's values.
RasterImage ReferenceBoxBlur(const RasterImage& img) {
    RasterImage out = img;
    for (int y = 1; y <= img.height() - 2; ++y)
        for (int x = 1; x <= img.width() - 2; ++x)
            for (int c = 0; c < 3; ++c) {
                int sum = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) sum += Channel(img, x + dx, y + dy, c);
                SetChannel(out, x, y, c, sum / 9);
            }
    return out;
}

// Interior pixels only: five times the centre minus the truncated mean of the eight neighbours,
// then clamped and divided by 4.
RasterImage ReferenceSharpen(const RasterImage& img) {
    RasterImage out = img;
    for (int y = 1; y <= img.height() - 2; ++y)
        for (int x = 1; x <= img.width() - 2; ++x)
            for (int c = 0; c < 3; ++c) {
                int sum = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        if (dx != 0 || dy != 0) sum += Channel(img, x + dx, y + dy, c);
                const int v = 5 * Channel(img, x, y, c) - sum / 8;
                // For example, centre 203 among black neighbours gives 1015 / 4 = 253. Any v of
                // 1024 or more saturates to 255, and negative v gives 0.
                SetChannel(out, x, y, c, v < 0 ? 0 : (v >= 1024 ? 255 : v / 4));
            }
    return out;
}

// The padded picture drawn four times, a window per position, MedianSelect per channel.
RasterImage ReferenceMedianFilter(const RasterImage& src, int b) {
    // Window sides below 2 and above 11 are clamped, which ClampsTheWindowSide expects the filter
    // to match.
    b = std::clamp(b, 2, 11);
    const int w = src.width(), h = src.height();
    RasterImage p(w + 2 * b, h + 2 * b);
    Canvas canvas(p);
    // The later draws overwrite the earlier ones, so the picture itself sits at offset (b, b). The
    // top margin repeats the picture's first b rows, and the left margin repeats its first b
    // columns.
    canvas.Draw(0, 0, src);
    canvas.Draw(0, b, src);
    canvas.Draw(b, 0, src);
    canvas.Draw(b, b, src);
    RasterImage q(w + 2 * b, h + 2 * b);
    std::vector<uint8_t> values(b * b);
    for (int i = 0; i <= h + b - 1; ++i)
        for (int c = 0; c <= w + b - 1; ++c)
            for (int ch = 0; ch < 3; ++ch) {
                int n = 0;
                // The window's top-left corner is (c, i), and its result goes to the centre offset
                // by b / 2. For even b the window therefore reaches one pixel further left and up
                // than right and down.
                for (int yy = i; yy < i + b; ++yy)
                    for (int xx = c; xx < c + b; ++xx)
                        values[n++] = static_cast<uint8_t>(Channel(p, xx, yy, ch));
                const int minimum = *std::min_element(values.begin(), values.end());
                // MedianSelect starts counting at the window's own minimum.
                SetChannel(q, c + b / 2, i + b / 2, ch, MedianSelect(values, minimum));
            }
    // Only the middle w x h of the frame, offset by (b, b), becomes the result.
    RasterImage dst(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int ch = 0; ch < 3; ++ch) SetChannel(dst, x, y, ch, Channel(q, x + b, y + b, ch));
    return dst;
}

// Clipped window, values sorted by counting, the middle one (or the mean of indices
// n / 2 and n / 2 + 1, the latter kept inside the list).
RasterImage ReferenceMedianSimplify(const RasterImage& src, int v) {
    // k = v / 2 gives a (2k + 1)-square window clipped at the picture's edges, so n is smaller
    // near the border.
    const int k = v / 2, w = src.width(), h = src.height();
    RasterImage r(w, h);
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y)
            for (int ch = 0; ch < 3; ++ch) {
                std::array<int, 256> bins{};
                int n = 0;
                for (int dy = -k; dy <= k; ++dy)
                    for (int dx = -k; dx <= k; ++dx) {
                        const int xx = x + dx, yy = y + dy;
                        if (xx < 0 || yy < 0 || xx >= w || yy >= h) continue;
                        ++bins[Channel(src, xx, yy, ch)];
                        ++n;
                    }
                // The value at a 0-based index of the counting-sorted list.
                auto sorted = [&](int index) {
                    // seen is the count of values up to and including value; the loop stops at the
                    // first value whose count exceeds index.
                    int value = 0;
                    for (int seen = bins[0]; seen <= index; seen += bins[++value]) {
                    }
                    return value;
                };
                // An even n takes the two values above the middle. For 10, 21, 40, 100, indices 2
                // and 3 give (40 + 100) / 2 = 70. For n = 2 the upper index 2 is clamped to 1, so
                // the larger value counts twice.
                const int result = n % 2 == 1
                                       ? sorted(n / 2)
                                       : (sorted(n / 2) + sorted(std::min(n / 2 + 1, n - 1))) / 2;
                SetChannel(r, x, y, ch, result);
            }
    return r;
}

// The sketch's strokes with the luminance and the angle's cos and sin computed at
// every use; rows 1 .. lastRow only, without the finishing steps.
RasterImage ReferenceStrokes(const RasterImage& src, int threshold, int lengthBias, int strength,
                             int lastRow) {
    // dst starts white and is only ever darkened, so pixels without strokes stay 255.
    const int w = src.width(), h = src.height();
    RasterImage dst = Flat(w, h, kWhite);
    // Luminance weighted 30 / 59 / 11, truncated.
    auto lum = [&](int x, int y) {
        const Colour c = src.GetPixel(x, y);
        return (ColourRed(c) * 30 + ColourGreen(c) * 59 + ColourBlue(c) * 11) / 100;
    };
    auto darken = [&](int x, int y, int d) {
        // Pixels in the last row or column, or off the picture, are never darkened.
        if (x < 0 || x > w - 2 || y < 0 || y > h - 2) return;
        for (int c = 0; c < 3; ++c)
            SetChannel(dst, x, y, c, std::max(0, Channel(dst, x, y, c) - d));
    };
    for (int y = 1; y <= std::min(h - 2, lastRow); ++y)
        for (int x = 1; x <= w - 2; ++x) {
            const int tl = lum(x - 1, y - 1), tc = lum(x, y - 1), tr = lum(x + 1, y - 1);
            const int ml = lum(x - 1, y), mr = lum(x + 1, y);
            const int bl = lum(x - 1, y + 1), bc = lum(x, y + 1), br = lum(x + 1, y + 1);
            // Sobel sums divided by 4 and clamped to ±255, which keeps the table index gx + 255
            // within 0..510.
            const int gx = std::clamp((tl + 2 * ml + bl - tr - 2 * mr - br) / 4, -255, 255);
            const int gy = std::clamp((tl + 2 * tc + tr - bl - 2 * bc - br) / 4, -255, 255);
            const int f = (std::abs(gx) + std::abs(gy)) / 2;
            // Strokes start only at pixels whose F reaches the threshold and where |gx| and |gy|
            // differ by more than 1. A flat picture gives 0 and 0 there, so it draws nothing.
            if (!(f >= threshold && std::abs(std::abs(gx) - std::abs(gy)) > 1)) continue;
            const double theta = EdgeDirectionTable()[gx + 255][gy + 255];
            // count runs from 0 to (F / 4) * strength / 50 inclusive: F = 127 with strength 50
            // allows counts up to 31.
            for (int count = 0; count <= (f / 4) * strength / 50; ++count) {
                // (150 - lengthBias) / 4 truncates toward zero: lengthBias 180 gives -7, raising
                // every d by 7, while 150 adds nothing. The stroke stops once d falls below 1.
                const int d = (f / 2) * strength / 50 - count - (150 - lengthBias) / 4;
                if (d < 1) break;
                const int dx = static_cast<int>(std::floor(count * std::cos(theta)));
                const int dy = static_cast<int>(std::floor(count * std::sin(theta)));
                darken(x - dx, y - dy, d);
                darken(x + dx, y + dy, d);
            }
        }
    return dst;
}

// ---------------------------------------------------------------------------
// SmoothFilter, BoxBlur, SharpenFilter, BlurSharpen

TEST(SmoothFilter, OnThreeByThreeChangesOnlyTheCentreAndTheEdgeMiddles) {
    const RasterImage src = Grey(3, 3, {10, 200, 30, 250, 90, 0, 70, 180, 255});
    RasterImage img = src;
    SmoothFilter(img);
    // Corners keep their values; edge middles take a 3-pixel mean along the edge;
    // the centre is (sum / 9 + c) / 2.
    const RasterImage expected =
        Grey(3, 3,
             {10, (10 + 200 + 30) / 3, 30,                                   //
              (10 + 250 + 70) / 3, (1085 / 9 + 90) / 2, (30 + 0 + 255) / 3,  //
              70, (70 + 180 + 255) / 3, 255});
    // The nine levels sum to 1085, and 1085 / 9 = 120, so the centre becomes (120 + 90) / 2 = 105.
    EXPECT_TRUE(SameImage(img, expected));
}

TEST(SmoothFilter, MatchesThePlainLoopsOnEveryShapeAndKeepsAlpha) {
    for (Size s : kShapes) {
        SCOPED_TRACE(Name(s));
        // The same size and seed rebuild the same picture, which gives the reference an untouched
        // copy of the input.
        RasterImage img = RandomPicture(s.w, s.h, 7);
        SmoothFilter(img);
        EXPECT_TRUE(SameImage(img, ReferenceSmooth(RandomPicture(s.w, s.h, 7))));

        RasterImage withAlpha = RandomPicture(s.w, s.h, 8, PixelFormat::Bgra32);
        const RasterImage before = withAlpha;
        SmoothFilter(withAlpha);
        // The reference starts from a copy, so the alpha bytes must come out exactly as they went
        // in.
        EXPECT_TRUE(SameImage(withAlpha, ReferenceSmooth(before)));  // reference copies alpha
    }
}

TEST(BoxBlurAndSharpen, MatchThePlainLoopsAndKeepTheBorder) {
    std::vector<Size> shapes = kShapes;
    shapes.push_back({300, 250});  // large enough to be split across threads
    for (Size s : shapes) {
        SCOPED_TRACE(Name(s));
        for (PixelFormat format : {PixelFormat::Bgr24, PixelFormat::Bgra32}) {
            const RasterImage src = RandomPicture(s.w, s.h, 11, format);
            RasterImage blurred = src;
            BoxBlur(blurred);
            EXPECT_TRUE(SameImage(blurred, ReferenceBoxBlur(src)));
            RasterImage sharpened = src;
            SharpenFilter(sharpened);
            EXPECT_TRUE(SameImage(sharpened, ReferenceSharpen(src)));
            // The references start from a copy: the border and alpha are the input's.
        }
    }
}

TEST(SharpenFilter, CentreValueFollowsTheClampedFormula) {
    struct Case {
        int centre;
        int neighbour;
        int expected;
    };
    // All eight neighbours share one level n, so the mean of the neighbours is exactly n and v =
    // 5c - n.
    const Case cases[] = {
        {100, 100, 100},  // flat: 5c - c = 4c, divided by 4
        {255, 0, 255},    // 1275 saturates
        {205, 0, 255},    // 1025 >= 1024
        {204, 0, 255},    // 1020 / 4
        {203, 0, 253},    // 1015 / 4 truncated
        {0, 255, 0},      // negative gives 0
        {51, 255, 0},     // 255 - 255 = 0
        {52, 255, 1},     // 260 - 255 = 5, / 4 = 1
        {100, 7, 123},    // 500 - 7 = 493, / 4
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.centre);
        RasterImage img = Flat(3, 3, RgbColour(c.neighbour, c.neighbour, c.neighbour));
        img.SetPixel(1, 1, RgbColour(c.centre, c.centre, c.centre));
        SharpenFilter(img);
        EXPECT_EQ(ColourRed(img.GetPixel(1, 1)), c.expected);
        // The border pixels must keep their level.
        EXPECT_EQ(img.GetPixel(0, 0), RgbColour(c.neighbour, c.neighbour, c.neighbour));
    }
}

TEST(SharpenFilter, LeavesAFlatPictureUnchanged) {
    // A flat picture gives 5c - c = 4c, and 4c / 4 = c. Even c = 255 gives only 1020, below the
    // 1024 that saturates.
    RasterImage img = Flat(17, 9, RgbColour(13, 140, 255));
    SharpenFilter(img);
    EXPECT_TRUE(SameImage(img, Flat(17, 9, RgbColour(13, 140, 255))));
}

TEST(BlurSharpen, RunsTheStepsInCounterOrder) {
    const RasterImage src = PhotoLikeImage(40, 30);
    auto apply = [&](int v) {
        RasterImage img = src;
        BlurSharpen(img, v);
        return img;
    };
    auto chain = [&](std::initializer_list<void (*)(RasterImage&)> steps) {
        RasterImage img = src;
        for (auto step : steps) step(img);
        return img;
    };
    // A counter of 0 does nothing; positive counters sharpen and negative ones smooth, once per
    // step.
    EXPECT_TRUE(SameImage(apply(0), src));
    EXPECT_TRUE(SameImage(apply(3), chain({SharpenFilter, SharpenFilter, SharpenFilter})));
    EXPECT_TRUE(SameImage(apply(-3), chain({SmoothFilter, SmoothFilter, SmoothFilter})));
    // Counters -5 and -4 are box blurs, then -3, -2, -1 smooth.
    EXPECT_TRUE(
        SameImage(apply(-5), chain({BoxBlur, BoxBlur, SmoothFilter, SmoothFilter, SmoothFilter})));
    // Running the same five steps in the other order gives a different picture, so this also
    // checks that the order matters.
    EXPECT_FALSE(
        SameImage(apply(-5), chain({SmoothFilter, SmoothFilter, SmoothFilter, BoxBlur, BoxBlur})));
}

// ---------------------------------------------------------------------------
// MedianSelect and MedianFilter

TEST(MedianSelect, ReturnsTheRankCountedFromStart) {
    struct Case {
        std::vector<uint8_t> values;
        int start;
        int expected;
    };
    // Nine values give the 4th value counted upward from start, four values the 1st, and one value
    // returns start itself. When the values at or above start run out before that rank, the result
    // is 0.
    const Case cases[] = {
        {{5, 9, 1, 7, 3, 8, 2, 6, 4}, 1, 4},  // 3 x 3: the 4th smallest, not the 5th
        {{5, 9, 1, 7, 3, 8, 2, 6, 4}, 0, 4},  // starting below the minimum changes nothing
        {{5, 9, 1, 7, 3, 8, 2, 6, 4}, 3, 6},  // from 3 upwards, 3 4 5 6: the 4th is 6
        {{5, 9, 1, 7, 3, 8, 2, 6, 4}, 7, 0},  // 7 8 9 never reach 4
        {{9, 3, 7, 5}, 3, 3},                 // 2 x 2: r = 1, the smallest
        {{200, 200, 200, 200, 10, 10, 10, 10, 10}, 10, 10},
        {{42}, 42, 42},  // r = 0 is reached at start
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.values) + " from " + std::to_string(c.start));
        EXPECT_EQ(MedianSelect(c.values, c.start), c.expected);
    }
}

// Sides 1 and 12 lie outside the 2..11 range, so the clamping is compared against the reference
// too.
TEST(MedianFilter, MatchesTheFramedReferenceForEveryWindow) {
    std::vector<std::pair<std::string, RasterImage>> pictures;
    for (Size s : kShapes) pictures.emplace_back(Name(s), RandomPicture(s.w, s.h, 3 + s.w));
    pictures.emplace_back("photo", PhotoLikeImage(57, 43));
    for (const auto& [name, src] : pictures)
        for (int b = 1; b <= 12; ++b) {
            SCOPED_TRACE(name + " b=" + std::to_string(b));
            // Each run gets a fresh context, so no event hook or cancellation carries over between
            // runs.
            RenderContext ctx;
            RasterImage dst;
            MedianFilter(src, dst, b, 1, 1, ctx);
            ASSERT_TRUE(SameImage(dst, ReferenceMedianFilter(src, b)));
        }
}

TEST(MedianFilter, MatchesTheReferenceWhenRowsRunOnSeveralThreads) {
    const RasterImage src = PhotoLikeImage(1100, 24);
    for (int b : {4, 11}) {  // one through the network, one through the histograms
        SCOPED_TRACE(b);
        RenderContext ctx;
        RasterImage dst;
        MedianFilter(src, dst, b, 1, 2, ctx);
        EXPECT_TRUE(SameImage(dst, ReferenceMedianFilter(src, b)));
    }
}

TEST(MedianFilter, ClampsTheWindowSide) {
    const RasterImage src = PhotoLikeImage(30, 20);
    auto run = [&](int b) {
        RenderContext ctx;
        RasterImage dst;
        MedianFilter(src, dst, b, 1, 1, ctx);
        return dst;
    };
    // b = 3 must differ from b = 2, so the clamping does not collapse all sides into one.
    EXPECT_TRUE(SameImage(run(1), run(2)));
    EXPECT_TRUE(SameImage(run(-4), run(2)));
    EXPECT_TRUE(SameImage(run(20), run(11)));
    EXPECT_FALSE(SameImage(run(3), run(2)));
}

TEST(MedianFilter, EvenWindowsReachFurtherLeftAndUp) {
    // b = 2: the rank is the smallest of a 2 x 2 window reaching one pixel left and
    // up, so a white square loses its first row and column and nothing grows.
    RasterImage src = Flat(8, 8, kBlack);
    for (int y = 2; y <= 5; ++y)
        for (int x = 2; x <= 5; ++x) src.SetPixel(x, y, kWhite);
    RenderContext ctx;
    RasterImage dst;
    MedianFilter(src, dst, 2, 1, 1, ctx);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            // The white square from 2 to 5 must shrink to 3..5, with no pixel turning white
            // outside it.
            const bool white = x >= 3 && x <= 5 && y >= 3 && y <= 5;
            EXPECT_EQ(dst.GetPixel(x, y), white ? kWhite : kBlack) << x << "," << y;
        }
}

TEST(MedianFilter, LetsEventsRunOncePerFrameRowOutsidePreview) {
    const RasterImage src = RandomPicture(20, 30, 5);
    for (bool preview : {false, true}) {
        RenderContext ctx;
        ctx.SetPreviewMode(preview);
        int events = 0;
        ctx.SetEventHook([&] { ++events; });
        RasterImage dst;
        MedianFilter(src, dst, 5, 1, 1, ctx);
        // Like the reference's row loop, the frame has h + b rows: 30 + 5 = 35 events here.
        EXPECT_EQ(events, preview ? 0 : 30 + 5);
    }
}

TEST(MedianFilter, CancellationLeavesDstUnchanged) {
    const RasterImage src = RandomPicture(40, 50, 9);
    const RasterImage before = Flat(7, 5, RgbColour(1, 2, 3));
    // Even a request at event 55 of 56 must leave dst untouched, and the events stop right there.
    for (int cancelAt : {1, 17, 55}) {  // the frame has 50 + 6 rows
        SCOPED_TRACE(cancelAt);
        RenderContext ctx;
        int events = 0;
        ctx.SetEventHook([&] {
            if (++events == cancelAt) ctx.RequestCancel();
        });
        // dst starts at another size, 7 x 5, so any partial write or resize would show.
        RasterImage dst = before;
        MedianFilter(src, dst, 6, 1, 2, ctx);
        EXPECT_TRUE(SameImage(dst, before));
        EXPECT_EQ(events, cancelAt) << "stops at the first check after the request";
    }
    // In preview mode events do not run, but a request made beforehand still stops it.
    RenderContext ctx;
    // A request made before the call still stops a preview run even though no event hook runs.
    ctx.SetPreviewMode(true);
    ctx.RequestCancel();
    RasterImage dst = before;
    MedianFilter(src, dst, 3, 1, 1, ctx);
    EXPECT_TRUE(SameImage(dst, before));
}

TEST(MedianFilter, MayWriteOverItsSource) {
    RasterImage img = PhotoLikeImage(50, 40);
    // The expected picture is computed before img is overwritten by the in-place run.
    const RasterImage expected = ReferenceMedianFilter(img, 5);
    RenderContext ctx;
    MedianFilter(img, img, 5, 1, 1, ctx);
    EXPECT_TRUE(SameImage(img, expected));
}

TEST(MedianFilters, ReadTheColourChannelsOfBgra32Pictures) {
    const RasterImage src = PhotoLikeImage(45, 33);
    RasterImage withAlpha = src;
    // The same colours with an alpha byte added; the median results must equal the Bgr24 ones, so
    // alpha never enters a window.
    withAlpha.SetFormat(PixelFormat::Bgra32);
    RenderContext ctx;
    RasterImage fromBgr, fromBgra;
    MedianFilter(src, fromBgr, 5, 1, 1, ctx);
    MedianFilter(withAlpha, fromBgra, 5, 1, 1, ctx);
    EXPECT_TRUE(SameImage(fromBgra, fromBgr));
    for (int v : {3, 9}) {
        const auto simplified = MedianSimplify(withAlpha, v, ctx);
        ASSERT_TRUE(simplified.has_value());
        // SameImage also compares formats, so the Bgra32 input must come back in the reference's
        // format.
        EXPECT_TRUE(SameImage(*simplified, ReferenceMedianSimplify(src, v)));
    }
}

// ---------------------------------------------------------------------------
// MedianSimplify

TEST(MedianSimplify, MatchesTheClippedWindowReference) {
    std::vector<std::pair<std::string, RasterImage>> pictures;
    for (Size s : kShapes) pictures.emplace_back(Name(s), RandomPicture(s.w, s.h, 21 + s.h));
    pictures.emplace_back("photo", PhotoLikeImage(57, 43));
    // Several column bands, each split across threads.
    pictures.emplace_back("photo-tall", PhotoLikeImage(100, 360));
    for (const auto& [name, src] : pictures)
        for (int v : {1, 2, 3, 4, 5, 6, 7, 8, 9, 12}) {
            if (name == "photo-tall" && v != 3 && v != 12) continue;  // keeps the reference fast
            SCOPED_TRACE(name + " v=" + std::to_string(v));
            RenderContext ctx;
            // A value is expected on every uncancelled run; an empty optional is what cancellation
            // returns.
            const std::optional<RasterImage> result = MedianSimplify(src, v, ctx);
            ASSERT_TRUE(result.has_value());
            ASSERT_TRUE(SameImage(*result, ReferenceMedianSimplify(src, v)));
        }
}

// A window past every edge sees the whole picture from every pixel: any larger
// value, up to the largest int, gives those medians without overflow.
TEST(MedianSimplify, WindowsLargerThanThePictureSeeTheWholePicture) {
    const RasterImage src = RandomPicture(7, 5, 77);
    // v = 24 gives k = 12, wider than both sides of the 7 x 5 picture, so every pixel's clipped
    // window is the whole picture.
    const RasterImage whole = ReferenceMedianSimplify(src, 2 * (7 + 5));
    for (int v : {2 * (7 + 5), 46338, 65537, INT_MAX - 1, INT_MAX}) {
        RenderContext ctx;
        const std::optional<RasterImage> result = MedianSimplify(src, v, ctx);
        ASSERT_TRUE(result.has_value()) << v;
        EXPECT_TRUE(SameImage(*result, whole)) << v;
    }
}

TEST(MedianSimplify, EvenCountsAverageTheTwoValuesAboveTheMiddle) {
    // v = 3: a 3 x 3 window; the corner (0, 0) of a 2 x 2 picture sees all 4 pixels
    // and takes the mean of the 3rd and 4th smallest.
    RenderContext ctx;
    // The four levels sorted are 10, 21, 40, 100, and indices 2 and 3 give 70 for every pixel.
    const auto corner = MedianSimplify(Grey(2, 2, {10, 40, 100, 21}), 3, ctx);
    ASSERT_TRUE(corner.has_value());
    EXPECT_TRUE(SameImage(*corner, Grey(2, 2, {70, 70, 70, 70})));  // (40 + 100) / 2

    // A picture one pixel wide: two values, the upper index stays inside the list.
    const auto pair = MedianSimplify(Grey(1, 2, {10, 20}), 3, ctx);
    ASSERT_TRUE(pair.has_value());
    EXPECT_TRUE(SameImage(*pair, Grey(1, 2, {20, 20})));

    // Six values along an edge: indices 3 and 4 (not 2 and 3).
    const auto edge = MedianSimplify(Grey(3, 2, {1, 2, 3, 4, 5, 6}), 3, ctx);
    ASSERT_TRUE(edge.has_value());
    EXPECT_EQ(ColourRed(edge->GetPixel(1, 0)), (4 + 5) / 2);
}

TEST(MedianSimplify, SmallValuesGiveTheOnePixelWindow) {
    const RasterImage src = RandomPicture(9, 6, 4);
    // Each of these values must leave the picture unchanged.
    for (int v : {1, 0, -7}) {
        RenderContext ctx;
        const auto result = MedianSimplify(src, v, ctx);
        ASSERT_TRUE(result.has_value());
        EXPECT_TRUE(SameImage(*result, src)) << v;
    }
}

TEST(MedianSimplify, LetsEventsRunPerColumnAndReportsCancellation) {
    const RasterImage src = RandomPicture(70, 12, 6);
    RenderContext ctx;
    int events = 0;
    ctx.SetEventHook([&] { ++events; });
    ASSERT_TRUE(MedianSimplify(src, 3, ctx).has_value());
    // One event per column: 70 for a picture 70 wide.
    EXPECT_EQ(events, 70);

    for (int cancelAt : {1, 40, 70}) {
        RenderContext cancelling;
        int count = 0;
        cancelling.SetEventHook([&] {
            if (++count == cancelAt) cancelling.RequestCancel();
        });
        // A request at any column, the last included, yields no picture, and no event runs after
        // the one that asked.
        EXPECT_FALSE(MedianSimplify(src, 5, cancelling).has_value()) << cancelAt;
        EXPECT_EQ(count, cancelAt);
    }
}

// ---------------------------------------------------------------------------
// EdgeDirectionTable and EdgeStrokeSketch

TEST(EdgeDirectionTable, HoldsTheStoredConstants) {
    const EdgeDirectionGrid& t = EdgeDirectionTable();
    // Two calls return the same object.
    EXPECT_EQ(&t, &EdgeDirectionTable()) << "built once";
    // gx = 0 (index 255) gives 3.14159 whatever gy is. Other entries hold atan(gy / gx) + 1.5707,
    // indexed [gx + 255][gy + 255].
    for (int gy : {-255, -1, 0, 1, 255}) EXPECT_EQ(t[255][gy + 255], 3.14159);
    EXPECT_EQ(t[255 + 255][255], 1.5707);  // atan(0) + 1.5707
    EXPECT_EQ(t[255 - 7][255], 1.5707);
    EXPECT_EQ(t[255 + 1][255 + 1], std::atan(1.0) + 1.5707);
    EXPECT_EQ(t[255 - 255][255 + 255], std::atan(-1.0) + 1.5707);
    EXPECT_EQ(t[255 + 3][255 - 200], std::atan(-200.0 / 3.0) + 1.5707);
    // 1.5707 differs from pi / 2, so the stored constant is compared exactly rather than to pi /
    // 2.
    EXPECT_NE(t[255 + 1][255], std::numbers::pi / 2) << "the constant is 1.5707, not pi / 2";
}

TEST(EdgeStrokeSketch, FlatOrEdgelessPicturesGiveWhite) {
    for (Colour colour : {kBlack, kWhite, RgbColour(90, 10, 200)}) {
        RenderContext ctx;
        RasterImage dst;
        // A flat picture has zero gradients, and |gx| - |gy| = 0 fails the test for drawing, so
        // the result is plain white.
        EdgeStrokeSketch(Flat(30, 20, colour), dst, 0, 180, 20, ctx);
        EXPECT_TRUE(SameImage(dst, Flat(30, 20, kWhite)));
    }
    // Too small to have an interior pixel.
    RenderContext ctx;
    RasterImage dst;
    // A width of 2 leaves no interior column, so no pixel is examined.
    EdgeStrokeSketch(RandomPicture(2, 9, 1), dst, 0, 180, 20, ctx);
    EXPECT_TRUE(SameImage(dst, Flat(2, 9, kWhite)));
}

TEST(EdgeStrokeSketch, OneEdgePixelDrawsItsStrokeAsComputedByHand) {
    // Left column white, the rest black: at (1, 1) gx = (255 + 510 + 255) / 4 = 255,
    // gy = 0, F = 127, angle 1.5707. With strength 50 and lengthBias 150, d = 63 - count.
    // cos(1.5707) ~ 9.6e-5 keeps dx at 0; sin(1.5707) is just below 1, so
    // dy = floor(count * sin) = count - 1 from count 1 on.
    RasterImage src = Flat(3, 3, kBlack);
    for (int y = 0; y < 3; ++y) src.SetPixel(0, y, kWhite);
    RenderContext ctx;
    RasterImage dst;
    EdgeStrokeSketch(src, dst, 4, 150, 50, ctx);
    // count 0: (1, 1) loses 2 * 63; count 1: dy = 0, (1, 1) loses 2 * 62;
    // count 2: dy = 1, (1, 0) loses 61, (1, 2) lies in the last row and is skipped.
    const int centre = 255 - 126 - 124;
    EXPECT_TRUE(SameImage(dst, Grey(3, 3,
                                    {255, 255 - 61, 255,  //
                                     255, centre, 255,    //
                                     255, 255, 255})));
}

TEST(EdgeStrokeSketch, MatchesThePlainStrokeLoops) {
    const RasterImage photo = PhotoLikeImage(120, 90);
    struct Params {
        int threshold, lengthBias, strength;
    };
    const Params params[] = {
        {4, 180, 20}, {15, 190, 25}, {0, 150, 50}, {30, 100, 80}, {4, 300, 10}};
    for (const Params& p : params) {
        SCOPED_TRACE(std::to_string(p.threshold) + "/" + std::to_string(p.lengthBias) + "/" +
                     std::to_string(p.strength));
        RenderContext ctx;
        RasterImage dst;
        EdgeStrokeSketch(photo, dst, p.threshold, p.lengthBias, p.strength, ctx);
        // 1 << 30 as lastRow means every interior row.
        const RasterImage expected =
            ReferenceStrokes(photo, p.threshold, p.lengthBias, p.strength, 1 << 30);
        EXPECT_TRUE(SameImage(dst, expected));
        // A result of plain white would match nothing here, so strokes must actually be drawn.
        EXPECT_FALSE(SameImage(dst, Flat(120, 90, kWhite))) << "strokes are drawn";
    }
}

TEST(EdgeStrokeSketch, ThresholdAboveAnyEdgeStrengthDrawsNothing) {
    const RasterImage src = RandomPicture(40, 40, 77);  // the strongest edges there are
    RenderContext ctx;
    RasterImage dst;
    // F = (|gx| + |gy|) / 2 can reach 255 only when both are 255, and their difference of 0 then
    // fails the drawing test. So threshold 255 draws nothing.
    EdgeStrokeSketch(src, dst, 255, 180, 20, ctx);
    EXPECT_TRUE(SameImage(dst, Flat(40, 40, kWhite)));
    // A lower threshold on the same picture does draw, so the first check is not empty by
    // construction.
    EdgeStrokeSketch(src, dst, 100, 180, 20, ctx);
    EXPECT_FALSE(SameImage(dst, Flat(40, 40, kWhite)));
}

TEST(EdgeStrokeSketch, AppliesTheSoftenStepAtTheEnd) {
    const RasterImage photo = PhotoLikeImage(60, 45);
    RenderContext ctx;
    // With softenEdges set, the result must equal the plain strokes followed by SmoothFilter.
    ctx.Finishing().softenEdges = true;
    RasterImage dst;
    EdgeStrokeSketch(photo, dst, 4, 180, 20, ctx);
    RasterImage expected = ReferenceStrokes(photo, 4, 180, 20, 1 << 30);
    SmoothFilter(expected);
    EXPECT_TRUE(SameImage(dst, expected));
}

TEST(EdgeStrokeSketch, CancellationKeepsTheStrokesSoFarWithoutFinishing) {
    const RasterImage photo = PhotoLikeImage(80, 70);
    RenderContext ctx;
    ctx.Finishing().softenEdges = true;
    int events = 0, partials = 0;
    ctx.SetEventHook([&] {
        if (++events == 2) ctx.RequestCancel();  // at row 40
    });
    ctx.SetPartialHook([&](const RasterImage&) { ++partials; });
    RasterImage dst;
    EdgeStrokeSketch(photo, dst, 4, 180, 20, ctx);
    // Two events ran, each with a partial picture, and the second one cancelled at row 40. The
    // strokes through row 40 are kept, and no smoothing is applied.
    EXPECT_EQ(partials, 2);
    EXPECT_TRUE(SameImage(dst, ReferenceStrokes(photo, 4, 180, 20, 40)));
}

TEST(EdgeStrokeSketch, PreviewModeNeitherPausesNorStops) {
    const RasterImage photo = PhotoLikeImage(50, 65);
    RenderContext ctx;
    ctx.SetPreviewMode(true);
    ctx.RequestCancel();
    int calls = 0;
    ctx.SetEventHook([&] { ++calls; });
    ctx.SetPartialHook([&](const RasterImage&) { ++calls; });
    RasterImage dst;
    EdgeStrokeSketch(photo, dst, 4, 180, 20, ctx);
    // In preview mode neither hook runs and the earlier cancel request is ignored, so the full
    // result is drawn.
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(SameImage(dst, ReferenceStrokes(photo, 4, 180, 20, 1 << 30)));

    RenderContext shown;
    shown.SetEventHook([&] { ++calls; });
    EdgeStrokeSketch(photo, dst, 4, 180, 20, shown);
    // Outside preview, a 65-row picture has events at rows 20, 40 and 60; calls was 0 before this
    // run.
    EXPECT_EQ(calls, 3) << "rows 20, 40 and 60";
}

TEST(EdgeStrokeSketch, MayDrawOverItsSource) {
    RasterImage img = PhotoLikeImage(40, 30);
    // The expected picture is computed before img is drawn over in place.
    const RasterImage expected = ReferenceStrokes(img, 4, 180, 20, 1 << 30);
    RenderContext ctx;
    EdgeStrokeSketch(img, img, 4, 180, 20, ctx);
    EXPECT_TRUE(SameImage(img, expected));
}

}  // namespace
}  // namespace bv
