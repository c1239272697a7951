/*
 * Checks how the frame options of the render command are parsed with CLI11 and turned into frame
 * settings. Each check builds a fresh CLI::App, registers the options into a FrameArgs with
 * AddFrameOptions, parses a word list, then calls ApplyFrameArgs, which returns a Status and fills
 * the settings and the add-frame flag. Accepted cases check the chosen kind and the options that
 * belong to it. Refused cases check the message and that the settings and the flag stay as they
 * were. ApplyFramePicture is checked on its own with a picture path that cannot be read.
 */
#include <gtest/gtest.h>

#include <CLI/CLI.hpp>

#include <algorithm>
#include <string>
#include <vector>

#include "cli/frame_args.h"

namespace bv::cli {
namespace {

// Gathers what ApplyFrameArgs hands back so each case checks one value. addFrame starts false, so
// a call that never sets it reads as no frame.
struct Parsed {
    Status status;
    FrameSettings settings;
    bool addFrame = false;
};

// Parses the words as `render` options and applies them over the defaults.
Parsed ParseFrameWords(std::vector<std::string> words) {
    CLI::App app;
    FrameArgs args;
    AddFrameOptions(&app, args);
    // The vector is taken by value, so reversing it here leaves the caller's case list in its
    // written order.
    std::reverse(words.begin(), words.end());  // CLI11 takes the arguments last first
    app.parse(words);
    Parsed p;
    // p.settings starts as a default FrameSettings, so any field a case does not name must still
    // hold its default afterwards.
    p.status = ApplyFrameArgs(args, p.settings, p.addFrame);
    return p;
}

TEST(FrameArgs, AppliesTheOptionsOfTheChosenKind) {
    const FrameSettings defaults;
    struct Case {
        std::vector<std::string> words;
        // A plain function pointer is enough because none of the lambdas capture anything.
        void (*expect)(const FrameSettings&);
    };
    // Together the cases show that a kind is accepted by name in any letter case, by number ("1"
    // gives the lined kind), as "colored" and as "Horizontal triptych". A colour is accepted with
    // or without a leading '#'. A margin of 0 and a margin of 5000 are both accepted.
    const Case cases[] = {
        {{"--frame", "simple"}, [](const FrameSettings& s) { EXPECT_EQ(s.kind, kSimpleFrame); }},
        {{"--frame", "1", "--frame-margin", "0", "--frame-fill", "#102030", "--frame-line",
          "ffeedd"},
         [](const FrameSettings& s) {
             EXPECT_EQ(s.kind, kLinedFrame);
             EXPECT_EQ(s.margin, 0);
             EXPECT_EQ(s.fillColour, RgbColour(0x10, 0x20, 0x30));
             EXPECT_EQ(s.lineColour, RgbColour(0xff, 0xee, 0xdd));
         }},
        {{"--frame", "Realistic", "--frame-number", "12", "--frame-margin", "5000"},
         [](const FrameSettings& s) {
             EXPECT_EQ(s.kind, kRealisticFrame);
             EXPECT_EQ(s.realisticNumber, 12);
             // Only --frame-number 12 is given, yet colouredNumber stays 1, so for the realistic
             // kind the number goes to realisticNumber alone.
             EXPECT_EQ(s.colouredNumber, 1);
             EXPECT_EQ(s.margin, 5000);
         }},
        {{"--frame", "colored", "--frame-number", "5", "--frame-tint", "255,-255,+7"},
         [](const FrameSettings& s) {
             EXPECT_EQ(s.kind, kColouredFrame);
             EXPECT_EQ(s.colouredNumber, 5);
             EXPECT_EQ(s.redTint, 255);
             // "-255" and "+7" show that each tint value may carry a sign, and 255 and -255 are
             // both accepted as tint values.
             EXPECT_EQ(s.greenTint, -255);
             EXPECT_EQ(s.blueTint, 7);
         }},
        {{"--frame", "triptych", "--frame-spacing", "500"},
         [](const FrameSettings& s) {
             EXPECT_EQ(s.kind, kTriptychFrame);
             EXPECT_EQ(s.panelSpacing, 500);
         }},
        {{"--frame", "Horizontal triptych"},
         [](const FrameSettings& s) { EXPECT_EQ(s.kind, kTriptychFrame); }},
        {{"--frame", "brushstrokes"},
         [](const FrameSettings& s) { EXPECT_EQ(s.kind, kBrushstrokesFrame); }},
        {{"--frame", "custom", "--frame-autofit", "OFF", "--frame-picture", "x.png"},
         [](const FrameSettings& s) {
             EXPECT_EQ(s.kind, kCustomFrame);
             EXPECT_FALSE(s.autoFit);
         }},
    };
    for (const Case& c : cases) {
        // The second word is the kind in every case, so it labels the case that failed.
        SCOPED_TRACE(c.words[1]);
        const Parsed p = ParseFrameWords(c.words);
        ASSERT_TRUE(p.status.ok()) << p.status.message();
        EXPECT_TRUE(p.addFrame);
        c.expect(p.settings);
    }
    // With no words at all the parse succeeds and no frame is added. A margin equal to the default
    // shows that nothing was applied.
    const Parsed none = ParseFrameWords({});
    EXPECT_TRUE(none.status.ok());
    EXPECT_FALSE(none.addFrame);
    EXPECT_EQ(none.settings.margin, defaults.margin);
}

TEST(FrameArgs, RefusesBadValuesAndOptionsOfAnotherKind) {
    struct Case {
        std::vector<std::string> words;
        const char* message;
    };
    // Messages are matched as substrings. The cases cover values just past their ranges (7, 5001,
    // -1, 13, 6, 256, 501), a five-digit colour and a non-hex colour, an option given without
    // --frame, and options that belong to a kind other than the one chosen.
    const Case cases[] = {
        {{"--frame", "7"}, "--frame takes a kind 0 to 6, not 7"},
        {{"--frame", "oval"}, "unknown frame 'oval'"},
        {{"--frame-margin", "10"}, "need --frame KIND"},
        {{"--frame", "0", "--frame-margin", "5001"}, "--frame-margin takes 0 to 5000, not 5001"},
        {{"--frame", "0", "--frame-margin", "-1"}, "--frame-margin takes 0 to 5000, not -1"},
        {{"--frame", "0", "--frame-fill", "12345"}, "--frame-fill: a colour is six hexadecimal"},
        {{"--frame", "0", "--frame-fill", "12345g"}, "--frame-fill: a colour is six hexadecimal"},
        {{"--frame", "0", "--frame-line", "ffffff"}, "--frame-line applies only to the lined"},
        {{"--frame", "lined", "--frame-number", "2"}, "--frame-number applies to the realistic"},
        {{"--frame", "realistic", "--frame-number", "13"}, "--frame-number takes 1 to 12, not 13"},
        {{"--frame", "coloured", "--frame-number", "6"}, "--frame-number takes 1 to 5, not 6"},
        {{"--frame", "coloured", "--frame-tint", "1,2"}, "--frame-tint takes three values"},
        {{"--frame", "coloured", "--frame-tint", "1,x,2"}, "--frame-tint takes three whole"},
        {{"--frame", "coloured", "--frame-tint", "0,256,0"},
         "--frame-tint takes -255 to 255, not 256"},
        {{"--frame", "realistic", "--frame-tint", "0,0,0"}, "applies only to the coloured"},
        {{"--frame", "triptych", "--frame-spacing", "501"},
         "--frame-spacing takes 0 to 500, not 501"},
        {{"--frame", "lined", "--frame-spacing", "5"}, "applies only to the triptych"},
        {{"--frame", "lined", "--frame-picture", "a.png"}, "applies only to the custom"},
        {{"--frame", "custom", "--frame-autofit", "yes"}, "--frame-autofit takes on or off"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        CLI::App app;
        FrameArgs args;
        AddFrameOptions(&app, args);
        // Reverse iterators build the backwards copy here because the case's vector is const.
        std::vector<std::string> words(c.words.rbegin(), c.words.rend());
        app.parse(words);
        FrameSettings settings;
        // The margin is preset to 33, a value no case sets, so the check below shows that a
        // refused call writes nothing into the settings. addFrame must likewise stay false.
        settings.margin = 33;
        bool addFrame = false;
        const Status s = ApplyFrameArgs(args, settings, addFrame);
        EXPECT_NE(s.message().find(c.message), std::string::npos) << s.message();
        EXPECT_EQ(settings.margin, 33);
        EXPECT_FALSE(addFrame);
    }
}

TEST(FrameArgs, AnUnreadableFramePictureIsReported) {
    FrameArgs args;
    // The fields are set directly, skipping the parser, so only ApplyFramePicture is exercised.
    args.kind = "custom";
    args.picture = "/nonexistent/frame.png";
    CustomFramePicture picture;
    const Status s = ApplyFramePicture(args, picture);
    EXPECT_NE(s.message().find("/nonexistent/frame.png"), std::string::npos) << s.message();
    // After the failed load the picture is still the built-in one, and the message names the
    // unreadable path.
    EXPECT_TRUE(picture.builtIn());
    // A default FrameArgs names no picture, so there is nothing to load and the call succeeds.
    EXPECT_TRUE(ApplyFramePicture(FrameArgs{}, picture).ok());
}

}  // namespace
}  // namespace bv::cli
