/*
 * Keeps the selected style, its five slot values and a remembered value for every slot of every
 * style, and applies the selection, clamping, coupling and reset rules to them. Every slot write
 * goes through Store, which updates the live slot and the current style's memory together, so
 * leaving a style and coming back restores its last values.
 */
#include "styles/drawing_parameters.h"

#include "core/arith.h"

namespace bv {

namespace {
// Slots are numbered 1..5 everywhere, while the arrays are indexed by slot - 1.
bool IsSlot(int slot) {
    return slot >= 1 && slot <= kSlotCount;
}
size_t Index(int value) {
    return static_cast<size_t>(value);
}
}  // namespace

DrawingParameters::DrawingParameters() {
    for (StyleCode code = 0; code < kStyleCount; ++code)
        for (int slot = 1; slot <= kSlotCount; ++slot)
            defaults_[Index(code)][Index(slot - 1)] = SlotDefault(code, slot);
    // This must come after the defaults loop, because it copies defaults_ into memory_ and then
    // selects listRow_, which starts at the first style row.
    ResetParameters();
}

int DrawingParameters::Slot(int slot) const {
    return IsSlot(slot) ? slots_[Index(slot - 1)] : 0;
}

void DrawingParameters::SetRemembered(StyleCode code, int slot, int value) {
    if (!IsStyleCode(code) || !IsSlot(slot)) return;
    memory_[Index(code)][Index(slot - 1)] = value;
}

void DrawingParameters::Store(int slot, int value) {
    // There is no range check here: callers pass a slot they have already checked or that comes
    // from a 1..5 loop.
    slots_[Index(slot - 1)] = value;
    memory_[Index(code_)][Index(slot - 1)] = value;
}

void DrawingParameters::SelectListRow(int row, bool resultHasSourceSize) {
    // The substitution happens before code_ is set, so the stored row and code both belong to the
    // replacement row.
    if (!resultHasSourceSize && NeedsSourceSizedResult(CodeForListRow(row))) row = kNoEffectListRow;
    listRow_ = row;
    code_ = CodeForListRow(row);
    // A style change clears any MAX display.
    maxSlot_ = 0;
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        const SlotRange range = Range(slot);
        // The clamped value is written back into memory as well; a remembered 250 with range
        // 1..100 becomes 100 in both.
        Store(slot, ClampInt(memory_[Index(code_)][Index(slot - 1)], range.min, range.max));
    }
    ApplyCoupling(CouplingTime::WhileSetting);
}

bool DrawingParameters::SelectCode(StyleCode code, bool resultHasSourceSize) {
    const std::optional<int> row = ListRowForCode(code);
    if (!row) return false;
    SelectListRow(*row, resultHasSourceSize);
    return true;
}

void DrawingParameters::SetSlot(int slot, int value) {
    if (!IsSlot(slot)) return;
    const SlotRange range = Range(slot);
    Store(slot, ClampInt(value, range.min, range.max));
    // Any new value of the MAX slot ends its MAX display. SetSlotToMax sets maxSlot_ again after
    // this call.
    if (slot == maxSlot_) maxSlot_ = 0;
    const SlotCoupling coupling = CouplingOf(code_);
    if (slot == coupling.lower || slot == coupling.upper) ApplyCoupling(CouplingTime::WhileSetting);
}

bool DrawingParameters::SetSlotToMax(int slot) {
    const std::optional<int> maximum = MaxButtonValue(code_, slot);
    if (!maximum) return false;
    SetSlot(slot, *maximum);
    // This has to come after SetSlot, which would otherwise clear it.
    maxSlot_ = slot;
    return true;
}

void DrawingParameters::ApplyCoupling(CouplingTime when) {
    const SlotCoupling coupling = CouplingOf(code_);
    if (coupling.when != when || when == CouplingTime::None) return;
    // Only the lower slot moves: lower 40 and upper 25 leave both at 25.
    if (Slot(coupling.lower) > Slot(coupling.upper)) Store(coupling.lower, Slot(coupling.upper));
}

void DrawingParameters::ApplyRenderCoupling() {
    ApplyCoupling(CouplingTime::BeforeRender);
}

void DrawingParameters::ResetParameters(bool resultHasSourceSize) {
    for (StyleCode code = 0; code < kStyleCount; ++code)
        for (int slot = 1; slot <= kSlotCount; ++slot)
            memory_[Index(code)][Index(slot - 1)] = defaults_[Index(code)][Index(slot - 1)];
    // Selecting the row again reloads slots_ from the fresh memory, clamps them, clears MAX and
    // reapplies the coupling.
    SelectListRow(listRow_, resultHasSourceSize);
}

void DrawingParameters::ResetSlot(int slot) {
    if (!IsSlot(slot)) return;
    SetSlot(slot, defaults_[Index(code_)][Index(slot - 1)]);
}

}  // namespace bv
