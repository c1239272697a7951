#pragma once
// The main window: the source and the result side by side at one zoom, the
// menus and the tool bar, and the status panel with the progress of a render.
// It owns nothing but widgets: the document, the session and the render job
// are given to it, and every command calls them.

#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "app/render_job.h"
#include "document/document.h"
#include "document/settings_file.h"
#include "ui/tool_icons.h"

namespace Ui {
class MainWindow;
}
class QAction;
class QMenu;
class QToolButton;

namespace bv::ui {

class PicturePanels;
class ProgressPanel;
class RenderController;
class ParametersWindow;
class FileCommands;
class ZoomField;

// What the window asks the user; tests put their own answers here.
struct Dialogs {
    // The file chosen in the open dialog; empty when cancelled.
    std::function<QString(const QString& folder)> openFile;
    // The save dialog with the proposed name.
    std::function<SaveChoice(const QString& folder, const QString& proposed)> saveFile;
    // An OK/Cancel question; true for OK.
    std::function<bool(const QString& title, const QString& text)> confirm;
    std::function<void(const QString& text)> inform;
};

// The right clicks on the zoom-out and zoom-in icons.
int RightClickZoomOut(int zoom);
int RightClickZoomIn(int zoom);

// How often the stop marker checks where the mouse is.
inline constexpr int kStopMarkerCheckMs = 200;

// The delay between Draw and the render's start, so that a running preview stops first.
inline constexpr int kRenderDispatchDelayMs = 400;

class MainWindow : public QMainWindow, public DocumentObserver {
    Q_OBJECT
  public:
    MainWindow(Document& document, RenderController& controller, QWidget* parent = nullptr);
    ~MainWindow() override;

    Document& Doc() { return document_; }
    RenderController& Controller() { return controller_; }
    ParametersWindow* Parameters() const { return parameters_; }
    PicturePanels* Panels() const { return panels_; }
    ProgressPanel* Progress() const { return progress_; }
    Dialogs& Ask() { return dialogs_; }
    FileCommands& Files() { return *files_; }

    // A render runs or waits, or its outcome has not been shown yet.
    bool Busy() const;
    bool LongFileNames() const { return longFileNames_; }
    void SetLongFileNames(bool on);

    // The settings read at start-up; written back, updated, on close.
    void SetSettings(SettingsFile settings, std::string path);
    const SettingsFile& Settings() const { return settings_; }
    // The current settings, as the close writes them.
    SettingsFile CollectSettings() const;

    // Commands.
    void Undo();
    void Redo();
    void Swap();
    void RotateLeft();
    void RotateRight();
    void AutomaticContrast();
    void InvertImages();
    void ShowParameters();
    // The split of the two panels back to equal widths (Up, Down, Space).
    void ResetSplit();
    // The window style (style numbers of the settings file) and the Insert key's cycle.
    int WindowStyle() const { return windowStyle_; }
    void SetWindowStyle(int style);
    void CycleWindowStyle();
    // Tool-bar icon 7: the next drag on the source picture chooses a crop.
    void StartCropMode();
    // Compares the site's version file with this version; silent: only a newer version is told.
    void CheckForUpdate(bool silent);
    // The Draw command: the render starts after the dispatch delay.
    void Draw();
    // Esc or the processing bar's first entry.
    void InterruptRender();
    // Stops the render without a question, also one still waiting for its start.
    void CancelRender();
    // The display of the pictures after the Open command: zoom to fit (at most 100 %), centred.
    void ZoomToFitLoaded();
    // The display after the other loads (drop, paste, argument): 100 %, centred.
    void ShowAtFullSize();
    // Reports a failed command.
    void Report(const Status& status);
    // The partial picture of the running render (empty when none came yet).
    const RasterImage& DrawnSoFar() const { return drawnSoFar_; }

  Q_SIGNALS:
    void RenderDone(bool cancelled);

  protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

    // DocumentObserver
    void ImagesChanged(bool source, bool result) override;
    void LabelsChanged() override;
    void HistoryCommandsChanged(bool undoEnabled, bool redoEnabled) override;
    void CancelRequested() override;

  private:
    void BuildMenus();
    void BuildToolBar();
    void BuildStatusPanel();
    void BuildContextMenus();
    void ConnectPanels();
    QAction* AddTool(ToolIcon icon, const QString& hint, std::function<void()> slot);
    QToolButton* AddZoomTool(ToolIcon icon, const QString& hint, QToolButton* button);
    // The icons in the tint of the window style.
    void RefreshToolIcons();
    // Shows or hides the stop marker by the mouse's place (see StopMarkerVisible).
    void UpdateStopMarker();
    // The Appearance menu's mark on the current style.
    void CheckCurrentStyle();
    void ShowAbout();
    void AskOnlineHelp();
    void ConnectRender();
    void SetProcessingBar(bool processing);
    void RenderDispatcher();
    void OnRenderFinished(const JobOutcome& outcome);
    void RefreshLabels();
    QAction* AddAction(QMenu* menu, const QString& text, const QKeySequence& key,
                       std::function<void()> slot);
    void DefaultDialogs();

    std::unique_ptr<Ui::MainWindow> ui_;
    Document& document_;
    RenderController& controller_;
    std::unique_ptr<FileCommands> files_;
    PicturePanels* panels_ = nullptr;
    ProgressPanel* progress_ = nullptr;
    ParametersWindow* parameters_ = nullptr;
    ZoomField* zoomField_ = nullptr;
    QList<QMenu*> mainMenus_;
    QList<QAction*> processingActions_;
    QAction* saveAction_ = nullptr;
    QAction* saveNowAction_ = nullptr;
    QAction* undoAction_ = nullptr;
    QAction* redoAction_ = nullptr;
    QTimer dispatchTimer_;
    QTimer markerTimer_;
    Dialogs dialogs_;
    bool longFileNames_ = false;
    int windowStyle_ = kObsidianWindowStyle;
    int keyZoomTick_ = 1;
    std::vector<std::pair<QAction*, ToolIcon>> toolActions_;
    std::vector<std::pair<QToolButton*, ToolIcon>> toolButtons_;
    QList<QAction*> styleActions_;
    int zoomBeforeRender_ = 100;
    RasterImage drawnSoFar_;
    SettingsFile settings_ = DefaultSettings({});
    std::string settingsPath_;
};

}  // namespace bv::ui
