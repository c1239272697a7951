#include "ui/parameters/thumbnail_mode.h"

#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QToolButton>

#include "core/geometry.h"
#include "ui/image_convert.h"
#include "ui/thumbnail_animation.h"
#include "ui/window_texts.h"

namespace bv::ui {

namespace {

constexpr int kMinimiseIconSide = 20;
constexpr double kOpaque = 255.0;

// The minimise icon: a window outline with a small square in its bottom-left corner.
QIcon MinimiseIcon() {
    QPixmap pixmap(kMinimiseIconSide, kMinimiseIconSide);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(QPen(QColor(220, 220, 220), 1.5));
    painter.drawRect(QRectF(2.5, 2.5, 15, 15));
    painter.fillRect(QRect(3, 11, 7, 7), QColor(220, 220, 220));
    painter.drawLine(QPointF(16, 4), QPointF(11, 9));
    return QIcon(pixmap);
}

// An 80 x 80 picture of the captured window, scaled by the engine; none when
// it cannot be made (the thumbnail then shows the capture itself).
QImage ThumbnailOf(const QImage& capture) {
    const RasterImage whole = FromQImage(capture);
    RasterImage small(kThumbnailSide, kThumbnailSide);
    if (!UpscaleBilinear(whole, small).ok()) return {};
    return ToQImage(small);
}

}  // namespace

QPoint MinimiseIconPosition(QSize client) {
    return {client.width() - kMinimiseIconInset, client.height() - kMinimiseIconInset};
}

ThumbnailMode::ThumbnailMode(QWidget& window, QWidget& content, std::function<QPoint()> dock)
    : QObject(&window), window_(window), content_(content), dock_(std::move(dock)) {
    minimiseButton_ = new QToolButton(&window_);
    minimiseButton_->setObjectName("minimiseButton");
    minimiseButton_->setIcon(MinimiseIcon());
    minimiseButton_->setIconSize(QSize(kMinimiseIconSide, kMinimiseIconSide));
    minimiseButton_->setAutoRaise(true);
    minimiseButton_->setFocusPolicy(Qt::NoFocus);
    minimiseButton_->resize(kMinimiseIconSide + 2, kMinimiseIconSide + 2);
    connect(minimiseButton_, &QToolButton::clicked, this, &ThumbnailMode::Minimise);
    panel_ = new QLabel(&window_);
    panel_->setObjectName("thumbnailPanel");
    panel_->setScaledContents(true);
    panel_->hide();
    animation_ = new ThumbnailAnimation([this](ThumbnailDirection d, int s) { ShowStep(d, s); },
                                        [this](ThumbnailDirection d) { End(d); }, this);
    ApplyTexts();
}

void ThumbnailMode::ApplyTexts() {
    minimiseButton_->setToolTip(ExtraText("parameters.minimise", "Minimise"));
}

bool ThumbnailMode::Animating() const {
    return animation_->Running();
}

void ThumbnailMode::Minimise() {
    if (minimised_ || animation_->Running() || !window_.isVisible()) return;
    Q_EMIT Minimising();
    savedBounds_ = QRect(window_.pos(), window_.size());
    capture_ = window_.grab().toImage();
    thumbnail_ = ThumbnailOf(capture_);
    minimised_ = true;
    panel_->setPixmap(QPixmap::fromImage(capture_));
    SetThumbnailMode(true);
    animation_->Start(ThumbnailDirection::Minimise);
}

void ThumbnailMode::Restore() {
    if (!minimised_ || animation_->Running()) return;
    panel_->setPixmap(QPixmap::fromImage(capture_));
    animation_->Start(ThumbnailDirection::Restore);
}

void ThumbnailMode::DockMoved() {
    if (minimised_ && !animation_->Running()) window_.move(ThumbnailDockPosition(dock_()));
}

bool ThumbnailMode::Shown() {
    // A frame change shows the window again; the thumbnail shows no controls.
    if (changingFrame_) return true;
    if (!minimised_) return false;
    // Sizes set while hidden do not always survive the show.
    if (!animation_->Running()) ShowDocked();
    return true;
}

void ThumbnailMode::Hidden() {
    // Hidden mid-animation (a render started, the window closed): end it at once.
    if (!changingFrame_) animation_->Finish();
}

void ThumbnailMode::Resized() {
    minimiseButton_->move(MinimiseIconPosition(window_.size()));
    minimiseButton_->raise();
    panel_->setGeometry(window_.rect());
}

void ThumbnailMode::Entered() {
    // An enter that reaches the window late, after it was hidden, restores nothing.
    if (minimised_ && window_.isVisible() && !animation_->Running()) Restore();
}

// The thumbnail window: no frame, no controls, only the captured picture.
void ThumbnailMode::SetThumbnailMode(bool on) {
    const bool wasVisible = window_.isVisible();
    changingFrame_ = true;
    window_.setWindowFlags(on ? Qt::Tool | Qt::FramelessWindowHint : Qt::Tool);
    content_.setVisible(!on);
    minimiseButton_->setVisible(!on);
    panel_->setVisible(on);
    panel_->raise();
    // With the controls hidden the layout no longer holds the window at their size.
    window_.layout()->activate();
    if (wasVisible) window_.show();
    changingFrame_ = false;
}

void ThumbnailMode::ShowStep(ThumbnailDirection direction, int s) {
    const ThumbnailStep step =
        ThumbnailAnimationStep(direction, s, savedBounds_.topLeft(), dock_());
    window_.move(step.bounds.topLeft());
    window_.resize(step.bounds.size());
    window_.setWindowOpacity(step.alpha / kOpaque);
}

void ThumbnailMode::End(ThumbnailDirection direction) {
    if (direction == ThumbnailDirection::Minimise) return ShowDocked();
    minimised_ = false;
    SetThumbnailMode(false);
    const QRect bounds = RestoredBounds(savedBounds_);
    window_.move(bounds.topLeft());
    window_.resize(bounds.size());
    window_.setWindowOpacity(1.0);
    panel_->clear();
    Q_EMIT Restored();
}

// The minimised window: the thumbnail, docked on the main window.
void ThumbnailMode::ShowDocked() {
    window_.resize(kThumbnailSide, kThumbnailSide);
    window_.move(ThumbnailDockPosition(dock_()));
    panel_->setPixmap(QPixmap::fromImage(thumbnail_));
    window_.setWindowOpacity(kThumbnailOpacity / kOpaque);
}

}  // namespace bv::ui
