#pragma once
// The style-sample pop-up beside the open style list: a sample of the style
// under the mouse, drawn by the program from its sample picture, fading in
// after a pause. Up and Down pressed in it move the list.

#include <QHash>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <optional>

#include "styles/catalogue.h"

namespace bv::ui {

inline constexpr int kSampleFadeDelayMs = 750;
inline constexpr int kSampleFadeStepMs = 30;
inline constexpr int kSampleFadeStep = 5;
inline constexpr int kSampleFadeEnd = 224;  // the fade stops once past it (of 255)

// The asset of a style's sample: samples/styles/style_NN.jpg.
QString StyleSamplePath(StyleCode code);

class StyleSamplePopup : public QWidget {
    Q_OBJECT
  public:
    // owner: the parameters window, which gets the focus back when the pop-up
    // hides; keys: where Up and Down go (the open style list).
    explicit StyleSamplePopup(QWidget* owner);

    // Shows the sample of the style on the list's row at globalPos (its top left).
    void ShowRow(int listRow, QPoint globalPos);
    void SetKeyTarget(QWidget* keys) { keys_ = keys; }
    std::optional<StyleCode> ShownCode() const { return code_; }
    const QPixmap& Sample() const { return sample_; }
    int Opacity() const { return opacity_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    void FadeStep();

    QPointer<QWidget> owner_;
    QPointer<QWidget> keys_;
    QHash<int, QPixmap> samples_;
    QPixmap sample_;
    std::optional<StyleCode> code_;
    QTimer fade_;
    int opacity_ = 0;
};

}  // namespace bv::ui
