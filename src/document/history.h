#pragma once
// The linear undo/redo history of the document: one sequence of entries, each
// the next snapshot of the source (kind 1) or of the result (kind 2). Snapshots
// are kept as JPEG bytes; the document encodes and decodes them, this class
// keeps the positions.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace bv {

inline constexpr int kSourceEntry = 1;
inline constexpr int kResultEntry = 2;
// The most entries kept; recording one more drops the oldest first.
inline constexpr int kHistoryLimit = 510;
// Size of the kinds table; index 0 is not used.
inline constexpr int kHistoryKindSlots = 512;

// What undo or redo shows: the snapshot of one kind at one index, or nothing
// (kind 0). `moves` tells whether the position changes.
struct HistoryStep {
    int kind = 0;
    int snapshotIndex = -1;
    bool moves = false;
};

class History {
  public:
    History() { Clear(); }

    // The state before the first entry: no entries, both tops -1, both commands off.
    void Clear();

    // Records an entry of kind 1 or 2 with its encoded snapshot and the name (kind
    // 1) or label (kind 2) kept beside it. Entries that could still be redone are
    // discarded; at the limit the oldest entry is dropped first.
    void Record(int kind, std::vector<uint8_t> snapshot, std::string text);
    // Drops the entry at position 1 with its snapshot and text.
    void CleanHistory();

    // What undo would show, without changing anything.
    HistoryStep UndoStep() const;
    void ApplyUndo(const HistoryStep& step);
    // What redo would show; kind 0 when there is no entry to redo.
    HistoryStep RedoStep() const;
    void ApplyRedo(const HistoryStep& step);

    int HistoryCount() const { return historyCount_; }
    // The kind of entry i; 0 outside 1..511 and where there is no entry.
    int KindAt(int index) const;
    int SourceTop() const { return source_.top; }
    int ResultTop() const { return result_.top; }
    int SnapshotCount(int kind) const;
    const std::vector<uint8_t>& Snapshot(int kind, int index) const;
    // SourceName at a source snapshot, ResultLabel at a result snapshot.
    const std::string& SnapshotText(int kind, int index) const;

    bool UndoEnabled() const { return undoEnabled_; }
    bool RedoEnabled() const { return redoEnabled_; }
    // Loads enable the undo command themselves before they record.
    void EnableUndo() { undoEnabled_ = true; }

  private:
    struct Shelf {
        std::vector<std::vector<uint8_t>> snapshots;
        std::vector<std::string> texts;
        int top = -1;
    };
    Shelf& ShelfOf(int kind) { return kind == kSourceEntry ? source_ : result_; }
    const Shelf& ShelfOf(int kind) const { return kind == kSourceEntry ? source_ : result_; }
    HistoryStep StepTo(int kind, int snapshotIndex, bool moves) const;

    int historyCount_ = 0;
    std::array<int, kHistoryKindSlots> historyKinds_{};
    Shelf source_;
    Shelf result_;
    bool undoEnabled_ = false;
    bool redoEnabled_ = false;
};

}  // namespace bv
