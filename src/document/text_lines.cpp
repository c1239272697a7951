/*
 * Reads and writes the program's line files. Reading checks the path with stat, caps the bytes
 * read, drops a leading byte-order mark and splits at LF. Each line is decoded on its own, as
 * UTF-8 when well formed and as Windows-1252 otherwise. Writing refuses values holding CR or LF,
 * joins the rest with CR LF and hands the bytes to the atomic writer. ParseIntOr and LineReader
 * then turn the lines into values in file order.
 */
#include "document/text_lines.h"

#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>

#include "io/atomic_file.h"

namespace bv {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Code points of the bytes 0x80..0x9F in Windows-1252; the bytes 0xA0..0xFF
// are the Latin-1 characters of the same number.
constexpr std::array<char32_t, 32> kWindows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

// Writes at most three bytes; callers here pass only code points below U+10000 (table entries and
// single bytes). For example, 0x20AC gives E2 82 AC.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

bool IsContinuation(uint8_t b) {
    return (b & 0xC0) == 0x80;
}

// Length of the well-formed UTF-8 sequence starting at text[i], 0 if none
// (overlong forms, surrogates and code points above U+10FFFF are rejected).
size_t SequenceLength(std::string_view text, size_t i) {
    const auto byte = [&](size_t k) { return static_cast<uint8_t>(text[k]); };
    const uint8_t lead = byte(i);
    if (lead < 0x80) return 1;
    size_t length = 0;
    // The second byte's range is narrowed by the lead byte. E0 needs A0..BF, which rules out
    // overlong three-byte forms, and ED needs 80..9F, which rules out surrogates. F0 needs 90..BF,
    // which rules out overlong four-byte forms, and F4 needs 80..8F, which keeps the result at or
    // below U+10FFFF. Leads C0, C1 and F5..FF reach the else branch.
    uint8_t low = 0x80, high = 0xBF;  // allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    // Checked before any byte after the lead is read, so a sequence cut off at the end of the text
    // gives 0 instead of reading past it.
    if (i + length > text.size()) return 0;
    if (byte(i + 1) < low || byte(i + 1) > high) return 0;
    for (size_t k = 2; k < length; ++k)
        if (!IsContinuation(byte(i + k))) return 0;
    return length;
}

std::string FileMessage(const std::string& path, const std::string& what) {
    return "Cannot read \"" + path + "\": " + what + ".";
}

}  // namespace

bool IsValidUtf8(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        const size_t length = SequenceLength(text, i);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

std::string Windows1252ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (char c : bytes) {
        const auto b = static_cast<uint8_t>(c);
        // Only 0x80..0x9F go through the table; every other byte is its own code point, so 0xE9
        // becomes C3 A9.
        if (b >= 0x80 && b <= 0x9F) {
            AppendUtf8(out, kWindows1252High[b - 0x80]);
        } else {
            AppendUtf8(out, b);
        }
    }
    return out;
}

// The test is made per line, so a file mixing UTF-8 and 1252 lines decodes each one correctly.
std::string DecodeLine(std::string_view bytes) {
    return IsValidUtf8(bytes) ? std::string(bytes) : Windows1252ToUtf8(bytes);
}

std::vector<std::string> SplitLines(std::string_view content) {
    if (content.starts_with(kByteOrderMark)) content.remove_prefix(kByteOrderMark.size());
    std::vector<std::string> lines;
    // Empty content gives no lines, and content ending in LF gives no empty last line. For
    // example, "a\r\nb" gives "a" and "b". A CR is dropped only before LF, so a final "b\r" keeps
    // its CR.
    while (!content.empty()) {
        const size_t end = content.find('\n');
        std::string_view line = content.substr(0, end);
        if (end != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
        lines.push_back(DecodeLine(line));
        if (end == std::string_view::npos) break;
        content.remove_prefix(end + 1);
    }
    return lines;
}

std::string JoinLines(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) {
        out += line;
        out += "\r\n";
    }
    return out;
}

Result<std::vector<std::string>> ReadTextLines(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0)
        return Status::Error(FileMessage(path, std::strerror(errno)));
    if (S_ISDIR(info.st_mode)) return Status::Error(FileMessage(path, "it is a folder"));
    if (static_cast<uint64_t>(info.st_size) > kMaxLineFileBytes)
        return Status::Error(FileMessage(path, "it is " + std::to_string(info.st_size) +
                                                   " bytes long, too large for a Brushvale "
                                                   "text file (at most 16 MiB)"));
    // A device or a pipe states no size: what is read is capped as well.
    Result<std::vector<uint8_t>> bytes = ReadFileBytes(path, kMaxLineFileBytes);
    if (!bytes) return bytes.status();
    // The file may have grown since it was measured.
    if (bytes->size() > kMaxLineFileBytes)
        return Status::Error(FileMessage(path, "it is too large for a Brushvale text file"));
    const std::string_view content(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    return SplitLines(content);
}

Status WriteTextLines(const std::string& path, const std::vector<std::string>& lines) {
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].find_first_of("\r\n") != std::string::npos)
            return Status::Error("Cannot write \"" + path + "\": value " + std::to_string(i + 1) +
                                 " holds a line break.");
    }
    const std::string content = JoinLines(lines);
    return WriteBytesAtomically(path, reinterpret_cast<const uint8_t*>(content.data()),
                                content.size());
}

int ParseIntOr(std::string_view text, int fallback) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    if (text.starts_with('+')) {
        text.remove_prefix(1);
        if (text.empty() || text.front() < '0' || text.front() > '9') return fallback;
    }
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return fallback;
    return value;
}

const std::string& LineReader::Next() {
    // The returned reference is last_ itself, so its text changes on the next call; copy it to
    // keep it.
    if (!AtEnd()) last_ = lines_[next_++];
    return last_;
}

}  // namespace bv
