#pragma once
// The embedding levels of one line of text, in the manner of the Unicode
// bidirectional algorithm without explicit embeddings: even levels run left to
// right, odd levels right to left. Enough for a single line mixing left-to-right
// text, right-to-left scripts and numbers.

#include <cstdint>
#include <string>
#include <vector>

namespace bv {

// The paragraph reads right to left when its first strong letter is right-to-left.
bool ParagraphIsRightToLeft(const std::u32string& text);

// One level per code point.
std::vector<uint8_t> BidiLevels(const std::u32string& text);

// The visual order (left to right) of runs given their levels in logical order:
// from the highest level down to the lowest odd one, every maximal sequence of
// runs at that level or above is reversed.
std::vector<int> VisualRunOrder(const std::vector<uint8_t>& runLevels);

}  // namespace bv
