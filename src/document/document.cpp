/*
 * Holds the source and result pictures and keeps them, their labels and the history in step. Each
 * change follows the same path: the picture is replaced, observers hear ImagesChanged and
 * LabelsChanged, and SaveToHistory encodes the changed picture as JPEG into History, which then
 * reports the undo and redo state through HistoryCommandsChanged. Undo and redo ask History for a
 * step, decode its snapshot first and only then move the position, so a failed decode leaves
 * everything as it was. Commands check Busy through RefuseWhenBusy; operations called from inside
 * other runs skip that check.
 */
#include "document/document.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <utility>

#include "core/geometry.h"
#include "io/jpeg_codec.h"
#include "io/picture_limits.h"

namespace bv {

namespace {

constexpr const char* kResultLabelSpacing = "   ";
// Zoom is a percentage, so drag positions are scaled by 100 / zoom to get source pixels.
constexpr int kFullZoom = 100;
// Half the side of the preview box; PreviewCentreOffset subtracts it from half the picture size.
constexpr int kPreviewHalfBox = 100;
// Quarter-turn angles in degrees; TurnBoth turns the source back with the opposite one.
constexpr int kQuarterLeft = -90;
constexpr int kQuarterRight = 90;
// The exponent and strength that AutomaticContrast passes to equalisation and adaptive contrast.
constexpr float kAutoEqualizeExponent = 0.2f;
constexpr int kAutoAdaptiveContrast = 20;
// Resampling needs two pixels a side to interpolate between.
constexpr int kMinResizeSide = 2;

// Each std::bad_alloc caught in this file becomes this same error status.
Status MemoryFailure() {
    return Status::Error(kMemoryFailureMessage);
}

// Converts only when the picture is not already Bgr24, so pictures entering through Start and the
// Replace methods are 24-bit BGR.
RasterImage AsBgr24(RasterImage image) {
    if (image.format() != PixelFormat::Bgr24) image.SetFormat(PixelFormat::Bgr24);
    return image;
}

}  // namespace

// For example photo.jpg at 640 x 480 and 300 dpi gives "photo.jpg - 640x480 - 300 dpi".
std::string FileInformationText(const std::string& name, int width, int height, int dpi) {
    return name + " - " + std::to_string(width) + "x" + std::to_string(height) + " - " +
           std::to_string(dpi) + " dpi";
}

// Example: a 500-pixel side with limit 200 gives 500 / 2 - 100 = 150; a 180-pixel side gives 0.
int PreviewCentreOffset(int size, int limit) {
    return size <= limit ? 0 : size / 2 - kPreviewHalfBox;
}

// A zero or negative zoom gives an all-zero rectangle, which CropSource refuses as empty.
CropRectangle CropRectangleFromDrag(int pressX, int pressY, int releaseX, int releaseY, int zoom) {
    if (zoom <= 0) return {};
    CropRectangle rect;
    // Example at zoom 50: press (10, 20) and release (30, 40) give left 20, top 40, right 61,
    // bottom 81; the + 1 puts the release pixel inside the block.
    rect.left = pressX * kFullZoom / zoom;
    rect.top = pressY * kFullZoom / zoom;
    rect.right = releaseX * kFullZoom / zoom + 1;
    rect.bottom = releaseY * kFullZoom / zoom + 1;
    // Dragging leftwards, press x 30 and release x 10 at zoom 50 give right 21 below left 60, so
    // right becomes 60 and left 19: a 41-pixel block like the forward drag's 20 to 61.
    if (rect.right < rect.left) {
        rect.right = rect.left;
        rect.left = releaseX * kFullZoom / zoom - 1;
    }
    if (rect.bottom < rect.top) {
        rect.bottom = rect.top;
        rect.top = releaseY * kFullZoom / zoom - 1;
    }
    // Only the near edges are clamped here; right and bottom are limited to W - 1 and H - 1 by
    // CropSource.
    rect.left = std::max(rect.left, 0);
    rect.top = std::max(rect.top, 0);
    return rect;
}

// ---- labels and notifications ----

std::string Document::FileInformationText() const {
    // Uses fileInfoName_, not sourceName_, because NameBatchSource and resizesource can set it to
    // a full path.
    return bv::FileInformationText(fileInfoName_, source_.width(), source_.height(), sourceDpi_);
}

std::string Document::ResultStyleLabelText() const {
    return resultLabel_.empty() ? std::string() : resultLabel_ + kResultLabelSpacing;
}

// Each notification is skipped when no observer is set.
void Document::NotifyImages(bool source, bool result) {
    if (observer_) observer_->ImagesChanged(source, result);
}

void Document::NotifyLabels() {
    if (observer_) observer_->LabelsChanged();
}

void Document::NotifyHistoryCommands() {
    if (observer_) observer_->HistoryCommandsChanged(UndoEnabled(), RedoEnabled());
}

Status Document::RefuseWhenBusy() const {
    return Busy() ? Status::Error(kDocumentBusyMessage) : Status::Ok();
}

// ---- start-up and history ----

Status Document::Start(RasterImage source, RasterImage result) {
    // Both pictures are checked before anything changes, so a refusal leaves the document as it
    // was.
    if (source.empty() || result.empty()) {
        return Status::Error("The start-up pictures are missing or empty.");
    }
    source_ = AsBgr24(std::move(source));
    result_ = AsBgr24(std::move(result));
    // The history restarts, so the two entries recorded next are the start-up pair that undo does
    // not go below.
    history_.Clear();
    sourceDpi_ = kStartSourceDpi;
    sourceName_ = kUnnamedSourceName;
    fileInfoName_ = sourceName_;
    resultUnrendered_ = true;
    resultLabel_.clear();
    // Source first, then result: History keeps this order of kinds and undo steps back through it.
    if (Status s = SaveToHistory(kSourceEntry); !s.ok()) return s;
    if (Status s = SaveToHistory(kResultEntry); !s.ok()) return s;
    NotifyImages(true, true);
    NotifyLabels();
    return Status::Ok();
}

std::string Document::HistoryLabel() const {
    // An unrendered result is stored with an empty text, whatever its label or the style name.
    if (resultUnrendered_) return {};
    return styleNameSource_ ? styleNameSource_() : resultLabel_;
}

Status Document::SaveToHistory(int kind) {
    if (kind != kSourceEntry && kind != kResultEntry) return Status::Ok();
    try {
        const RasterImage& image = kind == kSourceEntry ? source_ : result_;
        // An encoding failure returns before Record, so the history and the mean colour stay
        // unchanged.
        Result<std::vector<uint8_t>> jpeg = EncodeJpeg(image, kJpegSaveQuality);
        if (!jpeg.ok()) return jpeg.status();
        history_.Record(kind, std::move(jpeg.value()),
                        kind == kSourceEntry ? sourceName_ : HistoryLabel());
    } catch (const std::bad_alloc&) {
        return MemoryFailure();
    }
    // The mean colour follows the source only once a source entry has been recorded.
    if (kind == kSourceEntry) ComputeSourceMeanColour();
    NotifyHistoryCommands();
    return Status::Ok();
}

void Document::ComputeSourceMeanColour() {
    sourceMeanColour_ = MeanColour(source_);
}

Status Document::ShowSnapshot(const HistoryStep& step, bool undoing) {
    // Refused before CancelRequested, so a busy document keeps its running job and its history
    // position.
    if (Status s = RefuseWhenBusy(); !s.ok()) return s;
    if (observer_) observer_->CancelRequested();
    RasterImage shown;
    // Kind 0 is the empty step History gives when there is nothing to undo or redo; it still goes
    // through ApplyUndo or ApplyRedo, which then only refresh the command states, and no picture
    // changes.
    if (step.kind != 0) {
        // Decoded before the position moves, so a failure changes nothing.
        Result<RasterImage> decoded = DecodeJpeg(history_.Snapshot(step.kind, step.snapshotIndex));
        if (!decoded.ok()) return decoded.status();
        shown = std::move(decoded.value());
    }
    // The text is also read before the position moves.
    const std::string text =
        step.kind != 0 ? history_.SnapshotText(step.kind, step.snapshotIndex) : std::string();
    if (undoing) {
        history_.ApplyUndo(step);
    } else {
        history_.ApplyRedo(step);
    }
    if (step.kind == kSourceEntry) {
        source_ = std::move(shown);
        sourceName_ = text;
        ComputeSourceMeanColour();
    } else if (step.kind == kResultEntry) {
        result_ = std::move(shown);
        resultLabel_ = text;
    }
    // Resets the shown name to SourceName, replacing a full path shown after a batch input or a
    // resize.
    fileInfoName_ = sourceName_;
    NotifyImages(step.kind == kSourceEntry, step.kind == kResultEntry);
    NotifyLabels();
    NotifyHistoryCommands();
    return Status::Ok();
}

Status Document::undo() {
    return ShowSnapshot(history_.UndoStep(), true);
}

Status Document::redo() {
    return ShowSnapshot(history_.RedoStep(), false);
}

// ---- changes made elsewhere ----

Status Document::ReplaceSource(RasterImage source) {
    if (source.empty()) return Status::Error("The new source picture is empty.");
    source_ = AsBgr24(std::move(source));
    NotifyImages(true, false);
    NotifyLabels();
    return Status::Ok();
}

void Document::NameBatchSource(const std::string& path) {
    sourceName_ = path;
    openDialogFileName_ = path;
    fileInfoName_ = path;
    NotifyLabels();
}

Status Document::ReplaceResult(RasterImage result) {
    if (result.empty()) return Status::Error("The new result picture is empty.");
    result_ = AsBgr24(std::move(result));
    NotifyImages(false, true);
    return Status::Ok();
}

Status Document::RecordRender(RasterImage result, std::string styleName,
                              std::vector<uint8_t> historySnapshot) {
    // Decided before result is moved away; a result that is not Bgr24 is converted by
    // ReplaceResult, so the given snapshot is not its encoding and SaveToHistory encodes the
    // picture again.
    const bool encoded = !historySnapshot.empty() && result.format() == PixelFormat::Bgr24;
    // An empty result is refused here, before the label or the rendered state changes.
    if (Status s = ReplaceResult(std::move(result)); !s.ok()) return s;
    resultLabel_ = std::move(styleName);
    resultUnrendered_ = false;
    NotifyLabels();
    if (!encoded) return SaveToHistory(kResultEntry);
    try {
        // The label was set above, so HistoryLabel now gives the style name or the new label
        // instead of an empty text.
        history_.Record(kResultEntry, std::move(historySnapshot), HistoryLabel());
    } catch (const std::bad_alloc&) {
        return MemoryFailure();
    }
    NotifyHistoryCommands();
    return Status::Ok();
}

// ---- whole-document operations ----

Status Document::Swap() {
    if (Status s = RefuseWhenBusy(); !s.ok()) return s;
    return swapimages();
}

Status Document::swapimages() {
    // Only the pictures trade places; sourceName_ stays, so the file-information label keeps the
    // old source's name for the former result.
    std::swap(source_, result_);
    fileInfoName_ = sourceName_;
    // Marked unrendered before recording, so the result entry is stored with an empty text.
    resultUnrendered_ = true;
    resultLabel_.clear();
    NotifyImages(true, true);
    NotifyLabels();
    if (Status s = SaveToHistory(kSourceEntry); !s.ok()) return s;
    return SaveToHistory(kResultEntry);
}

Status Document::TurnBoth(int angle) {
    if (Status s = RefuseWhenBusy(); !s.ok()) return s;
    try {
        if (Status s = QuarterTurn(source_, angle); !s.ok()) return s;
        if (Status s = QuarterTurn(result_, angle); !s.ok()) {
            // Keep the pair consistent: the source turns back. Should that fail
            // too, the pair no longer matches, and that is what to tell.
            const int back = angle == kQuarterRight ? kQuarterLeft : kQuarterRight;
            if (Status undo = QuarterTurn(source_, back); !undo.ok()) return undo;
            return s;
        }
    } catch (const std::bad_alloc&) {
        return MemoryFailure();
    }
    NotifyImages(true, true);
    NotifyLabels();
    return Status::Ok();
}

Status Document::RotateLeft() {
    return TurnBoth(kQuarterLeft);
}

Status Document::RotateRight() {
    return TurnBoth(kQuarterRight);
}

Status Document::NegativeImages() {
    // No busy check and no entry here; InvertImages adds both.
    if (Status s = InvertColours(source_); !s.ok()) return s;
    if (Status s = InvertColours(result_); !s.ok()) return s;
    NotifyImages(true, true);
    return Status::Ok();
}

Status Document::InvertImages() {
    if (Status s = RefuseWhenBusy(); !s.ok()) return s;
    if (Status s = NegativeImages(); !s.ok()) return s;
    if (Status s = SaveToHistory(kSourceEntry); !s.ok()) return s;
    return SaveToHistory(kResultEntry);
}

Status Document::CropSource(const CropRectangle& rect) {
    const int width = source_.width();
    const int height = source_.height();
    // The limits are W - 1 and H - 1: the last column and row are never kept.
    const int blockWidth = std::abs(std::min(width - 1, rect.right) - rect.left);
    const int blockHeight = std::abs(std::min(height - 1, rect.bottom) - rect.top);
    if (blockWidth == 0 || blockHeight == 0) {
        return Status::Error(
            "The crop rectangle is empty: drag across the part of the picture to keep.");
    }
    // Checked after the size, so a block that starts at a negative edge or runs past the picture
    // is refused before any copy.
    if (rect.left < 0 || rect.top < 0 || rect.left + blockWidth > width ||
        rect.top + blockHeight > height) {
        return Status::Error("The crop rectangle lies outside the picture.");
    }
    try {
        // Built in full before source_ is replaced, so an allocation failure leaves the source
        // untouched.
        RasterImage block(blockWidth, blockHeight);
        const size_t rowBytes = static_cast<size_t>(blockWidth) * source_.bytesPerPixel();
        // Byte offset of the block's left edge within each source row.
        const size_t offset = static_cast<size_t>(rect.left) * source_.bytesPerPixel();
        for (int y = 0; y < blockHeight; ++y) {
            const uint8_t* from = source_.row(rect.top + y) + offset;
            std::copy(from, from + rowBytes, block.row(y));
        }
        source_ = std::move(block);
    } catch (const std::bad_alloc&) {
        return MemoryFailure();
    }
    fileInfoName_ = sourceName_;
    NotifyImages(true, false);
    NotifyLabels();
    // The crop stays even when recording its entry fails; only the status tells.
    return SaveToHistory(kSourceEntry);
}

Status Document::AutomaticContrast() {
    if (Status s = RefuseWhenBusy(); !s.ok()) return s;
    try {
        // Worked on a copy so that a failing step leaves the source as it was.
        RasterImage adjusted = source_;
        if (Status s = EqualizeHistogram(adjusted, kAutoEqualizeExponent); !s.ok()) return s;
        // Adaptive contrast and colour boost read and write the same copy.
        if (Status s = AdaptiveContrast(adjusted, adjusted, kAutoAdaptiveContrast); !s.ok()) {
            return s;
        }
        if (Status s = ColourBoost(adjusted, adjusted); !s.ok()) return s;
        source_ = std::move(adjusted);
    } catch (const std::bad_alloc&) {
        return MemoryFailure();
    }
    NotifyImages(true, false);
    return SaveToHistory(kSourceEntry);
}

Status Document::resizesource(int width, int height) {
    if (width < kMinResizeSide || height < kMinResizeSide) {
        return Status::Error("The new size must be at least 2 x 2 pixels.");
    }
    // Refuses sizes beyond the default PictureLimits before any picture is allocated.
    if (Status s = CheckPictureSize(width, height, PictureLimits{}); !s.ok()) return s;
    try {
        // Both targets are filled before either picture is replaced, so a failed resample leaves
        // both as they were.
        RasterImage source(width, height);
        RasterImage result(width, height);
        if (Status s = ResampleBilinear(source_, source); !s.ok()) return s;
        if (Status s = ResampleBilinear(result_, result); !s.ok()) return s;
        source_ = std::move(source);
        result_ = std::move(result);
    } catch (const std::bad_alloc&) {
        return MemoryFailure();
    }
    // When no path was opened or named, the shown name stays as it was.
    if (!openDialogFileName_.empty()) fileInfoName_ = openDialogFileName_;
    NotifyImages(true, true);
    NotifyLabels();
    return Status::Ok();
}

}  // namespace bv
