#pragma once
// The main window: the source and the result side by side at one zoom, the
// menus and the tool bar, and the status panel with the progress of a render.
// It owns nothing but widgets: it works on the drawing session, hears it as a
// listener, and asks for the tool windows through ToolWindowAsked. The menus
// live in ui/menus/, one piece per menu.

#include <QElapsedTimer>
#include <QMainWindow>
#include <QTimer>
#include <memory>
#include <string>

#include "app/drawing_session.h"
#include "document/settings_file.h"
#include "ui/dialogs.h"

namespace Ui {
class MainWindow;
}

namespace bv::ui {

class AppearanceMenu;
class EditMenu;
class FileCommands;
class FileMenu;
class HelpMenu;
class MainToolBar;
class PicturePanels;
class ProcessingBar;
class ProgressPanel;

// The windows the main window asks for; AppWindows shows them.
enum class ToolWindow {
    DrawingParameters,
    Print,
    Batch,
    Script,
    Retouch,
    SourceModification,
    ResizeSource,
    About,
    Credits,
    Donation,
    OnlineHelp,
    Frames,
    AddText
};

// The client rectangle whose frame (the client grown by frame) lies inside
// available: made no larger than the room the frame leaves, then moved in.
QRect FitFrameInto(const QRect& client, const QMargins& frame, const QRect& available);

// How long after it is placed at start-up the window keeps its frame on the
// screen: the window manager may add the frame a little after the window shows.
inline constexpr int kFramePlacingMs = 2000;
inline constexpr int kFrameCheckMs = 100;

// How often the stop marker checks where the mouse is.
inline constexpr int kStopMarkerCheckMs = 200;

// The delay between Draw and the render's start, so that a running preview stops first.
inline constexpr int kRenderDispatchDelayMs = 400;

class MainWindow : public QMainWindow, public SessionListener {
    Q_OBJECT
  public:
    explicit MainWindow(DrawingSession& drawing, QWidget* parent = nullptr);
    ~MainWindow() override;

    DrawingSession& Drawing() { return drawing_; }
    Document& Doc() { return drawing_.Doc(); }
    PicturePanels* Panels() const { return panels_; }
    ProgressPanel* Progress() const { return progress_; }
    Dialogs& Ask() { return dialogs_; }
    FileCommands& Files() { return *files_; }
    EditMenu& Edit() { return *editMenu_; }
    HelpMenu& Help() { return *helpMenu_; }

    // A render was asked for, runs, or its outcome has not been shown yet, or a crop drag runs.
    bool Busy() const { return drawing_.Busy(); }
    bool LongFileNames() const { return longFileNames_; }
    void SetLongFileNames(bool on);

    // The settings read at start-up; written back, updated, on close.
    void SetSettings(SettingsFile settings, std::string path);
    const SettingsFile& Settings() const { return settings_; }
    // The current settings, as the close writes them.
    SettingsFile CollectSettings() const;

    // Asks for the drawing-parameters window (refused while busy).
    void ShowParameters();
    // The retouch brush on or off (refused while busy).
    void ToggleRetouch();
    // While the retouch brush is on the pictures keep their place when they change.
    void SetRetouchActive(bool active) { retouchActive_ = active; }
    bool RetouchActive() const { return retouchActive_; }
    // The split of the two panels back to equal widths (Up, Down, Space).
    void ResetSplit();
    // The window style (style numbers of the settings file) and the Insert key's cycle.
    int WindowStyle() const { return windowStyle_; }
    void SetWindowStyle(int style);
    void CycleWindowStyle();
    // Tool-bar icon 7: the next drag on the source picture chooses a crop.
    void StartCropMode();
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
    // Places the window's client area at client and keeps its frame (title
    // bar and borders) inside the screen's available area, also once the
    // window manager has framed it.
    void PlaceOnScreen(const QRect& client);
    // The frame inside the screen's available area, the client shrunk if needed.
    void FitFrameOnScreen();
    // Reports a failed command.
    void Report(const Status& status);
    // The partial picture of the running render (empty when none came yet).
    const RasterImage& DrawnSoFar() const { return drawnSoFar_ ? *drawnSoFar_ : noPicture_; }
    // The texts of the window, its menus and its tool bar in the language in use.
    void ApplyTexts();

  Q_SIGNALS:
    void RenderDone(bool cancelled);
    void ToolWindowAsked(bv::ui::ToolWindow window);
    void Moved();
    // Around a change of the window style: the tool windows hide meanwhile.
    void WindowStyleChanging();
    void WindowStyleChanged();
    void Closing();

  protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

    // SessionListener
    void ImagesChanged(bool source, bool result) override;
    void LabelsChanged() override;
    void HistoryCommandsChanged(bool undoEnabled, bool redoEnabled) override;
    void RenderRequested() override;
    void RenderPartialShared(const std::shared_ptr<const RasterImage>& drawnSoFar) override;
    void RenderFinished(const JobOutcome& outcome) override;
    void ProgressStarted() override;
    void ProgressPosition(int percent) override;
    void ProgressEnded() override;
    void InterruptConfirmed() override;
    void InterruptDeclined() override;
    void StopPercentageChanged(int percentage) override;

  private:
    void BuildMenus();
    void BuildStatusPanel();
    void ConnectPanels();
    // Shows or hides the stop marker by the mouse's place (see StopMarkerVisible).
    void UpdateStopMarker();
    void SetProcessing(bool processing);
    // The dispatch timer: starts the requested render once no preview runs.
    void RenderDispatcher();
    void RefreshLabels();

    std::unique_ptr<Ui::MainWindow> ui_;
    DrawingSession& drawing_;
    std::unique_ptr<FileCommands> files_;
    PicturePanels* panels_ = nullptr;
    ProgressPanel* progress_ = nullptr;
    std::unique_ptr<FileMenu> fileMenu_;
    std::unique_ptr<EditMenu> editMenu_;
    std::unique_ptr<HelpMenu> helpMenu_;
    std::unique_ptr<ProcessingBar> processingBar_;
    std::unique_ptr<MainToolBar> toolBar_;
    QTimer dispatchTimer_;
    QTimer markerTimer_;
    Dialogs dialogs_;
    bool longFileNames_ = false;
    bool retouchActive_ = false;
    int windowStyle_ = kObsidianWindowStyle;
    int keyZoomTick_ = 1;
    int zoomBeforeRender_ = 100;
    bool draggingStop_ = false;
    bool placing_ = false;  // the start-up placement waits for the frame
    QTimer placingTimer_;
    QElapsedTimer placingClock_;  // the stop marker's drag sets the stop percentage
    std::shared_ptr<const RasterImage> drawnSoFar_;
    const RasterImage noPicture_;
    SettingsFile settings_ = DefaultSettings({});
    std::string settingsPath_;
};

}  // namespace bv::ui
