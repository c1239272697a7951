#pragma once
// The source-modification window: luminosity, contrast, saturation, blur or
// sharpness, median simplification and a few one-step changes of the source,
// with a live 150 x 150 preview of a region of it that the mouse drags about.
// The preview is made on the render worker and every change cancels the
// running one; "Apply changes" changes the source and records one source entry.

#include <QImage>
#include <QPoint>
#include <QTimer>
#include <QWidget>
#include <array>

#include "app/drawing_session.h"
#include "app/source_modification.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QSlider;
class QToolButton;

namespace bv::ui {

// The delays after which the preview is made again.
inline constexpr int kModificationPreviewMs = 200;
inline constexpr int kModificationAfterVibrancyMs = 500;

class SourceModificationWindow : public QWidget, public SessionListener {
    Q_OBJECT
  public:
    // The five sliders, in the window's order.
    enum class Control { Luminosity, Contrast, Saturation, BlurSharpen, Median };
    static constexpr int kControlCount = 5;

    SourceModificationWindow(DrawingSession& drawing, QWidget* parent);
    ~SourceModificationWindow() override;

    SourceAdjustments Adjustments() const;
    QSlider* Slider(Control control) const { return rows_[static_cast<int>(control)].slider; }
    QLabel* ValueLabel(Control control) const { return rows_[static_cast<int>(control)].value; }
    QCheckBox* AutomaticContrastBox() const { return automatic_; }
    QCheckBox* InvertBox() const { return invert_; }
    QCheckBox* RotateLeftBox() const { return rotateLeft_; }
    QCheckBox* RotateRightBox() const { return rotateRight_; }
    // The region's origin in source pixels and the last preview picture.
    QPoint Origin() const { return origin_; }
    const QImage& PreviewPicture() const { return picture_; }
    quint64 LastPreviewId() const { return lastId_; }
    bool PreviewArmed() const { return timer_.isActive(); }
    // The last control changed (-1: none since the window was shown or applied).
    int LastChanged() const { return lastChanged_; }

    // "Reset values": every control back to its start.
    void ResetValues();
    // "Apply changes": the source is changed, one source entry recorded, the window closed.
    void ApplyChanges();
    // The vibrancy button: applied to the source at once, with its own entry.
    void ApplyVibrancy();
    // Moves the preview region by a mouse delta (in preview pixels).
    void PanPreview(QPoint delta);
    // The timer's handler: makes the preview on the worker.
    void RunPreview();

  Q_SIGNALS:
    // The window closed, by any means.
    void Closed();

  protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // SessionListener
    void ImagesChanged(bool source, bool result) override;
    void PreviewFinished(const JobOutcome& outcome) override;

  private:
    struct SliderRow {
        QLabel* name = nullptr;
        QSlider* slider = nullptr;
        QLabel* value = nullptr;
    };

    void BuildLayout();
    void ApplyTexts();
    // A control changed: the running preview is obsolete, the next one is armed.
    void Changed(int control, int delayMs = kModificationPreviewMs);
    void SourceChanged();
    void ShowPicture(const QImage& picture);

    DrawingSession& drawing_;
    std::array<SliderRow, kControlCount> rows_{};
    QCheckBox* automatic_ = nullptr;
    QCheckBox* invert_ = nullptr;
    QCheckBox* rotateLeft_ = nullptr;
    QCheckBox* rotateRight_ = nullptr;
    QLabel* preview_ = nullptr;
    QToolButton* vibrancy_ = nullptr;
    QPushButton* reset_ = nullptr;
    QPushButton* apply_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QTimer timer_;
    QPoint origin_{kModificationPreviewStartX, kModificationPreviewStartY};
    QPoint lastMouse_;
    bool panning_ = false;
    MeanColourRgb sourceMean_{};
    QImage picture_;
    quint64 lastId_ = 0;
    int lastChanged_ = -1;
    bool resetting_ = false;
};

}  // namespace bv::ui
