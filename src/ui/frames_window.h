#pragma once
// The frames window: the frame kind, its colours, margin, frame picture
// number, tint, panel spacing and custom frame picture, with a 200 x 200
// preview of the framed source's top-left corner. Every control writes the
// session's frame settings at once, so the next render draws what the window
// shows. The preview is painted by app/ on a worker thread; a one-shot timer
// gathers a burst of changes into one preview.

#include <QColor>
#include <QImage>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "app/drawing_session.h"
#include "app/finishing_previews.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSlider;
class QSpinBox;
class QToolButton;

namespace bv::ui {

// The preview timer's delays after each kind of change.
inline constexpr int kFramePreviewOnShowMs = 200;
inline constexpr int kFramePreviewOnKindMs = 500;
inline constexpr int kFramePreviewOnTintMs = 200;
inline constexpr int kFramePreviewOnArrowMs = 300;   // margin, number or spacing arrows
inline constexpr int kFramePreviewOnStrokeMs = 100;  // margin of the brushstrokes frame, on release
inline constexpr int kFramePreviewOnTypingMs = 500;  // a key typed in the margin or spacing field
inline constexpr int kFramePreviewOnColourMs = 200;
inline constexpr int kFramePreviewOnSwapMs = 50;
inline constexpr int kFramePreviewOnAutoFitMs = 300;
inline constexpr int kFramePreviewOnCustomMs = 500;

// The questions of the window; tests put their own answers here.
struct FramesDialogs {
    // The colour dialog preset to current; nothing when cancelled.
    std::function<std::optional<QColor>(const QColor& current)> colour;
    // The PNG file of a custom frame; empty when cancelled.
    std::function<QString()> customFramePng;
};

class FramesWindow : public QWidget, public SessionListener {
    Q_OBJECT
  public:
    FramesWindow(DrawingSession& drawing, QWidget* parent);
    ~FramesWindow() override;

    FramesDialogs& Ask() { return dialogs_; }
    const QTimer& PreviewTimer() const { return previewTimer_; }
    // The frame list's colours follow the window style (style numbers of the settings file).
    void SetWindowStyle(int style);
    // The last preview painted (null before the first).
    const QImage& PreviewPicture() const { return previewPicture_; }
    // Waits until the preview asked for has been painted (tests).
    void WaitForPreview();

  Q_SIGNALS:
    void PreviewPainted();
    // The window was closed or hidden.
    void Hidden();

  protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // SessionListener
    void ImagesChanged(bool source, bool result) override;

  private:
    void BuildControls();
    void ApplyTexts();
    // Every control from the stored settings; no change is sent meanwhile.
    void ShowSettings();
    // The controls of the selected kind shown, the others hidden.
    void ShowKindControls();
    void RestartPreview(int delayMs);
    void PaintPreview();
    void PreviewDone(uint64_t id, const Result<RasterImage>& picture);
    void ChooseColour(bool fill);
    void SwapColours();
    void LoadCustomFrame();
    void ResetCustomFrame();
    void MarginChanged(int value);
    FrameSettings& Settings();

    DrawingSession& drawing_;
    FramesDialogs dialogs_;
    QTimer previewTimer_;
    FramePreviewer previewer_;
    std::shared_ptr<const RasterImage> source_;  // the source as the previews see it
    QImage previewPicture_;
    uint64_t awaitedPreview_ = 0;
    bool showing_ = false;
    bool typing_ = false;         // a key typed in the margin or spacing field
    bool marginPressed_ = false;  // the mouse is down on the margin's arrows
    bool marginChangedWhilePressed_ = false;

    QComboBox* kindCombo_ = nullptr;
    QLabel* kindLabel_ = nullptr;
    QLabel* fillLabel_ = nullptr;
    QToolButton* fillSwatch_ = nullptr;
    QLabel* lineLabel_ = nullptr;
    QToolButton* lineSwatch_ = nullptr;
    QToolButton* swapButton_ = nullptr;
    QLabel* marginLabel_ = nullptr;
    QSpinBox* marginBox_ = nullptr;
    QLabel* numberLabel_ = nullptr;
    QSpinBox* realisticBox_ = nullptr;
    QSpinBox* colouredBox_ = nullptr;
    QWidget* tintRow_ = nullptr;
    QSlider* tints_[3] = {};
    QLabel* spacingLabel_ = nullptr;
    QSpinBox* spacingBox_ = nullptr;
    QCheckBox* autoFitCheck_ = nullptr;
    QPushButton* customLoadButton_ = nullptr;
    QPushButton* customResetButton_ = nullptr;
    QLabel* preview_ = nullptr;
    QPushButton* okButton_ = nullptr;
};

}  // namespace bv::ui
