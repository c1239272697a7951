#pragma once
// The program's own line files (settings, drawing parameters, scripts): one
// value per line, lines ended by CR LF, written in UTF-8 and replaced
// atomically. Reading accepts CR LF or LF and files from the old 8-bit
// versions: a line that is not valid UTF-8 is read as Windows-1252.

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/status.h"

namespace bv {

// Larger files are refused: no line file of the program comes near this.
inline constexpr size_t kMaxLineFileBytes = size_t{16} << 20;

bool IsValidUtf8(std::string_view text);
// Each byte as its Windows-1252 character, in UTF-8. The five bytes 1252
// leaves undefined (81, 8D, 8F, 90, 9D) become the control characters of the
// same number, as the system's conversion does.
std::string Windows1252ToUtf8(std::string_view bytes);
// A line as read from a file: UTF-8 when it is valid UTF-8, otherwise 1252.
std::string DecodeLine(std::string_view bytes);

// Splits file content into decoded lines. A line ends at LF, a CR before it
// is dropped; a last line without LF still counts; a UTF-8 byte-order mark
// at the start is skipped.
std::vector<std::string> SplitLines(std::string_view content);
// The lines, each followed by CR LF.
std::string JoinLines(const std::vector<std::string>& lines);

// Reads a line file; a missing, unreadable or oversized file gives a message
// naming it.
Result<std::vector<std::string>> ReadTextLines(const std::string& path);
// Writes the lines atomically: on failure an existing file keeps its old
// content. A line holding CR or LF is refused before anything is written,
// since it would shift every later value.
Status WriteTextLines(const std::string& path, const std::vector<std::string>& lines);

// A decimal integer with an optional sign and leading blanks; anything else
// (empty, trailing characters, out of the 32-bit range) gives fallback.
int ParseIntOr(std::string_view text, int fallback);

// Hands out the lines of a file one at a time. A read past the last line
// returns the last line read again; before any line was read that is "0".
class LineReader {
  public:
    explicit LineReader(std::vector<std::string> lines) : lines_(std::move(lines)) {}

    bool AtEnd() const { return next_ >= lines_.size(); }
    const std::string& Next();
    // The line the last Next() returned ("0" before the first).
    const std::string& Last() const { return last_; }

  private:
    std::vector<std::string> lines_;
    size_t next_ = 0;
    std::string last_ = "0";
};

}  // namespace bv
