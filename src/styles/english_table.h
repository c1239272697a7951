#pragma once
// The bytes of assets/lang/English.txt, built into the program: the source
// that defines this function is generated from the file at build time
// (cmake/EnglishRows.cmake), so the text exists once, in the file.

#include <string_view>

namespace bv {

std::string_view EnglishTableText();

}  // namespace bv
