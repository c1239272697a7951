#pragma once
// The high-definition window: the size (100 % to 1000 % of the source) at
// which the strokes of the last custom-brush painting are painted again, the
// resulting width and height, and the render with its progress and Cancel.
// The render runs on its own worker thread (app/high_definition_job.h); the
// big picture becomes the result, recorded in the history, and is saved
// with the File menu's save like any drawing.

#include <QWidget>
#include <atomic>
#include <memory>

#include "app/high_definition_job.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QSlider;

namespace bv {
class DrawingSession;
}

namespace bv::ui {

class HighDefinitionWindow : public QWidget {
    Q_OBJECT
  public:
    HighDefinitionWindow(DrawingSession& drawing, QWidget* parent);
    ~HighDefinitionWindow() override;

    // Shows the window (modal) with the slider at its default.
    void Open();
    int Percent() const;
    // Sets the slider as a user would; the window's limit applies.
    void SetPercent(int percent);
    PictureSize ShownSize() const;
    // OK: starts the render, or tells why it cannot be made.
    void Render();
    bool Rendering() const;

  Q_SIGNALS:
    // The big picture has become the result.
    void Rendered();
    // The window has closed (the parameters window comes back).
    void Closed();

  protected:
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void ApplyTexts();
    void PercentChanged(int percent);
    void ShowProgress();
    void Finished(HighDefinitionOutcome outcome);

    DrawingSession& drawing_;
    QSlider* slider_ = nullptr;
    QLabel* percentLabel_ = nullptr;
    QLabel* sizeLabel_ = nullptr;
    QLabel* progressLabel_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QPushButton* okButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    // The newest progress of the worker, taken by the GUI thread.
    std::atomic<int> done_{0};
    std::atomic<int> total_{0};
    std::atomic<bool> progressPosted_{false};
    bool rendering_ = false;
    std::unique_ptr<HighDefinitionJob> job_;
};

}  // namespace bv::ui
