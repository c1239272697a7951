#pragma once
// The splash window shown while the program starts: a looping picture and
// the start-up's progress as a percentage.

#include <QLabel>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

namespace bv::ui {

inline constexpr int kSplashFrameMs = 90;

class SplashWindow : public QWidget {
    Q_OBJECT
  public:
    SplashWindow();

    // Shows "percent %" and lets the window repaint.
    void SetProgress(int percent);
    QString ProgressText() const { return progress_->text(); }
    int FrameCount() const { return frameCount_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    QPixmap strip_;  // the frames side by side, each as wide as the window
    int frameCount_ = 1;
    int frame_ = 0;
    QTimer timer_;
    QLabel* progress_;
};

}  // namespace bv::ui
