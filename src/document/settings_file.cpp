/*
 * Reads and writes the settings file as one fixed run of lines, each section a marker line
 * followed by its values, with the sections always in the same order. Reading starts from defaults
 * and walks a SettingsCursor through the sections. The first missing line or mismatched marker
 * stops it: fields read before that point keep the file's values, the rest keep the defaults, and
 * complete tells which happened. SettingsLines writes the same 43 lines in the same order, so a
 * line added on one side must be added on the other. The file also fits window geometry to the
 * desktop and maps a POSIX locale name to a default language.
 */
#include "document/settings_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>

#include "document/config_paths.h"
#include "document/text_lines.h"

namespace bv {

namespace {

namespace marker {
// Each marker must match its line exactly, case included; a mismatch ends reading at that section.
constexpr std::string_view kSkin = "[Skin number]";
constexpr std::string_view kWindow = "[Main window size and position]";
constexpr std::string_view kLanguage = "[Language]";
constexpr std::string_view kDirectories = "[Directories]";
constexpr std::string_view kFrames = "[Frames]";
constexpr std::string_view kText = "[Text]";
constexpr std::string_view kTexture = "[Texture]";
constexpr std::string_view kUpdate = "[Update]";
constexpr std::string_view kPreview = "[Preview]";
constexpr std::string_view kSaveParametersInFilename = "[SaveParametersInFilename]";
}  // namespace marker

// Flag takes only the exact "True" as true, so "true" or an empty line read as not true.
constexpr std::string_view kTrue = "True";
constexpr std::string_view kFalse = "False";
constexpr std::string_view kChecked = "Checked";
constexpr std::string_view kUnchecked = "Unchecked";
constexpr std::string_view kMaximisedLine = "-1";

// What an unreadable number reads as where 0 would be harmful.
constexpr int kInvalidWidth = 1024;
constexpr int kInvalidHeight = 800;
constexpr int kInvalidFrameIndex = 1;
constexpr int kInvalidFontSize = 20;

constexpr int kDefaultWindowPercent = 95;

// The words of the font-style line, each written with its trailing blank.
constexpr std::array<std::string_view, 4> kFontStyleWords = {"Bold", "Italic", "Underline",
                                                             "Strikeout"};

// The pointers follow the order of kFontStyleWords, so index i pairs a word with its flag in both
// directions; they point into the style passed and must not outlive it.
std::array<bool*, 4> StyleFlags(TextWindowFontStyle& style) {
    return {&style.bold, &style.italic, &style.underline, &style.strikeout};
}

// Reads the lines in order; every read can find the end of the file.
class SettingsCursor {
  public:
    // Keeps a reference to the lines, not a copy, so they must outlive the cursor; reads only ever
    // move forward.
    explicit SettingsCursor(const std::vector<std::string>& lines) : lines_(lines) {}

    // The line is consumed even when it does not match, so a failed marker leaves the cursor past
    // it.
    bool Marker(std::string_view expected) {
        std::string line;
        return Value(line) && line == expected;
    }
    bool Value(std::string& out) {
        if (next_ >= lines_.size()) return false;
        out = lines_[next_++];
        return true;
    }
    // Returns false only at the end of the lines; a line that is not a number still counts as read
    // and gives invalid, which is 0 unless a caller passes another value.
    bool Number(int& out, int invalid = 0) {
        std::string line;
        if (!Value(line)) return false;
        out = ParseIntOr(line, invalid);
        return true;
    }
    // Gives (line == "True") == whenTrue: with whenTrue false the meaning flips. Every caller here
    // passes true.
    bool Flag(bool& out, bool whenTrue) {
        std::string line;
        if (!Value(line)) return false;
        out = (line == kTrue) == whenTrue;
        return true;
    }

  private:
    const std::vector<std::string>& lines_;
    size_t next_ = 0;
};

// An unknown skin number leaves windowStyle at its default but still counts as read, so reading
// goes on.
bool ReadWindowStyle(SettingsCursor& in, SettingsFile& s) {
    std::string line;
    if (!in.Marker(marker::kSkin) || !in.Value(line)) return false;
    for (int style : {kCharcoalWindowStyle, kSlateWindowStyle, kObsidianWindowStyle})
        if (line == std::to_string(style)) s.windowStyle = style;
    return true;
}

// Width "-1" means maximised: neither the height nor the position is taken
// then. Height "-1" keeps the default height and position.
bool ReadWindow(SettingsCursor& in, SettingsFile& s, DesktopSize desktop) {
    std::string left, top, width, height;
    // All four lines are read before any is used, so a section cut short anywhere takes none of
    // them.
    if (!in.Marker(marker::kWindow) || !in.Value(left) || !in.Value(top) || !in.Value(width) ||
        !in.Value(height))
        return false;
    // A maximised window keeps the default geometry passed in, fitted below.
    if (width == kMaximisedLine) {
        s.maximised = true;
    } else {
        s.window.width = ParseIntOr(width, kInvalidWidth);
        if (height != kMaximisedLine) {
            s.window.height = ParseIntOr(height, kInvalidHeight);
            s.window.left = ParseIntOr(left, 0);
            s.window.top = ParseIntOr(top, 0);
        }
    }
    // Applied in every case, maximised included, so a geometry that does not fit the current
    // desktop is reset as FitSpan describes.
    s.window = FitWindowToDesktop(s.window, desktop);
    return true;
}

bool ReadFrames(SettingsCursor& in, FrameWindowSettings& f) {
    std::string checked;
    // An unreadable frame index reads as 1 and the other numbers as 0; the margin and
    // panel-spacing lines are kept as text.
    return in.Marker(marker::kFrames) && in.Number(f.frameIndex, kInvalidFrameIndex) &&
           in.Number(f.realisticFrame) && in.Number(f.colouredFrame) && in.Number(f.unusedFrame) &&
           in.Number(f.redTint) && in.Number(f.greenTint) && in.Number(f.blueTint) &&
           in.Number(f.fillColour) && in.Number(f.lineColour) && in.Value(f.marginText) &&
           in.Value(f.panelSpacingText) && in.Value(checked);
}

TextWindowFontStyle FontStyleFromLine(const std::string& line) {
    TextWindowFontStyle style;
    const std::array<bool*, 4> flags = StyleFlags(style);
    // Each word is searched for anywhere in the line, so order and separators do not matter:
    // "Italic Strikeout " sets italic and strikeout only.
    for (size_t i = 0; i < kFontStyleWords.size(); ++i)
        *flags[i] = line.find(kFontStyleWords[i]) != std::string::npos;
    return style;
}

std::string FontStyleLine(TextWindowFontStyle style) {
    std::string line;
    const std::array<bool*, 4> flags = StyleFlags(style);
    for (size_t i = 0; i < kFontStyleWords.size(); ++i)
        if (*flags[i]) line.append(kFontStyleWords[i]).push_back(' ');
    return line;
}

bool ReadText(SettingsCursor& in, TextWindowSettings& t) {
    std::string style;
    // An unreadable font size reads as 20 rather than 0.
    if (!in.Marker(marker::kText) || !in.Value(t.text) || !in.Number(t.anchor) || !in.Number(t.x) ||
        !in.Number(t.y) || !in.Value(t.fontName) || !in.Number(t.fontSize, kInvalidFontSize) ||
        !in.Value(style))
        return false;
    // The style is stored before the colour is read, so a file that ends after the style line
    // still keeps it.
    t.style = FontStyleFromLine(style);
    return in.Number(t.colour);
}

// The sections in file order; reading stops at the first that is cut short.
bool ReadSections(SettingsCursor& in, SettingsFile& s, DesktopSize desktop) {
    // The && chain both orders the reads and stops at the first false; every section after that
    // point keeps the values DefaultSettings gave.
    return ReadWindowStyle(in, s) && ReadWindow(in, s, desktop) && in.Marker(marker::kLanguage) &&
           in.Value(s.language) && in.Marker(marker::kDirectories) && in.Value(s.openDirectory) &&
           in.Value(s.brushDirectory) && ReadFrames(in, s.frames) && ReadText(in, s.text) &&
           in.Marker(marker::kTexture) && in.Number(s.textureIndex) &&
           in.Number(s.textureStrength) && in.Marker(marker::kUpdate) &&
           in.Flag(s.updateCheck, true) && in.Marker(marker::kPreview) &&
           in.Flag(s.preview, true) && in.Marker(marker::kSaveParametersInFilename) &&
           in.Flag(s.saveParametersInFilename, true);
}

std::string Bool(bool value) {
    // Writes the spelling Flag reads back as true.
    return std::string(value ? kTrue : kFalse);
}

std::string FolderOf(const std::string& path) {
    // Everything before the last "/": "/home/u/app/s" gives "/home/u/app", while "s" and "/s" give
    // an empty folder, which CreateFolders treats as nothing to create.
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// mkdir -p for the settings folder.
Status CreateFolders(const std::string& folder) {
    if (folder.empty()) return Status::Ok();
    // The search starts at index 1 so that the leading "/" of an absolute path does not give an
    // empty first part. For "/a/b" the loop creates "/a", then "/a/b", and returns once the part
    // ending at npos has been made.
    for (size_t end = folder.find('/', 1);; end = folder.find('/', end + 1)) {
        const std::string part = folder.substr(0, end);
        // A folder that already exists is accepted; any other failure stops with the part and the
        // system's reason. The mode is narrowed by the process umask.
        if (mkdir(part.c_str(), 0777) != 0 && errno != EEXIST)
            return Status::Error("Cannot create the folder \"" + part +
                                 "\": " + std::strerror(errno) + ".");
        if (end == std::string::npos) return Status::Ok();
    }
}

}  // namespace

WindowGeometry DefaultWindowGeometry(int monitorWidth, int monitorHeight) {
    WindowGeometry w;
    // A 1920 by 1080 monitor gives a 1824 by 1026 window at left 48 and top 27, which centres it.
    w.width = monitorWidth * kDefaultWindowPercent / 100;
    w.height = monitorHeight * kDefaultWindowPercent / 100;
    w.left = monitorWidth / 2 - w.width / 2;
    w.top = monitorHeight / 2 - w.height / 2;
    return w;
}

namespace {
// One side of the window along one side of the desktop, in 64 bits so that no
// value read from the file can overflow. A window that reaches past the far
// edge, has no size, or lies wholly before the near edge starts at 0 with the
// desktop's length; one partly before the near edge stays where it is.
void FitSpan(int& start, int& length, int desktopLength) {
    // With no desktop length known, the span is left as read.
    if (desktopLength <= 0) return;
    const int64_t end = int64_t{start} + length;
    // On a 1920-wide desktop, left 100 with width 800 ends at 900 and is kept; left 1500 with
    // width 800 ends at 2300 and becomes left 0 with width 1920.
    if (length > 0 && end <= desktopLength && end > 0) return;
    start = 0;
    length = desktopLength;
}
}  // namespace

WindowGeometry FitWindowToDesktop(WindowGeometry window, DesktopSize desktop) {
    // The two axes are fitted independently, so a window may keep its left and width while its top
    // and height are reset.
    FitSpan(window.left, window.width, desktop.width);
    FitSpan(window.top, window.height, desktop.height);
    return window;
}

SettingsFile DefaultSettings(const WindowGeometry& defaultWindow) {
    SettingsFile s;
    // Every other field keeps the defaults SettingsFile declares.
    s.window = defaultWindow;
    return s;
}

SettingsRead ParseSettingsLines(const std::vector<std::string>& lines,
                                const WindowGeometry& defaultWindow, DesktopSize desktop) {
    SettingsRead read;
    read.settings = DefaultSettings(defaultWindow);
    // Set even when the lines are empty; complete is then false and the defaults stand.
    read.fileFound = true;
    SettingsCursor in(lines);
    read.complete = ReadSections(in, read.settings, desktop);
    return read;
}

SettingsRead ReadSettingsFile(const std::string& path, const WindowGeometry& defaultWindow,
                              DesktopSize desktop) {
    struct stat info {};
    // A missing file gives the defaults with no problem set; an unreadable one gives the defaults
    // plus the reader's message in problem.
    if (stat(path.c_str(), &info) != 0) {
        SettingsRead missing;
        missing.settings = DefaultSettings(defaultWindow);
        return missing;
    }
    Result<std::vector<std::string>> lines = ReadTextLines(path);
    if (!lines) {
        SettingsRead unreadable;
        unreadable.settings = DefaultSettings(defaultWindow);
        unreadable.problem = lines.message();
        return unreadable;
    }
    return ParseSettingsLines(*lines, defaultWindow, desktop);
}

std::vector<std::string> SettingsLines(const SettingsFile& s) {
    const auto n = [](int value) { return std::to_string(value); };
    // An unknown style number is written as the obsidian style, so the file always holds one of
    // the three that ReadWindowStyle accepts.
    const int style = s.windowStyle == kCharcoalWindowStyle || s.windowStyle == kSlateWindowStyle
                          ? s.windowStyle
                          : kObsidianWindowStyle;
    // A maximised window writes the kMaximisedWidth geometry instead of s.window, so its
    // remembered size is not written.
    const WindowGeometry w =
        s.maximised ? WindowGeometry{0, 0, kMaximisedWidth, kMaximisedWidth} : s.window;
    const FrameWindowSettings& f = s.frames;
    const TextWindowSettings& t = s.text;
    // Line for line the order ReadSections reads: ten markers, each followed by its values, 43
    // lines in all.
    return {
        std::string(marker::kSkin),
        n(style),
        std::string(marker::kWindow),
        n(w.left),
        n(w.top),
        n(w.width),
        n(w.height),
        std::string(marker::kLanguage),
        s.language,
        std::string(marker::kDirectories),
        s.openDirectory,
        s.brushDirectory,
        std::string(marker::kFrames),
        n(f.frameIndex),
        n(f.realisticFrame),
        n(f.colouredFrame),
        n(f.unusedFrame),
        n(f.redTint),
        n(f.greenTint),
        n(f.blueTint),
        n(f.fillColour),
        n(f.lineColour),
        f.marginText,
        f.panelSpacingText,
        std::string(f.addFrame ? kChecked : kUnchecked),
        std::string(marker::kText),
        t.text,
        n(t.anchor),
        n(t.x),
        n(t.y),
        t.fontName,
        n(t.fontSize),
        FontStyleLine(t.style),
        n(t.colour),
        std::string(marker::kTexture),
        n(s.textureIndex),
        n(s.textureStrength),
        std::string(marker::kUpdate),
        Bool(s.updateCheck),
        std::string(marker::kPreview),
        Bool(s.preview),
        std::string(marker::kSaveParametersInFilename),
        Bool(s.saveParametersInFilename),
    };
}

Status WriteSettingsFile(const std::string& path, const SettingsFile& settings) {
    // The folders are created first so that a missing settings folder does not fail the write.
    if (Status s = CreateFolders(FolderOf(path)); !s.ok()) return s;
    return WriteTextLines(path, SettingsLines(settings));
}

Result<std::string> SettingsFilePath() {
    Result<std::string> folder = UserConfigDirectory();
    if (!folder) return folder.status();
    // The file sits in its own folder under the user's configuration folder; a failure to find
    // that folder is passed on.
    return *folder + "/" + std::string(kSettingsFolderName) + "/" + std::string(kSettingsFileName);
}

// ---- Default language from the locale ----

namespace {

struct LanguageByLocaleIds {
    std::string_view language;
    std::vector<int> localeIds;
};

// Searched in this order.
const std::array<LanguageByLocaleIds, 23>& LocaleIdLanguages() {
    // The first language whose list holds the identifier wins; the static table is built once, on
    // the first call.
    static const std::array<LanguageByLocaleIds, 23> kTable = {{
        {"French", {1036, 2060, 3084, 4108, 5132}},
        {"German", {1031, 3079, 5127, 4103, 2055}},
        {"Italian", {1040, 2064}},
        {"Czech", {1029}},
        {"Polish", {1045}},
        {"Dutch", {1043, 2067}},
        {"Finnish", {1035}},
        {"Russian", {1049, 2073}},
        {"Romanian", {1048, 2072}},
        {"Arab",
         {1025, 5121, 15361, 3073, 2049, 11265, 13313, 12289, 4097, 6145, 8193, 16385, 10241, 7169,
          14337, 9217}},
        {"Spanish", {3082,  1034,  11274, 16394, 13322, 9226,  5130,  7178,  12298, 17418, 4106,
                     18442, 22538, 2058,  19466, 6154,  15370, 10250, 20490, 21514, 14346, 8202}},
        {"Afrikaans", {1078}},
        {"Swedish", {1053, 2077}},
        {"Danish", {1030}},
        {"Greek", {1032}},
        {"Latvian", {1062}},
        {"Hungarian", {1038}},
        {"Turkish", {1055}},
        {"Chinese", {2052, 1028}},
        {"Serbian", {2074, 3098}},
        {"Portuguese", {1046, 2070}},
        {"Japanese", {1041}},
        {"Hangul", {1042}},
    }};
    return kTable;
}

struct PosixLocaleId {
    std::string_view language;   // ISO 639 code, lower case
    std::string_view territory;  // ISO 3166 code, upper case
    std::string_view modifier;   // after "@", empty for none
    int localeId;
};

// The POSIX names of the identifiers above. The first entry of a language is
// the one a bare language code takes. Serbia and Montenegro ("CS") has split
// into RS and ME; Serbian's Latin script is the "@latin" modifier.
constexpr PosixLocaleId kPosixLocaleIds[] = {
    {"fr", "FR", "", 1036},      {"fr", "BE", "", 2060},      {"fr", "CA", "", 3084},
    {"fr", "CH", "", 4108},      {"fr", "LU", "", 5132},      {"de", "DE", "", 1031},
    {"de", "AT", "", 3079},      {"de", "LI", "", 5127},      {"de", "LU", "", 4103},
    {"de", "CH", "", 2055},      {"it", "IT", "", 1040},      {"it", "CH", "", 2064},
    {"cs", "CZ", "", 1029},      {"pl", "PL", "", 1045},      {"nl", "NL", "", 1043},
    {"nl", "BE", "", 2067},      {"fi", "FI", "", 1035},      {"ru", "RU", "", 1049},
    {"ru", "MD", "", 2073},      {"ro", "RO", "", 1048},      {"ro", "MD", "", 2072},
    {"ar", "SA", "", 1025},      {"ar", "DZ", "", 5121},      {"ar", "BH", "", 15361},
    {"ar", "EG", "", 3073},      {"ar", "IQ", "", 2049},      {"ar", "JO", "", 11265},
    {"ar", "KW", "", 13313},     {"ar", "LB", "", 12289},     {"ar", "LY", "", 4097},
    {"ar", "MA", "", 6145},      {"ar", "OM", "", 8193},      {"ar", "QA", "", 16385},
    {"ar", "SY", "", 10241},     {"ar", "TN", "", 7169},      {"ar", "AE", "", 14337},
    {"ar", "YE", "", 9217},      {"es", "ES", "", 3082},      {"es", "AR", "", 11274},
    {"es", "BO", "", 16394},     {"es", "CL", "", 13322},     {"es", "CO", "", 9226},
    {"es", "CR", "", 5130},      {"es", "DO", "", 7178},      {"es", "EC", "", 12298},
    {"es", "SV", "", 17418},     {"es", "GT", "", 4106},      {"es", "HN", "", 18442},
    {"es", "419", "", 22538},    {"es", "MX", "", 2058},      {"es", "NI", "", 19466},
    {"es", "PA", "", 6154},      {"es", "PY", "", 15370},     {"es", "PE", "", 10250},
    {"es", "PR", "", 20490},     {"es", "US", "", 21514},     {"es", "UY", "", 14346},
    {"es", "VE", "", 8202},      {"af", "ZA", "", 1078},      {"sv", "SE", "", 1053},
    {"sv", "FI", "", 2077},      {"da", "DK", "", 1030},      {"el", "GR", "", 1032},
    {"lv", "LV", "", 1062},      {"hu", "HU", "", 1038},      {"tr", "TR", "", 1055},
    {"zh", "CN", "", 2052},      {"zh", "TW", "", 1028},      {"sr", "RS", "", 3098},
    {"sr", "RS", "latin", 2074}, {"sr", "ME", "", 3098},      {"sr", "ME", "latin", 2074},
    {"sr", "CS", "", 3098},      {"sr", "CS", "latin", 2074}, {"pt", "BR", "", 1046},
    {"pt", "PT", "", 2070},      {"ja", "JP", "", 1041},      {"ko", "KR", "", 1042},
};

struct PosixLocaleName {
    std::string language;
    std::string territory;
    std::string modifier;
};

// language[_territory][.codeset][@modifier]; "-" is accepted for "_".
PosixLocaleName SplitPosixLocale(const std::string& locale) {
    PosixLocaleName name;
    std::string rest = locale;
    // The modifier is cut first and then the codeset, so "sr_RS.UTF-8@Latin" gives language "sr",
    // territory "RS" and modifier "latin".
    if (const size_t at = rest.find('@'); at != std::string::npos) {
        name.modifier = rest.substr(at + 1);
        rest.erase(at);
    }
    if (const size_t dot = rest.find('.'); dot != std::string::npos) rest.erase(dot);
    // Without a separator the whole rest is the language and the territory stays empty; "C" gives
    // language "c", which no entry has.
    const size_t separator = rest.find_first_of("_-");
    name.language = rest.substr(0, separator);
    if (separator != std::string::npos) name.territory = rest.substr(separator + 1);
    for (char& c : name.language)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (char& c : name.territory)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (char& c : name.modifier)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

}  // namespace

// Identifier 0, which LocaleIdFromPosixLocale returns when nothing matches, and any unlisted
// identifier give English.
std::string DefaultLanguageFromLocaleId(int localeId) {
    for (const LanguageByLocaleIds& entry : LocaleIdLanguages())
        if (std::find(entry.localeIds.begin(), entry.localeIds.end(), localeId) !=
            entry.localeIds.end())
            return std::string(entry.language);
    return "English";
}

int LocaleIdFromPosixLocale(const std::string& locale) {
    const PosixLocaleName name = SplitPosixLocale(locale);
    for (const PosixLocaleId& entry : kPosixLocaleIds) {
        if (entry.language != name.language) continue;
        // A bare language code takes that language's first entry whatever its modifier, so
        // "sr@latin" gives 3098. With a territory, both territory and modifier must match, so
        // "fr_BE" gives 2060.
        if (name.territory.empty()) return entry.localeId;
        if (entry.territory == name.territory && entry.modifier == name.modifier)
            return entry.localeId;
    }
    // A modifier the table does not know (such as "@euro") does not change the country.
    if (!name.modifier.empty() && name.modifier != "latin")
        return LocaleIdFromPosixLocale(name.language + "_" + name.territory);
    return 0;
}

std::string DefaultLanguageFromLocale(const std::string& locale) {
    // "fr_CA.UTF-8" gives 3084 and then "French"; "en_US" finds no entry and gives English.
    return DefaultLanguageFromLocaleId(LocaleIdFromPosixLocale(locale));
}

std::string DefaultLanguageFromEnvironment() {
    return DefaultLanguageFromLocale(MessagesLocaleFromEnvironment());
}

}  // namespace bv
