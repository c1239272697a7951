/*
 * Checks SlotTickInterval against fixed pairs of arguments and the tick spacing each pair should
 * give.
 */
#include "app/style_controls.h"

#include <gtest/gtest.h>

namespace bv {
namespace {

TEST(StyleControls, SliderTicks) {
    EXPECT_EQ(SlotTickInterval(0, 1), 5);
    EXPECT_EQ(SlotTickInterval(6, 2), 1);
    EXPECT_EQ(SlotTickInterval(6, 1), 5);
    EXPECT_EQ(SlotTickInterval(26, 2), 7);
    EXPECT_EQ(SlotTickInterval(26, 3), 5);
}

}  // namespace
}  // namespace bv
