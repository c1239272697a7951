#pragma once
// The style catalogue: the one declaration of every drawing style, its five
// parameter slots (label, range, default) and the style list. The command
// line flags, the parameter sliders, parameter files and validation all read
// this table instead of spelling the styles out again.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "styles/language_rows.h"

namespace bv {

using StyleCode = int;

inline constexpr int kStyleCount = 31;          // codes 0..30
inline constexpr int kSlotCount = 5;            // slots 1..5
inline constexpr int kParameterTableSize = 37;  // the memory tables are 37 x 37
inline constexpr StyleCode kNoEffectCode = 14;  // "Frame, texture and text only"
inline constexpr int kHiddenSlot = -1;          // label row of a slot a style does not use

// Language rows of the slot labels.
namespace label_row {
inline constexpr int kEdgeThreshold = 43;
inline constexpr int kEdgeIntensity = 44;
inline constexpr int kColorIntensity = 45;
inline constexpr int kDarkenLighten = 46;
inline constexpr int kLevelOfContrast = 47;
inline constexpr int kStrokeLength = 48;
inline constexpr int kColorBlending = 49;
inline constexpr int kStrengthOfEffect = 50;
inline constexpr int kPrecisionOfPaintbrush = 51;
inline constexpr int kSizeOfPaintbrush = 52;
inline constexpr int kImageSimplification = 54;
inline constexpr int kBrushstrokesIntensity = 55;
inline constexpr int kLevelOfAbstraction = 56;
inline constexpr int kNumberOfSquares = 57;
inline constexpr int kMinimumSquareSize = 58;
inline constexpr int kMaximumSquareSize = 59;
inline constexpr int kNumberOfCircles = 60;
inline constexpr int kMinimumRadius = 61;
inline constexpr int kMaximumRadius = 62;
inline constexpr int kBlendingIntensity = 63;
inline constexpr int kMinimumBrushSize = 64;
inline constexpr int kMaximumBrushSize = 65;
inline constexpr int kNumberOfBrushstrokes = 66;
inline constexpr int kBrushstrokePrecision = 67;
inline constexpr int kMinimumStrokeSize = 68;
inline constexpr int kMaximumStrokeSize = 69;
inline constexpr int kNumberOfIterations = 70;
inline constexpr int kFilterPrecision = 71;
inline constexpr int kBlurStrength = 72;
inline constexpr int kOldPaperDefects = 73;
inline constexpr int kSepiaColoring = 74;
inline constexpr int kSaturation = 161;
inline constexpr int kLevelOfDetails = 200;
inline constexpr int kMultiplication = 228;
inline constexpr int kAngle = 231;
}  // namespace label_row

struct SlotDeclaration {
    int labelRow = kHiddenSlot;  // language row of the label, or kHiddenSlot
    int defaultValue = 0;
    bool visible() const { return labelRow != kHiddenSlot; }
};

struct StyleDeclaration {
    StyleCode code;
    std::array<SlotDeclaration, kSlotCount> slots;  // slot k at index k - 1
    std::string_view kernel;                        // the kernel it calls ("" for none)
    std::string_view procedure;                     // its run procedure's name
};

struct SlotRange {
    int min;
    int max;
    bool operator==(const SlotRange&) const = default;
};

bool IsStyleCode(int code);
// The declaration of a code; codes outside 0..30 read as code 14.
const StyleDeclaration& StyleInfo(StyleCode code);
// The slider range of slot 1..5 for a code.
SlotRange SlotRangeFor(StyleCode code, int slot);
int SlotDefault(StyleCode code, int slot);
bool SlotVisible(StyleCode code, int slot);
// The label text of a slot in the given language; empty for a hidden slot.
std::string SlotLabel(StyleCode code, int slot, const LanguageTable& table);

// A slot whose value label can be clicked (or its "MAX" button) to jump to a
// maximum: slot 2 of codes 22 and 25 (255), slot 3 of code 15 (100).
std::optional<int> MaxButtonValue(StyleCode code, int slot);

// The extra controls a style shows beside its sliders.
struct ExtraOptions {
    bool dontEraseBackground = false;  // codes 7, 27, 30
    int doubleSlot = 0;                // the slot with an "X 2" box: 2 for code 15, 1 for code 28
    bool customBrush = false;          // codes 7, 15, 20, 28, 30
    bool keepsShapes = false;          // codes 10, 11, 22, 25: their shapes can be saved as SVG
    bool canvasColour = false;         // codes 7, 15, 16, 30: painted on a chosen canvas colour
};
ExtraOptions ExtraOptionsFor(StyleCode code);

// The style list: 37 rows, six of them group headings.
inline constexpr int kStyleListRowCount = 37;
inline constexpr int kMergeListRow = 34;      // needs a result of the source's size
inline constexpr int kNoEffectListRow = 36;   // chosen instead of row 34 when it does not
inline constexpr int kFirstStyleListRow = 1;  // selected at start-up (code 0)
// Drawn before every style row (headings are drawn in bold without it).
inline constexpr std::string_view kStyleRowPrefix = "     >  ";

bool IsHeadingRow(int row);
// The code of a list row; headings and rows outside the list give code 14.
StyleCode CodeForListRow(int row);
// The list row of a code, none for a code outside 0..30.
std::optional<int> ListRowForCode(StyleCode code);
// The language row a list row's text is made from.
int ListLanguageRow(int row);
// The sample thumbnail of a style row: the number of style rows above it;
// none for headings.
std::optional<int> ThumbnailIndex(int row);
// The text of a list row in the given language (without the drawn prefix);
// empty outside the list.
std::string StyleListText(int row, const LanguageTable& table);

// The built-in English texts of the rows the catalogue uses (labels and list
// entries), for the command line, which shows style names without loading a
// language table. They must agree with assets/lang/English.txt.
const LanguageTable& CatalogueEnglishRows();
// A style's English list name without the padding blanks; empty for a bad code.
std::string EnglishStyleName(StyleCode code);

}  // namespace bv
