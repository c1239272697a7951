#include "ui/main_window.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QProgressBar>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

#include "core/progress.h"
#include "document/finishing_settings.h"
#include "ui/file_commands.h"
#include "ui/full_screen_preview.h"
#include "ui/image_convert.h"
#include "ui/parameters_window.h"
#include "ui/picture_panels.h"
#include "ui/platform/update_check.h"
#include "ui/platform/web_page.h"
#include "ui/progress_panel.h"
#include "ui/render_controller.h"
#include "ui/tool_icons.h"
#include "ui/window_style.h"
#include "ui/window_texts.h"
#include "ui/zoom_field.h"
#include "ui_main_window.h"

namespace bv::ui {

MainWindow::MainWindow(Document& document, RenderController& controller, QWidget* parent)
    : QMainWindow(parent),
      ui_(std::make_unique<Ui::MainWindow>()),
      document_(document),
      controller_(controller),
      files_(std::make_unique<FileCommands>(*this)) {
    ui_->setupUi(this);
    setWindowIcon(QIcon(":/brushvale.png"));
    panels_ = new PicturePanels(ui_->centralArea);
    ui_->centralLayout->addWidget(panels_);
    DefaultDialogs();
    BuildMenus();
    BuildToolBar();
    BuildStatusPanel();
    BuildContextMenus();
    ConnectPanels();
    parameters_ = new ParametersWindow(*this);
    ConnectRender();
    // The stop marker shows itself when the mouse comes near the status panel.
    markerTimer_.setInterval(kStopMarkerCheckMs);
    connect(&markerTimer_, &QTimer::timeout, this, &MainWindow::UpdateStopMarker);
    markerTimer_.start();
    dispatchTimer_.setInterval(kRenderDispatchDelayMs);
    connect(&dispatchTimer_, &QTimer::timeout, this, &MainWindow::RenderDispatcher);
    document_.SetObserver(this);
    document_.AttachRenderState(&controller_.Session().State());
    document_.SetStyleNameSource([this] { return parameters_->StyleName(); });
    ImagesChanged(true, true);
    RefreshLabels();
    HistoryCommandsChanged(document_.UndoEnabled(), document_.RedoEnabled());
}

MainWindow::~MainWindow() {
    document_.SetObserver(nullptr);
}

void MainWindow::DefaultDialogs() {
    dialogs_.openFile = [this](const QString& folder) {
        return QFileDialog::getOpenFileName(this, Text(text_row::kOpen), folder, kOpenFilter);
    };
    dialogs_.saveFile = [this](const QString& folder, const QString& proposed) {
        QFileDialog dialog(this, Text(text_row::kSaveAs), folder);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setNameFilters(QString(kSaveFilters).split(";;"));
        dialog.setDefaultSuffix("jpg");
        // The overwrite question is asked by the save itself, after the extension rule.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        dialog.selectFile(proposed);
        SaveChoice choice;
        choice.accepted = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
        choice.fileName = choice.accepted ? dialog.selectedFiles().first().toStdString()
                                          : QDir(folder).filePath(proposed).toStdString();
        const int filter = dialog.nameFilters().indexOf(dialog.selectedNameFilter());
        choice.filter = static_cast<SaveFilter>(std::max(0, filter) + 1);
        return choice;
    };
    dialogs_.confirm = [this](const QString& title, const QString& text) {
        return QMessageBox::warning(this, title, text, QMessageBox::Ok | QMessageBox::Cancel,
                                    QMessageBox::Cancel) == QMessageBox::Ok;
    };
    dialogs_.inform = [this](const QString& text) {
        QMessageBox::information(this, "Brushvale", text);
    };
}

QAction* MainWindow::AddAction(QMenu* menu, const QString& text, const QKeySequence& key,
                               std::function<void()> slot) {
    QAction* action = menu->addAction(text);
    if (!key.isEmpty()) action->setShortcut(key);
    connect(action, &QAction::triggered, this, [slot = std::move(slot)] { slot(); });
    return action;
}

void MainWindow::BuildMenus() {
    QMenuBar* bar = menuBar();
    QMenu* file = new QMenu("&" + Text(text_row::kFileMenu), this);
    AddAction(file, Text(text_row::kOpen), QKeySequence("Ctrl+O"), [this] {
        files_->Open();
    })->setObjectName("openAction");
    saveAction_ =
        AddAction(file, Text(text_row::kSaveAs), QKeySequence::Save, [this] { files_->Save(); });
    saveAction_->setObjectName("saveAction");
    file->addSeparator();
    AddAction(file, Text(text_row::kQuit), QKeySequence("Ctrl+Q"), [this] { close(); });

    QMenu* edit = new QMenu("&" + Text(text_row::kEditMenu), this);
    undoAction_ =
        AddAction(edit, Text(text_row::kUndo), QKeySequence("Ctrl+Z"), [this] { Undo(); });
    redoAction_ =
        AddAction(edit, Text(text_row::kRedo), QKeySequence("Ctrl+Alt+Z"), [this] { Redo(); });
    undoAction_->setObjectName("undoAction");
    redoAction_->setObjectName("redoAction");
    edit->addSeparator();
    AddAction(edit, Text(text_row::kCopy), QKeySequence("Ctrl+C"), [this] { files_->Copy(); });
    AddAction(edit, Text(text_row::kPaste), QKeySequence("Ctrl+V"), [this] { files_->Paste(); });
    AddAction(edit, Text(text_row::kUseDrawingAsSource), QKeySequence("F12"), [this] { Swap(); });
    AddAction(edit, Text(text_row::kWallpaper), QKeySequence("Ctrl+W"),
              [this] { files_->Wallpaper(); });
    edit->addSeparator();
    AddAction(edit, Text(text_row::kRotateRight), QKeySequence("R"), [this] { RotateRight(); });
    AddAction(edit, Text(text_row::kRotateLeft), QKeySequence("L"), [this] { RotateLeft(); });
    AddAction(edit, Text(text_row::kAutomaticContrast), QKeySequence("Ctrl+A"),
              [this] { AutomaticContrast(); });
    AddAction(edit, Text(text_row::kInvertColours), QKeySequence("Ctrl+I"),
              [this] { InvertImages(); });
    edit->addSeparator();
    AddAction(edit, Text(text_row::kDrawingParametersMenu), QKeySequence("F10"),
              [this] { ShowParameters(); });

    QMenu* help = new QMenu("&" + Text(text_row::kHelpMenu), this);
    AddAction(help, Text(text_row::kOnlineHelp), QKeySequence("F1"), [this] { AskOnlineHelp(); });
    AddAction(help, "Check for update", QKeySequence("Ctrl+U"), [this] { CheckForUpdate(false); });
    QMenu* appearance = help->addMenu("Appearance");
    auto* styles = new QActionGroup(this);
    for (int style : {kCharcoalWindowStyle, kSlateWindowStyle, kObsidianWindowStyle}) {
        QAction* action = AddAction(appearance, WindowStyleMenuName(style), {}, [this, style] {
            if (Busy()) return CheckCurrentStyle();  // refused: the mark goes back
            SetWindowStyle(style);
        });
        action->setCheckable(true);
        action->setData(style);
        action->setObjectName(QString("style%1Action").arg(WindowStyleMenuName(style)));
        styles->addAction(action);
        styleActions_.push_back(action);
    }
    AddAction(help, Text(text_row::kAbout), {}, [this] { ShowAbout(); });
    mainMenus_ = {file, edit, help};
    for (QMenu* menu : mainMenus_) bar->addMenu(menu);

    // The processing bar that replaces the menus while a render runs.
    QAction* interrupt = bar->addAction(Text(text_row::kInterrupt));
    connect(interrupt, &QAction::triggered, this, &MainWindow::InterruptRender);
    saveNowAction_ = bar->addAction("Save the current image (Ctrl+S)");
    saveNowAction_->setObjectName("saveNowAction");
    connect(saveNowAction_, &QAction::triggered, this, [this] { files_->SaveInProgress(); });
    processingActions_ = {interrupt, saveNowAction_};
    SetProcessingBar(false);
}

namespace {

constexpr int kHeldZoomTickMs = 10;

// A zoom button: held down with any button but the right one it zooms on every
// tick of a timer, the step growing with the tick count; a right click makes
// one large step.
class HeldZoomButton : public QToolButton {
  public:
    HeldZoomButton(QWidget* parent, std::function<void(int tick)> held,
                   std::function<void()> rightClick, std::function<void(bool)> running)
        : QToolButton(parent),
          held_(std::move(held)),
          rightClick_(std::move(rightClick)),
          running_(std::move(running)) {
        timer_.setInterval(kHeldZoomTickMs);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] { held_(tick_++); });
    }

  protected:
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::RightButton) {
            rightClick_();
            return;
        }
        setDown(true);
        tick_ = 1;
        running_(true);
        held_(tick_++);
        timer_.start();
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::RightButton || !timer_.isActive()) return;
        timer_.stop();
        tick_ = 1;
        setDown(false);
        running_(false);
    }

  private:
    std::function<void(int)> held_;
    std::function<void()> rightClick_;
    std::function<void(bool)> running_;
    QTimer timer_;
    int tick_ = 1;
};

}  // namespace

int RightClickZoomOut(int zoom) {
    if (zoom > 100) return zoom - 100;
    if (zoom > 14) return zoom - 10;
    return zoom;
}

int RightClickZoomIn(int zoom) {
    return zoom <= 900 ? zoom + 100 : zoom;
}

QAction* MainWindow::AddTool(ToolIcon icon, const QString& hint, std::function<void()> slot) {
    QAction* action = ui_->toolBar->addAction(hint);
    action->setToolTip(hint);
    connect(action, &QAction::triggered, this, [slot = std::move(slot)] { slot(); });
    toolActions_.push_back({action, icon});
    return action;
}

QToolButton* MainWindow::AddZoomTool(ToolIcon icon, const QString& hint, QToolButton* button) {
    button->setToolTip(hint);
    button->setAutoRaise(true);
    button->setIconSize(QSize(32, 32));
    ui_->toolBar->addWidget(button);
    toolButtons_.push_back({button, icon});
    return button;
}

void MainWindow::RefreshToolIcons() {
    const bool light = DarkWindowStyle(windowStyle_);
    for (const auto& [action, icon] : toolActions_) action->setIcon(ToolBarIcon(icon, light));
    for (const auto& [button, icon] : toolButtons_) button->setIcon(ToolBarIcon(icon, light));
}

void MainWindow::BuildToolBar() {
    QToolBar* tools = ui_->toolBar;
    tools->setIconSize(QSize(32, 32));
    AddTool(ToolIcon::Open, Text(text_row::kOpen), [this] { files_->Open(); });
    AddTool(ToolIcon::Save, Text(text_row::kSaveAs), [this] { files_->Save(); });
    AddTool(ToolIcon::Copy, Text(text_row::kCopy), [this] { files_->Copy(); });
    AddTool(ToolIcon::Paste, Text(text_row::kPaste), [this] { files_->Paste(); });
    QAction* undo = AddTool(ToolIcon::Undo, Text(text_row::kUndo), [this] { Undo(); });
    QAction* redo = AddTool(ToolIcon::Redo, Text(text_row::kRedo), [this] { Redo(); });
    connect(undoAction_, &QAction::changed, undo,
            [this, undo] { undo->setEnabled(undoAction_->isEnabled()); });
    connect(redoAction_, &QAction::changed, redo,
            [this, redo] { redo->setEnabled(redoAction_->isEnabled()); });
    AddTool(ToolIcon::Crop, Text(text_row::kCrop), [this] {
        StartCropMode();
    })->setObjectName("cropTool");
    AddTool(ToolIcon::Parameters, Text(text_row::kDrawingParameters), [this] {
        ShowParameters();
    })->setObjectName("parametersTool");
    AddTool(ToolIcon::About, Text(text_row::kAbout), [this] { ShowAbout(); });
    AddTool(ToolIcon::Help, Text(text_row::kOnlineHelp), [this] { AskOnlineHelp(); });

    auto* spacer = new QWidget(tools);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    tools->addWidget(spacer);
    auto running = [this](bool on) { panels_->SetContinuousZoom(on); };
    AddZoomTool(ToolIcon::ZoomOut, Text(text_row::kZoomOut),
                new HeldZoomButton(
                    tools, [this](int n) { panels_->SetZoom(ZoomOutStep(panels_->Zoom(), n)); },
                    [this] { panels_->SetZoom(RightClickZoomOut(panels_->Zoom())); }, running))
        ->setObjectName("zoomOutTool");
    auto* fit = AddZoomTool(ToolIcon::Zoom100, Text(text_row::kZoom100) + " (right click: fit)",
                            new QToolButton(tools));
    fit->setObjectName("zoom100Tool");
    fit->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(fit, &QToolButton::clicked, this, [this] {
        panels_->SetZoom(100);
        panels_->CentreBoth();
    });
    connect(fit, &QToolButton::customContextMenuRequested, this,
            [this] { panels_->FitToPanels(); });
    AddZoomTool(ToolIcon::ZoomIn, Text(text_row::kZoomIn),
                new HeldZoomButton(
                    tools, [this](int n) { panels_->SetZoom(ZoomInStep(panels_->Zoom(), n)); },
                    [this] { panels_->SetZoom(RightClickZoomIn(panels_->Zoom())); }, running))
        ->setObjectName("zoomInTool");
    zoomField_ = new ZoomField(tools);
    zoomField_->setObjectName("zoomField");
    zoomField_->setMinimumWidth(80);
    zoomField_->setMaximumWidth(90);
    zoomField_->ShowZoom(panels_->Zoom());
    tools->addWidget(zoomField_);
    connect(zoomField_, &ZoomField::ZoomTyped, panels_, &PicturePanels::SetZoom);
    connect(panels_, &PicturePanels::ZoomChanged, zoomField_, &ZoomField::ShowZoom);
    RefreshToolIcons();
}

void MainWindow::ShowAbout() {
    dialogs_.inform(QString("Brushvale %1\nTurns a photograph into a drawing or a painting.")
                        .arg(BRUSHVALE_VERSION_TEXT));
}

void MainWindow::AskOnlineHelp() {
    if (dialogs_.confirm("Brushvale", Text(text_row::kOnlineHelpQuestion)))
        OpenWebPage(kHomePageUrl);
}

void MainWindow::CheckForUpdate(bool silent) {
    FetchVersionFile(this, [this, silent](UpdateAnswer answer, const QString& site) {
        switch (answer) {
            case UpdateAnswer::NewerOnSite:
                if (dialogs_.confirm("", Text(text_row::kNewVersionQuestion) + " " + site + " ?"))
                    OpenWebPage(kDownloadPageUrl);
                break;
            case UpdateAnswer::UpToDate:
                if (!silent) dialogs_.inform(Text(text_row::kUpToDate));
                break;
            case UpdateAnswer::Unknown:
                if (!silent)
                    dialogs_.inform(
                        "The update check was not possible: the version file could "
                        "not be read.");
                break;
        }
    });
}

void MainWindow::ConnectPanels() {
    panels_->SetBusyCheck([this] { return Busy(); });
    connect(panels_, &PicturePanels::CropAsked, this, [this](const CropRectangle& rect) {
        if (!dialogs_.confirm("Brushvale", Text(text_row::kCropQuestion))) return;
        Report(document_.CropSource(rect));
    });
    connect(panels_, &PicturePanels::FullScreenAsked, this, [this](const QImage& picture) {
        if (!Busy()) ShowFullScreenPreview(picture, this);
    });
}

void MainWindow::BuildContextMenus() {
    connect(panels_->SourcePanel(), &PicturePanel::ContextMenuAsked, this, [this](QPoint at) {
        if (Busy()) return;
        QMenu menu(this);
        menu.addAction(Text(text_row::kOpen), this, [this] { files_->Open(); });
        menu.addAction(Text(text_row::kPaste), this, [this] { files_->Paste(); });
        menu.exec(at);
    });
    connect(panels_->ResultPanel(), &PicturePanel::ContextMenuAsked, this, [this](QPoint at) {
        if (Busy()) return;
        QMenu menu(this);
        menu.addAction(Text(text_row::kSaveAs), this, [this] { files_->Save(); });
        menu.addAction(Text(text_row::kCopy), this, [this] { files_->Copy(); });
        menu.addAction(Text(text_row::kUseDrawingAsSource), this, [this] { Swap(); });
        menu.exec(at);
    });
}

void MainWindow::BuildStatusPanel() {
    progress_ = new ProgressPanel(this);
    statusBar()->addWidget(progress_, 1);
    connect(progress_->Track(), &StopTrack::PercentageDragged, this,
            [this](int p) { controller_.Session().Reporter().SetStopPercentage(p); });
}

void MainWindow::ConnectRender() {
    connect(&controller_, &RenderController::ProgressStarted, this, [this] {
        progress_->Started();
        SetProcessingBar(true);
    });
    connect(&controller_, &RenderController::ProgressPosition, progress_, &ProgressPanel::Position);
    connect(&controller_, &RenderController::ProgressEnded, this, [this] {
        progress_->Ended();
        SetProcessingBar(false);
    });
    connect(&controller_, &RenderController::RenderPartial, this, [this](const QImage& picture) {
        drawnSoFar_ = FromQImage(picture);
        panels_->SetResult(picture);
    });
    connect(&controller_, &RenderController::RenderFinished, this, &MainWindow::OnRenderFinished);
    connect(&controller_, &RenderController::InterruptDeclined, this, [this] {
        progress_->Track()->SetPercentage(ProgressReporter::kDefaultStopPercentage);
    });
    connect(&controller_, &RenderController::InterruptConfirmed, this, [this] {
        progress_->Ended();
        SetProcessingBar(false);
    });
}

void MainWindow::SetProcessingBar(bool processing) {
    for (QMenu* menu : mainMenus_) menu->menuAction()->setVisible(!processing);
    for (QAction* action : processingActions_) action->setVisible(processing);
    // Ctrl+S saves the drawing, or during a render the picture drawn so far.
    saveAction_->setShortcut(processing ? QKeySequence() : QKeySequence(QKeySequence::Save));
    saveNowAction_->setShortcut(processing ? QKeySequence(QKeySequence::Save) : QKeySequence());
}

bool MainWindow::Busy() const {
    return controller_.RenderInFlight() || controller_.Session().State().busy ||
           dispatchTimer_.isActive() || panels_->CropModeActive();
}

void MainWindow::UpdateStopMarker() {
    const int mouseY = mapFromGlobal(QCursor::pos()).y();
    progress_->Track()->SetMarkerShown(
        StopMarkerVisible(mouseY, statusBar()->geometry().top(), progress_->Displaying()));
}

void MainWindow::SetLongFileNames(bool on) {
    longFileNames_ = on;
    statusBar()->showMessage(on ? "Long filenames ON" : "Long filenames OFF", 3000);
}

void MainWindow::Report(const Status& status) {
    if (status.ok()) return;
    dialogs_.inform(QString::fromStdString(status.message()));
}

void MainWindow::Undo() {
    if (Busy()) return;
    Report(document_.undo());
}

void MainWindow::Redo() {
    if (Busy()) return;
    Report(document_.redo());
}

void MainWindow::Swap() {
    if (Busy()) return;
    Report(document_.Swap());
}

void MainWindow::RotateLeft() {
    if (Busy()) return;
    Report(document_.RotateLeft());
}

void MainWindow::RotateRight() {
    if (Busy()) return;
    Report(document_.RotateRight());
}

void MainWindow::AutomaticContrast() {
    if (Busy()) return;
    Report(document_.AutomaticContrast());
}

void MainWindow::InvertImages() {
    if (Busy()) return;
    Report(document_.InvertImages());
}

void MainWindow::ShowParameters() {
    if (Busy()) return;
    parameters_->ShowNextToMain();
}

void MainWindow::ResetSplit() {
    panels_->SetSplitOffset(0);
}

void MainWindow::SetWindowStyle(int style) {
    windowStyle_ = NormalisedWindowStyle(style);
    // The parameters window is hidden during the switch and comes back after it.
    const bool parametersShown =
        parameters_ && parameters_->isVisible() && !parameters_->Minimised();
    if (parametersShown) parameters_->hide();
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        ApplyWindowStyle(*app, windowStyle_);
    panels_->SetWindowStyle(windowStyle_);
    RefreshToolIcons();
    CheckCurrentStyle();
    if (parametersShown) parameters_->ShowNextToMain();
}

void MainWindow::CheckCurrentStyle() {
    for (QAction* action : styleActions_)
        action->setChecked(action->data().toInt() == windowStyle_);
}

void MainWindow::CycleWindowStyle() {
    if (Busy()) return;
    SetWindowStyle(NextWindowStyle(windowStyle_));
}

void MainWindow::StartCropMode() {
    if (Busy()) return;
    panels_->StartCropMode();
}

void MainWindow::Draw() {
    if (Busy()) return;
    controller_.Job().CancelPreview();
    dispatchTimer_.start();
    parameters_->hide();
    activateWindow();
}

void MainWindow::RenderDispatcher() {
    // A preview still running delays the render; the timer fires again.
    if (controller_.Job().PreviewRunning()) return;
    dispatchTimer_.stop();
    RenderSnapshot snapshot;
    snapshot.source = document_.SourceImage();
    snapshot.result = document_.ResultImage();
    snapshot.params = controller_.Session().Parameters();
    snapshot.frames = controller_.Session().Frames();
    snapshot.text = controller_.Session().Text();
    zoomBeforeRender_ = panels_->Zoom();
    drawnSoFar_ = RasterImage();
    Result<uint64_t> started = controller_.StartRender(std::move(snapshot));
    if (!started.ok()) return Report(started.status());
    panels_->SetZoom(100);
    panels_->CentreBoth();
}

void MainWindow::OnRenderFinished(const JobOutcome& outcome) {
    if (progress_->Displaying()) {
        progress_->Ended();
        SetProcessingBar(false);
    }
    drawnSoFar_ = RasterImage();
    // Whatever was drawn is kept and recorded: a finished drawing, an interrupted
    // one, or the part drawn before a failure.
    const bool failed = !outcome.status.ok();
    if (failed && (outcome.picture.empty() || outcome.picture.SamePixels(document_.ResultImage())))
        ImagesChanged(false, true);
    else
        Report(document_.RecordRender(outcome.picture, parameters_->StyleName()));
    panels_->SetZoom(zoomBeforeRender_);
    panels_->CentreBoth();
    RefreshLabels();
    if (failed) {
        Report(outcome.status);
        Q_EMIT RenderDone(true);
        return;
    }
    // The parameters window comes back after a finished render and after an interruption.
    if ((outcome.cancelled || outcome.windows.reopenParametersWindow) && isVisible())
        parameters_->ShowNextToMain();
    if (!outcome.finalize.frame.ok()) Report(outcome.finalize.frame);
    if (!outcome.finalize.text.ok()) Report(outcome.finalize.text);
    Q_EMIT RenderDone(outcome.cancelled);
}

void MainWindow::InterruptRender() {
    if (!controller_.Job().RenderRunning()) return;
    controller_.Job().RequestInterrupt();
}

void MainWindow::CancelRender() {
    dispatchTimer_.stop();
    controller_.Job().CancelRender();
}

void MainWindow::ShowAtFullSize() {
    panels_->SetZoom(100);
    panels_->CentreBoth();
}

void MainWindow::ZoomToFitLoaded() {
    PicturePanel* wider = panels_->SourcePanel()->width() >= panels_->ResultPanel()->width()
                              ? panels_->SourcePanel()
                              : panels_->ResultPanel();
    const int zoom = std::min(100, FitZoom(wider->size(), wider->Picture().size()));
    panels_->SetZoom(zoom);
    panels_->CentreBoth();
}

void MainWindow::ImagesChanged(bool source, bool result) {
    if (source) panels_->SetSource(ToQImage(document_.SourceImage()));
    if (result) panels_->SetResult(ToQImage(document_.ResultImage()));
    panels_->CentreBoth();
    if (source && parameters_) parameters_->SourceChanged();
}

void MainWindow::LabelsChanged() {
    RefreshLabels();
}

void MainWindow::RefreshLabels() {
    progress_->SetFileInformation(QString::fromStdString(document_.FileInformationText()));
    progress_->SetStyleLabel(QString::fromStdString(document_.ResultStyleLabelText()));
}

void MainWindow::HistoryCommandsChanged(bool undoEnabled, bool redoEnabled) {
    undoAction_->setEnabled(undoEnabled);
    redoAction_->setEnabled(redoEnabled);
}

void MainWindow::CancelRequested() {
    controller_.Job().CancelPreview();
}

void MainWindow::SetSettings(SettingsFile settings, std::string path) {
    settings_ = std::move(settings);
    settingsPath_ = std::move(path);
    longFileNames_ = settings_.saveParametersInFilename;
    document_.SetOpenDirectory(settings_.openDirectory);
    EngineSession& session = controller_.Session();
    session.Frames() = FrameSettingsFromStored(settings_.frames);
    session.Text() = TextSettingsFromStored(settings_.text, session.Text());
    SetWindowStyle(settings_.windowStyle);
}

SettingsFile MainWindow::CollectSettings() const {
    SettingsFile s = settings_;
    s.maximised = isMaximized();
    if (!s.maximised) {
        const QRect g = geometry();
        s.window = {g.left(), g.top(), g.width(), g.height()};
    }
    s.openDirectory = document_.OpenDirectory();
    s.saveParametersInFilename = longFileNames_;
    s.updateCheck = true;
    const FinishingOptions& f = controller_.Session().Parameters().finishing;
    s.textureIndex = f.textureIndex;
    s.textureStrength = f.textureStrength;
    s.windowStyle = windowStyle_;
    StoreFrameSettings(controller_.Session().Frames(), s.frames);
    StoreTextSettings(controller_.Session().Text(), s.text);
    return s;
}

void MainWindow::closeEvent(QCloseEvent* event) {
    controller_.Job().CancelPreview();
    controller_.Job().CancelRender();
    if (!settingsPath_.empty()) {
        // A settings file that cannot be written is simply not saved.
        (void)WriteSettingsFile(settingsPath_, CollectSettings());
    }
    parameters_->close();
    event->accept();
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        // Esc asks its own form of the question: Cancel leaves the stop percentage alone.
        if (controller_.Job().RenderRunning()) controller_.Job().RequestInterrupt(true);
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
            panels_->SetSplitOffset(0);
            return;
        case Qt::Key_Plus:
        case Qt::Key_Minus:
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
    if ((event->key() == Qt::Key_Plus || event->key() == Qt::Key_Minus) && !event->isAutoRepeat()) {
        keyZoomTick_ = 1;
        panels_->SetContinuousZoom(false);
        return;
    }
    QMainWindow::keyReleaseEvent(event);
}

void MainWindow::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    if (parameters_) parameters_->MainWindowMoved();
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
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
