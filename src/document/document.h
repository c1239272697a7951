#pragma once
// The document: the source picture (left panel), the result picture (right
// panel), what is known about them, and the undo/redo history of both. Every
// operation that changes a picture records the change here with SaveToHistory.
//
// No window lives here. What a window shows (the file-information label, the
// result-style label, the state of the undo and redo commands) is data the
// document provides; a DocumentObserver hears when it changes.

#include <functional>
#include <string>
#include <vector>

#include "core/raster_image.h"
#include "core/render_state.h"
#include "core/status.h"
#include "core/tone.h"
#include "document/history.h"
#include "document/save_names.h"

namespace bv {

// The name of a source that did not come from a named file (start-up, paste,
// drop, download).
inline constexpr const char* kUnnamedSourceName = "Brushvale image";
// The density of a source until a JPEG says otherwise.
inline constexpr int kStartSourceDpi = 300;
inline constexpr const char* kDocumentBusyMessage =
    "Please wait until the running drawing has finished.";

// Hears what the windows must follow; every method does nothing by default.
class DocumentObserver {
  public:
    virtual ~DocumentObserver() = default;
    // New pixels or a new size in the source, the result or both: refresh the
    // natural sizes, repaint, centre.
    virtual void ImagesChanged(bool /*source*/, bool /*result*/) {}
    // The file-information or the result-style label has new text.
    virtual void LabelsChanged() {}
    virtual void HistoryCommandsChanged(bool /*undoEnabled*/, bool /*redoEnabled*/) {}
    // Undo and redo first stop a preview or render that is still running.
    virtual void CancelRequested() {}
};

// The text of the file-information label: "name - WxH - dpi dpi".
std::string FileInformationText(const std::string& name, int width, int height, int dpi);

// The centre offset of the parameters window's preview in one direction: 0 when
// the picture is at most `limit` pixels, else size / 2 - 100. The limit is 220
// after undo and 200 after redo, swap, crop and loads.
inline constexpr int kPreviewLimitAfterUndo = 220;
inline constexpr int kPreviewLimit = 200;
int PreviewCentreOffset(int size, int limit);

// A crop in source pixels: the block from (left, top) up to right and bottom,
// both exclusive, before the limits W - 1 and H - 1 are applied.
struct CropRectangle {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const CropRectangle&) const = default;
};

// The rectangle of a drag from the press to the release (mouse positions in the
// panel at zoom percent). A drag to the left or upwards gives the same block
// within one pixel.
CropRectangle CropRectangleFromDrag(int pressX, int pressY, int releaseX, int releaseY, int zoom);

// How a save ended.
enum class SaveOutcome { Written, OverwriteDeclined, Cancelled };

// What the save dialog gave back: its file name (the proposed name when it was
// cancelled), the chosen filter, whether the user accepted it, and the bare
// file name it proposed (see SaveTargetFor).
struct SaveChoice {
    std::string fileName;
    SaveFilter filter = SaveFilter::Jpeg;
    bool accepted = false;
    std::string proposedName = {};  // the name the dialog proposed (empty: none)
};

// Asked with the full name of a file that exists; true means overwrite it.
using OverwriteQuestion = std::function<bool(const std::string& path)>;

class Document {
  public:
    Document() = default;

    // Start-up: the two sample pictures become the source and the result
    // (Bgr24), the history is primed with one source and one result entry.
    Status Start(RasterImage source, RasterImage result);

    void SetObserver(DocumentObserver* observer) { observer_ = observer; }
    // Commands are refused while the state's job is busy.
    void AttachRenderState(const RenderState* state) { renderState_ = state; }
    // The style name shown in the drawing-parameters window, stored with every
    // rendered result snapshot. Without it the result's own label is stored.
    void SetStyleNameSource(std::function<std::string()> source) {
        styleNameSource_ = std::move(source);
    }

    const RasterImage& SourceImage() const { return source_; }
    const RasterImage& ResultImage() const { return result_; }
    const std::string& SourceName() const { return sourceName_; }
    const std::string& SourcePath() const { return sourcePath_; }
    int SourceDpi() const { return sourceDpi_; }
    const std::string& ResultLabel() const { return resultLabel_; }
    bool ResultUnrendered() const { return resultUnrendered_; }
    const std::string& ResultFileName() const { return resultFileName_; }
    const MeanColourRgb& SourceMeanColour() const { return sourceMeanColour_; }
    // Folders last used by the open and save dialogs (kept in the settings file).
    const std::string& OpenDirectory() const { return openDirectory_; }
    const std::string& SaveDirectory() const { return saveDirectory_; }
    void SetOpenDirectory(std::string folder) { openDirectory_ = std::move(folder); }
    void SetSaveDirectory(std::string folder) { saveDirectory_ = std::move(folder); }
    // The full path last loaded by the Open command or LoadImageFile.
    const std::string& OpenDialogFileName() const { return openDialogFileName_; }

    // The file-information label: the name shown (SourceName, or the full path
    // after LoadImageFile alone), the source size and SourceDpi.
    std::string FileInformationText() const;
    // The result-style label: ResultLabel followed by three spaces, or empty.
    std::string ResultStyleLabelText() const;

    const History& GetHistory() const { return history_; }
    bool UndoEnabled() const { return history_.UndoEnabled(); }
    bool RedoEnabled() const { return history_.RedoEnabled(); }
    bool Busy() const { return renderState_ != nullptr && renderState_->busy; }

    // ---- history ----
    // Records a snapshot of the source (kind 1) or the result (kind 2) as JPEG
    // quality 95; any other kind records nothing.
    Status SaveToHistory(int kind);
    void ComputeSourceMeanColour();
    // Step back and forward. A snapshot is brought back as decoded JPEG.
    Status undo();
    Status redo();

    // ---- changes made by other parts of the program ----
    // A new source or result (made Bgr24); nothing is recorded.
    Status ReplaceSource(RasterImage source);
    Status ReplaceResult(RasterImage result);
    // A batch input became the source: its full path is SourceName, the open
    // dialog's file name and the name in the file-information label.
    void NameBatchSource(const std::string& path);
    // A finished render: the result, its style label, and a result entry.
    // historySnapshot, when given, is the result already encoded as the history
    // keeps it (a render worker encodes it, so the GUI thread does not); it is
    // used only for a 24-bit result, whose encoding it must be.
    Status RecordRender(RasterImage result, std::string styleName,
                        std::vector<uint8_t> historySnapshot = {});

    // ---- whole-document operations ----
    // Commands (Swap, the rotations, InvertImages, AutomaticContrast, undo, redo,
    // OpenPicture, PastePicture, SaveDrawing) are refused while Busy; the
    // operations that scripts and other windows call inside their own runs
    // (swapimages, NegativeImages, CropSource, resizesource, the other loads)
    // are not.
    //
    // Swaps the pictures; the result counts as unrendered. Entries 1 and 2.
    Status Swap();
    Status swapimages();
    // Quarter turns of both pictures; nothing is recorded.
    Status RotateLeft();
    Status RotateRight();
    // Every byte of both pictures becomes 255 minus itself; no entry.
    Status NegativeImages();
    // The Invert command: NegativeImages, then entries 1 and 2.
    Status InvertImages();
    // Keeps the block of the source inside the rectangle, limited to W - 1 and
    // H - 1; an empty block is refused and nothing changes. Entry 1. The crop
    // mode that leads here holds Busy itself, so Busy is not checked.
    Status CropSource(const CropRectangle& rect);
    // Histogram equalisation 0.2, adaptive contrast 20 and colour boost on the
    // source. Entry 1.
    Status AutomaticContrast();
    // Resamples both pictures to width x height (both above 1); nothing is
    // recorded. The file-information label then names the last opened path.
    Status resizesource(int width, int height);

    // ---- loads ----
    // The Open command once the dialog has given a path: the density is read from
    // a JPEG (300 otherwise), the result becomes a copy, entries 1 and 2.
    Status OpenPicture(const std::string& path);
    // Loads .jpg, .jpeg, .bmp or .png as the source (any other extension does
    // nothing); SourceDpi and SourceName stay. Entries 1 and 2.
    Status LoadImageFile(const std::string& path);
    // Files dropped on the window: the first one is loaded after an entry of the
    // source before the drop; the source is then "Brushvale image".
    Status DropFiles(const std::vector<std::string>& paths);
    // A picture from the clipboard (empty: there was none, nothing happens). The
    // result stays when the picture has exactly its size. Entries 1 and 2.
    Status PastePicture(const RasterImage& picture);
    // A picture downloaded from a web address, decoded by its first bytes.
    Status LoadDownloadedPicture(const std::vector<uint8_t>& body);

    // ---- saves ----
    // Saves the result under the chosen name with the filter's extension rule,
    // asking before an existing file is replaced. JPEGs carry SourceDpi. Sets
    // ResultFileName and SaveDirectory, also when the dialog was cancelled.
    Result<SaveOutcome> SaveDrawing(const SaveChoice& choice, const OverwriteQuestion& ask);
    // The save during a render: the picture drawn so far, without the busy
    // check, and ResultFileName is left alone.
    Result<SaveOutcome> SaveDrawingInProgress(const RasterImage& drawnSoFar,
                                              const SaveChoice& choice,
                                              const OverwriteQuestion& ask);

  private:
    std::string HistoryLabel() const;
    Status RefuseWhenBusy() const;
    Status TurnBoth(int angle);
    Status ShowSnapshot(const HistoryStep& step, bool undoing);
    // The common end of every load: the result becomes a copy of the source,
    // the labels are cleared and entries 1 and 2 are recorded.
    Status AdoptLoadedSource(RasterImage source, std::string fileInfoName);
    Result<SaveOutcome> WritePicture(const RasterImage& picture, const SaveChoice& choice,
                                     const OverwriteQuestion& ask, bool remember);
    void NotifyImages(bool source, bool result);
    void NotifyLabels();
    void NotifyHistoryCommands();

    RasterImage source_;
    RasterImage result_;
    std::string sourceName_ = kUnnamedSourceName;
    std::string sourcePath_;
    int sourceDpi_ = kStartSourceDpi;
    std::string resultLabel_;
    bool resultUnrendered_ = true;
    std::string resultFileName_;
    MeanColourRgb sourceMeanColour_{};
    std::string openDirectory_;
    std::string saveDirectory_;
    std::string openDialogFileName_;
    std::string fileInfoName_ = kUnnamedSourceName;
    History history_;

    DocumentObserver* observer_ = nullptr;
    const RenderState* renderState_ = nullptr;
    std::function<std::string()> styleNameSource_;
};

}  // namespace bv
