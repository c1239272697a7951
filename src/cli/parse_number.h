#pragma once
// Whole numbers as the command line takes them: optional minus sign, digits, nothing else.

#include <charconv>
#include <string>

namespace bv::cli {

inline bool ParseWholeNumber(const std::string& text, int& out) {
    const char* first = text.data();
    const char* last = first + text.size();
    auto [end, ec] = std::from_chars(first, last, out);
    return ec == std::errc() && end == last && first != last;
}

}  // namespace bv::cli
