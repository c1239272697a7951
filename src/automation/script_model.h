#pragma once
// A script: a grid of 7 columns whose row 0 is a header and whose other rows
// are lines of actions (a style with its five slots, or an operation on the
// two pictures), and the .bvs file that holds it.
//
// Column 0 is the action's display text (ignored when running), columns 1..5
// its parameters, column 6 its action code; a line whose code cell is empty
// is skipped. The file is a CR LF line file: the column count, the row count,
// then every cell column by column (all rows of column 0 from the header
// down, then column 1, ...).

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/status.h"
#include "styles/catalogue.h"
#include "styles/language_rows.h"

namespace bv {

inline constexpr int kScriptColumns = 7;
inline constexpr int kScriptRows = 50;
inline constexpr int kScriptActionColumn = 0;
inline constexpr int kScriptCodeColumn = 6;
// Codes below this are styles; the others are operations.
inline constexpr int kFirstOperationCode = 100;

// The operations a line may hold.
enum ScriptOperation : int {
    kResizeLeftOp = 101,  // columns 1 and 2: width and height
    kAutoContrastOp = 102,
    kRotateLeftOp = 103,   // no menu entry; files may hold it
    kRotateRightOp = 104,  // no menu entry; files may hold it
    kStoreLeftOp = 105,
    kStoreRightOp = 106,
    kRetrieveLeftOp = 107,
    kRetrieveRightOp = 108,
    kResizeRightOp = 109,  // columns 1 and 2: width and height
    kSwapOp = 110,
    kRestoreSourceOp = 111,
    kInvertOp = 112,
    kDontEraseNextOp = 113,  // for the next style line only
    kStopNextAfterOp = 114,  // column 1: the stop percentage of the next style line
};

// The stop percentage an "End next effect after X%" line proposes.
inline constexpr const char* kDefaultStopLineText = "50";
// The style-list row selected by an operation code nobody knows.
inline constexpr int kUnknownOperationListRow = 33;
// The language rows of the script texts.
inline constexpr int kActionHeaderRow = 226;
inline constexpr int kNewScriptQuestionRow = 225;

// Files larger than this, or announcing more columns, rows or cells, are
// refused before anything is allocated.
inline constexpr int kMaxScriptColumns = 64;
inline constexpr int kMaxScriptRows = 100000;
inline constexpr size_t kMaxScriptCells = size_t{1} << 20;

// The style-list row of a code: the first row 1..36 holding that code, 36 when
// none does.
int getitemnumber(int code);

// The action code of a code cell: its integer value, 0 for text that is not a
// number.
int ScriptLineCode(std::string_view cell);

// The caption of an operation's menu entry (without its accelerator mark) in
// the given language; empty for a code that has none.
std::string OperationCaption(int code, const LanguageTable& table);

class ScriptGrid {
  public:
    // A new grid: 7 x 50, the header row filled ("Action" in the given
    // language, "1".."5", an empty code column), every line empty.
    explicit ScriptGrid(const LanguageTable& table = CatalogueEnglishRows());
    // A grid of the given size with every cell empty (as a file is read).
    static ScriptGrid Blank(int columns, int rows);

    int ColumnCount() const { return static_cast<int>(cells_.size()); }
    int RowCount() const { return rows_; }
    // The cell's text; empty outside the grid.
    const std::string& Cell(int column, int row) const;
    // Ignored outside the grid.
    void SetCell(int column, int row, std::string text);
    // Whether the line holds an action (its code cell is not empty).
    bool LineUsed(int row) const { return !Cell(kScriptCodeColumn, row).empty(); }

    // ---- editing; rows 1 and up are lines ----
    // "Add current effect": the style's list text, the slot values (an empty
    // cell for a slot the style does not show, so that running the line
    // leaves it alone) and the code; returns the row that becomes current
    // (one down while the row is at most 48).
    int AddCurrentEffect(int row, const std::string& listText,
                         const std::array<std::optional<int>, kSlotCount>& slots, StyleCode code);
    // Any other pop-up entry: its caption and code, column 1 and 2 as given,
    // columns 3 to 5 empty.
    void SetOperation(int row, const std::string& caption, int code, std::string column1 = {},
                      std::string column2 = {});
    // Every row below moves up by one; the last row is cleared; the row count stays.
    void DeleteLine(int row);
    // The row count grows by one, the rows from `row` down move down, `row` is cleared.
    void InsertLine(int row);
    // Every cell below the header is cleared; returns the row made current (1).
    int NewScript();

    bool operator==(const ScriptGrid&) const = default;

  private:
    ScriptGrid(int columns, int rows);
    void ClearRow(int row);

    int rows_ = 0;
    std::vector<std::vector<std::string>> cells_;  // [column][row]
};

// The file's lines for a grid.
std::vector<std::string> ScriptFileLines(const ScriptGrid& grid);
// Reads a script from the bytes of a file; `name` names it in messages. A
// file that is not text, whose first two lines are not counts in range, or
// that ends before its last cell gives a message saying so.
Result<ScriptGrid> ParseScript(std::string_view bytes, const std::string& name = "script");
// The same from raw bytes: the entry point of the script-file fuzz target.
Result<ScriptGrid> ParseScriptBytes(const uint8_t* data, size_t size);
Result<ScriptGrid> LoadScriptFile(const std::string& path);
// Written to a temporary name and renamed over path.
Status SaveScriptFile(const ScriptGrid& grid, const std::string& path);

}  // namespace bv
