// Code 21: the adaptive threshold and the speckle passes against a plain
// pixel-by-pixel version without running sums, bands or 16-bit shortcuts.

#include <gtest/gtest.h>

#include <cstdlib>

#include "core/canvas.h"
#include "core/filters.h"
#include "core/tone.h"
#include "io/png_codec.h"
#include "kernels/ink.h"
#include "kernels/ink_test_pictures.h"
#include "styles/style_run_support.h"

namespace bv {
namespace {

using ink_test::Flat;
using ink_test::Noise;
using ink_test::SamplePhoto;
using ink_test::SmoothNoise;

// ---- the plain version -----------------------------------------------------

// K[c][r]: column offset c - 2, row offset r - 2.
int InkKernel(int c, int r) {
    if (c == 2 && r == 2) return 30;
    if (c == 2 && r == 4) return -5;
    return -1;
}

int Channel(const RasterImage& img, int x, int y, int ch) {
    return img.row(y)[3 * x + ch];
}

void SetGrey(RasterImage& img, int x, int y, int v) {
    uint8_t* p = img.row(y) + 3 * x;
    p[0] = p[1] = p[2] = static_cast<uint8_t>(v);
}

void PlainThreshold(RasterImage& work, const BlackInkSettings& t, const MeanColourRgb& m) {
    const int w = work.width(), h = work.height();
    RasterImage p = work;
    SmoothFilter(p);
    // Q's pixels that no copy reaches (its last 9 columns and rows) are black.
    RasterImage q(w + 18, h + 18);
    q.Fill(kBlack);
    Canvas canvas(q);
    canvas.Draw(0, 0, work);
    canvas.Draw(9, 0, work);
    canvas.Draw(0, 9, work);
    canvas.Draw(9, 9, work);
    SmoothFilter(q);
    // Channels in the order R, G, B; M is {R, G, B}.
    const int byteOf[3] = {2, 1, 0};
    for (int Y = 5; Y <= h + 4; ++Y) {
        for (int X = 5; X <= w + 4; ++X) {
            int tSum = 0, cSum = 0;
            for (int k = 0; k < 3; ++k) {
                int s = 0;
                for (int j = 0; j < 9; ++j)
                    for (int i = 0; i < 9; ++i) s += Channel(q, X + i, Y + j, byteOf[k]);
                const int c = Channel(q, X + 4, Y + 4, byteOf[k]);
                tSum += ((s - c) / 20 + static_cast<int>(m[k]) + 192 - t.darkenLighten) / 6;
                cSum += c;
            }
            SetGrey(work, X - 5, Y - 5, tSum < cSum ? 255 : 0);
        }
    }
    for (int y = 2; y <= h - 3; ++y) {
        for (int x = 2; x <= w - 3; ++x) {
            int sum = 0;
            for (int r = 0; r < 5; ++r)
                for (int c = 0; c < 5; ++c)
                    for (int ch = 0; ch < 3; ++ch)
                        sum += InkKernel(c, r) * Channel(p, x + c - 2, y + r - 2, ch);
            if (sum < (t.levelOfDetails - 15) * 5) SetGrey(work, x, y, 0);
        }
    }
}

// Returns the number of passes made.
int PlainSpeckles(RasterImage& work, const BlackInkSettings& t, int maxPasses = 11) {
    if (t.imageSimplification == 0) return 0;
    const int w = work.width(), h = work.height();
    RasterImage p(w + 6, h + 6);
    p.Fill(kWhite);
    int passes = 0;
    for (int pass = 0; pass < maxPasses; ++pass) {
        ++passes;
        Canvas(p).Draw(3, 3, work);
        int changed = 0;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                int s = 0;
                for (int dy = -3; dy <= 3; ++dy)
                    for (int dx = -3; dx <= 3; ++dx)
                        s += (7 - std::abs(dx) - std::abs(dy)) *
                             Channel(p, x + dx + 3, y + dy + 3, 2);
                const int red = Channel(work, x, y, 2);
                if (s <= t.imageSimplification * 175 && red == 255) {
                    SetGrey(work, x, y, 0);
                    ++changed;
                } else if (s >= (255 - t.imageSimplification) * 175 && red == 0) {
                    SetGrey(work, x, y, 255);
                    ++changed;
                }
            }
        }
        if (changed < 20) break;
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) SetGrey(work, x, y, Channel(work, x, y, 2));
    return passes;
}

// ---- comparisons -------------------------------------------------------------

struct Picture {
    const char* name;
    RasterImage image;
};

std::vector<Picture> ComparisonPictures() {
    return {{"noise", Noise(45, 33, 4)},
            {"smooth", SmoothNoise(90, 70, 6)},
            {"photo", SamplePhoto(128, 96)},
            {"flat", Flat(17, 13, 200, 120, 40)},
            {"tiny", Noise(4, 6, 2)}};
}

const BlackInkSettings kSlotSets[] = {
    {40, 160, 40, 0, 0},  // the defaults
    {0, 0, 100, 0, 0},    // lightest threshold, strongest speckle removal
    {255, 255, 5, 0, 0},  // heavy edges, dark threshold
    {90, 200, 0, 0, 0},   // no speckle passes
};

TEST(PenAndInkSketch2, MatchesThePlainVersionPixelForPixel) {
    for (const Picture& pic : ComparisonPictures()) {
        const MeanColourRgb mean = MeanColour(pic.image);
        for (const BlackInkSettings& t : kSlotSets) {
            SCOPED_TRACE(std::string(pic.name) + " T1=" + std::to_string(t.levelOfDetails));
            RasterImage work = pic.image, expected = pic.image;
            RenderContext ctx;
            ASSERT_TRUE(AdaptiveInkThreshold(work, t, mean, ctx).ok());
            PlainThreshold(expected, t, mean);
            EXPECT_TRUE(work.SamePixels(expected)) << "threshold";
            ASSERT_TRUE(InkSpeckleRemoval(work, t, ctx).ok());
            PlainSpeckles(expected, t);
            EXPECT_TRUE(work.SamePixels(expected)) << "speckles";
        }
    }
}

// 300 x 220 pixels are enough for the rows to be shared among threads.
TEST(PenAndInkSketch2, MatchesThePlainVersionWithRowsOnThreads) {
    const RasterImage pic = SamplePhoto(300, 220);
    const BlackInkSettings t{40, 160, 40, 0, 0};
    RasterImage work = pic, expected = pic;
    RenderContext ctx;
    ASSERT_TRUE(AdaptiveInkThreshold(work, t, MeanColour(pic), ctx).ok());
    ASSERT_TRUE(InkSpeckleRemoval(work, t, ctx).ok());
    PlainThreshold(expected, t, MeanColour(pic));
    PlainSpeckles(expected, t);
    EXPECT_TRUE(work.SamePixels(expected));
}

// The passes also work on pictures that are not black and white (red bytes
// other than 0 and 255 are neither white nor black, but count in the sums).
TEST(InkSpeckleRemoval, GreyPicturesMatchThePlainVersion) {
    for (const RasterImage& pic : {Noise(40, 30, 8), SmoothNoise(50, 40, 2)}) {
        for (const int t5 : {40, 100}) {
            RasterImage work = pic, expected = pic;
            // Some pixels pure black or white so that the passes have something to flip.
            for (int i = 0; i < 200; ++i) {
                SetGrey(work, (i * 13) % pic.width(), (i * 7) % pic.height(), i % 2 ? 255 : 0);
                SetGrey(expected, (i * 13) % pic.width(), (i * 7) % pic.height(), i % 2 ? 255 : 0);
            }
            RenderContext ctx;
            ASSERT_TRUE(InkSpeckleRemoval(work, {0, 0, t5, 0, 0}, ctx).ok());
            PlainSpeckles(expected, {0, 0, t5, 0, 0});
            EXPECT_TRUE(work.SamePixels(expected)) << t5;
        }
    }
}

// Counts the events of the speckle passes: each pass lets events run on its
// rows 0, 50, 100... while the job is busy.
int CountPasses(RasterImage& work, int t5) {
    RenderState state;
    state.busy = true;
    PseudoRandom random;
    RenderContext ctx(state, random);
    int events = 0;
    ctx.SetEventHook([&] { ++events; });
    EXPECT_TRUE(InkSpeckleRemoval(work, {0, 0, t5, 0, 0}, ctx).ok());
    return events;
}

RasterImage WhiteWithSpecks(int count) {
    RasterImage img = Flat(48, 40, 255, 255, 255);
    for (int i = 0; i < count; ++i) SetGrey(img, 2 + (i % 8) * 6, 2 + (i / 8) * 6, 0);
    return img;
}

// A pass that flips 20 specks or more is followed by another; one that flips
// fewer ends the passes.
TEST(InkSpeckleRemoval, StopsAfterTheFirstPassWithFewerThanTwentyChanges) {
    struct Case {
        int specks;
        int passes;
    };
    for (const Case c : {Case{0, 1}, Case{19, 1}, Case{20, 2}, Case{36, 2}}) {
        SCOPED_TRACE(c.specks);
        RasterImage img = WhiteWithSpecks(c.specks);
        EXPECT_EQ(CountPasses(img, 40), c.passes);
        EXPECT_TRUE(img.SamePixels(Flat(48, 40, 255, 255, 255)));
    }
}

// Narrow white wedges in black fill from their tips a few pixels per pass, more
// than 20 pixels a pass for longer than 11 passes: the passes end after 11.
// (98 rows: each pass lets events run at rows 0 and 50.)
TEST(InkSpeckleRemoval, MakesAtMostElevenPasses) {
    RasterImage img = Flat(40, 98, 0, 0, 0);
    for (int y = 0; y < 98; ++y)
        for (int x = 0; x < 40; ++x)
            if (std::abs(x % 10 - 5) * 16 <= 97 - y) SetGrey(img, x, y, 255);
    const BlackInkSettings t{0, 0, 100, 0, 0};
    RasterImage unlimited = img;
    ASSERT_GT(PlainSpeckles(unlimited, t, 30), 11) << "the pattern no longer needs the limit";
    RasterImage expected = img;
    EXPECT_EQ(PlainSpeckles(expected, t), 11);
    EXPECT_EQ(CountPasses(img, 100), 2 * 11);
    EXPECT_TRUE(img.SamePixels(expected));
}

// T5 = 0 leaves the thresholded picture as it is and still closes the display.
TEST(InkSpeckleRemoval, ZeroStrengthLeavesThePictureAndEndsTheProgress) {
    RasterImage img = WhiteWithSpecks(30);
    const RasterImage before = img;
    RenderState state;
    state.busy = true;
    PseudoRandom random;
    ProgressReporter reporter(state);
    RenderContext ctx(state, random, &reporter);
    ctx.ReportProgress(0, 10, 1, 2);
    ASSERT_TRUE(reporter.Displaying());
    ASSERT_TRUE(InkSpeckleRemoval(img, {0, 0, 0, 0, 0}, ctx).ok());
    EXPECT_TRUE(img.SamePixels(before));
    EXPECT_FALSE(reporter.Displaying());
}

TEST(AdaptiveInkThreshold, GivesOnlyBlackAndWhiteEvenOnTinyPictures) {
    for (const auto& [w, h] : {std::pair{1, 1}, {2, 2}, {4, 4}, {5, 5}, {1, 20}, {33, 2}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        RasterImage img = Noise(w, h, 3);
        RenderContext ctx;
        const BlackInkSettings t{40, 160, 40, 0, 0};
        ASSERT_TRUE(AdaptiveInkThreshold(img, t, MeanColour(img), ctx).ok());
        ASSERT_TRUE(InkSpeckleRemoval(img, t, ctx).ok());
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const Colour c = img.GetPixel(x, y);
                EXPECT_TRUE(c == kWhite || c == kBlack);
            }
    }
}

TEST(AdaptiveInkThreshold, CancellationKeepsTheRowsDoneAndSkipsTheSpeckles) {
    const RasterImage photo = SamplePhoto(80, 200);
    RenderState state;
    state.busy = true;
    PseudoRandom random;
    RenderContext ctx(state, random);
    int events = 0;
    ctx.SetEventHook([&] {
        if (++events == 2) ctx.RequestCancel();  // at Q row 100: work rows up to 95 done
    });
    RasterImage work = photo;
    const BlackInkSettings t{40, 160, 40, 0, 0};
    ASSERT_TRUE(AdaptiveInkThreshold(work, t, MeanColour(photo), ctx).ok());
    RasterImage full = photo;
    PlainThreshold(full, t, MeanColour(photo));
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 80; ++x) {
            const Colour got = work.GetPixel(x, y);
            if (y <= 95) {
                // Thresholded, before the edge step that the cancellation skipped.
                ASSERT_TRUE(got == kWhite || got == kBlack);
            } else {
                ASSERT_EQ(got, photo.GetPixel(x, y)) << x << "," << y;
            }
        }
    }
    const RasterImage thresholded = work;
    ASSERT_TRUE(InkSpeckleRemoval(work, t, ctx).ok());
    EXPECT_TRUE(work.SamePixels(thresholded));
}

TEST(InkSpeckleRemoval, CancellationMidPassStops) {
    RasterImage img = Flat(30, 160, 255, 255, 255);
    for (int i = 0; i < 60; ++i) SetGrey(img, (i * 7) % 30, (i * 11) % 160, 0);
    RenderState state;
    state.busy = true;
    PseudoRandom random;
    RenderContext ctx(state, random);
    ctx.SetEventHook([&] { ctx.RequestCancel(); });  // first event: row 0 of pass 0
    ASSERT_TRUE(InkSpeckleRemoval(img, {0, 0, 40, 0, 0}, ctx).ok());
    int black = 0;
    for (int y = 0; y < 160; ++y)
        for (int x = 0; x < 30; ++x) black += img.GetPixel(x, y) == kBlack;
    // Only row 0 was worked: its specks are gone, the others stay.
    int rowZero = 0;
    for (int i = 0; i < 60; ++i) rowZero += (i * 11) % 160 == 0;
    EXPECT_EQ(black, 60 - rowZero);
}

// The whole style, run as the program runs it (the slots from the parameters,
// the source's mean colour, the finishing tail), against the plain version
// on random pictures and on crops of a real photograph.
TEST(PenAndInkSketch2, TheWholeStyleMatchesThePlainVersion) {
    Result<RasterImage> photo =
        ReadPng(std::string(BRUSHVALE_TEST_DATA_DIR) + "/golden/fixture.png");
    ASSERT_TRUE(photo.ok()) << photo.message();
    const auto crop = [&](int x0, int y0, int w, int h) {
        RasterImage out(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) out.SetPixel(x, y, photo->GetPixel(x0 + x, y0 + y));
        return out;
    };
    const Picture pictures[] = {
        {"photo", *photo},
        {"photo crop", crop(13, 7, 61, 44)},
        {"photo strip", crop(40, 0, 12, 72)},
        {"noise", Noise(53, 31, 11)},
        {"smooth noise", SmoothNoise(40, 57, 5)},
        {"small noise", Noise(8, 10, 6)},
    };
    struct Slots {
        int t1, t2, t3;
        bool soften;
    };
    for (const Picture& pic : pictures) {
        for (const Slots& t :
             {Slots{40, 160, 40, false}, Slots{120, 60, 0, false}, Slots{10, 230, 90, true}}) {
            SCOPED_TRACE(std::string(pic.name) + " T1=" + std::to_string(t.t1));
            test::StyleRun run(21, 1);
            run.params.SetSlot(1, t.t1);
            run.params.SetSlot(2, t.t2);
            run.params.SetSlot(3, t.t3);
            run.params.finishing.softenEdges = t.soften;
            RasterImage result = pic.image;
            ASSERT_TRUE(run.Go(pic.image, result).ok());

            RasterImage expected = pic.image;
            const BlackInkSettings plain{t.t1, t.t2, t.t3, 0, 0};
            PlainThreshold(expected, plain, MeanColour(pic.image));
            PlainSpeckles(expected, plain);
            if (t.soften) SmoothFilter(expected);
            EXPECT_TRUE(result.SamePixels(expected));
        }
    }
}

}  // namespace
}  // namespace bv
