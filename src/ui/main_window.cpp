/*
 * Hosts the picture panels, menus, tool bar and status progress panel, and answers the
 * DrawingSession as its listener. A render request only starts dispatchTimer_. RenderDispatcher
 * then starts the session's render once no preview runs, partial pictures arrive through
 * RenderPartialShared, and RenderFinished records the outcome and restores the zoom. Three timers
 * poll what has no event of its own: the mouse near the status bar for the stop marker, the window
 * frame while placing, and the pending render. Most commands return early while Busy(); settings
 * come in through SetSettings and go out through CollectSettings when the window closes.
 */
#include "ui/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenuBar>
#include <QMimeData>
#include <QMoveEvent>
#include <QScreen>
#include <QStatusBar>
#include <algorithm>

#include "core/progress.h"
#include "document/finishing_settings.h"
#include "ui/file_commands.h"
#include "ui/full_screen_preview.h"
#include "ui/image_convert.h"
#include "ui/menus/appearance_menu.h"
#include "ui/menus/edit_menu.h"
#include "ui/menus/file_menu.h"
#include "ui/menus/help_menu.h"
#include "ui/menus/language_menu.h"
#include "ui/menus/picture_menus.h"
#include "ui/menus/processing_bar.h"
#include "ui/menus/tool_bar.h"
#include "ui/picture_panels.h"
#include "ui/progress_panel.h"
#include "ui/shared_picture.h"
#include "ui/window_style.h"
#include "ui/window_texts.h"
#include "ui_main_window.h"

namespace bv::ui {

namespace {
// How long the long-filenames message stays in the status bar.
constexpr int kStatusMessageMs = 3000;
}  // namespace

// Example: available area 0,0 1920x1040, margins 1,30,1,1, client at 1500,100 sized 800x600. The
// room of 1918x1009 keeps the size. The right edge 2299 passes 1918, so the client moves left to
// 1119. The top of 100 already clears the 30 of the title bar, giving 1119,100 800x600.
QRect FitFrameInto(const QRect& client, const QMargins& frame, const QRect& available) {
    const int roomWidth = available.width() - frame.left() - frame.right();
    const int roomHeight = available.height() - frame.top() - frame.bottom();
    QRect fitted(client.topLeft(),
                 QSize(std::min(client.width(), roomWidth), std::min(client.height(), roomHeight)));
    // Right and bottom first, so that a frame larger than the room keeps its
    // title bar and left border on the screen.
    const int right = available.right() - frame.right();
    const int bottom = available.bottom() - frame.bottom();
    if (fitted.right() > right) fitted.moveRight(right);
    if (fitted.bottom() > bottom) fitted.moveBottom(bottom);
    if (fitted.left() < available.left() + frame.left())
        fitted.moveLeft(available.left() + frame.left());
    if (fitted.top() < available.top() + frame.top()) fitted.moveTop(available.top() + frame.top());
    return fitted;
}

MainWindow::MainWindow(DrawingSession& drawing, QWidget* parent)
    : QMainWindow(parent),
      ui_(std::make_unique<Ui::MainWindow>()),
      drawing_(drawing),
      files_(std::make_unique<FileCommands>(*this)) {
    // setupUi comes first: centralArea, centralLayout and toolBar exist only after it.
    ui_->setupUi(this);
    setWindowIcon(QIcon(":/brushvale.png"));
    panels_ = new PicturePanels(ui_->centralArea);
    ui_->centralLayout->addWidget(panels_);
    dialogs_ = StandardDialogs(this);
    BuildMenus();
    // Built after BuildMenus, whose edit and help menus it takes.
    toolBar_ = std::make_unique<MainToolBar>(*this, ui_->toolBar, *files_, *editMenu_, *helpMenu_);
    // The progress panel must exist before the timers, ImagesChanged and RefreshLabels, which all
    // use progress_.
    BuildStatusPanel();
    ConnectPictureMenus(*this, *files_, *editMenu_);
    ConnectPanels();
    // The stop marker shows itself when the mouse comes near the status panel.
    markerTimer_.setInterval(kStopMarkerCheckMs);
    connect(&markerTimer_, &QTimer::timeout, this, &MainWindow::UpdateStopMarker);
    markerTimer_.start();
    // The window manager frames the window some time after it is shown, and
    // tells so without an event of its own: the frame is checked meanwhile.
    placingTimer_.setInterval(kFrameCheckMs);
    // Each tick refits the frame; placing_ and the timer end once kFramePlacingMs have passed
    // since PlaceOnScreen.
    connect(&placingTimer_, &QTimer::timeout, this, [this] {
        FitFrameOnScreen();
        if (placingClock_.hasExpired(kFramePlacingMs)) {
            placing_ = false;
            placingTimer_.stop();
        }
    });
    dispatchTimer_.setInterval(kRenderDispatchDelayMs);
    connect(&dispatchTimer_, &QTimer::timeout, this, &MainWindow::RenderDispatcher);
    // The listener, the busy condition and the failure sink all call into this window; the
    // destructor removes each of them.
    drawing_.AddListener(this);
    drawing_.AddBusyCondition(this, [this] { return panels_->CropModeActive(); });
    drawing_.SetFailureSink([this](const Status& status) { Report(status); });
    // Fills both panels, the labels and the undo and redo commands from the document before any
    // event arrives.
    ImagesChanged(true, true);
    RefreshLabels();
    HistoryCommandsChanged(Doc().UndoEnabled(), Doc().RedoEnabled());
    ApplyTexts();
}

void MainWindow::ApplyTexts() {
    ui_->toolBar->setWindowTitle(ExtraText("main.tools", "Tools"));
    fileMenu_->ApplyTexts();
    editMenu_->ApplyTexts();
    helpMenu_->ApplyTexts();
    processingBar_->ApplyTexts();
    toolBar_->ApplyTexts();
}

void MainWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) ApplyTexts();
}

MainWindow::~MainWindow() {
    drawing_.SetFailureSink({});
    drawing_.RemoveBusyConditions(this);
    drawing_.RemoveListener(this);
}

void MainWindow::BuildMenus() {
    fileMenu_ = std::make_unique<FileMenu>(*this, *files_);
    editMenu_ = std::make_unique<EditMenu>(*this, *files_);
    helpMenu_ = std::make_unique<HelpMenu>(*this);
    // The menu bar's order; the processing bar gets the same menus and the save action.
    const QList<QMenu*> menus = {fileMenu_->Menu(), editMenu_->Menu(), helpMenu_->Menu()};
    for (QMenu* menu : menus) menuBar()->addMenu(menu);
    processingBar_ =
        std::make_unique<ProcessingBar>(*this, *files_, menus, fileMenu_->SaveAction());
}

void MainWindow::ConnectPanels() {
    // The panels ask the window's Busy before acting.
    panels_->SetBusyCheck([this] { return Busy(); });
    connect(panels_, &PicturePanels::CropAsked, this, [this](const CropRectangle& rect) {
        // Cropping the source asks for confirmation first; a refusal changes nothing.
        if (!dialogs_.confirm("Brushvale", Text(text_row::kCropQuestion))) return;
        Report(Doc().CropSource(rect));
    });
    connect(panels_, &PicturePanels::CropFailed, this,
            [this](const QString& message) { dialogs_.inform(message); });
    connect(panels_, &PicturePanels::FullScreenAsked, this, [this](const QImage& picture) {
        if (!Busy()) ShowFullScreenPreview(picture, this);
    });
}

void MainWindow::BuildStatusPanel() {
    progress_ = new ProgressPanel(this);
    statusBar()->addWidget(progress_, 1);
    connect(progress_->Track(), &StopTrack::PercentageDragged, this, [this](int percentage) {
        // True only during the call. If the session reports the new percentage back at once,
        // StopPercentageChanged leaves the dragged marker where it is.
        draggingStop_ = true;
        drawing_.SetStopPercentage(percentage);
        draggingStop_ = false;
    });
}

void MainWindow::SetProcessing(bool processing) {
    processingBar_->SetProcessing(processing);
}

void MainWindow::UpdateStopMarker() {
    // Polled by markerTimer_: compares the cursor's height in window coordinates with the status
    // bar's top.
    const int mouseY = mapFromGlobal(QCursor::pos()).y();
    progress_->Track()->SetMarkerShown(
        StopMarkerVisible(mouseY, statusBar()->geometry().top(), progress_->Displaying()));
}

void MainWindow::SetLongFileNames(bool on) {
    longFileNames_ = on;
    statusBar()->showMessage(on ? ExtraText("main.long_names_on", "Long filenames ON")
                                : ExtraText("main.long_names_off", "Long filenames OFF"),
                             kStatusMessageMs);
}

void MainWindow::PlaceOnScreen(const QRect& client) {
    setGeometry(client);
    // Opens the placing period, in which moves, resizes and placingTimer_ all refit the frame.
    placing_ = true;
    placingClock_.start();
    placingTimer_.start();
    FitFrameOnScreen();
}

void MainWindow::FitFrameOnScreen() {
    // The window manager decides these geometries; refitting them would undo its choice.
    if (isMaximized() || isFullScreen() || isMinimized()) return;
    const QScreen* shownOn = screen();
    if (!shownOn) return;
    const QRect client = geometry();
    const QRect frame = frameGeometry();
    // The frame's margins are the differences between the frame and client geometries; they are
    // zero until the window is framed.
    const QMargins margins(client.left() - frame.left(), client.top() - frame.top(),
                           frame.right() - client.right(), frame.bottom() - client.bottom());
    const QRect fitted = FitFrameInto(client, margins, shownOn->availableGeometry());
    // Set only on a change, so the move and resize events it causes during placing settle instead
    // of repeating.
    if (fitted != client) setGeometry(fitted);
}

void MainWindow::Report(const Status& status) {
    // An ok status shows nothing, so callers can pass every status here.
    if (status.ok()) return;
    dialogs_.inform(QString::fromStdString(status.message()));
}

void MainWindow::ShowParameters() {
    if (Busy()) return;
    // The window opens nothing itself; whoever listens to ToolWindowAsked does.
    Q_EMIT ToolWindowAsked(ToolWindow::DrawingParameters);
}

void MainWindow::ToggleRetouch() {
    if (Busy()) return;
    Q_EMIT ToolWindowAsked(ToolWindow::Retouch);
}

void MainWindow::ResetSplit() {
    panels_->SetSplitOffset(0);
}

void MainWindow::SetWindowStyle(int style) {
    // The style is normalised first, and the stored one is what CollectSettings saves.
    // WindowStyleChanging and WindowStyleChanged bracket the restyling.
    windowStyle_ = NormalisedWindowStyle(style);
    Q_EMIT WindowStyleChanging();
    // Applied to the application only when its object is a QApplication.
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        ApplyWindowStyle(*app, windowStyle_);
    panels_->SetWindowStyle(windowStyle_);
    toolBar_->RefreshIcons(windowStyle_);
    helpMenu_->Appearance().CheckCurrentStyle(windowStyle_);
    Q_EMIT WindowStyleChanged();
}

void MainWindow::CycleWindowStyle() {
    if (Busy()) return;
    SetWindowStyle(NextWindowStyle(windowStyle_));
}

void MainWindow::StartCropMode() {
    if (Busy()) return;
    panels_->StartCropMode();
}

// ---- the render ----

void MainWindow::Draw() {
    // Only asks the session; the render itself starts from RenderDispatcher.
    drawing_.RequestRender();
}

void MainWindow::RenderRequested() {
    // Runs RenderDispatcher every kRenderDispatchDelayMs until the request is taken or gone.
    dispatchTimer_.start();
    activateWindow();
}

void MainWindow::RenderDispatcher() {
    // With no request left, the timer stops.
    if (!drawing_.RenderRequestPending()) return dispatchTimer_.stop();
    // A preview still running delays the render; the timer fires again.
    if (drawing_.PreviewRunning()) return;
    dispatchTimer_.stop();
    // The zoom from before the render comes back in RenderFinished; meanwhile the render is shown
    // at 100 %.
    zoomBeforeRender_ = panels_->Zoom();
    drawnSoFar_.reset();
    Result<uint64_t> started = drawing_.StartRequestedRender();
    // The timer is already stopped, so a refused start is reported and not retried.
    if (!started.ok()) return Report(started.status());
    panels_->SetZoom(100);
    panels_->CentreBoth();
}

void MainWindow::RenderPartialShared(const std::shared_ptr<const RasterImage>& drawnSoFar) {
    // Shared with the session, not copied: a partial picture costs the GUI
    // thread only the repaint.
    drawnSoFar_ = drawnSoFar;
    panels_->SetResult(SharedPictureImage(drawnSoFar));
}

void MainWindow::RenderFinished(const JobOutcome& outcome) {
    // ProgressEnded or InterruptConfirmed may already have ended the panel; it is ended only once.
    if (progress_->Displaying()) {
        progress_->Ended();
        SetProcessing(false);
    }
    drawnSoFar_.reset();
    // Whatever was drawn is kept and recorded: a finished drawing, an interrupted
    // one, or the part drawn before a failure.
    const bool failed = !outcome.status.ok();
    // Example: a failure before any stroke gives an empty picture or the unchanged result. The
    // result panel is then only reloaded from the document, replacing the partial picture shown,
    // and nothing enters the history. A failure after some strokes is recorded like a finished
    // render.
    if (failed && (outcome.picture.empty() || outcome.picture.SamePixels(Doc().ResultImage())))
        ImagesChanged(false, true);
    else
        Report(Doc().RecordRender(outcome.picture, drawing_.StyleName(), outcome.historySnapshot));
    // Restores the zoom saved by RenderDispatcher.
    panels_->SetZoom(zoomBeforeRender_);
    panels_->CentreBoth();
    RefreshLabels();
    if (failed) {
        Report(outcome.status);
        // A failure counts as not finished: RenderDone gets true, as for a cancel, and the
        // parameters window is not asked for.
        Q_EMIT RenderDone(true);
        return;
    }
    // The parameters window comes back after a finished render and after an interruption.
    if ((outcome.cancelled || outcome.windows.reopenParametersWindow) && isVisible())
        Q_EMIT ToolWindowAsked(ToolWindow::DrawingParameters);
    // Frame and text finishing failures are reported after the picture is recorded, each as its
    // own message.
    if (!outcome.finalize.frame.ok()) Report(outcome.finalize.frame);
    if (!outcome.finalize.text.ok()) Report(outcome.finalize.text);
    Q_EMIT RenderDone(outcome.cancelled);
}

void MainWindow::InterruptRender() {
    drawing_.RequestInterrupt();
}

void MainWindow::CancelRender() {
    drawing_.CancelRender();
}

// ---- progress ----

void MainWindow::ProgressStarted() {
    progress_->Started();
    SetProcessing(true);
}

void MainWindow::ProgressPosition(int percent) {
    progress_->Position(percent);
}

void MainWindow::ProgressEnded() {
    progress_->Ended();
    SetProcessing(false);
}

void MainWindow::InterruptConfirmed() {
    // The same as a normal end of progress: the panel closes and the processing bar leaves its
    // processing state.
    progress_->Ended();
    SetProcessing(false);
}

void MainWindow::InterruptDeclined() {
    // The user kept the render running, so the marker goes back to the default stop percentage.
    progress_->Track()->SetPercentage(ProgressReporter::kDefaultStopPercentage);
}

void MainWindow::StopPercentageChanged(int percentage) {
    // The marker being dragged already stands where the mouse put it.
    if (!draggingStop_) progress_->Track()->SetPercentage(percentage);
}

// ---- the pictures ----

void MainWindow::ShowAtFullSize() {
    panels_->SetZoom(100);
    panels_->CentreBoth();
}

void MainWindow::ZoomToFitLoaded() {
    // The wider panel decides the zoom, which never goes above 100, and both panels take it.
    PicturePanel* wider = panels_->SourcePanel()->width() >= panels_->ResultPanel()->width()
                              ? panels_->SourcePanel()
                              : panels_->ResultPanel();
    const int zoom = std::min(100, FitZoom(wider->size(), wider->Picture().size()));
    panels_->SetZoom(zoom);
    panels_->CentreBoth();
}

void MainWindow::ImagesChanged(bool source, bool result) {
    // Each side is a deep copy of the document's picture.
    if (source) panels_->SetSource(ToQImage(Doc().SourceImage()));
    if (result) panels_->SetResult(ToQImage(Doc().ResultImage()));
    // While retouching, the view stays where the user has put it.
    if (!retouchActive_) panels_->CentreBoth();
}

void MainWindow::LabelsChanged() {
    RefreshLabels();
}

void MainWindow::RefreshLabels() {
    progress_->SetFileInformation(QString::fromStdString(Doc().FileInformationText()));
    progress_->SetStyleLabel(QString::fromStdString(Doc().ResultStyleLabelText()));
}

void MainWindow::HistoryCommandsChanged(bool undoEnabled, bool redoEnabled) {
    editMenu_->HistoryCommandsChanged(undoEnabled, redoEnabled);
}

// ---- settings ----

void MainWindow::SetSettings(SettingsFile settings, std::string path) {
    // The settings are kept whole, so CollectSettings writes back the fields the window does not
    // manage.
    settings_ = std::move(settings);
    settingsPath_ = std::move(path);
    longFileNames_ = settings_.saveParametersInFilename;
    Doc().SetOpenDirectory(settings_.openDirectory);
    EngineSession& engine = drawing_.Engine();
    engine.Frames() = FrameSettingsFromStored(settings_.frames);
    // The stored text settings are read onto the engine's current ones.
    engine.Text() = TextSettingsFromStored(settings_.text, engine.Text());
    SetWindowStyle(settings_.windowStyle);
    // Marks the stored language as current in the language menu, which CollectSettings reads back.
    helpMenu_->Languages().SetCurrent(QString::fromStdString(settings_.language));
}

SettingsFile MainWindow::CollectSettings() const {
    SettingsFile s = settings_;
    // A maximised window keeps the stored normal geometry, so restoring it gives the former size.
    s.maximised = isMaximized();
    if (!s.maximised) {
        const QRect g = geometry();
        s.window = {g.left(), g.top(), g.width(), g.height()};
    }
    s.openDirectory = drawing_.Doc().OpenDirectory();
    s.saveParametersInFilename = longFileNames_;
    // Always saved as on.
    s.updateCheck = true;
    const FinishingOptions& f = drawing_.Parameters().finishing;
    s.textureIndex = f.textureIndex;
    s.textureStrength = f.textureStrength;
    s.windowStyle = windowStyle_;
    // The language in use; before any was applied the settings' stays.
    const QString& language = helpMenu_->Languages().Current();
    if (!language.isEmpty()) s.language = language.toStdString();
    EngineSession& engine = drawing_.Engine();
    StoreFrameSettings(engine.Frames(), s.frames);
    StoreTextSettings(engine.Text(), s.text);
    return s;
}

// ---- window events ----

void MainWindow::closeEvent(QCloseEvent* event) {
    // The preview and the render stop before the settings are collected.
    drawing_.CancelPreview();
    drawing_.CancelRender();
    // The user is told when the settings cannot be written; the window closes all the same.
    if (!settingsPath_.empty()) Report(WriteSettingsFile(settingsPath_, CollectSettings()));
    Q_EMIT Closing();
    event->accept();
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        // Esc asks its own form of the question: Cancel leaves the stop percentage alone.
        drawing_.RequestInterrupt(true);
        return;
    }
    // The other keys act only while no render runs.
    if (Busy()) return;
    const int w = panels_->width();
    const bool keypad = event->modifiers().testFlag(Qt::KeypadModifier);
    switch (event->key()) {
        case Qt::Key_End:
            SetLongFileNames(!longFileNames_);
            return;
        case Qt::Key_Right:
            // Sweeps the split far to one side: for a 1000-pixel-wide panel area, Right goes to
            // -490 and Left to 490.
            panels_->SweepSplitTo(10 - w / 2);
            return;
        case Qt::Key_Left:
            panels_->SweepSplitTo(w / 2 - 10);
            return;
        case Qt::Key_Insert:
            CycleWindowStyle();
            return;
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Space:
            // Centres the split.
            panels_->SetSplitOffset(0);
            return;
        case Qt::Key_Plus:
        case Qt::Key_Minus:
            // Only the keypad's plus and minus zoom; the other plus and minus keys go to
            // QMainWindow.
            if (!keypad) break;
            // Held down, the key repeats: a continuous zoom whose step grows.
            keyZoomTick_ = event->isAutoRepeat() ? keyZoomTick_ + 1 : 1;
            panels_->SetContinuousZoom(true);
            panels_->SetZoom(event->key() == Qt::Key_Plus
                                 ? ZoomInStep(panels_->Zoom(), keyZoomTick_)
                                 : ZoomOutStep(panels_->Zoom(), keyZoomTick_));
            return;
        default:
            break;
    }
    QMainWindow::keyPressEvent(event);
}

void MainWindow::keyReleaseEvent(QKeyEvent* event) {
    // A real release, not one of the key repeat's, ends the continuous zoom and restarts the step
    // growth at 1.
    if ((event->key() == Qt::Key_Plus || event->key() == Qt::Key_Minus) && !event->isAutoRepeat()) {
        keyZoomTick_ = 1;
        panels_->SetContinuousZoom(false);
        return;
    }
    QMainWindow::keyReleaseEvent(event);
}

void MainWindow::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    if (placing_) FitFrameOnScreen();
    // Moved is emitted for every move, whether placing or not.
    Q_EMIT Moved();
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    if (placing_) FitFrameOnScreen();
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    // Without acceptance Qt delivers no drop, so nothing can be dropped while busy.
    if (event->mimeData()->hasUrls() && !Busy()) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile()) paths << url.toLocalFile();
    files_->Drop(paths);
    event->acceptProposedAction();
}

}  // namespace bv::ui
