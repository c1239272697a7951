/*
 * Builds and drives the script editor: a QTableWidget mirrors the ScriptGrid model, and menu
 * actions, a pop-up and value boxes edit the grid at currentRow_, after which RefreshTable copies
 * the grid back into the table. Every question goes through the replaceable ScriptDialogs, so
 * tests can answer them without real dialogs. A run has three stages: Run hides the parameters
 * window, shows the overlay and starts a single-shot timer; RunNow then hands the grid to
 * ScriptRunner; EndRun puts every window back. running_ and userStop_ are shared between the run,
 * the per-step render callback and the session's busy check.
 */
#include "ui/script_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "document/text_lines.h"
#include "styles/catalogue.h"
#include "ui/main_window.h"
#include "ui/parameters_window.h"
#include "ui/pause_window.h"
#include "ui/picture_panels.h"
#include "ui/script_run_cover.h"
#include "ui/window_texts.h"

namespace bv::ui {

namespace {

// Rows of the language table, read through Text to caption the title, menu entries and Run button.
constexpr int kTitleRow = 208;
constexpr int kNewScriptRow = 209;
constexpr int kLoadScriptRow = 210;
constexpr int kSaveScriptRow = 211;
constexpr int kAddCurrentEffectRow = 212;
constexpr int kStoreLeftRow = 213;
constexpr int kStoreRightRow = 214;
constexpr int kRetrieveLeftRow = 215;
constexpr int kRetrieveRightRow = 216;
constexpr int kSwapRow = 217;
constexpr int kRestoreSourceRow = 218;
constexpr int kResizeLeftRow = 219;
constexpr int kResizeRightRow = 220;
constexpr int kDeleteLineRow = 223;
constexpr int kInsertLineRow = 224;
constexpr int kRunScriptRow = 227;

constexpr int kGridRowHeight = 19;
constexpr int kActionColumnLetters = 40;
constexpr int kValueColumnLetters = 4;
constexpr int kWindowHeight = 460;
// The overlay dims the main window during a run.
constexpr double kOverlayOpacity = 190.0 / 255.0;
// The script window is nearly invisible during a run.
constexpr double kRunningOpacity = 1.0 / 255.0;
// Pixels right and down from the main window's top-left corner for the first placement.
constexpr int kFirstPlaceOffset = 40;
constexpr int kMinStopPercentage = 1;
constexpr int kMaxStopPercentage = 100;

// Builds the real dialog set for the window; every lambda captures parent by pointer, so parent
// must outlive the returned functions.
ScriptDialogs StandardScriptDialogs(QWidget* parent) {
    ScriptDialogs d;
    const QString filter = "Brushvale script file (*.bvs)";
    d.openScript = [parent, filter](const QString& folder) {
        return QFileDialog::getOpenFileName(parent, QString(), folder, filter);
    };
    // A QFileDialog object is used rather than the static helper so a default suffix can be set;
    // value(0) yields an empty path when nothing is selected.
    d.saveScript = [parent, filter](const QString& folder) {
        QFileDialog dialog(parent, QString(), folder, filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix("bvs");
        return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
    };
    d.confirm = [parent](const QString& text) {
        // Cancel is the default button, so pressing Enter on the question answers false.
        return QMessageBox::question(parent, QString(), text, QMessageBox::Ok | QMessageBox::Cancel,
                                     QMessageBox::Cancel) == QMessageBox::Ok;
    };
    d.askText = [parent](const QString& caption, const QString& prompt,
                         const QString& proposed) -> std::optional<QString> {
        bool ok = false;
        // ok stays false when the box is cancelled, which is what makes the result nullopt; an
        // accepted empty text is still returned as an empty string.
        const QString text =
            QInputDialog::getText(parent, caption, prompt, QLineEdit::Normal, proposed, &ok);
        if (!ok) return std::nullopt;
        return text;
    };
    d.inform = [parent](const QString& text) {
        QMessageBox::information(parent, "Brushvale", text);
    };
    return d;
}

// A whole number above 0, or none.
std::optional<int> PositiveNumber(const QString& text) {
    bool ok = false;
    // Surrounding spaces are ignored: " 12 " gives 12, while "0", "-3" and "abc" give none.
    const int value = text.trimmed().toInt(&ok);
    if (!ok || value <= 0) return std::nullopt;
    return value;
}

// The dark veil over the main window during a run; Esc goes to the main window.
class RunOverlay : public QWidget {
  public:
    // keys is the widget that receives Esc; no parent is given, so this is a top-level tool window
    // of its own.
    explicit RunOverlay(QWidget* keys)
        : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint), keys_(keys) {
        setObjectName("scriptOverlay");
        // Showing it must not take the focus, so the active window keeps receiving keys during a
        // run.
        setAttribute(Qt::WA_ShowWithoutActivating);
        QPalette dark = palette();
        dark.setColor(QPalette::Window, Qt::black);
        setPalette(dark);
        setAutoFillBackground(true);
        setWindowOpacity(kOverlayOpacity);
    }

  protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Escape && keys_) {
            // A fresh copy of the key event is sent to the main window rather than the event being
            // passed on, and it is not handed to the base class afterwards.
            QKeyEvent copy(event->type(), event->key(), event->modifiers(), event->text());
            QApplication::sendEvent(keys_, &copy);
            return;
        }
        QWidget::keyPressEvent(event);
    }

  private:
    QWidget* keys_;
};

}  // namespace

// Member order matters here: grid_ is built from the current Texts(), the overlay forwards Esc to
// main, and the pause window is given main.
ScriptWindow::ScriptWindow(DrawingSession& drawing, QWidget* main, QWidget* parameters,
                           QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint),
      drawing_(drawing),
      main_(main),
      parameters_(parameters),
      grid_(Texts()),
      overlay_(std::make_unique<RunOverlay>(main)),
      pause_(std::make_unique<PauseWindow>(main)),
      stepPauseMs_(kScriptStepPauseMs) {
    setObjectName("scriptWindow");
    dialogs_ = StandardScriptDialogs(this);
    // The run cover exists only when main really is a MainWindow that has picture panels;
    // otherwise cover_ stays null and every use checks for that.
    if (auto* window = qobject_cast<MainWindow*>(main); window && window->Panels())
        cover_ = new ScriptRunCover(window->Panels()->ResultPanel());
    menuBar_ = new QMenuBar(this);
    scriptMenu_ = menuBar_->addMenu(QString());
    // Every action is recorded with its language row in entries_, so ApplyTexts can caption it now
    // and again after a language change.
    auto add = [this](QMenu* menu, int row, const char* name, std::function<void()> slot) {
        QAction* action = menu->addAction(QString());
        action->setObjectName(name);
        connect(action, &QAction::triggered, this, std::move(slot));
        entries_.push_back({action, row});
        return action;
    };
    add(scriptMenu_, kNewScriptRow, "newScript", [this] { NewScript(); });
    add(scriptMenu_, kLoadScriptRow, "loadScript", [this] { LoadScript(); });
    add(scriptMenu_, kSaveScriptRow, "saveScript", [this] { SaveScript(); });

    popup_ = new QMenu(this);
    add(popup_, kAddCurrentEffectRow, "addCurrentEffect", [this] { AddCurrentEffect(); });
    popup_->addSeparator();
    add(popup_, kStoreLeftRow, "storeLeft", [this] { AddOperation(kStoreLeftOp); });
    add(popup_, kStoreRightRow, "storeRight", [this] { AddOperation(kStoreRightOp); });
    add(popup_, kRetrieveLeftRow, "retrieveLeft", [this] { AddOperation(kRetrieveLeftOp); });
    add(popup_, kRetrieveRightRow, "retrieveRight", [this] { AddOperation(kRetrieveRightOp); });
    add(popup_, kSwapRow, "swap", [this] { AddOperation(kSwapOp); });
    add(popup_, kRestoreSourceRow, "restoreSource", [this] { AddOperation(kRestoreSourceOp); });
    add(popup_, kResizeLeftRow, "resizeLeft", [this] { AddResize(true); });
    add(popup_, kResizeRightRow, "resizeRight", [this] { AddResize(false); });
    // These four entries use shared text rows from text_row rather than this window's own
    // constants.
    add(popup_, text_row::kAutomaticContrast, "automaticContrast",
        [this] { AddOperation(kAutoContrastOp); });
    add(popup_, text_row::kInvertColours, "invertColours", [this] { AddOperation(kInvertOp); });
    add(popup_, text_row::kDontEraseBackground, "dontEraseNext",
        [this] { AddOperation(kDontEraseNextOp); });
    add(popup_, text_row::kStopAfterPercent, "stopNextAfter", [this] { AddStopLine(); });
    popup_->addSeparator();
    add(popup_, kDeleteLineRow, "deleteLine", [this] { DeleteLine(); });
    add(popup_, kInsertLineRow, "insertLine", [this] { InsertLine(); });

    table_ = new QTableWidget(this);
    table_->setObjectName("scriptGrid");
    table_->setColumnCount(kScriptColumns);
    table_->verticalHeader()->hide();
    table_->verticalHeader()->setDefaultSectionSize(kGridRowHeight);
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Cells are never edited in place; ClickCell opens a value box instead.
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setColumnHidden(kScriptCodeColumn, true);
    // Clicks are caught on the viewport through eventFilter, because the cell clicked decides
    // between the pop-up and a value box.
    table_->viewport()->installEventFilter(this);
    // Column widths are counted in letters of the table's font, so they follow the font size.
    const int letter = table_->fontMetrics().horizontalAdvance('A');
    table_->setColumnWidth(kScriptActionColumn, kActionColumnLetters * letter);
    for (int column = 1; column <= kSlotCount; ++column)
        table_->setColumnWidth(column, kValueColumnLetters * letter);

    runButton_ = new QPushButton(this);
    runButton_->setObjectName("runScript");
    connect(runButton_, &QPushButton::clicked, this, &ScriptWindow::Run);

    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(menuBar_);
    layout->addWidget(table_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(runButton_);
    layout->addLayout(buttons);
    // The window is made wide enough to show the action column and every slot column without
    // horizontal scrolling, adding the scroll bar, the table frame on both sides and the layout
    // margins.
    int width = kActionColumnLetters * letter + kSlotCount * kValueColumnLetters * letter;
    width += table_->verticalScrollBar()->sizeHint().width() + 2 * table_->frameWidth() +
             layout->contentsMargins().left() + layout->contentsMargins().right();
    resize(width, kWindowHeight);

    // Run starts this timer and its timeout calls RunNow; while it is active Running() is already
    // true.
    startTimer_.setSingleShot(true);
    startTimer_.setInterval(kScriptStartDelayMs);
    connect(&startTimer_, &QTimer::timeout, this, &ScriptWindow::RunNow);
    // The session treats itself as busy while running_ is set; the destructor removes the
    // condition because the lambda captures this.
    drawing_.AddBusyCondition(this, [this] { return running_; });
    // Called last because it writes into the menus, the button and the table built above.
    ApplyTexts();
}

ScriptWindow::~ScriptWindow() {
    drawing_.RemoveBusyConditions(this);
}

void ScriptWindow::ApplyTexts() {
    setWindowTitle(Text(kTitleRow));
    scriptMenu_->setTitle(Text(kTitleRow));
    for (const Entry& entry : entries_) entry.action->setText(Text(entry.row));
    runButton_->setText(Text(kRunScriptRow));
    // The header cell of the action column speaks the language in use.
    grid_.SetCell(kScriptActionColumn, 0, Texts().Row(kActionHeaderRow));
    RefreshTable();
}

void ScriptWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) ApplyTexts();
    QWidget::changeEvent(event);
}

void ScriptWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Over the left part of the main window the first time, leaving room for
    // the parameters window on its right.
    if (!placed_ && main_) {
        const QRect main = main_->geometry();
        move(main.left() + kFirstPlaceOffset, main.top() + kFirstPlaceOffset);
        placed_ = true;
    }
}

void ScriptWindow::closeEvent(QCloseEvent* event) {
    // The run needs the window until it ends; Esc stops it.
    if (Running()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void ScriptWindow::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Escape:
            // Esc goes to the main window, which handles stopping; it is not handled here.
            if (main_) QApplication::sendEvent(main_, event);
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            Run();
            return;
        default:
            QWidget::keyPressEvent(event);
    }
}

void ScriptWindow::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    // The parameters window follows the active script window.
    if (isActiveWindow() && parameters_ && parameters_->isVisible() && !running_) DockParameters();
}

void ScriptWindow::DockParameters() {
    if (!parameters_) return;
    // QRect::right() is the last pixel inside the frame, so +1 places the parameters window flush
    // against the edge.
    parameters_->move(frameGeometry().right() + 1, frameGeometry().top());
}

bool ScriptWindow::eventFilter(QObject* watched, QEvent* event) {
    // Table row r displays grid row r + 1, because grid row 0 holds the header.
    if (watched == table_->viewport() && event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QModelIndex index = table_->indexAt(mouse->position().toPoint());
        if (index.isValid())
            ClickCell(index.row() + 1, index.column(), mouse->button(),
                      mouse->globalPosition().toPoint());
        // Returning false lets the table still handle the release, so its own selection keeps
        // working.
        return false;
    }
    return QWidget::eventFilter(watched, event);
}

void ScriptWindow::RefreshTable() {
    // The grid is authoritative: the column count, the header (grid row 0) and every cell are
    // copied from it into the table.
    QStringList header;
    for (int column = 0; column < grid_.ColumnCount(); ++column)
        header << QString::fromStdString(grid_.Cell(column, 0));
    table_->setColumnCount(grid_.ColumnCount());
    table_->setHorizontalHeaderLabels(header);
    // A grid holding only its header row gives an empty table, never a negative row count.
    table_->setRowCount(std::max(grid_.RowCount() - 1, 0));
    for (int row = 1; row < grid_.RowCount(); ++row) {
        for (int column = 0; column < grid_.ColumnCount(); ++column) {
            const QString text = QString::fromStdString(grid_.Cell(column, row));
            QTableWidgetItem* item = table_->item(row - 1, column);
            // Items are created only for cells that do not have one yet, and their text is written
            // only when it differs.
            if (!item) {
                item = new QTableWidgetItem;
                item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
                table_->setItem(row - 1, column, item);
            }
            if (item->text() != text) item->setText(text);
        }
    }
    // The code column and any column after it are hidden, so those values are kept but never
    // shown.
    for (int column = kScriptCodeColumn; column < grid_.ColumnCount(); ++column)
        table_->setColumnHidden(column, true);
    // Re-clamps the current line, since the number of rows may have changed.
    SetCurrentRow(currentRow_);
}

void ScriptWindow::SetCurrentRow(int row) {
    currentRow_ = std::clamp(row, 1, std::max(grid_.RowCount() - 1, 1));
    // The table is moved only when it already holds that row, which is not yet the case when this
    // runs before RefreshTable.
    if (table_->rowCount() >= currentRow_) table_->setCurrentCell(currentRow_ - 1, 0);
}

// ---- editing ----

void ScriptWindow::AddCurrentEffect() {
    const DrawingParameters& params = drawing_.Parameters();
    std::array<std::optional<int>, kSlotCount> slots;
    // Slots that the current style does not show stay empty, so their cells are left blank.
    for (int slot = 1; slot <= kSlotCount; ++slot)
        if (SlotVisible(params.code(), slot)) slots[slot - 1] = params.Slot(slot);
    const int next =
        grid_.AddCurrentEffect(currentRow_, drawing_.StyleName(), slots, params.code());
    // Refreshing first means the clamp in SetCurrentRow already counts the newly written line.
    RefreshTable();
    SetCurrentRow(next);
}

void ScriptWindow::AddOperation(int code) {
    // The line at currentRow_ is overwritten, its caption taken from the current language.
    grid_.SetOperation(currentRow_, OperationCaption(code, Texts()), code);
    RefreshTable();
}

void ScriptWindow::AddResize(bool left) {
    // The left picture is the source and the right one the result; each box proposes that
    // picture's current size.
    const RasterImage& picture = left ? drawing_.SourceImage() : drawing_.ResultImage();
    const QString caption = ExtraText("script.resize", "Resize image");
    const std::optional<QString> x =
        dialogs_.askText(caption, "x = ", QString::number(picture.width()));
    // Cancelling the width stops before the height is asked.
    if (!x) return;
    const std::optional<QString> y =
        dialogs_.askText(caption, "y = ", QString::number(picture.height()));
    // Both texts must be whole numbers above 0, or nothing is written; the accepted texts are
    // stored as typed.
    if (!y || !PositiveNumber(*x) || !PositiveNumber(*y)) return;
    const int code = left ? kResizeLeftOp : kResizeRightOp;
    grid_.SetOperation(currentRow_, OperationCaption(code, Texts()), code, x->toStdString(),
                       y->toStdString());
    RefreshTable();
}

void ScriptWindow::AddStopLine() {
    grid_.SetOperation(currentRow_, OperationCaption(kStopNextAfterOp, Texts()), kStopNextAfterOp,
                       kDefaultStopLineText);
    // The stop percentage takes effect at once; if the default text does not parse, it falls back
    // to the maximum.
    drawing_.SetStopPercentage(ParseIntOr(kDefaultStopLineText, kMaxStopPercentage));
    RefreshTable();
}

void ScriptWindow::DeleteLine() {
    grid_.DeleteLine(currentRow_);
    RefreshTable();
}

void ScriptWindow::InsertLine() {
    grid_.InsertLine(currentRow_);
    RefreshTable();
}

void ScriptWindow::ClickCell(int row, int column, Qt::MouseButton button, const QPoint& globalPos) {
    // row is a grid row: clicks during a run, on the header or past the last line do nothing.
    if (Running() || row < 1 || row >= grid_.RowCount()) return;
    // Clicks that arrive within kScriptLoadClickPauseMs of a load are dropped.
    if (sinceLoad_.isValid() && !sinceLoad_.hasExpired(kScriptLoadClickPauseMs)) return;
    SetCurrentRow(row);
    if (column == kScriptActionColumn) {
        // Only a left click opens the pop-up; other buttons just select the line.
        if (button == Qt::LeftButton) popup_->popup(globalPos);
        return;
    }
    // Only the slot columns 1..kSlotCount take a value.
    if (column < 1 || column > kSlotCount) return;
    const QString current = QString::fromStdString(grid_.Cell(column, row));
    // A cancelled box leaves the proposed text, so the cell stays as it was.
    const QString typed = dialogs_.askText(QString(), "# = ", current).value_or(current);
    grid_.SetCell(column, row, typed.toStdString());
    RefreshTable();
    // The edited line is applied to the drawing parameters right away, then selected again after
    // the refresh.
    ApplyLine(row);
    SetCurrentRow(row);
}

void ScriptWindow::ApplyLine(int row) {
    // Empty lines change nothing.
    if (!grid_.LineUsed(row)) return;
    const int code = ScriptLineCode(grid_.Cell(kScriptCodeColumn, row));
    DrawingParameters& params = drawing_.Parameters();
    // Codes below kFirstOperationCode are style lines; the other codes are operations, and only
    // the stop line among them has something to apply here.
    if (code < kFirstOperationCode) {
        params.SelectListRow(getitemnumber(code), drawing_.ResultHasSourceSize());
        for (int slot = 1; slot <= kSlotCount; ++slot) {
            const std::string& cell = grid_.Cell(slot, row);
            if (cell.empty()) continue;
            // Parsing with two different fallbacks tells a number from other text: "7" gives 7
            // both times, while "x" gives 0 and 1.
            const int a = ParseIntOr(cell, 0);
            // Text that is not a number leaves the slot alone.
            if (a == ParseIntOr(cell, 1)) params.SetSlot(slot, a);
        }
        // Tells the session that the parameters were replaced as a whole.
        drawing_.ParametersReplaced();
    } else if (code == kStopNextAfterOp) {
        // A missing or non-numeric value means 100; the result is clamped, so "250" becomes 100
        // and "0" becomes 1.
        const int percent = ParseIntOr(grid_.Cell(1, row), kMaxStopPercentage);
        drawing_.SetStopPercentage(std::clamp(percent, kMinStopPercentage, kMaxStopPercentage));
    }
}

// ---- the script ----

void ScriptWindow::NewScript() {
    if (Running()) return;
    if (!dialogs_.confirm(Text(kNewScriptQuestionRow))) return;
    // NewScript returns the line to select, and the refresh applies it to the table.
    SetCurrentRow(grid_.NewScript());
    RefreshTable();
}

void ScriptWindow::LoadScript() {
    if (Running()) return;
    const QString path = dialogs_.openScript(folder_);
    if (path.isEmpty()) return;
    // A failed load is shown to the user; the grid stays as it was.
    if (Status s = LoadScriptFrom(path); !s.ok())
        dialogs_.inform(QString::fromStdString(s.message()));
}

Status ScriptWindow::LoadScriptFrom(const QString& path) {
    if (Running()) return Status::Error(kDocumentBusyMessage);
    // The folder is remembered even when the file cannot be read, so the next dialog opens there.
    folder_ = QFileInfo(path).absolutePath();
    Result<ScriptGrid> loaded = LoadScriptFile(path.toStdString());
    if (!loaded) return loaded.status();
    grid_ = std::move(*loaded);
    // Starts the window in which ClickCell ignores clicks.
    sinceLoad_.start();
    RefreshTable();
    SetCurrentRow(1);
    return Status::Ok();
}

void ScriptWindow::SaveScript() {
    if (Running()) return;
    QString path = dialogs_.saveScript(folder_);
    if (path.isEmpty()) return;
    // The suffix is added here as well, because a dialog set from tests may return a path without
    // one.
    if (QFileInfo(path).suffix().isEmpty()) path += ".bvs";
    folder_ = QFileInfo(path).absolutePath();
    // A failed save is reported through inform and does not change the grid.
    if (Status s = SaveScriptFile(grid_, path.toStdString()); !s.ok())
        dialogs_.inform(QString::fromStdString(s.message()));
}

void ScriptWindow::Run() {
    // The run is refused while one is pending or running, and while the session is busy with other
    // work.
    if (Running() || drawing_.Busy()) return;
    if (parameters_) parameters_->hide();
    if (main_) {
        // The overlay covers the main window's whole frame, title bar included.
        overlay_->setGeometry(main_->frameGeometry());
        overlay_->show();
    }
    // Cancelling here gives the preview the start delay to stop before RunNow.
    drawing_.CancelPreview();
    startTimer_.start();
}

Status ScriptWindow::RenderStep(RasterImage& result) {
    // The worker may still be leaving the previous job.
    drawing_.Job().WaitIdle();
    // Counting confirmed interrupts before and after the step tells a user's stop apart from a
    // stop line ending the render.
    const int confirmedBefore = drawing_.InterruptsConfirmed();
    std::optional<JobOutcome> ended;
    QEventLoop waiting;
    // The callback records the outcome and quits the local loop; it may run during the pause,
    // before the loop even starts.
    Result<uint64_t> started = drawing_.StartOwnRender([&ended, &waiting](const JobOutcome& o) {
        ended = o;
        waiting.quit();
    });
    if (!started) return started.status();
    // The render starts and runs during the pause; then the run waits for its end.
    if (stepPauseMs_ > 0) pause_->Pause(stepPauseMs_);
    // Runs a nested event loop only if the render has not ended yet; otherwise exec would wait for
    // a quit that has already happened.
    if (!ended) waiting.exec();
    // The user's stop (the question answered OK) ends the script; a stop line only its render.
    if (drawing_.InterruptsConfirmed() != confirmedBefore) userStop_ = true;
    // An empty picture leaves result as it was.
    if (!ended->picture.empty()) result = std::move(ended->picture);
    return ended->status;
}

void ScriptWindow::RunNow() {
    if (running_) return;
    // running_ is set first, so the session's busy condition holds for the whole run.
    running_ = true;
    userStop_ = false;
    setWindowOpacity(kRunningOpacity);
    EngineSession& engine = drawing_.Engine();
    // A stop line ends its render without asking.
    engine.Reporter().SetUnattended(true);
    ScriptEnvironment env{
        drawing_.Doc(), drawing_.Parameters(), engine.Reporter(), engine.State(),
        [this](const RasterImage&, RasterImage& result) { return RenderStep(result); }};
    env.stopRequested = [this] { return userStop_; };
    // The line being run becomes the table's current line.
    env.lineStarted = [this](int row) { SetCurrentRow(row); };
    env.styleName = [this](StyleCode) { return drawing_.StyleName(); };
    if (cover_) cover_->Show();
    // Blocks until the script ends; events are still processed inside RenderStep's nested loop.
    const ScriptRunOutcome outcome = runner_.Run(grid_, env);
    engine.Reporter().SetUnattended(false);
    EndRun(outcome);
}

void ScriptWindow::EndRun(const ScriptRunOutcome& outcome) {
    running_ = false;
    // The stop percentage returns to the reporter's default, whatever stop lines the script held.
    drawing_.SetStopPercentage(ProgressReporter::kDefaultStopPercentage);
    // The run changed the parameters, so the session is told they were replaced.
    drawing_.ParametersReplaced();
    if (cover_) cover_->Hide();
    overlay_->hide();
    setWindowOpacity(1.0);
    // Only a real ParametersWindow is shown again and docked; another widget passed as parameters
    // stays hidden after the run.
    if (auto* parameters = qobject_cast<ParametersWindow*>(parameters_)) {
        parameters->ShowNextToMain();
        DockParameters();
    }
    // The script window is raised first, and the main window then raised and activated over it.
    raise();
    if (main_) {
        main_->raise();
        main_->activateWindow();
    }
    if (outcome.end == ScriptRunEnd::Failed)
        dialogs_.inform(QString::fromStdString(outcome.error.message()));
    // true only for a run that completed; a failure or a stop gives false.
    Q_EMIT RunEnded(outcome.end == ScriptRunEnd::Completed);
}

}  // namespace bv::ui
