#include <gtest/gtest.h>

#include <set>

#include "app/language_table.h"
#include "styles/catalogue.h"

namespace bv {
namespace {

const LanguageTable& English() {
    static const LanguageTable table = [] {
        Result<LanguageTable> loaded =
            LoadLanguageTable(std::string(BRUSHVALE_ASSET_DIR) + "/lang/English.txt");
        EXPECT_TRUE(loaded.ok()) << loaded.message();
        return loaded.ok() ? *loaded : LanguageTable();
    }();
    return table;
}

struct ExpectedSlot {
    const char* label;  // nullptr: hidden
    int defaultValue;
};
struct ExpectedStyle {
    StyleCode code;
    ExpectedSlot slots[kSlotCount];
};

// The catalogue as the product describes it: labels in English and defaults.
// clang-format off
const ExpectedStyle kExpected[kStyleCount] = {
    {0, {{"Edge threshold", 20}, {"Edge intensity", 100}, {"Color intensity", 80}, {"Darken/Lighten", 160}, {"Level of contrast", 25}}},
    {1, {{"Edge threshold", 7}, {"Edge intensity", 127}, {"Stroke length", 30}, {"Darken/Lighten", 127}, {nullptr, 0}}},
    {2, {{"Edge threshold", 10}, {"Edge intensity", 200}, {"Stroke length", 20}, {"Darken/Lighten", 50}, {"Color intensity", 50}}},
    {3, {{"Edge threshold", 50}, {"Edge intensity", 50}, {nullptr, 90}, {"Darken/Lighten", 110}, {nullptr, 0}}},
    {4, {{"Color blending ", 90}, {"Edge intensity", 110}, {"Strength of effect", 25}, {"Darken/Lighten", 140}, {"Brushstrokes intensity", 50}}},
    {5, {{"Stroke length", 135}, {"Number of brushstrokes", 80}, {"Level of abstraction", 25}, {"Color intensity", 135}, {"Brushstrokes intensity", 135}}},
    {6, {{"Color blending ", 35}, {"Size of paintbrush", 5}, {"Strength of effect", 30}, {"Darken/Lighten", 140}, {nullptr, 0}}},
    {7, {{"Minimum brush size", 20}, {"Maximum brush size", 80}, {"Number of brushstrokes", 25}, {"Blending intensity", 0}, {"Brushstroke precision", 30}}},
    {8, {{"Strength of effect", 200}, {"Image simplification", 10}, {"Color intensity", 60}, {"Darken/Lighten", 160}, {"Brushstrokes intensity", 70}}},
    {9, {{"Strength of effect", 200}, {"Image simplification", 10}, {"Color intensity", 60}, {"Darken/Lighten", 140}, {"Brushstrokes intensity", 50}}},
    {10, {{"Level of abstraction", 65}, {"Number of squares", 100}, {"Color intensity", 55}, {"Minimum square size", 15}, {"Maximum square size", 180}}},
    {11, {{"Level of abstraction", 65}, {"Number of circles", 100}, {"Color intensity", 55}, {"Minimum radius", 15}, {"Maximum radius", 180}}},
    {12, {{"Edge threshold", 35}, {"Edge intensity", 100}, {"Color intensity", 55}, {"Darken/Lighten", 128}, {"Level of contrast", 20}}},
    {13, {{"Blending intensity", 127}, {"Multiplication", 0}, {"Darken/Lighten", 50}, {nullptr, 0}, {nullptr, 0}}},
    {14, {{nullptr, 200}, {nullptr, 10}, {nullptr, 60}, {nullptr, 160}, {nullptr, 70}}},
    {15, {{"Minimum brush size", 10}, {"Maximum brush size", 200}, {"Number of brushstrokes", 50}, {"Edge intensity", 30}, {"Brushstroke precision", 190}}},
    {16, {{"Minimum stroke size", 0}, {"Maximum stroke size", 200}, {"Number of iterations", 20}, {"Edge intensity", 100}, {"Filter precision", 200}}},
    {17, {{"Strength of effect", 225}, {"Image simplification", 70}, {"Darken/Lighten", 55}, {"Edge intensity", 220}, {"Color intensity", 127}}},
    {18, {{"Color blending ", 30}, {"Edge intensity", 30}, {"Strength of effect", 10}, {"Darken/Lighten", 127}, {nullptr, 0}}},
    {19, {{"Strength of effect", 255}, {"Blur strength", 127}, {"Old paper defects", 50}, {"Sepia coloring", 220}, {"Darken/Lighten", 140}}},
    {20, {{"Maximum brush size", 50}, {"Number of brushstrokes", 25}, {"Brushstroke precision", 70}, {"Level of contrast", 85}, {"Level of details", 215}}},
    {21, {{"Level of details", 40}, {"Darken/Lighten", 160}, {"Image simplification", 40}, {nullptr, 0}, {nullptr, 0}}},
    {22, {{"Level of abstraction", 100}, {"Number of iterations", 80}, {"Level of contrast", 30}, {"Minimum radius", 25}, {"Maximum radius", 130}}},
    {23, {{"Edge threshold", 20}, {"Number of iterations", 100}, {"Stroke length", 25}, {"Level of abstraction", 10}, {"Color intensity", 140}}},
    {24, {{"Edge threshold", 50}, {"Edge intensity", 150}, {"Blending intensity", 25}, {"Darken/Lighten", 128}, {"Color intensity", 200}}},
    {25, {{"Level of abstraction", 130}, {"Number of iterations", 100}, {"Level of contrast", 10}, {"Minimum radius", 15}, {"Maximum radius", 180}}},
    {26, {{"Level of abstraction", 12}, {"Angle", 45}, {"Color intensity", 100}, {nullptr, 0}, {nullptr, 0}}},
    {27, {{"Number of iterations", 7}, {"Size of paintbrush", 170}, {"Precision of paintbrush", 90}, {"Edge intensity", 127}, {"Darken/Lighten", 10}}},
    {28, {{"Minimum brush size", 50}, {"Number of iterations", 50}, {"Level of abstraction", 50}, {"Strength of effect", 130}, {"Saturation", 130}}},
    {29, {{"Maximum radius", 150}, {"Number of iterations", 15}, {"Color intensity", 55}, {"Darken/Lighten", 127}, {"Level of contrast", 127}}},
    {30, {{"Minimum brush size", 10}, {"Maximum brush size", 100}, {"Number of brushstrokes", 20}, {"Blending intensity", 0}, {"Level of abstraction", 127}}},
};
// clang-format on

TEST(StyleCatalogue, EveryCodeHasItsLabelsAndDefaults) {
    for (const ExpectedStyle& style : kExpected) {
        EXPECT_EQ(StyleInfo(style.code).code, style.code);
        for (int slot = 1; slot <= kSlotCount; ++slot) {
            const ExpectedSlot& e = style.slots[slot - 1];
            SCOPED_TRACE(testing::Message() << "code " << style.code << " slot " << slot);
            EXPECT_EQ(SlotDefault(style.code, slot), e.defaultValue);
            EXPECT_EQ(SlotVisible(style.code, slot), e.label != nullptr);
            EXPECT_EQ(SlotLabel(style.code, slot, English()), e.label ? e.label : "");
            // The built-in English rows give the same labels as the table file.
            EXPECT_EQ(SlotLabel(style.code, slot, CatalogueEnglishRows()), e.label ? e.label : "");
        }
    }
    EXPECT_FALSE(IsStyleCode(-1));
    EXPECT_FALSE(IsStyleCode(kStyleCount));
    EXPECT_EQ(StyleInfo(0).procedure, "ProcessPencilSketch");
    EXPECT_EQ(StyleInfo(14).procedure, "ProcessNoFilter");
    EXPECT_EQ(StyleInfo(14).kernel, "");
    EXPECT_EQ(StyleInfo(9).kernel, "RenderRegionGrowing");
}

TEST(StyleCatalogue, SlotRangesAndMaxButtons) {
    struct Case {
        StyleCode code;
        int slot;
        SlotRange range;
    };
    for (const Case& c : {Case{0, 1, {0, 255}}, Case{0, 2, {0, 255}}, Case{6, 1, {0, 255}},
                          Case{6, 2, {1, 10}}, Case{26, 2, {0, 360}}, Case{26, 3, {0, 100}},
                          Case{3, 3, {0, 100}}, Case{15, 4, {0, 255}}, Case{15, 5, {0, 255}}})
        EXPECT_EQ(SlotRangeFor(c.code, c.slot), c.range) << c.code << "/" << c.slot;
    EXPECT_EQ(MaxButtonValue(22, 2), 255);
    EXPECT_EQ(MaxButtonValue(25, 2), 255);
    EXPECT_EQ(MaxButtonValue(15, 3), 100);
    EXPECT_EQ(MaxButtonValue(15, 2), std::nullopt);
    EXPECT_EQ(MaxButtonValue(0, 2), std::nullopt);
}

struct ExpectedRow {
    const char* text;
    StyleCode code;  // -1: heading
};
const std::string kNoEffectText = "Frame, texture and text only" + std::string(53, ' ');
const ExpectedRow kExpectedList[kStyleListRowCount] = {
    {"Pencil sketch effects", -1},
    {"Pencil sketch 1", 0},
    {"Pencil sketch 2 (b&w)", 1},
    {"Pencil sketch 3 (color)", 2},
    {"Oil pastel sketch (color)", 16},
    {"Pencil sketch 4", 23},
    {"Pencil sketch 5", 24},
    {"Pen & Ink sketch effects", -1},
    {"Pen & Ink sketch 1", 3},
    {"Pen & Ink sketch 2", 21},
    {"Painting effects", -1},
    {"Painting 1 (watercolor)", 4},
    {"Painting 2 (brushstrokes)", 5},
    {"Painting 3 (median + bilateral filter)", 6},
    {"Painting 4 (brushstrokes)", 7},
    {"Painting 5 (watercolor)", 8},
    {"Painting 6 (oil painting)", 9},
    {"Painting 7 (brushstrokes)", 15},
    {"Painting 8 (expressive brushstrokes)", 20},
    {"Painting 9 (watercolor)", 27},
    {"Painting 10 (brushstrokes)", 28},
    {"Painting 11 (brushstrokes)", 30},
    {"Stylized effects", -1},
    {"Pixelation", 10},
    {"Colored dots", 11},
    {"Cartoon 1", 17},
    {"Cartoon 2", 18},
    {"Emergence", 22},
    {"Emergence 2", 25},
    {"Linear halftoning", 26},
    {"Abstract", 29},
    {"Miscellaneous effects", -1},
    {"Vivify photo", 12},
    {"Vintage photo", 19},
    {"Merge source and result images", 13},
    {"No effect", -1},
    {kNoEffectText.c_str(), 14},
};

TEST(StyleList, RowsTextsCodesAndThumbnails) {
    int thumbnail = 0;
    std::set<StyleCode> codes;
    for (int row = 0; row < kStyleListRowCount; ++row) {
        const ExpectedRow& e = kExpectedList[row];
        SCOPED_TRACE(testing::Message() << "row " << row);
        EXPECT_EQ(StyleListText(row, English()), e.text);
        EXPECT_EQ(StyleListText(row, CatalogueEnglishRows()), e.text);
        EXPECT_EQ(IsHeadingRow(row), e.code < 0);
        if (e.code < 0) {
            EXPECT_EQ(CodeForListRow(row), kNoEffectCode);
            EXPECT_EQ(ThumbnailIndex(row), std::nullopt);
            continue;
        }
        EXPECT_EQ(CodeForListRow(row), e.code);
        EXPECT_EQ(ListRowForCode(e.code), row);
        EXPECT_EQ(ThumbnailIndex(row), thumbnail++);
        codes.insert(e.code);
    }
    EXPECT_EQ(thumbnail, kStyleCount);
    EXPECT_EQ(codes.size(), static_cast<size_t>(kStyleCount));
    for (int row : {-1, kStyleListRowCount, 100}) {
        EXPECT_EQ(CodeForListRow(row), kNoEffectCode);
        EXPECT_EQ(StyleListText(row, English()), "");
    }
    EXPECT_EQ(ListRowForCode(31), std::nullopt);
    EXPECT_EQ(kStyleRowPrefix, "     >  ");
}

TEST(StyleList, ComposedTextsFollowTheirRulesInAnyLanguage) {
    LanguageTable table;
    table.SetRow(82, "Crayon n\u00b01");
    table.SetRow(87, "Plume \u00e9");  // the dropped last character is two bytes long
    table.SetRow(89, "Peinture 1 (aquarelle 1)");
    table.SetRow(95, "Peinture 7 (7 traits)");
    table.SetRow(206, "\u00c9mergence");
    table.SetRow(106, "Cadre");
    EXPECT_EQ(StyleListText(5, table), "Crayon n\u00b04");
    EXPECT_EQ(StyleListText(6, table), "Crayon n\u00b05");
    EXPECT_EQ(StyleListText(9, table), "Plume 2");
    EXPECT_EQ(StyleListText(19, table), "Peinture 9 (aquarelle 9)");
    EXPECT_EQ(StyleListText(20, table), "Peinture 10 (10 traits)");
    EXPECT_EQ(StyleListText(21, table), "Peinture 11 (11 traits)");
    EXPECT_EQ(StyleListText(28, table), "\u00c9mergence 2");
    EXPECT_EQ(StyleListText(36, table), "Cadre" + std::string(53, ' '));
    // A translation shorter than the English table reads missing rows as empty.
    EXPECT_EQ(StyleListText(30, table), "");
    EXPECT_EQ(StyleListText(9, LanguageTable()), "2");
}

TEST(StyleList, EnglishNamesForTheCommandLine) {
    EXPECT_EQ(EnglishStyleName(0), "Pencil sketch 1");
    EXPECT_EQ(EnglishStyleName(23), "Pencil sketch 4");
    EXPECT_EQ(EnglishStyleName(30), "Painting 11 (brushstrokes)");
    EXPECT_EQ(EnglishStyleName(14), "Frame, texture and text only");
    EXPECT_EQ(EnglishStyleName(-1), "");
    EXPECT_EQ(EnglishStyleName(31), "");
    // Every built-in English row is the same text as in the English table.
    const LanguageTable& builtIn = CatalogueEnglishRows();
    for (int row = 0; row < builtIn.size(); ++row)
        if (!builtIn.Row(row).empty()) {
            EXPECT_EQ(builtIn.Row(row), English().Row(row)) << row;
        }
}

}  // namespace
}  // namespace bv
