/*
 * Assigns an embedding level to each code point of one line and orders runs for display, using
 * HarfBuzz's Unicode tables for general category and script. ParagraphIsRightToLeft picks the base
 * direction from the first strong letter. ResolvedClasses reduces every code point to L, R or
 * Number in three passes: marks, then numbers, then neutrals. BidiLevels maps those classes to
 * levels, and VisualRunOrder turns the levels of whole runs into a left-to-right order.
 */
#include "finishing/font_bidi.h"

#include <hb.h>

#include <algorithm>

namespace bv {

namespace {

// The directional classes this resolution tells apart.
enum class Dir : uint8_t { L, R, Number, Neutral, Mark };

// Spacing marks and letter numbers count as letters here, so they become strong L or R;
// non-spacing and enclosing marks are handled apart in Classify.
bool IsLetter(hb_unicode_general_category_t c) {
    switch (c) {
        case HB_UNICODE_GENERAL_CATEGORY_UPPERCASE_LETTER:
        case HB_UNICODE_GENERAL_CATEGORY_LOWERCASE_LETTER:
        case HB_UNICODE_GENERAL_CATEGORY_TITLECASE_LETTER:
        case HB_UNICODE_GENERAL_CATEGORY_MODIFIER_LETTER:
        case HB_UNICODE_GENERAL_CATEGORY_OTHER_LETTER:
        case HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK:
        case HB_UNICODE_GENERAL_CATEGORY_LETTER_NUMBER:
            return true;
        default:
            return false;
    }
}

// A letter's side comes from its script's horizontal direction: anything HarfBuzz does not report
// as right-to-left, an invalid direction included, reads as L.
Dir Classify(char32_t cp) {
    hb_unicode_funcs_t* funcs = hb_unicode_funcs_get_default();
    const hb_unicode_general_category_t category = hb_unicode_general_category(funcs, cp);
    if (category == HB_UNICODE_GENERAL_CATEGORY_DECIMAL_NUMBER) return Dir::Number;
    if (category == HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK ||
        category == HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK)
        return Dir::Mark;
    if (!IsLetter(category)) return Dir::Neutral;
    const hb_script_t script = hb_unicode_script(funcs, cp);
    return hb_script_get_horizontal_direction(script) == HB_DIRECTION_RTL ? Dir::R : Dir::L;
}

bool IsWhitespace(char32_t cp) {
    hb_unicode_funcs_t* funcs = hb_unicode_funcs_get_default();
    return hb_unicode_general_category(funcs, cp) == HB_UNICODE_GENERAL_CATEGORY_SPACE_SEPARATOR ||
           cp == U'\t';
}

// When this returns, no Neutral or Mark is left. Marks copy the class before them, or the
// paragraph's at the start, and every neutral run is replaced, so only L, R and Number remain.
std::vector<Dir> ResolvedClasses(const std::u32string& text, Dir paragraph) {
    const size_t n = text.size();
    std::vector<Dir> dirs(n);
    Dir previous = paragraph;  // marks take the class of what they sit on
    for (size_t i = 0; i < n; ++i) {
        Dir d = Classify(text[i]);
        if (d == Dir::Mark) d = previous;
        dirs[i] = previous = d;
    }
    // A number after left-to-right text (or at the start of a left-to-right
    // paragraph) is left-to-right text.
    Dir lastStrong = paragraph;
    for (Dir& d : dirs) {
        if (d == Dir::L || d == Dir::R) lastStrong = d;
        if (d == Dir::Number && lastStrong == Dir::L) d = Dir::L;
    }
    // Neutrals between two sides of the same direction take it (numbers count as
    // right-to-left here), others the paragraph's.
    auto side = [](Dir d) { return d == Dir::L ? Dir::L : Dir::R; };
    // Example in a right-to-left paragraph: a space between R and a number sits between two R
    // sides, since side() calls numbers R, so it becomes R. Between L and R it takes the
    // paragraph's R.
    for (size_t i = 0; i < n;) {
        if (dirs[i] != Dir::Neutral) {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < n && dirs[end] == Dir::Neutral) ++end;
        const Dir before = i == 0 ? paragraph : side(dirs[i - 1]);
        const Dir after = end == n ? paragraph : side(dirs[end]);
        const Dir resolved = before == after ? before : paragraph;
        std::fill(dirs.begin() + i, dirs.begin() + end, resolved);
        i = end;
    }
    return dirs;
}

}  // namespace

bool ParagraphIsRightToLeft(const std::u32string& text) {
    for (char32_t cp : text) {
        const Dir d = Classify(cp);
        if (d == Dir::L) return false;
        if (d == Dir::R) return true;
    }
    return false;
}

// In a left-to-right paragraph L is 0, R is 1 and a number not preceded by L is 2. In a
// right-to-left one R is 1, and numbers and L are 2. Empty text gives no levels.
std::vector<uint8_t> BidiLevels(const std::u32string& text) {
    const bool rtl = ParagraphIsRightToLeft(text);
    const uint8_t base = rtl ? 1 : 0;
    const std::vector<Dir> dirs = ResolvedClasses(text, rtl ? Dir::R : Dir::L);
    std::vector<uint8_t> levels(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        switch (dirs[i]) {
            case Dir::R:
                levels[i] = 1;
                break;
            case Dir::Number:
                levels[i] = 2;
                break;
            default:
                levels[i] = rtl ? 2 : 0;
                break;  // left-to-right
        }
    }
    // Whitespace at the end of the line goes back to the paragraph's level.
    for (size_t i = text.size(); i > 0 && IsWhitespace(text[i - 1]); --i) levels[i - 1] = base;
    return levels;
}

std::vector<int> VisualRunOrder(const std::vector<uint8_t>& runLevels) {
    const int n = static_cast<int>(runLevels.size());
    std::vector<int> order(n);
    for (int i = 0; i < n; ++i) order[i] = i;
    if (n == 0) return order;
    // With no odd level, lowestOdd stays above highest and no pass runs, so an all-even line keeps
    // its logical order.
    const int highest = *std::max_element(runLevels.begin(), runLevels.end());
    int lowestOdd = highest + 1;
    for (uint8_t level : runLevels)
        if (level % 2 == 1) lowestOdd = std::min<int>(lowestOdd, level);
    // Example: levels 0, 1, 2, 1 give highest 2 and lowestOdd 1. The pass at 2 reverses the lone
    // run 2, and the pass at 1 reverses runs 1 to 3, giving the order 0, 3, 2, 1.
    for (int level = highest; level >= lowestOdd; --level) {
        for (int i = 0; i < n;) {
            // Levels are read through order, because earlier passes have already moved runs.
            if (runLevels[order[i]] < level) {
                ++i;
                continue;
            }
            int end = i;
            while (end < n && runLevels[order[end]] >= level) ++end;
            std::reverse(order.begin() + i, order.begin() + end);
            i = end;
        }
    }
    return order;
}

}  // namespace bv
