/*
 * Tests for DrawingParameters, which holds a remembered value for every slot of every style and
 * shows the selected style's slots through Slot and slots(). SelectCode and SelectListRow choose
 * the style; SetSlot, SetSlotToMax, ResetSlot and ApplyRenderCoupling then act on that style's
 * memory, so each test selects before it writes. Slots are numbered from 1 to kSlotCount, but
 * StyleParameterMemory and StyleParameterDefaults are indexed from 0. So [code][slot - 1] holds a
 * slot: [26][2] is slot 3 of code 26.
 */
#include <gtest/gtest.h>

#include "styles/drawing_parameters.h"

namespace bv {
namespace {

using Slots = std::array<int, kSlotCount>;

// Builds the expected slots of a code from SlotDefault, moving each 1-based slot number to its
// 0-based array index.
Slots DefaultsOf(StyleCode code) {
    Slots s{};
    for (int slot = 1; slot <= kSlotCount; ++slot) s[slot - 1] = SlotDefault(code, slot);
    return s;
}

TEST(DrawingParameters, StartsOnTheFirstStyleWithTheDefaults) {
    const DrawingParameters p;
    EXPECT_EQ(p.code(), 0);
    EXPECT_EQ(p.listRow(), 1);
    EXPECT_EQ(p.slots(), (Slots{20, 100, 80, 160, 25}));
    EXPECT_EQ(p.finishing.textureStrength, 0);
    // A fresh object has not yet changed any remembered value.
    EXPECT_EQ(p.StyleParameterMemory(), p.StyleParameterDefaults());
    EXPECT_EQ(p.StyleParameterDefaults()[3][2], 90);
    EXPECT_EQ(p.StyleParameterDefaults()[14][4], 70);
    EXPECT_EQ(p.StyleParameterDefaults()[31][0], 0);
}

TEST(DrawingParameters, SelectionMapsRowsToCodes) {
    DrawingParameters p;
    struct Case {
        int row;
        bool sameSize;
        StyleCode code;
        int selectedRow;
    };
    // Row 34 gives code 13 with sameSize true but code 14 with it false, and the selected row then
    // moves to 36. Rows 0, 22 and 37 leave the code at the 14 set by the case before them, yet the
    // row itself is still taken.
    for (const Case& c : {Case{34, true, 13, 34}, Case{34, false, 14, 36}, Case{0, true, 14, 0},
                          Case{22, true, 14, 22}, Case{37, true, 14, 37}, Case{29, false, 26, 29},
                          Case{3, true, 2, 3}}) {
        p.SelectListRow(c.row, c.sameSize);
        EXPECT_EQ(p.code(), c.code) << "row " << c.row;
        EXPECT_EQ(p.listRow(), c.selectedRow) << "row " << c.row;
    }
    // The hidden slot's remembered value is still moved to its slider.
    ASSERT_TRUE(p.SelectCode(3));
    EXPECT_EQ(p.listRow(), 8);
    EXPECT_EQ(p.slots(), (Slots{50, 50, 90, 110, 0}));
    // 31 is not a code that can be selected, so the call fails and code 3 stays selected.
    EXPECT_FALSE(p.SelectCode(31));
    EXPECT_EQ(p.code(), 3);
}

TEST(DrawingParameters, EachStyleRemembersItsSlotsWithinItsRanges) {
    DrawingParameters p;
    p.SelectCode(6);
    // SetSlot clamps into the selected style's range, so 50 is stored as 10.
    p.SetSlot(2, 50);  // past the 1..10 of code 6
    EXPECT_EQ(p.Slot(2), 10);
    p.SetSlot(2, 7);
    p.SelectCode(26);
    p.SetSlot(2, 300);
    EXPECT_EQ(p.Slot(2), 300);
    // Code 0 was never written, so slot 2 shows its default of 100. Codes 6 and 26 get back
    // exactly what was set for them.
    p.SelectCode(0);
    EXPECT_EQ(p.Slot(2), 100);
    p.SelectCode(6);
    EXPECT_EQ(p.Slot(2), 7);
    p.SelectCode(26);
    EXPECT_EQ(p.Slot(2), 300);

    // Values from a parameter file outside a range are clamped on selection
    // and remembered clamped.
    p.SetRemembered(6, 2, 40);
    p.SetRemembered(26, 2, 400);
    p.SetRemembered(26, 3, -5);
    // Remembered values are clamped only when their style is selected. Code 6 takes 40 down to 10,
    // and code 26 takes 400 down to its top of 360 and -5 up to 0. The clamped values also replace
    // the memory.
    p.SelectCode(6);
    EXPECT_EQ(p.Slot(2), 10);
    EXPECT_EQ(p.StyleParameterMemory()[6][1], 10);
    p.SelectCode(26);
    EXPECT_EQ(p.Slot(2), 360);
    EXPECT_EQ(p.Slot(3), 0);
    EXPECT_EQ(p.StyleParameterMemory()[26][2], 0);
}

// For codes 10 and 11, slot 4 can never sit above slot 5. Lowering slot 5 to 60 pulls slot 4 from
// 100 down to 60, and raising slot 4 to 200 stops at 60 until slot 5 goes up to 255.
TEST(DrawingParameters, SquaresAndCirclesKeepTheMinimumBelowTheMaximum) {
    for (StyleCode code : {10, 11}) {
        DrawingParameters p;
        p.SelectCode(code);
        p.SetSlot(4, 100);
        p.SetSlot(5, 60);
        EXPECT_EQ(p.Slot(4), 60);
        EXPECT_EQ(p.StyleParameterMemory()[code][3], 60);
        p.SetSlot(4, 200);
        EXPECT_EQ(p.Slot(4), 60);
        p.SetSlot(5, 255);
        p.SetSlot(4, 200);
        EXPECT_EQ(p.Slot(4), 200);
        // A parameter file with slot 4 above slot 5 is mended on selection.
        p.SetRemembered(code, 4, 250);
        p.SetRemembered(code, 5, 40);
        // Selecting away and back is what applies the rule to the file values, so 250 becomes the
        // maximum 40.
        p.SelectCode(0);
        p.SelectCode(code);
        EXPECT_EQ(p.Slot(4), 40);
    }
    DrawingParameters other;  // other styles are not coupled
    other.SetSlot(4, 200);
    other.SetSlot(5, 10);
    EXPECT_EQ(other.Slot(4), 200);
}

// Code 0 has no max button for slot 2. Code 22 has one, and it sets 255 in the shown slot and in
// memory.
TEST(DrawingParameters, MaxButtonsAndBrushSizeOrder) {
    DrawingParameters p;
    EXPECT_FALSE(p.SetSlotToMax(2));
    p.SelectCode(22);
    EXPECT_TRUE(p.SetSlotToMax(2));
    EXPECT_EQ(p.Slot(2), 255);
    EXPECT_EQ(p.StyleParameterMemory()[22][1], 255);
    EXPECT_TRUE(p.ShowsMax(2));
    p.SetSlot(3, 40);  // another slot keeps the mark
    EXPECT_TRUE(p.ShowsMax(2));
    p.SetSlot(2, 255);  // moving the slider itself, even to 255, clears it
    EXPECT_FALSE(p.ShowsMax(2));
    EXPECT_TRUE(p.SetSlotToMax(2));
    p.SelectCode(15);  // a style change clears it
    EXPECT_FALSE(p.ShowsMax(2));
    // The max depends on the style: slot 3 of code 15 tops out at 100.
    EXPECT_TRUE(p.SetSlotToMax(3));
    EXPECT_EQ(p.Slot(3), 100);
    EXPECT_TRUE(p.ShowsMax(3));

    // Render coupling lowers slot 1 to slot 2 when slot 1 is larger: 150 becomes 90, in memory
    // too. A slot 1 of 20, already smaller, is left alone.
    p.SetSlot(1, 150);
    p.SetSlot(2, 90);
    p.ApplyRenderCoupling();
    EXPECT_EQ(p.Slot(1), 90);
    EXPECT_EQ(p.StyleParameterMemory()[15][0], 90);
    p.SetSlot(1, 20);
    p.ApplyRenderCoupling();
    EXPECT_EQ(p.Slot(1), 20);
}

// Only the styles with a minimum and a maximum size lower the minimum when a
// render starts; the others draw with their slots as they are.
TEST(DrawingParameters, RenderCouplingBelongsToTheSizeStyles) {
    struct Case {
        StyleCode code;
        int slot1AfterRender;
    };
    // Codes 15 and 16 lower slot 1 to 90. Codes 0 and 28 keep 150, and no code changes slot 2.
    for (const Case& c : {Case{15, 90}, Case{16, 90}, Case{0, 150}, Case{28, 150}}) {
        DrawingParameters p;
        ASSERT_TRUE(p.SelectCode(c.code));
        p.SetSlot(1, 150);
        p.SetSlot(2, 90);
        p.ApplyRenderCoupling();
        EXPECT_EQ(p.Slot(1), c.slot1AfterRender) << c.code;
        EXPECT_EQ(p.Slot(2), 90) << c.code;
    }
}

TEST(DrawingParameters, ResetRestoresEverySlotAndKeepsTheOptions) {
    DrawingParameters p;
    // Every remembered value is set to 3 so that the reset has to restore every entry.
    for (StyleCode code = 0; code < kStyleCount; ++code)
        for (int slot = 1; slot <= kSlotCount; ++slot) p.SetRemembered(code, slot, 3);
    p.SelectCode(26);
    p.finishing.softenEdges = true;
    p.finishing.texture = true;
    p.finishing.textureStrength = 2;
    p.finishing.addFrame = true;
    p.finishing.addText = true;
    p.dontEraseBackground = true;

    // The reset restores all memory, keeps code 26 selected and reloads its slots. The finishing
    // options, the texture strength and dontEraseBackground are kept.
    p.ResetParameters();
    EXPECT_EQ(p.StyleParameterMemory(), p.StyleParameterDefaults());
    EXPECT_EQ(p.code(), 26);
    EXPECT_EQ(p.slots(), DefaultsOf(26));
    EXPECT_TRUE(p.finishing.softenEdges && p.finishing.texture && p.finishing.addFrame &&
                p.finishing.addText && p.dontEraseBackground);
    EXPECT_EQ(p.finishing.textureStrength, 2);

    p.SetSlot(1, 200);
    p.SetSlot(3, 7);
    // ResetSlot restores only slot 1, to code 26's default of 12. Slot 3 keeps its 7.
    p.ResetSlot(1);
    EXPECT_EQ(p.Slot(1), 12);
    EXPECT_EQ(p.Slot(3), 7);
}

}  // namespace
}  // namespace bv
