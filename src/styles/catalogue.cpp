/*
 * Holds the constant declarations of all 31 styles, stored so that row k declares code k, and the
 * 37-row drop-down style list, and answers lookups over both. Compile-time checks keep the codes
 * equal to their index, list each code exactly once, and pin the merge row and the no-effect row
 * to the styles they must hold. Lookups send a code outside 0..30 to code 14 and a slot number
 * outside 1..5 to a hidden byte-range slot. A list row's text is one language-table row, changed
 * by that row's text rule. Names are those texts with trailing blanks removed, and the built-in
 * English table is parsed once, on first use.
 */
#include "styles/catalogue.h"

#include <algorithm>
#include <vector>

#include "styles/english_table.h"
#include "styles/style_runs.h"

namespace bv {

namespace {

using namespace label_row;

// A visible slot on a 0..255 slider.
constexpr SlotDeclaration Byte(int labelRow, int defaultValue) {
    // The tick stays at kStandardTick and there is no MAX button, because the brace list fills
    // only the first three fields.
    return {labelRow, defaultValue, kByteRange};
}
// A visible slot on a 0..100 slider.
constexpr SlotDeclaration Percent(int labelRow, int defaultValue) {
    // Used for slot 3 of every visible style, for example code 0's colour intensity with default
    // 80.
    return {labelRow, defaultValue, kPercentRange};
}
// Used where a slot needs its own bounds and tick spacing: code 6's brush size runs 1..10 with a
// tick of 1, and code 26's angle runs 0..360 with a tick of 7.
constexpr SlotDeclaration Ranged(int labelRow, int defaultValue, SlotRange range, int tick) {
    return {labelRow, defaultValue, range, tick};
}
// A slot the style does not show; its remembered value is still kept (and
// clamped to the range) like a visible slot's.
constexpr SlotDeclaration Hidden(int remembered = 0, SlotRange range = kByteRange) {
    // The label row is kHiddenSlot, so visible() is false; with no arguments the slot remembers 0
    // in the byte range, as in code 13's slots 4 and 5.
    return {kHiddenSlot, remembered, range};
}

// The styles with a minimum and a maximum brush size draw with the minimum
// lowered to the maximum, and the sliders show it.
constexpr SlotCoupling kMinimumSizeBeforeRender{CouplingTime::BeforeRender, 1, 2};
// The minimum shape size follows the maximum while either moves.
constexpr SlotCoupling kMinimumSizeWhileSetting{CouplingTime::WhileSetting, 4, 5};

// The run of a style and its name, spelled once.
#define BV_STYLE_RUN(function) .run = &function, .procedure = #function
// A style that is not available yet.
#define BV_NO_RUN_YET .run = nullptr, .procedure = {}

// Slot 3 is a 0..100 slider for every style.
// clang-format off
constexpr std::array<StyleDeclaration, kStyleCount> kStyles{{
    {.code = 0,
     .slots = {Byte(kEdgeThreshold, 20), Byte(kEdgeIntensity, 100), Percent(kColorIntensity, 80), Byte(kDarkenLighten, 160), Byte(kLevelOfContrast, 25)},
     BV_STYLE_RUN(ProcessPencilSketch)},
    {.code = 1,
     .slots = {Byte(kEdgeThreshold, 7), Byte(kEdgeIntensity, 127), Percent(kStrokeLength, 30), Byte(kDarkenLighten, 127), Hidden()},
     BV_STYLE_RUN(ProcessSobelFilter)},
    {.code = 2,
     .slots = {Byte(kEdgeThreshold, 10), Byte(kEdgeIntensity, 200), Percent(kStrokeLength, 20), Byte(kDarkenLighten, 50), Byte(kColorIntensity, 50)},
     BV_STYLE_RUN(ProcessColourSobel)},
    // Slot 3 is hidden but its remembered value is read by the run.
    {.code = 3,
     .slots = {Byte(kEdgeThreshold, 50), Byte(kEdgeIntensity, 50), Hidden(90, kPercentRange), Byte(kDarkenLighten, 110), Hidden()},
     BV_STYLE_RUN(ProcessPenandInkSketch)},
    // Paints with the picture brush loaded for codes 15 and 20; it offers no buttons of its own.
    {.code = 4,
     .slots = {Byte(kColorBlending, 90), Byte(kEdgeIntensity, 110), Percent(kStrengthOfEffect, 25), Byte(kDarkenLighten, 140), Byte(kBrushstrokesIntensity, 50)},
     BV_STYLE_RUN(ProcessPainting),
     .extras = {.brush = BrushKind::PictureBrush}},
    {.code = 5,
     .slots = {Byte(kStrokeLength, 135), Byte(kNumberOfBrushstrokes, 80), Percent(kLevelOfAbstraction, 25), Byte(kColorIntensity, 135), Byte(kBrushstrokesIntensity, 135)},
     BV_STYLE_RUN(ProcessPainting2)},
    {.code = 6,
     .slots = {Byte(kColorBlending, 35), Ranged(kSizeOfPaintbrush, 5, {1, 10}, 1), Percent(kStrengthOfEffect, 30), Byte(kDarkenLighten, 140), Hidden()},
     BV_STYLE_RUN(ProcessPainting3)},
    {.code = 7,
     .slots = {Byte(kMinimumBrushSize, 20), Byte(kMaximumBrushSize, 80), Percent(kNumberOfBrushstrokes, 25), Byte(kBlendingIntensity, 0), Byte(kBrushstrokePrecision, 30)},
     BV_STYLE_RUN(ProcessPainting4),
     .extras = {.canvasColour = true, .brush = BrushKind::BrushSet, .customBrush = true, .dontEraseBackground = true},
     .coupling = kMinimumSizeBeforeRender},
    {.code = 8,
     .slots = {Byte(kStrengthOfEffect, 200), Byte(kImageSimplification, 10), Percent(kColorIntensity, 60), Byte(kDarkenLighten, 160), Byte(kBrushstrokesIntensity, 70)},
     BV_STYLE_RUN(ProcessWatercolour)},
    {.code = 9,
     .slots = {Byte(kStrengthOfEffect, 200), Byte(kImageSimplification, 10), Percent(kColorIntensity, 60), Byte(kDarkenLighten, 140), Byte(kBrushstrokesIntensity, 50)},
     BV_STYLE_RUN(ProcessImpasto)},
    {.code = 10,
     .slots = {Byte(kLevelOfAbstraction, 65), Byte(kNumberOfSquares, 100), Percent(kColorIntensity, 55), Byte(kMinimumSquareSize, 15), Byte(kMaximumSquareSize, 180)},
     BV_STYLE_RUN(ProcessColouredSquares),
     .extras = {.keepsShapes = true},
     .coupling = kMinimumSizeWhileSetting},
    {.code = 11,
     .slots = {Byte(kLevelOfAbstraction, 65), Byte(kNumberOfCircles, 100), Percent(kColorIntensity, 55), Byte(kMinimumRadius, 15), Byte(kMaximumRadius, 180)},
     BV_STYLE_RUN(ProcessColouredCircles),
     .extras = {.keepsShapes = true},
     .coupling = kMinimumSizeWhileSetting},
    {.code = 12,
     .slots = {Byte(kEdgeThreshold, 35), Byte(kEdgeIntensity, 100), Percent(kColorIntensity, 55), Byte(kDarkenLighten, 128), Byte(kLevelOfContrast, 20)},
     BV_STYLE_RUN(ProcessVivify)},
    {.code = 13,
     .slots = {Byte(kBlendingIntensity, 127), Byte(kMultiplication, 0), Percent(kDarkenLighten, 50), Hidden(), Hidden()},
     BV_STYLE_RUN(ProcessAlphaBlend),
     .needsSourceSizedResult = true},
    // No kernel and no visible slot; the remembered values are never read.
    {.code = kNoEffectCode,
     .slots = {Hidden(200), Hidden(10), Hidden(60, kPercentRange), Hidden(160), Hidden(70)},
     BV_STYLE_RUN(ProcessNoFilter)},
    {.code = 15,
     .slots = {Byte(kMinimumBrushSize, 10), Byte(kMaximumBrushSize, 200), Percent(kNumberOfBrushstrokes, 50).WithMaxButton(100), Byte(kEdgeIntensity, 30), Byte(kBrushstrokePrecision, 190)},
     BV_STYLE_RUN(ProcessRandomStrokes),
     .extras = {.canvasColour = true, .brush = BrushKind::PictureBrush, .customBrush = true, .doubleSlot = 2},
     .coupling = kMinimumSizeBeforeRender},
    {.code = 16,
     .slots = {Byte(kMinimumStrokeSize, 0), Byte(kMaximumStrokeSize, 200), Percent(kNumberOfIterations, 20), Byte(kEdgeIntensity, 100), Byte(kFilterPrecision, 200)},
     BV_STYLE_RUN(ProcessPencilStrokes),
     .extras = {.canvasColour = true},
     .coupling = kMinimumSizeBeforeRender},
    {.code = 17,
     .slots = {Byte(kStrengthOfEffect, 225), Byte(kImageSimplification, 70), Percent(kDarkenLighten, 55), Byte(kEdgeIntensity, 220), Byte(kColorIntensity, 127)},
     BV_STYLE_RUN(ProcessCartoonify)},
    {.code = 18,
     .slots = {Byte(kColorBlending, 30), Byte(kEdgeIntensity, 30), Percent(kStrengthOfEffect, 10), Byte(kDarkenLighten, 127), Hidden()},
     BV_STYLE_RUN(ProcessColourInk)},
    {.code = 19,
     .slots = {Byte(kStrengthOfEffect, 255), Byte(kBlurStrength, 127), Percent(kOldPaperDefects, 50), Byte(kSepiaColoring, 220), Byte(kDarkenLighten, 140)},
     BV_STYLE_RUN(ProcessSepia)},
    {.code = 20,
     .slots = {Byte(kMaximumBrushSize, 50), Byte(kNumberOfBrushstrokes, 25), Percent(kBrushstrokePrecision, 70), Byte(kLevelOfContrast, 85), Byte(kLevelOfDetails, 215)},
     BV_STYLE_RUN(ProcessExpressivePainting),
     .extras = {.brush = BrushKind::PictureBrush, .customBrush = true}},
    {.code = 21,
     .slots = {Byte(kLevelOfDetails, 40), Byte(kDarkenLighten, 160), Percent(kImageSimplification, 40), Hidden(), Hidden()},
     BV_STYLE_RUN(ProcessPenAndInkSketch2)},
    {.code = 22,
     .slots = {Byte(kLevelOfAbstraction, 100), Byte(kNumberOfIterations, 80).WithMaxButton(255), Percent(kLevelOfContrast, 30), Byte(kMinimumRadius, 25), Byte(kMaximumRadius, 130)},
     BV_STYLE_RUN(ProcessRandomPolygons),
     .extras = {.keepsShapes = true},
     .closingWindowCancelsPreview = true},
    {.code = 23,
     .slots = {Byte(kEdgeThreshold, 20), Byte(kNumberOfIterations, 100), Percent(kStrokeLength, 25), Byte(kLevelOfAbstraction, 10), Byte(kColorIntensity, 140)},
     BV_STYLE_RUN(ProcessNewPencilSketch)},
    {.code = 24,
     .slots = {Byte(kEdgeThreshold, 50), Byte(kEdgeIntensity, 150), Percent(kBlendingIntensity, 25), Byte(kDarkenLighten, 128), Byte(kColorIntensity, 200)},
     BV_STYLE_RUN(ProcessPencilSketch5)},
    {.code = 25,
     .slots = {Byte(kLevelOfAbstraction, 130), Byte(kNumberOfIterations, 100).WithMaxButton(255), Percent(kLevelOfContrast, 10), Byte(kMinimumRadius, 15), Byte(kMaximumRadius, 180)},
     BV_STYLE_RUN(ProcessShadedTriangles),
     .extras = {.keepsShapes = true}},
    {.code = 26,
     .slots = {Byte(kLevelOfAbstraction, 12), Ranged(kAngle, 45, {0, 360}, 7), Percent(kColorIntensity, 100), Hidden(), Hidden()},
     BV_STYLE_RUN(ProcessHalfToneLines)},
    {.code = 27,
     .slots = {Byte(kNumberOfIterations, 7), Byte(kSizeOfPaintbrush, 170), Percent(kPrecisionOfPaintbrush, 90), Byte(kEdgeIntensity, 127), Byte(kDarkenLighten, 10)},
     BV_STYLE_RUN(ProcessPainting9),
     .extras = {.dontEraseBackground = true}},
    {.code = 28,
     .slots = {Byte(kMinimumBrushSize, 50), Byte(kNumberOfIterations, 50), Percent(kLevelOfAbstraction, 50), Byte(kStrengthOfEffect, 130), Byte(kSaturation, 130)},
     BV_STYLE_RUN(ProcessPainting10),
     .extras = {.brush = BrushKind::ReliefBrush, .customBrush = true, .doubleSlot = 1}},
    {.code = 29,
     .slots = {Byte(kMaximumRadius, 150), Byte(kNumberOfIterations, 15), Percent(kColorIntensity, 55), Byte(kDarkenLighten, 127), Byte(kLevelOfContrast, 127)},
     BV_STYLE_RUN(ProcessAbstract)},
    {.code = 30,
     .slots = {Byte(kMinimumBrushSize, 10), Byte(kMaximumBrushSize, 100), Percent(kNumberOfBrushstrokes, 20), Byte(kBlendingIntensity, 0), Byte(kLevelOfAbstraction, 127)},
     BV_STYLE_RUN(ProcessPainting11),
     .extras = {.canvasColour = true, .brush = BrushKind::BrushSheet, .customBrush = true, .dontEraseBackground = true}},
}};
// clang-format on

#undef BV_STYLE_RUN
#undef BV_NO_RUN_YET

// Row k of the table declares code k.
constexpr bool CodesAreTheirIndex() {
    // Checked at compile time because StyleInfo indexes kStyles by the code itself; a moved or
    // misnumbered row would silently return another style's declaration.
    for (size_t k = 0; k < kStyles.size(); ++k)
        if (kStyles[k].code != static_cast<StyleCode>(k)) return false;
    return true;
}
static_assert(CodesAreTheirIndex());

// Slot numbers are 1-based. The code goes through StyleInfo, so a bad code reads code 14's slots,
// whose slots are all hidden.
const SlotDeclaration& SlotOf(StyleCode code, int slot) {
    // Static, so the returned reference outlives the call; it has default 0, the byte range and
    // the standard tick.
    static constexpr SlotDeclaration kNoSlot = Hidden();
    if (slot < 1 || slot > kSlotCount) return kNoSlot;
    // Slot k is stored at index k - 1, so slot 1 is index 0.
    return StyleInfo(code).slots[static_cast<size_t>(slot - 1)];
}

// How a list row's text is made from its language row.
enum class TextRule {
    AsIs,
    ReplaceLastCharacter,  // drop the last character, append `argument`
    ReplaceEvery,          // replace every `pattern` by `argument`
    Append,                // append `argument`
};

// Outside 0..30, so IsStyleCode rejects it, EveryCodeListedOnce never counts it, and
// ListRowForCode can never return a heading.
constexpr StyleCode kHeading = -1;

// One row of the drop-down style list: a heading or a style, whose text comes from languageRow
// after applying rule.
struct ListRow {
    int languageRow;
    StyleCode code;  // kHeading for group headings
    TextRule rule = TextRule::AsIs;
    std::string_view argument = {};  // appended, or put in place of the pattern
    // Read only by TextRule::ReplaceEvery; the other rules leave it empty.
    std::string_view pattern = {};
};

constexpr ListRow ReplaceLastCharacter(int languageRow, StyleCode code, std::string_view by) {
    return {languageRow, code, TextRule::ReplaceLastCharacter, by};
}
// The replacement text is stored in argument and the searched text in pattern, matching the field
// order of ListRow.
constexpr ListRow ReplaceEvery(int languageRow, StyleCode code, std::string_view pattern,
                               std::string_view by) {
    return {languageRow, code, TextRule::ReplaceEvery, by, pattern};
}
constexpr ListRow Append(int languageRow, StyleCode code, std::string_view suffix) {
    return {languageRow, code, TextRule::Append, suffix};
}

// The padding after the last entry widens the drop-down list.
constexpr std::string_view kNoEffectPadding =
    "                                                     ";
// Guards the blank count, since StyleName strips these blanks again and only the list text keeps
// them.
static_assert(kNoEffectPadding.size() == 53);

// clang-format off
constexpr std::array<ListRow, kStyleListRowCount> kList{{
    {81, kHeading},                                  // Pencil sketch effects
    {82, 0},
    {83, 1},
    {84, 2},
    {85, 16},
    ReplaceLastCharacter(82, 23, "4"),
    ReplaceLastCharacter(82, 24, "5"),
    {86, kHeading},                                  // Pen & Ink sketch effects
    {87, 3},
    ReplaceLastCharacter(87, 21, "2"),
    {88, kHeading},                                  // Painting effects
    {89, 4},
    {90, 5},
    {91, 6},
    {92, 7},
    {93, 8},
    {94, 9},
    {95, 15},
    {199, 20},
    ReplaceEvery(89, 27, "1", "9"),
    ReplaceEvery(95, 28, "7", "10"),
    ReplaceEvery(95, 30, "7", "11"),
    {96, kHeading},                                  // Stylized effects
    {97, 10},
    {98, 11},
    {99, 17},
    {100, 18},
    {206, 22},
    Append(206, 25, " 2"),
    {230, 26},
    {237, 29},
    {101, kHeading},                                 // Miscellaneous effects
    {102, 12},
    {103, 19},
    {104, 13},
    {105, kHeading},                                 // No effect
    Append(106, kNoEffectCode, kNoEffectPadding),
}};
// clang-format on

// Every code has exactly one list row.
constexpr bool EveryCodeListedOnce() {
    // Needed because ListRowForCode takes the first match without checking for none. A missing or
    // doubled code fails the build.
    for (StyleCode code = 0; code < kStyleCount; ++code) {
        int rows = 0;
        for (const ListRow& row : kList) rows += row.code == code;
        if (rows != 1) return false;
    }
    return true;
}
static_assert(EveryCodeListedOnce());
// The merge row (34) must hold a style that needs a source-sized result; in the table above that
// is code 13.
static_assert(kStyles[static_cast<size_t>(kList[kMergeListRow].code)].needsSourceSizedResult);
static_assert(kList[kNoEffectListRow].code == kNoEffectCode);

bool InList(int row) {
    return row >= 0 && row < kStyleListRowCount;
}

// Drops the last UTF-8 character (a lead byte and its continuation bytes).
void DropLastCharacter(std::string& text) {
    // Bytes of the form 10xxxxxx are UTF-8 continuation bytes. For a text ending in 0xC3 0xA9, the
    // loop pops 0xA9 and the next line pops the lead byte 0xC3. For an ASCII last character the
    // loop pops nothing, and an empty text stays empty.
    while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80)
        text.pop_back();
    if (!text.empty()) text.pop_back();
}

void ReplaceAll(std::string& text, std::string_view pattern, std::string_view by) {
    // The search resumes after the inserted text, so a replacement that contains the pattern is
    // not replaced again; "a 7 b 7" with "7" replaced by "10" becomes "a 10 b 10".
    for (size_t at = text.find(pattern); at != std::string::npos;
         at = text.find(pattern, at + by.size()))
        text.replace(at, pattern.size(), by);
}

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// A language table from the text of its file: one row a line; only the line
// ends (LF or CR LF) are removed, so rows that end with blanks keep them.
LanguageTable TableFromText(std::string_view text) {
    // A UTF-8 byte order mark at the start of the file is dropped, so it does not become part of
    // row 0.
    if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
    std::vector<std::string> rows;
    while (!text.empty()) {
        // find returns npos for a last line without a newline; the min turns that into the text's
        // size, so the line runs to the end.
        const size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        // Removes the CR of a CR LF ending only; other trailing blanks are kept.
        if (line.ends_with('\r')) line.remove_suffix(1);
        rows.emplace_back(line);
        // end + 1 also skips the newline. On the last line the min stops at the text's size, so a
        // final newline does not add an empty row: "a\r\nb\n" gives the rows "a" and "b", while
        // "a\n\nb" gives "a", "" and "b".
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return LanguageTable(std::move(rows));
}

}  // namespace

bool IsStyleCode(int code) {
    return code >= 0 && code < kStyleCount;
}

const StyleDeclaration& StyleInfo(StyleCode code) {
    // A code outside 0..30 falls back to code 14, so callers always get a valid declaration.
    return kStyles[static_cast<size_t>(IsStyleCode(code) ? code : kNoEffectCode)];
}

RunFunction RunOf(StyleCode code) {
    // The range check is separate so that a bad code gives null instead of code 14's run.
    return IsStyleCode(code) ? StyleInfo(code).run : nullptr;
}

SlotRange SlotRangeFor(StyleCode code, int slot) {
    return SlotOf(code, slot).range;
}

int SlotDefault(StyleCode code, int slot) {
    return SlotOf(code, slot).defaultValue;
}

bool SlotVisible(StyleCode code, int slot) {
    // The code check makes every bad code report false without relying on what code 14's slots
    // declare.
    return IsStyleCode(code) && SlotOf(code, slot).visible();
}

int SlotTick(StyleCode code, int slot) {
    return SlotOf(code, slot).tick;
}

std::string SlotLabel(StyleCode code, int slot, const LanguageTable& table) {
    // Hidden slots return empty without reading the table, so their kHiddenSlot label row is never
    // looked up.
    if (!SlotVisible(code, slot)) return {};
    return table.Row(SlotOf(code, slot).labelRow);
}

std::optional<int> MaxButtonValue(StyleCode code, int slot) {
    // For example, code 15 slot 3 gives 100 and code 22 slot 2 gives 255; most slots give none.
    return SlotOf(code, slot).maxButton;
}

SlotCoupling CouplingOf(StyleCode code) {
    // A bad code reads code 14's coupling, which is the default CouplingTime::None.
    return StyleInfo(code).coupling;
}

ExtraOptions ExtraOptionsFor(StyleCode code) {
    return StyleInfo(code).extras;
}

bool NeedsSourceSizedResult(StyleCode code) {
    // In the table above only code 13 sets this.
    return StyleInfo(code).needsSourceSizedResult;
}

bool ClosingWindowCancelsPreview(StyleCode code) {
    // In the table above only code 22 sets this.
    return StyleInfo(code).closingWindowCancelsPreview;
}

bool IsHeadingRow(int row) {
    return InList(row) && kList[static_cast<size_t>(row)].code == kHeading;
}

StyleCode CodeForListRow(int row) {
    // Headings and rows outside the list give the same code as the no-effect row 36.
    if (!InList(row) || IsHeadingRow(row)) return kNoEffectCode;
    return kList[static_cast<size_t>(row)].code;
}

std::optional<int> ListRowForCode(StyleCode code) {
    if (!IsStyleCode(code)) return std::nullopt;
    // Always finds a row for a valid code, as EveryCodeListedOnce proves, so the returned index is
    // within the list.
    const auto it = std::find_if(kList.begin(), kList.end(),
                                 [code](const ListRow& r) { return r.code == code; });
    return static_cast<int>(it - kList.begin());
}

int ListLanguageRow(int row) {
    // -1 marks a row outside the list; no language row is numbered below 0.
    return InList(row) ? kList[static_cast<size_t>(row)].languageRow : -1;
}

// Counts the style rows above, skipping headings. Row 1 (code 0) gives 0, row 8 (code 3) gives 6
// because row 7 is a heading, and row 36 gives 30 after six headings.
std::optional<int> ThumbnailIndex(int row) {
    if (!InList(row) || IsHeadingRow(row)) return std::nullopt;
    int styleRowsAbove = 0;
    for (int r = 0; r < row; ++r)
        if (!IsHeadingRow(r)) ++styleRowsAbove;
    return styleRowsAbove;
}

std::string StyleListText(int row, const LanguageTable& table) {
    if (!InList(row)) return {};
    const ListRow& entry = kList[static_cast<size_t>(row)];
    std::string text = table.Row(entry.languageRow);
    switch (entry.rule) {
        case TextRule::AsIs:
            break;
        case TextRule::ReplaceLastCharacter:
            // For code 23, the last character of row 82's text is dropped and "4" is appended;
            // DropLastCharacter keeps a multi-byte last character from being split.
            DropLastCharacter(text);
            text += entry.argument;
            break;
        case TextRule::ReplaceEvery:
            ReplaceAll(text, entry.pattern, entry.argument);
            break;
        case TextRule::Append:
            text += entry.argument;
            break;
    }
    return text;
}

std::string StyleName(StyleCode code, const LanguageTable& table) {
    const std::optional<int> row = ListRowForCode(code);
    if (!row) return {};
    std::string name = StyleListText(*row, table);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    return name;
}

const LanguageTable& CatalogueEnglishRows() {
    // A function-local static, built from the embedded English text on the first call; C++
    // guarantees one initialisation even when threads race on that first call.
    static const LanguageTable kTable = TableFromText(EnglishTableText());
    return kTable;
}

std::string EnglishStyleName(StyleCode code) {
    // A bad code gives an empty name, because StyleName finds no list row for it.
    return StyleName(code, CatalogueEnglishRows());
}

}  // namespace bv
