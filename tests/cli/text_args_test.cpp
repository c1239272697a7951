/*
 * Checks the text options of the render command. CLI11 parses the words into TextArgs through
 * AddTextOptions, and ApplyTextArgs turns them into TextSettings plus a flag saying whether text
 * is added. Accepted cases compare the whole settings with an expected value, so every field not
 * named must keep its default. Refused cases check that the message names the option and that the
 * settings stay at their defaults with no text added.
 */
#include <gtest/gtest.h>

#include <CLI/CLI.hpp>

#include <vector>

#include "cli/text_args.h"

namespace bv::cli {
namespace {

struct Parsed {
    Status status;
    TextSettings settings;
    bool addText = false;
};

// Parses the arguments of `render` and applies the text options to default settings.
Parsed ParseAndApply(std::vector<std::string> args) {
    CLI::App app;
    TextArgs textArgs;
    AddTextOptions(&app, textArgs);
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    app.parse(reversed);  // CLI11 takes the arguments last first
    Parsed p;
    p.status = ApplyTextArgs(textArgs, p.settings, p.addText);
    return p;
}

TEST(TextArgsTest, OptionsSetTheTextSettings) {
    struct Case {
        std::vector<std::string> args;
        TextSettings expected;
    };
    TextSettings full;
    full.text = "Hello";
    full.fontName = "DejaVu Serif";
    full.fontSize = 30;
    full.style = {true, true, true, true};
    // "FF8001" is read as red FF, green 80, blue 01 and stored as the integer that RgbColour
    // gives.
    full.colour = static_cast<int>(RgbColour(0xFF, 0x80, 0x01));
    full.anchor = 0;
    full.x = 12;
    full.y = 34;
    full.opacity = 128;
    full.shadow = false;
    TextSettings anchored;
    anchored.text = "שלום";
    anchored.anchor = 5;
    anchored.style.italic = true;
    // The option text is RRGGBB, but the stored integer has red in the low byte, so "#ff0000"
    // becomes 0x0000FF.
    anchored.colour = 0x0000FF;  // red in the low byte
    TextSettings positioned;
    // An empty --text still counts as text to add. Anchor 0 together with --text-pos 0,7 sets x to
    // 0 and y to 7.
    positioned.text = "";
    positioned.anchor = 0;
    positioned.x = 0;
    positioned.y = 7;
    const Case cases[] = {
        {{"--text", "Hello", "--font", "DejaVu Serif", "--font-size", "30", "--font-style",
          "bold,italic,underline,strikeout", "--text-colour", "FF8001", "--text-pos", "12,34",
          "--text-opacity", "128", "--text-shadow", "off"},
         full},
        {{"--text", "שלום", "--text-anchor", "5", "--font-style", "Italic", "--text-colour",
          "#ff0000", "--text-shadow", "on"},
         anchored},
        {{"--text", "", "--text-anchor", "0", "--text-pos", "0,7", "--font-style", "regular"},
         positioned},
    };
    for (const Case& c : cases) {
        // The second word is the text itself, which is empty in the third case.
        SCOPED_TRACE(c.args.at(1));
        const Parsed p = ParseAndApply(c.args);
        ASSERT_TRUE(p.status.ok()) << p.status.message();
        EXPECT_TRUE(p.addText);
        EXPECT_EQ(p.settings, c.expected);
    }
}

TEST(TextArgsTest, WithoutTextNothingIsAdded) {
    const Parsed p = ParseAndApply({});
    EXPECT_TRUE(p.status.ok());
    EXPECT_FALSE(p.addText);
    EXPECT_EQ(p.settings, TextSettings{});
}

TEST(TextArgsTest, BadValuesAreRefusedWithTheirOption) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // The cases show that --text-anchor 0 needs --text-pos, that --text-pos is accepted only with
    // anchor 0, that negative coordinates are refused, and that the text must be a single line.
    const Case cases[] = {
        {{"--font-size", "20"}, "--font-size needs --text"},
        {{"--text", "a", "--font-size", "0"}, "--font-size takes a whole number 1 to 500"},
        {{"--text", "a", "--font-size", "12pt"}, "--font-size"},
        {{"--text", "a", "--font-style", "bold,heavy"}, "'heavy' is none of them"},
        {{"--text", "a", "--text-colour", "FF80"}, "--text-colour takes RRGGBB"},
        {{"--text", "a", "--text-colour", "GG0000"}, "--text-colour"},
        {{"--text", "a", "--text-anchor", "10"}, "--text-anchor takes a whole number 0 to 9"},
        {{"--text", "a", "--text-anchor", "0"}, "needs --text-pos"},
        {{"--text", "a", "--text-anchor", "3", "--text-pos", "1,2"}, "--text-anchor 0"},
        {{"--text", "a", "--text-pos", "-4,2"}, "--text-pos takes X,Y"},
        {{"--text", "a", "--text-pos", "4"}, "--text-pos takes X,Y"},
        {{"--text", "a", "--text-opacity", "256"}, "--text-opacity takes a whole number 0 to 255"},
        {{"--text", "a", "--text-shadow", "yes"}, "--text-shadow takes on or off"},
        {{"--text", "a", "--font", ""}, "font name"},
        {{"--text", "one\ntwo"}, "single line"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const Parsed p = ParseAndApply(c.args);
        ASSERT_FALSE(p.status.ok());
        EXPECT_NE(p.status.message().find(c.message), std::string::npos) << p.status.message();
        EXPECT_FALSE(p.addText);
        // A refused call leaves the settings equal to a default TextSettings, so nothing was
        // partly applied.
        EXPECT_EQ(p.settings, TextSettings{});
    }
}

}  // namespace
}  // namespace bv::cli
