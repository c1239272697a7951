/*
 * Runs the loading of a user brush set, and its optional straightening, in an application-modal
 * tool window. LoadBrushes shows the window, asks for files, stops any preview, loads the set into
 * the engine for the brush-set style, shows each brush in turn and asks whether to optimize.
 * OptimizeBrushes runs the engine's optimization on a worker thread and holds a busy condition on
 * the session until Optimized, queued back to the window's thread, joins the worker and shows the
 * result. Each ending path starts a short single-shot timer that closes the window; a close emits
 * Done, and is refused while the straightening runs.
 */
#include "ui/custom_brush_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QProgressBar>
#include <QVBoxLayout>
#include <vector>

#include "app/brush_commands.h"
#include "app/drawing_session.h"
#include "ui/image_convert.h"
#include "ui/window_texts.h"

namespace bv::ui {

namespace {

// The style that paints with the user's brush set.
constexpr StyleCode kBrushSetStyle = 7;
constexpr const char* kBrushFilter = "Transparent .png files (*.png)";

}  // namespace

CustomBrushWindow::CustomBrushWindow(DrawingSession& drawing, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), drawing_(drawing) {
    setObjectName("customBrushWindow");
    // Application-modal, so the rest of the program takes no input while the window is up.
    setWindowModality(Qt::ApplicationModal);
    preview_ = new QLabel(this);
    preview_->setObjectName("brushPreview");
    preview_->setFixedSize(kBrushPreviewWidth, kBrushPreviewHeight);
    preview_->setAlignment(Qt::AlignCenter);
    counter_ = new QLabel(this);
    counter_->setObjectName("brushCounter");
    busy_ = new QProgressBar(this);
    busy_->setRange(0, 0);  // turning and measuring gives no steps to count
    busy_->setTextVisible(false);
    busy_->hide();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(preview_);
    layout->addWidget(counter_);
    layout->addWidget(busy_);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    closeTimer_.setSingleShot(true);
    closeTimer_.setInterval(kBrushWindowCloseMs);
    connect(&closeTimer_, &QTimer::timeout, this, &QWidget::close);
    dialogs_.brushFiles = [this](const QString& folder) {
        return QFileDialog::getOpenFileNames(this, QString(), folder, kBrushFilter);
    };
    dialogs_.optimize = [this](const QString& question) {
        return QMessageBox::question(this, "Brushvale", question,
                                     QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    };
    ApplyTexts();
}

CustomBrushWindow::~CustomBrushWindow() {
    // A worker still straightening is joined before the window's members go away, then any busy
    // condition this window still holds is dropped.
    if (worker_.joinable()) worker_.join();
    drawing_.RemoveBusyConditions(this);
}

void CustomBrushWindow::ApplyTexts() {
    setWindowTitle(Text(176));  // "Load custom brush"
    if (optimizing_)
        counter_->setText(ExtraText("brushes.optimizing", "Straightening the brushes..."));
}

void CustomBrushWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) ApplyTexts();
}

QString CustomBrushWindow::Counter() const {
    return counter_->text();
}

void CustomBrushWindow::ShowBrush(const RasterImage& brush, int number, int count) {
    // The black brush on white, its shape drawn by its alpha.
    QImage shown(kBrushPreviewWidth, kBrushPreviewHeight, QImage::Format_RGB32);
    shown.fill(Qt::white);
    {
        QPainter painter(&shown);
        painter.drawImage(shown.rect(), ToQImage(brush));
    }
    preview_->setPixmap(QPixmap::fromImage(shown));
    counter_->setText(QString::number(number) + "/" + QString::number(count));
}

void CustomBrushWindow::LoadBrushes() {
    // Nothing starts while the session is busy or a straightening runs, so the engine's set is not
    // changed under running work.
    if (drawing_.Busy() || optimizing_) return;
    // Stopping a pending close keeps the window open when a new load follows soon after an earlier
    // one ended.
    closeTimer_.stop();
    counter_->clear();
    preview_->clear();
    show();
    raise();
    const QStringList files = dialogs_.brushFiles(folder_);
    EngineSession& engine = drawing_.Engine();
    if (files.isEmpty()) {
        // No brush chosen: the standard brushes paint.
        engine.SetBrushSetInUse(false);
        CloseSoon();
        return;
    }
    std::vector<std::string> paths;
    for (const QString& f : files) paths.push_back(f.toStdString());
    // The set is read by the previews on the worker: none may run while it changes.
    drawing_.CancelPreview();
    drawing_.Job().WaitIdle();
    // A failing load is reported and the window closes soon; the remembered folder keeps its old
    // value.
    if (Status s = LoadCustomBrushFor(engine, kBrushSetStyle, paths); !s.ok()) {
        drawing_.Report(s);
        CloseSoon();
        return;
    }
    // Only a successful load moves the folder the dialog starts in, to that of the first chosen
    // file.
    folder_ = QFileInfo(files.first()).absolutePath();
    const std::vector<RasterImage>& set = engine.BrushSet();
    const int count = static_cast<int>(set.size());
    for (int i = 0; i < count; ++i) {
        ShowBrush(set[static_cast<size_t>(i)], i + 1, count);
        // Lets each brush be painted before the next replaces it, with user input held back, so
        // the whole set is shown in sequence rather than only the last.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    // The blanks centre the question in its box.
    const QString question =
        count == 1 ? "                  Optimize brush?" : "                Optimize brushes?";
    if (dialogs_.optimize(question))
        OptimizeBrushes();
    else
        CloseSoon();
}

void CustomBrushWindow::OptimizeBrushes() {
    EngineSession& engine = drawing_.Engine();
    // Returns at once when a straightening already runs or the brush set is not in use, so a
    // second worker never starts.
    if (optimizing_ || !engine.BrushSetInUse()) return;
    drawing_.CancelPreview();
    drawing_.Job().WaitIdle();
    optimizing_ = true;
    // While optimizing_ stays true the session counts as busy, which LoadBrushes checks; Optimized
    // clears it.
    drawing_.AddBusyCondition(this, [this] { return optimizing_; });
    busy_->show();
    ApplyTexts();
    // A thread left over from an earlier run must be joined first, since assigning to a joinable
    // std::thread terminates the program.
    if (worker_.joinable()) worker_.join();
    worker_ = std::thread([this, &engine] {
        engine.OptimizeBrushSet();
        // The result comes back through a queued call, so Optimized and every widget change run on
        // the window's thread, not the worker's.
        QMetaObject::invokeMethod(
            this, [this] { Optimized(); }, Qt::QueuedConnection);
    });
}

void CustomBrushWindow::Optimized() {
    // The worker posts this call as its last step, so the join returns promptly.
    worker_.join();
    optimizing_ = false;
    drawing_.RemoveBusyConditions(this);
    busy_->hide();
    // Shows the straightened set the same way the load did.
    const std::vector<RasterImage>& set = drawing_.Engine().BrushSet();
    const int count = static_cast<int>(set.size());
    for (int i = 0; i < count; ++i) {
        ShowBrush(set[static_cast<size_t>(i)], i + 1, count);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    CloseSoon();
}

void CustomBrushWindow::CloseSoon() {
    closeTimer_.start();
}

void CustomBrushWindow::closeEvent(QCloseEvent* event) {
    // The straightening changes the set in place: it ends before the window does.
    if (optimizing_) {
        event->ignore();
        return;
    }
    event->accept();
    // Done follows every accepted close, whichever path started it.
    Q_EMIT Done();
}

}  // namespace bv::ui
