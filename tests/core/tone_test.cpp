/*
 * Tests the tone and colour operations on RasterImage: per-pixel level changes, histogram
 * equalisation, RGB/HLS conversion with ColourBoost and Vibrance built on it, the neighbourhood
 * filters LocalContrast and AdaptiveContrast, MeanColour, and argument checking. Results are
 * checked against hand-worked numbers or against plain reference versions written here, on random
 * pictures, a level ramp, a bench image and a PNG fixture. Some operations take a RenderContext,
 * whose preview mode, busy flag, event hook and cancellation the tests set to check when rows are
 * finished and when events run.
 */
#include "core/tone.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "../../bench/bench_images.h"
#include "core/exact_divide.h"
#include "core/pseudo_random.h"
#include "io/png_codec.h"
#include "support/test_pictures.h"

namespace bv {
namespace {

// Fills every pixel with c, passing the channels in red, green, blue order.
RasterImage Filled(int width, int height, Rgb c) {
    RasterImage img(width, height);
    img.Fill(RgbColour(c.r, c.g, c.b));
    return img;
}

Rgb PixelAt(const RasterImage& img, int x, int y) {
    // GetPixel returns a packed Colour, which is split into channels so results compare as Rgb.
    const Colour c = img.GetPixel(x, y);
    return {ColourRed(c), ColourGreen(c), ColourBlue(c)};
}

// One pixel run through an in-place operation.
Rgb OnePixel(Rgb in, const std::function<Status(RasterImage&)>& op) {
    RasterImage img = Filled(1, 1, in);
    // A function returning a value cannot use ASSERT, so a failed status is recorded and the pixel
    // still returned for the caller's comparison.
    EXPECT_TRUE(op(img).ok());
    return PixelAt(img, 0, 0);
}

std::string Show(Rgb c) {
    std::ostringstream out;
    out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
    return out.str();
}

// A 256 x 1 image holding every level in every channel (shifted per channel).
RasterImage LevelRamp() {
    RasterImage img(256, 1);
    // Shifting green by 85 and blue by 170 puts every level in each channel, and no pixel is grey
    // since the three values always differ.
    for (int x = 0; x < 256; ++x) img.SetPixel(x, 0, RgbColour(x, (x + 85) % 256, (x + 170) % 256));
    return img;
}

// Returns false at the first pixel the predicate rejects.
bool AllPixels(const RasterImage& img, const std::function<bool(Rgb)>& pred) {
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (!pred(PixelAt(img, x, y))) return false;
    return true;
}

// ---------------------------------------------------------------------------
// Per-pixel steps

TEST(InvertColours, ComplementsEveryChannelAndUndoesItself) {
    const RasterImage original = test::RandomPicture(7, 5, 11);
    RasterImage img = original;
    ASSERT_TRUE(InvertColours(img).ok());
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) {
            const Rgb a = PixelAt(original, x, y), b = PixelAt(img, x, y);
            ASSERT_EQ(b, (Rgb{255 - a.r, 255 - a.g, 255 - a.b}));
        }
    // Each channel becomes 255 - c, so a second inversion must restore the original exactly.
    ASSERT_TRUE(InvertColours(img).ok());
    EXPECT_TRUE(img.SamePixels(original));
}

TEST(AdjustBrightness, ExtremesWhitenBlackenOrKeepEveryLevel) {
    struct Case {
        int v;
        std::function<bool(Rgb, Rgb)> expect;
    };
    // Over every level of the ramp, +100 must give white, -100 black, and 0 the input unchanged.
    const Case cases[] = {
        {100,
         [](Rgb, Rgb out) {
             return out == Rgb{255, 255, 255};
         }},
        {-100,
         [](Rgb, Rgb out) {
             return out == Rgb{0, 0, 0};
         }},
        {0, [](Rgb in, Rgb out) { return in == out; }},
    };
    const RasterImage ramp = LevelRamp();
    for (const Case& c : cases) {
        RasterImage img = ramp;
        ASSERT_TRUE(AdjustBrightness(img, c.v).ok());
        for (int x = 0; x < 256; ++x)
            ASSERT_TRUE(c.expect(PixelAt(ramp, x, 0), PixelAt(img, x, 0)))
                << "v " << c.v << " level " << x;
    }
}

TEST(AdjustBrightness, ExactLevelsWithTruncationTowardZero) {
    struct Case {
        int v, level, expected;
    };
    // Positive v moves a level toward 255 by v * (255 - c) / 100, negative v toward 0 by v * c /
    // 100. C++ division truncates toward zero.
    const Case cases[] = {
        {55, 100, 185},  // 100 + 55 * 155 / 100 = 100 + 85
        {50, 1, 128},    // 1 + 50 * 254 / 100 = 1 + 127
        {1, 254, 254},   // 1 * 1 / 100 = 0
        {-30, 101, 71},  // 101 + (-3030 / 100) = 101 - 30
        {-33, 10, 7},    // -330 / 100 truncates to -3, not -4
    };
    for (const Case& c : cases) {
        const Rgb out = OnePixel({c.level, c.level, c.level},
                                 [&](RasterImage& img) { return AdjustBrightness(img, c.v); });
        EXPECT_EQ(out, (Rgb{c.expected, c.expected, c.expected}))
            << "v " << c.v << " level " << c.level;
    }
}

TEST(AdjustBrightness, MakesTheImageBgr24) {
    // The picture is converted to Bgra32 first, so the call must both change the pixels and return
    // the image to 24 bits.
    RasterImage img = Filled(3, 2, {100, 100, 100});
    img.SetFormat(PixelFormat::Bgra32);
    ASSERT_TRUE(AdjustBrightness(img, 55).ok());
    EXPECT_EQ(img.format(), PixelFormat::Bgr24);
    // 100 at v 55 gives 185, as in the table above.
    EXPECT_EQ(PixelAt(img, 2, 1), (Rgb{185, 185, 185}));
}

TEST(AdjustContrast, PivotAndStrength) {
    struct Case {
        int pivot, v, level, expected;
    };
    // Each level becomes c + (c - pivot) * v / 100, clamped to 0..255. With pivot 0 and v 100, 100
    // doubles to 200.
    const Case cases[] = {
        {127, 50, 200, 236},  // 200 + 73 * 50 / 100 = 200 + 36
        {127, 50, 100, 87},   // 100 + (-1350 / 100) = 100 - 13 (truncated toward zero)
        {127, 50, 20, 0},     // 20 - 53 clamps to 0
        {0, 100, 100, 200},  {255, 30, 250, 249},  // 250 + (-150 / 100) = 250 - 1
    };
    for (const Case& c : cases) {
        const Rgb out = OnePixel({c.level, c.level, c.level}, [&](RasterImage& img) {
            return AdjustContrast(img, c.pivot, c.v);
        });
        EXPECT_EQ(out.g, c.expected) << "pivot " << c.pivot << " v " << c.v << " level " << c.level;
    }
}

TEST(AdjustContrast, PivotWithMinusHundredFlattensEveryLevel) {
    RasterImage img = LevelRamp();
    // With v -100, c - (c - 127) = 127 for every level and channel.
    ASSERT_TRUE(AdjustContrast(img, 127, -100).ok());
    EXPECT_TRUE(AllPixels(img, [](Rgb c) { return c == Rgb{127, 127, 127}; }));
}

TEST(AdjustSaturation, ExactPixels) {
    struct Case {
        int v;
        Rgb in, expected;
    };
    // Each channel moves away from the pixel's truncated mean m = (r + g + b) / 3 by v * (c - m) /
    // 100, then is clamped.
    const Case cases[] = {
        // m = 100: 200 + 50, 100 + 0, 0 - 50 clamps to 0.
        {50, {200, 100, 0}, {250, 100, 0}},
        // m = 61 / 3 = 20: red 10 + 350 / 100 = 13, blue 31 + (-385 / 100) = 28.
        {-35, {10, 20, 31}, {13, 20, 28}},
        {0, {10, 20, 31}, {10, 20, 31}},
    };
    for (const Case& c : cases) {
        // A fresh context is not in preview, not busy and has no cancellation pending.
        RenderContext ctx;
        const Rgb out =
            OnePixel(c.in, [&](RasterImage& img) { return AdjustSaturation(img, c.v, ctx); });
        EXPECT_EQ(out, c.expected) << "v " << c.v << " " << Show(c.in) << " -> " << Show(out);
    }
}

TEST(AdjustSaturation, MinusHundredMakesEveryPixelItsGreyMean) {
    const RasterImage original = test::RandomPicture(9, 6, 5);
    RasterImage img = original;
    RenderContext ctx;
    // With v -100 each channel becomes c - (c - m) = m, the pixel's truncated grey mean.
    ASSERT_TRUE(AdjustSaturation(img, -100, ctx).ok());
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 9; ++x) {
            const Rgb a = PixelAt(original, x, y);
            const int m = (a.r + a.g + a.b) / 3;
            ASSERT_EQ(PixelAt(img, x, y), (Rgb{m, m, m}));
        }
}

TEST(AdjustSaturation, CancelledMidwayKeepsTheRowsDoneAndTheRestAsBefore) {
    const RasterImage original = test::RandomPicture(5, 8, 21);
    RasterImage full = original;
    RenderContext quiet;
    // The full result to compare against, computed with no cancellation.
    ASSERT_TRUE(AdjustSaturation(full, 80, quiet).ok());

    RasterImage img = original;
    RenderContext ctx;
    int eventRuns = 0;
    bool untouchedDuringEvents = true;
    // Each event run also checks that img is still unchanged. The third run asks for a
    // cancellation, which the expectations below show stops the work after three of the eight
    // rows.
    ctx.SetEventHook([&] {
        untouchedDuringEvents = untouchedDuringEvents && img.SamePixels(original);
        if (++eventRuns == 3) ctx.RequestCancel();
    });
    ASSERT_TRUE(AdjustSaturation(img, 80, ctx).ok());
    EXPECT_EQ(eventRuns, 3);
    EXPECT_TRUE(untouchedDuringEvents) << "the image is replaced only at the end";
    for (int y = 0; y < 8; ++y) {
        // Rows 0 to 2 must match the full result and rows 3 to 7 must keep the original pixels.
        const RasterImage& expected = y < 3 ? full : original;
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(PixelAt(img, x, y), PixelAt(expected, x, y)) << x << "," << y;
    }
}

TEST(AdjustSaturation, PreviewModeRunsNoEventsButStillStopsOnCancel) {
    const RasterImage original = test::RandomPicture(4, 3, 8);
    RasterImage full = original;
    RenderContext quiet;
    ASSERT_TRUE(AdjustSaturation(full, 60, quiet).ok());

    RasterImage img = original;
    RenderContext ctx;
    ctx.SetPreviewMode(true);
    int eventRuns = 0;
    ctx.SetEventHook([&] { ++eventRuns; });
    // The cancellation is pending before the call, yet row 0 is still processed and rows 1 and 2
    // are not, with no event runs at all.
    ctx.RequestCancel();
    ASSERT_TRUE(AdjustSaturation(img, 60, ctx).ok());
    EXPECT_EQ(eventRuns, 0);
    for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(PixelAt(img, x, 0), PixelAt(full, x, 0)) << "the first row is done";
        EXPECT_EQ(PixelAt(img, x, 1), PixelAt(original, x, 1));
        EXPECT_EQ(PixelAt(img, x, 2), PixelAt(original, x, 2));
    }
}

// ---------------------------------------------------------------------------
// The per-pixel steps run as vector arithmetic over whole rows and the HLS steps
// remember colours met before; these plain versions (one level table per step,
// every pixel converted) are the reference they must match byte for byte.

// Every colour byte of every row through table.
void ThroughLevelTable(RasterImage& img, const std::function<int(int)>& rule) {
    // The table is built once from the rule clamped to 0..255. It is applied only to the 3 * width
    // colour bytes of each row, which assumes 24-bit rows and leaves padding alone.
    std::array<uint8_t, 256> table{};
    for (int c = 0; c < 256; ++c) table[c] = static_cast<uint8_t>(std::clamp(rule(c), 0, 255));
    for (int y = 0; y < img.height(); ++y)
        for (int i = 0; i < 3 * img.width(); ++i) img.row(y)[i] = table[img.row(y)[i]];
}

void SaturationReference(RasterImage& img, int v) {
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            uint8_t* p = img.row(y) + 3 * x;
            // Bytes are in blue, green, red order, but the rule is the same for each channel, so
            // only the mean depends on all three.
            const int m = (p[0] + p[1] + p[2]) / 3;
            for (int c = 0; c < 3; ++c)
                p[c] = static_cast<uint8_t>(std::clamp(p[c] + v * (p[c] - m) / 100, 0, 255));
        }
}

void HlsReference(RasterImage& img, const std::function<Hls(Hls)>& change) {
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            uint8_t* p = img.row(y) + 3 * x;
            // p[2] is red and p[0] blue, because pixels are stored blue first.
            const Hls hls = change(RgbToHls(p[2], p[1], p[0]));
            const Rgb rgb = HlsToRgb(hls.h, hls.s, hls.l);
            p[0] = static_cast<uint8_t>(rgb.b);
            p[1] = static_cast<uint8_t>(rgb.g);
            p[2] = static_cast<uint8_t>(rgb.r);
        }
}

// The ColourBoost and Vibrance (v = 55) rules, written out from their definitions.
Hls BoostRule(Hls c) {
    // Saturation and lightness above 10 grow by a factor that shrinks as they rise, capped at 240.
    // For example, s 144 gives 144 * (111 / 7 + 100) / 100 = 165.
    if (c.s > 10) c.s = std::min(240, c.s * ((255 - c.s) / 7 + 100) / 100);
    if (c.l > 10) c.l = std::min(240, c.l * ((255 - c.l) / 28 + 100) / 100);
    return c;
}
Hls VibranceRule(Hls c) {
    constexpr int v = 55;
    if (c.s > 5) {
        // Hues strictly between 80 and 140 get three fifths of the strength; 80 itself gets the
        // full strength.
        const int f = c.h > 80 && c.h < 140 ? v * 3 / 5 : v;
        // The gain is largest at s 120 and falls to nothing at 0 and 240. It is computed in
        // double, so the rounding of 0.5 * 55 / 100 shows in the exact-pixel cases below.
        const double s =
            c.s * (static_cast<double>(120 - std::abs(c.s - 120)) / 120.0 * f / 100.0 + 1.0);
        // nearbyint under the default rounding mode sends ties to even, so 76.5 becomes 76.
        c.s = s > 240 ? 240 : static_cast<int>(std::nearbyint(s));
    }
    if (c.l > 10) c.l = std::min(240, c.l * ((255 - c.l) / 50 + 100) / 100);
    return c;
}

RasterImage Fixture() {
    // A failed read is recorded and an empty image returned, so the remaining pictures are still
    // compared.
    Result<RasterImage> f = ReadPng(std::string(BRUSHVALE_TEST_DATA_DIR) + "/golden/fixture.png");
    EXPECT_TRUE(f.ok()) << f.message();
    return f.ok() ? std::move(*f) : RasterImage();
}

TEST(ToneStepsFast, MatchThePlainRulesOnRandomAndRealPictures) {
    // Odd widths leave vector tails; the large ones take the row-parallel path; the
    // fixture is a real photograph; the ramp holds every level in every channel.
    const RasterImage pictures[] = {
        test::RandomPicture(1, 1, 5),     test::RandomPicture(37, 11, 6),
        test::RandomPicture(333, 250, 7), LevelRamp(),
        bench::MakeBenchImage(401, 301),  Fixture()};
    struct Case {
        const char* name;
        std::function<Status(RasterImage&)> fast;
        std::function<void(RasterImage&)> plain;
    };
    // Each case pairs an operation with its plain reference; both run on copies of every picture,
    // which must come out with identical pixels.
    std::vector<Case> cases = {
        {"invert", [](RasterImage& i) { return InvertColours(i); },
         [](RasterImage& i) { ThroughLevelTable(i, [](int c) { return 255 - c; }); }},
    };
    for (int v : {-100, -37, 0, 1, 55, 100})
        cases.push_back({"brightness", [v](RasterImage& i) { return AdjustBrightness(i, v); },
                         [v](RasterImage& i) {
                             ThroughLevelTable(i, [v](int c) {
                                 // Same rule as in the exact-level table: toward 0 for v <= 0,
                                 // toward 255 otherwise.
                                 return v <= 0 ? c + v * c / 100 : c + v * (255 - c) / 100;
                             });
                         }});
    // Strengths of plus or minus 10000 push most levels to 0 or 255, exercising the clamp.
    for (auto [pivot, v] :
         {std::pair{127, -100}, {127, -40}, {0, 37}, {255, 250}, {90, 10000}, {200, -10000}})
        cases.push_back({"contrast", [=](RasterImage& i) { return AdjustContrast(i, pivot, v); },
                         [=](RasterImage& i) {
                             ThroughLevelTable(i, [=](int c) { return c + (c - pivot) * v / 100; });
                         }});
    // Each strength runs twice, normally and in preview mode; both must match the same reference.
    for (int v : {-10000, -100, -33, 10, 80, 10000}) {
        cases.push_back({"saturation",
                         [v](RasterImage& i) {
                             RenderContext ctx;
                             return AdjustSaturation(i, v, ctx);
                         },
                         [v](RasterImage& i) { SaturationReference(i, v); }});
        // In preview mode no events run and the rows are rewritten in place.
        cases.push_back({"saturation in preview mode",
                         [v](RasterImage& i) {
                             RenderContext ctx;
                             ctx.SetPreviewMode(true);
                             return AdjustSaturation(i, v, ctx);
                         },
                         [v](RasterImage& i) { SaturationReference(i, v); }});
    }
    // In place: the same image is passed as source and destination.
    cases.push_back({"colour boost", [](RasterImage& i) { return ColourBoost(i, i); },
                     [](RasterImage& i) { HlsReference(i, BoostRule); }});
    cases.push_back({"vibrance", [](RasterImage& i) { return Vibrance(i, i, 55); },
                     [](RasterImage& i) { HlsReference(i, VibranceRule); }});
    for (const Case& c : cases)
        for (const RasterImage& picture : pictures) {
            RasterImage fast = picture, plain = picture;
            ASSERT_TRUE(c.fast(fast).ok()) << c.name;
            c.plain(plain);
            EXPECT_TRUE(fast.SamePixels(plain))
                << c.name << " on " << picture.width() << "x" << picture.height();
        }
}

// ---------------------------------------------------------------------------
// EqualizeHistogram

struct LevelCount {
    int level, count, expected;
};

// A one-row grey picture with `count` pixels of each level; checks where each maps.
void ExpectEqualized(const std::vector<LevelCount>& levels, float e) {
    int width = 0;
    // The width is the total pixel count, so a pixel of every run exists to check.
    for (const auto& l : levels) width += l.count;
    RasterImage img(width, 1);
    int x = 0;
    for (const auto& l : levels)
        for (int i = 0; i < l.count; ++i, ++x)
            img.SetPixel(x, 0, RgbColour(l.level, l.level, l.level));
    ASSERT_TRUE(EqualizeHistogram(img, e).ok());
    x = 0;
    for (const auto& l : levels) {
        EXPECT_EQ(PixelAt(img, x, 0), (Rgb{l.expected, l.expected, l.expected}))
            << "e " << e << " level " << l.level;
        x += l.count;
    }
}

TEST(EqualizeHistogram, SingleColourBecomesWhiteForAnyExponent) {
    // With one level present its cumulative weight equals the total weight, so it maps to 255 for
    // any exponent.
    for (float e : {0.0f, 0.2f, 0.23f, 0.3f, 1.0f, 2.5f}) ExpectEqualized({{77, 6, 255}}, e);
}

TEST(EqualizeHistogram, WeightsAreCountsToThePowerE) {
    // e = 1: weights 3 and 1, level 0 maps to trunc(255 * 3 / 4) = 191.
    ExpectEqualized({{0, 3, 191}, {255, 1, 255}}, 1.0f);
    // e = 0: every present level weighs 1, so 255 * 1 / 2 = 127.5 -> 127.
    ExpectEqualized({{0, 3, 127}, {255, 1, 255}}, 0.0f);
    // e = 0.5: sqrt(3) / (sqrt(3) + 1) * 255 = 161.66 -> 161.
    ExpectEqualized({{0, 3, 161}, {255, 1, 255}}, 0.5f);
}

TEST(EqualizeHistogram, SumsInSinglePrecision) {
    // Three equal weights 5^0.3: in double they would map to exactly 85 and 170, but
    // their single-precision total lies just above three weights, giving 84 and 169.
    ExpectEqualized({{50, 5, 84}, {100, 5, 169}, {150, 5, 255}}, 0.3f);
    ExpectEqualized({{50, 5, 85}, {100, 5, 170}, {150, 5, 255}}, 1.0f);
    // The top level maps to 255: 255 * cum / total multiplies first, and the single
    // total is exact in double (dividing first, or summing in double, gives 254).
    ExpectEqualized({{10, 1, 46}, {60, 2, 98}, {120, 3, 156}, {180, 2, 208}, {240, 1, 255}}, 0.2f);
}

TEST(EqualizeHistogram, EqualizesEachChannelOnItsOwn) {
    RasterImage img(2, 1);
    // Red is 10 in both pixels and blue 7 in both, so each maps to 255. Green has 0 and 255, one
    // pixel each, giving 127 and 255. Each channel is thus equalised on its own.
    img.SetPixel(0, 0, RgbColour(10, 0, 7));
    img.SetPixel(1, 0, RgbColour(10, 255, 7));
    img.SetFormat(PixelFormat::Bgra32);
    ASSERT_TRUE(EqualizeHistogram(img, 1.0f).ok());
    // Given Bgra32, the result comes back as 24 bits.
    EXPECT_EQ(img.format(), PixelFormat::Bgr24);
    EXPECT_EQ(PixelAt(img, 0, 0), (Rgb{255, 127, 255}));
    EXPECT_EQ(PixelAt(img, 1, 0), (Rgb{255, 255, 255}));
}

// ---------------------------------------------------------------------------
// RGB <-> HLS

TEST(RgbToHls, KnownColours) {
    struct Case {
        Rgb rgb;
        Hls hls;
    };
    // Hue runs 0..240, with red at 0, green at 80 and blue at 160. Greys have saturation 0 and hue
    // 160.
    const Case cases[] = {
        {{255, 0, 0}, {0, 240, 120}},
        {{0, 255, 0}, {80, 240, 120}},
        {{0, 0, 255}, {160, 240, 120}},
        {{128, 128, 128}, {160, 0, 120}},
        {{255, 255, 255}, {160, 0, 240}},
        {{0, 0, 0}, {160, 0, 0}},
        // L = 60255 / 510 = 118; S = (150 * 240 + 125) / 250 = 144;
        // Gd = 4075 / 150 = 27, Bd = 6075 / 150 = 40, H = Bd - Gd = 13.
        {{200, 100, 50}, {13, 144, 118}},
        // L = 212 > 120, so sum = 510 - 450 = 60 and S = 12030 / 60 = 200;
        // H = Bd - Gd = 24 - 40 = -16 + 240 = 224.
        {{250, 200, 220}, {224, 200, 212}},
    };
    for (const Case& c : cases) {
        const Hls out = RgbToHls(c.rgb.r, c.rgb.g, c.rgb.b);
        EXPECT_EQ(out, c.hls) << Show(c.rgb) << " gave H " << out.h << " S " << out.s << " L "
                              << out.l;
    }
}

TEST(HlsToRgb, KnownColours) {
    struct Case {
        Hls hls;
        Rgb rgb;
    };
    const Case cases[] = {
        {{0, 240, 120}, {255, 0, 0}},
        {{80, 240, 120}, {0, 255, 0}},
        {{160, 240, 120}, {0, 0, 255}},
        // Grey: 120 * 255 / 240 = 127.5 truncates to 127, not back to 128.
        {{160, 0, 120}, {127, 127, 127}},
        {{160, 0, 240}, {255, 255, 255}},
        // m2 = 45432 / 240 = 189, m1 = 47: red m2, green rising, blue m1.
        {{13, 144, 118}, {201, 99, 50}},
        // L > 120: m2 = 412 - 42520 / 240 = 235, m1 = 189; blue on the falling edge.
        {{224, 200, 212}, {250, 201, 220}},
    };
    for (const Case& c : cases) {
        const Rgb out = HlsToRgb(c.hls.h, c.hls.s, c.hls.l);
        EXPECT_EQ(out, c.rgb) << "H " << c.hls.h << " S " << c.hls.s << " L " << c.hls.l << " gave "
                              << Show(out);
    }
}

// The conversion as written with plain divisions, the reference for the faster one.
Hls RgbToHlsReference(int r, int g, int b) {
    const int maxC = std::max({r, g, b}), minC = std::min({r, g, b});
    // Lightness is (max + min) * 240 / 510, rounded by adding half the divisor.
    const int l = ((maxC + minC) * 240 + 255) / 510;
    // Equal channels are grey: hue 160, saturation 0, and no division by max - min.
    if (maxC == minC) return {160, 0, l};
    // Above lightness 120 saturation is measured against 510 - (max + min) instead of max + min.
    const int sum = l > 120 ? 510 - (maxC + minC) : maxC + minC;
    const int s = ((maxC - minC) * 240 + sum / 2) / sum;
    const int diff = maxC - minC;
    // Each channel's distance from the maximum, scaled so that a full sixth of the hue circle is
    // 40, rounded.
    const int rd = ((maxC - r) * 40 + diff / 2) / diff;
    const int gd = ((maxC - g) * 40 + diff / 2) / diff;
    const int bd = ((maxC - b) * 40 + diff / 2) / diff;
    int h = r == maxC ? bd - gd : (g == maxC ? 80 + rd - bd : 160 + gd - rd);
    // Hue is taken modulo 240; a result of exactly 240 is left as it is.
    if (h < 0) h += 240;
    if (h > 240) h -= 240;
    return {h, s, l};
}

TEST(RgbToHls, MatchesThePlainDivisionsOnAGridOfColours) {
    // A step of 3 reaches 255, so both extremes of each channel are included.
    for (int r = 0; r < 256; r += 3)
        for (int g = 0; g < 256; g += 3)
            for (int b = 0; b < 256; b += 3)
                ASSERT_EQ(RgbToHls(r, g, b), RgbToHlsReference(r, g, b))
                    << r << "," << g << "," << b;
    ASSERT_EQ(RgbToHls(255, 254, 0), RgbToHlsReference(255, 254, 0));
}

TEST(RgbToHls, ReciprocalDivisionIsExactOverItsWholeRange) {
    // The quotient can only come out too large just below a multiple of d, so checking
    // n = k * d - 1 and n = k * d for every k covers every n of the range.
    constexpr int kMaxNumerator = static_cast<int>(kExactDivMaxNumerator);
    // Every divisor up to kSmallDivMaxDivisor is paired with every k whose k * d - 1 stays within
    // the numerator limit.
    for (int d = 1; d <= kSmallDivMaxDivisor; ++d)
        for (int k = 1; k * d - 1 <= kMaxNumerator; ++k) {
            ASSERT_EQ(DivSmall(k * d - 1, d), k - 1) << k * d - 1 << " / " << d;
            if (k * d <= kMaxNumerator) {
                ASSERT_EQ(DivSmall(k * d, d), k) << k * d << " / " << d;
            }
        }
}

TEST(RgbToHls, StaysOnTheHlsScaleForEveryColourOfAGrid) {
    for (int r = 0; r < 256; r += 15)
        for (int g = 0; g < 256; g += 15)
            for (int b = 0; b < 256; b += 15) {
                // Each component must lie in 0..240, hue included.
                const Hls c = RgbToHls(r, g, b);
                ASSERT_TRUE(c.h >= 0 && c.h <= 240 && c.s >= 0 && c.s <= 240 && c.l >= 0 &&
                            c.l <= 240)
                    << r << "," << g << "," << b;
            }
}

// ---------------------------------------------------------------------------
// ColourBoost and Vibrance

TEST(ColourBoost, ExactPixels) {
    struct Case {
        Rgb in, expected;
    };
    const Case cases[] = {
        // (200, 100, 50) is H 13, S 144, L 118. S: 144 * (111 / 7 + 100) / 100 = 165;
        // L: 118 * (137 / 28 + 100) / 100 = 122. HlsToRgb(13, 165, 122): m2 = 287 - 84
        // = 203, m1 = 41 -> (216, 100, 44).
        {{200, 100, 50}, {216, 100, 44}},
        // Grey 128: S 0 stays, L 120 -> 120 * 104 / 100 = 124 -> 124 * 255 / 240 = 131.
        {{128, 128, 128}, {131, 131, 131}},
        // Black: S and L at 0 are left alone.
        {{0, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        // ColourBoost takes a source and a destination; here both are the same image.
        const Rgb out = OnePixel(c.in, [](RasterImage& img) { return ColourBoost(img, img); });
        EXPECT_EQ(out, c.expected) << Show(c.in) << " -> " << Show(out);
    }
}

TEST(Vibrance, ExactPixels) {
    struct Case {
        Rgb in, expected;
    };
    const Case cases[] = {
        // H 13, S 144, L 118. S: 144 * ((96 / 120) * 55 / 100 + 1) = 144 * 1.44 = 207.36
        // -> 207; L: 118 * (137 / 50 + 100) / 100 = 120. HlsToRgb(13, 207, 120) -> m2 224,
        // m1 16 -> (238, 89, 17).
        {{200, 100, 50}, {238, 89, 17}},
        // H 80 is not strictly inside 80..140, so the full strength applies: S 180 -> 229.
        {{38, 224, 40}, {16, 250, 16}},
        // H 160, S 60, L 11: 60 * 1.275 = 76.5 exactly, halves to even: 76 (77 gives (7, 7, 16)).
        {{9, 9, 15}, {9, 9, 15}},
        // H 160, S 180, L 11: in double, 0.5 * 55 / 100 + 1 makes 229.49999999999997 -> 229
        // (exact arithmetic would give 229.5 -> 230, which is (0, 0, 23)).
        {{3, 3, 21}, {1, 1, 22}},
        // H 82 is greenish: f = 55 * 3 / 5 = 33; S 100 -> 127.49999999999999 -> 127
        // (128 would give (22, 75, 26)).
        {{28, 68, 30}, {23, 74, 26}},
    };
    for (const Case& c : cases) {
        // Vibrance takes source, destination and strength; the first two are the same image here.
        const Rgb out = OnePixel(c.in, [](RasterImage& img) { return Vibrance(img, img, 55); });
        EXPECT_EQ(out, c.expected) << Show(c.in) << " -> " << Show(out);
    }
}

TEST(HlsColourSteps, WriteASeparateOutputOfTheInputsSize) {
    const RasterImage src = test::RandomPicture(6, 4, 3);
    for (int v : {55, -100}) {
        // dst starts at 1 x 1, or empty for ColourBoost. The output must still equal the in-place
        // result, so dst is given the input's size.
        RasterImage inPlace = src, dst(1, 1);
        ASSERT_TRUE(Vibrance(inPlace, inPlace, v).ok());
        ASSERT_TRUE(Vibrance(src, dst, v).ok());
        EXPECT_TRUE(dst.SamePixels(inPlace)) << "v " << v;
    }
    RasterImage inPlace = src, dst;
    ASSERT_TRUE(ColourBoost(inPlace, inPlace).ok());
    ASSERT_TRUE(ColourBoost(src, dst).ok());
    EXPECT_TRUE(dst.SamePixels(inPlace));
}

TEST(HlsColourSteps, HandlePicturesTallerThan15001Rows) {
    RasterImage img = Filled(1, 15010, {200, 100, 50});
    RasterImage boosted;
    ASSERT_TRUE(ColourBoost(img, boosted).ok());
    ASSERT_TRUE(Vibrance(img, img, 55).ok());
    // Rows on both sides of 15001 must match the single-pixel results of the exact-pixel tests.
    for (int y : {0, 15000, 15001, 15009}) {
        EXPECT_EQ(PixelAt(img, 0, y), (Rgb{238, 89, 17})) << y;
        EXPECT_EQ(PixelAt(boosted, 0, y), (Rgb{216, 100, 44})) << y;
    }
}

// ---------------------------------------------------------------------------
// LocalContrast

// The plain formulation: the padded picture built copy by copy, then 81 reads per
// channel for every pixel.
RasterImage LocalContrastReference(const RasterImage& img, int v, const MeanColourRgb& mean) {
    const int w = img.width(), h = img.height();
    // Black is the starting value of the padded image; wherever no copy lands, it stays black.
    RasterImage padded(w + 18, h + 18);
    // Later copies overwrite earlier ones. For images at least 9 wide and tall, the left and top
    // margins hold the first nine columns and rows, the image itself sits at offset 9, and the
    // right and bottom margins stay black.
    for (auto [ox, oy] : {std::pair{0, 0}, {9, 0}, {0, 9}, {9, 9}})
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) padded.SetPixel(x + ox, y + oy, img.GetPixel(x, y));
    RasterImage out = img;
    // The last row and column are never rewritten and keep their input values.
    for (int y = 0; y + 1 < h; ++y)
        for (int x = 0; x + 1 < w; ++x) {
            int sum[3] = {0, 0, 0};
            for (int by = y + 5; by <= y + 13; ++by)
                for (int bx = x + 5; bx <= x + 13; ++bx) {
                    const Colour c = padded.GetPixel(bx, by);
                    sum[0] += ColourRed(c);
                    sum[1] += ColourGreen(c);
                    sum[2] += ColourBlue(c);
                }
            const Colour centre = padded.GetPixel(x + 9, y + 9);
            const int value[3] = {ColourRed(centre), ColourGreen(centre), ColourBlue(centre)};
            int result[3];
            for (int ch = 0; ch < 3; ++ch) {
                // The 9 x 9 block holds 81 pixels; removing the centre leaves 80.
                const int local = (sum[ch] - value[ch]) / 80;
                // The local mean is weighted two to one against the picture's mean colour.
                const int64_t m = (2 * local + mean[ch]) / 3;
                const int64_t r = value[ch] + v * (value[ch] - m) / 100;
                result[ch] = static_cast<int>(std::clamp<int64_t>(r, 0, 255));
            }
            out.SetPixel(x, y, RgbColour(result[0], result[1], result[2]));
        }
    return out;
}

TEST(LocalContrast, MatchesThePlainFormulationOnRandomAndPhotoLikeImages) {
    struct Size {
        int w, h;
    };
    // The sizes include single pixels, single rows and columns, and shapes smaller than the
    // 9-pixel margin.
    const Size sizes[] = {{1, 1},   {2, 2},   {10, 3},  {3, 10}, {4, 4}, {8, 8}, {9, 9},
                          {10, 10}, {17, 12}, {31, 29}, {64, 5}, {1, 7}, {7, 1}};
    const MeanColourRgb fixedMean = {0, 128, 255};
    uint32_t seed = 100;
    for (const Size& s : sizes) {
        const RasterImage img = test::RandomPicture(s.w, s.h, ++seed);
        for (int v : {-50, 0, 60, 200}) {
            // Each image is tried with its own mean and with a fixed mean whose channels differ
            // widely.
            for (const MeanColourRgb& mean : {MeanColour(img), fixedMean}) {
                RasterImage fast = img;
                ASSERT_TRUE(LocalContrast(fast, v, mean).ok());
                ASSERT_TRUE(fast.SamePixels(LocalContrastReference(img, v, mean)))
                    << s.w << "x" << s.h << " v " << v;
            }
        }
    }
    // Large enough for the row-parallel path, whole and in bands of 25 rows (busy).
    for (bool busy : {false, true}) {
        const RasterImage photo = bench::MakeBenchImage(busy ? 700 : 300, busy ? 60 : 230);
        RasterImage fast = photo;
        RenderContext ctx;
        ctx.State().busy = busy;
        ASSERT_TRUE(LocalContrast(fast, 120, MeanColour(photo), &ctx).ok());
        EXPECT_TRUE(fast.SamePixels(LocalContrastReference(photo, 120, MeanColour(photo))));
        // The photo must actually change, so a filter that did nothing could not match the
        // reference by chance.
        EXPECT_FALSE(fast.SamePixels(photo));
    }
}

TEST(LocalContrast, FlatImageAgainstTheBlackPadding) {
    // Flat 100, mean colour 40, v 50. Inside: local 100, mean (200 + 40) / 3 = 80,
    // 100 + 50 * 20 / 100 = 110. Towards the right and bottom the block reaches the
    // black margin: with 6 of 9 columns inside, local = (5400 - 100) / 80 = 66,
    // mean 57 and 100 + 50 * 43 / 100 = 121.
    RasterImage img = Filled(20, 20, {100, 100, 100});
    ASSERT_TRUE(LocalContrast(img, 50, {40, 40, 40}).ok());
    // At x = 16, 8 of the 9 block columns are inside: local (7200 - 100) / 80 = 88, mean (176 +
    // 40) / 3 = 72, and 100 + 50 * 28 / 100 = 114. At x = 19, the last column, the pixel is left
    // untouched.
    const int row10[] = {110, 110, 110, 114, 118, 121, 100};  // x = 0, 10, 15..19
    const int xs[] = {0, 10, 15, 16, 17, 18, 19};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(PixelAt(img, xs[i], 10).r, row10[i]) << "x " << xs[i];
    EXPECT_EQ(PixelAt(img, 0, 0).g, 110) << "the left and top margins repeat the image";
    EXPECT_EQ(PixelAt(img, 18, 18).b, 129) << "6 x 6 inside: local 43, mean 42";
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(PixelAt(img, 19, i), (Rgb{100, 100, 100})) << "last column, row " << i;
        EXPECT_EQ(PixelAt(img, i, 19), (Rgb{100, 100, 100})) << "last row, column " << i;
    }
}

TEST(LocalContrast, SmallImagesSeeBlackWhereNoCopyReaches) {
    // 4 x 4: of the block 5..13 only 9..12 holds a copy in each direction, so 16 of
    // the 81 pixels are 100: local (1600 - 100) / 80 = 18, mean (36 + 40) / 3 = 25,
    // 100 + 50 * 75 / 100 = 137.
    RasterImage img = Filled(4, 4, {100, 100, 100});
    ASSERT_TRUE(LocalContrast(img, 50, {40, 40, 40}).ok());
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            const int expected = (x == 3 || y == 3) ? 100 : 137;
            EXPECT_EQ(PixelAt(img, x, y), (Rgb{expected, expected, expected})) << x << "," << y;
        }
}

TEST(LocalContrast, LetsEventsRunEvery25RowsOnlyWhileBusy) {
    struct Case {
        int height;
        bool busy;
        int eventRuns;
    };
    // Event runs grow as (height - 1) / 25 rounded up: height 26 gives 1, 27 gives 2, 52 gives 3.
    // Height 1 gives none, and no runs happen when not busy.
    const Case cases[] = {{1, true, 0},  {2, true, 1},  {26, true, 1}, {27, true, 2},
                          {51, true, 2}, {52, true, 3}, {60, false, 0}};
    for (const Case& c : cases) {
        RasterImage img = test::RandomPicture(3, c.height, 9);
        RenderContext ctx;
        ctx.State().busy = c.busy;
        int runs = 0;
        ctx.SetEventHook([&] {
            ++runs;
            ctx.RequestCancel();  // not interruptible: every row is still done
        });
        const RasterImage expected = LocalContrastReference(img, 70, {90, 90, 90});
        ASSERT_TRUE(LocalContrast(img, 70, {90, 90, 90}, &ctx).ok());
        EXPECT_EQ(runs, c.eventRuns) << "height " << c.height;
        // Despite the cancellations, every pixel must still equal the reference.
        EXPECT_TRUE(img.SamePixels(expected)) << "height " << c.height;
    }
}

// ---------------------------------------------------------------------------
// AdaptiveContrast

// The plain formulation over `read` (the input, or the output itself when in place).
void AdaptiveContrastReference(const RasterImage& src, RasterImage& dst, int v) {
    const bool inPlace = &src == &dst;
    // The loops skip two pixels on every side, so the border keeps its input values.
    for (int y = 2; y < src.height() - 2; ++y)
        for (int x = 2; x < src.width() - 2; ++x) {
            // In place, reads come from dst, where rows above and pixels to the left already hold
            // new values.
            const RasterImage& read = inPlace ? dst : src;
            int sum[3] = {0, 0, 0};
            for (int j = -2; j <= 2; ++j)
                for (int i = -2; i <= 2; ++i) {
                    // The centre column and the main diagonal are skipped, nine positions in all,
                    // leaving 16 pixels summed.
                    if (i == 0 || i == j) continue;
                    const Rgb p = PixelAt(read, x + i, y + j);
                    sum[0] += p.r;
                    sum[1] += p.g;
                    sum[2] += p.b;
                }
            const Rgb c = PixelAt(read, x, y);
            const int value[3] = {c.r, c.g, c.b};
            // The 16-pixel sum is divided by 24, as in the worked flat-grey example below.
            const int m[3] = {sum[0] / 24, sum[1] / 24, sum[2] / 24};
            const int d = std::abs((value[0] - m[0]) + (value[1] - m[1]) + (value[2] - m[2])) / 3;
            int out[3];
            for (int ch = 0; ch < 3; ++ch)
                out[ch] = std::clamp(value[ch] + (value[ch] - m[ch]) * d / (256 - v), 0, 255);
            dst.SetPixel(x, y, RgbColour(out[0], out[1], out[2]));
        }
}

TEST(AdaptiveContrast, InPlaceReadsTheReplacedPixels) {
    // Grey 100 with one pixel of 250 at (2, 2), v = 0. (2, 2): neighbours 100, m = 66,
    // d = 184, 250 + 184 * 184 / 256 clamps to 255. (3, 2) reads (2, 2): from the input
    // (250) m = 1750 / 24 = 72, d = 28, 100 + 784 / 256 = 103; in place (255) m = 1755 / 24
    // = 73, d = 27, 100 + 729 / 256 = 102.
    RasterImage src = Filled(6, 5, {100, 100, 100});
    src.SetPixel(2, 2, RgbColour(250, 250, 250));
    RasterImage separate = src;
    ASSERT_TRUE(AdaptiveContrast(src, separate, 0).ok());
    RasterImage inPlace = src;
    ASSERT_TRUE(AdaptiveContrast(inPlace, inPlace, 0).ok());
    EXPECT_EQ(PixelAt(separate, 2, 2), (Rgb{255, 255, 255}));
    EXPECT_EQ(PixelAt(inPlace, 2, 2), (Rgb{255, 255, 255}));
    EXPECT_EQ(PixelAt(separate, 3, 2), (Rgb{103, 103, 103}));
    EXPECT_EQ(PixelAt(inPlace, 3, 2), (Rgb{102, 102, 102}));
}

TEST(AdaptiveContrast, MatchesThePlainFormulationInPlaceAndSeparately) {
    const RasterImage images[] = {test::RandomPicture(5, 5, 1), test::RandomPicture(13, 9, 2),
                                  test::RandomPicture(40, 33, 3), bench::MakeBenchImage(96, 72),
                                  test::RandomPicture(4, 30, 4),
                                  // large enough for the row-parallel path
                                  bench::MakeBenchImage(320, 240)};
    for (const RasterImage& src : images) {
        // Strengths include 255, the smallest divisor, and -300, a negative one.
        for (int v : {20, 25, -300, 255}) {
            RasterImage inPlace = src, inPlaceRef = src;
            ASSERT_TRUE(AdaptiveContrast(inPlace, inPlace, v).ok());
            AdaptiveContrastReference(inPlaceRef, inPlaceRef, v);
            EXPECT_TRUE(inPlace.SamePixels(inPlaceRef)) << src.width() << "x" << src.height();

            RasterImage separate = src, separateRef = src;
            ASSERT_TRUE(AdaptiveContrast(src, separate, v).ok());
            AdaptiveContrastReference(src, separateRef, v);
            EXPECT_TRUE(separate.SamePixels(separateRef)) << src.width() << "x" << src.height();
        }
    }
    RasterImage inPlace = images[2], separate = images[2];
    ASSERT_TRUE(AdaptiveContrast(inPlace, inPlace, 20).ok());
    ASSERT_TRUE(AdaptiveContrast(images[2], separate, 20).ok());
    // On a random picture, reading replaced pixels must change the result, so the in-place path is
    // really exercised.
    EXPECT_FALSE(inPlace.SamePixels(separate));
}

bool OnBorder(const RasterImage& img, int x, int y) {
    // Pixels within two of any edge are the border that AdaptiveContrast leaves unchanged.
    return x < 2 || y < 2 || x >= img.width() - 2 || y >= img.height() - 2;
}

TEST(AdaptiveContrast, FlatGreyInteriorChangesAndTheBorderStays) {
    // Sixteen 128s divided by 24: m = 85, d = 43, 128 + 43 * 43 / 236 = 135 (v = 20).
    const RasterImage flat = Filled(9, 8, {128, 128, 128});
    RasterImage separate = flat;
    ASSERT_TRUE(AdaptiveContrast(flat, separate, 20).ok());
    RasterImage inPlace = flat;
    ASSERT_TRUE(AdaptiveContrast(inPlace, inPlace, 20).ok());
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 9; ++x) {
            const bool border = OnBorder(flat, x, y);
            EXPECT_EQ(PixelAt(separate, x, y).r, border ? 128 : 135) << x << "," << y;
            if (border)
                EXPECT_EQ(PixelAt(inPlace, x, y).g, 128) << x << "," << y;
            else
                EXPECT_GT(PixelAt(inPlace, x, y).g, 128) << x << "," << y;
        }
}

TEST(AdaptiveContrast, HandlesPicturesTallerThan15001Rows) {
    const RasterImage flat = Filled(5, 15010, {128, 128, 128});
    RasterImage dst = flat;
    ASSERT_TRUE(AdaptiveContrast(flat, dst, 20).ok());
    // Row 15007 is the last interior row; 15008 lies in the bottom border and keeps 128.
    EXPECT_EQ(PixelAt(dst, 2, 15007).b, 135);
    EXPECT_EQ(PixelAt(dst, 2, 15008).b, 128);
}

// ---------------------------------------------------------------------------
// MeanColour

TEST(MeanColour, TruncatedMeanPerChannel) {
    RasterImage img(3, 1);
    img.SetPixel(0, 0, RgbColour(10, 20, 255));
    img.SetPixel(1, 0, RgbColour(11, 21, 255));
    img.SetPixel(2, 0, RgbColour(11, 0, 254));
    EXPECT_EQ(MeanColour(img), (MeanColourRgb{10, 13, 254}));  // 32/3, 41/3, 764/3
    // An empty image gives zeros, with no division by a zero pixel count.
    EXPECT_EQ(MeanColour(RasterImage()), (MeanColourRgb{0, 0, 0}));
}

TEST(MeanColour, SumsBeyondThirtyTwoBits) {
    // 9 million white pixels sum to 2.3e9 per channel, more than a 32-bit int holds.
    const RasterImage white = Filled(3000, 3000, {255, 254, 1});
    EXPECT_EQ(MeanColour(white), (MeanColourRgb{255, 254, 1}));
}

// ---------------------------------------------------------------------------
// Bad arguments

TEST(ToneArguments, BadInputIsRefusedAndLeavesThePictureUntouched) {
    struct Case {
        const char* name;
        PixelFormat format;
        std::function<Status(RasterImage&)> call;
    };
    // Each case must fail with a non-empty message and leave the picture as it was. The cases
    // cover 32-bit input to steps given only 24-bit, strengths past 100 or kToneStrengthLimit, a
    // pivot of 256, a mean channel of 300, NaN and 3.5 exponents, adaptive v 256, a 3 x 3 source
    // with an 8 x 8 destination, and vibrance -101.
    const Case cases[] = {
        {"invert Bgra32", PixelFormat::Bgra32, [](RasterImage& i) { return InvertColours(i); }},
        {"brightness 101", PixelFormat::Bgr24,
         [](RasterImage& i) { return AdjustBrightness(i, 101); }},
        {"brightness -101 on Bgra32", PixelFormat::Bgra32,
         [](RasterImage& i) { return AdjustBrightness(i, -101); }},
        {"contrast pivot 256", PixelFormat::Bgr24,
         [](RasterImage& i) { return AdjustContrast(i, 256, 10); }},
        {"contrast v", PixelFormat::Bgr24,
         [](RasterImage& i) { return AdjustContrast(i, 127, kToneStrengthLimit + 1); }},
        {"saturation Bgra32", PixelFormat::Bgra32,
         [](RasterImage& i) {
             RenderContext ctx;
             return AdjustSaturation(i, 10, ctx);
         }},
        {"local contrast mean", PixelFormat::Bgr24,
         [](RasterImage& i) {
             return LocalContrast(i, 10, {0, 300, 0});
         }},
        {"equalize NaN", PixelFormat::Bgra32,
         [](RasterImage& i) {
             return EqualizeHistogram(i, std::numeric_limits<float>::quiet_NaN());
         }},
        {"equalize 3.5", PixelFormat::Bgr24,
         [](RasterImage& i) { return EqualizeHistogram(i, 3.5f); }},
        {"adaptive v 256", PixelFormat::Bgr24,
         [](RasterImage& i) { return AdaptiveContrast(i, i, 256); }},
        {"adaptive dst size", PixelFormat::Bgr24,
         [](RasterImage& i) {
             RasterImage dst(3, 3);
             return AdaptiveContrast(dst, i, 10);
         }},
        {"vibrance -101", PixelFormat::Bgr24, [](RasterImage& i) { return Vibrance(i, i, -101); }},
        {"colour boost Bgra32", PixelFormat::Bgra32,
         [](RasterImage& i) { return ColourBoost(i, i); }},
    };
    for (const Case& c : cases) {
        RasterImage img = test::RandomPicture(8, 8, 77);
        // The format is set before the copy, so the comparison covers a converted picture as well.
        img.SetFormat(c.format);
        const RasterImage before = img;
        const Status s = c.call(img);
        EXPECT_FALSE(s.ok()) << c.name;
        EXPECT_FALSE(s.message().empty()) << c.name;
        EXPECT_TRUE(img.SamePixels(before)) << c.name;
    }
}

}  // namespace
}  // namespace bv
