#pragma once
// The drawing parameters: the selected style, its five slot values, what every
// style's slots were last set to, and the options every render reads. This is
// the window-free half of the parameters window: its algorithms (style
// selection, slot changes and their couplings, reset) live here so that the
// window, scripts, parameter files and the command line behave alike.

#include <array>

#include "core/render_context.h"
#include "styles/catalogue.h"

namespace bv {

// Indexed [code][slot - 1]; only [0..30][0..4] is used.
using StyleParameterTable = std::array<std::array<int, kParameterTableSize>, kParameterTableSize>;

class DrawingParameters {
  public:
    // The catalogue's defaults, memory set from them, style row 1 (code 0).
    DrawingParameters();

    StyleCode code() const { return code_; }
    int listRow() const { return listRow_; }
    // The value of slot 1..5 (0 for another slot number).
    int Slot(int slot) const;
    const std::array<int, kSlotCount>& slots() const { return slots_; }
    // The slider range of slot 1..5 for the current style.
    SlotRange Range(int slot) const { return SlotRangeFor(code_, slot); }

    const StyleParameterTable& StyleParameterMemory() const { return memory_; }
    const StyleParameterTable& StyleParameterDefaults() const { return defaults_; }
    // Direct write for parameter and settings files; the value is taken as it
    // is and clamped when the style is next selected. Ignored outside the table.
    void SetRemembered(StyleCode code, int slot, int value);

    // Style selection by list row. Headings and rows outside the list select
    // code 14; a style that needs a result of the source's size (row 34) is
    // replaced by row 36 when the result has another size. The sliders take
    // the style's remembered values, clamped to their ranges (and remembered
    // clamped), and the style's coupling is applied.
    void SelectListRow(int row, bool resultHasSourceSize = true);
    // Selection through the code's own list row; false (nothing changes) for a
    // code outside 0..30.
    bool SelectCode(StyleCode code, bool resultHasSourceSize = true);

    // A slider moved: the value (clamped to the slider's range) becomes the
    // slot's value and its remembered value; a coupling of the style that
    // holds while setting then lowers its lower slot to its upper one.
    void SetSlot(int slot, int value);
    // The "MAX" button of a slot that has one; false where there is none.
    // The slot's value then reads "MAX" until the slot or the style changes.
    bool SetSlotToMax(int slot);
    // Whether the value of slot 1..5 reads "MAX" (the styles that have the
    // button then triple their work).
    bool ShowsMax(int slot) const { return slot >= 1 && slot == maxSlot_; }
    // When a render starts: the style's coupling that holds before a render
    // lowers its lower slot to its upper one (minimum size <= maximum size).
    void ApplyRenderCoupling();

    // Every style's five slots back to their defaults, then the current row
    // selected again. The options are left as they are.
    void ResetParameters(bool resultHasSourceSize = true);
    // One slot of the current style back to its default.
    void ResetSlot(int slot);

    // Soften edges, texture (index, strength), frame and text.
    FinishingOptions finishing;
    // The extra options (ExtraOptions says which style offers which).
    bool dontEraseBackground = false;  // "Don't erase background"
    bool doubleSlot2 = false;          // the "X 2" box beside slot 2
    bool doubleSlot1 = false;          // the "X 2" box beside slot 1
    Colour canvasColour = kWhite;      // the canvas colour the user chose

  private:
    // Lowers the coupling's lower slot to its upper one when the style's
    // coupling holds at that time.
    void ApplyCoupling(CouplingTime when);
    void Store(int slot, int value);

    StyleCode code_ = 0;
    int maxSlot_ = 0;  // the slot whose value reads "MAX", 0 for none
    int listRow_ = kFirstStyleListRow;
    std::array<int, kSlotCount> slots_{};
    StyleParameterTable memory_{};
    StyleParameterTable defaults_{};
};

}  // namespace bv
