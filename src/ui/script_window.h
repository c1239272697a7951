#pragma once
// The script window: the grid of a script (one action per line: a style with
// its slots, or an operation on the two pictures), its editing through a
// pop-up menu and value boxes, the .bvs files, and the run, which renders
// every style line on the worker thread with a short pause between steps
// while an overlay dims the main window. Esc stops the run.

#include <QElapsedTimer>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "app/drawing_session.h"
#include "automation/script_model.h"
#include "automation/script_run.h"

class QMenu;
class QMenuBar;
class QPushButton;
class QTableWidget;

namespace bv::ui {

class PauseWindow;
class ScriptRunCover;

// A run starts this long after the Run command, so that a running preview stops first.
inline constexpr int kScriptStartDelayMs = 1000;
// Clicks on the grid are ignored this long after a script was loaded.
inline constexpr int kScriptLoadClickPauseMs = 500;

// The questions of the window; tests put their own answers here.
struct ScriptDialogs {
    // The script file to load or to save to (empty when cancelled).
    std::function<QString(const QString& folder)> openScript;
    std::function<QString(const QString& folder)> saveScript;
    // An OK/Cancel question; true for OK.
    std::function<bool(const QString& text)> confirm;
    // A text box: the text typed, nothing when cancelled.
    std::function<std::optional<QString>(const QString& caption, const QString& prompt,
                                         const QString& proposed)>
        askText;
    std::function<void(const QString& text)> inform;
};

class ScriptWindow : public QWidget, public SessionListener {
    Q_OBJECT
  public:
    // main: the main window, which the overlay covers and which takes the
    // Esc key; parameters: the drawing-parameters window.
    ScriptWindow(DrawingSession& drawing, QWidget* main, QWidget* parameters,
                 QWidget* parent = nullptr);
    ~ScriptWindow() override;

    ScriptDialogs& Ask() { return dialogs_; }
    const ScriptGrid& Grid() const { return grid_; }
    const ScriptRunner& Runner() const { return runner_; }
    QTableWidget* Table() const { return table_; }
    QMenu* PopupMenu() const { return popup_; }
    // The current line (1 and up).
    int CurrentRow() const { return currentRow_; }
    void SetCurrentRow(int row);
    bool Running() const { return running_ || startTimer_.isActive(); }
    // The pause after each render starts (tests shorten it).
    void SetStepPause(int ms) { stepPauseMs_ = ms; }
    // The cover and busy animation over the main window's result during a
    // run (none when the main window is not the program's).
    ScriptRunCover* RunCover() const { return cover_; }

    // ---- editing the current line ----
    void AddCurrentEffect();
    // An operation without values (store, retrieve, swap, restore, contrast, invert, ...).
    void AddOperation(int code);
    // Asks the width and the height; the line is written only when both are whole numbers above 0.
    void AddResize(bool left);
    // "Stop next effect after X%": 50 in the line, and the stop percentage at once.
    void AddStopLine();
    void DeleteLine();
    void InsertLine();
    // A mouse button released over the cell (row 1 and up) at the global position.
    void ClickCell(int row, int column, Qt::MouseButton button, const QPoint& globalPos);

    // ---- the script ----
    void NewScript();
    void LoadScript();
    // Reads a script file into the grid; a file that cannot be read leaves
    // the grid as it was and gives its reason. Refused during a run.
    Status LoadScriptFrom(const QString& path);
    void SaveScript();
    // The Run command: the run starts kScriptStartDelayMs later.
    void Run();
    // The run itself; returns when the script has ended.
    void RunNow();

  Q_SIGNALS:
    void RunEnded(bool completed);

  protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void ApplyTexts();
    void BuildPopup();
    void RefreshTable();
    // The line's style or stop percentage made current, as a click on it does.
    void ApplyLine(int row);
    void DockParameters();
    void EndRun(const ScriptRunOutcome& outcome);
    Status RenderStep(RasterImage& result);

    DrawingSession& drawing_;
    QWidget* main_;
    QWidget* parameters_;
    ScriptGrid grid_;
    ScriptRunner runner_;
    ScriptDialogs dialogs_;
    QMenuBar* menuBar_ = nullptr;
    QMenu* scriptMenu_ = nullptr;
    QMenu* popup_ = nullptr;
    QTableWidget* table_ = nullptr;
    QPushButton* runButton_ = nullptr;
    std::unique_ptr<QWidget> overlay_;
    std::unique_ptr<PauseWindow> pause_;
    ScriptRunCover* cover_ = nullptr;  // owned by the result panel
    QTimer startTimer_;
    QElapsedTimer sinceLoad_;
    QString folder_;
    int currentRow_ = 1;
    int stepPauseMs_;
    bool placed_ = false;
    bool running_ = false;
    bool userStop_ = false;
    // Texts of the menus and the pop-up, set in ApplyTexts.
    struct Entry {
        QAction* action;
        int row;
    };
    std::vector<Entry> entries_;
};

}  // namespace bv::ui
