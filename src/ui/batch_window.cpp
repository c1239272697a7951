/*
 * Collects picture paths, from a file dialog or dropped on the list, along with an output folder
 * and an overwrite choice, then draws all the pictures in one style. Process plans the items,
 * opens the first picture and shows the parameters window application-modal so the style can be
 * chosen. When the parameters window hides, eventFilter catches it and calls ParametersChosen,
 * which starts the WindowBatch run. That run's events drive the list selection, the progress bar
 * and RunEnded. choosing_ marks a choice in progress; ParametersChosen, Cancel and closeEvent
 * clear it and lift the parameters window's modality.
 */
#include "ui/batch_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/parameters_window.h"
#include "ui/window_texts.h"

namespace bv::ui {

namespace {

// Rows of the window texts read by Text; ApplyTexts sets them again on each language change.
constexpr int kTitleRow = 36;
constexpr int kFilesRow = 33;
constexpr int kOutputFolderRow = 34;
constexpr int kOverwriteRow = 35;
constexpr int kAddFilesRow = 37;
constexpr int kProcessRow = 39;
// Half transparent while the parameters are chosen.
constexpr double kChoosingOpacity = 127.0 / 255.0;
// Dropped paths longer than this are cut, as the shell's drop buffer cuts them.
constexpr int kMaxDroppedPathLength = 254;
constexpr int kWindowWidth = 520;
constexpr int kWindowHeight = 420;

// An empty folder stays empty rather than becoming "/". "C:/out" becomes "C:/out/", and "C:/out/"
// is unchanged.
QString WithTrailingSlash(QString folder) {
    if (!folder.isEmpty() && !folder.endsWith('/')) folder += '/';
    return folder;
}

// The absolute folder of a file, ending in a slash: "pics/a.png" with /home/u as the current
// folder gives "/home/u/pics/".
QString FolderOf(const QString& path) {
    return WithTrailingSlash(QFileInfo(path).absolutePath());
}

// The window reaches file dialogs and message boxes only through these function objects, which
// bind the standard Qt dialogs with this window as parent.
BatchDialogs StandardBatchDialogs(QWidget* parent) {
    BatchDialogs d;
    d.openFiles = [parent](const QString& folder) {
        return QFileDialog::getOpenFileNames(
            parent, QString(), folder,
            ExtraText("batch.filter",
                      "All Image Files (*.jpg *.jpeg *.png *.bmp);;PNG Image Files "
                      "(*.png);;BMP Image Files (*.bmp);;JPEG Image Files (*.jpg *.jpeg)"));
    };
    d.chooseFolder = [parent](const QString& current) {
        return QFileDialog::getExistingDirectory(
            parent, ExtraText("batch.select_folder", "Select a directory"), current);
    };
    d.inform = [parent](const QString& text) {
        QMessageBox::information(parent, "Brushvale", text);
    };
    return d;
}

}  // namespace

BatchWindow::BatchWindow(DrawingSession& drawing, QWidget* parameters, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint),
      drawing_(drawing),
      parameters_(parameters),
      batch_(drawing) {
    setObjectName("batchWindow");
    dialogs_ = StandardBatchDialogs(this);
    filesLabel_ = new QLabel(this);
    list_ = new QListWidget(this);
    list_->setObjectName("batchFiles");
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // An item view receives drag and drop events at its viewport and key presses at the list
    // itself, so both are filtered.
    list_->viewport()->setAcceptDrops(true);
    list_->viewport()->installEventFilter(this);
    list_->installEventFilter(this);
    addButton_ = new QPushButton(this);
    addButton_->setObjectName("batchAddFiles");
    folderLabel_ = new QLabel(this);
    folder_ = new QLineEdit(this);
    folder_->setObjectName("batchOutputFolder");
    folderButton_ = new QPushButton("...", this);
    folderButton_->setObjectName("batchChooseFolder");
    overwrite_ = new QCheckBox(this);
    overwrite_->setObjectName("batchOverwrite");
    progress_ = new QProgressBar(this);
    progress_->setRange(0, 100);
    progress_->setValue(0);
    status_ = new QLabel(this);
    cancelButton_ = new QPushButton(this);
    cancelButton_->setObjectName("batchCancel");
    processButton_ = new QPushButton(this);
    processButton_->setObjectName("batchProcess");
    processButton_->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(filesLabel_);
    layout->addWidget(list_, 1);
    auto* addRow = new QHBoxLayout;
    addRow->addWidget(addButton_);
    addRow->addStretch(1);
    layout->addLayout(addRow);
    layout->addWidget(folderLabel_);
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(folder_, 1);
    folderRow->addWidget(folderButton_);
    layout->addLayout(folderRow);
    layout->addWidget(overwrite_);
    layout->addWidget(progress_);
    layout->addWidget(status_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancelButton_);
    buttons->addWidget(processButton_);
    layout->addLayout(buttons);
    resize(kWindowWidth, kWindowHeight);

    connect(addButton_, &QPushButton::clicked, this, &BatchWindow::AddFilesFromDialog);
    connect(folderButton_, &QPushButton::clicked, this, &BatchWindow::ChooseFolder);
    connect(cancelButton_, &QPushButton::clicked, this, &BatchWindow::Cancel);
    connect(processButton_, &QPushButton::clicked, this, &BatchWindow::Process);
    connect(folder_, &QLineEdit::editingFinished, this, &BatchWindow::CheckFolderField);
    // A single-shot delayed close, started by Cancel and by a stopped run. showEvent stops it, so
    // a pending close cannot hit a reopened window.
    closeTimer_.setSingleShot(true);
    closeTimer_.setInterval(kBatchCloseDelayMs);
    connect(&closeTimer_, &QTimer::timeout, this, &QWidget::close);
    // Lets eventFilter see the parameters window hide, which ends the style choice.
    if (parameters_) parameters_->installEventFilter(this);
    // Removed again in the destructor, so the session keeps no pointer to a deleted window.
    drawing_.AddListener(this);
    ApplyTexts();
}

BatchWindow::~BatchWindow() {
    drawing_.RemoveListener(this);
}

void BatchWindow::ApplyTexts() {
    setWindowTitle(Text(kTitleRow));
    filesLabel_->setText(Text(kFilesRow));
    folderLabel_->setText(Text(kOutputFolderRow));
    overwrite_->setText(Text(kOverwriteRow));
    addButton_->setText(Text(kAddFilesRow));
    cancelButton_->setText(Text(text_row::kCancel));
    processButton_->setText(Text(kProcessRow));
}

void BatchWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) ApplyTexts();
    QWidget::changeEvent(event);
}

void BatchWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Centred over the main window the first time; afterwards where the user put it.
    if (!placed_ && parentWidget()) {
        // Moves this window's centre onto the parent's. With the parent centred at (960, 540) and
        // this window at 520 x 420, rect().center() is (259, 209), so the window moves to (701,
        // 331).
        move(parentWidget()->geometry().center() - rect().center());
        placed_ = true;
    }
    closeTimer_.stop();
    // Each opening starts with an empty bar and status. AppWindows uses Opened and Hidden to
    // switch the R and L shortcuts off and on.
    progress_->setValue(0);
    status_->clear();
    Q_EMIT Opened();
}

void BatchWindow::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    Q_EMIT Hidden();
}

void BatchWindow::closeEvent(QCloseEvent* event) {
    // Closing the window ends a batch under way as its cancel does.
    if (batch_.Running()) batch_.Stop();
    // choosing_ is cleared before the parameters window hides, so eventFilter does not take that
    // hide as a finished choice and start the run.
    if (choosing_) {
        choosing_ = false;
        parameters_->setWindowModality(Qt::NonModal);
        parameters_->hide();
    }
    // Restores full opacity in case the window was closed while half transparent.
    setWindowOpacity(1.0);
    QWidget::closeEvent(event);
}

void BatchWindow::keyPressEvent(QKeyEvent* event) {
    // Esc stops a batch under way as Cancel does.
    if (event->key() == Qt::Key_Escape && Running()) {
        Cancel();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool BatchWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parameters_ && event->type() == QEvent::Hide && choosing_) {
        // Closing the parameters window (Draw! does) continues the run.
        QTimer::singleShot(0, this, &BatchWindow::ParametersChosen);
        return false;
    }
    if (watched == list_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        // While a run is under way the rows stay put, since fileStarted selects the row with the
        // same index as the item being drawn.
        if (Running()) return true;
        // Walks backwards so that taking a row out does not shift the rows still to be checked.
        // With rows 1 and 2 selected, row 2 goes first and row 1 is still row 1.
        for (int row = list_->count() - 1; row >= 0; --row)
            if (list_->item(row)->isSelected()) delete list_->takeItem(row);
        return true;
    }
    if (watched == list_->viewport()) {
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            auto* drag = static_cast<QDropEvent*>(event);
            if (drag->mimeData()->hasUrls() && !Running()) drag->acceptProposedAction();
            // Returns true either way, so the list's own drag handling never sees these events,
            // and a run in progress refuses the drag.
            return true;
        }
        if (event->type() == QEvent::Drop) {
            auto* drop = static_cast<QDropEvent*>(event);
            QStringList paths;
            for (const QUrl& url : drop->mimeData()->urls())
                if (url.isLocalFile()) paths << url.toLocalFile().left(kMaxDroppedPathLength);
            // A drop during a run is accepted but adds nothing.
            if (!Running()) AddFiles(paths);
            drop->acceptProposedAction();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void BatchWindow::AddFiles(const QStringList& paths) {
    if (paths.isEmpty()) return;
    // The list scrolls sideways to its longest path by itself.
    list_->addItems(paths);
    // The output folder defaults to the folder of the list's first row, which may be an earlier
    // file rather than one of these paths.
    if (folder_->text().isEmpty()) folder_->setText(FolderOf(list_->item(0)->text()));
}

void BatchWindow::AddFilesFromDialog() {
    if (drawing_.Busy() || Running()) return;
    const QString start = QString::fromStdString(drawing_.Doc().OpenDirectory());
    const QStringList chosen = dialogs_.openFiles(start);
    if (chosen.isEmpty()) return;
    // Read before AddFiles, which fills an empty field from the list's first row; the line below
    // then replaces that with the folder of the first chosen file.
    const bool folderEmpty = folder_->text().isEmpty();
    AddFiles(chosen);
    if (folderEmpty) folder_->setText(FolderOf(chosen.front()));
}

void BatchWindow::ChooseFolder() {
    if (drawing_.Busy() || Running()) return;
    const QString chosen = dialogs_.chooseFolder(folder_->text());
    // A cancelled folder dialog gives an empty string and leaves the field as it was.
    if (!chosen.isEmpty()) folder_->setText(WithTrailingSlash(chosen));
}

void BatchWindow::CheckFolderField() {
    const QString text = folder_->text();
    if (text.isEmpty()) return;
    // A typed path that is not an existing folder empties the field; an existing folder gets its
    // trailing slash.
    if (!QFileInfo(text).isDir())
        folder_->clear();
    else
        folder_->setText(WithTrailingSlash(text));
}

QStringList BatchWindow::Files() const {
    QStringList files;
    for (int row = 0; row < list_->count(); ++row) files << list_->item(row)->text();
    return files;
}

void BatchWindow::Process() {
    if (drawing_.Busy() || Running()) return;
    const QStringList files = Files();
    // Process with nothing listed just closes the window.
    if (files.isEmpty()) {
        close();
        return;
    }
    std::vector<std::string> inputs;
    for (const QString& file : files) inputs.push_back(file.toStdString());
    items_ = PlanBatch(inputs, folder_->text().toStdString());
    // The first picture is opened so the style can be chosen on it. If that fails, the user is
    // told and the window stays as it is, not yet choosing.
    if (Status s = OpenBatchPicture(drawing_.Doc(), items_.front().input); !s.ok()) {
        dialogs_.inform(QString::fromStdString(s.message()));
        return;
    }
    drawing_.Doc().SetOpenDirectory(FolderOf(files.front()).toStdString());
    // The style is chosen once, with the live preview on the first picture.
    choosing_ = true;
    setWindowOpacity(kChoosingOpacity);
    auto* parameters = qobject_cast<ParametersWindow*>(parameters_);
    // Hidden before the modality is set, since Qt applies a modality change only when the window
    // is shown again.
    parameters_->hide();
    parameters_->setWindowModality(Qt::ApplicationModal);
    if (parameters)
        parameters->ShowNextToMain();
    else
        parameters_->show();
    // Beside the parameters window, its right edge at that window's left, but on the screen.
    const QRect screen = parameters_->screen()->availableGeometry();
    // This window's right edge goes to the parameters window's left edge, but not past the
    // screen's left. A parameters window at x 300 and this 520-wide frame give -220, which is
    // raised to the screen's left.
    move(std::max(screen.left(), parameters_->frameGeometry().left() - frameGeometry().width()),
         y());
}

void BatchWindow::RenderRequested() {
    if (!choosing_) return;
    // Draw! only ends the choice; the batch draws the pictures itself.
    drawing_.CancelRender();
    // This hide reaches eventFilter, which then calls ParametersChosen.
    parameters_->hide();
}

void BatchWindow::ParametersChosen() {
    // The guard makes a second queued call do nothing, so one choice starts one run.
    if (!choosing_) return;
    choosing_ = false;
    parameters_->setWindowModality(Qt::NonModal);
    setWindowOpacity(1.0);
    const int count = static_cast<int>(items_.size());
    WindowBatch::Events events;
    // Item index and list row match, so item 0 of 3 selects row 0 and reads "File 1 of 3". The
    // selection is skipped when the list has fewer rows.
    events.fileStarted = [this, count](size_t index) {
        const int row = static_cast<int>(index);
        list_->clearSelection();
        if (row < list_->count()) {
            list_->setCurrentRow(row);
            list_->item(row)->setSelected(true);
        }
        progress_->setValue(0);
        status_->setText(ExtraText("batch.file_of", "File %1 of %2").arg(row + 1).arg(count) +
                         "  " + QFileInfo(QString::fromStdString(items_[index].input)).fileName());
    };
    events.fileFinished = [this](const BatchFileOutcome& outcome) {
        // The bar is filled only for a written file; other outcomes leave it where it was.
        if (outcome.status == BatchFileStatus::Written) progress_->setValue(100);
    };
    events.finished = [this](const BatchSummary& summary) { RunEnded(summary); };
    // On a failed start the user is told; the parameters window has already been released from
    // modality.
    if (Status s = batch_.Start(items_, overwrite_->isChecked(), std::move(events)); !s.ok())
        dialogs_.inform(QString::fromStdString(s.message()));
}

void BatchWindow::ProgressPosition(int percent) {
    // Progress from the session moves the bar only while this window's batch is running.
    if (batch_.Running()) progress_->setValue(percent);
}

void BatchWindow::RunEnded(const BatchSummary& summary) {
    QStringList failures;
    for (const BatchFileOutcome& outcome : summary.outcomes)
        if (outcome.status == BatchFileStatus::Failed)
            failures << QString::fromStdString(outcome.input) + ": " +
                            QString::fromStdString(outcome.message);
    // A stopped run leaves the window open until the close timer fires, unless Cancel already
    // started it. A finished run hides the parameters window and closes at once.
    if (summary.stopped) {
        list_->clear();
        if (!closeTimer_.isActive()) closeTimer_.start();
    } else {
        list_->clear();
        parameters_->hide();
        close();
    }
    // Failures are listed one "path: message" line each, after the window has been cleared and
    // closed or set to close.
    if (!failures.isEmpty())
        dialogs_.inform(ExtraText("batch.failed", "These files could not be processed:") + "\n" +
                        failures.join('\n'));
    Q_EMIT BatchEnded(summary.stopped);
}

void BatchWindow::Cancel() {
    batch_.Stop();
    if (choosing_) {
        choosing_ = false;
        parameters_->setWindowModality(Qt::NonModal);
        parameters_->hide();
        setWindowOpacity(1.0);
    }
    list_->clear();
    // The window closes after kBatchCloseDelayMs rather than at once.
    closeTimer_.start();
}

}  // namespace bv::ui
