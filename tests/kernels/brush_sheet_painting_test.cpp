// Code 30 against a plain reference written as the painting is described:
// the trial image built for every try, both error sums computed over the whole
// square pixel by pixel with their carried values, the brush recoloured and
// drawn in full. Same pixels, same generator state and the same calls to the
// outside world, on random pictures, a photograph, tiny and very tall ones,
// every option, and cancelled at several points.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "../core/call_recorder.h"
#include "core/filters.h"
#include "core/geometry.h"
#include "io/png_codec.h"
#include "kernels/brush_sheet_painting.h"
#include "painting_test_support.h"

namespace bv {
namespace {

using painting_test::Assets;
using painting_test::NoisePicture;
using painting_test::PhotoCrop;
using painting_test::TestPicture;

// Returns the three delivered sheets from the test assets, each with its brush count. The user's
// sheet stays empty, so every level draws which delivered sheet to use. A missing asset is
// recorded as a failure but still yields a view with a null picture.
PaintingBrushSheets DeliveredSheets() {
    auto view = [](const char* name, int count) {
        const RasterImage* picture = Assets().PictureWithAlpha(name);
        EXPECT_NE(picture, nullptr) << name;
        return BrushSheetView{picture, count};
    };
    return {view(kDefaultBrushesAsset, kDefaultBrushCount),
            view(kCrosshatchBrushesAsset, kCrosshatchBrushCount),
            view(kPastelBrushesAsset, kPastelBrushCount),
            {}};
}

// A clock that moves on `step` milliseconds at every reading.
std::function<int64_t()> TickingClock(int64_t step) {
    // The first reading is step, then 2 * step and so on. Each run gets its own clock, so the
    // kernel and the reference see the same times at the same readings and take the same timed
    // branches.
    return [t = int64_t{0}, step]() mutable { return t += step; };
}

// ---- the reference ---------------------------------------------------------

int Channel(const RasterImage& img, int x, int y, int c) {
    return img.row(y)[3 * x + c];
}

// E over the square [x0, x1) x [y0, y1): rows outside 0..H-2 add nothing; a
// pixel of a counted row outside columns 0..W-2 adds the last value computed.
int64_t SquareError(const RasterImage& a, const RasterImage& b, int x0, int y0, int x1, int y1) {
    // The carried value is not reset between rows. Pixels in column W-1 and beyond repeat the last
    // distance computed, which may come from an earlier row, or 0 if none has been computed yet.
    // Each distance is the square root of the summed squared channel differences, rounded to
    // nearest, so differences (3, 4, 0) count 5.
    const int w = a.width(), h = a.height();
    int64_t sum = 0;
    int last = 0;
    for (int y = y0; y < y1; ++y) {
        if (y < 0 || y > h - 2) continue;
        for (int x = x0; x < x1; ++x) {
            if (x >= 0 && x <= w - 2) {
                int d2 = 0;
                for (int c = 0; c < 3; ++c) {
                    const int d = Channel(a, x, y, c) - Channel(b, x, y, c);
                    d2 += d * d;
                }
                last = static_cast<int>(std::nearbyint(std::sqrt(static_cast<double>(d2))));
            }
            sum += last;
        }
    }
    return sum;
}

// Premultiplied source over the target, clipped; pixels of alpha 0 carry nothing.
void DrawPremultiplied(const RasterImage& p, RasterImage& target, int left, int top) {
    // The source colour is added as it stands and the target is scaled by (255 - alpha) / 255,
    // rounded. For example, source 100 at alpha 128 over 200 gives 100 + (25400 + 127) / 255 =
    // 200.
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x) {
            const int tx = left + x, ty = top + y;
            if (tx < 0 || ty < 0 || tx >= target.width() || ty >= target.height()) continue;
            const uint8_t* s = p.row(y) + 4 * x;
            if (s[3] == 0) continue;
            uint8_t* t = target.row(ty) + 3 * tx;
            for (int c = 0; c < 3; ++c)
                t[c] = static_cast<uint8_t>(s[c] + (t[c] * (255 - s[3]) + 127) / 255);
        }
}

// Offset plus a draw over size - margin, the range taken as 0 when negative, then clamped to the
// last index. A draw is made even for a range of 0, keeping the generator in step.
int SpotCoordinate(PseudoRandom& random, int size, int margin, int offset) {
    const int range = size - margin;
    const int v = random.RandomInt(range < 0 ? 0 : range) + offset;
    return v > size - 1 ? size - 1 : v;
}

// Runs 1001 levels, from 1000 down to 0. Each level picks a sheet and a brush, then scales, fades
// and rotates it. It then makes tries in repetitions: each try chooses a spot, recolours the brush
// with the input's colour there, and keeps the stroke only when it lowers the square's error by
// the threshold or more.
void ReferencePainting(const RasterImage& in, RasterImage& out, const BrushSheetPaintingSettings& s,
                       const PaintingBrushSheets& sheets, RenderContext& ctx) {
    const int W = out.width(), H = out.height();
    PseudoRandom& random = ctx.Random();
    // Reseeding replaces the 4242 that Paint gave the generator.
    random.SeedRandom(s.seed);
    int64_t start = s.stopwatch();
    int64_t lag = 1200;
    // u is the smallest brush side, 2 * min + 5 capped at 512. v is the largest, 2 * max + 5
    // capped at 512 and never below u, so a minimum above the maximum still gives v = u.
    int u = 2 * std::min(s.minBrushSize, s.maxBrushSize) + 5;
    if (u > 512) u = 512;
    int v = 2 * s.maxBrushSize + 5 < 512 ? 2 * s.maxBrushSize + 5 : 512;
    if (v < u) v = u;
    // a is 300 - abstraction (173 for 127) and divides the candidate count below, so more
    // abstraction means more candidates per spot.
    const int t5 = s.strokes / 10, a = 300 - s.abstraction;
    // Extra repetitions per level: one per 200 pixels of the longer side, at most 25. A longer
    // side of 420 gives 2 and one of 15010 gives 25.
    const int m = std::min(std::max(W, H) / 200, 25);
    ctx.ReportProgress(0, 1000, 1, 1);
    // In preview the canvas is always cleared, even when painting over.
    if (!s.paintOver || ctx.PreviewMode()) out.Fill(s.canvasColour);
    // T is the trial canvas; only the square of the current try is refreshed from out and
    // measured, so stale pixels elsewhere do not matter. Eg holds an edge sketch of the input,
    // used to score candidate spots.
    RasterImage T(W, H), Eg(W, H);
    T.Fill(kWhite);
    Eg.Fill(kWhite);
    EdgeStrokeSketch(in, Eg, 4, 180, 20, ctx);
    double sz = v;
    for (int level = 1000; level >= 0; --level) {
        int z;
        // Levels 1000 and 999 use the first size. Below them, sz halves at every level divisible
        // by 100, from 900 down to 0.
        if (level >= 999) {
            z = s.eraseBoxChecked ? static_cast<int>(std::nearbyint(sz)) + u : std::min(2 * v, 512);
        } else {
            if (level % 100 == 0) sz = sz / 2;
            z = static_cast<int>(std::nearbyint(sz)) + u;
        }
        // The last two clamps come after the minimum, so small pictures get z below u, and 0 when
        // a side is 1 pixel.
        if (z < u) z = u;
        if (z > W / 2) z = W / 2;
        if (z > H / 2) z = H / 2;
        // The user's sheet is used whenever it is usable, and then no draw is made for the choice.
        // Otherwise draw 1 picks crosshatch, 2 picks pastel and anything else the default sheet.
        BrushSheetView sheet = sheets.custom;
        if (!sheet.usable()) {
            const int o = random.RandomInt(a / 90 + 3);
            sheet = o == 1 ? sheets.crosshatch : o == 2 ? sheets.pastel : sheets.defaults;
        }
        const int pick = random.RandomInt(sheet.count + 1);
        // The cell of the pick and one more row and column, transparent past the sheet.
        RasterImage cell(257, 257, PixelFormat::Bgra32);
        // Cells are 256 pixels in an 8-column grid; pick 9 is row 1, column 1. The 257th row and
        // column come from the neighbouring cell, or stay transparent past the sheet.
        for (int y = 0; y < 257; ++y)
            for (int x = 0; x < 257; ++x) {
                const int sx = 256 * (pick % 8) + x, sy = 256 * (pick / 8) + y;
                if (sx < sheet.picture->width() && sy < sheet.picture->height())
                    std::memcpy(cell.row(y) + 4 * x, sheet.picture->row(sy) + 4 * sx, 4);
            }
        // Taken from z before rotation: z = 20 needs an error drop of at least 80.
        const int threshold = z * z / 5;
        RasterImage P;
        const int angle = [&] {
            // With z of 0 only the angle is drawn. P stays empty, z becomes 0 below, and every try
            // draws nothing.
            if (z <= 0) return random.RandomInt(360);
            RasterImage scaled(z, z, PixelFormat::Bgra32);
            EXPECT_TRUE(ScaleNearestBgra(cell, scaled).ok());
            for (int y = 0; y < z; ++y)
                for (int x = 0; x < z; ++x) {
                    uint8_t& al = scaled.row(y)[4 * x + 3];
                    // Alpha is faded by (255 - blending) / 256, so even blending 0 turns 255 into
                    // 254.
                    al = static_cast<uint8_t>(al * (255 - s.blending) / 256);
                }
            const int turn = random.RandomInt(360);
            EXPECT_TRUE(RotateBgraAboutCentre(scaled, P, turn).ok());
            return turn;
        }();
        (void)angle;
        // Rotation can grow the picture, so from here on z is the rotated brush's longer side.
        z = std::max(P.width(), P.height());
        for (int rep = 0; rep <= m; ++rep) {
            // Larger brushes get fewer tries: strokes / 10 of 2 with z = 56 gives 2 * 200 / 50 + 1
            // = 9. At z of 256 or more there is only one.
            const int tries = std::max(0, (t5 * (256 - z)) / 50) + 1;
            for (int t = 0; t < tries; ++t) {
                int x = 0, y = 0;
                // For the first 30 levels the spot is random. After that it is the best of (1000 -
                // level) / a + 1 candidates, which is 6 at level 0 when a is 173.
                if (level > 970) {
                    x = SpotCoordinate(random, W, 2, 1);
                    y = SpotCoordinate(random, H, 2, 1);
                } else {
                    int best = -1;
                    for (int k = 0; k < (1000 - level) / a + 1; ++k) {
                        const int cx = SpotCoordinate(random, W, 6, 5);
                        const int cy = SpotCoordinate(random, H, 6, 5);
                        // A lower byte 2 in the edge sketch scores higher, and the input-to-canvas
                        // difference over the 3 x 3 neighbourhood is added. The strict comparison
                        // keeps the first candidate of a tie.
                        int score = 765 - 3 * Channel(Eg, cx, cy, 2);
                        for (int yy = cy - 1; yy <= cy + 1; ++yy)
                            for (int xx = cx - 1; xx <= cx + 1; ++xx) {
                                if (xx < 0 || yy < 0 || xx >= W || yy >= H) continue;
                                for (int c = 0; c < 3; ++c)
                                    score +=
                                        std::abs(Channel(in, xx, yy, c) - Channel(out, xx, yy, c));
                            }
                        if (score > best) {
                            best = score;
                            x = cx;
                            y = cy;
                        }
                    }
                }
                // Recolours the brush: each visible pixel takes the input colour at the spot
                // scaled by its alpha over 256, the premultiplied form DrawPremultiplied expects.
                RasterImage Pc = P;
                for (int py = 0; py < Pc.height(); ++py)
                    for (int px = 0; px < Pc.width(); ++px) {
                        uint8_t* p = Pc.row(py) + 4 * px;
                        if (p[3] == 0) continue;
                        for (int c = 0; c < 3; ++c)
                            p[c] = static_cast<uint8_t>(Channel(in, x, y, c) * p[3] / 256);
                    }
                // The square is 2 * (z / 2) wide, so for odd z the brush's last row and column
                // land outside the measured area.
                const int x0 = x - z / 2, y0 = y - z / 2, x1 = x + z / 2, y1 = y + z / 2;
                for (int yy = std::max(y0, 0); yy < std::min(y1, H); ++yy)
                    for (int xx = std::max(x0, 0); xx < std::min(x1, W); ++xx)
                        std::memcpy(T.row(yy) + 3 * xx, out.row(yy) + 3 * xx, 3);
                DrawPremultiplied(Pc, T, x0, y0);
                const int64_t before = SquareError(in, out, x0, y0, x1, y1);
                const int64_t after = SquareError(in, T, x0, y0, x1, y1);
                // before is the canvas's error over the square and after is the trial's; the
                // stroke goes onto out only when it saves at least the threshold.
                if (before - after >= threshold) DrawPremultiplied(Pc, out, x0, y0);
                // Checked after every try: cancelling ends the painting with the final report for
                // stage 2 of 2.
                if (ctx.CancelRequested()) {
                    ctx.ReportProgress(1001, 1000, 2, 2);
                    return;
                }
            }
            const int64_t now = s.stopwatch();
            // Events run on every repetition once 500 ms have passed since the last reset.
            if (now - start > 500) ctx.LetEventsRun();
            // The lag makes the first update come after 300 ms and, in preview, later ones 500 ms
            // apart. Outside preview the gap is 1500 ms, and level 1000 never shows a partial
            // result.
            if (now - start > 1500 - lag) {
                start = now;
                lag = 0;
                if (ctx.PreviewMode()) {
                    ctx.ShowInPreview(out);
                    lag = 1000;
                } else if (ctx.State().busy && level < 1000) {
                    ctx.ShowPartial(out);
                    ctx.LetEventsRun();
                    ctx.ReportProgress(1000 - level, 1000, 2, 2);
                }
            }
        }
    }
    // Reached only when no cancellation was requested.
    ctx.ReportProgress(1001, 1000, 1, 1);
}

// ---- running both ----------------------------------------------------------

struct Case {
    const char* name;
    // The five values handed to BrushSheetPaintingSettings::FromSlots. The fields after them
    // override the settings in Paint, in the order paintOver, eraseBox, preview, busy, canvas.
    int slots[5];
    bool paintOver = false;
    bool eraseBox = false;
    bool preview = false;
    bool busy = true;
    Colour canvas = kWhite;
};

struct Painted {
    RasterImage out;
    // The generator state after the run, compared so that the kernel must make the same draws as
    // the reference.
    uint32_t state = 0;
    std::vector<std::string> calls;
};

// One run of the kernel (or the reference) on in, cancelled at the event of
// index cancelAt when it is not negative.
Painted Paint(bool reference, const RasterImage& in, const RasterImage& start, const Case& c,
              const PaintingBrushSheets& sheets, uint32_t seed, int cancelAt = -1,
              int64_t tick = 7) {
    RenderContext ctx;
    ctx.SetAssets(&Assets());
    ctx.SetPreviewMode(c.preview);
    ctx.State().busy = c.busy;
    // Gives both runs the same generator state up to the point where the painting reseeds from
    // s.seed.
    ctx.Random().SeedRandom(4242);
    test::CallRecorder recorder(ctx);
    // Each recorded event has an index; the event numbered cancelAt asks for cancellation, which
    // the painting sees at its next check.
    recorder.onEvent = [&](int index) {
        if (index == cancelAt) ctx.RequestCancel();
    };
    BrushSheetPaintingSettings s = BrushSheetPaintingSettings::FromSlots(
        SlotValues(c.slots[0], c.slots[1], c.slots[2], c.slots[3], c.slots[4]));
    s.canvasColour = c.canvas;
    s.paintOver = c.paintOver;
    s.eraseBoxChecked = c.eraseBox;
    s.seed = seed;
    s.stopwatch = TickingClock(tick);
    // out starts as a copy of start, which is what painting over paints on.
    Painted p{start, 0, {}};
    if (reference) {
        ReferencePainting(in, p.out, s, sheets, ctx);
    } else {
        const Status st = RenderBrushSheetPainting(in, p.out, s, sheets, ctx);
        EXPECT_TRUE(st.ok()) << st.message();
    }
    p.state = ctx.Random().state();
    p.calls = std::move(recorder.calls);
    return p;
}

void ExpectSame(const RasterImage& in, const RasterImage& start, const Case& c,
                const PaintingBrushSheets& sheets, uint32_t seed, int cancelAt = -1) {
    SCOPED_TRACE(testing::Message() << c.name << ", " << in.width() << " x " << in.height()
                                    << ", seed " << seed << ", cancelled at " << cancelAt);
    const Painted fast = Paint(false, in, start, c, sheets, seed, cancelAt);
    const Painted plain = Paint(true, in, start, c, sheets, seed, cancelAt);
    // The two runs must give the same pixels, the same generator state and the same sequence of
    // recorded calls.
    EXPECT_TRUE(fast.out.SamePixels(plain.out));
    EXPECT_EQ(fast.state, plain.state);
    EXPECT_EQ(fast.calls, plain.calls);
}

const Case kDefaults{"defaults", {10, 100, 20, 0, 127}};

const Case kCases[] = {
    kDefaults,
    {"small brushes, many strokes", {0, 6, 60, 0, 127}},
    {"one try per repetition", {3, 20, 9, 0, 127}},
    {"translucent brushes", {4, 30, 40, 200, 127}},
    {"least abstraction", {2, 12, 30, 0, 0}},
    {"most abstraction", {2, 12, 30, 0, 255}},
    {"minimum above maximum", {80, 8, 30, 60, 90}},
    {"largest brushes", {255, 255, 100, 0, 127}},
    {"painting over", {5, 15, 30, 0, 127}, true, false},
    {"painting over, box checked", {5, 15, 30, 0, 127}, true, true},
    {"clean canvas, box checked",
     {5, 15, 30, 0, 127},
     false,
     true,
     false,
     true,
     RgbColour(30, 60, 90)},
    {"preview", {5, 15, 30, 0, 127}, true, true, true},
    {"not busy", {5, 15, 30, 0, 127}, false, false, false, false},
};

TEST(BrushSheetPainting, MatchesTheReferenceOnRandomPicturesAndAPhoto) {
    const PaintingBrushSheets sheets = DeliveredSheets();
    const RasterImage noise = NoisePicture(41, 33, 5);
    const RasterImage photo = PhotoCrop(300, 180, 64, 48);
    // The noise picture is painted over a different test picture and the photo over noise, so the
    // painting-over cases start from a canvas unlike the input.
    for (const Case& c : kCases) {
        ExpectSame(noise, TestPicture(41, 33, 3), c, sheets, 17);
        ExpectSame(photo, NoisePicture(64, 48, 9), c, sheets, 999);
    }
}

TEST(BrushSheetPainting, MatchesTheReferenceOnTheGoldenPhotographAndATallPicture) {
    const PaintingBrushSheets sheets = DeliveredSheets();
    Result<RasterImage> fixture =
        ReadPng(std::string(BRUSHVALE_TEST_DATA_DIR) + "/golden/fixture.png");
    ASSERT_TRUE(fixture.ok()) << fixture.message();
    ExpectSame(*fixture, *fixture, kDefaults, sheets, 123);
    // Wider than 400: two repetitions per level, and brushes up to 30 wide.
    const RasterImage wide = PhotoCrop(100, 100, 420, 60);
    ExpectSame(wide, wide, {"wide", {4, 40, 30, 0, 200}}, sheets, 5);
    // 15 010 rows: 25 repetitions per level, brushes of 2 pixels at most.
    const RasterImage tall = NoisePicture(5, 15010, 31);
    ExpectSame(tall, tall, kDefaults, sheets, 500);
}

TEST(BrushSheetPainting, MatchesTheReferenceOnTinyPictures) {
    const PaintingBrushSheets sheets = DeliveredSheets();
    // Sides of 1 to 7 pixels give W / 2 or H / 2 of 0 to 3, so z is clamped far below u and can
    // reach 0.
    for (int w = 1; w <= 7; ++w)
        for (int h = 1; h <= 7; ++h) {
            const RasterImage in = NoisePicture(w, h, static_cast<uint32_t>(w * 10 + h));
            ExpectSame(in, in, kDefaults, sheets, 3);
            ExpectSame(in, in, kCases[1], sheets, 4);
        }
}

TEST(BrushSheetPainting, MatchesTheReferenceWithTheUsersSheet) {
    // Three brushes cut from the pastel sheet and one opaque square.
    std::vector<RasterImage> brushes;
    const RasterImage* pastel = Assets().PictureWithAlpha(kPastelBrushesAsset);
    ASSERT_NE(pastel, nullptr);
    for (int k : {0, 5, 12}) brushes.push_back(BrushSheetPick(*pastel, k));
    RasterImage square(30, 20, PixelFormat::Bgra32);
    square.Fill(RgbColour(200, 10, 10));
    brushes.push_back(square);
    Result<BrushSheet> sheet = BuildCustomBrushSheet(brushes);
    ASSERT_TRUE(sheet.ok()) << sheet.message();
    // With a usable custom sheet, no delivered sheet is read.
    PaintingBrushSheets sheets;  // the delivered sheets are not needed
    sheets.custom = {&sheet->picture, sheet->count};
    const RasterImage photo = PhotoCrop(200, 260, 50, 44);
    for (const Case& c : {kDefaults, kCases[3], kCases[10]})
        ExpectSame(photo, photo, c, sheets, 77);
}

TEST(BrushSheetPainting, CancelledAtSeveralPointsStopsWhereTheReferenceStops) {
    const PaintingBrushSheets sheets = DeliveredSheets();
    const RasterImage photo = PhotoCrop(150, 120, 60, 45);
    const Painted whole = Paint(false, photo, photo, kCases[1], sheets, 8);
    int events = 0;
    for (const std::string& call : whole.calls) events += call == "E";
    // Enough events that the four cut points chosen below are distinct and fall inside the run.
    ASSERT_GT(events, 30);
    // The first events are those of the edge sketch, the later ones the painting's.
    for (int at : {0, 3, events / 3, (2 * events) / 3}) {
        ExpectSame(photo, photo, kCases[1], sheets, 8, at);
        const Painted cut = Paint(false, photo, photo, kCases[1], sheets, 8, at);
        EXPECT_FALSE(cut.out.SamePixels(whole.out)) << at;
        // The cancelled run ends with the stage-2 final report even when the cut falls in the edge
        // sketch.
        EXPECT_EQ(cut.calls.back(), "P 1001/1000 2/2") << at;
    }
}

TEST(BrushSheetPainting, PaintsThePhotographAndDependsOnTheSeed) {
    const PaintingBrushSheets sheets = DeliveredSheets();
    const RasterImage photo = PhotoCrop(120, 90, 80, 60);
    const Painted a = Paint(false, photo, photo, kDefaults, sheets, 1);
    const Painted b = Paint(false, photo, photo, kDefaults, sheets, 2);
    EXPECT_FALSE(a.out.SamePixels(b.out));
    // Far closer to the photograph than the white canvas it started from.
    auto error = [&](const RasterImage& img) {
        int64_t sum = 0;
        for (int y = 0; y < photo.height(); ++y)
            for (int x = 0; x < 3 * photo.width(); ++x)
                sum += std::abs(photo.row(y)[x] - img.row(y)[x]);
        return sum;
    };
    RasterImage white(photo.width(), photo.height());
    white.Fill(kWhite);
    // Sums the absolute channel differences; the painting must be less than a third as far from
    // the photograph as a white canvas is.
    EXPECT_LT(error(a.out) * 3, error(white));
    EXPECT_EQ(a.calls.front(), "P 0/1000 1/1");
    EXPECT_EQ(a.calls.back(), "P 1001/1000 1/1");
}

TEST(BrushSheetPainting, RefusesMissingSheetsAndOtherSizesLeavingTheCanvas) {
    const RasterImage photo = PhotoCrop(0, 0, 20, 20);
    RenderContext ctx;
    BrushSheetPaintingSettings s = BrushSheetPaintingSettings::FromSlots({10, 100, 20, 0, 127});
    RasterImage out = NoisePicture(20, 20, 1);
    const RasterImage before = out;
    PaintingBrushSheets none;
    // Having no usable sheet at all is refused, and so is an output picture whose size differs
    // from the input's.
    EXPECT_FALSE(RenderBrushSheetPainting(photo, out, s, none, ctx).ok());
    RasterImage other = NoisePicture(21, 20, 1);
    EXPECT_FALSE(RenderBrushSheetPainting(photo, other, s, DeliveredSheets(), ctx).ok());
    EXPECT_TRUE(out.SamePixels(before));
}

// ---- the user's sheet ------------------------------------------------------

TEST(CustomBrushSheet, PlacesBrushesInReadingOrderFittedAndCentred) {
    struct SheetCase {
        int count;
        int rows;
    };
    const RasterImage brush = [] {
        // The 40 x 10 brush keeps its 4 : 1 shape when fitted into a 256 cell as 256 x 64, so rows
        // (256 - 64) / 2 = 96 to 159 hold it.
        RasterImage b(40, 10, PixelFormat::Bgra32);  // fits as 256 x 64
        b.Fill(kBlack);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 40; ++x) b.row(y)[4 * x + 3] = 255;
        return b;
    }();
    // Sheets are 8 cells (2048 pixels) wide. Here 1 and 7 brushes take 1 row of cells and 8 take
    // 2. 239 and 240 take 30, as does 250, whose count is cut to 240.
    for (const SheetCase& c : {SheetCase{1, 1}, SheetCase{7, 1}, SheetCase{8, 2},
                               SheetCase{239, 30}, SheetCase{240, 30}, SheetCase{250, 30}}) {
        SCOPED_TRACE(c.count);
        const std::vector<RasterImage> brushes(static_cast<size_t>(c.count), brush);
        Result<BrushSheet> sheet = BuildCustomBrushSheet(brushes);
        ASSERT_TRUE(sheet.ok()) << sheet.message();
        EXPECT_EQ(sheet->count, std::min(c.count, 240));
        EXPECT_EQ(sheet->picture.width(), 2048);
        EXPECT_EQ(sheet->picture.height(), c.rows * 256);
        const int last = sheet->count - 1;
        const int left = 256 * (last % 8), top = 256 * (last / 8);
        // 256 x 64 centred: rows 96..159 of the cell hold it.
        EXPECT_EQ(sheet->picture.Alpha(left, top + 96), 255);
        EXPECT_EQ(sheet->picture.Alpha(left + 255, top + 159), 255);
        EXPECT_EQ(sheet->picture.Alpha(left + 128, top + 95), 0);
        EXPECT_EQ(sheet->picture.Alpha(left + 128, top + 160), 0);
    }
    // A small brush is enlarged to the cell.
    RasterImage dot(2, 2, PixelFormat::Bgra32);
    // Only pixel (1, 1) has alpha; enlarged 128 times, it covers cell pixels 128 to 255 on both
    // axes.
    dot.row(1)[4 * 1 + 3] = 200;
    Result<BrushSheet> enlarged = BuildCustomBrushSheet(std::vector<RasterImage>{dot});
    ASSERT_TRUE(enlarged.ok());
    EXPECT_EQ(enlarged->picture.Alpha(127, 127), 0);
    EXPECT_EQ(enlarged->picture.Alpha(128, 128), 200);
    EXPECT_EQ(enlarged->picture.Alpha(255, 255), 200);
}

TEST(CustomBrushSheet, RefusesNoBrushesAndBrushesTooThin) {
    EXPECT_FALSE(BuildCustomBrushSheet(std::vector<RasterImage>{}).ok());
    RasterImage thin(1, 1000, PixelFormat::Bgra32);
    const RasterImage fine(5, 5, PixelFormat::Bgra32);
    Result<BrushSheet> refused = BuildCustomBrushSheet(std::vector<RasterImage>{fine, thin});
    ASSERT_FALSE(refused.ok());
    // The thin brush is the second of the two, and the message is checked only for containing "2".
    EXPECT_NE(refused.message().find("2"), std::string::npos) << refused.message();
}

TEST(BrushSheetPick, CutsTheCellAndOneMoreColumnAndRow) {
    RasterImage sheet(2048, 512, PixelFormat::Bgra32);
    // Each pixel's alpha is its cell column times 10 plus its cell row.
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 2048; ++x)
            sheet.row(y)[4 * x + 3] = static_cast<uint8_t>(x / 256 * 10 + y / 256);
    const RasterImage nine = BrushSheetPick(sheet, 9);  // row 1, column 1
    EXPECT_EQ(nine.Alpha(0, 0), 11);
    EXPECT_EQ(nine.Alpha(256, 0), 21);
    // Pick 15 is row 1, column 7. Its extra column lies past the 2048-pixel width and its extra
    // row past the 512-pixel height.
    const RasterImage fifteen = BrushSheetPick(sheet, 15);  // the last column: nothing to its right
    EXPECT_EQ(fifteen.Alpha(255, 255), 71);
    EXPECT_EQ(fifteen.Alpha(256, 10), 0);
    EXPECT_EQ(fifteen.Alpha(10, 256), 0);  // past the last row
    EXPECT_TRUE(nine.alphaMarked());
}

}  // namespace
}  // namespace bv
