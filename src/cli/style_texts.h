#pragma once
// What the command line says about the styles, all read from the catalogue:
// the `styles` listing, one style's declaration (`styles CODE`), and the help
// and error texts that name the styles an option serves.

#include <string>

#include "styles/catalogue.h"

namespace bv::cli {

// "code TAB English name", one line per style.
std::string StyleListing();

// One style's declaration, TAB-separated lines: code, name, whether it can be
// rendered yet, its five slots (label or "(unused)", range, default and the
// option of a "MAX" button or an "X 2" box), its coupling and the options
// that it reads.
std::string StyleDescription(StyleCode code);

// The codes whose declaration passes the test, as "code 28" or
// "codes 4, 15 and 20"; empty when none does.
using StyleTest = bool (*)(const StyleDeclaration&);
std::string CodesWhere(StyleTest test);

// "0..30": the codes --style takes.
std::string StyleCodeSpan();

// Whether one of the style's slots has a "MAX" button.
bool HasMaxButton(const StyleDeclaration& style);

}  // namespace bv::cli
