#pragma once
// The five slot values of a render: the sliders of the parameters window, top
// to bottom. Kernels do not read slots by number: each style's settings name
// what its slots mean, and its run procedure fills them from these values.

#include <array>
#include <type_traits>

namespace bv {

inline constexpr int kSlotValueCount = 5;

class SlotValues {
  public:
    constexpr SlotValues() = default;
    constexpr explicit SlotValues(const std::array<int, kSlotValueCount>& values)
        : values_(values) {}
    constexpr SlotValues(int slot1, int slot2, int slot3, int slot4, int slot5)
        : values_{slot1, slot2, slot3, slot4, slot5} {}

    // The value of slot 1..5.
    constexpr int operator[](int slot) const { return values_[slot - 1]; }
    constexpr const std::array<int, kSlotValueCount>& Values() const { return values_; }

  private:
    std::array<int, kSlotValueCount> values_{};
};

// A style's settings from its slot values. Every settings struct declares its
// five slot fields first, in slot order, as ints; fields after them (brushes,
// tick boxes) keep their defaults. The check below holds the first part of that
// rule: a settings struct that cannot take five ints first does not compile.
template <class Settings>
Settings FromSlots(const SlotValues& v) {
    static_assert(std::is_aggregate_v<Settings>, "slot settings are plain aggregates");
    // The fields after the slots are left to their defaults on purpose.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
    return Settings{v[1], v[2], v[3], v[4], v[5]};
#pragma GCC diagnostic pop
}

}  // namespace bv
