#pragma once
// Language tables are UTF-8 text files, one row a line, row i on line i + 1.

#include <string>

#include "core/status.h"
#include "styles/language_rows.h"

namespace bv {

// The English table's row count; every translation follows its order.
inline constexpr int kEnglishRowCount = 244;

// Reads a table. Only the line ends (LF or CR LF) are removed: rows that end
// with blanks keep them. A missing, unreadable or non-UTF-8 file is refused.
Result<LanguageTable> LoadLanguageTable(const std::string& path);

}  // namespace bv
