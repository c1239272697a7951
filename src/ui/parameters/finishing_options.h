#pragma once
// The finishing options of the parameters window: soften edges, the texture
// with its index and strength, the frame, the text, and "don't erase the
// background" for the styles that offer it.

#include <QObject>

namespace Ui {
class ParametersWindow;
}
class QToolButton;
class QWidget;

namespace bv {
class DrawingParameters;
}

namespace bv::ui {

class FinishingOptions : public QObject {
    Q_OBJECT
  public:
    // Edits params when the user changes an option.
    FinishingOptions(Ui::ParametersWindow& ui, DrawingParameters& params, QObject* parent);

    // Shows the options of p; no signal is sent meanwhile.
    void Show(const DrawingParameters& p);
    void ApplyTexts();
    // The texture index and strength keep their own Up and Down keys.
    bool KeepsUpDown(const QWidget* focused) const;
    // The "..." buttons beside "Add a frame" and "Add text": a click checks
    // the option and asks for the frames or the add-text window.
    QToolButton* FrameDetailsButton() const { return frameDetails_; }
    QToolButton* TextDetailsButton() const { return textDetails_; }

  Q_SIGNALS:
    // An option changed the parameters.
    void Edited();

  private:
    Ui::ParametersWindow& ui_;
    DrawingParameters& params_;
    QToolButton* frameDetails_ = nullptr;
    QToolButton* textDetails_ = nullptr;
    bool showing_ = false;
};

}  // namespace bv::ui
