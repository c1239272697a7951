#include "finishing/text_overlay.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <new>
#include <thread>

#include "core/pseudo_random.h"
#include "finishing/font_engine.h"

// fontconfig 2.14 loses a few hundred bytes while parsing its configuration
// files; that is the library's, not ours, and would fail every test that
// touches a font when the suite runs under LeakSanitizer.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

namespace bv {
namespace {

constexpr const char* kLatinFamily = "DejaVu Sans";        // fonts-dejavu-core
constexpr const char* kCjkFamily = "WenQuanYi Micro Hei";  // fonts-wqy-microhei

// Fails the test, saying which package to install, when fontconfig does not have the family.
void RequireFamily(FontEngine& engine, const std::string& family, const std::string& package) {
    Result<ResolvedFont> font = engine.Resolve(family, false, false);
    ASSERT_TRUE(font.ok()) << font.message();
    ASSERT_EQ(font->family, family)
        << "the font family '" << family << "' is not installed (package " << package << ")";
}

RasterImage Gradient(int w, int h) {
    RasterImage img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.SetPixel(x, y, RgbColour(x * 255 / w, y * 255 / h, 90));
    return img;
}

RasterImage Noise(int w, int h, uint32_t seed) {
    PseudoRandom random;
    random.SeedRandom(seed);
    RasterImage img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.SetPixel(
                x, y,
                RgbColour(random.RandomInt(256), random.RandomInt(256), random.RandomInt(256)));
    return img;
}

TextSettings Latin(const std::string& text = "Brushvale") {
    TextSettings s;
    s.text = text;
    s.fontName = kLatinFamily;
    s.fontSize = 14;
    return s;
}

// The bounding box of the pixels that differ between two images of one size.
Rect ChangedBox(const RasterImage& a, const RasterImage& b) {
    Rect box{a.width(), a.height(), 0, 0};
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.GetPixel(x, y) != b.GetPixel(x, y)) {
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x + 1);
                box.bottom = std::max(box.bottom, y + 1);
            }
    return box;
}

int CountDiffering(const RasterImage& a, const RasterImage& b) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) n += a.GetPixel(x, y) != b.GetPixel(x, y);
    return n;
}

class TextOverlayTest : public ::testing::Test {
  protected:
    void SetUp() override { RequireFamily(engine_, kLatinFamily, "fonts-dejavu-core"); }
    FontEngine engine_;
};

TEST(TextPixelSizeTest, PointsAtNinetySixDpiRounded) {
    const int cases[][2] = {{12, 16}, {24, 32}, {11, 15}, {9, 12}, {1, 1}, {500, 667}};
    for (const auto& c : cases) EXPECT_EQ(TextPixelSize(c[0]), c[1]) << c[0] << " points";
}

// The supersampling written out step by step: the box copied out, enlarged by
// repeating pixels, overdrawn by the large text, reduced by 2x2 sums >> 2 and
// copied back where it lies inside the canvas.
void ReferenceAntiAlias(RasterImage& img, const CanvasFont& font, int x, int y,
                        const std::string& text, FontEngine& engine) {
    const TextExtent extent = *MeasureText(engine, font, text);
    const int w = extent.width + 10;
    const int h = extent.height;
    RasterImage box(w, h);
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
            if (x + i >= 0 && y + j >= 0 && x + i < img.width() && y + j < img.height())
                box.SetPixel(i, j, img.GetPixel(x + i, y + j));
    RasterImage large(2 * w, 2 * h);
    for (int j = 0; j < 2 * h; ++j)
        for (int i = 0; i < 2 * w; ++i) large.SetPixel(i, j, box.GetPixel(i / 2, j / 2));
    FontRequest request{font.name,
                        TextPixelSize(2 * font.pointSize),
                        font.style.bold,
                        font.style.italic,
                        font.style.underline,
                        font.style.strikeout};
    MonoMask mask(2 * w, 2 * h);
    engine.DrawMono(*engine.Shape(request, text), -2, 0, mask);
    for (int j = 0; j < 2 * h; ++j)
        for (int i = 0; i < 2 * w; ++i)
            if (mask.Get(i, j)) large.SetPixel(i, j, font.colour);
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            if (x + i < 0 || y + j < 0 || x + i >= img.width() || y + j >= img.height()) continue;
            int sum[3] = {0, 0, 0};
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx) {
                    const Colour c = large.GetPixel(2 * i + dx, 2 * j + dy);
                    sum[0] += ColourRed(c), sum[1] += ColourGreen(c), sum[2] += ColourBlue(c);
                }
            img.SetPixel(x + i, y + j, RgbColour(sum[0] >> 2, sum[1] >> 2, sum[2] >> 2));
        }
}

TEST_F(TextOverlayTest, WriteAntiAliasMatchesTheStepByStepSupersampling) {
    struct Case {
        const char* text;
        int size;
        FontStyle style;
        int x, y;
    };
    const Case cases[] = {
        {"Brushvale", 12, {}, 5, 4},
        {"Wavy glyphs", 19, {true, true, true, true}, 20, 10},
        {"Off the left and top", 16, {}, -30, -9},
        {"Off the right and bottom", 15, {false, false, true, false}, 60, 50},
        {"שלום مرحبا", 13, {}, 2, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const RasterImage original = Noise(120, 64, 7);
        const CanvasFont font{kLatinFamily, c.size, c.style, RgbColour(250, 20, 130)};
        RasterImage fast = original;
        Canvas canvas(fast);
        ASSERT_TRUE(WriteAntiAlias(canvas, font, c.x, c.y, c.text, engine_).ok());
        RasterImage reference = original;
        ReferenceAntiAlias(reference, font, c.x, c.y, c.text, engine_);
        EXPECT_TRUE(fast.SamePixels(reference));
        EXPECT_FALSE(fast.SamePixels(original));
    }
}

// With opacity o every pixel is (o * opaque + (255 - o) * original) / 255:
// 0 leaves the picture as it was, 255 is the opaque drawing itself.
TEST_F(TextOverlayTest, OpacityBlendsTheOpaqueDrawingWithTheBackground) {
    const RasterImage original = Gradient(160, 60);
    TextSettings settings = Latin();
    settings.colour = static_cast<int>(RgbColour(255, 255, 0));
    RasterImage opaque = original;
    ASSERT_TRUE(WriteTextOverlay(opaque, settings, {}, &engine_).ok());
    // Opaque: the solid parts of the letters take the text colour exactly.
    int solid = 0;
    for (int y = 0; y < opaque.height(); ++y)
        for (int x = 0; x < opaque.width(); ++x)
            solid += opaque.GetPixel(x, y) == RgbColour(255, 255, 0);
    EXPECT_GT(solid, 20);

    for (int opacity : {0, 1, 128, 254}) {
        SCOPED_TRACE(opacity);
        settings.opacity = opacity;
        RasterImage blended = original;
        ASSERT_TRUE(WriteTextOverlay(blended, settings, {}, &engine_).ok());
        RasterImage expected = original;
        for (int y = 0; y < expected.height(); ++y)
            for (int x = 0; x < expected.width(); ++x) {
                const Colour o = original.GetPixel(x, y);
                const Colour d = opaque.GetPixel(x, y);
                auto mix = [&](int dc, int oc) {
                    return (opacity * dc + (255 - opacity) * oc) / 255;
                };
                expected.SetPixel(
                    x, y,
                    RgbColour(mix(ColourRed(d), ColourRed(o)), mix(ColourGreen(d), ColourGreen(o)),
                              mix(ColourBlue(d), ColourBlue(o))));
            }
        EXPECT_TRUE(blended.SamePixels(expected));
    }
    settings.opacity = 0;
    RasterImage invisible = original;
    ASSERT_TRUE(WriteTextOverlay(invisible, settings, {}, &engine_).ok());
    EXPECT_TRUE(invisible.SamePixels(original));
}

TEST_F(TextOverlayTest, AnchorsPlaceTheTextByTheirRowAndColumn) {
    constexpr int kW = 300, kH = 200, kSourceW = 200, kSourceH = 120;
    const int e = (kW - kSourceW) / 2, f = (kH - kSourceH) / 2;
    const TextSettings base = Latin("Anchor");
    const CanvasFont font{kLatinFamily, 14, {}, kWhite};
    const TextExtent extent = *MeasureText(engine_, font, base.text);
    const int tw = extent.width, th = extent.height;
    struct Case {
        int anchor;
        bool framed;
        int x, y;
    };
    const Case cases[] = {
        {1, false, 3, 3},
        {2, false, (kW - tw) / 2, 3},
        {3, false, kW - tw - 3, 3},
        {4, false, 3, (kH - th) / 2},
        {5, false, (kW - tw) / 2, (kH - th) / 2},
        {6, false, kW - tw - 3, (kH - th) / 2},
        {7, false, 3, kH - th + 3},
        {8, false, (kW - tw) / 2, kH - th + 3},
        {9, false, kW - tw - 3, kH - th + 3},
        {1, true, e + 3, f + 3},
        {5, true, (kW - tw) / 2, (kH - th) / 2},
        {9, true, kW - e - tw - 3, kH - f - th + 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "anchor " << c.anchor << (c.framed ? " framed" : ""));
        RasterImage img = Gradient(kW, kH);
        TextSettings s = base;
        s.anchor = c.anchor;
        TextOverlay overlay(engine_);
        ASSERT_TRUE(overlay.Activate(img, s, {c.framed, kSourceW, kSourceH}).ok());
        EXPECT_EQ(overlay.x(), c.x);
        EXPECT_EQ(overlay.y(), c.y);
    }
}

// Bottom right with a frame: the text stays on the picture, inside the frame
// margin, near the picture's bottom-right corner.
TEST_F(TextOverlayTest, BottomRightWithAFrameKeepsInsideThePicture) {
    constexpr int kW = 300, kH = 200, kSourceW = 220, kSourceH = 150;
    const int e = (kW - kSourceW) / 2, f = (kH - kSourceH) / 2;
    const RasterImage original = Gradient(kW, kH);
    RasterImage img = original;
    TextSettings s = Latin("Signed");  // default anchor: bottom right
    ASSERT_TRUE(WriteTextOverlay(img, s, {true, kSourceW, kSourceH}, &engine_).ok());
    const Rect ink = ChangedBox(original, img);
    EXPECT_GE(ink.left, e);
    EXPECT_GE(ink.top, f);
    EXPECT_LE(ink.right, kW - e);
    EXPECT_LE(ink.bottom, kH - f);
    EXPECT_GE(ink.right, kW - e - 8) << "the text should end near the picture's right edge";
}

TEST_F(TextOverlayTest, TextPartlyOffThePictureIsClipped) {
    struct Case {
        int x, y, size;
    };
    const Case cases[] = {{-60, -3, 14}, {150, 45, 14}, {-15, 40, 60}, {0, 0, 200}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " size " << c.size);
        const RasterImage original = Gradient(160, 50);
        RasterImage img = original;
        TextSettings s = Latin("Off the edge");
        s.anchor = 0;
        s.fontSize = c.size;
        s.opacity = 200;
        TextOverlay overlay(engine_);
        ASSERT_TRUE(overlay.Activate(img, s).ok());
        ASSERT_TRUE(overlay
                        .Change([&] {
                            TextSettings moved = s;
                            moved.x = c.x;  // the scroll bars reach to -150 %
                            moved.y = c.y;
                            return moved;
                        }())
                        .ok());
        EXPECT_EQ(overlay.x(), std::max(c.x, overlay.xRange().min));
        EXPECT_FALSE(img.SamePixels(original));
        overlay.Cancel();
        EXPECT_TRUE(img.SamePixels(original));
    }
}

// The shadow is the text's own ink one pixel right and down: where the text in
// the background's colour leaves a mark, black text at the plain position has
// ink up and to the left of it.
TEST_F(TextOverlayTest, ShadowIsTheInkMovedOnePixelRightAndDown) {
    RasterImage white(140, 40);
    white.Fill(kWhite);
    TextSettings s = Latin("Shadow");
    s.anchor = 0, s.x = 10, s.y = 10;
    s.shadow = false;
    s.colour = static_cast<int>(kBlack);
    RasterImage ink = white;
    ASSERT_TRUE(WriteTextOverlay(ink, s, {}, &engine_).ok());

    s.colour = static_cast<int>(kWhite);
    RasterImage noShadow = white;
    ASSERT_TRUE(WriteTextOverlay(noShadow, s, {}, &engine_).ok());
    EXPECT_TRUE(noShadow.SamePixels(white));

    s.shadow = true;
    RasterImage shadow = white;
    ASSERT_TRUE(WriteTextOverlay(shadow, s, {}, &engine_).ok());
    int marks = 0;
    for (int y = 1; y < white.height(); ++y)
        for (int x = 1; x < white.width(); ++x)
            if (shadow.GetPixel(x, y) != kWhite) {
                ++marks;
                EXPECT_NE(ink.GetPixel(x - 1, y - 1), kWhite) << x << "," << y;
            }
    EXPECT_GT(marks, 20);
    const Rect inkBox = ChangedBox(white, ink);
    const Rect shadowBox = ChangedBox(white, shadow);
    EXPECT_EQ(shadowBox.right, inkBox.right + 1);
    EXPECT_EQ(shadowBox.bottom, inkBox.bottom + 1);
}

TEST_F(TextOverlayTest, StylesChangeTheInk) {
    const RasterImage original = Gradient(200, 50);
    TextSettings s = Latin("Style");
    s.shadow = false;
    RasterImage regular = original;
    ASSERT_TRUE(WriteTextOverlay(regular, s, {}, &engine_).ok());
    const int regularInk = CountDiffering(original, regular);
    struct Case {
        const char* name;
        FontStyle style;
        bool moreInk;
    };
    const Case cases[] = {{"bold", {true, false, false, false}, true},
                          {"italic", {false, true, false, false}, false},
                          {"underline", {false, false, true, false}, true},
                          {"strikeout", {false, false, false, true}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s.style = c.style;
        RasterImage styled = original;
        ASSERT_TRUE(WriteTextOverlay(styled, s, {}, &engine_).ok());
        EXPECT_FALSE(styled.SamePixels(regular));
        if (c.moreInk) {
            EXPECT_GT(CountDiffering(original, styled), regularInk);
        }
    }
}

// Shaped right to left, the first character of the text is the rightmost glyph.
TEST_F(TextOverlayTest, RightToLeftTextStartsAtTheRight) {
    struct Case {
        const char* text;
        uint32_t firstCluster, lastCluster;  // code point indices of the first and last letters
    };
    const Case cases[] = {{"שלום", 0, 3}, {"سلام", 0, 3}, {"שלום עולם", 0, 8}};
    const FontRequest request{kLatinFamily, 20};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Result<ShapedLine> line = engine_.Shape(request, c.text);
        ASSERT_TRUE(line.ok()) << line.message();
        auto at = [&](uint32_t cluster) {
            for (const ShapedGlyph& g : line->glyphs)
                if (g.cluster == cluster) return g.x;
            ADD_FAILURE() << "no glyph for cluster " << cluster;
            return 0;
        };
        EXPECT_GT(at(c.firstCluster), at(c.lastCluster));
        for (const ShapedGlyph& g : line->glyphs) EXPECT_NE(g.glyphIndex, 0u);
    }
}

// Left-to-right words and numbers keep their order inside right-to-left text,
// and right-to-left words inside left-to-right text read right to left.
TEST_F(TextOverlayTest, MixedDirectionsKeepEachRunsOrder) {
    struct Case {
        const char* text;
        uint32_t left, right;  // clusters expected left and right of each other
    };
    const Case cases[] = {
        {"abc שלום", 0, 2},   // a left of c
        {"abc שלום", 2, 4},   // the Hebrew after the Latin
        {"abc שלום", 7, 4},   // ם (last) left of ש (first)
        {"שלום 123", 5, 7},   // 1 left of 3
        {"שלום 123", 7, 0},   // the number left of the word
        {"שלום abc!", 5, 0},  // the Latin word left of the Hebrew
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << " " << c.left << " < " << c.right);
        Result<ShapedLine> line = engine_.Shape({kLatinFamily, 20}, c.text);
        ASSERT_TRUE(line.ok());
        int left = -1, right = -1;
        for (const ShapedGlyph& g : line->glyphs) {
            if (g.cluster == c.left) left = g.x;
            if (g.cluster == c.right) right = g.x;
        }
        EXPECT_LT(left, right);
    }
}

// CJK text in a font without CJK glyphs falls back to an installed CJK font
// and draws real glyphs, not the missing-glyph boxes.
TEST_F(TextOverlayTest, CjkTextFallsBackToRealGlyphs) {
    RequireFamily(engine_, kCjkFamily, "fonts-wqy-microhei");
    const FontRequest request{kDefaultFontName, 32};
    // Unassigned code points: every font draws its missing-glyph box.
    Result<ShapedLine> boxes = engine_.Shape(request, "\u0378\u0378\u0378\u0378");
    ASSERT_TRUE(boxes.ok());
    for (const ShapedGlyph& g : boxes->glyphs) EXPECT_EQ(g.glyphIndex, 0u);
    for (const char* text : {"你好世界", "こんにちは", "안녕하세요"}) {
        SCOPED_TRACE(text);
        Result<ShapedLine> line = engine_.Shape(request, text);
        ASSERT_TRUE(line.ok());
        ASSERT_FALSE(line->glyphs.empty());
        for (const ShapedGlyph& g : line->glyphs) {
            EXPECT_NE(g.glyphIndex, 0u);
            EXPECT_NE(engine_.FaceInfo(g.face).family, kLatinFamily);
        }
        // Glyph by glyph, each CJK character draws differently from a box.
        for (const ShapedGlyph& g : line->glyphs) {
            ShapedLine one = *line, box = *boxes;
            one.glyphs = {g};
            one.glyphs[0].x = 0;
            box.glyphs = {boxes->glyphs[0]};
            box.glyphs[0].x = 0;
            box.ascent = one.ascent;
            MonoMask a(64, 64), b(64, 64);
            engine_.DrawMono(one, 0, 8, a);
            engine_.DrawMono(box, 0, 8, b);
            EXPECT_TRUE(a.Any());
            bool differs = false;
            for (int y = 0; y < 64 && !differs; ++y)
                for (int x = 0; x < 64 && !differs; ++x) differs = a.Get(x, y) != b.Get(x, y);
            EXPECT_TRUE(differs) << "cluster " << g.cluster << " looks like a missing-glyph box";
        }
    }
}

TEST_F(TextOverlayTest, TahomaResolvesToAnInstalledFont) {
    Result<ResolvedFont> tahoma = engine_.Resolve(kDefaultFontName, false, false);
    ASSERT_TRUE(tahoma.ok()) << tahoma.message();
    EXPECT_FALSE(tahoma->family.empty());
    EXPECT_TRUE(std::filesystem::exists(tahoma->file)) << tahoma->file;
    // Drawing with the absent family draws with the font it resolves to.
    const RasterImage original = Gradient(160, 40);
    TextSettings s = Latin();
    RasterImage resolved = original;
    s.fontName = tahoma->family;
    ASSERT_TRUE(WriteTextOverlay(resolved, s, {}, &engine_).ok());
    RasterImage byDefault = original;
    s.fontName = kDefaultFontName;
    ASSERT_TRUE(WriteTextOverlay(byDefault, s, {}, &engine_).ok());
    EXPECT_TRUE(byDefault.SamePixels(resolved));
    EXPECT_FALSE(byDefault.SamePixels(original));
}

// The same settings give the same pixels with any engine on any thread, as the
// window and the command line must.
TEST_F(TextOverlayTest, SameTextSamePixels) {
    const RasterImage original = Gradient(300, 80);
    TextSettings s = Latin("Écrit 你好 שלום");
    s.fontName = kDefaultFontName;
    s.style.italic = true;
    s.opacity = 180;
    RasterImage first = original;
    ASSERT_TRUE(WriteTextOverlay(first, s, {}, &engine_).ok());
    RasterImage second = original;
    ASSERT_TRUE(WriteTextOverlay(second, s, {}, &engine_).ok());
    RasterImage otherThread = original;
    std::thread([&] { ASSERT_TRUE(WriteTextOverlay(otherThread, s).ok()); }).join();
    EXPECT_TRUE(first.SamePixels(second));
    EXPECT_TRUE(first.SamePixels(otherThread));
    EXPECT_FALSE(first.SamePixels(original));
}

// Live edits restore the background each time: cancelling leaves the picture as
// it was, and "OK" gives the same picture as writing the last settings at once.
TEST_F(TextOverlayTest, LiveEditsCancelAndAccept) {
    const RasterImage original = Gradient(220, 90);
    TextSettings s = Latin("Live");
    std::vector<TextSettings> edits;
    for (int anchor : {1, 5, 0}) {
        s.anchor = anchor, s.x = 30, s.y = 20;
        s.text += "!";
        s.opacity = 100 + anchor * 30;
        s.style.bold = anchor % 2 == 1;
        edits.push_back(s);
    }
    for (bool accept : {false, true}) {
        RasterImage img = original;
        TextOverlay overlay(engine_);
        ASSERT_TRUE(overlay.Activate(img, Latin("Live")).ok());
        EXPECT_TRUE(overlay.textDrawn());
        for (const TextSettings& e : edits) ASSERT_TRUE(overlay.Change(e).ok());
        if (!accept) {
            overlay.Cancel();
            EXPECT_TRUE(img.SamePixels(original));
            continue;
        }
        ASSERT_TRUE(overlay.Accept().ok());
        EXPECT_FALSE(overlay.textDrawn());
        RasterImage direct = original;
        ASSERT_TRUE(WriteTextOverlay(direct, edits.back(), {}, &engine_).ok());
        EXPECT_TRUE(img.SamePixels(direct));
    }
}

TEST_F(TextOverlayTest, BadSettingsLeaveThePictureAlone) {
    struct Case {
        const char* what;
        void (*spoil)(TextSettings&);
        const char* message;
    };
    const Case cases[] = {
        {"anchor", [](TextSettings& s) { s.anchor = 10; }, "anchor"},
        {"opacity", [](TextSettings& s) { s.opacity = 256; }, "opacity"},
        {"size", [](TextSettings& s) { s.fontSize = 0; }, "font size"},
        {"colour", [](TextSettings& s) { s.colour = 0x1000000; }, "colour"},
        {"two lines", [](TextSettings& s) { s.text = "one\ntwo"; }, "single line"},
        {"font", [](TextSettings& s) { s.fontName.clear(); }, "font name"},
    };
    const RasterImage original = Gradient(100, 40);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TextSettings s = Latin();
        c.spoil(s);
        RasterImage img = original;
        const Status status = WriteTextOverlay(img, s, {}, &engine_);
        ASSERT_FALSE(status.ok());
        EXPECT_NE(status.message().find(c.message), std::string::npos) << status.message();
        EXPECT_TRUE(img.SamePixels(original));
    }
    RasterImage empty;
    EXPECT_FALSE(WriteTextOverlay(empty, Latin(), {}, &engine_).ok());
}

// A long text at a large size reaches far past the picture: only what lies on
// the picture is kept for the live edits, so it fits in a small address space
// (a box for the whole text would take 15 GB). The run is in a child process.
// AddressSanitizer's shadow memory alone needs more address space than the
// limit, so that build checks the result without the limit.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kLimitAddressSpace = false;
#else
constexpr bool kLimitAddressSpace = true;
#endif
TEST_F(TextOverlayTest, AHugeTextKeepsOnlyThePictureUnderItsBox) {
    const RasterImage original = Gradient(300, 200);
    for (const int anchor : {0, 5}) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const struct rlimit limit { size_t{1} << 30, size_t{1} << 30 };
            if (kLimitAddressSpace) setrlimit(RLIMIT_AS, &limit);
            RasterImage img = original;
            TextSettings s = Latin(std::string(10000, 'W'));
            s.fontSize = 500;
            s.anchor = anchor;
            try {
                const Status status = WriteTextOverlay(img, s, {}, &engine_);
                // Drawn, or refused as too large with the picture as it was.
                _exit(status.ok() || img.SamePixels(original) ? 0 : 2);
            } catch (const std::bad_alloc&) {
                _exit(3);
            }
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << "anchor " << anchor;
        EXPECT_EQ(WEXITSTATUS(status), 0) << "anchor " << anchor;
    }
}

}  // namespace
}  // namespace bv
