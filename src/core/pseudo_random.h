#pragma once
// The program's one 32-bit linear congruential generator. Kernels that must
// repeat exactly seed it at their start; a few draw from its running state.

#include <cstdint>

namespace bv {

class PseudoRandom {
  public:
    static constexpr uint32_t kMultiplier = 134775813u;

    explicit PseudoRandom(uint32_t seed = 0) : state_(seed) {}

    void SeedRandom(uint32_t seed) { state_ = seed; }
    uint32_t state() const { return state_; }

    // 0 <= result < n for n >= 1; n = 0 gives 0. Always advances the state.
    int RandomInt(int n) {
        Advance();
        return static_cast<int>((static_cast<uint64_t>(state_) * static_cast<uint32_t>(n)) >> 32);
    }
    // 0 <= result < 1.
    double RandomFloat() {
        Advance();
        return static_cast<double>(state_) * (1.0 / 4294967296.0);
    }

  private:
    void Advance() { state_ = state_ * kMultiplier + 1u; }
    uint32_t state_;
};

}  // namespace bv
