#include "kernels/block_contrast.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/arith.h"
#include "core/progress.h"

namespace bv {
namespace {

RasterImage Flat(int w, int h, int grey) {
    RasterImage img(w, h);
    img.Fill(RgbColour(grey, grey, grey));
    return img;
}

// A picture with different values everywhere, so that every block's mean differs.
RasterImage Varied(int w, int h, uint32_t seed) {
    RasterImage img(w, h);
    uint32_t s = seed;
    for (int y = 0; y < h; ++y) {
        uint8_t* p = img.row(y);
        for (int i = 0; i < 3 * w; ++i) {
            s = s * 1664525u + 1013904223u;
            p[i] = static_cast<uint8_t>(s >> 24);
        }
    }
    return img;
}

int Channel(const RasterImage& img, int x, int y, int c) {
    return img.row(y)[3 * x + c];
}

// One block of the first sweep worked out by hand on a flat picture of 200:
// m = 127 + (200 - 127) / 2 = 163, then 200 + (200 - 163) * 45 / 100 = 216.
// The next block's mean is still 200: m = 163 + 37 / 2 = 181, 200 + 19 * 45 / 100 = 208.
TEST(BlockContrastPass, FirstSweepFollowsTheRunningMeanAlongABlockRow) {
    RasterImage img = Flat(20, 10, 200);
    RenderContext ctx;
    ASSERT_TRUE(BlockContrastPass(img, 90, ctx).ok());
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 10; ++x) EXPECT_EQ(Channel(img, x, y, 1), 216);
        for (int x = 10; x < 20; ++x) EXPECT_EQ(Channel(img, x, y, 2), 208);
    }
}

TEST(BlockContrastPass, GreyOfTheStartingMeanStaysAsItIs) {
    RasterImage img = Flat(40, 40, 127);
    RenderContext ctx;
    ASSERT_TRUE(BlockContrastPass(img, 100, ctx).ok());
    EXPECT_TRUE(img.SamePixels(Flat(40, 40, 127)));
}

// The second sweep's block at (5, 5) starts again from m = 127 and sees the
// first sweep's values.
TEST(BlockContrastPass, SecondSweepWorksOverTheShiftedGrid) {
    RasterImage img = Flat(15, 15, 60);
    RenderContext ctx;
    ASSERT_TRUE(BlockContrastPass(img, 40, ctx).ok());
    // First sweep, block (0, 0): m = 127 + (60 - 127) / 2 = 94; 60 + (-34) * 20 / 100 = 54.
    EXPECT_EQ(Channel(img, 2, 2, 0), 54);
    // Second sweep, block (5, 5): its mean is (25 * 54 + 75 * 60) / 100 = 58 (sum div 300);
    // m = 127 + (58 - 127) / 2 = 93; 54 + (54 - 93) * 20 / 100 = 47, 60 + (-33) * 20 / 100 = 54.
    EXPECT_EQ(Channel(img, 7, 7, 0), 47);
    EXPECT_EQ(Channel(img, 12, 12, 0), 54);
    // Outside both grids (column 10..14 of rows 0..4) nothing changes.
    EXPECT_EQ(Channel(img, 12, 2, 0), 60);
}

// Pictures under 10 (first sweep) or 15 (second sweep) pixels skip the blocks
// that would reach outside them instead of reading past the picture.
TEST(BlockContrastPass, SmallPicturesSkipBlocksThatDoNotFit) {
    struct Case {
        int w, h;
        bool firstBlockRuns;
    };
    for (const Case c :
         {Case{1, 1, false}, Case{2, 2, false}, Case{9, 30, false}, Case{30, 9, false},
          Case{10, 10, true}, Case{14, 14, true}, Case{11, 22, true}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        RasterImage img = Flat(c.w, c.h, 200);
        RenderContext ctx;
        ASSERT_TRUE(BlockContrastPass(img, 90, ctx).ok());
        EXPECT_EQ(Channel(img, 0, 0, 0), c.firstBlockRuns ? 216 : 200);
        EXPECT_EQ(Channel(img, c.w - 1, c.h - 1, 0),
                  c.firstBlockRuns && c.w % 10 == 0 && c.h % 10 == 0 ? 216 : 200);
    }
}

TEST(BlockContrastPass, RefusesBadInputAndLeavesItUntouched) {
    RenderContext ctx;
    RasterImage bgra(20, 20, PixelFormat::Bgra32);
    bgra.Fill(RgbColour(200, 200, 200));
    const RasterImage before = bgra;
    EXPECT_FALSE(BlockContrastPass(bgra, 90, ctx).ok());
    EXPECT_TRUE(bgra.SamePixels(before));
    RasterImage img = Varied(20, 20, 3);
    const RasterImage original = img;
    EXPECT_FALSE(BlockContrastPass(img, kBlockAmountLimit + 1, ctx).ok());
    EXPECT_TRUE(img.SamePixels(original));
}

class CountingView : public ProgressView {
  public:
    void ProgressPosition(int /*percent*/) override { ++positions; }
    int positions = 0;
};

// Only the cartoon style's amount of 20 reports progress; events run after each
// block row outside preview mode and never in it.
TEST(BlockContrastPass, ReportsOnlyForAmountTwentyAndLetsEventsRunOutsidePreview) {
    struct Case {
        int amount;
        bool preview;
        bool reports;
        bool events;
    };
    for (const Case c : {Case{20, false, true, true}, Case{90, false, false, true},
                         Case{20, true, false, false}}) {
        SCOPED_TRACE(c.amount);
        RenderState state;
        state.busy = true;
        PseudoRandom random;
        CountingView view;
        ProgressReporter reporter(state, &view);
        RenderContext ctx(state, random, &reporter);
        ctx.SetPreviewMode(c.preview);
        int events = 0;
        ctx.SetEventHook([&] { ++events; });
        RasterImage img = Varied(50, 50, 1);
        ASSERT_TRUE(BlockContrastPass(img, c.amount, ctx).ok());
        EXPECT_EQ(view.positions > 0, c.reports);
        // Five block rows in the first sweep, four in the second.
        EXPECT_EQ(events, c.events ? 9 : 0);
    }
}

TEST(BlockContrastPass, CancellationKeepsTheBlockRowsDoneSoFar) {
    RenderContext ctx;
    int events = 0;
    ctx.SetEventHook([&] {
        if (++events == 2) ctx.RequestCancel();
    });
    RasterImage img = Flat(30, 40, 200);
    ASSERT_TRUE(BlockContrastPass(img, 90, ctx).ok());
    EXPECT_EQ(Channel(img, 0, 0, 0), 216);   // block row 0
    EXPECT_EQ(Channel(img, 0, 15, 0), 216);  // block row 1, done before the check
    EXPECT_EQ(Channel(img, 0, 25, 0), 200);  // block row 2 never started
    EXPECT_EQ(Channel(img, 7, 7, 0), 216);   // no second sweep
}

}  // namespace
}  // namespace bv
