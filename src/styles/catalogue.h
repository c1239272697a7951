#pragma once
// The style catalogue: the one declaration of every drawing style (its five
// parameter slots with label, range, default, tick marks and "MAX" button,
// the coupling between slots, its extra options and its run) and the style
// list. The command line, the parameter sliders, parameter files, validation
// and the render all read this table instead of spelling the styles out again.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/status.h"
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

struct SlotRange {
    int min;
    int max;
    bool operator==(const SlotRange&) const = default;
    constexpr bool Contains(int value) const { return value >= min && value <= max; }
};

inline constexpr SlotRange kByteRange{0, 255};
inline constexpr SlotRange kPercentRange{0, 100};
// The slider's tick marks, every 5 units unless a slot says otherwise.
inline constexpr int kStandardTick = 5;

struct SlotDeclaration {
    int labelRow = kHiddenSlot;  // language row of the label, or kHiddenSlot
    int defaultValue = 0;        // also the remembered value of a hidden slot
    SlotRange range = kByteRange;
    int tick = kStandardTick;
    // The value the slot's "MAX" button (or a click on its value) sets; the
    // value then reads "MAX". None for a slot without the button.
    std::optional<int> maxButton = std::nullopt;

    constexpr bool visible() const { return labelRow != kHiddenSlot; }
    constexpr SlotDeclaration WithMaxButton(int value) const {
        SlotDeclaration slot = *this;
        slot.maxButton = value;
        return slot;
    }
};

// Two slots of a style held in order: slot `lower` is kept at most slot `upper`.
enum class CouplingTime {
    None,
    WhileSetting,  // whenever either slot is set, and when the style is selected
    BeforeRender,  // when a render starts (the sliders then show the lowered value)
};
struct SlotCoupling {
    CouplingTime when = CouplingTime::None;
    int lower = 0;
    int upper = 0;
};

// The user's brush a style's run reads.
enum class BrushKind {
    None,
    PictureBrush,  // a brush made from any picture (a white square with the picture in its middle)
    ReliefBrush,   // a transparent PNG whose alpha is the relief
    BrushSet,      // the standard brushes or the user's set from the custom-brush window
    BrushSheet,    // brushes cut from brush sheets, or from the user's own sheet
};

// The extra controls a style shows beside its sliders, and what they feed.
struct ExtraOptions {
    bool canvasColour = false;  // painted on a chosen canvas colour (right click on the preview)
    bool keepsShapes = false;   // its shapes can be saved as SVG
    BrushKind brush = BrushKind::None;  // the user's brush its run reads
    bool customBrush = false;           // "Load custom brush" and "Reset brush" are offered
    int doubleSlot = 0;                 // the slot with an "X 2" box beside it, 0 for none
    bool dontEraseBackground = false;   // "Don't erase background" is offered
};

struct RunInputs;
using RunFunction = Status (*)(RunInputs&);

// One style: everything the windows, the command line, parameter files and
// the render need to know of it.
struct StyleDeclaration {
    StyleCode code = kNoEffectCode;
    std::array<SlotDeclaration, kSlotCount> slots{};  // slot k at index k - 1
    RunFunction run = nullptr;                        // null: the style is not available yet
    std::string_view procedure = {};                  // the run's name
    ExtraOptions extras{};
    SlotCoupling coupling{};
    // Blends the source with the current result, which must then have the
    // source's size; otherwise code 14 is selected in its place.
    bool needsSourceSizedResult = false;
    // Closing the parameters window cancels a running preview of the style.
    bool closingWindowCancelsPreview = false;
};

bool IsStyleCode(int code);
// The declaration of a code; codes outside 0..30 read as code 14.
const StyleDeclaration& StyleInfo(StyleCode code);
// The run of a code; null for a code without a run yet or outside 0..30.
RunFunction RunOf(StyleCode code);

// Slot 1..5 of a code. A slot number outside 1..5 reads as a hidden slot
// with the byte range and the standard tick.
SlotRange SlotRangeFor(StyleCode code, int slot);
int SlotDefault(StyleCode code, int slot);
bool SlotVisible(StyleCode code, int slot);
// The interval of the slider's tick marks.
int SlotTick(StyleCode code, int slot);
// The label text of a slot in the given language; empty for a hidden slot.
std::string SlotLabel(StyleCode code, int slot, const LanguageTable& table);
// The value the slot's "MAX" button sets; none where there is no button.
std::optional<int> MaxButtonValue(StyleCode code, int slot);
// The coupling between two of a code's slots (CouplingTime::None for none).
SlotCoupling CouplingOf(StyleCode code);

ExtraOptions ExtraOptionsFor(StyleCode code);
bool NeedsSourceSizedResult(StyleCode code);
bool ClosingWindowCancelsPreview(StyleCode code);

// The style list: 37 rows, six of them group headings.
inline constexpr int kStyleListRowCount = 37;
// The row of the style that needs a source-sized result, and the row chosen
// in its place when the result has another size.
inline constexpr int kMergeListRow = 34;
inline constexpr int kNoEffectListRow = 36;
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

// A style's list name in the given language without the padding blanks;
// empty for a code outside 0..30.
std::string StyleName(StyleCode code, const LanguageTable& table);

// The English table (assets/lang/English.txt) as it was when the program
// was built, for the command line, which shows style names and slot labels
// without loading a language table, and for windows whose table is missing.
const LanguageTable& CatalogueEnglishRows();
// A style's English list name without the padding blanks; empty for a bad code.
std::string EnglishStyleName(StyleCode code);

}  // namespace bv
