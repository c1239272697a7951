#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "app/language_table.h"
#include "styles/catalogue.h"
#include "styles/run_procedure.h"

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

struct CodeSlot {
    StyleCode code;
    int slot;
};
std::vector<CodeSlot> EverySlot() {
    std::vector<CodeSlot> all;
    for (StyleCode code = 0; code < kStyleCount; ++code)
        for (int slot = 1; slot <= kSlotCount; ++slot) all.push_back({code, slot});
    return all;
}

TEST(StyleCatalogue, EveryRowDeclaresItsOwnCode) {
    for (StyleCode code = 0; code < kStyleCount; ++code) {
        EXPECT_TRUE(IsStyleCode(code));
        EXPECT_EQ(StyleInfo(code).code, code);
    }
    for (int code : {-1, kStyleCount, 100}) {
        EXPECT_FALSE(IsStyleCode(code));
        EXPECT_EQ(StyleInfo(code).code, kNoEffectCode) << code;
        EXPECT_EQ(RunOf(code), nullptr) << code;
        EXPECT_FALSE(SlotVisible(code, 1)) << code;
    }
}

// A visible slot's label is a non-empty row of the English table; a hidden
// slot has no label in any language.
TEST(StyleCatalogue, VisibleSlotsAreLabelledByEnglishRows) {
    for (const auto [code, slot] : EverySlot()) {
        SCOPED_TRACE(testing::Message() << "code " << code << " slot " << slot);
        const SlotDeclaration& s = StyleInfo(code).slots[static_cast<size_t>(slot - 1)];
        EXPECT_EQ(SlotVisible(code, slot), s.visible());
        if (!s.visible()) {
            EXPECT_EQ(SlotLabel(code, slot, English()), "");
            continue;
        }
        ASSERT_GE(s.labelRow, 0);
        ASSERT_LT(s.labelRow, English().size());
        EXPECT_FALSE(English().Row(s.labelRow).empty());
        EXPECT_EQ(SlotLabel(code, slot, English()), English().Row(s.labelRow));
        EXPECT_EQ(SlotLabel(code, slot, CatalogueEnglishRows()), English().Row(s.labelRow));
    }
    for (int slot : {0, kSlotCount + 1}) EXPECT_FALSE(SlotVisible(0, slot));
}

// The defaults and the "MAX" values are values the slider can take, and the
// tick marks divide the slider's span.
TEST(StyleCatalogue, DefaultsMaxButtonsAndTicksFitTheirRanges) {
    for (const auto [code, slot] : EverySlot()) {
        SCOPED_TRACE(testing::Message() << "code " << code << " slot " << slot);
        const SlotRange range = SlotRangeFor(code, slot);
        EXPECT_LT(range.min, range.max);
        EXPECT_TRUE(range.Contains(SlotDefault(code, slot))) << SlotDefault(code, slot);
        if (const std::optional<int> max = MaxButtonValue(code, slot)) {
            EXPECT_TRUE(SlotVisible(code, slot));
            EXPECT_TRUE(range.Contains(*max)) << *max;
        }
        const int tick = SlotTick(code, slot);
        EXPECT_GT(tick, 0);
        EXPECT_LE(tick, range.max - range.min);
    }
}

// The slots whose declaration differs from a plain 0..255 slider (slot 3 is
// a 0..100 slider in every style).
TEST(StyleCatalogue, TheUnusualSlots) {
    struct Case {
        StyleCode code;
        int slot;
        SlotRange range;
        int tick;
        std::optional<int> max;
    };
    for (const Case& c :
         {Case{0, 1, {0, 255}, 5, {}}, Case{0, 2, {0, 255}, 5, {}}, Case{6, 1, {0, 255}, 5, {}},
          Case{6, 2, {1, 10}, 1, {}}, Case{26, 2, {0, 360}, 7, {}}, Case{26, 3, {0, 100}, 5, {}},
          Case{3, 3, {0, 100}, 5, {}}, Case{15, 4, {0, 255}, 5, {}}, Case{15, 5, {0, 255}, 5, {}},
          Case{22, 2, {0, 255}, 5, 255}, Case{25, 2, {0, 255}, 5, 255},
          Case{15, 3, {0, 100}, 5, 100}, Case{15, 2, {0, 255}, 5, {}},
          Case{0, 0, {0, 255}, 5, {}}}) {
        SCOPED_TRACE(testing::Message() << "code " << c.code << " slot " << c.slot);
        EXPECT_EQ(SlotRangeFor(c.code, c.slot), c.range);
        EXPECT_EQ(SlotTick(c.code, c.slot), c.tick);
        EXPECT_EQ(MaxButtonValue(c.code, c.slot), c.max);
    }
    for (StyleCode code = 0; code < kStyleCount; ++code)
        EXPECT_EQ(SlotRangeFor(code, 3), kPercentRange) << code;
}

// What a row says of its extra options and couplings hangs together.
TEST(StyleCatalogue, ExtraOptionsAndCouplingsAreConsistent) {
    int reliefStyles = 0;
    for (StyleCode code = 0; code < kStyleCount; ++code) {
        SCOPED_TRACE(testing::Message() << "code " << code);
        const ExtraOptions extras = ExtraOptionsFor(code);
        // An "X 2" box sits beside a slot the style shows.
        if (extras.doubleSlot != 0) {
            EXPECT_TRUE(SlotVisible(code, extras.doubleSlot));
        }
        // The brush buttons load a brush the style reads; a style that reads
        // a relief brush, a brush set or a brush sheet offers them itself.
        if (extras.customBrush) {
            EXPECT_NE(extras.brush, BrushKind::None);
        }
        if (extras.brush != BrushKind::None && extras.brush != BrushKind::PictureBrush) {
            EXPECT_TRUE(extras.customBrush);
        }
        reliefStyles += extras.brush == BrushKind::ReliefBrush;

        const SlotCoupling coupling = CouplingOf(code);
        if (coupling.when == CouplingTime::None) continue;
        EXPECT_NE(coupling.lower, coupling.upper);
        EXPECT_TRUE(SlotVisible(code, coupling.lower));
        EXPECT_TRUE(SlotVisible(code, coupling.upper));
        EXPECT_EQ(SlotRangeFor(code, coupling.lower), SlotRangeFor(code, coupling.upper));
        EXPECT_LE(SlotDefault(code, coupling.lower), SlotDefault(code, coupling.upper));
    }
    // The session keeps one relief brush, so one style reads it.
    EXPECT_EQ(reliefStyles, 1);
    // The style that needs a source-sized result is the one the list replaces by row 36.
    for (StyleCode code = 0; code < kStyleCount; ++code)
        EXPECT_EQ(NeedsSourceSizedResult(code), ListRowForCode(code) == kMergeListRow) << code;
    EXPECT_EQ(CodeForListRow(kNoEffectListRow), kNoEffectCode);
}

// Every code has its own run; the standard runs are the catalogue's.
TEST(StyleCatalogue, RowsCarryTheRuns) {
    std::set<RunFunction> runs;
    std::set<std::string_view> names;
    for (StyleCode code = 0; code < kStyleCount; ++code) {
        SCOPED_TRACE(testing::Message() << "code " << code);
        const RunFunction run = RunOf(code);
        ASSERT_NE(run, nullptr);
        EXPECT_TRUE(StandardRuns().Available(code));
        EXPECT_EQ(StandardRuns().Find(code)->run, run);
        EXPECT_EQ(StandardRuns().Find(code)->procedure, StyleInfo(code).procedure);
        EXPECT_TRUE(StyleInfo(code).procedure.starts_with("Process"));
        runs.insert(run);
        names.insert(StyleInfo(code).procedure);
    }
    EXPECT_EQ(runs.size(), static_cast<size_t>(kStyleCount));
    EXPECT_EQ(names.size(), runs.size());
    EXPECT_EQ(StyleInfo(0).procedure, "ProcessPencilSketch");
    EXPECT_EQ(StyleInfo(14).procedure, "ProcessNoFilter");
}

// The English texts built into the program are the English table's, row for
// row, trailing blanks included.
TEST(StyleCatalogue, BuiltInEnglishIsTheEnglishTable) {
    const LanguageTable& builtIn = CatalogueEnglishRows();
    ASSERT_EQ(builtIn.size(), English().size());
    EXPECT_EQ(builtIn.size(), kEnglishRowCount);
    for (int row = 0; row < builtIn.size(); ++row)
        EXPECT_EQ(builtIn.Row(row), English().Row(row)) << row;
    EXPECT_EQ(builtIn.Row(label_row::kColorBlending), "Color blending ");
}

// List rows and codes map both ways; each style row has the next thumbnail.
TEST(StyleList, RowsAndCodesMapBothWays) {
    int thumbnail = 0;
    int headings = 0;
    for (int row = 0; row < kStyleListRowCount; ++row) {
        SCOPED_TRACE(testing::Message() << "row " << row);
        if (IsHeadingRow(row)) {
            ++headings;
            EXPECT_EQ(CodeForListRow(row), kNoEffectCode);
            EXPECT_EQ(ThumbnailIndex(row), std::nullopt);
            continue;
        }
        EXPECT_EQ(ListRowForCode(CodeForListRow(row)), row);
        EXPECT_EQ(ThumbnailIndex(row), thumbnail++);
    }
    EXPECT_EQ(thumbnail, kStyleCount);
    EXPECT_EQ(headings, kStyleListRowCount - kStyleCount);
    for (StyleCode code = 0; code < kStyleCount; ++code) {
        const std::optional<int> row = ListRowForCode(code);
        ASSERT_TRUE(row.has_value()) << code;
        EXPECT_EQ(CodeForListRow(*row), code);
    }
    EXPECT_TRUE(IsHeadingRow(0));
    EXPECT_EQ(CodeForListRow(kFirstStyleListRow), 0);
    for (int row : {-1, kStyleListRowCount, 100}) {
        EXPECT_EQ(CodeForListRow(row), kNoEffectCode);
        EXPECT_EQ(StyleListText(row, English()), "");
    }
    EXPECT_EQ(ListRowForCode(31), std::nullopt);
    EXPECT_EQ(kStyleRowPrefix, "     >  ");
}

// A row shows its language row as it is, except the rows composed from
// another style's text.
TEST(StyleList, EnglishTexts) {
    const std::string noEffect = "Frame, texture and text only" + std::string(53, ' ');
    const std::pair<int, std::string> composed[] = {
        {5, "Pencil sketch 4"},
        {6, "Pencil sketch 5"},
        {9, "Pen & Ink sketch 2"},
        {19, "Painting 9 (watercolor)"},
        {20, "Painting 10 (brushstrokes)"},
        {21, "Painting 11 (brushstrokes)"},
        {28, "Emergence 2"},
        {36, noEffect},
    };
    for (int row = 0; row < kStyleListRowCount; ++row) {
        SCOPED_TRACE(testing::Message() << "row " << row);
        const auto* special = std::find_if(std::begin(composed), std::end(composed),
                                           [row](const auto& c) { return c.first == row; });
        const std::string expected =
            special != std::end(composed) ? special->second : English().Row(ListLanguageRow(row));
        EXPECT_FALSE(expected.empty());
        EXPECT_EQ(StyleListText(row, English()), expected);
        EXPECT_EQ(StyleListText(row, CatalogueEnglishRows()), expected);
    }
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
    EXPECT_EQ(StyleName(kNoEffectCode, table), "Cadre");
    EXPECT_EQ(StyleName(25, table), "\u00c9mergence 2");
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
    for (StyleCode code = 0; code < kStyleCount; ++code)
        EXPECT_EQ(EnglishStyleName(code), StyleName(code, English())) << code;
}

}  // namespace
}  // namespace bv
