/*
 * Checks the settings file: a fixed sequence of marker lines, each followed by its values, written
 * from a SettingsFile and parsed back against a default window and desktop size. Parsing stops at
 * the first marker or value that is missing or different, keeping what was read so far and
 * defaults for the rest. An unreadable number in its place takes a fixed fallback, and reading
 * goes on. The tests also cover word-valued fields, 8-bit text in old files, fitting the window
 * into the desktop, the default language from locale names and identifiers, and where the file
 * lives.
 */
#include "document/settings_file.h"

#include <gtest/gtest.h>

#include <climits>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "document/config_paths.h"
#include "document/text_lines.h"
#include "io/io_test_support.h"

namespace bv {
namespace {

using testing_io::ReadAll;
using testing_io::ScratchFolder;
using testing_io::WriteAll;

using Lines = std::vector<std::string>;

// Expected below as {48, 27, 1824, 1026}, a centred window: 48 + 1824 + 48 = 1920 and 27 + 1026 +
// 27 = 1080.
const WindowGeometry kDefaultWindow = DefaultWindowGeometry(1920, 1080);
const DesktopSize kDesktop{1920, 1080};

// Every value away from its default.
SettingsFile Customised() {
    SettingsFile s;
    s.windowStyle = kSlateWindowStyle;
    s.window = {10, 20, 800, 600};
    s.language = "French";
    s.openDirectory = "/home/ana/Pictures";
    s.brushDirectory = "/home/ana/Brushes";
    // Twelve frame values; the last one, a flag, is written as "Checked".
    s.frames = {3, 7, 4, 2, -10, 20, 255, 1193046, 65280, "120", "60", true};
    // The style flags {true, false, true, false} are written as "Bold Underline ", each word
    // followed by a space.
    s.text = {"Caf\xC3\xA9", 0, 15, 25, "DejaVu Sans", 18, {true, false, true, false}, 255};
    s.textureIndex = 4;
    s.textureStrength = 2;
    s.updateCheck = false;
    s.preview = false;
    s.saveParametersInFilename = true;
    return s;
}

// The tests below address this list by index: 1 is the window style, 3..6 the window, and 32 the
// text style line.
const Lines kCustomisedLines = {
    "[Skin number]",
    "2",
    "[Main window size and position]",
    "10",
    "20",
    "800",
    "600",
    "[Language]",
    "French",
    "[Directories]",
    "/home/ana/Pictures",
    "/home/ana/Brushes",
    "[Frames]",
    "3",
    "7",
    "4",
    "2",
    "-10",
    "20",
    "255",
    "1193046",
    "65280",
    "120",
    "60",
    "Checked",
    "[Text]",
    "Caf\xC3\xA9",
    "0",
    "15",
    "25",
    "DejaVu Sans",
    "18",
    "Bold Underline ",
    "255",
    "[Texture]",
    "4",
    "2",
    "[Update]",
    "False",
    "[Preview]",
    "False",
    "[SaveParametersInFilename]",
    "True",
};

// complete, when given, receives whether every marker and value was present.
SettingsFile Parse(const Lines& lines, bool* complete = nullptr) {
    SettingsRead read = ParseSettingsLines(lines, kDefaultWindow, kDesktop);
    if (complete) *complete = read.complete;
    return read.settings;
}

// The customised lines up to and including the line holding `last`.
Lines Prefix(const std::string& last, int extra = 0) {
    // extra keeps that many lines after the marker, so Prefix("[Language]", 1) ends with "French".
    auto end = std::find(kCustomisedLines.begin(), kCustomisedLines.end(), last);
    return Lines(kCustomisedLines.begin(), end + 1 + extra);
}

TEST(SettingsFile, WritesEveryValueInItsFixedOrderAndReadsThemBack) {
    EXPECT_EQ(SettingsLines(Customised()), kCustomisedLines);

    ScratchFolder folder;
    const std::string path = folder.File("config/Brushvale/Brushvale.ini");
    ASSERT_TRUE(WriteSettingsFile(path, Customised()).ok());
    const std::string expected = JoinLines(kCustomisedLines);
    EXPECT_EQ(ReadAll(path), std::vector<uint8_t>(expected.begin(), expected.end()));

    SettingsRead read = ReadSettingsFile(path, kDefaultWindow, kDesktop);
    EXPECT_TRUE(read.fileFound);
    EXPECT_TRUE(read.complete);
    SettingsFile expectedBack = Customised();
    expectedBack.frames.addFrame = false;  // the option always starts unchecked
    EXPECT_EQ(read.settings, expectedBack);
}

TEST(SettingsFile, MissingFileGivesTheDefaults) {
    ScratchFolder folder;
    SettingsRead read = ReadSettingsFile(folder.File("Brushvale.ini"), kDefaultWindow, kDesktop);
    EXPECT_FALSE(read.fileFound);
    // A missing file is not a problem: the defaults come back with no message.
    EXPECT_TRUE(read.problem.empty());
    const SettingsFile& s = read.settings;
    EXPECT_EQ(s, DefaultSettings(kDefaultWindow));
    EXPECT_EQ(s.windowStyle, kObsidianWindowStyle);
    EXPECT_EQ(s.window, (WindowGeometry{48, 27, 1824, 1026}));
    EXPECT_EQ(s.language, "void");
    EXPECT_EQ(s.frames.frameIndex, 1);
    EXPECT_EQ(s.frames.fillColour, 0);
    EXPECT_EQ(s.frames.lineColour, 16777215);
    // These -1 defaults differ from the fallbacks that an unreadable number gets in the same
    // fields.
    EXPECT_EQ(s.text.anchor, -1);
    EXPECT_EQ(s.text.fontSize, -1);
    EXPECT_EQ(s.text.colour, -1);
    EXPECT_EQ(s.textureIndex, -1);
    EXPECT_TRUE(s.updateCheck);
    EXPECT_TRUE(s.preview);
    EXPECT_FALSE(s.saveParametersInFilename);
}

TEST(SettingsFile, ReadingStopsAtTheFirstMissingMarkerOrValue) {
    const SettingsFile defaults = DefaultSettings(kDefaultWindow);
    bool complete = true;

    // Ends after "[Language]" and its value: the language is kept, the rest defaults.
    SettingsFile s = Parse(Prefix("[Language]", 1), &complete);
    // A file cut short still parses but reports itself incomplete.
    EXPECT_FALSE(complete);
    EXPECT_EQ(s.language, "French");
    EXPECT_EQ(s.windowStyle, kSlateWindowStyle);
    EXPECT_EQ(s.window, (WindowGeometry{10, 20, 800, 600}));
    EXPECT_EQ(s.openDirectory, "");
    EXPECT_EQ(s.frames, defaults.frames);
    EXPECT_EQ(s.text, defaults.text);
    EXPECT_TRUE(s.updateCheck);
    EXPECT_TRUE(s.preview);

    // Ends right after the marker: no language was given.
    EXPECT_EQ(Parse(Prefix("[Language]")).language, "void");

    // A wrong marker stops reading: the frames and everything after keep their defaults.
    Lines damaged = kCustomisedLines;
    *std::find(damaged.begin(), damaged.end(), "[Frames]") = "[frames]";
    // Marker matching is case-sensitive, so "[frames]" stops reading while the directories read
    // before it are kept.
    s = Parse(damaged, &complete);
    EXPECT_FALSE(complete);
    EXPECT_EQ(s.brushDirectory, "/home/ana/Brushes");
    EXPECT_EQ(s.frames, defaults.frames);
    EXPECT_EQ(s.text, defaults.text);
    EXPECT_EQ(s.textureIndex, -1);
    EXPECT_FALSE(s.saveParametersInFilename);

    // A window group cut short leaves the default window.
    s = Parse(Prefix("[Main window size and position]", 3));
    // Three of the four window numbers are not enough, but the window style read before them is
    // still kept.
    EXPECT_EQ(s.window, kDefaultWindow);
    EXPECT_EQ(s.windowStyle, kSlateWindowStyle);

    // No lines at all gives exactly the defaults.
    EXPECT_EQ(Parse({}), defaults);
}

TEST(SettingsFile, UnreadableNumbersReadAsTheirFixedDefaults) {
    Lines lines = kCustomisedLines;
    // Replaces the line that sits offset lines after the marker.
    const auto set = [&](const std::string& marker, int offset, const std::string& value) {
        auto at = std::find(lines.begin(), lines.end(), marker);
        *(at + offset) = value;
    };
    set("[Main window size and position]", 1, "left");
    set("[Main window size and position]", 2, "");
    set("[Main window size and position]", 3, "wide");
    set("[Main window size and position]", 4, "1.5");
    set("[Frames]", 1, "x");    // frame index
    set("[Frames]", 2, "x");    // the realistic-frame counter
    set("[Frames]", 9, "red");  // line colour
    set("[Text]", 2, "x");      // anchor
    set("[Text]", 6, "big");    // font size
    set("[Text]", 8, "x");      // colour
    set("[Texture]", 1, "x");
    bool complete = false;
    const SettingsFile s = Parse(lines, &complete);
    // Unreadable numbers don't end reading, so the file still counts as complete.
    EXPECT_TRUE(complete);
    // Left and top fall back to 0, width to 1024 and height to 800. "1.5" is not a whole number,
    // and the result fits the desktop unchanged.
    EXPECT_EQ(s.window, (WindowGeometry{0, 0, 1024, 800}));
    // These fallbacks are not the missing-file defaults. Line colour is 0 instead of 16777215,
    // anchor 0 instead of -1, font size 20 instead of -1, and colour and texture 0 instead of -1.
    EXPECT_EQ(s.frames.frameIndex, 1);
    EXPECT_EQ(s.frames.realisticFrame, 0);
    EXPECT_EQ(s.frames.lineColour, 0);
    EXPECT_EQ(s.text.anchor, 0);
    EXPECT_EQ(s.text.fontSize, 20);
    EXPECT_EQ(s.text.colour, 0);
    EXPECT_EQ(s.textureIndex, 0);
    // The texture strength line was left readable and keeps its 2.
    EXPECT_EQ(s.textureStrength, 2);
}

TEST(SettingsFile, TextValuesFollowTheirOwnRules) {
    struct Case {
        std::string line;
        int windowStyle;
    };
    // Only the exact lines "1", "2" and "3" are taken. Anything else, even with a leading space,
    // reads as 3.
    for (const Case& c : {Case{"1", 1}, Case{"2", 2}, Case{"3", 3}, Case{"4", 3}, Case{" 1", 3},
                          Case{"", 3}, Case{"Charcoal", 3}}) {
        Lines lines = kCustomisedLines;
        lines[1] = c.line;
        EXPECT_EQ(Parse(lines).windowStyle, c.windowStyle) << '"' << c.line << '"';
    }

    // Only "True" is true; the update flag is cleared by anything else.
    Lines lines = kCustomisedLines;
    const auto flag = [&](const std::string& marker) -> std::string& {
        return *(std::find(lines.begin(), lines.end(), marker) + 1);
    };
    // Lower-case "true" counts as false.
    flag("[Update]") = "true";
    flag("[Preview]") = "True";
    flag("[SaveParametersInFilename]") = "yes";
    SettingsFile s = Parse(lines);
    EXPECT_FALSE(s.updateCheck);
    EXPECT_TRUE(s.preview);
    EXPECT_FALSE(s.saveParametersInFilename);

    // Style words count wherever they stand; they are written in a fixed order.
    *(std::find(lines.begin(), lines.end(), "[Text]") + 7) = "StrikeoutItalic Bold";
    s = Parse(lines);
    // The fields are bold, italic, underline and strikeout, and the words are found even when run
    // together with no space.
    EXPECT_EQ(s.text.style, (TextWindowFontStyle{true, true, false, true}));
    // Index 32 is the text style line.
    EXPECT_EQ(SettingsLines(s)[32], "Bold Italic Strikeout ");
    s.text.style = {};
    EXPECT_EQ(SettingsLines(s)[32], "");

    // Only the three known window styles are written.
    s.windowStyle = 7;
    // An unknown style is written as 3, the same value an unreadable line reads as.
    EXPECT_EQ(SettingsLines(s)[1], "3");
}

TEST(SettingsFile, OldFilesInThe8BitCodePageAreRead) {
    ScratchFolder folder;
    const std::string path = folder.File("Brushvale.ini");
    std::string content = JoinLines(kCustomisedLines);
    // The literal is split because a \x escape keeps taking hex digits, and "a" is one.
    content.replace(content.find("French"), 6,
                    "Fran\xE7"
                    "ais");
    // 5 covers "Caf" plus the two UTF-8 bytes. The file now holds single-byte characters, which
    // the reader returns as their two-byte UTF-8 forms.
    content.replace(content.find("Caf\xC3\xA9"), 5, "Caf\xE9");
    WriteAll(path, std::vector<uint8_t>(content.begin(), content.end()));
    const SettingsRead read = ReadSettingsFile(path, kDefaultWindow, kDesktop);
    EXPECT_TRUE(read.complete);
    EXPECT_EQ(read.settings.language,
              "Fran\xC3\xA7"
              "ais");
    EXPECT_EQ(read.settings.text.text, "Caf\xC3\xA9");
}

TEST(SettingsFile, MaximisedWindowAndMissingSizes) {
    SettingsFile maximised = Customised();
    maximised.maximised = true;
    const Lines lines = SettingsLines(maximised);
    // A maximised window is written as 0, 0, -1, -1 instead of its geometry.
    EXPECT_EQ(Lines(lines.begin() + 3, lines.begin() + 7), (Lines{"0", "0", "-1", "-1"}));

    struct Case {
        Lines geometry;  // left, top, width, height lines
        bool maximised;
        WindowGeometry window;
    };
    for (const Case& c : {
             // A width of -1 marks the window maximised and gives the default geometry. A height
             // of -1 alone keeps the width read but takes the default position and height.
             Case{{"0", "0", "-1", "-1"}, true, kDefaultWindow},
             Case{{"5", "6", "-1", "700"}, true, kDefaultWindow},  // height not taken
             Case{{"5", "6", "700", "-1"}, false, {48, 27, 700, 1026}},
             Case{{"5", "6", "700", "500"}, false, {5, 6, 700, 500}},
         }) {
        Lines file = kCustomisedLines;
        std::copy(c.geometry.begin(), c.geometry.end(), file.begin() + 3);
        const SettingsFile s = Parse(file);
        EXPECT_EQ(s.maximised, c.maximised) << c.geometry[2] << " " << c.geometry[3];
        EXPECT_EQ(s.window, c.window) << c.geometry[2] << " " << c.geometry[3];
    }
}

TEST(SettingsFile, WindowIsFittedIntoTheDesktop) {
    struct Case {
        WindowGeometry window;
        WindowGeometry fitted;
    };
    for (const Case& c : {
             // Each axis is fitted on its own. An axis whose far edge passes the desktop's right
             // or bottom edge gets 0 and the desktop's size: 101 + 1820 = 1921 > 1920 gives left 0
             // and width 1920, while top 50 and height 1030, ending at 1080, stay. A window
             // starting left of the desktop is kept while part of it shows (-50 + 640 = 590), but
             // not when it ends before 0 (-700 + 640 = -60). A zero or negative size also resets
             // that axis.
             Case{{100, 0, 3000, 2000}, {0, 0, 1920, 1080}},
             Case{{100, 50, 1820, 1030}, {100, 50, 1820, 1030}},  // touches both edges
             Case{{101, 50, 1820, 1030}, {0, 50, 1920, 1030}},
             Case{{10, 100, 800, 1000}, {10, 0, 800, 1080}},
             Case{{-50, -20, 640, 480}, {-50, -20, 640, 480}},
             // Values no screen shows: no overflow, the desktop instead.
             Case{{INT_MAX, INT_MAX, INT_MAX, INT_MAX}, {0, 0, 1920, 1080}},
             Case{{INT_MIN, 10, INT_MAX, 480}, {0, 10, 1920, 480}},
             Case{{0, 0, 0, 0}, {0, 0, 1920, 1080}}, Case{{100, 50, -5, 480}, {0, 50, 1920, 480}},
             Case{{5000, 3000, 640, 480}, {0, 0, 1920, 1080}},  // right of and below it
             Case{{-700, -500, 640, 480}, {0, 0, 1920, 1080}},  // left of and above it
         }) {
        EXPECT_EQ(FitWindowToDesktop(c.window, kDesktop), c.fitted)
            << c.window.left << "," << c.window.top << " " << c.window.width << "x"
            << c.window.height;
    }
    // An unknown desktop fits nothing.
    EXPECT_EQ(FitWindowToDesktop({100, 0, 3000, 2000}, {}), (WindowGeometry{100, 0, 3000, 2000}));

    // Through the file: 3000 x 2000 at left 100 opens at 0, 0 with the desktop's size.
    Lines file = kCustomisedLines;
    std::copy_n(Lines{"100", "0", "3000", "2000"}.begin(), 4, file.begin() + 3);
    EXPECT_EQ(Parse(file).window, (WindowGeometry{0, 0, 1920, 1080}));
    // What could not be shown is not written back.
    std::copy_n(Lines{"2147483647", "2147483647", "2147483647", "2147483647"}.begin(), 4,
                file.begin() + 3);
    // Reading fits the window, so the written lines carry the fitted geometry.
    const Lines written = SettingsLines(Parse(file));
    EXPECT_EQ(Lines(written.begin() + 3, written.begin() + 7), (Lines{"0", "0", "1920", "1080"}));

    EXPECT_EQ(DefaultWindowGeometry(1366, 768), (WindowGeometry{35, 20, 1297, 729}));
}

TEST(SettingsFile, LanguageFromTheLocale) {
    struct Case {
        std::string locale;
        std::string language;
    };
    for (const Case& c : {
             // Region matters only for some languages: fr_MC, zh_HK and sr_BA@latin fall back to
             // English. Case is ignored, and a hyphen is accepted in place of the underscore
             // (DE_de, pt-BR).
             Case{"fr_FR.UTF-8", "French"},
             Case{"fr_CA", "French"},
             Case{"fr", "French"},
             Case{"fr_MC.UTF-8", "English"},
             Case{"de_AT", "German"},
             Case{"de_DE@euro", "German"},
             Case{"de_CH.UTF-8", "German"},
             Case{"it_CH", "Italian"},
             Case{"cs_CZ", "Czech"},
             Case{"pl_PL.UTF-8", "Polish"},
             Case{"nl_BE", "Dutch"},
             Case{"fi_FI", "Finnish"},
             Case{"ru_RU.KOI8-R", "Russian"},
             Case{"ro_RO", "Romanian"},
             Case{"ar_EG.UTF-8", "Arab"},
             Case{"ar_YE", "Arab"},
             Case{"es_ES", "Spanish"},
             Case{"es_MX.UTF-8", "Spanish"},
             Case{"es_US", "Spanish"},
             Case{"es_419", "Spanish"},
             Case{"af_ZA", "Afrikaans"},
             Case{"sv_FI", "Swedish"},
             Case{"da_DK", "Danish"},
             Case{"el_GR", "Greek"},
             Case{"lv_LV", "Latvian"},
             Case{"hu_HU", "Hungarian"},
             Case{"tr_TR", "Turkish"},
             Case{"zh_CN", "Chinese"},
             Case{"zh_TW.UTF-8", "Chinese"},
             Case{"zh_HK", "English"},
             Case{"sr_RS", "Serbian"},
             Case{"sr_RS@latin", "Serbian"},
             Case{"sr_BA@latin", "English"},
             Case{"pt_BR", "Portuguese"},
             Case{"pt_PT.UTF-8", "Portuguese"},
             Case{"ja_JP.UTF-8", "Japanese"},
             Case{"ko_KR.UTF-8", "Hangul"},
             Case{"sl_SI", "English"},
             Case{"en_GB.UTF-8", "English"},
             Case{"C", "English"},
             Case{"C.UTF-8", "English"},
             Case{"POSIX", "English"},
             Case{"", "English"},
             Case{"DE_de", "German"},
             Case{"pt-BR", "Portuguese"},
         }) {
        EXPECT_EQ(DefaultLanguageFromLocale(c.locale), c.language) << c.locale;
    }
    // Script and region give different identifiers: sr_RS@latin and sr_RS differ.
    EXPECT_EQ(LocaleIdFromPosixLocale("sr_RS@latin"), 2074);
    EXPECT_EQ(LocaleIdFromPosixLocale("sr_RS"), 3098);
    EXPECT_EQ(LocaleIdFromPosixLocale("de_AT.UTF-8"), 3079);

    // By the old identifiers: Slovenian is never chosen.
    for (const auto& [id, language] : std::vector<std::pair<int, std::string>>{{1060, "English"},
                                                                               {1033, "English"},
                                                                               {0, "English"},
                                                                               {5132, "French"},
                                                                               {9217, "Arab"},
                                                                               {8202, "Spanish"},
                                                                               {3098, "Serbian"},
                                                                               {1042, "Hangul"}}) {
        EXPECT_EQ(DefaultLanguageFromLocaleId(id), language) << id;
    }

    // The first of the three that is neither null nor empty wins; with none, the result is "C".
    EXPECT_EQ(MessagesLocaleFrom("de_DE.UTF-8", "fr_FR", "it_IT"), "de_DE.UTF-8");
    EXPECT_EQ(MessagesLocaleFrom("", "fr_FR", "it_IT"), "fr_FR");
    EXPECT_EQ(MessagesLocaleFrom(nullptr, nullptr, "it_IT"), "it_IT");
    EXPECT_EQ(MessagesLocaleFrom(nullptr, "", nullptr), "C");
}

TEST(SettingsFile, LivesInTheUsersConfigurationFolder) {
    struct Case {
        const char* xdg;
        const char* home;
        std::string folder;
    };
    // The XDG value is used only when it is an absolute path. Otherwise the folder is .config
    // under home, and a trailing slash on home is not doubled.
    for (const Case& c :
         {Case{"/xdg/config", "/home/ana", "/xdg/config"},
          Case{"relative/config", "/home/ana", "/home/ana/.config"},
          Case{"", "/home/ana/", "/home/ana/.config"},
          Case{nullptr, "/home/ana", "/home/ana/.config"}, Case{nullptr, "/", "/.config"}}) {
        Result<std::string> folder = UserConfigDirectoryFrom(c.xdg, c.home);
        ASSERT_TRUE(folder.ok()) << folder.message();
        EXPECT_EQ(*folder, c.folder);
    }
    // This call reads the real environment, so only the end of the path is checked.
    Result<std::string> path = SettingsFilePath();
    ASSERT_TRUE(path.ok()) << path.message();
    EXPECT_TRUE(path->ends_with("/Brushvale/Brushvale.ini")) << *path;
}

}  // namespace
}  // namespace bv
