/*
 * Holds a script as a grid of text cells stored column by column, with row 0 as the header. Edits
 * go through the ScriptGrid methods, which ignore out-of-range cells. On disk a script is its
 * column count, its row count, then every cell as a line, column after column. ScriptFileLines
 * writes this layout and ParseScript reads it back. ParseScript checks the size, binary content,
 * the counts and the cell total before it reads exactly the announced cells through LineCursor.
 * LineCursor drops a leading byte-order mark and a trailing carriage return on each line.
 */
#include "automation/script_model.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "document/text_lines.h"
#include "io/atomic_file.h"

namespace bv {

namespace {

constexpr int kFirstLineRow = 1;
// Row 48 still returns 49, but row 49 returns 49 again, so later effects overwrite that row.
constexpr int kLastRowThatMovesDown = 48;  // "Add current effect" stops moving below it

// Language rows of the pop-up entries' captions.
struct OperationText {
    int code;
    // A row whose text is empty also falls back to the English caption.
    int languageRow;  // -1: the fixed English caption below
    const char* english;
};
constexpr OperationText kOperationTexts[] = {
    {kResizeLeftOp, 219, "Resize left image"},
    {kAutoContrastOp, -1, "Automatic contrast"},
    {kRotateLeftOp, 222, "Rotate left"},
    {kRotateRightOp, 221, "Rotate right"},
    {kStoreLeftOp, 213, "Store left image"},
    {kStoreRightOp, 214, "Store right image"},
    {kRetrieveLeftOp, 215, "Retrieve stored image to left"},
    {kRetrieveRightOp, 216, "Retrieve stored image to right"},
    {kResizeRightOp, 220, "Resize right image"},
    {kSwapOp, 217, "Swap left and right images"},
    {kRestoreSourceOp, 218, "Restore source image"},
    {kInvertOp, 236, "Invert colors"},
    {kDontEraseNextOp, 241, "Don't erase background"},
    {kStopNextAfterOp, 243, "Stop next effect after X%"},
};

// Drops the accelerator mark "&" of a menu caption ("&&" stands for "&").
std::string WithoutAccelerator(const std::string& caption) {
    std::string out;
    for (size_t i = 0; i < caption.size(); ++i) {
        // "a&&b" becomes "a&b" and "&Save" becomes "Save". A lone "&" at the end is kept.
        if (caption[i] == '&' && i + 1 < caption.size()) ++i;
        out += caption[i];
    }
    return out;
}

std::string CountError(const std::string& name, const char* what, const std::string& line,
                       int max) {
    return "The script file " + name + " is not a script: its " + what + " line (\"" +
           line.substr(0, 20) + "\") should be a number from 1 to " + std::to_string(max) + ".";
}

// Hands out the decoded lines of a file's content one at a time, as
// SplitLines would cut them, without holding them all.
class LineCursor {
  public:
    explicit LineCursor(std::string_view content) : rest_(content) {
        // A UTF-8 byte-order mark is stripped once at the start, so it does not spoil the first
        // count line.
        constexpr std::string_view kBom = "\xEF\xBB\xBF";
        if (rest_.substr(0, kBom.size()) == kBom) rest_.remove_prefix(kBom.size());
    }
    std::optional<std::string> Next() {
        if (rest_.empty()) return std::nullopt;
        const size_t end = rest_.find('\n');
        std::string_view line = rest_.substr(0, end);
        // The last line needs no newline. An empty remainder ends the cursor, so a final newline
        // does not add an empty line.
        rest_.remove_prefix(end == std::string_view::npos ? rest_.size() : end + 1);
        if (end != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
        return DecodeLine(line);
    }

  private:
    std::string_view rest_;
};

}  // namespace

int getitemnumber(int code) {
    // Heading rows are skipped, and the no-effect row is both searched and the fallback for an
    // unknown code.
    for (int row = kFirstStyleListRow; row <= kNoEffectListRow; ++row)
        if (!IsHeadingRow(row) && CodeForListRow(row) == code) return row;
    return kNoEffectListRow;
}

int ScriptLineCode(std::string_view cell) {
    // A cell that is not a number gives code 0.
    return ParseIntOr(cell, 0);
}

std::string OperationCaption(int code, const LanguageTable& table) {
    for (const OperationText& t : kOperationTexts) {
        if (t.code != code) continue;
        const std::string& row = t.languageRow >= 0 ? table.Row(t.languageRow) : std::string();
        return WithoutAccelerator(row.empty() ? t.english : row);
    }
    return {};
}

ScriptGrid::ScriptGrid(int columns, int rows)
    : rows_(rows),
      cells_(static_cast<size_t>(columns), std::vector<std::string>(static_cast<size_t>(rows))) {}

ScriptGrid::ScriptGrid(const LanguageTable& table) : ScriptGrid(kScriptColumns, kScriptRows) {
    SetCell(kScriptActionColumn, 0, table.Row(kActionHeaderRow));
    // Row 0 holds the action header and the slot numbers 1 to kSlotCount.
    for (int slot = 1; slot <= kSlotCount; ++slot) SetCell(slot, 0, std::to_string(slot));
}

ScriptGrid ScriptGrid::Blank(int columns, int rows) {
    return ScriptGrid(columns, rows);
}

const std::string& ScriptGrid::Cell(int column, int row) const {
    // Reads outside the grid get a shared empty string instead of failing.
    static const std::string kEmpty;
    if (column < 0 || column >= ColumnCount() || row < 0 || row >= rows_) return kEmpty;
    return cells_[static_cast<size_t>(column)][static_cast<size_t>(row)];
}

void ScriptGrid::SetCell(int column, int row, std::string text) {
    if (column < 0 || column >= ColumnCount() || row < 0 || row >= rows_) return;
    cells_[static_cast<size_t>(column)][static_cast<size_t>(row)] = std::move(text);
}

void ScriptGrid::ClearRow(int row) {
    for (int column = 0; column < ColumnCount(); ++column) SetCell(column, row, {});
}

int ScriptGrid::AddCurrentEffect(int row, const std::string& listText,
                                 const std::array<std::optional<int>, kSlotCount>& slots,
                                 StyleCode code) {
    SetCell(kScriptActionColumn, row, listText);
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        const std::optional<int>& value = slots[static_cast<size_t>(slot - 1)];
        // An empty slot leaves an empty cell, not "0".
        SetCell(slot, row, value ? std::to_string(*value) : std::string());
    }
    SetCell(kScriptCodeColumn, row, std::to_string(code));
    return row <= kLastRowThatMovesDown ? row + 1 : row;
}

void ScriptGrid::SetOperation(int row, const std::string& caption, int code, std::string column1,
                              std::string column2) {
    // Clearing first removes slot values a previous entry left beyond columns 1 and 2.
    ClearRow(row);
    SetCell(kScriptActionColumn, row, WithoutAccelerator(caption));
    SetCell(1, row, std::move(column1));
    SetCell(2, row, std::move(column2));
    SetCell(kScriptCodeColumn, row, std::to_string(code));
}

void ScriptGrid::DeleteLine(int row) {
    if (row < 0 || row >= rows_) return;
    for (auto& column : cells_) {
        // Cells below move up one and the last cell is emptied. The row count stays the same.
        std::move(column.begin() + row + 1, column.end(), column.begin() + row);
        column.back().clear();
    }
}

void ScriptGrid::InsertLine(int row) {
    // row == rows_ is allowed and appends a line at the end.
    if (row < 0 || row > rows_) return;
    ++rows_;
    for (auto& column : cells_) column.insert(column.begin() + row, std::string());
}

int ScriptGrid::NewScript() {
    // Row 0, the header, is kept.
    for (int row = kFirstLineRow; row < rows_; ++row) ClearRow(row);
    return kFirstLineRow;
}

std::vector<std::string> ScriptFileLines(const ScriptGrid& grid) {
    std::vector<std::string> lines;
    // The two count lines come first, then each cell.
    lines.reserve(2 + static_cast<size_t>(grid.ColumnCount()) * grid.RowCount());
    lines.push_back(std::to_string(grid.ColumnCount()));
    lines.push_back(std::to_string(grid.RowCount()));
    for (int column = 0; column < grid.ColumnCount(); ++column)
        for (int row = 0; row < grid.RowCount(); ++row) lines.push_back(grid.Cell(column, row));
    return lines;
}

Result<ScriptGrid> ParseScript(std::string_view bytes, const std::string& name) {
    // The size is checked before scanning for NUL bytes, so an oversize input is never scanned.
    if (bytes.size() > kMaxLineFileBytes)
        return Status::Error("The script file " + name + " is too large to be a script.");
    if (bytes.find('\0') != std::string_view::npos)
        return Status::Error("The script file " + name +
                             " is not a script: it holds binary data, not lines of text.");
    LineCursor lines(bytes);
    // A missing line reads as empty, which parses to 0 and is rejected below.
    const std::string first = lines.Next().value_or(std::string());
    const std::string second = lines.Next().value_or(std::string());
    const int columns = ParseIntOr(first, 0);
    if (columns < 1 || columns > kMaxScriptColumns)
        return Status::Error(CountError(name, "first (column count)", first, kMaxScriptColumns));
    const int rows = ParseIntOr(second, 0);
    if (rows < 1 || rows > kMaxScriptRows)
        return Status::Error(CountError(name, "second (row count)", second, kMaxScriptRows));
    // Both counts are widened before multiplying, so the product cannot overflow int.
    const size_t cells = static_cast<size_t>(columns) * static_cast<size_t>(rows);
    if (cells > kMaxScriptCells)
        return Status::Error("The script file " + name + " announces " + std::to_string(cells) +
                             " cells, more than a script can hold.");
    // Only the announced cells are read: lines after them are not part of the grid.
    ScriptGrid grid = ScriptGrid::Blank(columns, rows);
    size_t read = 0;
    for (int column = 0; column < columns; ++column)
        for (int row = 0; row < rows; ++row) {
            std::optional<std::string> cell = lines.Next();
            // A short file reports how many cells it did hold, for example 12 of 20.
            if (!cell)
                return Status::Error("The script file " + name + " is cut short: it holds " +
                                     std::to_string(read) + " of its " + std::to_string(cells) +
                                     " cells.");
            grid.SetCell(column, row, std::move(*cell));
            ++read;
        }
    return grid;
}

Result<ScriptGrid> ParseScriptBytes(const uint8_t* data, size_t size) {
    return ParseScript(std::string_view(reinterpret_cast<const char*>(data), size));
}

Result<ScriptGrid> LoadScriptFile(const std::string& path) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    // The size is checked before reading. If the size cannot be obtained, the read below reports
    // the problem, and ParseScript checks the size again.
    if (!error && size > kMaxLineFileBytes)
        return Status::Error("The script file " + path + " is too large to be a script.");
    Result<std::vector<uint8_t>> bytes = ReadFileBytes(path);
    if (!bytes.ok()) return bytes.status();
    return ParseScript(
        std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), path);
}

Status SaveScriptFile(const ScriptGrid& grid, const std::string& path) {
    return WriteTextLines(path, ScriptFileLines(grid));
}

}  // namespace bv
