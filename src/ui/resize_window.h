#pragma once
// The resize window: the source's new width and height in pixels or in
// percent, "Keep image ratio" and "Desktop size". The fields' rules live in
// app/source_resize (ResizeFields); the window shows them and runs the resize
// of both pictures through the document.

#include <QDialog>
#include <QSize>
#include <functional>
#include <memory>

#include "app/source_resize.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;

namespace bv {
class DrawingSession;
}

namespace bv::ui {

class ResizeWindow : public QDialog {
    Q_OBJECT
  public:
    ResizeWindow(DrawingSession& drawing, QWidget* parent);
    ~ResizeWindow() override;

    // Fills the fields from the source's size; called before it is shown.
    void Prepare();
    // Where "Desktop size" reads the desktop's size (the screen's by default).
    void SetDesktopSize(std::function<QSize()> desktop) { desktop_ = std::move(desktop); }

    QLineEdit* WidthField() const { return width_; }
    QLineEdit* HeightField() const { return height_; }
    QLineEdit* WidthPercentField() const { return widthPercent_; }
    QLineEdit* HeightPercentField() const { return heightPercent_; }
    QScrollBar* WidthBar() const { return widthBar_; }
    QScrollBar* HeightBar() const { return heightBar_; }
    QCheckBox* KeepRatioBox() const { return keepRatio_; }
    QCheckBox* DesktopSizeBox() const { return desktopSize_; }

    // "OK": resizes both pictures to the fields' size and records a source
    // and a result entry; a size that cannot be made is told and the window stays.
    void Resize();

  Q_SIGNALS:
    // Both pictures have the new size.
    void Resized();

  protected:
    void changeEvent(QEvent* event) override;

  private:
    void BuildLayout();
    void ApplyTexts();
    // Every widget from the fields' model, without echoing back into it.
    void ShowFields();

    DrawingSession& drawing_;
    std::unique_ptr<ResizeFields> fields_;
    std::function<QSize()> desktop_;
    QLabel* widthLabel_ = nullptr;
    QLabel* heightLabel_ = nullptr;
    QLineEdit* width_ = nullptr;
    QLineEdit* height_ = nullptr;
    QLineEdit* widthPercent_ = nullptr;
    QLineEdit* heightPercent_ = nullptr;
    QScrollBar* widthBar_ = nullptr;
    QScrollBar* heightBar_ = nullptr;
    QCheckBox* keepRatio_ = nullptr;
    QCheckBox* desktopSize_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    bool showing_ = false;
};

}  // namespace bv::ui
