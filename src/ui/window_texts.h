#pragma once
// The texts of the windows: the current language table, English by default.
// The tables are resources of the program (":/lang/<language>.txt").

#include <QString>
#include <optional>

#include "styles/language_rows.h"

namespace bv::ui {

// Language rows the windows use besides the catalogue's.
namespace text_row {
inline constexpr int kFileMenu = 0;
inline constexpr int kOpen = 1;
inline constexpr int kSaveAs = 2;
inline constexpr int kWallpaper = 3;
inline constexpr int kPrintMenu = 4;
inline constexpr int kQuit = 5;
inline constexpr int kChangeLanguage = 6;
inline constexpr int kEditMenu = 7;
inline constexpr int kResizeSource = 9;
inline constexpr int kRotateRight = 10;
inline constexpr int kRotateLeft = 11;
inline constexpr int kUndo = 12;
inline constexpr int kRedo = 13;
inline constexpr int kCopy = 14;
inline constexpr int kPaste = 15;
inline constexpr int kModifySource = 16;
inline constexpr int kAutomaticContrast = 17;
inline constexpr int kInterrupt = 18;
inline constexpr int kDrawingParametersMenu = 20;
inline constexpr int kHelpMenu = 22;
inline constexpr int kAbout = 23;
inline constexpr int kOnlineHelp = 24;
inline constexpr int kOnlineHelpQuestion = 25;
inline constexpr int kUseDrawingAsSource = 27;
inline constexpr int kCrop = 28;
inline constexpr int kZoomOut = 30;
inline constexpr int kZoom100 = 31;
inline constexpr int kZoomIn = 32;
inline constexpr int kHomePage = 40;
inline constexpr int kCancel = 38;
inline constexpr int kDrawingParameters = 42;
inline constexpr int kCheckForUpdate = 180;
inline constexpr int kSoftenEdges = 76;
inline constexpr int kTexture = 77;
inline constexpr int kAddFrame = 78;
inline constexpr int kAddText = 79;
inline constexpr int kDraw = 80;
inline constexpr int kLightTexture = 108;
inline constexpr int kLoadParameters = 111;
inline constexpr int kSaveParameters = 112;
inline constexpr int kResetParameters = 113;
inline constexpr int kParameterFilesFilter = 114;
inline constexpr int kFrameParameters = 115;
inline constexpr int kWidth = 154;
inline constexpr int kHeight = 155;
inline constexpr int kOverwriteQuestion = 166;
inline constexpr int kCropQuestion = 167;
inline constexpr int kStopQuestion = 168;
inline constexpr int kInvertColours = 236;
inline constexpr int kUpToDate = 181;
inline constexpr int kNewVersionQuestion = 182;
inline constexpr int kDontEraseBackground = 241;
inline constexpr int kStopAfterPercent = 243;
}  // namespace text_row

// The table in use: the resource table of the last language used, English
// until one is, or the catalogue's built-in English rows should even that fail.
const LanguageTable& Texts();
// The language whose table is in use ("English" until another is used).
QString TextsLanguage();
// Reads a language's table from the resources; nothing for a language that
// has none or whose table is not UTF-8 text. Rows keep their trailing blanks.
std::optional<LanguageTable> ReadLanguageTable(const QString& language);
// Makes a language's table and extra texts the ones in use; false (and the
// texts stay as they are) when it has no table.
bool UseLanguage(const QString& language);
// Row i of the table in use; the empty text past the end of a shorter table.
QString Text(int row);

// A text of our own windows that has no row in the tables, by key. The
// language's extra table (lang/extra/<language>.txt, "key=text" lines) gives
// the translation; a key it lacks shows the English text given here. Keys are
// dotted, window first: "hd.factor", "print.no_printer".
QString ExtraText(const char* key, const char* english);

// A table row that names a file filter as "description|pattern" (row 114),
// in the form the file dialogs take: "description (pattern)".
QString DialogFilter(const QString& row);

// The donation window's text for a language: French, Polish, Italian,
// Spanish, Hungarian, Japanese and Hangul (the Korean text) have their own,
// every other language shows the English one.
QString DonationText(const QString& language);

}  // namespace bv::ui
