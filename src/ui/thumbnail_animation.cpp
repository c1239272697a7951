/*
 * Computes each step of the thumbnail animation with plain integer functions and runs those steps
 * on a 4 ms precise timer. ThumbnailAnimationStep places a square of side 5s on the straight line
 * between the saved corner and the end point, with the opacity from ThumbnailAlpha. Start draws
 * the first step at once; each Tick moves s by one toward the last value and calls the step
 * handler. The tick after the last step calls Finish, which stops the timer and calls the end
 * handler.
 */
#include "ui/thumbnail_animation.h"

namespace bv::ui {

namespace {

constexpr int kByte = 256;
constexpr int kMinimiseAlphaShift = -45;
constexpr int kRestoreAlphaShift = 45;
constexpr int kAlphaOffset = 76;

// One coordinate of the straight line from the saved position (s = 105) to the end (s = 16).
int AlongLine(int s, int saved, int end) {
    // At s = 105 this gives the saved coordinate and at s = 16 the end coordinate. For example,
    // with saved 300, end 11 and s = 60, it gives 11 + floor(44 * 289 / 89) = 11 + 142 = 153.
    return end + FloorDivide((s - kSmallestThumbnailStep) * (saved - end),
                             kLargestThumbnailStep - kSmallestThumbnailStep);
}

}  // namespace

int FloorDivide(int numerator, int denominator) {
    const int q = numerator / denominator;
    // Truncation is moved down by one when there is a remainder and the signs differ; for example,
    // -7 / 2 gives -3, which becomes -4.
    return (numerator % denominator != 0 && ((numerator < 0) != (denominator < 0))) ? q - 1 : q;
}

int ThumbnailAlpha(ThumbnailDirection direction, int s) {
    const int shift =
        direction == ThumbnailDirection::Minimise ? kMinimiseAlphaShift : kRestoreAlphaShift;
    // For example, minimising at s = 105 gives 30 - 76 = -46, which wraps to 210, and at s = 16 it
    // gives -29 / 2 - 76 = -14 - 76 = -90, which wraps to 166. Restoring at s = 105 gives -1,
    // which wraps to 255.
    const int value = (s + shift) / 2 - kAlphaOffset;
    return ((value % kByte) + kByte) % kByte;
}

ThumbnailStep ThumbnailAnimationStep(ThumbnailDirection direction, int s, QPoint savedTopLeft,
                                     QPoint mainTopLeft) {
    const QPoint end = mainTopLeft + kThumbnailAnimationEnd;
    const QPoint topLeft(AlongLine(s, savedTopLeft.x(), end.x()),
                         AlongLine(s, savedTopLeft.y(), end.y()));
    // The side runs from 5 * 105 = 525 down to 5 * 16 = 80.
    const int side = kThumbnailSideFactor * s;
    return {QRect(topLeft, QSize(side, side)), ThumbnailAlpha(direction, s)};
}

int FirstThumbnailStep(ThumbnailDirection direction) {
    return direction == ThumbnailDirection::Minimise ? kLargestThumbnailStep
                                                     : kSmallestThumbnailStep;
}

int LastThumbnailStep(ThumbnailDirection direction) {
    return direction == ThumbnailDirection::Minimise ? kSmallestThumbnailStep
                                                     : kLargestThumbnailStep;
}

QRect RestoredBounds(const QRect& saved) {
    // Only the size is replaced; the saved top-left corner is kept.
    if (saved.width() < kSmallestRestoredSide || saved.height() < kSmallestRestoredSide)
        return QRect(saved.topLeft(), kRestoredFallbackSize);
    return saved;
}

QPoint ThumbnailDockPosition(QPoint mainTopLeft) {
    return mainTopLeft + kThumbnailDock;
}

ThumbnailAnimation::ThumbnailAnimation(StepHandler step, EndHandler end, QObject* parent)
    : QObject(parent), step_(std::move(step)), end_(std::move(end)) {
    timer_.setInterval(kThumbnailStepMs);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &ThumbnailAnimation::Tick);
}

void ThumbnailAnimation::Start(ThumbnailDirection direction) {
    direction_ = direction;
    s_ = FirstThumbnailStep(direction);
    // The first step is drawn before the timer starts, so it does not wait for the first 4 ms
    // tick.
    step_(direction_, s_);
    timer_.start();
}

void ThumbnailAnimation::Tick() {
    const int last = LastThumbnailStep(direction_);
    // Each direction draws 90 steps (16..105 inclusive), and the tick after the last one ends the
    // animation.
    if (s_ == last) return Finish();
    s_ += direction_ == ThumbnailDirection::Minimise ? -1 : 1;
    step_(direction_, s_);
}

void ThumbnailAnimation::Finish() {
    // Calling Finish on an animation that is not running does nothing, so its end handler never
    // runs twice for one run.
    if (!timer_.isActive()) return;
    timer_.stop();
    end_(direction_);
}

}  // namespace bv::ui
