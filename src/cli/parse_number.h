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

enum class WholeNumber { kOk, kNotANumber, kOutOfRange };

// A whole number within lo..hi; digits too many for an int are out of range too.
inline WholeNumber ParseWholeNumberInRange(const std::string& text, int lo, int hi, int& out) {
    const char* first = text.data();
    const char* last = first + text.size();
    long long value = 0;
    auto [end, ec] = std::from_chars(first, last, value);
    if (first == last || end != last) return WholeNumber::kNotANumber;
    if (ec == std::errc::result_out_of_range || value < lo || value > hi)
        return WholeNumber::kOutOfRange;
    if (ec != std::errc()) return WholeNumber::kNotANumber;
    out = static_cast<int>(value);
    return WholeNumber::kOk;
}

}  // namespace bv::cli
