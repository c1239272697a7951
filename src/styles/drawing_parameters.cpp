#include "styles/drawing_parameters.h"

#include "core/arith.h"

namespace bv {

namespace {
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
    slots_[Index(slot - 1)] = value;
    memory_[Index(code_)][Index(slot - 1)] = value;
}

void DrawingParameters::SelectListRow(int row, bool resultHasSourceSize) {
    if (row == kMergeListRow && !resultHasSourceSize) row = kNoEffectListRow;
    listRow_ = row;
    code_ = CodeForListRow(row);
    maxSlot_ = 0;
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        const SlotRange range = Range(slot);
        Store(slot, ClampInt(memory_[Index(code_)][Index(slot - 1)], range.min, range.max));
    }
    LowerSlot4ToSlot5();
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
    if (slot == maxSlot_) maxSlot_ = 0;
    if (slot == 4 || slot == 5) LowerSlot4ToSlot5();
}

bool DrawingParameters::SetSlotToMax(int slot) {
    const std::optional<int> maximum = MaxButtonValue(code_, slot);
    if (!maximum) return false;
    SetSlot(slot, *maximum);
    maxSlot_ = slot;
    return true;
}

void DrawingParameters::LowerSlot4ToSlot5() {
    if (code_ != 10 && code_ != 11) return;
    if (slots_[3] > slots_[4]) Store(4, slots_[4]);
}

void DrawingParameters::LowerSlot1ToSlot2() {
    if (slots_[0] > slots_[1]) Store(1, slots_[1]);
}

void DrawingParameters::ResetParameters(bool resultHasSourceSize) {
    for (StyleCode code = 0; code < kStyleCount; ++code)
        for (int slot = 1; slot <= kSlotCount; ++slot)
            memory_[Index(code)][Index(slot - 1)] = defaults_[Index(code)][Index(slot - 1)];
    SelectListRow(listRow_, resultHasSourceSize);
}

void DrawingParameters::ResetSlot(int slot) {
    if (!IsSlot(slot)) return;
    SetSlot(slot, defaults_[Index(code_)][Index(slot - 1)]);
}

}  // namespace bv
