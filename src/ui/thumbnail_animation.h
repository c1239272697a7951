#pragma once
// The minimise-to-thumbnail animation of the drawing-parameters window: the
// window shrinks from its own place to a small square over the main window's
// source panel, and grows back when the mouse comes over it. The geometry and
// the opacity of every step are plain functions; ThumbnailAnimation only
// steps through them on a timer, so that the event loop keeps running.

#include <QImage>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QTimer>
#include <functional>

namespace bv::ui {

// The side of the minimised window and of its picture.
inline constexpr int kThumbnailSide = 80;
// The animation's size factor s runs between these (window side 5 s).
inline constexpr int kLargestThumbnailStep = 105;
inline constexpr int kSmallestThumbnailStep = 16;
inline constexpr int kThumbnailSideFactor = 5;
// The opacity of the minimised window (0..255).
inline constexpr int kThumbnailOpacity = 180;
// Where the animation ends, and where the minimised window stays, relative to
// the main window's top-left corner.
inline constexpr QPoint kThumbnailAnimationEnd{11, 112};
inline constexpr QPoint kThumbnailDock{11, 106};
// Saved sizes below this side are not restored; the window gets the fallback size.
inline constexpr int kSmallestRestoredSide = 100;
inline constexpr QSize kRestoredFallbackSize{525, 562};
// The time between two animation steps.
inline constexpr int kThumbnailStepMs = 4;

enum class ThumbnailDirection { Minimise, Restore };

struct ThumbnailStep {
    QRect bounds;  // the window's outer bounds, in screen coordinates
    int alpha;     // 0..255
};

// Division rounding toward minus infinity (the steps move along a line that
// may point left or up).
int FloorDivide(int numerator, int denominator);

// The opacity of step s: (s - 45) / 2 - 76 when minimising, (s + 45) / 2 - 76
// when restoring, with truncating division, taken as a byte (modulo 256).
// The plain values are negative; as a byte they fade between 166 and 255.
int ThumbnailAlpha(ThumbnailDirection direction, int s);

// Step s (16..105) of the animation between the window's saved top-left
// corner and the animation's end beside the main window's top-left corner.
ThumbnailStep ThumbnailAnimationStep(ThumbnailDirection direction, int s, QPoint savedTopLeft,
                                     QPoint mainTopLeft);

// The first and the last value of s: 105 down to 16 when minimising, 16 up to
// 105 when restoring.
int FirstThumbnailStep(ThumbnailDirection direction);
int LastThumbnailStep(ThumbnailDirection direction);

// The bounds the window gets back: the saved place, and the saved size unless
// its width or height is below 100 (then 525 x 562).
QRect RestoredBounds(const QRect& saved);

// Where the minimised window sits for a main window at mainTopLeft.
QPoint ThumbnailDockPosition(QPoint mainTopLeft);

// Runs the steps of one animation, one per timer tick.
class ThumbnailAnimation : public QObject {
    Q_OBJECT
  public:
    using StepHandler = std::function<void(ThumbnailDirection, int s)>;
    using EndHandler = std::function<void(ThumbnailDirection)>;

    ThumbnailAnimation(StepHandler step, EndHandler end, QObject* parent = nullptr);

    void Start(ThumbnailDirection direction);
    bool Running() const { return timer_.isActive(); }
    ThumbnailDirection Direction() const { return direction_; }
    // Ends a running animation at once: its last step is skipped, its end handler runs.
    void Finish();

  private:
    void Tick();

    StepHandler step_;
    EndHandler end_;
    QTimer timer_;
    ThumbnailDirection direction_ = ThumbnailDirection::Minimise;
    int s_ = kLargestThumbnailStep;
};

}  // namespace bv::ui
