/*
 * Checks the document layer's line helpers: DecodeLine makes a line UTF-8, reading it as
 * Windows-1252 when it is not already valid UTF-8; SplitLines breaks file content into decoded
 * lines; WriteTextLines and ReadTextLines carry values through a CR LF file; ParseIntOr reads a
 * strict decimal int; LineReader hands lines out one at a time. The file tests compare the raw
 * bytes from ReadAll, so the exact bytes on disk are checked, not only the round trip.
 */
#include "document/text_lines.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "io/io_test_support.h"

namespace bv {
namespace {

using testing_io::ReadAll;
using testing_io::ScratchFolder;
using testing_io::WriteAll;

using Lines = std::vector<std::string>;

// Turns text into the byte vector that ReadAll returns, so expected file content can be written as
// a string literal.
std::vector<uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

// A valid UTF-8 line, four-byte sequences included, is kept as it is. Any other line is converted
// byte by byte as Windows-1252, and the bytes that code page leaves undefined become the C1
// control with the same value. An overlong form, a surrogate or a cut sequence each make a line
// count as not UTF-8.
TEST(TextLines, LinesThatAreNotUtf8AreReadAsWindows1252) {
    struct Case {
        std::string bytes;
        std::string utf8;
    };
    for (const Case& c : {
             Case{"Caf\xE9", "Caf\xC3\xA9"},      // Latin-1 half
             Case{"Caf\xC3\xA9", "Caf\xC3\xA9"},  // already UTF-8
             Case{"\x80 \x8A \x9F",
                  "\xE2\x82\xAC \xC5\xA0 \xC5\xB8"},          // euro, S caron, Y diaeresis
             Case{"\x93q\x94", "\xE2\x80\x9Cq\xE2\x80\x9D"},  // curly quotes
             Case{"\x81\x9D", "\xC2\x81\xC2\x9D"},            // undefined bytes: C1 controls
             Case{"\xA0\xFF", "\xC2\xA0\xC3\xBF"},
             Case{"\xC0\xAF", "\xC3\x80\xC2\xAF"},                  // overlong slash is not UTF-8
             Case{"\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC"},  // a surrogate is not UTF-8
             Case{"\xF0\x9F\x8E\xA8", "\xF0\x9F\x8E\xA8"},          // four-byte UTF-8 kept
             Case{"\xE2\x82", "\xC3\xA2\xE2\x80\x9A"},              // cut sequence
         }) {
        EXPECT_EQ(DecodeLine(c.bytes), c.utf8) << c.bytes;
    }
}

TEST(TextLines, SplitsOnCrLfOrLfAndDecodesEachLineAlone) {
    struct Case {
        std::string content;
        Lines lines;
    };
    // Empty content gives no lines, and a final break adds no empty value, but inner blank lines
    // stay: a, CR LF, CR LF, LF, b gives two empty values. A lone CR stays inside the value. Each
    // line is decoded alone, so the last case yields two equal values.
    for (const Case& c : {
             Case{"", {}},
             Case{"a\r\nb\r\n", {"a", "b"}},
             Case{"a\nb", {"a", "b"}},
             Case{"a\r\n\r\n\nb\r\n", {"a", "", "", "b"}},
             Case{"x\ry\r\n", {"x\ry"}},
             Case{"\xEF\xBB\xBF[0]\r\n", {"[0]"}},
             Case{"Caf\xC3\xA9\r\nCaf\xE9\r\n", {"Caf\xC3\xA9", "Caf\xC3\xA9"}},
         }) {
        EXPECT_EQ(SplitLines(c.content), c.lines) << c.content;
    }
}

TEST(TextLines, WritesUtf8WithCrLfAndReadsItBack) {
    ScratchFolder folder;
    const std::string path = folder.File("lines.txt");
    const Lines lines = {"[Language]",
                         "Fran\xC3\xA7"
                         "ais",
                         "", "-12"};
    ASSERT_TRUE(WriteTextLines(path, lines).ok());
    EXPECT_EQ(ReadAll(path), Bytes("[Language]\r\nFran\xC3\xA7"
                                   "ais\r\n\r\n-12\r\n"));
    Result<Lines> read = ReadTextLines(path);
    ASSERT_TRUE(read.ok()) << read.message();
    EXPECT_EQ(*read, lines);
}

// A value holding LF or CR is refused and named by its 1-based position, so the second of {"fine",
// bad} is value 2. The file keeps its earlier content.
TEST(TextLines, RefusesBadInputAndLeavesTheOldFile) {
    ScratchFolder folder;
    const std::string path = folder.File("lines.txt");
    WriteAll(path, Bytes("old\r\n"));
    for (const std::string& bad : {std::string("two\nlines"), std::string("cr\rinside")}) {
        Status s = WriteTextLines(path, {"fine", bad});
        EXPECT_FALSE(s.ok());
        EXPECT_NE(s.message().find("value 2 holds a line break"), std::string::npos) << s.message();
    }
    EXPECT_EQ(ReadAll(path), Bytes("old\r\n"));

    Result<Lines> missing = ReadTextLines(folder.File("none.txt"));
    EXPECT_FALSE(missing.ok());
    EXPECT_NE(missing.message().find("none.txt"), std::string::npos);

    const std::string huge = folder.File("huge.txt");
    WriteAll(huge, {});
    // truncate grows the empty file to one byte past kMaxLineFileBytes without writing any data,
    // which is enough for ReadTextLines to refuse it as too large.
    ASSERT_EQ(truncate(huge.c_str(), static_cast<off_t>(kMaxLineFileBytes) + 1), 0);
    Result<Lines> tooLarge = ReadTextLines(huge);
    EXPECT_FALSE(tooLarge.ok());
    EXPECT_NE(tooLarge.message().find("too large"), std::string::npos) << tooLarge.message();
}

// Leading spaces and one sign are allowed, then digits to the end; anything else, and any value
// outside int, gives the fallback -1. The smallest int is written -2147483647 - 1 because
// 2147483648 alone does not fit an int.
TEST(TextLines, NumbersThatCannotBeReadTakeTheFallback) {
    struct Case {
        std::string text;
        int value;
    };
    for (const Case& c :
         {Case{"42", 42}, Case{"-7", -7}, Case{"+5", 5}, Case{"  12", 12}, Case{"", -1},
          Case{"12 ", -1}, Case{"1.5", -1}, Case{"abc", -1}, Case{"+-5", -1}, Case{"--5", -1},
          Case{"-", -1}, Case{"0x10", -1}, Case{"2147483647", 2147483647}, Case{"2147483648", -1},
          Case{"-2147483648", -2147483647 - 1}}) {
        EXPECT_EQ(ParseIntOr(c.text, -1), c.value) << '"' << c.text << '"';
    }
}

// Before any Next, Last is "0". An empty reader is at its end at once and Next gives "0". Past the
// end, Next keeps returning the final line.
TEST(TextLines, ReaderRepeatsTheLastLineAtTheEnd) {
    LineReader empty({});
    EXPECT_TRUE(empty.AtEnd());
    EXPECT_EQ(empty.Next(), "0");
    EXPECT_EQ(empty.Next(), "0");

    LineReader reader({"a", "b"});
    EXPECT_EQ(reader.Last(), "0");
    EXPECT_EQ(reader.Next(), "a");
    EXPECT_FALSE(reader.AtEnd());
    EXPECT_EQ(reader.Next(), "b");
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_EQ(reader.Next(), "b");
    EXPECT_EQ(reader.Last(), "b");
}

}  // namespace
}  // namespace bv
