/*
 * Tests the undo history first on its own, by recording tagged snapshots and checking the count,
 * both tops and the command flags after each step, then through Document, where undo and redo
 * bring JPEG snapshots back into the pictures. Each entry has a kind, source or result, and an
 * index into that kind's snapshot list. SourceTop and ResultTop are the indices currently shown,
 * and HistoryCount is the position of the current entry. Recording after an undo discards the
 * entries beyond it, and at 510 entries the oldest one goes together with its snapshot.
 */
#include "document/history.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/geometry.h"
#include "document/document.h"
#include "io/io_test_support.h"
#include "io/jpeg_codec.h"

namespace bv {
namespace {

using testing_io::MakePhotoLike;
using testing_io::MaxChannelDifference;
using testing_io::ScratchFolder;

// ---- the positions, on the bare history ----

enum class Op { Source, Result, Undo, Redo };

// One step of a scenario: the operation to play, then the count, both tops and the undo and redo
// flags expected afterwards.
struct Expect {
    Op op;
    int count;
    int sourceTop;
    int resultTop;
    bool undo;
    bool redo;
};

// Snapshot bytes are opaque to the history; a tag tells them apart.
std::vector<uint8_t> Tag(int n) {
    return {static_cast<uint8_t>(n)};
}

void Play(History& history, const std::vector<Expect>& steps) {
    // Tags are numbered across both kinds, so the nth Source or Result step stores Tag(n). Undo
    // and redo apply whatever step the history proposes.
    int tag = 0;
    for (size_t i = 0; i < steps.size(); ++i) {
        const Expect& e = steps[i];
        switch (e.op) {
            case Op::Source:
                history.Record(kSourceEntry, Tag(++tag), "s");
                break;
            case Op::Result:
                history.Record(kResultEntry, Tag(++tag), "r");
                break;
            case Op::Undo:
                history.ApplyUndo(history.UndoStep());
                break;
            case Op::Redo:
                history.ApplyRedo(history.RedoStep());
                break;
        }
        SCOPED_TRACE("step " + std::to_string(i));
        EXPECT_EQ(history.HistoryCount(), e.count);
        EXPECT_EQ(history.SourceTop(), e.sourceTop);
        EXPECT_EQ(history.ResultTop(), e.resultTop);
        EXPECT_EQ(history.UndoEnabled(), e.undo);
        EXPECT_EQ(history.RedoEnabled(), e.redo);
    }
}

TEST(HistoryPositions, StartUpRenderUndoRedoAndANewEntryAfterUndo) {
    History history;
    Play(history, {
                      {Op::Source, 1, 0, -1, false, false},
                      {Op::Result, 2, 0, 0, false, false},  // start-up: both commands off
                      {Op::Result, 3, 0, 1, true, false},   // one render: undo on
                      {Op::Undo, 2, 0, 0, false, true},     // back to start-up
                      {Op::Redo, 3, 0, 1, true, false},
                      {Op::Source, 4, 1, 1, true, false},
                      {Op::Result, 5, 1, 2, true, false},
                      {Op::Undo, 4, 1, 1, true, true},
                      {Op::Undo, 3, 0, 1, true, true},
                      {Op::Result, 4, 0, 2, true, false},  // redo is gone
                      {Op::Redo, 4, 0, 2, true, false},    // and does nothing
                  });
    // The undone source and result snapshots were discarded with their kinds.
    EXPECT_EQ(history.SnapshotCount(kSourceEntry), 1);
    // Results hold tags 2, 3 and 6, so index 2 is the newest render. Nothing remains past entry 4,
    // where KindAt gives 0.
    EXPECT_EQ(history.SnapshotCount(kResultEntry), 3);
    EXPECT_EQ(history.Snapshot(kResultEntry, 2), Tag(6));
    EXPECT_EQ(history.KindAt(5), 0);
}

TEST(HistoryPositions, OtherKindsRecordNothing) {
    History history;
    // Only kSourceEntry and kResultEntry are recorded. With nothing recorded, both proposed steps
    // have kind 0.
    for (int kind : {0, 3, -1}) history.Record(kind, Tag(1), "x");
    EXPECT_EQ(history.HistoryCount(), 0);
    EXPECT_EQ(history.UndoStep().kind, 0);
    EXPECT_EQ(history.RedoStep().kind, 0);
}

TEST(HistoryLimit, TheOldestEntryIsDroppedAndTheCountStaysAt510) {
    History history;
    history.Record(kSourceEntry, Tag(0), "first source");
    history.Record(kResultEntry, Tag(0), "first result");
    // 2 + 508 gives 510 entries, with result snapshots at indices 0..508.
    for (int i = 1; i <= 508; ++i) history.Record(kResultEntry, Tag(i), std::to_string(i));
    ASSERT_EQ(history.HistoryCount(), 510);
    ASSERT_EQ(history.ResultTop(), 508);

    // Entry 1 (the only source snapshot) goes; everything moves down by one.
    history.Record(kResultEntry, Tag(9), "r509");
    EXPECT_EQ(history.HistoryCount(), 510);
    EXPECT_EQ(history.SourceTop(), -1);
    EXPECT_EQ(history.SnapshotCount(kSourceEntry), 0);
    EXPECT_EQ(history.ResultTop(), 509);
    EXPECT_EQ(history.KindAt(1), kResultEntry);
    EXPECT_EQ(history.KindAt(510), kResultEntry);
    // Past the count, KindAt gives 0.
    EXPECT_EQ(history.KindAt(511), 0);

    // Then the oldest result.
    history.Record(kSourceEntry, Tag(10), "new source");
    EXPECT_EQ(history.HistoryCount(), 510);
    EXPECT_EQ(history.ResultTop(), 508);
    EXPECT_EQ(history.SourceTop(), 0);
    // Dropping "first result" shifts every result index down by one, so ResultTop goes from 509 to
    // 508 and index 0 now holds "1".
    EXPECT_EQ(history.SnapshotText(kResultEntry, 0), "1");
    EXPECT_EQ(history.KindAt(510), kSourceEntry);
}

TEST(HistoryLimit, UndoAtTheFirstSnapshotOfItsKindStaysPutWithNothingToRedo) {
    // Fill with sources until every result has been dropped, then render once:
    // the only result entry is the last one, and its snapshot has index 0.
    History history;
    history.Record(kSourceEntry, Tag(0), "s");
    history.Record(kResultEntry, Tag(0), "r");
    // The extra sources push out both priming entries, leaving 510 source entries.
    for (int i = 0; i < kHistoryLimit; ++i) history.Record(kSourceEntry, Tag(1), "s");
    ASSERT_EQ(history.SnapshotCount(kResultEntry), 0);
    history.Record(kResultEntry, Tag(2), "render");
    ASSERT_EQ(history.ResultTop(), 0);

    const HistoryStep step = history.UndoStep();
    EXPECT_EQ(step.kind, kResultEntry);
    EXPECT_EQ(step.snapshotIndex, 0);  // shown again
    // No earlier result exists, so undo shows snapshot 0 again without moving the position. The
    // count stays at 510, undo stays on, and redo has nothing to do.
    EXPECT_FALSE(step.moves);
    history.ApplyUndo(step);
    EXPECT_EQ(history.HistoryCount(), 510);
    EXPECT_TRUE(history.UndoEnabled());
    EXPECT_FALSE(history.RedoEnabled());
    history.ApplyRedo(history.RedoStep());
    EXPECT_EQ(history.HistoryCount(), 510);
}

// ---- the history through the document ----

RasterImage Solid(int width, int height, Colour colour) {
    RasterImage image(width, height);
    image.Fill(colour);
    return image;
}

// Round-trips the picture through JPEG at quality 95. The tests expect an undo or redo to show
// exactly this.
RasterImage AsJpegSnapshot(const RasterImage& image) {
    return DecodeJpeg(EncodeJpeg(image, 95).value()).value();
}

Document StartedDocument(int width = 24, int height = 16) {
    Document doc;
    EXPECT_TRUE(doc.Start(MakePhotoLike(width, height, 1), MakePhotoLike(width, height, 2)).ok());
    return doc;
}

TEST(DocumentHistory, OpenRenderTwiceUndoTwiceRedoTwice) {
    ScratchFolder folder;
    ASSERT_TRUE(WriteJpeg(MakePhotoLike(30, 20, 7), folder.File("holiday.jpg")).ok());
    Document doc = StartedDocument();
    ASSERT_TRUE(doc.OpenPicture(folder.File("holiday.jpg")).ok());
    // The opened result is kept before any render, to compare with the undo target later.
    const RasterImage openedCopy = doc.ResultImage();
    ASSERT_EQ(doc.GetHistory().HistoryCount(), 4);

    const RasterImage render1 = Solid(30, 20, RgbColour(200, 10, 10));
    const RasterImage render2 = MakePhotoLike(30, 20, 99);
    ASSERT_TRUE(doc.RecordRender(render1, "Pencil").ok());
    ASSERT_TRUE(doc.RecordRender(render2, "Watercolour").ok());
    ASSERT_EQ(doc.GetHistory().HistoryCount(), 6);

    ASSERT_TRUE(doc.undo().ok());
    EXPECT_EQ(doc.ResultLabel(), "Pencil");
    ASSERT_TRUE(doc.undo().ok());
    EXPECT_EQ(doc.GetHistory().HistoryCount(), 4);
    // Two undos return to the open's result entry, snapshot index 1; index 0 is start-up.
    EXPECT_EQ(doc.GetHistory().ResultTop(), 1);
    EXPECT_TRUE(doc.ResultImage().SamePixels(AsJpegSnapshot(openedCopy)));
    EXPECT_EQ(doc.ResultLabel(), "");
    EXPECT_TRUE(doc.UndoEnabled());
    EXPECT_TRUE(doc.RedoEnabled());

    ASSERT_TRUE(doc.redo().ok());
    ASSERT_TRUE(doc.redo().ok());
    EXPECT_EQ(doc.GetHistory().HistoryCount(), 6);
    EXPECT_TRUE(doc.ResultImage().SamePixels(AsJpegSnapshot(render2)));
    EXPECT_EQ(doc.ResultLabel(), "Watercolour");
    // The style label text is the label followed by three spaces.
    EXPECT_EQ(doc.ResultStyleLabelText(), "Watercolour   ");
    EXPECT_FALSE(doc.RedoEnabled());
}

TEST(DocumentHistory, StartUpPrimesOneSourceAndOneResultEntry) {
    Document doc = StartedDocument();
    const History& history = doc.GetHistory();
    EXPECT_EQ(history.HistoryCount(), 2);
    EXPECT_EQ(history.KindAt(1), kSourceEntry);
    EXPECT_EQ(history.KindAt(2), kResultEntry);
    // The start-up source snapshot carries the default name, and the result snapshot an empty
    // label, as for an unrendered result.
    EXPECT_EQ(history.SnapshotText(kSourceEntry, 0), "Brushvale image");
    EXPECT_EQ(history.SnapshotText(kResultEntry, 0), "");
    EXPECT_FALSE(doc.UndoEnabled());
    EXPECT_FALSE(doc.RedoEnabled());
    EXPECT_EQ(doc.SourceMeanColour(), MeanColour(MakePhotoLike(24, 16, 1)));
}

TEST(DocumentHistory, AutoContrastUndoBringsBackTheDecodedSourceAndItsMeanColour) {
    Document doc = StartedDocument();
    const RasterImage before = doc.SourceImage();
    const RasterImage result = doc.ResultImage();
    ASSERT_TRUE(doc.AutomaticContrast().ok());
    ASSERT_FALSE(doc.SourceImage().SamePixels(before));
    // The mean colour is taken from the changed source, and after the undo from the decoded
    // snapshot.
    EXPECT_EQ(doc.SourceMeanColour(), MeanColour(doc.SourceImage()));

    ASSERT_TRUE(doc.undo().ok());
    const RasterImage decoded = AsJpegSnapshot(before);
    EXPECT_TRUE(doc.SourceImage().SamePixels(decoded));
    EXPECT_EQ(doc.SourceMeanColour(), MeanColour(decoded));
    EXPECT_TRUE(doc.ResultImage().SamePixels(result));
}

TEST(DocumentHistory, RotationRecordsNothingSoUndoUnturnsOnlyTheLastEntrysPanel) {
    Document doc = StartedDocument(24, 16);
    const RasterImage render = MakePhotoLike(24, 16, 5);
    ASSERT_TRUE(doc.RecordRender(render, "Ink").ok());
    ASSERT_TRUE(doc.RotateRight().ok());
    // The turn records nothing, so the last entry is still the render, at count 3.
    EXPECT_EQ(doc.GetHistory().HistoryCount(), 3);

    ASSERT_TRUE(doc.undo().ok());  // the render entry: the result before it, unturned
    EXPECT_EQ(doc.ResultImage().width(), 24);
    EXPECT_TRUE(doc.ResultImage().SamePixels(AsJpegSnapshot(MakePhotoLike(24, 16, 2))));
    // The source was never recorded after the turn, so it stays turned (16x24), and the label
    // shows that size.
    EXPECT_EQ(doc.SourceImage().width(), 16);  // still turned
    EXPECT_EQ(doc.FileInformationText(), "Brushvale image - 16x24 - 300 dpi");
}

TEST(DocumentHistory, AtTheLimitTheDocumentKeeps510Entries) {
    Document doc = StartedDocument(8, 8);
    // Kinds 1 and 2 alternate between source and result entries. Past the limit the oldest entries
    // go, so the count ends at the limit and every entry still has its own snapshot.
    for (int i = 0; i < kHistoryLimit; ++i) ASSERT_TRUE(doc.SaveToHistory(1 + i % 2).ok());
    EXPECT_EQ(doc.GetHistory().HistoryCount(), kHistoryLimit);
    EXPECT_EQ(
        doc.GetHistory().SnapshotCount(kSourceEntry) + doc.GetHistory().SnapshotCount(kResultEntry),
        kHistoryLimit);
    EXPECT_TRUE(doc.SaveToHistory(7).ok());  // records nothing
    EXPECT_EQ(doc.GetHistory().HistoryCount(), kHistoryLimit);
}

// Keeps the last reported undo and redo states and counts cancel requests.
struct ObserverLog : DocumentObserver {
    void HistoryCommandsChanged(bool undo, bool redo) override {
        undoEnabled = undo;
        redoEnabled = redo;
    }
    void CancelRequested() override { ++cancels; }
    bool undoEnabled = false;
    bool redoEnabled = false;
    int cancels = 0;
};

TEST(DocumentHistory, UndoAndRedoStopARunningJobAndReportTheCommands) {
    Document doc = StartedDocument();
    ObserverLog log;
    doc.SetObserver(&log);
    ASSERT_TRUE(doc.RecordRender(MakePhotoLike(24, 16, 3), "Oil").ok());
    EXPECT_TRUE(log.undoEnabled);
    ASSERT_TRUE(doc.undo().ok());
    // Undo asks the observer to cancel the running job once, then reports undo off, since the
    // document is back at start-up, and redo on.
    EXPECT_EQ(log.cancels, 1);
    EXPECT_FALSE(log.undoEnabled);
    EXPECT_TRUE(log.redoEnabled);
}

TEST(DocumentHistory, UndoIsRefusedWhileBusy) {
    Document doc = StartedDocument();
    ASSERT_TRUE(doc.RecordRender(MakePhotoLike(24, 16, 3), "Oil").ok());
    RenderState state;
    state.busy = true;
    doc.AttachRenderState(&state);
    EXPECT_EQ(doc.undo().message(), kDocumentBusyMessage);
    EXPECT_EQ(doc.GetHistory().HistoryCount(), 3);
    // The busy refusal leaves the render entry and the rendered result in place.
    EXPECT_TRUE(doc.ResultImage().SamePixels(MakePhotoLike(24, 16, 3)));
}

TEST(DocumentHistory, ResultSnapshotsCarryTheStyleNameOfTheParametersWindow) {
    Document doc = StartedDocument();
    doc.SetStyleNameSource([] { return std::string("Pastel"); });
    ASSERT_TRUE(doc.RecordRender(MakePhotoLike(24, 16, 3), "Pastel").ok());
    ASSERT_TRUE(doc.swapimages().ok());  // unrendered: empty label
    const History& history = doc.GetHistory();
    // With a style-name source set, the render's snapshot text is Pastel. The swapped-in result is
    // unrendered, so its text is empty even though the source still answers Pastel.
    EXPECT_EQ(history.SnapshotText(kResultEntry, 1), "Pastel");
    EXPECT_EQ(history.SnapshotText(kResultEntry, 2), "");
}

}  // namespace
}  // namespace bv
