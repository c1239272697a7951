#include "styles/catalogue.h"

#include <algorithm>

namespace bv {

namespace {

using namespace label_row;

constexpr SlotDeclaration kHidden{};
constexpr SlotDeclaration Hidden(int remembered) {
    return {kHiddenSlot, remembered};
}

// clang-format off
constexpr std::array<StyleDeclaration, kStyleCount> kStyles{{
    {0, {{{kEdgeThreshold, 20}, {kEdgeIntensity, 100}, {kColorIntensity, 80}, {kDarkenLighten, 160}, {kLevelOfContrast, 25}}},
     "RenderPencilSketch", "ProcessPencilSketch"},
    {1, {{{kEdgeThreshold, 7}, {kEdgeIntensity, 127}, {kStrokeLength, 30}, {kDarkenLighten, 127}, kHidden}},
     "RenderSobelSketch", "ProcessSobelFilter"},
    {2, {{{kEdgeThreshold, 10}, {kEdgeIntensity, 200}, {kStrokeLength, 20}, {kDarkenLighten, 50}, {kColorIntensity, 50}}},
     "RenderColourSobelSketch", "ProcessColourSobel"},
    // Slot 3 is hidden but its remembered value is read by the kernel.
    {3, {{{kEdgeThreshold, 50}, {kEdgeIntensity, 50}, Hidden(90), {kDarkenLighten, 110}, kHidden}},
     "RenderPenAndInk", "ProcessPenandInkSketch"},
    {4, {{{kColorBlending, 90}, {kEdgeIntensity, 110}, {kStrengthOfEffect, 25}, {kDarkenLighten, 140}, {kBrushstrokesIntensity, 50}}},
     "RenderPainting1", "ProcessPainting"},
    {5, {{{kStrokeLength, 135}, {kNumberOfBrushstrokes, 80}, {kLevelOfAbstraction, 25}, {kColorIntensity, 135}, {kBrushstrokesIntensity, 135}}},
     "RenderPainting2", "ProcessPainting2"},
    {6, {{{kColorBlending, 35}, {kSizeOfPaintbrush, 5}, {kStrengthOfEffect, 30}, {kDarkenLighten, 140}, kHidden}},
     "RenderPainting3", "ProcessPainting3"},
    {7, {{{kMinimumBrushSize, 20}, {kMaximumBrushSize, 80}, {kNumberOfBrushstrokes, 25}, {kBlendingIntensity, 0}, {kBrushstrokePrecision, 30}}},
     "RenderPainting4", "ProcessPainting4"},
    {8, {{{kStrengthOfEffect, 200}, {kImageSimplification, 10}, {kColorIntensity, 60}, {kDarkenLighten, 160}, {kBrushstrokesIntensity, 70}}},
     "RenderRegionGrowing", "ProcessRegionGrowing"},
    {9, {{{kStrengthOfEffect, 200}, {kImageSimplification, 10}, {kColorIntensity, 60}, {kDarkenLighten, 140}, {kBrushstrokesIntensity, 50}}},
     "RenderRegionGrowing", "ProcessRegionGrowing"},
    {10, {{{kLevelOfAbstraction, 65}, {kNumberOfSquares, 100}, {kColorIntensity, 55}, {kMinimumSquareSize, 15}, {kMaximumSquareSize, 180}}},
     "RenderColouredSquares", "ProcessColouredSquares"},
    {11, {{{kLevelOfAbstraction, 65}, {kNumberOfCircles, 100}, {kColorIntensity, 55}, {kMinimumRadius, 15}, {kMaximumRadius, 180}}},
     "RenderColouredCircles", "ProcessColouredCircles"},
    {12, {{{kEdgeThreshold, 35}, {kEdgeIntensity, 100}, {kColorIntensity, 55}, {kDarkenLighten, 128}, {kLevelOfContrast, 20}}},
     "RenderVivify", "ProcessVivify"},
    {13, {{{kBlendingIntensity, 127}, {kMultiplication, 0}, {kDarkenLighten, 50}, kHidden, kHidden}},
     "RenderAlphaBlend", "ProcessAlphaBlend"},
    // No kernel and no visible slot; the remembered values are never read.
    {14, {{Hidden(200), Hidden(10), Hidden(60), Hidden(160), Hidden(70)}},
     "", "ProcessNoFilter"},
    {15, {{{kMinimumBrushSize, 10}, {kMaximumBrushSize, 200}, {kNumberOfBrushstrokes, 50}, {kEdgeIntensity, 30}, {kBrushstrokePrecision, 190}}},
     "RenderRandomStrokes", "ProcessRandomStrokes"},
    {16, {{{kMinimumStrokeSize, 0}, {kMaximumStrokeSize, 200}, {kNumberOfIterations, 20}, {kEdgeIntensity, 100}, {kFilterPrecision, 200}}},
     "RenderPencilStrokes", "ProcessPencilStrokes"},
    {17, {{{kStrengthOfEffect, 225}, {kImageSimplification, 70}, {kDarkenLighten, 55}, {kEdgeIntensity, 220}, {kColorIntensity, 127}}},
     "RenderCartoonify", "ProcessCartoonify"},
    {18, {{{kColorBlending, 30}, {kEdgeIntensity, 30}, {kStrengthOfEffect, 10}, {kDarkenLighten, 127}, kHidden}},
     "RenderColourInk", "ProcessColourInk"},
    {19, {{{kStrengthOfEffect, 255}, {kBlurStrength, 127}, {kOldPaperDefects, 50}, {kSepiaColoring, 220}, {kDarkenLighten, 140}}},
     "RenderSepia", "ProcessSepia"},
    {20, {{{kMaximumBrushSize, 50}, {kNumberOfBrushstrokes, 25}, {kBrushstrokePrecision, 70}, {kLevelOfContrast, 85}, {kLevelOfDetails, 215}}},
     "RenderExpressivePainting", "ProcessExpressivePainting"},
    {21, {{{kLevelOfDetails, 40}, {kDarkenLighten, 160}, {kImageSimplification, 40}, kHidden, kHidden}},
     "AdaptiveInkThreshold, InkSpeckleRemoval", "ProcessPenAndInkSketch2"},
    {22, {{{kLevelOfAbstraction, 100}, {kNumberOfIterations, 80}, {kLevelOfContrast, 30}, {kMinimumRadius, 25}, {kMaximumRadius, 130}}},
     "RenderRandomPolygons", "ProcessRandomPolygons"},
    {23, {{{kEdgeThreshold, 20}, {kNumberOfIterations, 100}, {kStrokeLength, 25}, {kLevelOfAbstraction, 10}, {kColorIntensity, 140}}},
     "RenderNewPencilSketch", "ProcessNewPencilSketch"},
    {24, {{{kEdgeThreshold, 50}, {kEdgeIntensity, 150}, {kBlendingIntensity, 25}, {kDarkenLighten, 128}, {kColorIntensity, 200}}},
     "RenderPencilSketch5", "ProcessPencilSketch5"},
    {25, {{{kLevelOfAbstraction, 130}, {kNumberOfIterations, 100}, {kLevelOfContrast, 10}, {kMinimumRadius, 15}, {kMaximumRadius, 180}}},
     "RenderShadedTriangles", "ProcessShadedTriangles"},
    {26, {{{kLevelOfAbstraction, 12}, {kAngle, 45}, {kColorIntensity, 100}, kHidden, kHidden}},
     "RenderHalfToneLines", "ProcessHalfToneLines"},
    {27, {{{kNumberOfIterations, 7}, {kSizeOfPaintbrush, 170}, {kPrecisionOfPaintbrush, 90}, {kEdgeIntensity, 127}, {kDarkenLighten, 10}}},
     "RenderPainting9", "ProcessPainting9"},
    {28, {{{kMinimumBrushSize, 50}, {kNumberOfIterations, 50}, {kLevelOfAbstraction, 50}, {kStrengthOfEffect, 130}, {kSaturation, 130}}},
     "RenderPainting10", "ProcessPainting10"},
    {29, {{{kMaximumRadius, 150}, {kNumberOfIterations, 15}, {kColorIntensity, 55}, {kDarkenLighten, 127}, {kLevelOfContrast, 127}}},
     "RenderAbstract", "ProcessAbstract"},
    {30, {{{kMinimumBrushSize, 10}, {kMaximumBrushSize, 100}, {kNumberOfBrushstrokes, 20}, {kBlendingIntensity, 0}, {kLevelOfAbstraction, 127}}},
     "RenderPainting11", "ProcessPainting11"},
}};
// clang-format on

// How a list row's text is made from its language row.
enum class TextRule {
    AsIs,
    ReplaceLastCharacter,  // drop the last character, append `argument`
    ReplaceEvery,          // replace every `pattern` by `argument`
    Append,                // append `argument`
};

constexpr StyleCode kHeading = -1;

struct ListRow {
    int languageRow;
    StyleCode code;  // kHeading for group headings
    TextRule rule = TextRule::AsIs;
    std::string_view argument = {};  // appended, or put in place of the pattern
    std::string_view pattern = {};
};

constexpr ListRow ReplaceLastCharacter(int languageRow, StyleCode code, std::string_view by) {
    return {languageRow, code, TextRule::ReplaceLastCharacter, by};
}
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

bool InList(int row) {
    return row >= 0 && row < kStyleListRowCount;
}

// Drops the last UTF-8 character (a lead byte and its continuation bytes).
void DropLastCharacter(std::string& text) {
    while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80)
        text.pop_back();
    if (!text.empty()) text.pop_back();
}

void ReplaceAll(std::string& text, std::string_view pattern, std::string_view by) {
    for (size_t at = text.find(pattern); at != std::string::npos;
         at = text.find(pattern, at + by.size()))
        text.replace(at, pattern.size(), by);
}

// The English texts of the rows above and of the slot labels.
constexpr std::pair<int, std::string_view> kEnglishRows[] = {
    {43, "Edge threshold"},
    {44, "Edge intensity"},
    {45, "Color intensity"},
    {46, "Darken/Lighten"},
    {47, "Level of contrast"},
    {48, "Stroke length"},
    {49, "Color blending "},
    {50, "Strength of effect"},
    {51, "Precision of paintbrush"},
    {52, "Size of paintbrush"},
    {54, "Image simplification"},
    {55, "Brushstrokes intensity"},
    {56, "Level of abstraction"},
    {57, "Number of squares"},
    {58, "Minimum square size"},
    {59, "Maximum square size"},
    {60, "Number of circles"},
    {61, "Minimum radius"},
    {62, "Maximum radius"},
    {63, "Blending intensity"},
    {64, "Minimum brush size"},
    {65, "Maximum brush size"},
    {66, "Number of brushstrokes"},
    {67, "Brushstroke precision"},
    {68, "Minimum stroke size"},
    {69, "Maximum stroke size"},
    {70, "Number of iterations"},
    {71, "Filter precision"},
    {72, "Blur strength"},
    {73, "Old paper defects"},
    {74, "Sepia coloring"},
    {81, "Pencil sketch effects"},
    {82, "Pencil sketch 1"},
    {83, "Pencil sketch 2 (b&w)"},
    {84, "Pencil sketch 3 (color)"},
    {85, "Oil pastel sketch (color)"},
    {86, "Pen & Ink sketch effects"},
    {87, "Pen & Ink sketch 1"},
    {88, "Painting effects"},
    {89, "Painting 1 (watercolor)"},
    {90, "Painting 2 (brushstrokes)"},
    {91, "Painting 3 (median + bilateral filter)"},
    {92, "Painting 4 (brushstrokes)"},
    {93, "Painting 5 (watercolor)"},
    {94, "Painting 6 (oil painting)"},
    {95, "Painting 7 (brushstrokes)"},
    {96, "Stylized effects"},
    {97, "Pixelation"},
    {98, "Colored dots"},
    {99, "Cartoon 1"},
    {100, "Cartoon 2"},
    {101, "Miscellaneous effects"},
    {102, "Vivify photo"},
    {103, "Vintage photo"},
    {104, "Merge source and result images"},
    {105, "No effect"},
    {106, "Frame, texture and text only"},
    {161, "Saturation"},
    {199, "Painting 8 (expressive brushstrokes)"},
    {200, "Level of details"},
    {206, "Emergence"},
    {228, "Multiplication"},
    {230, "Linear halftoning"},
    {231, "Angle"},
    {237, "Abstract"},
};

LanguageTable MakeCatalogueEnglishRows() {
    LanguageTable table;
    for (const auto& [row, text] : kEnglishRows) table.SetRow(row, std::string(text));
    return table;
}

}  // namespace

bool IsStyleCode(int code) {
    return code >= 0 && code < kStyleCount;
}

const StyleDeclaration& StyleInfo(StyleCode code) {
    return kStyles[static_cast<size_t>(IsStyleCode(code) ? code : kNoEffectCode)];
}

SlotRange SlotRangeFor(StyleCode code, int slot) {
    switch (slot) {
        case 2:
            if (code == 6) return {1, 10};
            if (code == 26) return {0, 360};
            return {0, 255};
        case 3:
            return {0, 100};
        default:
            return {0, 255};
    }
}

int SlotDefault(StyleCode code, int slot) {
    if (slot < 1 || slot > kSlotCount) return 0;
    return StyleInfo(code).slots[static_cast<size_t>(slot - 1)].defaultValue;
}

bool SlotVisible(StyleCode code, int slot) {
    if (!IsStyleCode(code) || slot < 1 || slot > kSlotCount) return false;
    return StyleInfo(code).slots[static_cast<size_t>(slot - 1)].visible();
}

std::string SlotLabel(StyleCode code, int slot, const LanguageTable& table) {
    if (!SlotVisible(code, slot)) return {};
    return table.Row(StyleInfo(code).slots[static_cast<size_t>(slot - 1)].labelRow);
}

std::optional<int> MaxButtonValue(StyleCode code, int slot) {
    if ((code == 22 || code == 25) && slot == 2) return 255;
    if (code == 15 && slot == 3) return 100;
    return std::nullopt;
}

ExtraOptions ExtraOptionsFor(StyleCode code) {
    ExtraOptions extras;
    extras.dontEraseBackground = code == 7 || code == 27 || code == 30;
    extras.doubleSlot = code == 15 ? 2 : (code == 28 ? 1 : 0);
    extras.customBrush = code == 7 || code == 15 || code == 20 || code == 28 || code == 30;
    extras.keepsShapes = code == 10 || code == 11 || code == 22 || code == 25;
    extras.canvasColour = code == 7 || code == 15 || code == 16 || code == 30;
    return extras;
}

bool IsHeadingRow(int row) {
    return InList(row) && kList[static_cast<size_t>(row)].code == kHeading;
}

StyleCode CodeForListRow(int row) {
    if (!InList(row) || IsHeadingRow(row)) return kNoEffectCode;
    return kList[static_cast<size_t>(row)].code;
}

std::optional<int> ListRowForCode(StyleCode code) {
    if (!IsStyleCode(code)) return std::nullopt;
    const auto it = std::find_if(kList.begin(), kList.end(),
                                 [code](const ListRow& r) { return r.code == code; });
    return static_cast<int>(it - kList.begin());
}

int ListLanguageRow(int row) {
    return InList(row) ? kList[static_cast<size_t>(row)].languageRow : -1;
}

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

const LanguageTable& CatalogueEnglishRows() {
    static const LanguageTable kTable = MakeCatalogueEnglishRows();
    return kTable;
}

std::string EnglishStyleName(StyleCode code) {
    const std::optional<int> row = ListRowForCode(code);
    if (!row) return {};
    std::string name = StyleListText(*row, CatalogueEnglishRows());
    while (!name.empty() && name.back() == ' ') name.pop_back();
    return name;
}

}  // namespace bv
