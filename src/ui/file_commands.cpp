/*
 * Moves pictures between the document held by MainWindow and files, the clipboard and the desktop
 * wallpaper. Each command goes through the window: it checks Busy (except LoadFile and
 * SaveInProgress), cancels the drawing preview before the document is changed, and passes a failed
 * Status to Report. After a successful load the view is zoomed or shown at full size and the
 * drawing session is told how the source arrived. The two saves build a proposed name, ask for a
 * path, and give the document a question to confirm overwriting.
 */
#include "ui/file_commands.h"

#include <QDir>
#include <QFileInfo>
#include <QProgressBar>

#include "app/drawing_session.h"
#include "document/save_names.h"
#include "ui/main_window.h"
#include "ui/platform/clipboard.h"
#include "ui/platform/wallpaper.h"
#include "ui/progress_panel.h"
#include "ui/window_texts.h"

namespace bv::ui {

// The label is followed by the patterns in brackets, the form Qt file dialogs read as a filter.
QString OpenFilter() {
    return ExtraText("files.image_files", "Image files") + " (*.bmp *.jpg *.jpeg *.png)";
}

// The order JPG, PNG, BMP must follow the order of SaveFilter.
QStringList SaveFilters() {
    return {ExtraText("files.jpg_files", "JPG Image files") + " (*.jpg *.jpeg)",
            ExtraText("files.png_files", "PNG Image files") + " (*.png)",
            ExtraText("files.bmp_files", "BMP Image files") + " (*.bmp)"};
}

namespace {

// The parameters number their slots from 1 while the array counts from 0: element 0 holds Slot(1),
// element 1 holds Slot(2).
SaveNameSlots CurrentSlots(const DrawingParameters& params) {
    SaveNameSlots values{};
    for (int k = 0; k < kSaveNameSlotCount; ++k)
        values[static_cast<size_t>(k)] = params.Slot(k + 1);
    return values;
}

}  // namespace

void FileCommands::Open() {
    if (window_.Busy()) return;
    Document& doc = window_.Doc();
    const QString path = window_.Ask().openFile(QString::fromStdString(doc.OpenDirectory()));
    // The preview is cancelled only after a path is chosen, so cancelling the dialog leaves it
    // running.
    if (path.isEmpty()) return;  // cancelled: the document stays as it was
    window_.Drawing().CancelPreview();
    // Report returns nothing, so returning its call simply ends the command; the view and session
    // are left untouched on failure.
    if (Status s = doc.OpenPicture(path.toStdString()); !s.ok()) return window_.Report(s);
    // An opened picture is zoomed to fit, while drops, pastes and path loads are shown at full
    // size.
    window_.ZoomToFitLoaded();
    window_.Drawing().SourceLoaded(SourceLoad::Opened);
    // Only Open and Paste show the parameters afterwards.
    window_.ShowParameters();
}

// No Busy check here; the status goes back to the caller instead of being reported.
Status FileCommands::LoadFile(const QString& path) {
    window_.Drawing().CancelPreview();
    Status s = window_.Doc().LoadImageFile(path.toStdString());
    if (s.ok()) {
        window_.ShowAtFullSize();
        window_.Drawing().SourceLoaded(SourceLoad::Argument);
    }
    return s;
}

void FileCommands::Drop(const QStringList& paths) {
    if (window_.Busy() || paths.isEmpty()) return;
    std::vector<std::string> files;
    for (const QString& p : paths) files.push_back(p.toStdString());
    window_.Drawing().CancelPreview();
    if (Status s = window_.Doc().DropFiles(files); !s.ok()) return window_.Report(s);
    window_.ShowAtFullSize();
    window_.Drawing().SourceLoaded(SourceLoad::Dropped);
}

void FileCommands::Paste() {
    if (window_.Busy()) return;
    RasterImage picture = ClipboardPicture();
    // An empty clipboard picture does nothing, and the preview keeps running.
    if (picture.empty()) return;
    window_.Drawing().CancelPreview();
    if (Status s = window_.Doc().PastePicture(picture); !s.ok()) return window_.Report(s);
    window_.ShowAtFullSize();
    window_.Drawing().SourceLoaded(SourceLoad::Pasted);
    window_.ShowParameters();
}

void FileCommands::Copy() {
    if (window_.Busy()) return;
    PutPictureOnClipboard(window_.Doc().ResultImage());
}

void FileCommands::Save() {
    if (window_.Busy()) return;
    Document& doc = window_.Doc();
    const DrawingParameters& params = window_.Drawing().Parameters();
    const std::string proposed =
        ProposedSaveName(doc.SourceName(), window_.LongFileNames(), window_.Drawing().StyleName(),
                         CurrentSlots(params));
    const QString folder = QString::fromStdString(doc.SaveDirectory());
    SaveChoice choice = window_.Ask().saveFile(folder, QString::fromStdString(proposed));
    // SaveDrawing receives this question to confirm before it overwrites the given path.
    auto ask = [this](const std::string& path) {
        return window_.Ask().confirm(
            "?", Text(text_row::kOverwriteQuestion) + "\n" + QString::fromStdString(path));
    };
    Result<SaveOutcome> saved = doc.SaveDrawing(choice, ask);
    // Only failures are shown; the outcome of a successful save is not used here.
    if (!saved.ok()) window_.Report(saved.status());
}

// No Busy check, since this save is meant for use while a render runs.
void FileCommands::SaveInProgress() {
    Document& doc = window_.Doc();
    // The progress bar's current value goes into the proposed file name.
    const int position = window_.Progress()->Track()->Bar()->value();
    const std::string proposed = ProposedInProgressSaveName(doc.SourceName(), position);
    const QString folder = QString::fromStdString(doc.SaveDirectory());
    SaveChoice choice = window_.Ask().saveFile(folder, QString::fromStdString(proposed));
    // Before anything is drawn, DrawnSoFar is empty and the result image is saved instead.
    const RasterImage& drawn =
        window_.DrawnSoFar().empty() ? doc.ResultImage() : window_.DrawnSoFar();
    auto ask = [this](const std::string& path) {
        return window_.Ask().confirm(
            "?", Text(text_row::kOverwriteQuestion) + "\n" + QString::fromStdString(path));
    };
    Result<SaveOutcome> saved = doc.SaveDrawingInProgress(drawn, choice, ask);
    if (!saved.ok()) window_.Report(saved.status());
}

void FileCommands::Wallpaper() {
    if (window_.Busy()) return;
    if (Status s = SetWallpaper(window_.Doc().ResultImage()); !s.ok()) window_.Report(s);
}

}  // namespace bv::ui
