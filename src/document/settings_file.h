#pragma once
// The settings file Brushvale.ini: the user's choices kept between runs. It is
// not an INI file in the usual sense: bracketed marker lines and single-value
// lines follow each other in one fixed order. Reading stops at the first
// marker that is missing, and everything not yet read keeps its default.
//
// The values are stored here as plain data; the windows apply them.

#include <string>
#include <string_view>
#include <vector>

#include "core/status.h"

namespace bv {

inline constexpr std::string_view kSettingsFileName = "Brushvale.ini";
inline constexpr std::string_view kSettingsFolderName = "Brushvale";
// The current language before any was chosen.
inline constexpr std::string_view kNoLanguage = "void";

// Window style numbers.
inline constexpr int kCharcoalWindowStyle = 1;
inline constexpr int kSlateWindowStyle = 2;
inline constexpr int kObsidianWindowStyle = 3;

inline constexpr int kDefaultFrameLineColour = 16777215;
inline constexpr int kSettingUnset = -1;
inline constexpr int kMaximisedWidth = -1;  // the width line of a maximised window

struct WindowGeometry {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool operator==(const WindowGeometry&) const = default;
};

// The desktop the window must fit in; a zero size means unknown (no fitting).
struct DesktopSize {
    int width = 0;
    int height = 0;
};

// The start-up window: 95 % of the monitor, centred.
WindowGeometry DefaultWindowGeometry(int monitorWidth, int monitorHeight);
// A window reaching past the desktop's right edge moves to left 0 and takes the
// desktop's width; past the bottom edge, to top 0 with the desktop's height. A
// window of no width or height, or wholly left of or above the desktop, is
// fitted the same way, so that what is shown (and saved again) is on screen.
WindowGeometry FitWindowToDesktop(WindowGeometry window, DesktopSize desktop);

// The frames window's settings as the file stores them (texts as typed), in
// file order; the frame step's own FrameSettings is made from them.
struct FrameWindowSettings {
    int frameIndex = 1;      // selected entry of the frame list (also the frame-type index)
    int realisticFrame = 1;  // the realistic-frame counter
    int colouredFrame = 1;   // the coloured-frame counter
    int unusedFrame = 1;     // a third counter: stored, never shown
    int redTint = 0;         // the red tint slider
    int greenTint = 0;       // the green tint slider
    int blueTint = 0;        // the blue tint slider
    int fillColour = 0;      // the fill swatch, black
    int lineColour = kDefaultFrameLineColour;  // the line swatch
    std::string marginText = "150";            // the margin field, as typed
    std::string panelSpacingText = "75";       // the panel-spacing field, as typed
    bool addFrame = false;  // written; never read back (the option starts unchecked)
    bool operator==(const FrameWindowSettings&) const = default;
};

struct TextWindowFontStyle {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeout = false;
    bool operator==(const TextWindowFontStyle&) const = default;
};

// The add-text window's settings as the file stores them, in file order.
struct TextWindowSettings {
    std::string text = "Brushvale";
    int anchor = kSettingUnset;
    int x = kSettingUnset;
    int y = kSettingUnset;
    std::string fontName = "Tahoma";
    int fontSize = kSettingUnset;
    TextWindowFontStyle style;
    int colour = kSettingUnset;
    bool operator==(const TextWindowSettings&) const = default;
};

struct SettingsFile {
    int windowStyle = kObsidianWindowStyle;
    WindowGeometry window;  // as applied; the caller's default until the file gives one
    bool maximised = false;
    std::string language{kNoLanguage};
    std::string openDirectory;
    std::string brushDirectory;  // the folder last used for custom brush files
    FrameWindowSettings frames;
    TextWindowSettings text;
    int textureIndex = kSettingUnset;
    int textureStrength = kSettingUnset;
    bool updateCheck = true;
    bool preview = true;
    bool saveParametersInFilename = false;  // the long-file-names flag
    bool operator==(const SettingsFile&) const = default;
};

// The defaults of every value, with the given start-up window.
SettingsFile DefaultSettings(const WindowGeometry& defaultWindow);

struct SettingsRead {
    SettingsFile settings;
    bool fileFound = false;
    bool complete = false;  // every marker and value was found
    std::string problem;    // why an existing file could not be read (it then reads as missing)
};

// Reads the settings over the defaults. The window geometry read from the file
// is fitted into the desktop. A missing file gives the defaults.
SettingsRead ParseSettingsLines(const std::vector<std::string>& lines,
                                const WindowGeometry& defaultWindow, DesktopSize desktop);
SettingsRead ReadSettingsFile(const std::string& path, const WindowGeometry& defaultWindow,
                              DesktopSize desktop);

// The lines of the file in their fixed order.
std::vector<std::string> SettingsLines(const SettingsFile& settings);
// Writes the file atomically, creating its folder. The program ignores a
// failure (the settings are then not saved), but the reason is returned.
Status WriteSettingsFile(const std::string& path, const SettingsFile& settings);

// <user configuration folder>/Brushvale/Brushvale.ini
Result<std::string> SettingsFilePath();

// The language the old versions chose for a Windows locale identifier;
// "English" for any identifier they did not know ("Slovenian" is never chosen).
std::string DefaultLanguageFromLocaleId(int localeId);
// The Windows locale identifier of a POSIX locale name such as "fr_FR.UTF-8",
// "de_AT", "sr_RS@latin" or "pt_BR"; a bare language ("fr") takes its first
// country; 0 for "C", "POSIX" and anything not in the table.
int LocaleIdFromPosixLocale(const std::string& locale);
// The language name for a POSIX locale name.
std::string DefaultLanguageFromLocale(const std::string& locale);
// The language name for the process's locale of messages.
std::string DefaultLanguageFromEnvironment();

}  // namespace bv
