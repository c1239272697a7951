/*
 * Tests LoadLanguageTable. The shipped English table loads with kEnglishRowCount rows and known
 * text at known rows, and rows 244 and -1 read as empty. Hand-written files show that a leading
 * byte-order mark is dropped, that CRLF and LF both end lines, and that trailing spaces and tabs
 * are kept. Missing files and files that are not valid UTF-8 are refused, with a message naming
 * UTF-8. WriteTemp puts raw bytes in the temp directory, and each test removes its file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/language_table.h"

namespace bv {
namespace {

const std::string kEnglishPath = std::string(BRUSHVALE_ASSET_DIR) + "/lang/English.txt";

std::string WriteTemp(const std::string& name, const std::string& bytes) {
    const auto path = std::filesystem::temp_directory_path() / ("bv_lang_" + name);
    // Binary mode writes the \r\n bytes unchanged, so the loader sees CRLF on every platform.
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
}

TEST(LanguageTable, EnglishTableHasEveryRowInOrder) {
    const Result<LanguageTable> table = LoadLanguageTable(kEnglishPath);
    ASSERT_TRUE(table.ok()) << table.message();
    EXPECT_EQ(table->size(), kEnglishRowCount);
    struct Case {
        int row;
        const char* text;
    };
    for (const Case& c :
         {Case{0, "File"}, Case{2, "Save the drawing as\u2026"}, Case{30, "zoom \u2013"},
          Case{49, "Color blending "}, Case{108, "Light texture "}, Case{109, "Normal texture"},
          Case{114, "Brushvale parameter files (*.bvp)|*.bvp"},
          Case{163, "Simplification (median filter) "}, Case{241, "Don't erase background"},
          Case{243, "Stop next effect after X%"}, Case{244, ""}, Case{-1, ""}})
        EXPECT_EQ(table->Row(c.row), c.text) << "row " << c.row;
    for (int row : {25, 40, 182})
        EXPECT_NE(table->Row(row).find("https://www.brushvale.org/"), std::string::npos) << row;
}

TEST(LanguageTable, StripsOnlyLineEndsAndAcceptsCrLf) {
    // The text after the mark splits into four rows: "one", "two  ", an empty row, and "last \t",
    // which has no line end yet still counts.
    const std::string path = WriteTemp("crlf.txt", "\xEF\xBB\xBFone\r\ntwo  \r\n\r\nlast \t");
    const Result<LanguageTable> table = LoadLanguageTable(path);
    ASSERT_TRUE(table.ok()) << table.message();
    ASSERT_EQ(table->size(), 4);
    EXPECT_EQ(table->Row(0), "one");
    EXPECT_EQ(table->Row(1), "two  ");
    EXPECT_EQ(table->Row(2), "");
    EXPECT_EQ(table->Row(3), "last \t");
    std::filesystem::remove(path);
}

TEST(LanguageTable, RefusesMissingAndNonUtf8Files) {
    EXPECT_FALSE(LoadLanguageTable("/nonexistent/English.txt").ok());
    // The three inputs are a lone high byte, a two-byte sequence that is never valid UTF-8, and a
    // three-byte sequence cut short at the end of the file.
    for (const std::string& bytes :
         {std::string("caf\xE9\n"), std::string("\xC0\xAF\n"), std::string("cut \xE2\x80")}) {
        // All cases reuse one file name, and each case removes its file before the next writes it.
        const std::string path = WriteTemp("bad.txt", bytes);
        const Result<LanguageTable> table = LoadLanguageTable(path);
        EXPECT_FALSE(table.ok());
        EXPECT_NE(table.message().find("UTF-8"), std::string::npos);
        std::filesystem::remove(path);
    }
}

}  // namespace
}  // namespace bv
