/*
 * Keeps undo and redo for two pictures as one sequence of kinds plus one shelf of JPEG snapshots
 * and texts per kind. historyKinds_ lists, from slot 1 up to the position historyCount_, which
 * kind each entry changed, and each shelf's top indexes the snapshot of its kind now shown.
 * UndoStep and RedoStep only name a snapshot; ApplyUndo and ApplyRedo then move, so
 * Document::ShowSnapshot can decode first. Record drops everything after the position.
 */
#include "document/history.h"

#include <algorithm>

namespace bv {

namespace {
// Undo stays available while the position is above the two start-up entries.
constexpr int kFirstUndoablePosition = 3;
}  // namespace

void History::Clear() {
    historyCount_ = 0;
    historyKinds_.fill(0);
    source_ = Shelf{};
    result_ = Shelf{};
    undoEnabled_ = false;
    redoEnabled_ = false;
}

void History::Record(int kind, std::vector<uint8_t> snapshot, std::string text) {
    if (kind != kSourceEntry && kind != kResultEntry) return;
    // At the limit the oldest entry goes first, so the count does not pass kHistoryLimit.
    if (historyCount_ >= kHistoryLimit) CleanHistory();
    historyCount_ += 1;
    historyKinds_[historyCount_] = kind;
    Shelf& own = ShelfOf(kind);
    // After the resize and push_back below, the shelf holds top + 1 snapshots, the new one at
    // index top.
    own.top += 1;
    // Whatever could still have been redone is gone for good.
    own.snapshots.resize(own.top);
    own.texts.resize(own.top);
    // The other kind keeps its snapshots up to its top and loses any it could have redone.
    Shelf& other = ShelfOf(kind == kSourceEntry ? kResultEntry : kSourceEntry);
    other.snapshots.resize(other.top + 1);
    other.texts.resize(other.top + 1);
    std::fill(historyKinds_.begin() + historyCount_ + 1, historyKinds_.end(), 0);
    own.snapshots.push_back(std::move(snapshot));
    own.texts.push_back(std::move(text));
    redoEnabled_ = false;
    // With the start-up pair at positions 1 and 2, undo first becomes possible at position 3.
    if (historyCount_ >= kFirstUndoablePosition) undoEnabled_ = true;
}

void History::CleanHistory() {
    if (historyCount_ == 0) return;
    // Slot 1 holds the oldest entry; the first snapshot of its kind is dropped and that shelf's
    // top shifts down with it.
    const int kind = historyKinds_[1];
    if (kind == kSourceEntry || kind == kResultEntry) {
        Shelf& shelf = ShelfOf(kind);
        if (!shelf.snapshots.empty()) {
            shelf.snapshots.erase(shelf.snapshots.begin());
            shelf.texts.erase(shelf.texts.begin());
            shelf.top -= 1;
        }
    }
    std::copy(historyKinds_.begin() + 2, historyKinds_.end(), historyKinds_.begin() + 1);
    historyKinds_.back() = 0;
    historyCount_ -= 1;
}

int History::KindAt(int index) const {
    // Positions outside the slots read as kind 0, which the step functions treat as no entry.
    if (index < 1 || index >= kHistoryKindSlots) return 0;
    return historyKinds_[index];
}

int History::SnapshotCount(int kind) const {
    if (kind != kSourceEntry && kind != kResultEntry) return 0;
    return static_cast<int>(ShelfOf(kind).snapshots.size());
}

const std::vector<uint8_t>& History::Snapshot(int kind, int index) const {
    return ShelfOf(kind).snapshots.at(index);
}

const std::string& History::SnapshotText(int kind, int index) const {
    return ShelfOf(kind).texts.at(index);
}

HistoryStep History::StepTo(int kind, int snapshotIndex, bool moves) const {
    if (snapshotIndex < 0 || snapshotIndex >= SnapshotCount(kind)) return {};
    return HistoryStep{kind, snapshotIndex, moves};
}

HistoryStep History::UndoStep() const {
    const int kind = KindAt(historyCount_);
    if (kind == 0) return {};
    const int top = ShelfOf(kind).top;
    // At the first snapshot of its kind undo stays put and shows it again.
    const bool moves = top > 0;
    // Example: a source shelf with top 2 gives snapshot 1 and a move; with top 0 it gives snapshot
    // 0 and no move.
    return StepTo(kind, moves ? top - 1 : top, moves);
}

void History::ApplyUndo(const HistoryStep& step) {
    if (step.kind != 0 && step.moves) {
        historyCount_ -= 1;
        ShelfOf(step.kind).top -= 1;
    }
    if (historyCount_ < kFirstUndoablePosition) undoEnabled_ = false;
    // Only an entry after the position can be redone (an undo that stayed put at
    // the first snapshot of its kind leaves nothing new to redo).
    if (KindAt(historyCount_ + 1) != 0) redoEnabled_ = true;
}

HistoryStep History::RedoStep() const {
    const int kind = KindAt(historyCount_ + 1);
    if (kind == 0) return {};
    // The snapshot after the current top of the next entry's kind is the one redone.
    return StepTo(kind, ShelfOf(kind).top + 1, true);
}

void History::ApplyRedo(const HistoryStep& step) {
    if (step.kind != 0 && step.moves) {
        historyCount_ += 1;
        ShelfOf(step.kind).top += 1;
    }
    if (historyCount_ > 1) undoEnabled_ = true;
    if (KindAt(historyCount_ + 1) == 0) redoEnabled_ = false;
}

}  // namespace bv
