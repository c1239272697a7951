/*
 * Tests the script grid and its file format. A grid has 7 columns and a header row, and its row
 * count only grows through InsertLine. Column 6 holds the line's code, and editing calls move rows
 * around that fixed count. Files store the two counts and then every cell column by column, one
 * CRLF line each. The parser names the file and the reason when the bytes are not a whole script,
 * and it reads older 8-bit text as UTF-8.
 */
#include "automation/script_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "io/io_test_support.h"

namespace bv {
namespace {

using testing_io::ReadAll;
using testing_io::ScratchFolder;
using testing_io::WriteAll;

// Every line, the last included, ends in CRLF, as saved files do.
std::string Bytes(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += line + "\r\n";
    return out;
}

// A script with a style line, an operation with a parameter and a line
// inserted between them.
ScriptGrid SampleScript() {
    ScriptGrid grid;
    // The effect goes into row 1 and the call returns the next row, 2. The slot with no value
    // becomes an empty cell, and 12 goes to the code column.
    int row = grid.AddCurrentEffect(1, "Vivify photo", {40, std::nullopt, 7, 0, 255}, 12);
    EXPECT_EQ(row, 2);
    grid.SetOperation(row, "&Resize left image", kResizeLeftOp, "640", "480");
    // Inserting at row 2 pushes the resize line down to row 3 and grows the grid from 50 to 51
    // rows.
    grid.InsertLine(2);
    grid.SetOperation(2, OperationCaption(kSwapOp, CatalogueEnglishRows()), kSwapOp);
    return grid;
}

TEST(ScriptModel, NewGridHasTheHeaderRowAndEmptyLines) {
    const ScriptGrid grid;
    EXPECT_EQ(grid.ColumnCount(), 7);
    EXPECT_EQ(grid.RowCount(), 50);
    const std::vector<std::string> header{"Action", "1", "2", "3", "4", "5", ""};
    for (int column = 0; column < 7; ++column) EXPECT_EQ(grid.Cell(column, 0), header[column]);
    for (int row = 1; row < 50; ++row) EXPECT_FALSE(grid.LineUsed(row)) << row;
}

TEST(ScriptModel, EditingMovesRowsAndKeepsOrGrowsTheCount) {
    ScriptGrid grid = SampleScript();
    EXPECT_EQ(grid.RowCount(), 51);
    // The hidden slot 2 stays empty so that running the line leaves it alone.
    const std::vector<std::string> style{"Vivify photo", "40", "", "7", "0", "255", "12"};
    for (int column = 0; column < 7; ++column) EXPECT_EQ(grid.Cell(column, 1), style[column]);
    EXPECT_EQ(grid.Cell(0, 2), "Swap left and right images");
    EXPECT_EQ(grid.Cell(6, 2), "110");
    EXPECT_EQ(grid.Cell(0, 3), "Resize left image");  // the accelerator mark is dropped
    EXPECT_EQ(grid.Cell(2, 3), "480");

    // Deleting row 1 moves the swap (110) and resize (101) lines up one row. The row count stays
    // 51 and row 50 comes free.
    grid.DeleteLine(1);
    EXPECT_EQ(grid.RowCount(), 51);
    EXPECT_EQ(grid.Cell(6, 1), "110");
    EXPECT_EQ(grid.Cell(6, 2), "101");
    EXPECT_FALSE(grid.LineUsed(50));

    // NewScript clears every cell below the header and returns the first line row, 1.
    EXPECT_EQ(grid.NewScript(), 1);
    EXPECT_EQ(grid.Cell(0, 0), "Action");
    for (int row = 1; row < grid.RowCount(); ++row)
        for (int column = 0; column < 7; ++column) EXPECT_EQ(grid.Cell(column, row), "");
}

TEST(ScriptModel, AddCurrentEffectStopsMovingDownAtTheLastRows) {
    ScriptGrid grid;
    // Row 49 is the last line of a 50-row grid, so adding there returns 49 instead of moving past
    // the end.
    EXPECT_EQ(grid.AddCurrentEffect(48, "x", {}, 0), 49);
    EXPECT_EQ(grid.AddCurrentEffect(49, "x", {}, 0), 49);
}

TEST(ScriptModel, GetItemNumberFindsTheStyleListRow) {
    const struct {
        int code;
        int row;
    } cases[] = {{0, 1},   {1, 2},   {3, 8},   {12, 32}, {19, 33},
                 {13, 34}, {14, 36}, {-1, 36}, {31, 36}, {99, 36}};
    for (const auto& c : cases) EXPECT_EQ(getitemnumber(c.code), c.row) << c.code;
}

TEST(ScriptFile, WritesColumnByColumnAndReadsBackEveryCell) {
    ScratchFolder folder;
    const std::string path = folder.File("chain.bvs");
    const ScriptGrid grid = SampleScript();
    ASSERT_TRUE(SaveScriptFile(grid, path).ok());

    const std::vector<uint8_t> bytes = ReadAll(path);
    const std::string text(bytes.begin(), bytes.end());
    // Counts, then column 0 from the header down: its 51 cells, then column 1.
    std::vector<std::string> expectedStart{
        "7", "51", "Action", "Vivify photo", "Swap left and right images", "Resize left image"};
    for (int row = 4; row < 51; ++row) expectedStart.push_back("");
    expectedStart.push_back("1");   // column 1, header
    expectedStart.push_back("40");  // column 1, row 1
    EXPECT_EQ(text.substr(0, Bytes(expectedStart).size()), Bytes(expectedStart));
    // Two count lines and 7 x 51 cell lines make 359 line ends.
    EXPECT_EQ(static_cast<int>(std::count(text.begin(), text.end(), '\n')), 2 + 7 * 51);

    Result<ScriptGrid> loaded = LoadScriptFile(path);
    ASSERT_TRUE(loaded.ok()) << loaded.message();
    EXPECT_EQ(*loaded, grid);
}

TEST(ScriptFile, ReadsOldFilesInTheEightBitCodePage) {
    // The byte 0xE9 is read as the 8-bit code page and comes back as its two-byte UTF-8 form.
    std::vector<std::string> lines{"1", "2", "Action", "Caf\xe9"};
    Result<ScriptGrid> grid = ParseScript(Bytes(lines));
    ASSERT_TRUE(grid.ok()) << grid.message();
    EXPECT_EQ(grid->Cell(0, 1), "Caf\xc3\xa9");
}

TEST(ScriptFile, LastLineMayLackItsEndAndLinesAfterTheCellsAreIgnored) {
    Result<ScriptGrid> bare = ParseScript("1\r\n2\r\nAction\r\nlast");
    ASSERT_TRUE(bare.ok()) << bare.message();
    EXPECT_EQ(bare->Cell(0, 1), "last");
    // The header says 1 x 1, so only "Action" is read and the two lines after it are ignored.
    Result<ScriptGrid> longer = ParseScript(Bytes({"1", "1", "Action", "more", "lines"}));
    ASSERT_TRUE(longer.ok()) << longer.message();
    EXPECT_EQ(longer->RowCount(), 1);
}

TEST(ScriptFile, FilesThatAreNoScriptsAreRefusedWithTheReason) {
    std::string binary("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    const struct {
        const char* what;
        std::string bytes;
        const char* message;
    } cases[] = {
        {"empty", "", "first (column count)"},
        {"binary", binary, "binary data"},
        {"text", "hello\r\nworld\r\n", "first (column count)"},
        {"no row count", "7\r\nfifty\r\n", "second (row count)"},
        {"no columns", Bytes({"0", "50"}), "first (column count)"},
        {"too many rows", Bytes({"7", "2000000000"}), "second (row count)"},
        {"too many cells", Bytes({"64", "100000"}), "more than a script can hold"},
        {"cut short", Bytes({"7", "50", "Action", "1"}), "holds 2 of its 350 cells"},
    };
    for (const auto& c : cases) {
        Result<ScriptGrid> grid = ParseScript(c.bytes, "s.bvs");
        ASSERT_FALSE(grid.ok()) << c.what;
        EXPECT_NE(grid.message().find(c.message), std::string::npos)
            << c.what << ": " << grid.message();
        EXPECT_NE(grid.message().find("s.bvs"), std::string::npos) << c.what;
    }
}

TEST(ScriptFile, TruncatedCopyOfASavedScriptIsRefused) {
    ScratchFolder folder;
    const std::string path = folder.File("whole.bvs");
    ASSERT_TRUE(SaveScriptFile(SampleScript(), path).ok());
    std::vector<uint8_t> bytes = ReadAll(path);
    // Halving the bytes leaves the counts whole but the cells short.
    bytes.resize(bytes.size() / 2);
    WriteAll(folder.File("half.bvs"), bytes);
    Result<ScriptGrid> grid = LoadScriptFile(folder.File("half.bvs"));
    ASSERT_FALSE(grid.ok());
    EXPECT_NE(grid.message().find("cut short"), std::string::npos) << grid.message();
    EXPECT_FALSE(LoadScriptFile(folder.File("missing.bvs")).ok());
}

}  // namespace
}  // namespace bv
