#pragma once
// The batch window: the list of pictures to process, the output folder, the
// overwrite option, and the run that draws every picture with the style and
// parameters chosen once in the drawing-parameters window (shown modally on
// the first picture), writing each drawing under its derived name. A cancel
// ends the batch and closes the window a second later.

#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

#include "app/drawing_session.h"
#include "app/window_batch.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace bv::ui {

// A cancelled batch closes its window this long after the cancel.
inline constexpr int kBatchCloseDelayMs = 1000;

// The questions of the window; tests put their own answers here.
struct BatchDialogs {
    // The pictures chosen in the open dialog (empty when cancelled).
    std::function<QStringList(const QString& folder)> openFiles;
    // The folder chosen (empty when cancelled).
    std::function<QString(const QString& current)> chooseFolder;
    std::function<void(const QString& text)> inform;
};

class BatchWindow : public QWidget, public SessionListener {
    Q_OBJECT
  public:
    // parameters: the drawing-parameters window, shown modally to choose the style.
    BatchWindow(DrawingSession& drawing, QWidget* parameters, QWidget* parent = nullptr);
    ~BatchWindow() override;

    BatchDialogs& Ask() { return dialogs_; }
    QListWidget* List() const { return list_; }
    QLineEdit* OutputFolder() const { return folder_; }
    QCheckBox* Overwrite() const { return overwrite_; }
    bool Running() const { return batch_.Running() || choosing_; }

    // Adds files to the list (the add-files dialog, a drop).
    void AddFiles(const QStringList& paths);
    void AddFilesFromDialog();
    void ChooseFolder();
    // The Process button.
    void Process();
    // The Cancel button.
    void Cancel();

  Q_SIGNALS:
    // The run ended: every item done, or stopped.
    void BatchEnded(bool stopped);
    // The window came into view or left it (the main window's rotation keys
    // are off in between).
    void Opened();
    void Hidden();

  protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // SessionListener
    void RenderRequested() override;
    void ProgressPosition(int percent) override;

  private:
    void ApplyTexts();
    QStringList Files() const;
    // The parameters were chosen: the run starts.
    void ParametersChosen();
    void RunEnded(const BatchSummary& summary);
    void CheckFolderField();

    DrawingSession& drawing_;
    QWidget* parameters_;
    WindowBatch batch_;
    BatchDialogs dialogs_;
    QLabel* filesLabel_ = nullptr;
    QListWidget* list_ = nullptr;
    QPushButton* addButton_ = nullptr;
    QLabel* folderLabel_ = nullptr;
    QLineEdit* folder_ = nullptr;
    QPushButton* folderButton_ = nullptr;
    QCheckBox* overwrite_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QLabel* status_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    QPushButton* processButton_ = nullptr;
    QTimer closeTimer_;
    bool placed_ = false;
    bool choosing_ = false;  // the parameters window is shown modally for the choice
    std::vector<BatchItem> items_;
};

}  // namespace bv::ui
