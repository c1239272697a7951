#pragma once
// The retouch brush's small window: the brush size and strength sliders, the
// "X 2" box and a preview of the brush. It stays on top while the brush is
// on; closing it switches the brush off. The settings live in the painter.

#include <QCursor>
#include <QIcon>
#include <QWidget>

#include "automation/retouch_brush.h"

class QCheckBox;
class QLabel;
class QSlider;

namespace bv {
class RetouchPainter;
}

namespace bv::ui {

// The language row of the retouch brush's name ("Manual brush"): the
// window's title, its menu entry and its tool-bar hint.
inline constexpr int kManualBrushRow = 203;

// The brush cursor of side w: a white circle touching the square's edges, a
// black circle one pixel inside it and a small black cross in the middle,
// transparent elsewhere; the hot spot is the middle.
QImage BrushCursorPicture(int side);
QCursor BrushCursor(int side);
// The tool-bar icon of the retouch brush in the tint of the window style.
QIcon RetouchToolIcon(bool lightOnDark);

class RetouchWindow : public QWidget {
    Q_OBJECT
  public:
    RetouchWindow(RetouchPainter& painter, QWidget* parent);

    // Shows the window; the first showing places it beside the main window.
    void ShowBesideMain();
    // The brush size after a wheel step (up: smaller), through the slider.
    void WheelStep(bool up);
    // The sliders and the box show the painter's settings.
    void ShowSettings();
    // The preview box as last drawn.
    QImage Preview() const;

  Q_SIGNALS:
    // A setting changed: the brush cursor is made anew.
    void BrushChanged();
    // The window was closed by the user: the brush goes off.
    void Closed();

  protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

  private:
    void ApplyTexts();
    void SettingsChanged();
    void DrawPreview();

    RetouchPainter& painter_;
    QSlider* size_;
    QSlider* strength_;
    QCheckBox* double_;
    QLabel* sizeLabel_;
    QLabel* strengthLabel_;
    QLabel* sizeValue_;
    QLabel* strengthValue_;
    QLabel* preview_;
    bool placed_ = false;
    bool showing_ = false;  // the controls are being set from the painter
};

}  // namespace bv::ui
