#pragma once
// The busy spinner: a small round window over the parameters window's preview
// while a preview is drawn, turning through the eight frames of its strip. It
// closes when the preview ends, whenever the parameters window hides and
// whenever one of the windows it keeps away from (the high-definition and
// custom-brush windows) is shown; it does not show while one of them is.

#include <QList>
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

    // Shows the spinner over its anchor while the owner is shown and none of
    // the windows it keeps away from is.
    void ShowOverAnchor();
    // The spinner closes when this window is shown and stays closed while it is visible.
    void KeepAwayFrom(QWidget* window);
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
    QList<QPointer<QWidget>> awayFrom_;
    QPixmap strip_;
    QTimer timer_;
    int frame_ = 0;
};

}  // namespace bv::ui
