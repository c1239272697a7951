/*
 * Checks the text that StyleDescription writes for each style code, along with the sentence
 * helpers CodesWhere and StyleCodeSpan. A description is read line by line: code, name,
 * availability, one line per slot, then optional coupling and options lines. For most checks the
 * expected lines are rebuilt from the catalogue functions, while a few styles are checked against
 * literal lines.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/style_texts.h"

namespace bv::cli {
namespace {

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Whole lines are compared, so a line that merely starts with the text does not count.
bool HasLine(const std::string& text, const std::string& line) {
    for (const std::string& l : Lines(text))
        if (l == line) return true;
    return false;
}

// Every style's description shows its five slots, hidden ones as unused,
// since --slots takes all five.
TEST(StyleTexts, EveryDescriptionHasFiveSlotLines) {
    for (StyleCode code = 0; code < kStyleCount; ++code) {
        SCOPED_TRACE(testing::Message() << "code " << code);
        const std::string text = StyleDescription(code);
        const std::vector<std::string> lines = Lines(text);
        // There must be at least the three header lines plus one line per slot. Coupling and
        // options lines may follow.
        ASSERT_GE(lines.size(), 3u + kSlotCount);
        EXPECT_EQ(lines[0], "code\t" + std::to_string(code));
        EXPECT_EQ(lines[1], "name\t" + EnglishStyleName(code));
        EXPECT_EQ(lines[2], RunOf(code) ? "available\tyes" : "available\tnot yet");
        for (int slot = 1; slot <= kSlotCount; ++slot) {
            // Slot k sits at index 2+k, so slot 1 is at index 3, right after the availability
            // line.
            const std::string& line = lines[static_cast<size_t>(2 + slot)];
            const SlotRange range = SlotRangeFor(code, slot);
            const std::string label = SlotVisible(code, slot)
                                          ? SlotLabel(code, slot, CatalogueEnglishRows())
                                          : "(unused)";
            // starts_with is used because a slot line may go on with more tab-separated text, such
            // as the option that sets it, as style 15 shows.
            EXPECT_TRUE(line.starts_with("slot " + std::to_string(slot) + "\t" + label + "\t" +
                                         std::to_string(range.min) + ".." +
                                         std::to_string(range.max) + "\tdefault " +
                                         std::to_string(SlotDefault(code, slot))))
                << line;
        }
    }
    // A code one past the last has no description and gives an empty string.
    EXPECT_EQ(StyleDescription(kStyleCount), "");
}

TEST(StyleTexts, DescriptionsNameTheOptionsAStyleReads) {
    const std::string randomStrokes = StyleDescription(15);
    // Style 15's lines show a slot naming its own option, a slot that --max sets to 100, a
    // coupling between slots and the options the style reads.
    for (const char* line : {
             "slot 2\tMaximum brush size\t0..255\tdefault 200\t--x2-slot2",
             "slot 3\tNumber of brushstrokes\t0..100\tdefault 50\t--max sets 100",
             "coupling\tslot 1 at most slot 2 when the render starts",
             "options\t--canvas-colour\t--brush (any picture)",
         })
        EXPECT_TRUE(HasLine(randomStrokes, line)) << line << "\n" << randomStrokes;

    const std::string squares = StyleDescription(10);
    EXPECT_TRUE(HasLine(squares, "coupling\tslot 4 at most slot 5")) << squares;
    EXPECT_TRUE(HasLine(squares, "options\t--svg")) << squares;
    EXPECT_TRUE(HasLine(StyleDescription(6), "slot 2\tSize of paintbrush\t1..10\tdefault 5"));
    EXPECT_TRUE(HasLine(StyleDescription(1), "slot 5\t(unused)\t0..255\tdefault 0"));
    EXPECT_TRUE(
        HasLine(StyleDescription(28), "options\t--brush (a transparent .png relief brush)"));
    EXPECT_TRUE(HasLine(StyleDescription(7),
                        "options\t--canvas-colour\t--brush (a transparent .png brush of the "
                        "set)\t--optimize-brushes\t--hd\t--svg\t--dont-erase-background"))
        << StyleDescription(7);
    EXPECT_TRUE(HasLine(StyleDescription(30),
                        "options\t--canvas-colour\t--brush (a transparent .png brush of the own "
                        "sheet)\t--dont-erase-background"))
        << StyleDescription(30);
    // A style without couplings and options says nothing of them.
    const std::string pencil = StyleDescription(0);
    // There are exactly the header and slot lines, so style 0 writes no coupling or options line.
    EXPECT_EQ(Lines(pencil).size(), 3u + kSlotCount) << pencil;
}

TEST(StyleTexts, CodeListsAreWrittenAsASentence) {
    // One code is written "code N" and two are joined by "and". More codes take commas with a
    // final "and", and no match gives an empty string.
    EXPECT_EQ(CodesWhere([](const StyleDeclaration& s) { return s.code == 28; }), "code 28");
    EXPECT_EQ(CodesWhere([](const StyleDeclaration& s) { return s.code == 3 || s.code == 12; }),
              "codes 3 and 12");
    EXPECT_EQ(CodesWhere([](const StyleDeclaration& s) { return s.extras.keepsShapes; }),
              "codes 10, 11, 22 and 25");
    EXPECT_EQ(CodesWhere([](const StyleDeclaration&) { return false; }), "");
    EXPECT_EQ(CodesWhere(HasMaxButton), "codes 15, 22 and 25");
    EXPECT_EQ(StyleCodeSpan(), "0..30");
}

}  // namespace
}  // namespace bv::cli
