#pragma once
// Exact integer division by a multiply and a shift, for loops that divide every
// pixel by a divisor known ahead (one divisor, or a table of small ones).
//
// With m = ceil(2^40 / d) = (2^40 + e) / d, 0 <= e < d, and n = q d + r:
// n m / 2^40 = q + r / d + n e / (d 2^40). Since n e < n d < 2^40 the last term
// stays below 1 / d, so the floor is q. For n < 2^24 the product n m stays
// below 2^64.

#include <array>
#include <cstdint>

namespace bv {

inline constexpr int kExactDivShift = 40;
inline constexpr uint32_t kExactDivMaxNumerator = (uint32_t{1} << 24) - 1;
inline constexpr uint32_t kExactDivMaxDivisor = 65535;

constexpr uint64_t ExactDivMultiplier(uint32_t d) {
    return ((uint64_t{1} << kExactDivShift) + d - 1) / d;
}

// n / d for 0 <= n <= kExactDivMaxNumerator, d in 1..kExactDivMaxDivisor fixed.
class ExactDivider {
  public:
    explicit constexpr ExactDivider(int d)
        : multiplier_(ExactDivMultiplier(static_cast<uint32_t>(d))) {}
    constexpr int operator()(uint32_t n) const {
        return static_cast<int>((n * multiplier_) >> kExactDivShift);
    }

  private:
    uint64_t multiplier_;
};

// n / d for 0 <= n <= kExactDivMaxNumerator and a divisor that changes from
// pixel to pixel, 1 <= d <= kSmallDivMaxDivisor, by a table of multipliers.
inline constexpr int kSmallDivMaxDivisor = 510;

inline constexpr std::array<uint64_t, kSmallDivMaxDivisor + 1> kSmallDivMultipliers = [] {
    std::array<uint64_t, kSmallDivMaxDivisor + 1> m{};
    for (uint32_t d = 1; d <= kSmallDivMaxDivisor; ++d) m[d] = ExactDivMultiplier(d);
    return m;
}();

inline int DivSmall(int n, int d) {
    return static_cast<int>((static_cast<uint64_t>(n) * kSmallDivMultipliers[d]) >> kExactDivShift);
}

}  // namespace bv
