/*
 * Tests the frame finishing code: the InnerShadow darkening, the scan that finds a frame picture's
 * light opening, fitting realistic and coloured frame pictures around an image, the triptych,
 * FrameStep for each frame kind, custom frames laid over by alpha, the brushstroke border, the
 * preview box and the settings checks. Helpers make frame pictures with a known opening, and
 * TestAssets serves them by asset name. Reference versions written straight from the definitions
 * are compared with the real code pixel by pixel. GreenStrokes records each painter call in the
 * shared strokeCalls, so the tests that use it clear it first.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/asset_store.h"
#include "core/arith.h"
#include "core/canvas.h"
#include "core/geometry.h"
#include "core/pseudo_random.h"
#include "finishing/frames.h"
#include "finishing/frames_preview.h"
#include "io/io_test_support.h"
#include "io/png_codec.h"
#include "support/test_pictures.h"

namespace bv {
namespace {

using test::RandomPicture;

// Distinct colours for exact pixel checks. The brown is dark and the near-white is light for the
// opening scan, while the fill, line and stroke colours each have a channel outside the 30 to 150
// range of DullImage.
constexpr Colour kFrameBrown = RgbColour(90, 60, 40);
constexpr Colour kOpeningWhite = RgbColour(250, 250, 250);
constexpr Colour kFill = RgbColour(10, 20, 200);
constexpr Colour kLine = RgbColour(240, 0, 0);
constexpr Colour kStrokeGreen = RgbColour(0, 255, 0);

// Channels kept to 30..150, so no test colour (fill, line, strokes) occurs in it.
RasterImage DullImage(int w, int h, uint32_t seed) {
    // Rows hold three bytes per pixel, so x runs over 3 * w channels; v % 121 is 0 to 120, and
    // adding 30 gives 30 to 150.
    RasterImage img = RandomPicture(w, h, seed);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < 3 * w; ++x) img.row(y)[x] = 30 + img.row(y)[x] % 121;
    return img;
}

// A dark frame picture with a light rectangular opening.
RasterImage MadeFrame(int w, int h, const Rect& opening) {
    RasterImage f(w, h);
    f.Fill(kFrameBrown);
    Canvas canvas(f);
    canvas.brush.colour = kOpeningWhite;
    canvas.FillRect(opening);
    return f;
}

// An opaque frame picture with a transparent opening.
RasterImage MadeCustomFrame(int w, int h, const Rect& opening) {
    // Every pixel is made opaque by the fill, then alpha is set to 0 inside the opening, clipped
    // to the picture. The alpha mark is set as on a frame loaded from a file, which the
    // CustomFramePicture test checks.
    RasterImage f(w, h, PixelFormat::Bgra32);
    f.Fill(RgbColour(120, 80, 20));  // alpha 255
    for (int y = std::max(opening.top, 0); y < std::min(opening.bottom, h); ++y)
        for (int x = std::max(opening.left, 0); x < std::min(opening.right, w); ++x)
            f.row(y)[4 * x + 3] = 0;
    f.SetAlphaMark(true);
    return f;
}

// Serves pictures from two maps keyed by asset name. std::less<> lets find take the string_view
// without building a string. An unknown name gives nullptr, which the frame code reports as a
// picture that cannot be read.
class TestAssets : public AssetProvider {
  public:
    const RasterImage* Picture(std::string_view name) override { return Find(plain, name); }
    const RasterImage* PictureWithAlpha(std::string_view name) override {
        return Find(alpha, name);
    }
    std::map<std::string, RasterImage, std::less<>> plain;
    std::map<std::string, RasterImage, std::less<>> alpha;

  private:
    static const RasterImage* Find(std::map<std::string, RasterImage, std::less<>>& pictures,
                                   std::string_view name) {
        auto it = pictures.find(name);
        return it == pictures.end() ? nullptr : &it->second;
    }
};

// InnerShadow exactly as defined, over every pixel of the rectangle.
void ReferenceInnerShadow(RasterImage& img, int x0, int y0, int x1, int y1) {
    // Darkens the top band, where dy < 11 and dy < dx, by (10 - dy) * 8, and the left band, where
    // dx < 11 and dx <= dy, by (10 - dx) * 8. The two tests exclude each other, so a pixel is
    // darkened at most once and the diagonal goes to the left band. Pixels off the picture are
    // skipped, and channels clamp to 0..255.
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            if (x < 0 || y < 0 || x >= img.width() || y >= img.height()) continue;
            const int dx = x - x0, dy = y - y0;
            uint8_t* p = img.row(y) + 3 * x;
            for (int c = 0; c < 3; ++c) {
                int v = p[c];
                if (dy < 11 && dy < dx) v -= (10 - dy) * 8;
                if (dx < 11 && dx <= dy) v -= (10 - dx) * 8;
                p[c] = static_cast<uint8_t>(std::clamp(v, 0, 255));
            }
        }
}

// On grey 100 with the rectangle from (5, 5): (3, 3) lies on the diagonal, so the left band
// darkens it by (10 - 3) * 8 = 56. (20, 9) is in the top band and loses 8. Row or column 10 loses
// (10 - 10) * 8 = 0.
TEST(InnerShadow, DarkensTheTopAndLeftBandsByDistanceFromTheEdge) {
    struct Case {
        int dx, dy, darken;
    };
    RasterImage img(40, 40);
    img.Fill(RgbColour(100, 100, 100));
    InnerShadow(img, 5, 5, 40, 40);
    for (const Case& c : {Case{0, 0, 80}, Case{7, 0, 80}, Case{0, 7, 80}, Case{3, 3, 56},
                          Case{4, 3, 56}, Case{3, 4, 56}, Case{20, 9, 8}, Case{9, 20, 8},
                          Case{20, 10, 0}, Case{10, 10, 0}, Case{15, 15, 0}}) {
        const int v = 100 - c.darken;
        EXPECT_EQ(img.GetPixel(5 + c.dx, 5 + c.dy), RgbColour(v, v, v)) << c.dx << "," << c.dy;
    }
    EXPECT_EQ(img.GetPixel(4, 4), RgbColour(100, 100, 100));  // outside the rectangle
}

// The random picture has dark channels, so the subtraction clamps at 0. The rectangles run past
// each side, end beyond the picture, sit in its corner, or have no width, which must change
// nothing.
TEST(InnerShadow, MatchesThePlainDefinitionWithClampingAndClipping) {
    struct Case {
        int x0, y0, x1, y1;
    };
    for (const Case& c : {Case{0, 0, 37, 29}, Case{-4, -7, 20, 33}, Case{12, 3, 60, 18},
                          Case{30, 20, 37, 29}, Case{5, 5, 5, 20}}) {
        RasterImage fast = RandomPicture(37, 29, 11);
        RasterImage plain = fast;
        InnerShadow(fast, c.x0, c.y0, c.x1, c.y1);
        ReferenceInnerShadow(plain, c.x0, c.y0, c.x1, c.y1);
        EXPECT_TRUE(fast.SamePixels(plain)) << c.x0 << "," << c.y0 << "," << c.x1 << "," << c.y1;
    }
}

// The box is left, top, width, height, and a light run from 20 to 100 measures left 20 and width
// 82. When a start pixel is already dark, that side falls back to the picture edge: left 0 in the
// third case, and in the fourth the bottom at 15 + 75 = 90.
TEST(FrameOpening, ScansTheMiddleRowAndColumnFromTheQuarterPoints) {
    struct Case {
        const char* what;
        Rect light;
        FrameOpeningBox expected;
    };
    // 120 x 90: scans start at x = 30 and 90, y = 22 and 68, along row 45 and column 60.
    for (const Case& c : {
             Case{"inside", {20, 15, 100, 75}, {20, 15, 82, 62}},
             Case{"to the edges", {0, 0, 120, 90}, {1, 1, 120, 90}},
             Case{"dark at the left start", {31, 15, 100, 75}, {0, 15, 102, 62}},
             Case{"dark at the bottom start", {20, 15, 100, 68}, {20, 15, 82, 75}},
         }) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FrameOpening(MadeFrame(120, 90, c.light)), c.expected);
    }
}

// The cases pin the bound. Red 211 counts as light alone, and red 210 only with green 240 or more
// (239 fails even with blue 255). Red 209 fails with the other channels at 255.
TEST(FrameOpening, LightPixelThreshold) {
    EXPECT_TRUE(LightPixel(211, 0, 0));
    EXPECT_TRUE(LightPixel(210, 240, 0));
    EXPECT_FALSE(LightPixel(210, 239, 255));
    EXPECT_FALSE(LightPixel(209, 255, 255));
}

// Expected size of the framed picture and where the image's top-left pixel lands in it.
struct FittedGeometry {
    int width, height, x, y;
};

void ExpectFitted(const RasterImage& framed, const RasterImage& image, FittedGeometry g) {
    ASSERT_EQ(framed.width(), g.width);
    ASSERT_EQ(framed.height(), g.height);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ASSERT_EQ(framed.GetPixel(g.x + x, g.y + y), image.GetPixel(x, y)) << x << "," << y;
}

// The frame's opening is scaled to the image in integer 20000ths, so the truncation of each factor
// decides the framed size. The corner stays frame brown because the image is placed inside the
// opening.
TEST(FitFramePicture, ScalesTheOpeningToTheImageInTwentyThousandths) {
    const RasterImage frame = MadeFrame(120, 90, {20, 15, 100, 75});  // opening 82 x 62 at 20, 15
    struct Case {
        int w, h;
        FittedGeometry g;
    };
    for (const Case& c : {
             // sx = 160 * 20000 / 82 = 39024, sy = 100 * 20000 / 62 = 32258:
             // 120 * sx / 20000 = 234 by 90 * sy / 20000 - 1 = 144, image at (39, 24).
             Case{160, 100, {234, 144, 39, 24}},
             // A portrait image turns the frame: opening 62 x 82 at (15, 20) of 90 x 120;
             // sx = 32258, sy = 39024: 145 by 233, image at (24, 39).
             Case{100, 160, {145, 233, 24, 39}},
         }) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        RasterImage framed = DullImage(c.w, c.h, 5);
        const RasterImage image = framed;
        ASSERT_TRUE(FitFramePicture(framed, frame).ok());
        ExpectFitted(framed, image, c.g);
        EXPECT_EQ(framed.GetPixel(0, 0), kFrameBrown);
    }
}

// The tint {20, -100, -100} turns the brown (90, 60, 40) into (110, 0, 0), clamping at 0. The
// geometry still matches the untinted fit, so the opening is measured before tinting.
TEST(FitFramePicture, TintsTheFrameAfterMeasuringItsOpening) {
    const RasterImage frame = MadeFrame(120, 90, {20, 15, 100, 75});
    RasterImage framed = DullImage(160, 100, 5);
    const RasterImage image = framed;
    // Blue -100 makes the opening dark: measured afterwards it would vanish.
    ASSERT_TRUE(FitFramePicture(framed, frame, {20, -100, -100}).ok());
    ExpectFitted(framed, image, {234, 144, 39, 24});
    EXPECT_EQ(framed.GetPixel(0, 0), RgbColour(110, 0, 0));
}

// Realistic numbers outside 1 to 12 fall back to picture 1, and coloured numbers map through their
// own table, as the cases list. The asset name pads the number to two digits.
TEST(FrameStep, FramePicturesComeFromTheAssetsByNumber) {
    struct Case {
        int n, realistic, coloured;
    };
    for (const Case& c :
         {Case{1, 1, 1}, Case{2, 2, 2}, Case{3, 3, 13}, Case{4, 4, 6}, Case{5, 5, 7}, Case{6, 6, 1},
          Case{12, 12, 1}, Case{13, 1, 1}, Case{0, 1, 1}}) {
        EXPECT_EQ(RealisticFramePicture(c.n), c.realistic) << c.n;
        EXPECT_EQ(ColouredFramePicture(c.n), c.coloured) << c.n;
    }
    EXPECT_EQ(FramePictureAssetName(6), "frames/frame06.jpg");
    EXPECT_EQ(FramePictureAssetName(13), "frames/frame13.jpg");

    // Coloured frame 4 untinted is realistic frame 6: both read picture 6.
    TestAssets assets;
    // Only picture 6 is present, so AddFrame with frame 2 below fails and names the missing asset.
    assets.plain["frames/frame06.jpg"] = MadeFrame(120, 90, {20, 15, 100, 75});
    RenderContext ctx;
    ctx.SetAssets(&assets);
    RasterImage realistic = DullImage(160, 100, 2), coloured = realistic;
    FrameSettings settings;
    ASSERT_TRUE(AddFrame(realistic, 6, ctx).ok());
    ASSERT_TRUE(AddColorFrame(coloured, 4, settings, ctx).ok());
    EXPECT_TRUE(realistic.SamePixels(coloured));
    const Status missing = AddFrame(realistic, 2, ctx);
    EXPECT_EQ(missing.message(), "The frame picture frames/frame02.jpg cannot be read.");
}

// With t = w / 3, the canvas is 3t + 2s + m wide and h + m high, and panel j starts at (m / 2 + j
// (t + s), m / 2). Example: width 100, margin 10, spacing 20 give t = 33, a width of 99 + 40 + 10
// = 149 and panels at 5, 58 and 111.
TEST(BuildTriptych, ThreePanelsSpacedOnTheFillColour) {
    struct Case {
        int w, h, m, s;
        int canvasW, canvasH;
        int panelX[3];
    };
    for (const Case& c :
         {Case{100, 40, 0, 75, 249, 40, {0, 108, 216}},
          Case{100, 40, 10, 20, 149, 50, {5, 58, 111}}, Case{61, 30, 3, 0, 63, 33, {1, 21, 41}}}) {
        SCOPED_TRACE(testing::Message() << c.w << " wide, margin " << c.m << ", spacing " << c.s);
        const RasterImage image = DullImage(c.w, c.h, 9);
        RasterImage p = image;
        ASSERT_TRUE(BuildTriptych(p, c.m, c.s, kFill).ok());
        ASSERT_EQ(p.width(), c.canvasW);
        ASSERT_EQ(p.height(), c.canvasH);
        const int t = c.w / 3, half = c.m / 2;
        for (int j = 0; j < 3; ++j) {
            // Beyond the shadow bands the panel is the picture's third, unscaled.
            for (int y = 11; y < c.h - 1; ++y)
                for (int x = 11; x < t; ++x)
                    ASSERT_EQ(p.GetPixel(c.panelX[j] + x, half + y), image.GetPixel(j * t + x, y))
                        << j << ": " << x << "," << y;
            // The picture's last row is not used: the panel's last row is the fill colour.
            EXPECT_EQ(p.GetPixel(c.panelX[j] + t - 1, half + c.h - 1), kFill);
            // Shadowed corner: the fill colour or the picture darkened by 80.
            const Colour corner = image.GetPixel(j * t, 0);
            // The panel's corner gets the full top-left shadow of (10 - 0) * 8 = 80.
            EXPECT_EQ(p.GetPixel(c.panelX[j], half),
                      RgbColour(std::max(ColourRed(corner) - 80, 0),
                                std::max(ColourGreen(corner) - 80, 0),
                                std::max(ColourBlue(corner) - 80, 0)));
        }
        if (c.s > 0) {
            EXPECT_EQ(p.GetPixel(c.panelX[0] + t + c.s / 2, half + 20), kFill);
        }
    }
    // A picture two pixels wide gives panels of width 0, so the call fails and leaves the picture
    // as it was.
    RasterImage narrow = DullImage(2, 5, 1);
    EXPECT_FALSE(BuildTriptych(narrow, 0, 75, kFill).ok());
    EXPECT_EQ(narrow.width(), 2);
}

// Builds a FrameJob with the test fill and line colours and no stroke painter, so brushstroke jobs
// fail unless a test sets one.
FrameJob Job(int sw, int sh, bool addFrame, int kind, int margin) {
    FrameJob job;
    job.sourceWidth = sw;
    job.sourceHeight = sh;
    job.addFrame = addFrame;
    job.settings.kind = kind;
    job.settings.margin = margin;
    job.settings.fillColour = kFill;
    job.settings.lineColour = kLine;
    job.randomStrokes = nullptr;
    return job;
}

// Without a frame the kind is ignored, so kinds 1 and 4 give the same cut. The block is 2 * (sw /
// 2) wide, so an odd size repeats one column: 21 from a block of 20. A result smaller than the
// source, 12 x 8 to 20 x 10, starts at (6 - 10, 4 - 5) = (-4, -1), and the pixels outside it take
// the fill colour.
TEST(FrameStep, WithoutAFrameCutsTheCentreBlockOfTheSourceSize) {
    struct Case {
        int rw, rh, sw, sh;
    };
    for (const Case& c : {Case{40, 30, 20, 10}, Case{20, 10, 20, 10}, Case{41, 31, 20, 10},
                          Case{40, 30, 21, 11}, Case{40, 30, 1, 1}, Case{12, 8, 20, 10}}) {
        SCOPED_TRACE(testing::Message() << c.rw << "x" << c.rh << " to " << c.sw << "x" << c.sh);
        const RasterImage before = DullImage(c.rw, c.rh, 4);
        for (int kind : {1, 4}) {
            RasterImage result = before;
            RenderContext ctx;
            ASSERT_TRUE(FrameStep(result, Job(c.sw, c.sh, false, kind, 150), ctx).ok());
            ASSERT_EQ(result.width(), c.sw);
            ASSERT_EQ(result.height(), c.sh);
            // The centre block from (W/2 - SW/2, H/2 - SH/2), 2 * (SW/2) wide,
            // stretched by repeating to SW (likewise in height).
            const int bw = std::max(2 * (c.sw / 2), 1), bh = std::max(2 * (c.sh / 2), 1);
            const int x0 = c.rw / 2 - c.sw / 2, y0 = c.rh / 2 - c.sh / 2;
            for (int y = 0; y < c.sh; ++y)
                for (int x = 0; x < c.sw; ++x) {
                    const int sx = x0 + x * bw / c.sw, sy = y0 + y * bh / c.sh;
                    const bool inside = sx >= 0 && sy >= 0 && sx < c.rw && sy < c.rh;
                    ASSERT_EQ(result.GetPixel(x, y), inside ? before.GetPixel(sx, sy) : kFill)
                        << x << "," << y;
                }
        }
    }
}

// Counts the pixels exactly equal to colour, so the test can confirm the line colour appears
// nowhere but on the expected outline.
int CountColour(const RasterImage& img, Colour colour) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) n += img.GetPixel(x, y) == colour;
    return n;
}

// The canvas grows by the margin. k uses truncating division, so margin 4 gives 0 and margin 1
// gives -2. For k below 0 every side of the outline lies off the canvas, so no line-colour pixel
// is expected.
TEST(FrameStep, LinedFrameRectangleForSmallAndEvenMargins) {
    struct Case {
        int margin;
        int k;  // (margin - 5) div 2: where the line-colour rectangle lies
    };
    const int sw = 30, sh = 20;
    for (const Case& c :
         {Case{1, -2}, Case{2, -1}, Case{3, -1}, Case{4, 0}, Case{10, 2}, Case{11, 3}}) {
        SCOPED_TRACE(testing::Message() << "margin " << c.margin);
        RasterImage result = DullImage(sw, sh, 3);
        RenderContext ctx;
        ASSERT_TRUE(FrameStep(result, Job(sw, sh, true, kLinedFrame, c.margin), ctx).ok());
        const int cw = sw + c.margin, ch = sh + c.margin;
        ASSERT_EQ(result.width(), cw);
        ASSERT_EQ(result.height(), ch);
        // The outline of (k, k)-(cw - k - 1, ch - k - 1); its sides off the canvas vanish.
        int expected = 0;
        for (int y = 0; y < ch; ++y)
            for (int x = 0; x < cw; ++x) {
                const bool onSide = ((x == c.k || x == cw - c.k - 1) && y >= c.k && y < ch - c.k) ||
                                    ((y == c.k || y == ch - c.k - 1) && x >= c.k && x < cw - c.k);
                if (onSide) {
                    EXPECT_EQ(result.GetPixel(x, y), kLine) << x << "," << y;
                    ++expected;
                }
            }
        EXPECT_EQ(CountColour(result, kLine), expected);
        // The two fill-colour outlines: the first at h, the second one inside it.
        const int h = c.margin / 2;
        EXPECT_EQ(result.GetPixel(h + 5, h), kFill);
        EXPECT_EQ(result.GetPixel(h + 5, h + 1), kFill);
        EXPECT_EQ(result.GetPixel(cw - h - 2, h + 5), kFill);
        EXPECT_NE(result.GetPixel(h + 5, h + 2), kFill);
    }
}

// A lined frame with margin 0 keeps the size and leaves every pixel as it was.
TEST(FrameStep, AMarginOfZeroDrawsNoLines) {
    const RasterImage before = DullImage(24, 16, 8);
    RasterImage result = before;
    RenderContext ctx;
    ASSERT_TRUE(FrameStep(result, Job(24, 16, true, kLinedFrame, 0), ctx).ok());
    EXPECT_TRUE(result.SamePixels(before));
}

// The picture is shadowed, set on the margin canvas, and the canvas is shadowed again before the
// result is fitted into the frame. So both shadows show inside the opening: the margin's edge at
// 70 and the picture's own top rows darkened.
TEST(FrameStep, RealisticFrameShadowsThePictureAndTheMarginBeforeFitting) {
    TestAssets assets;
    assets.plain["frames/frame03.jpg"] = MadeFrame(120, 90, {20, 15, 100, 75});
    RenderContext ctx;
    ctx.SetAssets(&assets);
    RasterImage result(60, 40);
    result.Fill(RgbColour(200, 200, 200));
    FrameJob job = Job(60, 40, true, kRealisticFrame, 20);
    job.settings.fillColour = RgbColour(150, 150, 150);
    job.settings.realisticNumber = 3;
    ASSERT_TRUE(FrameStep(result, job, ctx).ok());

    // The margin canvas 80 x 60, shadowed, fitted: sx = 80 * 20000 / 82 = 19512,
    // sy = 60 * 20000 / 62 = 19354; 117 x 86, canvas at (19, 14).
    ASSERT_EQ(result.width(), 117);
    ASSERT_EQ(result.height(), 86);
    // Margin top edge: 150 darkened by 80 (the canvas's own shadow).
    EXPECT_EQ(result.GetPixel(19 + 40, 14), RgbColour(70, 70, 70));
    // Beyond the margin's shadow, the fill colour; the picture's own top edge
    // (shadowed before the margin) then the fill-colour border lines over it.
    EXPECT_EQ(result.GetPixel(19 + 40, 14 + 10), RgbColour(150, 150, 150));
    EXPECT_EQ(result.GetPixel(19 + 40, 14 + 11), RgbColour(150, 150, 150));
    EXPECT_EQ(result.GetPixel(19 + 40, 14 + 12), RgbColour(136, 136, 136));  // 200 - (10-2)*8
    EXPECT_EQ(result.GetPixel(19 + 40, 14 + 13), RgbColour(144, 144, 144));
    EXPECT_EQ(result.GetPixel(19 + 40, 14 + 30), RgbColour(200, 200, 200));
}

// Margin 21 makes the canvas exactly the opening's 123 x 93, so the scale is 1 and the result
// keeps the frame's 200 x 150. The canvas starts at (38, 28), with the picture 21 / 2 = 10 inside
// it. Column 40 is transparent in the frame and shows the margin. Column 39 is inside the measured
// opening but is opaque frame.
TEST(FrameStep, CustomFrameLaidOverThePicture) {
    TestAssets assets;
    // Opening of the built-in stand-in: {38, 28, 123, 93} (see CustomFrameOpening).
    assets.alpha[std::string(kCustomFrameAsset)] = MadeCustomFrame(200, 150, {40, 30, 160, 120});
    RenderContext ctx;
    ctx.SetAssets(&assets);
    // Margin 21 on a 102 x 72 source: the canvas is 123 x 93, the opening's size.
    RasterImage result = DullImage(102, 72, 6);
    const RasterImage before = result;
    ASSERT_TRUE(FrameStep(result, Job(102, 72, true, kCustomFrame, 21), ctx).ok());
    ASSERT_EQ(result.width(), 200);
    ASSERT_EQ(result.height(), 150);
    EXPECT_EQ(result.GetPixel(38 + 10 + 5, 28 + 10 + 5), before.GetPixel(5, 5));
    EXPECT_EQ(result.GetPixel(40, 28 + 20), kFill);                   // margin under the opening
    EXPECT_EQ(result.GetPixel(39, 28 + 20), RgbColour(120, 80, 20));  // the frame
    EXPECT_EQ(result.GetPixel(5, 5), RgbColour(120, 80, 20));
}

// A transparent run of 46 measures 49, below 50, so the whole frame is taken; a run of 47 measures
// 50 and is kept. With auto-fit off, the whole frame is used as the opening.
TEST(CustomFrameOpening, AutoFitFindsTheTransparentOpening) {
    struct Case {
        const char* what;
        Rect transparent;
        bool autoFit;
        FrameOpeningBox expected;
    };
    const FrameOpeningBox whole{0, 0, 200, 150};
    for (const Case& c : {
             Case{"auto-fit", {40, 30, 160, 120}, true, {38, 28, 123, 93}},
             Case{"auto-fit off", {40, 30, 160, 120}, false, whole},
             // Each side lands on the frame's first opaque pixel and one more
             // to the left (top): a transparent run of n pixels measures n + 3.
             Case{"narrower than 50", {77, 30, 123, 120}, true, whole},
             Case{"just 50 wide", {77, 30, 124, 120}, true, {75, 28, 50, 93}},
             Case{"lower than 50", {40, 52, 160, 98}, true, whole},
             Case{"no frame at all", {0, 0, 200, 150}, true, {0, 0, 199, 149}},
         }) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CustomFrameOpening(MadeCustomFrame(200, 150, c.transparent), c.autoFit),
                  c.expected);
    }
}

// AddCustomFrame as defined: the frame scaled into a copy of its own, then
// drawn over the picture on white by its alpha.
RasterImage ReferenceCustomFrame(const RasterImage& result, const RasterImage& frame,
                                 bool autoFit) {
    // Scales the frame by result size over opening size, rounded half to even, with
    // nearest-neighbour sampling. The picture goes on white at the scaled opening corner, then the
    // frame is drawn over it by its alpha. Example: a 200 x 150 frame with opening 123 x 93 over a
    // 123 x 93 picture gives a scale of 1 and the picture at (38, 28).
    const FrameOpeningBox o = CustomFrameOpening(frame, autoFit);
    const double qx = static_cast<double>(result.width()) / o.width;
    const double qy = static_cast<double>(result.height()) / o.height;
    RasterImage g(RoundHalfEven(frame.width() * qx), RoundHalfEven(frame.height() * qy),
                  PixelFormat::Bgra32);
    EXPECT_TRUE(ScaleNearestBgra(frame, g).ok());
    g.SetAlphaMark(true);
    RasterImage h(g.width(), g.height());
    h.Fill(kWhite);
    Canvas canvas(h);
    canvas.Draw(RoundHalfEven(o.left * qx), RoundHalfEven(o.top * qy), result);
    canvas.Draw(0, 0, g);
    return h;
}

// Random colours, and random alpha on about a quarter of the pixels, make partial blending count.
// The sizes include scaling up and down, a portrait frame without auto-fit, and a square frame
// stretched only in width.
TEST(CustomFrame, LaidOverAsScaledCopyAndAlphaDrawWouldLayIt) {
    struct Case {
        int fw, fh, rw, rh;
        bool autoFit;
    };
    for (const Case& c : {Case{200, 150, 123, 93, true}, Case{200, 150, 300, 260, true},
                          Case{120, 160, 70, 45, false}, Case{90, 90, 400, 90, true},
                          Case{640, 480, 1003, 757, true}}) {
        SCOPED_TRACE(testing::Message() << c.fw << "x" << c.fh << " over " << c.rw << "x" << c.rh);
        // Opaque, half-transparent and clear pixels in the frame and the opening.
        RasterImage frame =
            MadeCustomFrame(c.fw, c.fh, {c.fw / 5, c.fh / 5, c.fw * 4 / 5, c.fh * 4 / 5});
        PseudoRandom random(c.fw);
        for (int y = 0; y < c.fh; ++y)
            for (int x = 0; x < c.fw; ++x) {
                uint8_t* p = frame.row(y) + 4 * x;
                for (int k = 0; k < 3; ++k) p[k] = static_cast<uint8_t>(random.RandomInt(256));
                if (random.RandomInt(4) == 0) p[3] = static_cast<uint8_t>(random.RandomInt(256));
            }
        const RasterImage picture = RandomPicture(c.rw, c.rh, 7);
        RasterImage framed = picture;
        ASSERT_TRUE(AddCustomFrame(framed, frame, c.autoFit).ok());
        EXPECT_TRUE(framed.SamePixels(ReferenceCustomFrame(picture, frame, c.autoFit)));
    }
}

// The 40-wide run measures 43, under 50, so the whole 200 x 150 frame is scaled to exactly 100 x
// 75 and the result keeps the picture's size.
TEST(CustomFrame, NarrowOpeningStretchesTheFrameToThePicture) {
    // An opening 40 wide is refused: the whole frame is scaled to the picture and laid over it.
    const RasterImage frame = MadeCustomFrame(200, 150, {80, 30, 120, 120});
    RasterImage result = DullImage(100, 75, 2);
    const RasterImage before = result;
    ASSERT_TRUE(AddCustomFrame(result, frame, true).ok());
    ASSERT_EQ(result.width(), 100);
    ASSERT_EQ(result.height(), 75);
    EXPECT_EQ(result.GetPixel(50, 37), before.GetPixel(50, 37));  // under the opening
    EXPECT_EQ(result.GetPixel(10, 37), RgbColour(120, 80, 20));
}

// A short .png file that cannot be decoded is refused with a message naming it, and the built-in
// frame stays chosen. After a good load, a corrupt or missing file leaves the same chosen picture,
// with the pointer itself unchanged.
TEST(CustomFramePicture, AnUnreadableFileKeepsTheFrameInUse) {
    testing_io::ScratchFolder folder;
    const std::string corrupt = folder.File("broken.png");
    testing_io::WriteAll(corrupt, {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0});
    const std::string good = folder.File("frame.png");
    ASSERT_TRUE(WritePng(MadeCustomFrame(90, 80, {20, 20, 70, 60}), good).ok());

    CustomFramePicture picture;
    Status s = picture.LoadFile(corrupt);
    EXPECT_FALSE(s.ok());
    EXPECT_NE(s.message().find(corrupt), std::string::npos) << s.message();
    EXPECT_NE(s.message().find("the current frame is kept"), std::string::npos);
    EXPECT_TRUE(picture.builtIn());

    ASSERT_TRUE(picture.LoadFile(good).ok());
    const RasterImage* chosen = picture.chosen();
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->width(), 90);
    EXPECT_TRUE(chosen->alphaMarked());
    EXPECT_FALSE(picture.LoadFile(corrupt).ok());
    EXPECT_EQ(picture.chosen(), chosen);
    EXPECT_FALSE(picture.LoadFile(folder.File("missing.png")).ok());
    EXPECT_EQ(picture.chosen(), chosen);
}

// A stand-in for the brushstroke painter: paints the whole target green and
// notes what it was given.
struct StrokeCall {
    // What each painter call was given: the target size, the slot settings, the source's first
    // pixel, and whether busy and progress suppression were on at that moment.
    int width, height;
    StrokeSlots slots;
    Colour firstSourcePixel;
    bool busy, suppressed;
};
// Shared by the tests that plug in GreenStrokes, so they clear it before painting.
std::vector<StrokeCall> strokeCalls;

// The target must arrive filled with the fill colour. Painting all of it green makes stroke pixels
// easy to tell apart from the picture and the fill.
Status GreenStrokes(const RasterImage& src, RasterImage& dst, const StrokeSlots& slots,
                    RenderContext& ctx) {
    strokeCalls.push_back({src.width(), src.height(), slots, src.GetPixel(0, 0),
                           ctx.State().busy.load(), ctx.State().progressSuppressed.load()});
    EXPECT_EQ(dst.GetPixel(0, 0), kFill);
    dst.Fill(kStrokeGreen);
    return Status::Ok();
}

// Blends picture and stroke in percent: k = 0 is pure stroke, k = 20 is pure picture, and k = 10
// gives half of each, so 100 and 255 make 177.
int Faded(int picture, int stroke, int k) {
    return (picture * 5 * k + (100 - 5 * k) * stroke) / 100;
}

// No painter is given, so the frame fails with this message and the result is not even cut: it
// stays 30 x 20 although the source is 20 x 10.
TEST(BrushBorder, WithoutThePainterFrameStepSaysSoAndLeavesTheResult) {
    const RasterImage before = DullImage(30, 20, 1);
    RasterImage result = before;
    RenderContext ctx;
    const Status s = FrameStep(result, Job(20, 10, true, kBrushstrokesFrame, 40), ctx);
    EXPECT_EQ(s.message(), "The brushstrokes frame is not available yet.");
    EXPECT_TRUE(result.SamePixels(before));
}

// The strip depth d comes from the margin as the cases show: 61 drops to 60, 4 rises to 10, and
// 100 stays. Four painter calls follow: top and bottom strips of cw x d, then left and right
// strips of d x ch. Busy and progress suppression are on during each call and both off afterwards.
TEST(BrushBorder, StripsTakeTheStrokesOutsideAndFadeIntoThePicture) {
    struct Case {
        int margin, d;
    };
    for (const Case& c : {Case{60, 60}, Case{61, 60}, Case{4, 10}, Case{100, 100}}) {
        SCOPED_TRACE(testing::Message() << "margin " << c.margin);
        strokeCalls.clear();
        const int sw = 120, sh = 90;
        RasterImage result = DullImage(sw, sh, 2);
        RenderContext ctx;
        FrameJob job = Job(sw, sh, true, kBrushstrokesFrame, c.margin);
        job.randomStrokes = &GreenStrokes;
        ASSERT_TRUE(FrameStep(result, job, ctx).ok());
        EXPECT_FALSE(ctx.State().busy);
        EXPECT_FALSE(ctx.State().progressSuppressed);

        // Unstroked, the canvas as FrameStep left it before the border.
        RasterImage plain = DullImage(sw, sh, 2);
        ASSERT_TRUE(FrameStep(plain, Job(sw, sh, true, kSimpleFrame, c.margin), ctx).ok());
        const int cw = plain.width(), ch = plain.height(), d = c.d, half = d / 2;

        ASSERT_EQ(strokeCalls.size(), 4u);
        // The slot minimums grow with the depth and are capped. For d = 60, the top and bottom
        // strips get 60 / 3 + 20 = 40 and the sides get 38.
        const int topMin = std::min(d / 3 + 20, 120), sideMin = std::min(d / 3 + 18, 100);
        const StrokeSlots topSlots{topMin, 150, 40, 0, 190}, sideSlots{sideMin, 150, 55, 0, 230};
        const int sizes[4][2] = {{cw, d}, {cw, d}, {d, ch}, {d, ch}};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(strokeCalls[i].width, sizes[i][0]) << i;
            EXPECT_EQ(strokeCalls[i].height, sizes[i][1]) << i;
            EXPECT_EQ(strokeCalls[i].slots, i < 2 ? topSlots : sideSlots) << i;
            EXPECT_TRUE(strokeCalls[i].busy && strokeCalls[i].suppressed) << i;
        }
        // The left strip reads the canvas as the top strip left it.
        EXPECT_EQ(strokeCalls[2].firstSourcePixel, kStrokeGreen);

        // Down the middle column: top strip, untouched middle, bottom strip.
        const int x = cw / 2;
        // For d = 60 and half = 30, rows up to 31 are pure stroke, row 40 has k = 10 and is half
        // faded, and from row 51 k reaches 21 and the picture is untouched. The bottom strip
        // mirrors this, with pure stroke near the outer edge.
        for (int y = 0; y < ch; ++y) {
            const Colour was = plain.GetPixel(x, y);
            int k = 99;
            if (y < d) k = y <= half + 1 ? 0 : y - half;
            if (y >= ch - d) {
                const int p = y - (ch - d);
                k = p > half ? 0 : half - p;
            }
            const Colour want =
                k >= 21 ? was
                        : RgbColour(Faded(ColourRed(was), 0, k), Faded(ColourGreen(was), 255, k),
                                    Faded(ColourBlue(was), 0, k));
            ASSERT_EQ(result.GetPixel(x, y), want) << "row " << y;
        }
    }
}

// Wraps PaintFramePreview so tests pass only the settings, the source, an optional painter and a
// closing check.
Result<RasterImage> Preview(const FrameSettings& settings, const RasterImage& source,
                            RenderContext& ctx, RandomStrokesFn strokes = nullptr,
                            std::function<bool()> closing = {}) {
    return PaintFramePreview({settings, source, nullptr, strokes, std::move(closing)}, ctx);
}

// Every kind from -1 up to the last gives a square preview of kFramePreviewSize with two black
// rows and columns on each side. Only the brushstrokes kind calls the painter, and it does so
// twice.
TEST(FramePreview, EveryKindPaintsTheBoxWithItsOutline) {
    TestAssets assets;
    assets.plain["frames/frame01.jpg"] = MadeFrame(1500, 1125, {200, 150, 1300, 975});
    assets.plain[std::string(kCheckerboardAsset)] = RandomPicture(200, 200, 3);
    assets.alpha[std::string(kCustomFrameAsset)] = MadeCustomFrame(300, 200, {50, 40, 250, 160});
    RenderContext ctx;
    ctx.SetAssets(&assets);
    const RasterImage source = DullImage(300, 220, 4);
    for (int kind = -1; kind < kFrameKindCount; ++kind) {
        SCOPED_TRACE(testing::Message() << "kind " << kind);
        FrameSettings settings;
        settings.kind = kind;
        settings.margin = 40;
        settings.fillColour = kFill;
        strokeCalls.clear();
        Result<RasterImage> box = Preview(settings, source, ctx, &GreenStrokes);
        ASSERT_TRUE(box.ok()) << box.message();
        ASSERT_EQ(box->width(), kFramePreviewSize);
        ASSERT_EQ(box->height(), kFramePreviewSize);
        for (int i = 0; i < kFramePreviewSize; ++i)
            for (int edge : {0, 1, 198, 199}) {
                ASSERT_EQ(box->GetPixel(i, edge), kBlack) << i << "," << edge;
                ASSERT_EQ(box->GetPixel(edge, i), kBlack) << edge << "," << i;
            }
        EXPECT_EQ(strokeCalls.size(), kind == kBrushstrokesFrame ? 2u : 0u);
    }
}

TEST(FramePreview, MarginKindsShowTheCornerAtRealScale) {
    const RasterImage source = DullImage(300, 220, 4);
    RenderContext ctx;
    FrameSettings settings;
    settings.kind = kLinedFrame;
    settings.margin = 40;
    settings.fillColour = kFill;
    settings.lineColour = kLine;
    Result<RasterImage> box = Preview(settings, source, ctx);
    ASSERT_TRUE(box.ok());
    EXPECT_EQ(box->GetPixel(10, 5), kFill);
    EXPECT_EQ(box->GetPixel(50, 18), kLine);  // the line at m div 2 - 2
    EXPECT_EQ(box->GetPixel(18, 50), kLine);
    EXPECT_EQ(box->GetPixel(20 + 7, 20 + 9), source.GetPixel(7, 9));

    // Brushstrokes with a margin of 350 or more: the bands and the picture only.
    settings.kind = kBrushstrokesFrame;
    settings.margin = 350;
    strokeCalls.clear();
    box = Preview(settings, source, ctx, &GreenStrokes);
    ASSERT_TRUE(box.ok());
    EXPECT_TRUE(strokeCalls.empty());
    EXPECT_EQ(box->GetPixel(100, 100), kFill);
    // A window being closed stops the strips.
    settings.margin = 40;
    // The closing check returning true skips the strips, but the preview still succeeds.
    box = Preview(settings, source, ctx, &GreenStrokes, [] { return true; });
    ASSERT_TRUE(box.ok());
    EXPECT_TRUE(strokeCalls.empty());
}

// Red tint 10 turns the brown's red 90 into 100. With the frame picture gone, the preview fails
// with the same message as AddFrame.
TEST(FramePreview, FramePictureCornerFoundAlongLine180) {
    TestAssets assets;
    // Stretched to 700 x 700, the opening starts at 700 * 200 / 1500 = 93.3 (x)
    // and 700 * 150 / 1125 = 93.3 (y): the last dark column and row are 93.
    assets.plain["frames/frame01.jpg"] = MadeFrame(1500, 1125, {200, 150, 1300, 975});
    RenderContext ctx;
    ctx.SetAssets(&assets);
    const RasterImage source = DullImage(300, 220, 4);
    FrameSettings settings;
    settings.kind = kColouredFrame;
    settings.margin = 20;
    settings.fillColour = kFill;
    settings.redTint = 10;
    Result<RasterImage> box = Preview(settings, source, ctx);
    ASSERT_TRUE(box.ok());
    EXPECT_EQ(box->GetPixel(50, 50), RgbColour(100, 60, 40));  // tinted frame
    EXPECT_EQ(box->GetPixel(93, 95), kFill);
    EXPECT_EQ(box->GetPixel(92, 95), RgbColour(100, 60, 40));
    EXPECT_EQ(box->GetPixel(103 + 2, 103 + 3), source.GetPixel(2, 3));

    assets.plain.clear();
    EXPECT_EQ(Preview(settings, source, ctx).message(),
              "The frame picture frames/frame01.jpg cannot be read.");
}

// The built-in frame pictures, when present: each has an opening that the
// scan finds and that a picture can be fitted to.
TEST(FramePictures, BuiltInFramesFitAPicture) {
    // Runs only when the asset folder holds the frame pictures. Each picture must have an opening
    // strictly inside it, and framing a 64 x 48 image with it must make the image wider.
    const std::string folder = BRUSHVALE_ASSET_DIR;
    if (!std::filesystem::exists(folder + "/frames/frame01.jpg"))
        GTEST_SKIP() << "frame pictures not made yet";
    AssetStore assets(folder);
    RenderContext ctx;
    ctx.SetAssets(&assets);
    for (int n = 1; n <= kRealisticFrameCount; ++n) {
        const RasterImage* f = assets.Picture(FramePictureAssetName(n));
        ASSERT_NE(f, nullptr) << n;
        const FrameOpeningBox o = FrameOpening(*f);
        EXPECT_GT(o.left, 0) << n;
        EXPECT_GT(o.top, 0) << n;
        EXPECT_LT(o.width, f->width()) << n;
        EXPECT_LT(o.height, f->height()) << n;
        RasterImage image = DullImage(64, 48, n);
        ASSERT_TRUE(AddFrame(image, n, ctx).ok()) << n;
        EXPECT_GT(image.width(), 64) << n;
    }
}

// Default settings pass. Each change pushes one field just out of range, and the error must name
// that field. IsNumber accepts only digits, so a sign or a trailing space fails.
TEST(FrameSettings, RangesAndNumbers) {
    EXPECT_TRUE(ValidateFrameSettings({}).ok());
    struct Case {
        void (*change)(FrameSettings&);
        const char* what;
    };
    for (const Case& c : {
             Case{[](FrameSettings& s) { s.margin = 5001; }, "margin"},
             Case{[](FrameSettings& s) { s.kind = 7; }, "kind"},
             Case{[](FrameSettings& s) { s.realisticNumber = 13; }, "realistic"},
             Case{[](FrameSettings& s) { s.colouredNumber = 0; }, "coloured"},
             Case{[](FrameSettings& s) { s.blueTint = -256; }, "blue"},
             Case{[](FrameSettings& s) { s.panelSpacing = 501; }, "spacing"},
         }) {
        FrameSettings s;
        c.change(s);
        const Status st = ValidateFrameSettings(s);
        EXPECT_FALSE(st.ok());
        EXPECT_NE(st.message().find(c.what), std::string::npos) << st.message();
    }
    EXPECT_TRUE(IsNumber(""));
    EXPECT_TRUE(IsNumber("0123"));
    EXPECT_FALSE(IsNumber("-1"));
    EXPECT_FALSE(IsNumber("1 "));
}

}  // namespace
}  // namespace bv
