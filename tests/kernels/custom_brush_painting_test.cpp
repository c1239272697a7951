// The custom-brush painting (code 7) against a plain reference written
// straight from the algorithm: every proposal scored with the error sum
// abandoned column by column, every stamp made by stretching, weakening,
// turning, colouring and blending the brush picture step by step.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "core/canvas.h"
#include "core/geometry.h"
#include "io/png_codec.h"
#include "kernels/custom_brush_painting.h"
#include "support/test_pictures.h"

namespace bv {
namespace {

// ---- The plain reference ----

void ReferenceStamp(double x, double y, double length, double width, double angle,
                    RasterImage& target, Colour colour, const RasterImage& brush, int blending) {
    // The stamp size is the floor of the length and width. For example, width 0.6 gives ph = 0,
    // and the stamp draws nothing.
    const int pw = static_cast<int>(std::floor(length)), ph = static_cast<int>(std::floor(width));
    if (pw < 1 || ph < 1) return;
    RasterImage p(pw, ph, PixelFormat::Bgra32);
    ASSERT_TRUE(ScaleNearestBgra(brush, p).ok());
    // Blending weakens each alpha value as a * (255 - blending) / 255 with integer division. For
    // example, alpha 200 with blending 128 gives 25400 / 255 = 99.
    for (int j = 0; j < ph; ++j)
        for (int i = 0; i < pw; ++i)
            p.row(j)[4 * i + 3] = p.row(j)[4 * i + 3] * (255 - blending) / 255;
    RasterImage turned;
    // Rotation uses the angle floored to whole degrees. The turned picture may be larger than p,
    // so later steps use its own size.
    ASSERT_TRUE(RotateBgraAboutCentre(p, turned, static_cast<int>(std::floor(angle))).ok());
    // The colour's channels are taken in blue, green, red order to match the byte order of the
    // Bgra pixels.
    const int k[3] = {ColourBlue(colour), ColourGreen(colour), ColourRed(colour)};
    for (int j = 0; j < turned.height(); ++j)
        for (int i = 0; i < turned.width(); ++i)
            for (int c = 0; c < 3; ++c)
                turned.row(j)[4 * i + c] = ((255 - turned.row(j)[4 * i + c]) * k[c]) / 255;
    // The stamp is centred on the floored point with integer halves. An odd width of 7 puts 3
    // columns left of the centre.
    const int left = static_cast<int>(std::floor(x)) - turned.width() / 2;
    const int top = static_cast<int>(std::floor(y)) - turned.height() / 2;
    for (int j = 0; j < turned.height(); ++j)
        for (int i = 0; i < turned.width(); ++i) {
            const int tx = left + i, ty = top + j;
            const int a = turned.row(j)[4 * i + 3];
            // Transparent pixels and pixels outside the target are skipped, so stamps crossing the
            // edge are clipped.
            if (a == 0 || tx < 0 || ty < 0 || tx >= target.width() || ty >= target.height())
                continue;
            for (int c = 0; c < 3; ++c) {
                uint8_t& t = target.row(ty)[3 * tx + c];
                // The target has 3 bytes per pixel and blends as ((255 - a) * t + c * a) / 255.
                // Alpha 255 gives exactly c; alpha 0 was already skipped.
                t = static_cast<uint8_t>(((255 - a) * t + turned.row(j)[4 * i + c] * a) / 255);
            }
        }
}

// Error is the mean of the three squared channel differences, using integer division. For example,
// (10,0,0) against black gives 100 / 3 = 33; the largest possible value is 65025.
int Error(Colour a, Colour b) {
    const int dr = ColourRed(a) - ColourRed(b), dg = ColourGreen(a) - ColourGreen(b),
              db = ColourBlue(a) - ColourBlue(b);
    return (dr * dr + dg * dg + db * db) / 3;
}

RasterImage Resized(const RasterImage& src, int w, int h) {
    // Callers rely on an empty result for a zero size or an empty source. This happens when a side
    // divided by the scale falls to 0.
    if (w <= 0 || h <= 0 || src.empty()) return RasterImage();
    RasterImage out(w, h);
    EXPECT_TRUE(ResampleBilinear(src, out).ok());
    return out;
}

// RenderPainting4 step by step.
void ReferencePainting4(const RasterImage& source, RasterImage& in, RasterImage& work,
                        RasterImage& result, const CustomBrushPaintingSettings& set,
                        std::span<const RasterImage> brushes, RenderContext& ctx,
                        CustomBrushPaintingRecord& record) {
    PseudoRandom& rng = ctx.Random();
    // The context's generator is reseeded, so the run never depends on the state it was handed.
    rng.SeedRandom(1969);
    // Records are cleared only outside preview when not painting over. Paint pre-fills one line to
    // show whether this happened.
    if (!ctx.PreviewMode() && !set.paintOver) record.svgLines.clear();
    int d = set.scale;
    int W = source.width() / d, H = source.height() / d;
    int minS = set.minBrushSize / d + 1, maxS = set.maxBrushSize / d + 1;
    // The maximum is kept at least one above the minimum. For example, at scale 7, minimum 90 and
    // maximum 10 give minS = 13 and maxS = 2, which is raised to 14.
    if (maxS < minS + 1) maxS = minS + 1;
    // The round count is scaled by picture area with two decimals truncated. Worked example:
    // strokeCount 25 gives 201; an 84 x 63 picture at scale 7 gives W = 12, H = 9 and sqrt(49 *
    // 108 / 275217) ≈ 0.1387; then floor(0.1387 * 100 * 201) = 2787, 2787 / 100 = 27, and +1 gives
    // K = 28.
    int K = 8 * set.strokeCount + 1;
    K = static_cast<int>(std::floor(std::sqrt(double(d) * d * W * H / 275217.0) * 100 * K)) / 100 +
        1;
    // F is the full-resolution painting, one scale step larger than W x H. S is a scratch picture
    // the proposed shapes are drawn into for scoring.
    RasterImage F(d + d * W, d + d * H), S(F.width(), F.height());
    S.Fill(kWhite);
    // A fresh painting starts F and work in the canvas colour. Painting over starts F from the
    // previous result instead.
    if (!set.paintOver) {
        F.Fill(set.canvasColour);
        work.Fill(set.canvasColour);
    } else {
        Canvas(F).Draw(0, 0, result);
    }
    StrokeList strokes;
    int syncs = 1;
    bool cancelled = false;
    for (int k = 0; k <= K && !cancelled; ++k) {
        if (d > 1) {
            // The scale shrinks as k grows: v = 5 at k = 0 and 1 once k passes 0.6 * K. Since d
            // starts at 7 in most tests, the first round already rebuilds in and work.
            const int v = std::max(1, (100 - (100 * k) / K) / 20);
            if (v != d) {
                in = Resized(source, source.width() / v, source.height() / v);
                RasterImage nw;
                if (!in.empty()) {
                    nw = RasterImage(in.width(), in.height());
                    // The old work is stretched to F's size and then drawn into the new scale, so
                    // the strokes made so far survive the change of resolution.
                    if (!work.empty())
                        Canvas(nw).StretchDraw(Rect{0, 0, in.width(), in.height()},
                                               Resized(work, F.width(), F.height()));
                    else
                        nw.Fill(set.canvasColour);
                }
                work = nw;
                d = v;
                // The brush limits are recomputed for the new scale with the same
                // at-least-one-apart rule.
                minS = set.minBrushSize / d + 1;
                maxS = std::max(set.maxBrushSize / d + 1, minS + 1);
            }
        }
        // The size is read from in every round because the rescaling above can change it, or empty
        // it.
        W = in.width();
        H = in.height();
        // The number of repetitions grows with k: 2 at k = 0 and 17 at k = K.
        for (int r = 0; r <= (15 * k) / K + 1 && !cancelled; ++r) {
            int64_t best = 0;
            bool won = false;
            int wx = 0, wy = 0, wl = 0, ww = 0, wa = 0;
            Colour wc = 0;
            // Proposals per repetition are precision + 2 in the first quarter and 7 * precision +
            // 2 afterwards. For example, precision 30 gives 32, then 212.
            const int count = (k <= K / 4 ? set.precision : 7 * set.precision) + 2;
            for (int i = 0; i < count; ++i) {
                // Cancellation is checked before every proposal. The break after this loop also
                // skips placing the current winner.
                if (ctx.CancelRequested()) {
                    cancelled = true;
                    break;
                }
                // Pictures under 3 pixels on either side, and an empty in, get no proposals.
                // Positions are drawn with an offset of 2 from RandomInt(W - 2).
                if (W < 3 || H < 3) break;
                int x = rng.RandomInt(W - 2) + 2, y = rng.RandomInt(H - 2) + 2, largest = 0;
                // Up to (8k)/K + 1 random points are sampled, keeping the one with the largest
                // error between in and work. Sampling stops early once the error exceeds 4800. If
                // no point has positive error, the first drawn position is kept.
                for (int s = 0; s < (8 * k) / K + 1; ++s) {
                    const int u = rng.RandomInt(W - 2) + 2, v = rng.RandomInt(H - 2) + 2;
                    const int e = Error(in.GetPixel(u, v), work.GetPixel(u, v));
                    if (e > largest) {
                        largest = e;
                        x = u;
                        y = v;
                    }
                    if (largest > 4800) break;
                }
                // Early in a fresh painting, strokes have a fixed large length: the larger of a
                // tenth of the longer side and 3 * maxS, capped at 512. For example, W = 12, H = 9
                // and maxS = 12 give 36. Later lengths are random and shrink toward minS as k
                // grows.
                const int L = (k < K / 4 && !set.paintOver)
                                  ? std::min(std::max(std::max(W, H) / 10, 3 * maxS), 512)
                                  : rng.RandomInt((K - k) * maxS) / K + minS;
                // The width bonus depends on the phase of k. For L = 36 it is 18, 2, 12, 3 and 7
                // across the five bands.
                const int add = k < (3 * K) / 10   ? L / 2
                                : k < (5 * K) / 10 ? L / 16
                                : k < (7 * K) / 10 ? L / 3
                                : k < (8 * K) / 10 ? L / 12
                                                   : L / 5;
                const int Wd = rng.RandomInt(L) + 1 + add;
                const Colour colour = in.GetPixel(x, y);
                const int angle = rng.RandomInt(360);
                Canvas sc(S);
                // The shape is drawn into S in the stroke colour, and its box is clipped to the
                // picture. The pixels scored are those of S that now equal that colour.
                Rect box = FillAngledRect(x, y, L, Wd, angle, sc, colour);
                box.left = std::max(box.left, 0);
                box.top = std::max(box.top, 0);
                box.right = std::min(box.right, W - 1);
                box.bottom = std::min(box.bottom, H - 1);
                int64_t before = 0, after = 0, n = 0;
                for (int yy = box.top; yy <= box.bottom; ++yy)
                    for (int xx = box.left; xx <= box.right; ++xx)
                        if (S.GetPixel(xx, yy) == colour) {
                            ++n;
                            before += Error(work.GetPixel(xx, yy), in.GetPixel(xx, yy));
                        }
                bool abandoned = false;
                // after is summed column by column. Because the gain (before - after) can only
                // fall, a proposal is dropped as soon as its gain is already below the best one.
                for (int xx = box.left; xx <= box.right && !abandoned; ++xx) {
                    for (int yy = box.top; yy <= box.bottom; ++yy)
                        if (S.GetPixel(xx, yy) == colour)
                            after += Error(colour, in.GetPixel(xx, yy));
                    abandoned = before - after < best;
                }
                // The box, extended one pixel up and left, is copied back from work into S to
                // erase the shape before the next proposal.
                sc.CopyRect(Rect{box.left - 1, box.top - 1, box.right, box.bottom}, work,
                            Rect{box.left - 1, box.top - 1, box.right, box.bottom});
                // A proposal wins only if it is not abandoned, gains more than 96 per covered
                // pixel (n + 1 avoids dividing by zero), and beats the best so far.
                if (!abandoned && (before - after) / (n + 1) > 96 && before - after > best) {
                    best = before - after;
                    won = true;
                    wx = x, wy = y, wl = L, ww = Wd, wa = angle, wc = colour;
                }
                // This call is the event the tests count and cancel on. It happens once per
                // proposal, plus once per repetition.
                ctx.LetEventsRun();
            }
            if (cancelled) break;
            if (won) {
                // The brush is drawn at random only for a winner, so the generator state reveals
                // how many strokes were placed.
                const int b = rng.RandomInt(static_cast<int>(brushes.size()));
                Canvas wcv(work);
                const Rect box = FillAngledRect(wx, wy, wl, ww, wa, wcv, wc);
                strokes.push_back({wx, wy, wl, ww, double(wa), int(wc), box.left, box.right,
                                   box.top, box.bottom, d, b});
                // The stroke is painted into work at the current scale and stamped into F
                // multiplied by d.
                ReferenceStamp(d * wx, d * wy, d * wl, d * ww, wa, F, wc, brushes[b], set.blending);
            }
            if (set.interactive && k % 10 == 0 && r % 10 == 0) ctx.ShowInPreview(F);
            // Non-interactive runs copy F into result periodically. A cancelled run keeps the last
            // such copy.
            if (!set.interactive && (k + 2) % 15 == 0 && r == 0) Canvas(result).Draw(0, 0, F);
            ctx.ReportProgress((100 * k) / K, 100, 1, 1);
            ctx.LetEventsRun();
        }
        // work is refreshed from F while syncs < 16k/K. Since syncs starts at 1 and 16k/K reaches
        // 16, there are at most 15 refreshes.
        if (!cancelled && syncs < (16 * k) / K && !work.empty()) {
            ++syncs;
            work = Resized(F, work.width(), work.height());
        }
    }
    // The final copy happens only when the run was not cancelled.
    if (!cancelled && !set.interactive) Canvas(result).Draw(0, 0, F);
    if (!cancelled && set.interactive) {
        ctx.ShowInPreview(F);
        Canvas(result).Draw(0, 0, F);
    }
    if (!set.interactive) {
        // Each stroke becomes an SVG line at full size. The stroke list is replaced unless
        // painting over, in which case it is extended.
        for (const TAngledRect& s : strokes)
            record.svgLines.push_back(SvgPolygonLine(s.scale * s.x, s.scale * s.y,
                                                     s.scale * s.length, s.scale * s.width, s.angle,
                                                     s.colour, set.blending));
        if (!set.paintOver) record.strokes.clear();
        record.strokes.insert(record.strokes.end(), strokes.begin(), strokes.end());
    }
}

// ---- Test pictures and brushes ----

const std::vector<RasterImage>& StandardBrushes() {
    static const std::vector<RasterImage> brushes = [] {
        std::vector<RasterImage> out;
        // A brush that fails to load is reported and replaced by an empty 4 x 4 Bgra picture. This
        // keeps one entry per asset name, so brush indexes stay aligned.
        for (const char* name : kPainting4BrushAssets) {
            Result<RasterImage> b = ReadPngWithAlpha(std::string(BRUSHVALE_ASSET_DIR) + "/" + name);
            EXPECT_TRUE(b.ok()) << name;
            out.push_back(b.ok() ? *b : RasterImage(4, 4, PixelFormat::Bgra32));
        }
        return out;
    }();
    return brushes;
}

// A brush with random colour and alpha (some fully transparent pixels).
RasterImage RandomBrush(int w, int h, uint32_t seed) {
    PseudoRandom rng(seed);
    RasterImage b(w, h, PixelFormat::Bgra32);
    // Every byte, alpha included, is random. Then columns 0, 3, 6, … are made fully transparent.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < 4 * w; ++x) b.row(y)[x] = static_cast<uint8_t>(rng.RandomInt(256));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; x += 3) b.row(y)[4 * x + 3] = 0;
    b.SetAlphaMark(true);
    return b;
}

RasterImage FixtureCrop() {
    Result<RasterImage> f = ReadPng(std::string(BRUSHVALE_TEST_DATA_DIR) + "/golden/fixture.png");
    EXPECT_TRUE(f.ok());
    return f.ok() ? *f : RasterImage(8, 8);
}

struct Outcome {
    RasterImage result, in, work;
    CustomBrushPaintingRecord record;
    // state and events record the final generator state and the number of event-hook calls. Equal
    // values show that both painters drew alike and proposed alike.
    uint32_t state = 0;
    int events = 0;
};

using Painter = std::function<void(const RasterImage&, RasterImage&, RasterImage&, RasterImage&,
                                   const CustomBrushPaintingSettings&, std::span<const RasterImage>,
                                   RenderContext&, CustomBrushPaintingRecord&)>;

// One run as the run procedure prepares it; cancelAt > 0 requests a
// cancellation at that event.
Outcome Paint(const Painter& painter, const RasterImage& source, CustomBrushPaintingSettings set,
              int cancelAt = 0, bool preview = false) {
    Outcome o;
    RenderContext ctx;
    ctx.SetPreviewMode(preview);
    // The counter starts at 1 on the first call, so the default cancelAt of 0 never cancels.
    ctx.SetEventHook([&] {
        if (++o.events == cancelAt) ctx.RequestCancel();
    });
    const int d = set.scale;
    // The setup mirrors the run procedure: result starts as the source, in is the source shrunk by
    // the scale, and work starts as a copy of in.
    o.result = source;
    o.in = Resized(source, source.width() / d, source.height() / d);
    o.work = o.in;
    o.record.svgLines = {"kept only when painting over"};
    painter(source, o.in, o.work, o.result, set, StandardBrushes(), ctx, o.record);
    o.state = ctx.Random().state();
    return o;
}

// This wraps RenderPainting4 in the same signature as the reference and fails the test if it
// reports an error.
const Painter kFast = [](const RasterImage& s, RasterImage& i, RasterImage& w, RasterImage& r,
                         const CustomBrushPaintingSettings& set, std::span<const RasterImage> b,
                         RenderContext& c, CustomBrushPaintingRecord& rec) {
    ASSERT_TRUE(RenderPainting4(s, i, w, r, set, b, c, rec).ok());
};
const Painter kReference = ReferencePainting4;

// The arguments map in the order min size, max size, stroke count, blending, precision. The canvas
// colour is fixed for all tests.
CustomBrushPaintingSettings Settings(int t1, int t2, int t5, int t3, int t4, int scale,
                                     bool paintOver = false) {
    CustomBrushPaintingSettings s;
    s.minBrushSize = t1;
    s.maxBrushSize = t2;
    s.strokeCount = t5;
    s.blending = t3;
    s.precision = t4;
    s.scale = scale;
    s.paintOver = paintOver;
    s.canvasColour = RgbColour(250, 246, 235);
    return s;
}

// Events and generator state are compared as well as pixels, so a difference in proposals shows up
// even when the pictures happen to match.
void ExpectSame(const Outcome& fast, const Outcome& ref) {
    EXPECT_TRUE(fast.result.SamePixels(ref.result));
    EXPECT_TRUE(fast.work.SamePixels(ref.work));
    EXPECT_EQ(fast.record.strokes, ref.record.strokes);
    EXPECT_EQ(fast.record.svgLines, ref.record.svgLines);
    EXPECT_EQ(fast.state, ref.state);
    EXPECT_EQ(fast.events, ref.events);
}

// ---- Tests ----

TEST(CustomBrushPainting, FillAngledRectTurnsTheRectangleAndBoxesIt) {
    RasterImage img(40, 40);
    img.Fill(kWhite);
    Canvas canvas(img);
    // Unturned: corners at x -/+ 5, y -/+ 2 around (20, 20).
    Rect box = FillAngledRect(20, 20, 10, 4, 0, canvas, kBlack);
    EXPECT_EQ(box.left, 15);
    EXPECT_EQ(box.right, 25);
    EXPECT_EQ(box.top, 18);
    EXPECT_EQ(box.bottom, 22);
    // At angle 0, corner 0 is the top-left and corner 2 the bottom-right of the box.
    const std::array<Point, 4> c = AngledRectCorners(20, 20, 10, 4, 0);
    EXPECT_EQ(c[0].x, 15);
    EXPECT_EQ(c[0].y, 18);
    EXPECT_EQ(c[2].x, 25);
    EXPECT_EQ(c[2].y, 22);
    EXPECT_EQ(img.GetPixel(15, 18), kBlack);  // the outline is filled too
    EXPECT_EQ(img.GetPixel(25, 22), kBlack);
    EXPECT_EQ(img.GetPixel(26, 20), kWhite);
    // A quarter turn swaps the box's sides.
    box = FillAngledRect(20, 20, 10, 4, 90, canvas, kBlack);
    EXPECT_EQ(box.right - box.left, 4);
    EXPECT_EQ(box.bottom - box.top, 10);
}

TEST(CustomBrushPainting, SvgPolygonLinesSpellTheCornersColourAndOpacity) {
    // Every case fits an opacity of (255 - blending) / 255 rounded to two decimals with trailing
    // zeros dropped. For example, 135 gives 120 / 255 ≈ 0.47, and 230 gives 25 / 255 ≈ 0.1.
    EXPECT_EQ(SvgPolygonLine(20, 20, 10, 4, 0, RgbColour(1, 2, 3), 0),
              "<polygon points=\"15,18,25,18,25,22,15,22\" style=\"fill:rgb(1,2,3)\" "
              "fill-opacity=\"1\" />");
    const struct {
        int blending;
        const char* opacity;
    } kCases[] = {{0, "1"}, {255, "0"}, {128, "0.5"}, {135, "0.47"}, {242, "0.05"}, {230, "0.1"}};
    for (const auto& c : kCases)
        EXPECT_NE(SvgPolygonLine(5, 5, 4, 2, 30, kBlack, c.blending)
                      .find(std::string("fill-opacity=\"") + c.opacity + "\" />"),
                  std::string::npos)
            << c.blending;
    // Lines are joined with CRLF, and the height attribute comes before the width.
    EXPECT_EQ(SvgDrawing({"<a />"}, 30, 20),
              "<svg xmlns=\"http://www.w3.org/2000/svg\" height=\"20\" width=\"30\">\r\n<a />\r\n"
              "</svg>\r\n");
}

TEST(CustomBrushPainting, OneStampEqualsStretchTurnColourAndBlendDoneStepByStep) {
    PseudoRandom rng(5);
    // Every third stamp uses a standard brush. Positions run from -10 to 79.9 on a 70 x 50
    // picture, so stamps cross the edges. Lengths and widths below 1 exercise the draw-nothing
    // case, and every fourth stamp uses blending 0.
    for (int i = 0; i < 60; ++i) {
        SCOPED_TRACE(i);
        const RasterImage brush =
            i % 3 == 0 ? StandardBrushes()[i % 4]
                       : RandomBrush(rng.RandomInt(60) + 1, rng.RandomInt(40) + 1, 100 + i);
        RasterImage fast = test::RandomPicture(70, 50, 200 + i), ref = fast;
        const double x = rng.RandomInt(900) / 10.0 - 10, y = rng.RandomInt(700) / 10.0 - 10;
        const double l = rng.RandomInt(800) / 10.0, w = rng.RandomInt(500) / 10.0;
        const double a = rng.RandomInt(3600) / 10.0;
        const Colour colour = RgbColour(rng.RandomInt(256), rng.RandomInt(256), rng.RandomInt(256));
        const int blending = i % 4 == 0 ? 0 : rng.RandomInt(256);
        StampBrushStroke(x, y, l, w, a, fast, colour, brush, blending);
        ReferenceStamp(x, y, l, w, a, ref, colour, brush, blending);
        ASSERT_TRUE(fast.SamePixels(ref));
    }
}

TEST(CustomBrushPainting, PaintsAsTheReferenceOnRandomPicturesAndAPhoto) {
    const struct {
        const char* name;
        RasterImage source;
        CustomBrushPaintingSettings settings;
    } kCases[] = {
        {"random, defaults", test::RandomPicture(84, 63, 3), Settings(20, 80, 25, 0, 30, 7)},
        {"photo, defaults", FixtureCrop(), Settings(20, 80, 25, 0, 30, 7)},
        {"photo, blended, few", FixtureCrop(), Settings(5, 30, 0, 120, 4, 7)},
        {"photo, minimum above maximum", FixtureCrop(), Settings(90, 10, 3, 40, 2, 7)},
        {"random, painted over", test::RandomPicture(50, 41, 4),
         Settings(10, 40, 5, 0, 6, 1, true)},
        {"banded, full scale", test::BandedPicture(45, 33), Settings(0, 0, 2, 255, 0, 1)},
    };
    // The cases cover the defaults, few blended strokes, a minimum above the maximum, painting
    // over at scale 1, and zero sizes with full blending and precision 0.
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const Outcome fast = Paint(kFast, c.source, c.settings);
        const Outcome ref = Paint(kReference, c.source, c.settings);
        ExpectSame(fast, ref);
        EXPECT_FALSE(fast.record.strokes.empty());
        // There is one SVG line per stroke. When painting over, the line Paint put in first also
        // survives.
        EXPECT_EQ(fast.record.strokes.size(),
                  fast.record.svgLines.size() - (c.settings.paintOver ? 1 : 0));
    }
}

TEST(CustomBrushPainting, PreviewRunsKeepNoRecordsAndShowTheCanvas) {
    const RasterImage photo = FixtureCrop();
    CustomBrushPaintingSettings set = Settings(20, 80, 3, 0, 5, 7);
    set.interactive = true;
    const Outcome fast = Paint(kFast, photo, set, 0, true);
    const Outcome ref = Paint(kReference, photo, set, 0, true);
    ExpectSame(fast, ref);
    // An interactive preview records nothing. The only SVG line left is the one Paint put in,
    // because preview skips the clearing.
    EXPECT_TRUE(fast.record.strokes.empty());
    EXPECT_EQ(fast.record.svgLines.size(), 1u);
    // Outside a preview and without the retouch window an interactive run stops at once.
    const Outcome closed = Paint(kFast, photo, set, 0, false);
    EXPECT_EQ(closed.events, 0);
    EXPECT_TRUE(closed.result.SamePixels(photo));
}

TEST(CustomBrushPainting, ACancelledRunKeepsItsStrokesAndTheLastPeriodicCopy) {
    const RasterImage photo = FixtureCrop();
    const CustomBrushPaintingSettings set = Settings(20, 80, 10, 0, 8, 7);
    const Outcome whole = Paint(kFast, photo, set);
    // The last cancellation point lies 40 events before the end of the whole run.
    for (int at : {1, 37, 400, 2500, whole.events - 40}) {
        SCOPED_TRACE(at);
        const Outcome fast = Paint(kFast, photo, set, at);
        const Outcome ref = Paint(kReference, photo, set, at);
        ExpectSame(fast, ref);
        EXPECT_LT(fast.events, whole.events);
        EXPECT_LE(fast.record.strokes.size(), whole.record.strokes.size());
        // The records made before the stop are those of the whole run.
        EXPECT_TRUE(std::equal(fast.record.strokes.begin(), fast.record.strokes.end(),
                               whole.record.strokes.begin()));
    }
}

TEST(CustomBrushPainting, DegenerateAndTallPicturesPaintWhereASeedFits) {
    const CustomBrushPaintingSettings set = Settings(20, 80, 1, 0, 2, 7);
    for (int w = 1; w <= 3; ++w)
        for (int h = 1; h <= 3; ++h) {
            SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
            const RasterImage source = test::RandomPicture(w, h, 10 * w + h);
            const Outcome fast = Paint(kFast, source, set);
            ExpectSame(fast, Paint(kReference, source, set));
            EXPECT_EQ(fast.result.width(), w);
            // Pictures narrower or lower than 3 take no strokes and show the canvas.
            if (w < 3 || h < 3) {
                EXPECT_TRUE(fast.record.strokes.empty());
                // Nothing was painted, so the canvas colour F was filled with reaches result.
                EXPECT_EQ(fast.result.GetPixel(0, 0), set.canvasColour);
            }
        }
    // At scale 7, the 3-pixel side shrinks to 0, so in is empty and no proposals are made until v
    // reaches 1 after 0.6 * K. A width of 2 never allows strokes.
    for (auto [w, h] : {std::pair{2, 15010}, std::pair{3, 15010}, std::pair{15010, 3}}) {
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
        const RasterImage source = test::RandomPicture(w, h, 77);
        const Outcome fast = Paint(kFast, source, set);
        ExpectSame(fast, Paint(kReference, source, set));
        EXPECT_EQ(fast.record.strokes.empty(), w < 3);
    }
}

TEST(CustomBrushPainting, HighDefinitionRepaintsTheStrokesAndRefusesOversizedPictures) {
    const RasterImage photo = FixtureCrop();
    const Outcome run = Paint(kFast, photo, Settings(20, 80, 5, 0, 6, 7));
    StrokeList strokes = run.record.strokes;
    // At least 10 strokes guarantee n / 10 ≥ 1, so the enlargement step in the plain repaint below
    // always runs.
    ASSERT_GE(strokes.size(), 10u);
    strokes.back().brush = 9;  // a brush the set does not have: drawn at random
    RenderContext ctx;
    ctx.Random().SeedRandom(3);
    RasterImage big;
    ASSERT_TRUE(RenderStrokeListHD(strokes, photo.width(), photo.height(), 2.5, kBlack,
                                   StandardBrushes(), 0, ctx, big)
                    .ok());
    EXPECT_EQ(big.width(), 240);
    EXPECT_EQ(big.height(), 180);
    EXPECT_NE(ctx.Random().state(), 3u);  // the replacement brush was drawn

    // The same strokes painted plainly: the first tenth at half size, enlarged, the rest.
    const int n = static_cast<int>(strokes.size());
    // The reference paints the first n / 10 strokes onto a half-size black canvas, enlarges it
    // bilinearly into full, then paints the rest at the full factor of 2.5 times each stroke's
    // scale.
    RasterImage half(120, 90);
    half.Fill(kBlack);
    PseudoRandom rng(3);
    RasterImage full(240, 180);
    for (int i = 0; i < n; ++i) {
        int b = strokes[i].brush;
        // The replacement brush is drawn from a generator seeded 3, like ctx, so both draw the
        // same index.
        if (b > 3) b = rng.RandomInt(4);
        if (i == n / 10) {
            ASSERT_TRUE(ResampleBilinear(half, full).ok());
        }
        const double m = i < n / 10 ? strokes[i].scale * 2.5 / 2 : strokes[i].scale * 2.5;
        const TAngledRect& r = strokes[i];
        ReferenceStamp(r.x * m, r.y * m, r.length * m, r.width * m, r.angle,
                       i < n / 10 ? half : full, r.colour, StandardBrushes()[b], 0);
    }
    EXPECT_TRUE(big.SamePixels(full));

    // A 40000 x 30000 picture at factor 10 must be refused with a message containing too large,
    // and the target must keep its 3 x 3 size.
    RasterImage untouched(3, 3);
    const Status refused =
        RenderStrokeListHD(strokes, 40000, 30000, 10, kBlack, StandardBrushes(), 0, ctx, untouched);
    EXPECT_FALSE(refused.ok());
    EXPECT_NE(refused.message().find("too large"), std::string::npos) << refused.message();
    EXPECT_EQ(untouched.width(), 3);
}

TEST(CustomBrushPainting, BrushSheetsNeedSizeAndTransparency) {
    // A 15 x 8 picture is refused. So is an opaque picture without transparency, with a message
    // naming it. A standard brush yields a sheet of the user-brush size.
    RasterImage tiny(15, 8, PixelFormat::Bgra32);
    EXPECT_FALSE(MakeBrushSheet(tiny).ok());
    RasterImage opaque(64, 32);
    opaque.Fill(kBlack);
    const Result<RasterImage> refused = MakeBrushSheet(opaque);
    ASSERT_FALSE(refused.ok());
    EXPECT_NE(refused.message().find("transparency"), std::string::npos);
    const Result<RasterImage> sheet = MakeBrushSheet(StandardBrushes()[1]);
    ASSERT_TRUE(sheet.ok()) << sheet.message();
    EXPECT_EQ(sheet->width(), kUserBrushWidth);
    EXPECT_EQ(sheet->height(), kUserBrushHeight);
    EXPECT_EQ(sheet->Alpha(0, 0), 0);  // the top-left pixel is cleared
}

// A solid bar of alpha 255 on a transparent 512 x 256 sheet, 300 long and 28
// wide, its axis turned by `degrees` (clockwise on screen) about the centre.
RasterImage Bar(double degrees) {
    RasterImage bar(kUserBrushWidth, kUserBrushHeight, PixelFormat::Bgra32);
    const double t = degrees * 3.141592653589793 / 180.0;
    for (int y = 0; y < bar.height(); ++y)
        for (int x = 0; x < bar.width(); ++x) {
            const double u = x + 0.5 - 256, v = y + 0.5 - 128;
            // along and across turn the pixel's offset from the centre back by t, so the bar is
            // tested in its own axis frame.
            const double along = u * std::cos(t) + v * std::sin(t);
            const double across = -u * std::sin(t) + v * std::cos(t);
            if (std::fabs(along) < 150 && std::fabs(across) < 14) bar.row(y)[4 * x + 3] = 255;
        }
    bar.SetAlphaMark(true);
    return bar;
}

TEST(CustomBrushPainting, OptimizingStraightensATurnedBrushAndKeepsAStraightOne) {
    RasterImage straight = Bar(0);
    EXPECT_EQ(OptimizeBrush(straight), 0);
    RasterImage tilted = Bar(-20);
    const int angle = OptimizeBrush(tilted);
    EXPECT_NEAR(angle, 20, 2);
    EXPECT_EQ(tilted.width(), kUserBrushWidth);
    // More than 80% of the 512 x 256 = 131072 pixels, that is over 104857, must end up nearly
    // opaque. This far exceeds the bar's 300 x 28 = 8400 pixels, so the straightened brush covers
    // most of the sheet.
    int opaque = 0;
    for (int y = 0; y < tilted.height(); ++y)
        for (int x = 0; x < tilted.width(); ++x) opaque += tilted.Alpha(x, y) > 200;
    EXPECT_GT(opaque, kUserBrushWidth * kUserBrushHeight * 8 / 10);
}

}  // namespace
}  // namespace bv
