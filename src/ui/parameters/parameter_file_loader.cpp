/*
 * Loads a parameter file, chosen in a dialog or given by path, into the session's engine together
 * with the brushes it names. The two questions are std::functions in dialogs_: the constructor
 * fills them with Qt dialogs, and Ask() lets others replace them. LoadFile stops any preview and
 * waits for the worker first. Loaded, then OptimizeBrushesAsked, are emitted only after a
 * successful load.
 */
#include "ui/parameters/parameter_file_loader.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QWidget>

#include "app/drawing_session.h"
#include "app/parameter_file_brushes.h"
#include "document/parameter_file.h"
#include "ui/window_texts.h"

namespace bv::ui {

namespace {

QString FromView(std::string_view text) {
    // A string_view need not end in a null, so its length is passed explicitly.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

ParameterFileLoader::ParameterFileLoader(DrawingSession& drawing, QWidget* window, QObject* parent)
    : QObject(parent), drawing_(drawing) {
    setObjectName("parameterFileLoader");
    dialogs_.openFile = [window] {
        return QFileDialog::getOpenFileName(window, Text(text_row::kLoadParameters), {},
                                            DialogFilter(Text(text_row::kParameterFilesFilter)));
    };
    dialogs_.optimizeBrushes = [window](const QString& question) {
        QMessageBox box(QMessageBox::Question, FromView(kOptimizeBrushesCaption), question,
                        QMessageBox::Yes | QMessageBox::No, window);
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
        return box.exec() == QMessageBox::Yes;
    };
}

void ParameterFileLoader::Load() {
    const QString path = dialogs_.openFile();
    if (path.isEmpty()) return;
    drawing_.Report(LoadFile(path));
}

Status ParameterFileLoader::LoadFile(const QString& path) {
    if (drawing_.Busy()) return Status::Error(kDocumentBusyMessage);
    // The brush set is read by the previews on the worker: none may run while it changes.
    drawing_.CancelPreview();
    drawing_.Job().WaitIdle();
    const std::string file = path.toStdString();
    const QString question = FromView(kOptimizeBrushesQuestion);
    Result<ParameterLoadReport> loaded =
        LoadParametersAndBrushes(drawing_.Engine(), file, drawing_.ResultHasSourceSize(),
                                 [this, &question] { return dialogs_.optimizeBrushes(question); });
    // A failed load returns before any signal, so listeners see nothing.
    if (!loaded.ok()) return loaded.status();
    Q_EMIT Loaded();
    if (loaded->optimizeBrushes.value_or(false)) Q_EMIT OptimizeBrushesAsked();
    // A successful load can still return a non-ok status, built from the report's brush blocks and
    // the file name.
    return BrushBlocksStatus(*loaded, file);
}

}  // namespace bv::ui
