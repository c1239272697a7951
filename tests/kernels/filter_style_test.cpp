/*
 * Checks each fast filter-style kernel against its plain reference on a shared set of pictures:
 * noise in many sizes down to 1 x 1, a patchy picture and a part of the sample photograph. Small
 * hand-built pictures then pin down single rules with numbers worked out in the comments. Other
 * cases cover cancellation at counted event calls, partial display while busy, and refusal of bad
 * settings with the pictures left unchanged. Median painting, vivify, alpha blend, sepia and the
 * vignette each get their own group.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/canvas.h"
#include "core/raster_image.h"
#include "core/render_context.h"
#include "io/png_codec.h"
#include "kernels/filter_style.h"
#include "kernels/filter_style_reference.h"

namespace bv {
namespace {

using reference::PatchyPicture;
using reference::Px;
using reference::RandomPicture;

// A part of the sample photograph, small enough for the plain references.
RasterImage SamplePart(int x0, int y0, int w, int h) {
    // The photograph is read from the asset directory given by the build macro.
    Result<RasterImage> photo = ReadPng(std::string(BRUSHVALE_ASSET_DIR) + "/samples/source.png");
    // A failed read is recorded as a test failure, and the caller still gets a picture of the
    // asked size, not filled from the photograph.
    EXPECT_TRUE(photo.ok()) << photo.message();
    RasterImage part(w, h);
    if (!photo.ok()) return part;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            part.SetPixel(x, y,
                          photo->GetPixel(std::min(x0 + x, photo->width() - 1),
                                          std::min(y0 + y, photo->height() - 1)));
    return part;
}

// Pictures every kernel is compared on: noise, patches, degenerate sizes and
// a part of the sample photograph.
std::vector<RasterImage> TestPictures() {
    std::vector<RasterImage> pictures;
    // The sizes include single rows and columns and sides of 3 or less, where the merge is skipped
    // and the blur returns early. The seed w * 131 + h differs for each size.
    for (auto [w, h] : std::vector<std::pair<int, int>>{
             {1, 1}, {2, 2}, {1, 6}, {7, 1}, {3, 3}, {4, 4}, {5, 4}, {9, 7}, {38, 27}})
        pictures.push_back(RandomPicture(w, h, static_cast<uint32_t>(w * 131 + h)));
    pictures.push_back(PatchyPicture(45, 33, 7));
    pictures.push_back(SamplePart(200, 260, 120, 96));
    return pictures;
}

std::string SizeOf(const RasterImage& img) {
    return std::to_string(img.width()) + " x " + std::to_string(img.height());
}

// ---- code 6 -----------------------------------------------------------------

TEST(MedianPainting, MatchesThePlainVersionOnRandomAndRealPictures) {
    // Each entry is colourBlending, effectStrength and darkenLighten, the fields named in the
    // trace and refused in the bad-settings test. {0, 0, 127}, for example, is one pass with no
    // blending and no shift.
    const std::vector<MedianPaintingSettings> table = {
        {35, 30, 140}, {0, 0, 127}, {255, 3, 0}, {120, 7, 255}, {60, 100, 90}};
    const RasterImage texture = RandomPicture(256, 256, 5);
    int round = 0;
    for (const RasterImage& picture : TestPictures()) {
        for (const MedianPaintingSettings& st : table) {
            SCOPED_TRACE(SizeOf(picture) + " blending " + std::to_string(st.colourBlending) +
                         " passes " + std::to_string(st.effectStrength + 1));
            // Brush sizes cycle through 1..10, the range preparation accepts. round is incremented
            // before finishing is tested, so finishing alternates and textureStrength sees the new
            // round.
            const int brush = 1 + round % 10;
            const bool finishing = ++round % 2 == 0;
            RenderContext fastCtx;
            RenderContext refCtx;
            // Both contexts get the same finishing options and paper texture, so the finishing
            // steps can only differ if the kernels do.
            for (RenderContext* c : {&fastCtx, &refCtx}) {
                c->Finishing().softenEdges = finishing;
                c->Finishing().texture = finishing;
                c->Finishing().textureStrength = round % 3;
                c->SetPaperTexture(&texture);
            }
            const MeanColourRgb mean = MeanColour(picture);
            RasterImage d, s, rd, rs;
            // Preparation runs as phase 1 of 2 and painting as phase 2 of 2. d is compared before
            // painting because painting reads it and changes it.
            ASSERT_TRUE(PrepareMedianPainting(picture, d, s, brush, 1, 2, fastCtx).ok());
            reference::MedianPaintingPrepare(picture, rd, rs, brush, 1, 2, refCtx);
            ASSERT_TRUE(d.SamePixels(rd));
            ASSERT_TRUE(RenderMedianPainting(d, s, st, mean, 2, 2, fastCtx).ok());
            reference::MedianPainting(rd, rs, st, mean, 2, 2, refCtx);
            EXPECT_TRUE(s.SamePixels(rs));
        }
    }
}

// One merge pass on a 4 x 4 picture: the even grid has the one block at (0, 0).
TEST(MedianPainting, MergePassRoundsToNearestWithHalvesDown) {
    // With blending 255 every pixel of the block is within the limit, and effectStrength 0 means
    // one pass. On a 4 x 4 picture that pass has only the block at (0, 0). For example, 10, 11,
    // 11, 10 sums to 42, and 42 / 4 leaves remainder 2, which is not above 2, so the block stays
    // at 10.
    struct Case {
        int p, q, u, v;  // grey levels of the block
        int expected;    // the block's mean
    };
    for (const Case& c :
         {Case{10, 11, 10, 10, 10}, Case{10, 11, 11, 10, 10}, Case{10, 11, 11, 11, 11},
          Case{200, 201, 201, 200, 200}, Case{254, 255, 255, 255, 255}}) {
        RasterImage img(4, 4);
        img.Fill(RgbColour(90, 90, 90));
        img.SetPixel(0, 0, RgbColour(c.p, c.p, c.p));
        img.SetPixel(1, 0, RgbColour(c.q, c.q, c.q));
        img.SetPixel(0, 1, RgbColour(c.u, c.u, c.u));
        img.SetPixel(1, 1, RgbColour(c.v, c.v, c.v));
        RenderContext ctx;
        ASSERT_TRUE(MedianPaintingMergePasses(img, 255, 0, 1, 1, ctx));
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x)
                EXPECT_EQ(img.GetPixel(x, y), RgbColour(c.expected, c.expected, c.expected))
                    << c.p << " " << c.q << " " << c.u << " " << c.v;
        // A pixel outside the block keeps the fill colour.
        EXPECT_EQ(img.GetPixel(2, 2), RgbColour(90, 90, 90));
    }
}

TEST(MedianPainting, OnlyPixelsCloserThanTheLimitMerge) {
    // limit = blending + (channel sum) / 30 - 25; red differences count double.
    RasterImage img(4, 4);
    img.Fill(RgbColour(0, 0, 0));
    // RgbColour takes red first, so the 104 below is a red difference of 4, which counts double.
    img.SetPixel(0, 0, RgbColour(100, 100, 100));  // sum 300: limit = T1 - 15
    img.SetPixel(1, 0, RgbColour(104, 100, 100));  // distance 8
    img.SetPixel(0, 1, RgbColour(100, 107, 100));  // distance 7
    img.SetPixel(1, 1, RgbColour(100, 100, 109));  // distance 9
    RenderContext ctx;
    ASSERT_TRUE(MedianPaintingMergePasses(img, 15 + 9, 0, 1, 1, ctx));  // limit 9: Q and U merge
    // Three pixels merge: red 304 / 3 = 101 (remainder 1, not above 1), green 307 / 3 = 102, blue
    // 300 / 3 = 100; the blue outlier keeps its colour.
    EXPECT_EQ(img.GetPixel(0, 0), RgbColour(101, 102, 100));
    EXPECT_EQ(img.GetPixel(1, 0), RgbColour(101, 102, 100));
    EXPECT_EQ(img.GetPixel(0, 1), RgbColour(101, 102, 100));
    EXPECT_EQ(img.GetPixel(1, 1), RgbColour(100, 100, 109));
}

TEST(MedianPainting, DarkPixelsNeverMergeWithoutColourBlending) {
    // With blending 0 the limit of a channel sum up to 779 is at most 0.
    RasterImage img(6, 6);
    // 759 / 30 = 25, so the limit is 0 + 25 - 25 = 0, and no distance is below it in any of the
    // six passes.
    img.Fill(RgbColour(255, 255, 249));  // sum 759: limit 0
    RenderContext ctx;
    RasterImage before = img;
    ASSERT_TRUE(MedianPaintingMergePasses(img, 0, 5, 1, 1, ctx));
    EXPECT_TRUE(img.SamePixels(before));
    // A brighter block (sum 780, limit 1) merges its identical pixels: nothing to see,
    // but one differing pixel stays apart (distance 2 >= 1).
    img.Fill(RgbColour(255, 255, 250));
    // This pixel is not a block's top-left; its red difference of 1 counts as 2, which is not
    // below the limit of 1.
    img.SetPixel(1, 0, RgbColour(254, 255, 250));
    before = img;
    ASSERT_TRUE(MedianPaintingMergePasses(img, 0, 0, 1, 1, ctx));
    EXPECT_TRUE(img.SamePixels(before));
}

TEST(MedianPainting, OddPassesShiftTheGridAndSmallPicturesSkipTheMerge) {
    // Two passes: pass 1 works on blocks starting at (1, 1).
    RasterImage img(6, 6);
    img.Fill(RgbColour(50, 50, 50));
    img.SetPixel(2, 2, RgbColour(54, 54, 54));
    RenderContext ctx;
    RasterImage once = img;
    // Blending 200 makes every block merge; effectStrength 0 is one even pass and 1 adds an odd
    // pass.
    ASSERT_TRUE(MedianPaintingMergePasses(once, 200, 0, 1, 1, ctx));
    // Even grid: the block at (2, 2) averages 54, 50, 50, 50 to 51.
    EXPECT_EQ(once.GetPixel(3, 3), RgbColour(51, 51, 51));
    RasterImage twice = img;
    ASSERT_TRUE(MedianPaintingMergePasses(twice, 200, 1, 1, 1, ctx));
    // Odd grid: the block at (1, 1) takes in (2, 2), now 51, with three 50s: 50.
    EXPECT_EQ(once.GetPixel(1, 1), RgbColour(50, 50, 50));
    EXPECT_EQ(twice.GetPixel(2, 2), RgbColour(50, 50, 50));
    // and the block at (3, 3) takes 51 with three 50s: 50 as well.
    EXPECT_EQ(twice.GetPixel(3, 3), RgbColour(50, 50, 50));

    // Each size has a side of 3 or less, so even 11 passes at the widest blending change nothing.
    for (auto [w, h] : std::vector<std::pair<int, int>>{{3, 9}, {9, 3}, {1, 1}, {2, 8}}) {
        RasterImage small = RandomPicture(w, h, 3);
        const RasterImage before = small;
        ASSERT_TRUE(MedianPaintingMergePasses(small, 255, 10, 1, 1, ctx));
        EXPECT_TRUE(small.SamePixels(before)) << w << " x " << h;
    }
}

TEST(MedianPainting, CancellationAtEachCheckLeavesThePaintingAsFarAsItGot) {
    const RasterImage picture = PatchyPicture(40, 30, 3);
    const MeanColourRgb mean = MeanColour(picture);
    RasterImage full;
    {
        RenderContext ctx;
        RasterImage d = picture;
        // The uncancelled painting, which no cancelled run may match.
        ASSERT_TRUE(RenderMedianPainting(d, full, {35, 12, 140}, mean, 1, 1, ctx).ok());
    }
    // Event calls: one per row of the saturation (30), one after it, one after
    // the local contrast, then one before each merge pass.
    struct Case {
        int cancelAt;      // the event call that requests the stop
        int eventsSeen;    // the saturation stops at its row; one more call follows
        bool expectWhite;  // stopped before the painting was copied from d
    };
    // Cancelling inside the saturation (call 5) stops it, and the event call after it still runs,
    // making 6 calls. Calls 31 and 32 stop after the saturation and after the local contrast, both
    // before the copy, so s stays white. Calls 33 and 36 stop before the first and the fourth
    // merge pass, after s has been copied from d.
    for (const Case& c : {Case{5, 6, true}, Case{31, 31, true}, Case{32, 32, true},
                          Case{33, 33, false}, Case{36, 36, false}}) {
        RenderContext ctx;
        int events = 0;
        ctx.SetEventHook([&] {
            // Only the chosen call asks for the stop; later calls just keep counting.
            if (++events == c.cancelAt) ctx.RequestCancel();
        });
        RasterImage d = picture;
        RasterImage s;
        ASSERT_TRUE(RenderMedianPainting(d, s, {35, 12, 140}, mean, 1, 1, ctx).ok());
        SCOPED_TRACE(c.cancelAt);
        EXPECT_EQ(events, c.eventsSeen);
        ASSERT_EQ(s.width(), picture.width());
        RasterImage white(picture.width(), picture.height());
        white.Fill(kWhite);
        EXPECT_EQ(s.SamePixels(white), c.expectWhite);
        EXPECT_FALSE(s.SamePixels(full));
    }
}

TEST(MedianPainting, PreparationFallsBackToTheBoxBlurWhenTheMedianIsCancelled) {
    const RasterImage picture = RandomPicture(20, 16, 9);
    RenderContext ctx;
    // Every event call asks for a stop, so the median filter stops at its first check and d keeps
    // the box blur, to which the sharpen is still applied.
    ctx.SetEventHook([&] { ctx.RequestCancel(); });
    RasterImage d, s;
    ASSERT_TRUE(PrepareMedianPainting(picture, d, s, 4, 1, 2, ctx).ok());
    RasterImage blurred = picture;
    BoxBlur(blurred);
    SharpenFilter(blurred);
    EXPECT_TRUE(d.SamePixels(blurred));
    EXPECT_TRUE(s.SamePixels(picture));
}

TEST(MedianPainting, BadSettingsAreRefusedAndLeaveThePicturesAlone) {
    const RasterImage picture = RandomPicture(8, 8, 1);
    RenderContext ctx;
    for (const MedianPaintingSettings& st :
         {MedianPaintingSettings{-1, 30, 140}, MedianPaintingSettings{35, 101, 140},
          MedianPaintingSettings{35, 30, 256}}) {
        RasterImage d = picture;
        RasterImage s = RandomPicture(3, 3, 2);
        const RasterImage before = s;
        const Status status = RenderMedianPainting(d, s, st, MeanColour(picture), 1, 1, ctx);
        EXPECT_FALSE(status.ok());
        // The refusal message names the function, and neither picture changes; s even keeps its 3
        // x 3 size.
        EXPECT_NE(status.message().find("RenderMedianPainting"), std::string::npos);
        EXPECT_TRUE(d.SamePixels(picture));
        EXPECT_TRUE(s.SamePixels(before));
    }
    RasterImage d, s;
    // Brush sizes 0 and 11 and an empty picture are refused.
    EXPECT_FALSE(PrepareMedianPainting(picture, d, s, 0, 1, 2, ctx).ok());
    EXPECT_FALSE(PrepareMedianPainting(picture, d, s, 11, 1, 2, ctx).ok());
    EXPECT_FALSE(PrepareMedianPainting(RasterImage(), d, s, 5, 1, 2, ctx).ok());
}

// ---- code 12 ----------------------------------------------------------------

TEST(Vivify, MatchesThePlainVersionOnRandomAndRealPictures) {
    // Each entry is edge threshold, edge intensity, colour intensity, darkenLighten and contrast,
    // the order used by the worked cases below.
    const std::vector<VivifySettings> table = {{35, 100, 55, 128, 20},
                                               {0, 255, 50, 200, 0},
                                               {255, 0, 0, 60, 1},
                                               {80, 180, 100, 128, 255},
                                               {10, 40, 75, 0, 2}};
    for (const RasterImage& picture : TestPictures()) {
        for (const VivifySettings& st : table) {
            SCOPED_TRACE(SizeOf(picture) + " threshold " + std::to_string(st.edgeThreshold));
            const MeanColourRgb mean = MeanColour(picture);
            RenderContext fastCtx;
            RenderContext refCtx;
            RasterImage in = picture, out, rin = picture, rout;
            ASSERT_TRUE(RenderVivify(in, out, st, mean, fastCtx).ok());
            reference::Vivify(rin, rout, st, mean, refCtx);
            // in is compared too, because the local contrast step changes it in place.
            EXPECT_TRUE(in.SamePixels(rin));
            EXPECT_TRUE(out.SamePixels(rout));
        }
    }
}

TEST(Vivify, FlatAreasShiftAndEdgesDarken) {
    // A uniform picture has no edges: with a threshold above 0 every pixel is
    // flat and shifts by darken/lighten - 127 (saturation unchanged at 50).
    RasterImage flat(6, 5);
    flat.Fill(RgbColour(100, 150, 240));
    RenderContext ctx;
    RasterImage in = flat, out;
    // Threshold 1 with no edges makes every pixel flat, and darkenLighten 157 adds 30; red 240 +
    // 30 clamps to 255.
    ASSERT_TRUE(RenderVivify(in, out, {1, 100, 50, 157, 0}, MeanColour(flat), ctx).ok());
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x) EXPECT_EQ(out.GetPixel(x, y), RgbColour(130, 180, 255));

    // A vertical edge between 0 and 200 with the strongest edge intensity
    // (divisor 1): t = 600 at the dark pixel, M = 150 * 256, so it turns black,
    // while the bright pixel (t = 0) stays flat.
    RasterImage edge(4, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            edge.SetPixel(x, y, x < 2 ? RgbColour(0, 0, 0) : RgbColour(200, 200, 200));
    in = edge;
    // At (1, 0) the right neighbour is 200: t = 600, t / 4 = 150, brightness 0, so m = 150 * 256 /
    // 1, and 255 - m clamps to 0. At (2, 0) both neighbours are 200, so t = 0, the pixel is flat
    // and the shift of 0 keeps it at 200.
    ASSERT_TRUE(RenderVivify(in, out, {1, 255, 50, 127, 0}, MeanColour(edge), ctx).ok());
    EXPECT_EQ(out.GetPixel(1, 0), RgbColour(0, 0, 0));
    EXPECT_EQ(out.GetPixel(2, 0), RgbColour(200, 200, 200));
    // With threshold 0 even flat pixels take the edge rule: (255 - 0) * c / 255 = c.
    in = edge;
    ASSERT_TRUE(RenderVivify(in, out, {0, 0, 50, 200, 0}, MeanColour(edge), ctx).ok());
    EXPECT_EQ(out.GetPixel(2, 0), RgbColour(200, 200, 200));
    // 200 + 200 - 127 = 273, clamped to 255.
    EXPECT_EQ(out.GetPixel(3, 0), RgbColour(255, 255, 255));  // the last column shifts
}

TEST(Vivify, ShowsTheResultWhileBusyAndClearsBusy) {
    const RasterImage picture = PatchyPicture(12, 10, 2);
    RenderContext ctx;
    // While busy, the partial hook sees out twice: once white before the work and once finished.
    // The result picture on display is overwritten, and busy is cleared afterwards.
    ctx.State().busy = true;
    std::vector<RasterImage> shown;
    ctx.SetPartialHook([&](const RasterImage& img) { shown.push_back(img); });
    RasterImage result = picture;
    RasterImage in = picture, out;
    ASSERT_TRUE(RenderVivify(in, out, {}, MeanColour(picture), ctx, &result).ok());
    ASSERT_EQ(shown.size(), 2u);
    RasterImage white(12, 10);
    white.Fill(kWhite);
    EXPECT_TRUE(shown[0].SamePixels(white));
    EXPECT_TRUE(shown[1].SamePixels(out));
    EXPECT_TRUE(result.SamePixels(out));
    EXPECT_FALSE(ctx.State().busy);

    // Not busy (or no picture on display): nothing is drawn into it.
    result = picture;
    in = picture;
    // busy is now false, so the second run leaves result alone and calls the hook no more.
    ASSERT_TRUE(RenderVivify(in, out, {}, MeanColour(picture), ctx, &result).ok());
    EXPECT_TRUE(result.SamePixels(picture));
    EXPECT_EQ(shown.size(), 2u);
}

TEST(Vivify, BadSettingsAreRefused) {
    const RasterImage picture = RandomPicture(5, 5, 4);
    RenderContext ctx;
    // Each entry breaks one field: a negative threshold, edge intensity 256, colour intensity 101,
    // darkenLighten 300 and contrast -2.
    for (const VivifySettings& st :
         {VivifySettings{-1, 100, 55, 128, 20}, VivifySettings{35, 256, 55, 128, 20},
          VivifySettings{35, 100, 101, 128, 20}, VivifySettings{35, 100, 55, 300, 20},
          VivifySettings{35, 100, 55, 128, -2}}) {
        RasterImage in = picture, out;
        EXPECT_FALSE(RenderVivify(in, out, st, MeanColour(picture), ctx).ok());
        EXPECT_TRUE(in.SamePixels(picture));
        // A refused run never creates out.
        EXPECT_TRUE(out.empty());
    }
}

// ---- code 13 ----------------------------------------------------------------

TEST(AlphaBlend, MixesByTheFormula) {
    // Both pictures are uniform, so one pixel checks the whole blend. The settings are blending,
    // multiplication and darkenLighten, the order printed on failure.
    struct Case {
        int s, o;  // source and result channel
        AlphaBlendSettings st;
        int expected;
    };
    for (const Case& c : {
             Case{200, 100, {0, 0, 50}, 200},          // the source
             Case{200, 100, {255, 0, 50}, 100},        // the result
             Case{200, 100, {127, 0, 50}, 49 + 100},   // 127*100/255 + 200*128/255
             Case{200, 100, {0, 255, 50}, 78},         // multiply: 20000 / 255
             Case{200, 100, {0, 255, 100}, 255},       // 20000 / 55 = 363, at most 255
             Case{200, 100, {0, 255, 0}, 43},          // 20000 / 455
             Case{200, 100, {255, 128, 50}, 39 + 49},  // 78*128/255 + 100*127/255
         }) {
        RasterImage s(3, 2), o(3, 2);
        s.Fill(RgbColour(c.s, c.s, c.s));
        o.Fill(RgbColour(c.o, c.o, c.o));
        RenderContext ctx;
        ASSERT_TRUE(RenderAlphaBlend(s, o, c.st, ctx).ok());
        EXPECT_EQ(o.GetPixel(2, 1), RgbColour(c.expected, c.expected, c.expected))
            << c.st.blending << " " << c.st.multiplication << " " << c.st.darkenLighten;
    }
}

TEST(AlphaBlend, EndsMatchTheSourceAndTheResult) {
    for (const RasterImage& s : TestPictures()) {
        const RasterImage o = RandomPicture(s.width(), s.height(), 99);
        RenderContext ctx;
        RasterImage out = o;
        // Blending 0 gives the source and 255 the result, whatever darkenLighten is, on every test
        // picture.
        ASSERT_TRUE(RenderAlphaBlend(s, out, {0, 0, 37}, ctx).ok());
        EXPECT_TRUE(out.SamePixels(s)) << SizeOf(s);
        out = o;
        ASSERT_TRUE(RenderAlphaBlend(s, out, {255, 0, 80}, ctx).ok());
        EXPECT_TRUE(out.SamePixels(o)) << SizeOf(s);
    }
}

TEST(AlphaBlend, PicturesOfDifferentSizesAreLeftAlone) {
    const RasterImage s = RandomPicture(6, 5, 1);
    RasterImage o = RandomPicture(5, 6, 2);
    const RasterImage before = o;
    RenderContext ctx;
    ctx.State().busy = true;
    // Pictures of different sizes are left unchanged and busy stays set, and the call still
    // succeeds; a matching pair clears busy.
    ASSERT_TRUE(RenderAlphaBlend(s, o, {127, 60, 50}, ctx).ok());
    EXPECT_TRUE(o.SamePixels(before));
    EXPECT_TRUE(ctx.State().busy);
    RasterImage same = RandomPicture(6, 5, 3);
    ASSERT_TRUE(RenderAlphaBlend(s, same, {127, 60, 50}, ctx).ok());
    EXPECT_FALSE(ctx.State().busy);
    EXPECT_FALSE(RenderAlphaBlend(s, same, {127, 60, 114}, ctx).ok());  // would divide by 0
}

TEST(AlphaBlend, CentredPartOfALargerOrSmallerResult) {
    // A larger result (a framed one): the centred rectangle of the source's size.
    RasterImage framed(10, 9);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 10; ++x) framed.SetPixel(x, y, RgbColour(x, y, 7));
    // Offsets (10 - 5) / 2 = 2 and (9 - 4) / 2 = 2, so part (0, 0) is framed (2, 2) and part (4,
    // 3) is framed (6, 5).
    RasterImage part = CentredBlock(framed, 5, 4, kBlack);
    ASSERT_EQ(part.width(), 5);
    ASSERT_EQ(part.height(), 4);
    EXPECT_EQ(part.GetPixel(0, 0), RgbColour(2, 2, 7));
    EXPECT_EQ(part.GetPixel(4, 3), RgbColour(6, 5, 7));
    // A smaller result: its pixels land centred, the rest is black. Offsets
    // (3 - 8) / 2 = -2 and (2 - 5) / 2 = -1 truncate toward zero.
    RasterImage small(3, 2);
    small.Fill(RgbColour(9, 9, 9));
    part = CentredBlock(small, 8, 5, kBlack);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 8; ++x) {
            const bool inside = x >= 2 && x < 5 && y >= 1 && y < 3;
            EXPECT_EQ(part.GetPixel(x, y), inside ? RgbColour(9, 9, 9) : kBlack) << x << "," << y;
        }
    // Bgra32 results are read as colour.
    RasterImage bgra(4, 4, PixelFormat::Bgra32);
    bgra.Fill(RgbColour(1, 2, 3));
    EXPECT_EQ(CentredBlock(bgra, 2, 2, kBlack).GetPixel(1, 1), RgbColour(1, 2, 3));
}

// ---- code 19 ----------------------------------------------------------------

TEST(Sepia, BlurMatchesThePlainPassForEveryCentreWeight) {
    // Every centre weight from 0 to 255, on small pictures of 7..11 by 4..7 pixels.
    for (int w = 0; w <= 255; ++w) {
        RasterImage fast = RandomPicture(7 + w % 5, 4 + w % 4, static_cast<uint32_t>(w));
        RasterImage plain = fast;
        SepiaBlurPass(fast, w);
        reference::SepiaBlur(plain, w);
        ASSERT_TRUE(fast.SamePixels(plain)) << "w " << w;
    }
    // Larger pictures, several passes.
    for (int w : {0, 1, 127, 254, 255}) {
        // Odd weights get noise and even ones the patchy picture, with three passes each so that
        // earlier passes feed later ones.
        RasterImage fast = w % 2 ? RandomPicture(301, 240, 3) : PatchyPicture(260, 300, 4);
        RasterImage plain = fast;
        for (int pass = 0; pass < 3; ++pass) {
            SepiaBlurPass(fast, w);
            reference::SepiaBlur(plain, w);
        }
        ASSERT_TRUE(fast.SamePixels(plain)) << "w " << w;
    }
    // Extreme values, where the one-multiplication division is closest to its bounds.
    for (int level : {0, 255}) {
        RasterImage fast(9, 9);
        fast.Fill(RgbColour(level, level, level));
        // The centre pixel flips red and blue against the fill, so one channel jumps from 0 to 255
        // and another from 255 to 0.
        fast.SetPixel(4, 4, RgbColour(255 - level, level, 255 - level));
        RasterImage plain = fast;
        SepiaBlurPass(fast, 247);
        reference::SepiaBlur(plain, 247);
        EXPECT_TRUE(fast.SamePixels(plain));
    }
}

TEST(Sepia, MatchesThePlainVersionOnRandomAndRealPictures) {
    const RasterImage paper = RandomPicture(23, 17, 77);
    const std::vector<SepiaSettings> table = {{255, 127, 50, 220, 140},
                                              {0, 0, 0, 0, 0},
                                              {128, 255, 100, 255, 255},
                                              {60, 33, 20, 100, 90}};
    for (const RasterImage& picture : TestPictures()) {
        for (const SepiaSettings& st : table) {
            // Both modes are covered, because the vignette runs only outside preview. in is
            // compared because the vignette and the blur change it in place.
            for (bool preview : {false, true}) {
                SCOPED_TRACE(SizeOf(picture) + " blur " + std::to_string(st.blur) +
                             (preview ? " preview" : ""));
                RenderContext fastCtx;
                RenderContext refCtx;
                fastCtx.SetPreviewMode(preview);
                refCtx.SetPreviewMode(preview);
                RasterImage in = picture, out, rin = picture, rout;
                ASSERT_TRUE(RenderSepia(in, out, paper, st, fastCtx).ok());
                reference::Sepia(rin, rout, paper, st, refCtx);
                EXPECT_TRUE(in.SamePixels(rin));
                EXPECT_TRUE(out.SamePixels(rout));
            }
        }
    }
}

TEST(Sepia, PassesLetEventsRunAndCornersDarkenOnlyOutsidePreview) {
    const RasterImage paper = RandomPicture(8, 8, 1);
    struct Case {
        int blur;
        int passes;
    };
    for (const Case& c : {Case{0, 1}, Case{9, 1}, Case{10, 2}, Case{127, 13}, Case{255, 26}}) {
        RenderContext ctx;
        int events = 0;
        ctx.SetEventHook([&] { ++events; });
        RasterImage in = RandomPicture(11, 6, 2), out;
        ASSERT_TRUE(RenderSepia(in, out, paper, {255, c.blur, 50, 220, 140}, ctx).ok());
        // The picture is 11 columns wide, so each column adds one event call to the blur/10 + 1
        // pass calls.
        EXPECT_EQ(events, c.passes + 11) << "blur " << c.blur;  // one per pass and per column
    }
    // In preview mode no corner darkening: a white picture without blur and
    // with neutral settings stays white at the corners.
    RasterImage white(30, 20);
    white.Fill(kWhite);
    // With these settings the sepia formula gives back each blurred channel. Blurring pure white
    // keeps 255, so only the vignette can darken the result.
    const SepiaSettings neutral{0, 0, 0, 255, 127};
    for (bool preview : {false, true}) {
        RenderContext ctx;
        ctx.SetPreviewMode(preview);
        RasterImage in = white, out;
        ASSERT_TRUE(RenderSepia(in, out, paper, neutral, ctx).ok());
        EXPECT_EQ(out.GetPixel(0, 0) == kWhite, preview);
        if (preview)
            EXPECT_EQ(out.GetPixel(15, 10), kWhite);
        else
            EXPECT_LT(ColourRed(out.GetPixel(0, 0)) + 100, ColourRed(out.GetPixel(15, 10)));
    }
}

TEST(Sepia, NoPaperDefectsMeansThePaperDoesNotShow) {
    const RasterImage picture = PatchyPicture(30, 22, 5);
    RasterImage outA, outB;
    for (auto [paper, out] :
         {std::pair{RandomPicture(9, 9, 1), &outA}, std::pair{RandomPicture(13, 5, 2), &outB}}) {
        RenderContext ctx;
        RasterImage in = picture;
        // Defects 0 make the paper shift 0, so two different papers must give the same result.
        ASSERT_TRUE(RenderSepia(in, *out, paper, {255, 127, 0, 220, 140}, ctx).ok());
    }
    EXPECT_TRUE(outA.SamePixels(outB));
    // With defects, the paper's red channel shows: red below the reference 190
    // adds (190 - red) * defects / 50 to every channel, red above it takes away.
    RasterImage dark(4, 4), light(4, 4);
    dark.Fill(RgbColour(90, 255, 255));
    light.Fill(RgbColour(250, 0, 0));
    RasterImage outDark, outLight;
    for (auto [paper, out] : {std::pair{&dark, &outDark}, std::pair{&light, &outLight}}) {
        RenderContext ctx;
        RasterImage in = picture;
        // The dark paper's red 90 gives a shift of (190 - 90) * 100 / 50 = +200; the light paper's
        // red 250 gives -120.
        ASSERT_TRUE(RenderSepia(in, *out, *paper, {255, 0, 100, 220, 127}, ctx).ok());
    }
    EXPECT_GT(ColourRed(outDark.GetPixel(15, 11)), ColourRed(outLight.GetPixel(15, 11)));
}

TEST(Sepia, RefusesBadSettingsAndTooSmallPaper) {
    const RasterImage picture = RandomPicture(6, 6, 1);
    RenderContext ctx;
    RasterImage in = picture, out;
    // A paper 1 pixel wide is refused, since the tiling period is the width minus 1; an empty
    // paper is refused too.
    EXPECT_FALSE(RenderSepia(in, out, RandomPicture(1, 9, 1), {}, ctx).ok());
    EXPECT_FALSE(RenderSepia(in, out, RasterImage(), {}, ctx).ok());
    // Blur 256 and paperDefects 101 are refused, and in and out stay untouched.
    EXPECT_FALSE(RenderSepia(in, out, RandomPicture(4, 4, 1), {255, 256, 50, 220, 140}, ctx).ok());
    EXPECT_FALSE(RenderSepia(in, out, RandomPicture(4, 4, 1), {255, 127, 101, 220, 140}, ctx).ok());
    EXPECT_TRUE(in.SamePixels(picture));
    EXPECT_TRUE(out.empty());
}

TEST(Vignette, MatchesTheDrawnRings) {
    // The sizes include 1-pixel sides, where the ring radius may be 0, and long thin pictures.
    for (auto [w, h] : std::vector<std::pair<int, int>>{{1, 1},
                                                        {2, 1},
                                                        {1, 2},
                                                        {2, 2},
                                                        {3, 3},
                                                        {5, 2},
                                                        {4, 9},
                                                        {40, 24},
                                                        {17, 31},
                                                        {64, 64},
                                                        {3, 50}}) {
        RasterImage fast = RandomPicture(w, h, static_cast<uint32_t>(w + 7 * h));
        RasterImage drawn = fast;
        ApplyVignette(fast);
        reference::Vignette(drawn);
        EXPECT_TRUE(fast.SamePixels(drawn)) << w << " x " << h;
    }
}

TEST(Vignette, DarkensEverythingOutsideTheInscribedEllipse) {
    for (auto [w, h] : std::vector<std::pair<int, int>>{{40, 24}, {17, 31}, {2, 1}, {3, 3}}) {
        RasterImage img(w, h);
        img.Fill(kWhite);
        ApplyVignette(img);
        // Inside the inscribed ellipse (away from its rim) a white pixel keeps 255 * 255 / 256.
        if (w > 10) {
            // Only wider pictures are checked at the centre, where no ring reaches; white there
            // becomes 255 * 255 / 256 = 254.
            EXPECT_EQ(img.GetPixel(w / 2, h / 2), RgbColour(254, 254, 254));
        }
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // u and v place the pixel centre on the unit ellipse; pixels outside it must be
                // below 254, so some ring darkened them.
                const double u = (x + 0.5 - w / 2.0) / (w / 2.0);
                const double v = (y + 0.5 - h / 2.0) / (h / 2.0);
                if (u * u + v * v > 1.0) {
                    EXPECT_LT(ColourRed(img.GetPixel(x, y)), 254) << x << "," << y;
                }
            }
        // Corners darken the most.
        EXPECT_LE(ColourRed(img.GetPixel(0, 0)), ColourRed(img.GetPixel(w / 2, 0)));
    }
    RasterImage one(1, 1);
    one.Fill(RgbColour(200, 100, 0));
    ApplyVignette(one);
    // No ring is drawn on 1 x 1, so each channel is c * 255 / 256: 200 gives 199, 100 gives 99 and
    // 0 stays 0.
    EXPECT_EQ(one.GetPixel(0, 0), RgbColour(199, 99, 0));
}

}  // namespace
}  // namespace bv
