#include "app/style_controls.h"

namespace bv {

namespace {

constexpr int kDefaultTickInterval = 5;
constexpr int kShortRangeTickInterval = 1;
constexpr int kAngleTickInterval = 7;
constexpr int kShortRangeSpan = 10;
// Until the catalogue row carries this flag, the one style it holds for.
constexpr StyleCode kRandomQuadrilateralsCode = 22;

}  // namespace

int SlotTickInterval(StyleCode code, int slot) {
    const SlotRange range = SlotRangeFor(code, slot);
    if (range.max - range.min <= kShortRangeSpan) return kShortRangeTickInterval;
    if (SlotVisible(code, slot) &&
        StyleInfo(code).slots[static_cast<size_t>(slot - 1)].labelRow == label_row::kAngle)
        return kAngleTickInterval;
    return kDefaultTickInterval;
}

bool ClosingCancelsPreview(StyleCode code) {
    return code == kRandomQuadrilateralsCode;
}

}  // namespace bv
