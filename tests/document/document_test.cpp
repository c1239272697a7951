/*
 * Exercises Document end to end: start-up from a source and result picture, the whole-document
 * commands, cropping from a mouse drag, the file, drop, clipboard and download loads, and saves
 * driven by the save dialog's choices. Most tests begin from StartedDocument, whose two
 * MakePhotoLike pictures can be rebuilt from their seeds, and compare pictures with SamePixels.
 * Refused or failed calls are checked by capturing a Snapshot first and calling ExpectSame
 * afterwards, so any partial change to pictures, names, density or history positions is caught.
 * Busy refusals come from a RenderState attached with busy set.
 */
#include "document/document.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/geometry.h"
#include "io/io_test_support.h"
#include "io/jpeg_codec.h"
#include "io/jpeg_density.h"
#include "io/picture_files.h"
#include "io/png_codec.h"

namespace bv {
namespace {

using testing_io::MakePhotoLike;
using testing_io::ReadAll;
using testing_io::ScratchFolder;
using testing_io::WriteAll;

// Source and result have the same size but seeds 1 and 2, so a test can rebuild either one to
// compare against. A failed Start is only reported through EXPECT_TRUE, and the document is
// returned anyway.
Document StartedDocument(int width = 24, int height = 16) {
    Document doc;
    EXPECT_TRUE(doc.Start(MakePhotoLike(width, height, 1), MakePhotoLike(width, height, 2)).ok());
    return doc;
}

// Everything a failed or refused operation must leave as it was.
struct Snapshot {
    // Captures both pictures, the name, the label, the density and the three history positions
    // when it is constructed, so ExpectSame compares against the state before the call under test.
    explicit Snapshot(const Document& doc)
        : source(doc.SourceImage()),
          result(doc.ResultImage()),
          name(doc.SourceName()),
          label(doc.FileInformationText()),
          dpi(doc.SourceDpi()),
          count(doc.GetHistory().HistoryCount()),
          sourceTop(doc.GetHistory().SourceTop()),
          resultTop(doc.GetHistory().ResultTop()) {}
    // The history count is checked together with both tops, so a refused command that records an
    // entry or moves either position is caught.
    void ExpectSame(const Document& doc) const {
        EXPECT_TRUE(doc.SourceImage().SamePixels(source));
        EXPECT_TRUE(doc.ResultImage().SamePixels(result));
        EXPECT_EQ(doc.SourceName(), name);
        EXPECT_EQ(doc.FileInformationText(), label);
        EXPECT_EQ(doc.SourceDpi(), dpi);
        EXPECT_EQ(doc.GetHistory().HistoryCount(), count);
        EXPECT_EQ(doc.GetHistory().SourceTop(), sourceTop);
        EXPECT_EQ(doc.GetHistory().ResultTop(), resultTop);
    }
    RasterImage source, result;
    std::string name, label;
    int dpi, count, sourceTop, resultTop;
};

// The units byte and both densities of a JPEG file's JFIF segment.
std::vector<int> JfifDensity(const std::string& path) {
    const std::vector<uint8_t> bytes = ReadAll(path);
    // When no JFIF segment is found the helper returns an empty vector, which never equals an
    // expected triple.
    const int p = FindJfifMarker(bytes.data(), bytes.size());
    if (p < 0) return {};
    // The offsets count from the position FindJfifMarker returns. Each density is a big-endian
    // 16-bit value, so 300 is stored as the bytes 1 and 44 and read back as 1*256+44.
    return {bytes[p + 7], bytes[p + 8] * 256 + bytes[p + 9], bytes[p + 10] * 256 + bytes[p + 11]};
}

// ---- start-up and the whole-document operations ----

TEST(DocumentStart, SamplePicturesBecomeSourceAndResult) {
    const std::string folder = std::string(BRUSHVALE_ASSET_DIR) + "/samples/";
    Result<RasterImage> source = LoadPicture(folder + "source.png");
    Result<RasterImage> result = LoadPicture(folder + "result.png");
    // ASSERT rather than EXPECT, because without the decoded sample pair the rest of the test has
    // nothing to check.
    ASSERT_TRUE(source.ok() && result.ok());
    Document doc;
    ASSERT_TRUE(doc.Start(source.value(), result.value()).ok());
    // Start is given pictures rather than a file, so the label shows the default name, the
    // sample's size and 300 dpi.
    EXPECT_EQ(doc.FileInformationText(), "Brushvale image - 602x779 - 300 dpi");
    EXPECT_TRUE(doc.ResultUnrendered());
    EXPECT_EQ(doc.ResultStyleLabelText(), "");
    EXPECT_EQ(doc.SourcePath(), "");
    EXPECT_EQ(doc.ResultFileName(), "");
    // Start primes the history with one source and one result entry, hence 2.
    EXPECT_EQ(doc.GetHistory().HistoryCount(), 2);
    // The sample PNG is held as 24-bit BGR once the document has started.
    EXPECT_EQ(doc.SourceImage().format(), PixelFormat::Bgr24);
}

TEST(DocumentStart, EmptyPicturesAreRefused) {
    Document doc;
    // A source with no pixels makes Start fail before anything is recorded, so the history stays
    // empty.
    EXPECT_FALSE(doc.Start(RasterImage(), MakePhotoLike(4, 4)).ok());
    EXPECT_EQ(doc.GetHistory().HistoryCount(), 0);
}

// A render recorded with its snapshot already encoded keeps exactly what the
// document would have encoded; a snapshot offered with a picture the document
// converts first is not used.
TEST(DocumentOperations, RecordRenderTakesTheEncodedSnapshotOfA24BitResult) {
    const RasterImage drawn = MakePhotoLike(10, 12, 3);
    Document plain = StartedDocument();
    ASSERT_TRUE(plain.RecordRender(drawn, "Ink").ok());
    // expected refers into plain's history, and plain lives to the end of the test, so the
    // reference and encoded stay valid.
    const History& expected = plain.GetHistory();
    // The result snapshot at the result top is the encoding the document produced for this render
    // on its own.
    const std::vector<uint8_t>& encoded = expected.Snapshot(kResultEntry, expected.ResultTop());

    Document given = StartedDocument();
    // Handing those same bytes in as the third argument must record the same entry, with the same
    // count, snapshot and text.
    ASSERT_TRUE(given.RecordRender(drawn, "Ink", encoded).ok());
    EXPECT_EQ(given.GetHistory().HistoryCount(), expected.HistoryCount());
    EXPECT_EQ(given.GetHistory().Snapshot(kResultEntry, given.GetHistory().ResultTop()), encoded);
    EXPECT_EQ(given.GetHistory().SnapshotText(kResultEntry, given.GetHistory().ResultTop()),
              expected.SnapshotText(kResultEntry, expected.ResultTop()));
    EXPECT_TRUE(given.GetHistory().UndoEnabled());

    RasterImage withAlpha(10, 12, PixelFormat::Bgra32);
    Document converted = StartedDocument();
    // The three bytes are not a real encoding. Because the Bgra32 picture is converted first, the
    // document must ignore them and encode its own snapshot.
    ASSERT_TRUE(converted.RecordRender(withAlpha, "Ink", {1, 2, 3}).ok());
    const History& h = converted.GetHistory();
    EXPECT_NE(h.Snapshot(kResultEntry, h.ResultTop()), (std::vector<uint8_t>{1, 2, 3}));
}

TEST(DocumentOperations, SwapExchangesThePicturesAndRecordsBoth) {
    Document doc = StartedDocument();
    // Rendering a 10x12 picture first makes the result differ in size from the 24x16 source, so
    // the exchange shows in both pictures.
    ASSERT_TRUE(doc.RecordRender(MakePhotoLike(10, 12, 3), "Ink").ok());
    ASSERT_TRUE(doc.Swap().ok());
    EXPECT_TRUE(doc.SourceImage().SamePixels(MakePhotoLike(10, 12, 3)));
    EXPECT_TRUE(doc.ResultImage().SamePixels(MakePhotoLike(24, 16, 1)));
    // The former source becomes the result and counts as unrendered, so its style label is empty.
    EXPECT_TRUE(doc.ResultUnrendered());
    EXPECT_EQ(doc.ResultLabel(), "");
    EXPECT_EQ(doc.FileInformationText(), "Brushvale image - 10x12 - 300 dpi");
    // The count is 2 start-up entries, plus 1 render, plus 2 from the swap, which gives 5. The
    // swap records the source first and then the result.
    EXPECT_EQ(doc.GetHistory().HistoryCount(), 5);
    EXPECT_EQ(doc.GetHistory().KindAt(4), kSourceEntry);
    EXPECT_EQ(doc.GetHistory().KindAt(5), kResultEntry);
}

TEST(DocumentOperations, QuarterTurnsOfBothPicturesRecordNothing) {
    // Left is checked against QuarterTurn by -90 and right by +90, applied to fresh copies of both
    // pictures.
    for (bool left : {true, false}) {
        SCOPED_TRACE(left ? "left" : "right");
        Document doc = StartedDocument(24, 16);
        ASSERT_TRUE((left ? doc.RotateLeft() : doc.RotateRight()).ok());
        RasterImage source = MakePhotoLike(24, 16, 1);
        RasterImage result = MakePhotoLike(24, 16, 2);
        ASSERT_TRUE(QuarterTurn(source, left ? -90 : 90).ok());
        ASSERT_TRUE(QuarterTurn(result, left ? -90 : 90).ok());
        EXPECT_TRUE(doc.SourceImage().SamePixels(source));
        EXPECT_TRUE(doc.ResultImage().SamePixels(result));
        // No history entry is recorded, so the count stays at the start-up 2.
        EXPECT_EQ(doc.GetHistory().HistoryCount(), 2);
    }
}

TEST(DocumentOperations, InvertTurnsEveryByteOfBothPicturesAndRecordsBoth) {
    Document doc = StartedDocument(5, 3);
    ASSERT_TRUE(doc.InvertImages().ok());
    const RasterImage source = MakePhotoLike(5, 3, 1);
    for (int y = 0; y < 3; ++y) {
        // Each row is read as 15 bytes, 3 for each of the 5 pixels, and every byte must equal 255
        // minus the original.
        for (int i = 0; i < 15; ++i) EXPECT_EQ(doc.SourceImage().row(y)[i], 255 - source.row(y)[i]);
    }
    // XOR with 0xFFFFFF flips all three colour channels of GetPixel's value for the corner pixel
    // (4, 2) of the result.
    EXPECT_EQ(doc.ResultImage().GetPixel(4, 2), MakePhotoLike(5, 3, 2).GetPixel(4, 2) ^ 0xFFFFFFu);
    // Both pictures are recorded, so the count is 2 + 2 = 4.
    EXPECT_EQ(doc.GetHistory().HistoryCount(), 4);
}

TEST(DocumentOperations, CommandsAreRefusedWhileBusy) {
    Document doc = StartedDocument();
    RenderState state;
    state.busy = true;
    // With busy set, each command below must return kDocumentBusyMessage before changing anything.
    doc.AttachRenderState(&state);
    const Snapshot before(doc);
    EXPECT_EQ(doc.Swap().message(), kDocumentBusyMessage);
    EXPECT_EQ(doc.RotateLeft().message(), kDocumentBusyMessage);
    EXPECT_EQ(doc.InvertImages().message(), kDocumentBusyMessage);
    EXPECT_EQ(doc.AutomaticContrast().message(), kDocumentBusyMessage);
    EXPECT_EQ(doc.PastePicture(MakePhotoLike(3, 3)).message(), kDocumentBusyMessage);
    before.ExpectSame(doc);
}

TEST(DocumentOperations, AutomaticContrastIsTheEditMenuSequence) {
    Document doc = StartedDocument(20, 20);
    RasterImage expected = MakePhotoLike(20, 20, 1);
    // The source is expected to go through histogram equalisation with 0.2, adaptive contrast with
    // 20 and then colour boost, in that order, and the command must give the same picture.
    ASSERT_TRUE(EqualizeHistogram(expected, 0.2f).ok());
    ASSERT_TRUE(AdaptiveContrast(expected, expected, 20).ok());
    ASSERT_TRUE(ColourBoost(expected, expected).ok());
    ASSERT_TRUE(doc.AutomaticContrast().ok());
    EXPECT_TRUE(doc.SourceImage().SamePixels(expected));
    EXPECT_TRUE(doc.ResultImage().SamePixels(MakePhotoLike(20, 20, 2)));
    // Only the source is recorded, as entry 3; the result keeps its start-up pixels.
    EXPECT_EQ(doc.GetHistory().HistoryCount(), 3);
    EXPECT_EQ(doc.GetHistory().KindAt(3), kSourceEntry);
}

TEST(DocumentOperations, ResizeResamplesBothPicturesAndRecordsNothing) {
    Document doc = StartedDocument(24, 16);
    // Both pictures become 13x9. The source must equal a bilinear resample of the original, while
    // for the result only the size is checked.
    ASSERT_TRUE(doc.resizesource(13, 9).ok());
    RasterImage expected(13, 9);
    ASSERT_TRUE(ResampleBilinear(MakePhotoLike(24, 16, 1), expected).ok());
    EXPECT_TRUE(doc.SourceImage().SamePixels(expected));
    EXPECT_EQ(doc.ResultImage().width(), 13);
    EXPECT_EQ(doc.ResultImage().height(), 9);
    // Resizing records no entry.
    EXPECT_EQ(doc.GetHistory().HistoryCount(), 2);

    const Snapshot before(doc);
    // Widths of 1 and 70000 are both refused, and the document is left as it was.
    EXPECT_FALSE(doc.resizesource(1, 50).ok());
    EXPECT_FALSE(doc.resizesource(70000, 50).ok());
    before.ExpectSame(doc);
}

// ---- crop ----

struct DragCase {
    const char* what;
    // Press and release positions in the view and the zoom in percent. rect is the expected
    // picture rectangle, left and top inclusive and right and bottom exclusive.
    int pressX, pressY, releaseX, releaseY, zoom;
    CropRectangle rect;
};

TEST(DocumentCrop, RectangleFromADrag) {
    // The release corner is moved one pixel away from the press corner. A drag from 10,5 to 20,12
    // therefore gives 10,5,21,13, and the reverse drag gives 9,4,20,12. At 50% the view positions
    // are doubled first: 20,10 and then 40+1, 24+1. A click gives a one-pixel square, and a
    // release beyond the top left stops at 0.
    const std::vector<DragCase> cases = {
        {"left to right", 10, 5, 20, 12, 100, {10, 5, 21, 13}},
        {"right to left", 20, 12, 10, 5, 100, {9, 4, 20, 12}},
        {"a click", 7, 7, 7, 7, 100, {7, 7, 8, 8}},
        {"half zoom", 10, 5, 20, 12, 50, {20, 10, 41, 25}},
        {"past the top left", 5, 5, -30, -30, 100, {0, 0, 5, 5}},
    };
    for (const DragCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CropRectangleFromDrag(c.pressX, c.pressY, c.releaseX, c.releaseY, c.zoom),
                  c.rect);
    }
}

// Copies a width x height block starting at (left, top) one pixel at a time with GetPixel and
// SetPixel. The tests keep the block inside from.
RasterImage Block(const RasterImage& from, int left, int top, int width, int height) {
    RasterImage block(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) block.SetPixel(x, y, from.GetPixel(left + x, top + y));
    }
    return block;
}

TEST(DocumentCrop, BothDragDirectionsKeepTheSameBlockWithinOnePixel) {
    const RasterImage source = MakePhotoLike(40, 30, 1);
    Document forward = StartedDocument(40, 30);
    ASSERT_TRUE(forward.CropSource(CropRectangleFromDrag(10, 5, 20, 12, 100)).ok());
    // The forward rectangle 10,5,21,13 is an 11x8 block at (10, 5).
    EXPECT_TRUE(forward.SourceImage().SamePixels(Block(source, 10, 5, 11, 8)));

    Document backward = StartedDocument(40, 30);
    ASSERT_TRUE(backward.CropSource(CropRectangleFromDrag(20, 12, 10, 5, 100)).ok());
    // The backward drag starts the same-sized block one pixel up and to the left, at (9, 4).
    EXPECT_TRUE(backward.SourceImage().SamePixels(Block(source, 9, 4, 11, 8)));
    EXPECT_TRUE(backward.ResultImage().SamePixels(MakePhotoLike(40, 30, 2)));
    // Cropping leaves the result alone and records one source entry (count 3). The label follows
    // the new 11x8 size.
    EXPECT_EQ(backward.GetHistory().HistoryCount(), 3);
    EXPECT_EQ(backward.GetHistory().KindAt(3), kSourceEntry);
    EXPECT_EQ(backward.FileInformationText(), "Brushvale image - 11x8 - 300 dpi");
}

TEST(DocumentCrop, TheLastColumnAndRowAreNeverKept) {
    Document doc = StartedDocument(40, 30);
    ASSERT_TRUE(doc.CropSource(CropRectangleFromDrag(30, 20, 60, 50, 100)).ok());
    // The drag reaches past the 40x30 picture, yet only columns 30..38 and rows 20..28 are kept,
    // so the block is 9x9.
    EXPECT_TRUE(doc.SourceImage().SamePixels(Block(MakePhotoLike(40, 30, 1), 30, 20, 9, 9)));
}

TEST(DocumentCrop, AnEmptyRectangleIsRefusedAndNothingChanges) {
    Document doc = StartedDocument(40, 30);
    const Snapshot before(doc);
    // A press on the last column followed by a release to its right.
    const Status s = doc.CropSource(CropRectangleFromDrag(39, 5, 45, 20, 100));
    EXPECT_FALSE(s.ok());
    // The refusal message mentions that the rectangle is empty.
    EXPECT_NE(s.message().find("empty"), std::string::npos);
    // A press on the last row, 29, is refused the same way.
    EXPECT_FALSE(doc.CropSource(CropRectangleFromDrag(5, 29, 20, 35, 100)).ok());
    before.ExpectSame(doc);
}

// ---- loads ----

class DocumentLoads : public ::testing::Test {
  protected:
    // Writes a 30x20 MakePhotoLike picture at quality 95 with the given density into the scratch
    // folder and returns its path. The seed lets two such files differ.
    std::string Jpeg(const std::string& name, int dpi, uint32_t seed = 7) {
        const std::string path = folder.File(name);
        EXPECT_TRUE(WriteJpeg(MakePhotoLike(30, 20, seed), path, 95, dpi).ok());
        return path;
    }
    ScratchFolder folder;
    // Each test gets its own scratch folder and a document already primed with two history
    // entries.
    Document doc = StartedDocument();
};

TEST_F(DocumentLoads, OpenReadsTheDensityAndNamesAndRecordsTwoEntries) {
    const std::string path = Jpeg("holiday.jpg", 96);
    ASSERT_TRUE(doc.OpenPicture(path).ok());
    EXPECT_EQ(doc.SourceDpi(), 96);
    EXPECT_EQ(doc.SourceName(), "holiday.jpg");
    EXPECT_EQ(doc.SourcePath(), path);
    EXPECT_EQ(doc.OpenDirectory(), folder.path());
    // Opening takes the density from the JPEG, the file name for the label, and the file's folder
    // as the open directory.
    EXPECT_EQ(doc.FileInformationText(), "holiday.jpg - 30x20 - 96 dpi");
    EXPECT_TRUE(doc.ResultImage().SamePixels(doc.SourceImage()));
    EXPECT_TRUE(doc.ResultUnrendered());
    // The result becomes a copy of the opened picture, marked unrendered. One source and one
    // result entry are recorded, giving 2 + 2 = 4.
    EXPECT_EQ(doc.GetHistory().HistoryCount(), 4);
    EXPECT_EQ(doc.GetHistory().KindAt(3), kSourceEntry);
    EXPECT_EQ(doc.GetHistory().KindAt(4), kResultEntry);
    EXPECT_TRUE(doc.UndoEnabled());

    // Every JPEG saved afterwards carries 96 in both fields, units 1.
    const Result<SaveOutcome> saved =
        doc.SaveDrawing({folder.File("out"), SaveFilter::Jpeg, true}, nullptr);
    ASSERT_TRUE(saved.ok()) << saved.message();
    // The saved density is the 96 read at open, not the default 300. Units 1 is the JFIF code for
    // dots per inch. The bare name out got the JPEG filter's .jpg.
    EXPECT_EQ(JfifDensity(folder.File("out.jpg")), (std::vector<int>{1, 96, 96}));

    // A PNG opened next brings the density back to 300.
    const std::string png = folder.File("plan.png");
    ASSERT_TRUE(WritePng(MakePhotoLike(6, 4), png).ok());
    ASSERT_TRUE(doc.OpenPicture(png).ok());
    // The 96 read from the earlier JPEG is not carried over to the PNG.
    EXPECT_EQ(doc.SourceDpi(), 300);
}

TEST_F(DocumentLoads, LoadImageFileKeepsDensityAndNameAndShowsTheFullPath) {
    ASSERT_TRUE(doc.OpenPicture(Jpeg("first.jpg", 96)).ok());
    const std::string path = Jpeg("second.JPEG", 150, 8);
    ASSERT_TRUE(doc.LoadImageFile(path).ok());
    // LoadImageFile keeps the density and name from the earlier open (96 and first.jpg), even
    // though the loaded file was written at 150 dpi, and it accepts the upper-case .JPEG
    // extension.
    EXPECT_EQ(doc.SourceDpi(), 96);
    EXPECT_EQ(doc.SourceName(), "first.jpg");
    // Unlike the name, the label shows the loaded file's full path.
    EXPECT_EQ(doc.FileInformationText(), path + " - 30x20 - 96 dpi");
    // Like an open, the load records two entries (4 + 2 = 6) and makes the result a copy of the
    // source.
    EXPECT_EQ(doc.GetHistory().HistoryCount(), 6);
    EXPECT_TRUE(doc.ResultImage().SamePixels(doc.SourceImage()));
}

TEST_F(DocumentLoads, TwoLoadsAndOneUndoShowASourceFileBesideAResultFile) {
    // How a parameter file brings back a saved source and result pair.
    const std::string result = Jpeg("result.jpg", 96, 3);
    const std::string source = Jpeg("source.jpg", 96, 4);
    ASSERT_TRUE(doc.LoadImageFile(result).ok());
    ASSERT_TRUE(doc.LoadImageFile(source).ok());
    // The two loads add four entries. One undo steps back over the last result entry, which brings
    // back the result snapshot from the first load while the source stays as the second file.
    ASSERT_TRUE(doc.undo().ok());
    EXPECT_TRUE(doc.SourceImage().SamePixels(ReadJpeg(source).value()));
    const RasterImage resultFile = ReadJpeg(result).value();
    // The restored result comes from a stored snapshot, so the expected picture goes through one
    // more JPEG encode and decode.
    EXPECT_TRUE(doc.ResultImage().SamePixels(DecodeJpeg(EncodeJpeg(resultFile).value()).value()));
}

TEST_F(DocumentLoads, LoadImageFileIgnoresOtherExtensions) {
    const Snapshot before(doc);
    const std::string gif = folder.File("anim.gif");
    WriteAll(gif, ReadAll(Jpeg("real.jpg", 96)));
    // A .gif whose bytes are a real JPEG, a .txt and a name without an extension are all skipped,
    // with success. The choice is made by extension, not by content.
    for (const std::string& path : {gif, folder.File("notes.txt"), folder.File("noext")}) {
        EXPECT_TRUE(doc.LoadImageFile(path).ok());
    }
    before.ExpectSame(doc);
}

TEST_F(DocumentLoads, DroppedJpegKeepsThePreviousDensity) {
    ASSERT_TRUE(doc.OpenPicture(Jpeg("first.jpg", 96)).ok());
    const RasterImage beforeDrop = doc.SourceImage();
    // ignored.jpg does not exist, yet the drop succeeds: only the first path is loaded.
    ASSERT_TRUE(doc.DropFiles({Jpeg("dropped.jpg", 200, 9), folder.File("ignored.jpg")}).ok());
    EXPECT_EQ(doc.SourceDpi(), 96);
    EXPECT_EQ(doc.SourceName(), "Brushvale image");
    // A drop keeps the 96 dpi from the open rather than the file's 200, and names the source with
    // the default name.
    EXPECT_EQ(doc.FileInformationText(), "Brushvale image - 30x20 - 96 dpi");
    const History& history = doc.GetHistory();
    // Entries 3 and 4 come from the open. The drop then records the source as it was (5), followed
    // by its own source (6) and result (7).
    EXPECT_EQ(history.HistoryCount(), 7);
    EXPECT_EQ(history.KindAt(5), kSourceEntry);  // the source before the drop
    // Source snapshots 0 to 3 are start-up, open, pre-drop and drop. The pre-drop copy keeps the
    // name first.jpg.
    EXPECT_EQ(history.SnapshotText(kSourceEntry, 2), "first.jpg");
    EXPECT_EQ(history.SnapshotText(kSourceEntry, 3), "Brushvale image");

    ASSERT_TRUE(doc.undo().ok());  // the result entry of the drop
    ASSERT_TRUE(doc.undo().ok());  // the source entry of the drop
    ASSERT_TRUE(doc.undo().ok());  // the source before the drop
    // The pre-drop snapshot holds a JPEG encoding of the picture shown then, hence the encode and
    // decode round trip in the comparison.
    EXPECT_TRUE(doc.SourceImage().SamePixels(DecodeJpeg(EncodeJpeg(beforeDrop).value()).value()));
    EXPECT_EQ(doc.SourceName(), "first.jpg");
}

TEST_F(DocumentLoads, PictureThatCannotBeDecodedChangesNothing) {
    ASSERT_TRUE(doc.OpenPicture(Jpeg("good.jpg", 96)).ok());
    const std::string broken = folder.File("broken.jpg");
    std::vector<uint8_t> bytes = ReadAll(folder.File("good.jpg"));
    bytes.resize(bytes.size() / 2);
    WriteAll(broken, bytes);
    WriteAll(folder.File("garbage.png"), {1, 2, 3, 4, 5, 6, 7, 8});
    const Snapshot before(doc);
    // A half-length JPEG, eight stray bytes in a .png file, and a path that does not exist must
    // each make all three load routes fail without changing the document.
    for (const std::string& path : {broken, folder.File("garbage.png"), folder.File("gone.bmp")}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(doc.OpenPicture(path).ok());
        EXPECT_FALSE(doc.LoadImageFile(path).ok());
        EXPECT_FALSE(doc.DropFiles({path}).ok());
        before.ExpectSame(doc);
    }
    // The source path still names the last good open.
    EXPECT_EQ(doc.SourcePath(), folder.File("good.jpg"));
}

TEST_F(DocumentLoads, PastedPictureOfTheResultsSizeKeepsTheResult) {
    ASSERT_TRUE(doc.RecordRender(MakePhotoLike(24, 16, 5), "Ink").ok());
    // A paste of the result's size (24x16) replaces only the source. The pasted Bgra32 picture's
    // pixels become the source, and the rendered result stays.
    ASSERT_TRUE(doc.PastePicture(MakePhotoLike(24, 16, 6, PixelFormat::Bgra32)).ok());
    EXPECT_TRUE(doc.SourceImage().SamePixels(MakePhotoLike(24, 16, 6)));
    EXPECT_TRUE(doc.ResultImage().SamePixels(MakePhotoLike(24, 16, 5)));
    EXPECT_FALSE(doc.ResultUnrendered());
    EXPECT_EQ(doc.SourceName(), "Brushvale image");
    // The paste still records two entries, so the count goes from 3 to 5.
    EXPECT_EQ(doc.GetHistory().HistoryCount(), 5);

    // A paste of a different size (9x16) makes the result a copy of the new source, marks it
    // unrendered and adds two more entries (7).
    ASSERT_TRUE(doc.PastePicture(MakePhotoLike(9, 16, 6)).ok());
    EXPECT_TRUE(doc.ResultImage().SamePixels(doc.SourceImage()));
    EXPECT_TRUE(doc.ResultUnrendered());
    EXPECT_EQ(doc.GetHistory().HistoryCount(), 7);

    const Snapshot before(doc);
    EXPECT_TRUE(doc.PastePicture(RasterImage()).ok());  // no bitmap on the clipboard
    before.ExpectSame(doc);
}

TEST_F(DocumentLoads, DownloadedBodyIsDecodedByItsFirstBytes) {
    ASSERT_TRUE(doc.OpenPicture(Jpeg("first.jpg", 96)).ok());
    const Snapshot before(doc);
    // Bytes that start with an HTML tag match no picture signature, so the load is refused with a
    // fixed message and nothing changes.
    const Status refused = doc.LoadDownloadedPicture({'<', 'h', 't', 'm', 'l', '>'});
    EXPECT_EQ(refused.message(), "Unrecognized file format!");
    before.ExpectSame(doc);

    // A JPEG body is decoded. The label uses the default name and keeps the 96 dpi from the open,
    // and two entries are added (4 + 2 = 6).
    ASSERT_TRUE(doc.LoadDownloadedPicture(EncodeJpeg(MakePhotoLike(8, 6)).value()).ok());
    EXPECT_EQ(doc.FileInformationText(), "Brushvale image - 8x6 - 96 dpi");
    EXPECT_EQ(doc.GetHistory().HistoryCount(), 6);
}

// ---- saves ----

class DocumentSaves : public ::testing::Test {
  protected:
    ScratchFolder folder;
    Document doc = StartedDocument();
    int questions = 0;
    // Returns an overwrite callback that counts each question in questions and always gives the
    // same answer. It captures this, so it must not outlive the fixture.
    OverwriteQuestion Answer(bool yes) {
        return [this, yes](const std::string&) {
            ++questions;
            return yes;
        };
    }
};

TEST_F(DocumentSaves, EachFilterWritesItsFormatUnderItsExtension) {
    struct Case {
        std::string chosen;
        SaveFilter filter;
        std::string written;
        std::string proposed = "holiday_Brushvale.jpg";
    };
    // While the chosen name is still the proposed one, its .jpg is not taken as typed, so the PNG
    // filter appends .png. x.JPEG keeps its typed JPEG extension, and a bare name gets the
    // filter's .bmp.
    const std::vector<Case> cases = {
        {"holiday_Brushvale.jpg", SaveFilter::Png, "holiday_Brushvale.jpg.png"},
        {"x.JPEG", SaveFilter::Jpeg, "x.JPEG"},
        {"plain", SaveFilter::Bmp, "plain.bmp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        const Result<SaveOutcome> outcome =
            doc.SaveDrawing({folder.File(c.chosen), c.filter, true, c.proposed}, Answer(true));
        ASSERT_TRUE(outcome.ok()) << outcome.message();
        EXPECT_EQ(outcome.value(), SaveOutcome::Written);
        Result<RasterImage> back = LoadPicture(folder.File(c.written));
        ASSERT_TRUE(back.ok()) << back.message();
        EXPECT_EQ(back->width(), 24);
        EXPECT_EQ(doc.ResultFileName(), folder.File(c.written));
        // After every write the document remembers the full written path and that path's folder.
        EXPECT_EQ(doc.SaveDirectory(), folder.path());
    }
    EXPECT_TRUE(LoadPicture(folder.File("plain.bmp"))->SamePixels(doc.ResultImage()));
    // No target existed beforehand, so the overwrite callback was never asked.
    EXPECT_EQ(questions, 0);
    EXPECT_EQ(folder.Entries(),
              (std::vector<std::string>{"holiday_Brushvale.jpg.png", "plain.bmp", "x.JPEG"}));
}

TEST_F(DocumentSaves, ATypedExtensionWritesItsOwnFormatWhateverTheFilter) {
    const std::vector<std::pair<std::string, SaveFilter>> typed = {{"typed.png", SaveFilter::Jpeg},
                                                                   {"typed.jpg", SaveFilter::Bmp}};
    for (const auto& [name, filter] : typed) {
        SCOPED_TRACE(name);
        // A typed .png or .jpg picks the format and the file name even when the filter names
        // another format.
        ASSERT_EQ(doc.SaveDrawing({folder.File(name), filter, true, "holiday_Brushvale.jpg"},
                                  Answer(true))
                      .value(),
                  SaveOutcome::Written);
        EXPECT_EQ(doc.ResultFileName(), folder.File(name));
    }
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"typed.jpg", "typed.png"}));
    const std::vector<uint8_t> png = ReadAll(folder.File("typed.png"));
    ASSERT_GE(png.size(), 4u);
    // Bytes 1 to 3 of a PNG file's signature spell PNG.
    EXPECT_EQ(std::string(png.begin() + 1, png.begin() + 4), "PNG");
    const std::vector<uint8_t> jpeg = ReadAll(folder.File("typed.jpg"));
    ASSERT_GE(jpeg.size(), 2u);
    // A JPEG file begins with the start-of-image marker FF D8.
    EXPECT_EQ(jpeg[0], 0xFF);
    EXPECT_EQ(jpeg[1], 0xD8);
    EXPECT_TRUE(LoadPicture(folder.File("typed.png"))->SamePixels(doc.ResultImage()));
}

TEST_F(DocumentSaves, DeclinedOverwriteLeavesTheFileAndItsDensityIntact) {
    const std::string path = folder.File("kept.jpg");
    ASSERT_TRUE(WriteJpeg(MakePhotoLike(5, 5), path, 95, 150).ok());
    const std::vector<uint8_t> before = ReadAll(path);
    const Result<SaveOutcome> declined =
        doc.SaveDrawing({folder.File("kept"), SaveFilter::Jpeg, true}, Answer(false));
    ASSERT_TRUE(declined.ok());
    EXPECT_EQ(declined.value(), SaveOutcome::OverwriteDeclined);
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(ReadAll(path), before);
    // With no callback at all, an existing file is not overwritten either.
    EXPECT_EQ(doc.SaveDrawing({path, SaveFilter::Jpeg, true}, nullptr).value(),
              SaveOutcome::OverwriteDeclined);
    EXPECT_EQ(ReadAll(path), before);

    ASSERT_EQ(doc.SaveDrawing({path, SaveFilter::Jpeg, true}, Answer(true)).value(),
              SaveOutcome::Written);
    // Accepting the overwrite writes the document's own 300 dpi, not the 150 of the file it
    // replaced.
    EXPECT_EQ(JfifDensity(path), (std::vector<int>{1, 300, 300}));
    EXPECT_EQ(LoadPicture(path)->width(), 24);
}

TEST_F(DocumentSaves, CancelledDialogWritesNothingButRemembersItsName) {
    doc.SetSaveDirectory(folder.path());
    const Result<SaveOutcome> outcome =
        doc.SaveDrawing({"Brushvale image.jpg", SaveFilter::Jpeg, false}, Answer(true));
    ASSERT_TRUE(outcome.ok());
    EXPECT_EQ(outcome.value(), SaveOutcome::Cancelled);
    EXPECT_EQ(doc.ResultFileName(), "Brushvale image.jpg");
    EXPECT_EQ(doc.SaveDirectory(), folder.path());
    EXPECT_TRUE(folder.Entries().empty());
}

TEST_F(DocumentSaves, AnAcceptedDialogWithoutANameWritesNothing) {
    // An empty name is an error even though the dialog was accepted.
    EXPECT_FALSE(doc.SaveDrawing({"", SaveFilter::Png, true}, Answer(true)).ok());
    EXPECT_TRUE(folder.Entries().empty());
}

TEST_F(DocumentSaves, SaveDuringARenderWritesTheDrawingSoFar) {
    RenderState state;
    state.busy = true;
    doc.AttachRenderState(&state);
    const RasterImage partial = MakePhotoLike(24, 16, 11);
    // The proposal joins the source name and 37. Because the chosen name equals it, its .jpg is
    // not counted as typed, and the BMP filter appends .bmp.
    const std::string proposed = ProposedInProgressSaveName(doc.SourceName(), 37);
    const std::string name = folder.File(proposed);
    const Result<SaveOutcome> outcome =
        doc.SaveDrawingInProgress(partial, {name, SaveFilter::Bmp, true, proposed}, Answer(true));
    ASSERT_TRUE(outcome.ok()) << outcome.message();
    EXPECT_TRUE(LoadPicture(folder.File("Brushvale image 37.jpg.bmp"))->SamePixels(partial));
    // An in-progress save does not set the result file name.
    EXPECT_EQ(doc.ResultFileName(), "");
    // An ordinary save is still refused while the render runs.
    EXPECT_EQ(doc.SaveDrawing({name, SaveFilter::Bmp, true}, Answer(true)).message(),
              kDocumentBusyMessage);
}

TEST(DocumentLabels, FileInformationAndPreviewOffsets) {
    EXPECT_EQ(FileInformationText("a.png", 640, 480, 72), "a.png - 640x480 - 72 dpi");
    // The offset is 0 up to the limit and about half of the excess beyond it. For example, 1001
    // gives 400.
    EXPECT_EQ(PreviewCentreOffset(200, kPreviewLimit), 0);
    EXPECT_EQ(PreviewCentreOffset(201, kPreviewLimit), 0);
    // The after-undo limit is larger, so 220 still gives 0, while 221 gives 10.
    EXPECT_EQ(PreviewCentreOffset(220, kPreviewLimitAfterUndo), 0);
    EXPECT_EQ(PreviewCentreOffset(221, kPreviewLimitAfterUndo), 10);
    EXPECT_EQ(PreviewCentreOffset(1001, kPreviewLimit), 400);
}

}  // namespace
}  // namespace bv
