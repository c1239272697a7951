#include "ui/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressBar>
#include <QSpinBox>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

#include "core/progress.h"
#include "ui/file_commands.h"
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
#include "ui_main_window.h"

namespace bv::ui {

namespace {

constexpr int kZoomRepeatMs = 25;

}  // namespace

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
    parameters_ = new ParametersWindow(*this);
    ConnectRender();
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
    AddAction(file, Text(text_row::kSaveAs), QKeySequence("Ctrl+S"), [this] {
        files_->Save();
    })->setObjectName("saveAction");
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
    AddAction(help, Text(text_row::kOnlineHelp), QKeySequence("F1"), [this] {
        if (dialogs_.confirm("Brushvale", Text(text_row::kOnlineHelpQuestion)))
            OpenWebPage(kHomePageUrl);
    });
    AddAction(help, "Check for update", QKeySequence("Ctrl+U"), [this] { CheckForUpdate(false); });
    AddAction(help, Text(text_row::kAbout), {}, [this] {
        dialogs_.inform(QString("Brushvale %1\nTurns a photograph into a drawing or a painting.")
                            .arg(BRUSHVALE_VERSION_TEXT));
    });
    mainMenus_ = {file, edit, help};
    for (QMenu* menu : mainMenus_) bar->addMenu(menu);

    // The processing bar that replaces the menus while a render runs.
    QAction* interrupt = bar->addAction(Text(text_row::kInterrupt));
    connect(interrupt, &QAction::triggered, this, &MainWindow::InterruptRender);
    QAction* saveNow = bar->addAction("Save the current image (Ctrl+S)");
    connect(saveNow, &QAction::triggered, this, [this] { files_->SaveInProgress(); });
    processingActions_ = {interrupt, saveNow};
    SetProcessingBar(false);
}

void MainWindow::BuildToolBar() {
    QToolBar* tools = ui_->toolBar;
    QStyle* s = style();
    auto add = [&](QStyle::StandardPixmap icon, const QString& hint, std::function<void()> slot) {
        QAction* a = tools->addAction(s->standardIcon(icon), hint);
        connect(a, &QAction::triggered, this, [slot = std::move(slot)] { slot(); });
        return a;
    };
    auto addIcon = [&](const QIcon& icon, const QString& hint, std::function<void()> slot) {
        QAction* a = tools->addAction(icon, hint);
        connect(a, &QAction::triggered, this, [slot = std::move(slot)] { slot(); });
        return a;
    };
    add(QStyle::SP_DialogOpenButton, Text(text_row::kOpen), [this] { files_->Open(); });
    add(QStyle::SP_DialogSaveButton, Text(text_row::kSaveAs), [this] { files_->Save(); });
    addIcon(CopyIcon(), Text(text_row::kCopy), [this] { files_->Copy(); });
    addIcon(PasteIcon(), Text(text_row::kPaste), [this] { files_->Paste(); });
    tools->addSeparator();
    QAction* undo = add(QStyle::SP_ArrowBack, Text(text_row::kUndo), [this] { Undo(); });
    QAction* redo = add(QStyle::SP_ArrowForward, Text(text_row::kRedo), [this] { Redo(); });
    connect(undoAction_, &QAction::changed, undo,
            [this, undo] { undo->setEnabled(undoAction_->isEnabled()); });
    connect(redoAction_, &QAction::changed, redo,
            [this, redo] { redo->setEnabled(redoAction_->isEnabled()); });
    tools->addSeparator();
    QAction* params =
        addIcon(ParametersIcon(), Text(text_row::kDrawingParameters), [this] { ShowParameters(); });
    params->setObjectName("parametersTool");
    QAction* draw = addIcon(DrawIcon(), Text(text_row::kDraw), [this] { Draw(); });
    draw->setObjectName("drawTool");
    QAction* stop = addIcon(StopIcon(), Text(text_row::kInterrupt), [this] { InterruptRender(); });
    stop->setObjectName("stopTool");

    auto* spacer = new QWidget(tools);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    tools->addWidget(spacer);
    auto zoomButton = [&](const QString& text, const QString& hint, std::function<void(int)> step) {
        auto* button = new QToolButton(tools);
        button->setText(text);
        button->setToolTip(hint);
        button->setAutoRepeat(true);
        button->setAutoRepeatInterval(kZoomRepeatMs);
        button->setMinimumSize(36, 36);
        QFont f = button->font();
        f.setPointSize(f.pointSize() + 4);
        f.setBold(true);
        button->setFont(f);
        auto tick = std::make_shared<int>(1);
        connect(button, &QToolButton::pressed, this, [tick] { *tick = 1; });
        connect(button, &QToolButton::clicked, this, [tick, step] { step((*tick)++); });
        tools->addWidget(button);
    };
    zoomButton("−", Text(text_row::kZoomOut),
               [this](int n) { panels_->SetZoom(ZoomOutStep(panels_->Zoom(), n)); });
    auto* fit = new QToolButton(tools);
    fit->setText("1:1");
    fit->setToolTip(Text(text_row::kZoom100) + " (right click: fit)");
    fit->setMinimumSize(36, 36);
    fit->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(fit, &QToolButton::clicked, this, [this] {
        panels_->SetZoom(100);
        panels_->CentreBoth();
    });
    connect(fit, &QToolButton::customContextMenuRequested, this,
            [this] { panels_->FitToPanels(); });
    tools->addWidget(fit);
    zoomButton("+", Text(text_row::kZoomIn),
               [this](int n) { panels_->SetZoom(ZoomInStep(panels_->Zoom(), n)); });
    zoomBox_ = new QSpinBox(tools);
    zoomBox_->setObjectName("zoomBox");
    zoomBox_->setRange(kMinZoom, kMaxZoom);
    zoomBox_->setSuffix(" %");
    zoomBox_->setValue(panels_->Zoom());
    zoomBox_->setKeyboardTracking(false);
    zoomBox_->setMinimumWidth(80);
    tools->addWidget(zoomBox_);
    connect(zoomBox_, &QSpinBox::valueChanged, panels_, &PicturePanels::SetZoom);
    connect(panels_, &PicturePanels::ZoomChanged, zoomBox_, [this](int z) {
        const QSignalBlocker block(zoomBox_);
        zoomBox_->setValue(z);
    });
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
            [this](int p) { controller_.Session().Reporter().SetStopLabel(std::to_string(p)); });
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
}

bool MainWindow::Busy() const {
    return controller_.RenderInFlight() || controller_.Session().State().busy ||
           dispatchTimer_.isActive();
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
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        ApplyWindowStyle(*app, windowStyle_);
    panels_->SetWindowStyle(windowStyle_);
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
    if (!outcome.status.ok()) {
        ImagesChanged(false, true);
        Report(outcome.status);
        Q_EMIT RenderDone(true);
        return;
    }
    // An interrupted render's partial drawing is kept and recorded like a finished one.
    Report(document_.RecordRender(outcome.picture, parameters_->StyleName()));
    panels_->SetZoom(zoomBeforeRender_);
    panels_->CentreBoth();
    RefreshLabels();
    // The parameters window comes back after a finished render and after an interruption.
    if ((outcome.cancelled || outcome.finalize.reopenParametersWindow) && isVisible())
        parameters_->ShowNextToMain();
    if (!outcome.finalize.frame.ok()) Report(outcome.finalize.frame);
    if (!outcome.finalize.text.ok()) Report(outcome.finalize.text);
    Q_EMIT RenderDone(outcome.cancelled);
}

void MainWindow::InterruptRender() {
    if (!controller_.Job().RenderRunning()) return;
    controller_.Job().RequestInterrupt();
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
    const int w = panels_->width();
    switch (event->key()) {
        case Qt::Key_Escape:
            InterruptRender();
            return;
        case Qt::Key_End:
            SetLongFileNames(!longFileNames_);
            return;
        case Qt::Key_Right:
            panels_->SetSplitOffset(10 - w / 2);
            return;
        case Qt::Key_Left:
            panels_->SetSplitOffset(w / 2 - 10);
            return;
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Space:
            panels_->SetSplitOffset(0);
            return;
        case Qt::Key_Plus:
            panels_->SetZoom(ZoomInStep(panels_->Zoom(), 1));
            return;
        case Qt::Key_Minus:
            panels_->SetZoom(ZoomOutStep(panels_->Zoom(), 1));
            return;
        default:
            QMainWindow::keyPressEvent(event);
    }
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
