// Frame and text settings between the settings file and the finishing steps.

#include "document/finishing_settings.h"

#include <gtest/gtest.h>

namespace bv {
namespace {

TEST(FinishingSettingsTest, StoredFrameSettingsRoundTrip) {
    FrameSettings f;
    f.kind = kTriptychFrame;
    f.fillColour = RgbColour(10, 20, 30);
    f.lineColour = RgbColour(200, 100, 50);
    f.margin = 321;
    f.panelSpacing = 44;
    f.realisticNumber = 7;
    f.colouredNumber = 4;
    f.redTint = -255;
    f.greenTint = 12;
    f.blueTint = 255;
    FrameWindowSettings stored;
    // Margin and panel spacing are stored as decimal text.
    StoreFrameSettings(f, stored);
    EXPECT_EQ(stored.marginText, "321");
    EXPECT_EQ(stored.panelSpacingText, "44");
    // Reading back restores every field, including tints at both ends, -255 and 255, and the
    // result passes validation.
    const FrameSettings back = FrameSettingsFromStored(stored);
    EXPECT_EQ(back.kind, f.kind);
    EXPECT_EQ(back.fillColour, f.fillColour);
    EXPECT_EQ(back.lineColour, f.lineColour);
    EXPECT_EQ(back.margin, f.margin);
    EXPECT_EQ(back.panelSpacing, f.panelSpacing);
    EXPECT_EQ(back.realisticNumber, 7);
    EXPECT_EQ(back.colouredNumber, 4);
    EXPECT_EQ(back.redTint, -255);
    EXPECT_EQ(back.blueTint, 255);
    EXPECT_TRUE(ValidateFrameSettings(back).ok());
}

TEST(FinishingSettingsTest, StoredFrameValuesOutOfRangeKeepTheDefaults) {
    struct Case {
        const char* margin;
        const char* spacing;
        int expectedMargin;
        int expectedSpacing;
    };
    // Margins of 0..5000 and spacings of 0..500 are accepted. Anything past those bounds, text
    // with a non-digit or leading space, or an empty string falls back to 150 and 75.
    const Case cases[] = {
        {"150", "75", 150, 75},       {"0", "0", 0, 0},       {"5000", "500", 5000, 500},
        {"5001", "501", 150, 75},     {"12a", "-3", 150, 75}, {"", " 7", 150, 75},
        {"000042", "99999", 150, 75},  // more than five digits; a number out of range
    };
    for (const Case& c : cases) {
        FrameWindowSettings stored;
        stored.marginText = c.margin;
        stored.panelSpacingText = c.spacing;
        const FrameSettings f = FrameSettingsFromStored(stored);
        EXPECT_EQ(f.margin, c.expectedMargin) << c.margin;
        EXPECT_EQ(f.panelSpacing, c.expectedSpacing) << c.spacing;
    }
    FrameWindowSettings odd;
    odd.frameIndex = 9;
    odd.realisticFrame = 13;
    odd.colouredFrame = 0;
    odd.redTint = 300;
    odd.fillColour = -5;
    // The out-of-range frame index and fill colour fall back to the FrameSettings defaults, both
    // frame numbers to 1, and the tint of 300 to 0. The result still validates.
    const FrameSettings f = FrameSettingsFromStored(odd);
    EXPECT_EQ(f.kind, FrameSettings{}.kind);
    EXPECT_EQ(f.realisticNumber, 1);
    EXPECT_EQ(f.colouredNumber, 1);
    EXPECT_EQ(f.redTint, 0);
    EXPECT_EQ(f.fillColour, FrameSettings{}.fillColour);
    EXPECT_TRUE(ValidateFrameSettings(f).ok());
    odd.frameIndex = -1;  // nothing chosen yet: kept, it draws a margin only
    EXPECT_EQ(FrameSettingsFromStored(odd).kind, -1);
}

TEST(FinishingSettingsTest, StoredTextSettingsRoundTripAndRejectBadValues) {
    TextSettings t;
    t.text = "Summer 2026";
    t.anchor = 0;
    t.x = 40;
    t.y = 55;
    t.fontName = "DejaVu Serif";
    t.fontSize = 36;
    t.style.italic = true;
    t.colour = static_cast<int>(RgbColour(255, 0, 0));
    t.shadow = false;
    t.opacity = 128;
    TextWindowSettings stored;
    StoreTextSettings(t, stored);
    // Reading back with t as the current settings gives t exactly.
    EXPECT_EQ(TextSettingsFromStored(stored, t), t);
    // Shadow and opacity are not stored: they come from the current settings.
    const TextSettings fresh = TextSettingsFromStored(stored);
    EXPECT_TRUE(fresh.shadow);
    EXPECT_EQ(fresh.opacity, kOpaqueText);

    stored.anchor = 12;
    stored.fontSize = 0;
    stored.colour = 0x1000000;
    stored.text = "two\nlines";
    stored.fontName.clear();
    // An anchor of 12, a font size of 0 and a colour above 0xFFFFFF each become kTextUnset. Text
    // with a line break becomes kDefaultText and an empty font name becomes kDefaultFontName, and
    // the outcome still validates.
    const TextSettings bad = TextSettingsFromStored(stored);
    EXPECT_EQ(bad.anchor, kTextUnset);
    EXPECT_EQ(bad.fontSize, kTextUnset);
    EXPECT_EQ(bad.colour, kTextUnset);
    EXPECT_EQ(bad.text, kDefaultText);
    EXPECT_EQ(bad.fontName, kDefaultFontName);
    EXPECT_TRUE(ValidateTextSettings(bad).ok());
}

}  // namespace
}  // namespace bv
