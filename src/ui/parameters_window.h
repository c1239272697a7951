#pragma once
// The drawing-parameters window: the style list, the five sliders of the
// selected style, the finishing options, the live preview of a region of the
// source and the Draw command. It edits the session's DrawingParameters; the
// rules of selection, couplings and reset live there, not here.

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QTimer>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "styles/catalogue.h"

namespace Ui {
class ParametersWindow;
}
class QAction;
class QCheckBox;
class QLabel;
class QSlider;
class QToolButton;

namespace bv {
class DrawingParameters;
struct JobOutcome;
}  // namespace bv

namespace bv::ui {

class MainWindow;
class ThumbnailAnimation;
enum class ThumbnailDirection;

// Refresh delays of the live preview.
inline constexpr int kPreviewOnShowMs = 500;
inline constexpr int kPreviewOnStyleMs = 400;
inline constexpr int kPreviewOnStyleBusyMs = 800;
inline constexpr int kPreviewOnSliderAddMs = 100;
inline constexpr int kPreviewOnSliderCapMs = 500;
inline constexpr int kPreviewOnReleaseAddMs = 200;
inline constexpr int kPreviewOnReleaseCapMs = 700;
inline constexpr int kPreviewOnZoomCapMs = 700;
inline constexpr int kPreviewOnDoubleMs = 500;

// The origin shift of a preview zoom change: keeps the region about its centre.
int PreviewZoomShift(int oldSide, int newZoom);

// The minimise icon's distance from the right and bottom edges.
inline constexpr int kMinimiseIconInset = 28;
// The height the window needs on the screen when it is shown.
inline constexpr int kShownWindowHeight = 600;
// A close asked for during a render waits this long, after asking the render to stop.
inline constexpr int kDelayedCloseMs = 500;
// The style whose running preview a close cancels.
inline constexpr StyleCode kCloseCancelsPreviewCode = 22;

// The minimise icon's top-left corner in a window of that client size.
QPoint MinimiseIconPosition(QSize client);
// The window's top when shown: moved up so that kShownWindowHeight pixels fit
// on the screen, but not above the screen's top.
int FitTopOnScreen(int top, int screenTop, int screenHeight);
// The tick marks of a slot's slider: every 5 units; every unit for slot 2 of
// code 6 (1 to 10), every 7 for slot 2 of code 26 (an angle).
int SliderTickInterval(StyleCode code, int slot);
// The stop percentage typed into the "%" question: a whole number is clamped
// to 1..100, anything else gives 100.
int StopPercentageFromText(const QString& text);

// The questions of the window; tests put their own answers here.
struct ParametersDialogs {
    // The "%" question: the text typed (the prefilled text when cancelled).
    std::function<QString(const QString& title, const QString& hint, const QString& current)>
        stopPercentage;
    // The SVG save dialog starting in folder; empty when cancelled.
    std::function<QString(const QString& folder)> svgFile;
    // The colour dialog for the canvas colour; nothing when cancelled.
    std::function<std::optional<QColor>(const QColor& current)> canvasColour;
};

class ParametersWindow : public QWidget {
    Q_OBJECT
  public:
    explicit ParametersWindow(MainWindow& main);
    ~ParametersWindow() override;

    DrawingParameters& Params();
    // The selected style's name as the style field shows it, without padding.
    std::string StyleName() const;
    int PreviewZoom() const { return zoom_; }
    QPoint PreviewOrigin() const { return origin_; }
    const QImage& PreviewPicture() const { return previewPicture_; }
    // The id of the last preview asked for (0: none).
    quint64 LastPreviewId() const { return lastPreviewId_; }
    int PreviewInterval() const { return previewInterval_; }
    bool PreviewArmed() const { return previewTimer_.isActive(); }

    void ShowNextToMain();
    // The main window moved: a minimised (thumbnail) window follows it.
    void MainWindowMoved();
    bool Minimised() const { return minimised_; }
    // Shrinks the window to a thumbnail over the main window (the minimise
    // icon), and grows it back to its place (the mouse over the thumbnail).
    void Minimise();
    void Restore();
    bool Animating() const;
    ParametersDialogs& Ask() { return dialogs_; }
    // The hidden "%" entry: asks for the stop percentage and sets it as the
    // stop marker's drag does.
    void AskStopPercentage();
    QAction* StopPercentageAction() const { return stopPercentageAction_; }
    // Saves the shapes of the last geometric render as an SVG file.
    void SaveSvg();
    bool SvgSaveShown() const;
    // Selects a style-list row as a click does (row 34 needs matching sizes).
    void SelectRow(int row);
    // Moves the selection one row up or down, skipping headings (the arrow keys).
    void StepRow(int direction);
    // Every control from the parameters (after a load or reset).
    void SyncFromParameters();
    // The source or its size changed.
    void SourceChanged();
    void ResetPreviewPosition();
    void SetPreviewZoom(int zoom);
    void PanPreview(QPoint delta);

    // Arms the preview timer with a fixed interval, or adds to the armed interval up to a cap.
    void RefreshPreview(int delayMs);
    void RefreshPreviewAdd(int addMs, int capMs);
    // The handler of the preview timer.
    void RunPreview();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEnterEvent* event) override;

  private:
    struct SlotRow {
        QLabel* label = nullptr;
        QSlider* slider = nullptr;
        QLabel* value = nullptr;
        QToolButton* max = nullptr;
        QCheckBox* doubled = nullptr;
    };

    void BuildStyleList();
    void BuildSlotRows();
    void BuildOptions();
    void BuildMenu();
    void ConnectPreview();
    void UpdateSlotRows();
    void UpdateRow34();
    bool ResultHasSourceSize() const;
    void SlotMoved(int slot, int value);
    // A double-click on a slot's label: that slot of the style back to its default.
    void ResetSlot(int slot);
    // The right button released over the preview of a style with a canvas colour.
    void AskCanvasColour();
    void ShowRegionNow();
    void ShowPreviewImage(const QImage& picture);
    void OnPreviewFinished(const JobOutcome& outcome);
    void LoadParameters();
    void SaveParameters();
    void ResetParameters();
    void DefaultDialogs();
    void BuildMinimiseIcon();
    void BuildKeyPreview();
    bool WindowKey(QObject* watched, QKeyEvent* event);
    void FitOnScreen();
    QPoint MainTopLeft() const;
    void SetThumbnailMode(bool on);
    void ShowAnimationStep(ThumbnailDirection direction, int s);
    void EndAnimation(ThumbnailDirection direction);
    void ShowAnimationEnd();
    void UpdateSvgButton();

    std::unique_ptr<Ui::ParametersWindow> ui_;
    MainWindow& main_;
    std::array<SlotRow, 5> rows_{};
    QTimer previewTimer_;
    int previewInterval_ = kPreviewOnShowMs;
    int zoom_ = 100;
    QPoint origin_;
    QImage previewPicture_;
    quint64 lastPreviewId_ = 0;
    bool panning_ = false;
    QPoint lastMouse_;
    bool syncing_ = false;
    bool placed_ = false;  // shown once beside the main window

    ParametersDialogs dialogs_;
    QAction* stopPercentageAction_ = nullptr;
    QToolButton* minimiseButton_ = nullptr;
    QLabel* thumbnailPanel_ = nullptr;
    ThumbnailAnimation* animation_ = nullptr;
    QImage capture_;
    QImage thumbnail_;
    QRect savedBounds_;
    bool minimised_ = false;
    bool changingFrame_ = false;
    StyleCode previewCode_ = -1;  // the style of the running preview, -1 when none
    QTimer closeTimer_;
    bool closeNow_ = false;
    bool renderKeptShapes_ = false;
};

}  // namespace bv::ui
