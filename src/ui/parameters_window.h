#pragma once
// The drawing-parameters window: the style list, the five sliders of the
// selected style, the finishing options, the live preview of a region of the
// source and the Draw command. It edits the session's DrawingParameters; the
// rules of selection, couplings and reset live there, not here. Its parts
// live in ui/parameters/: the style list, the slot rows, the live preview and
// the thumbnail it shrinks to, the finishing options and its menu.

#include <QColor>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "app/drawing_session.h"
#include "ui/parameters/parameters_menu.h"

namespace Ui {
class ParametersWindow;
}
class QAction;

namespace bv::ui {

class BrushButtons;
class FinishingOptions;
class PreviewPane;
class SlotRows;
class StyleList;
class ThumbnailMode;

// The height the window needs on the screen when it is shown.
inline constexpr int kShownWindowHeight = 600;
// A close asked for during a render waits this long, after asking the render to stop.
inline constexpr int kDelayedCloseMs = 500;

// The window's client width: 527 pixels, or 464 plus the width of the
// custom-brush buttons while they are shown. Its height is one for every
// style, so that Draw! stays put.
inline constexpr int kParametersClientWidth = 527;
inline constexpr int kParametersNarrowWidth = 464;
int ParametersClientWidth(bool brushButtonsShown, int brushButtonsWidth);

// The window's top when shown: moved up so that kShownWindowHeight pixels fit
// on the screen, but not above the screen's top.
int FitTopOnScreen(int top, int screenTop, int screenHeight);

// The questions of the window; tests put their own answers here.
struct ParametersDialogs {
    // The "%" question: the text typed (the prefilled text when cancelled).
    ParametersMenu::StopPercentageQuestion stopPercentage;
    // The SVG save dialog starting in folder; empty when cancelled.
    std::function<QString(const QString& folder)> svgFile;
    // The colour dialog for the canvas colour; nothing when cancelled.
    std::function<std::optional<QColor>(const QColor& current)> canvasColour;
};

class ParametersWindow : public QWidget, public SessionListener {
    Q_OBJECT
  public:
    // anchor: the main window, beside which the window is placed and on
    // which its thumbnail docks.
    ParametersWindow(DrawingSession& drawing, QWidget* anchor);
    ~ParametersWindow() override;

    DrawingParameters& Params() { return drawing_.Parameters(); }
    PreviewPane& Preview() { return *preview_; }
    BrushButtons& Brushes() { return *brushes_; }
    ParametersDialogs& Ask() { return dialogs_; }

    void ShowNextToMain();
    // The main window moved: a minimised (thumbnail) window follows it.
    void MainWindowMoved();
    bool Minimised() const;
    // Shrinks the window to a thumbnail over the main window (the minimise
    // icon), and grows it back to its place (the mouse over the thumbnail).
    void Minimise();
    void Restore();
    bool Animating() const;
    // Around a change of the window style: a shown window hides and comes back.
    void HideForWindowStyle();
    void ShowAfterWindowStyle();

    // The hidden "%" entry: asks for the stop percentage and sets it as the
    // stop marker's drag does.
    QAction* StopPercentageAction() const { return menu_->StopPercentageAction(); }
    // Saves the shapes of the last geometric render as an SVG file.
    void SaveSvg();
    bool SvgSaveShown() const;
    // Selects a style-list row as a click does (row 34 needs matching sizes).
    void SelectRow(int row);
    // Moves the selection one row up or down, skipping headings (the arrow keys).
    void StepRow(int direction);
    // Every control from the parameters (after a load or reset).
    void SyncFromParameters();
    // Every text of the window and its parts in the language in use.
    void ApplyTexts();
    // After a change of language: a shown window hides and comes back.
    void ShowAgainForLanguage();

  Q_SIGNALS:
    // The Space key: the main window's split back to the middle.
    void SplitResetAsked();
    // The Insert key while nothing runs: the next window style.
    void WindowStyleCycleAsked();

  protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEnterEvent* event) override;

    // SessionListener
    void ImagesChanged(bool source, bool result) override;
    void SourceLoaded(SourceLoad how) override;
    void ParametersReplaced() override;
    void RenderRequested() override;
    void RenderFinished(const JobOutcome& outcome) override;

  private:
    void BuildSlotRows();
    void DefaultDialogs();
    void BuildKeyPreview();
    // The source or its size changed.
    void SourceChanged();
    // A change of the parameters: the running preview is obsolete, the next one is armed.
    void ParametersEdited(int addMs, int capMs);
    void SlotMoved(int slot, int value);
    // A double-click on a slot's label: that slot of the style back to its default.
    void ResetSlot(int slot);
    void AskCanvasColour();
    bool WindowKey(QObject* watched, QKeyEvent* event);
    void FitOnScreen();
    // The window at its client width and the height every style shares.
    void LayOutAtClientWidth();
    void UpdateSvgButton();

    std::unique_ptr<Ui::ParametersWindow> ui_;
    DrawingSession& drawing_;
    StyleList* styleList_ = nullptr;
    SlotRows* slotRows_ = nullptr;
    FinishingOptions* options_ = nullptr;
    ParametersMenu* menu_ = nullptr;
    PreviewPane* preview_ = nullptr;
    BrushButtons* brushes_ = nullptr;
    ThumbnailMode* thumbnail_ = nullptr;
    bool placed_ = false;  // shown once beside the main window
    bool hiddenForWindowStyle_ = false;
    ParametersDialogs dialogs_;
    QTimer closeTimer_;
    bool closeNow_ = false;
    bool renderKeptShapes_ = false;
};

}  // namespace bv::ui
