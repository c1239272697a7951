#include "core/exact_divide.h"

#include <gtest/gtest.h>

namespace bv {
namespace {

TEST(ExactDivider, EqualsIntegerDivisionOverItsWholeRange) {
    // The quotient can only come out too large just below a multiple of d, so
    // checking n = k * d - 1 and n = k * d for every k covers every n. The
    // divisors include the extremes and the blur divisors of the sepia style.
    constexpr uint32_t kMax = kExactDivMaxNumerator;
    for (const uint32_t d : {1u, 2u, 3u, 7u, 8u, 9u, 263u, 509u, 510u, 4097u, 65521u, 65535u}) {
        const ExactDivider divide(static_cast<int>(d));
        for (uint32_t k = 1; k * d - 1 <= kMax; ++k) {
            ASSERT_EQ(divide(k * d - 1), static_cast<int>(k - 1)) << k * d - 1 << " / " << d;
            if (k * d <= kMax) {
                ASSERT_EQ(divide(k * d), static_cast<int>(k)) << k * d << " / " << d;
            }
        }
        ASSERT_EQ(divide(0), 0);
        ASSERT_EQ(divide(kMax), static_cast<int>(kMax / d));
    }
}

}  // namespace
}  // namespace bv
