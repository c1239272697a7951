#pragma once
// The busy spinner: a small round window over the parameters window's preview
// while a preview is drawn, turning through the eight frames of its strip. It
// closes when the preview ends and whenever the parameters window hides.

#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "app/drawing_session.h"

namespace bv::ui {

inline constexpr int kSpinnerSide = 111;
inline constexpr int kSpinnerFrames = 8;
inline constexpr int kSpinnerFrameMs = 200;

class BusySpinner : public QWidget, public SessionListener {
    Q_OBJECT
  public:
    // owner: the parameters window; anchor: the widget the spinner centres on.
    BusySpinner(DrawingSession& drawing, QWidget* owner, QWidget* anchor);
    ~BusySpinner() override;

    // Shows the spinner over its anchor while the owner is shown.
    void ShowOverAnchor();
    int Frame() const { return frame_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

    // SessionListener
    void PreviewStarted() override { ShowOverAnchor(); }
    void PreviewFinished(const JobOutcome& outcome) override;

  private:
    DrawingSession& drawing_;
    QPointer<QWidget> owner_;
    QPointer<QWidget> anchor_;
    QPixmap strip_;
    QTimer timer_;
    int frame_ = 0;
};

}  // namespace bv::ui
