/*
 * Reads a language table into rows: the file is loaded whole in binary, a leading byte-order mark
 * is dropped, the text must pass a UTF-8 check, and it is then cut into lines. The size limit is
 * checked from the stream position before any bytes are read.
 */
#include "app/language_table.h"

#include <fstream>
#include <sstream>
#include <string_view>
#include <vector>

namespace bv {

namespace {

// Far more than any table needs; refused before reading so a wrong file costs nothing.
constexpr std::streamoff kMaxTableBytes = 4 << 20;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// True when text is well-formed UTF-8 (no overlong forms, no surrogates).
bool IsValidUtf8(const std::string& text) {
    size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        int extra = 0;
        unsigned minimum = 0;
        unsigned code = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            // Each lead byte fixes how many continuation bytes follow, the smallest code point
            // that length may encode, and the lead's payload bits.
            extra = 1, minimum = 0x80, code = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2, minimum = 0x800, code = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3, minimum = 0x10000, code = c & 0x07;
        } else {
            return false;
        }
        // The last continuation byte sits at i + extra, so a sequence cut off by the end of the
        // text is refused.
        if (i + extra >= text.size()) return false;
        for (int k = 1; k <= extra; ++k) {
            const auto cc = static_cast<unsigned char>(text[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            code = (code << 6) | (cc & 0x3F);
        }
        // Refuses overlong forms (a two-byte sequence decoding below 0x80), values above 0x10FFFF
        // and the surrogate range.
        if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        i += extra + 1;
    }
    return true;
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        size_t stop = end;
        // A CR is dropped only when it directly precedes the LF or ends the text; CRs elsewhere in
        // a row stay.
        if (stop > start && text[stop - 1] == '\r') --stop;
        lines.emplace_back(text, start, stop - start);
        // A final line feed adds no empty row after it, empty text gives no rows, and blank lines
        // in the middle become empty rows.
        start = end + 1;
    }
    return lines;
}

}  // namespace

Result<LanguageTable> LoadLanguageTable(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return Status::Error("Cannot open the language table \"" + path + "\".");
    // Opened at the end with ios::ate, so tellg is the file size without reading; an unknown
    // position (-1) is refused too.
    const std::streamoff size = in.tellg();
    if (size < 0 || size > kMaxTableBytes)
        return Status::Error("The language table \"" + path + "\" is too large.");
    in.seekg(0);
    std::ostringstream content;
    content << in.rdbuf();
    if (in.bad()) return Status::Error("Cannot read the language table \"" + path + "\".");
    std::string text = content.str();
    if (text.starts_with(kByteOrderMark)) text.erase(0, kByteOrderMark.size());
    if (!IsValidUtf8(text))
        return Status::Error("The language table \"" + path + "\" is not UTF-8 text.");
    return LanguageTable(SplitLines(text));
}

}  // namespace bv
