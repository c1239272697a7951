/*
 * Draws an animated busy indicator as a frameless tool window centred over an anchor widget of the
 * owner window. As a session listener, a preview start calls ShowOverAnchor and a finished preview
 * closes it unless a preview is still running. Event filters on the owner and on each window given
 * to KeepAwayFrom close it when the owner hides or closes, or when one of those windows shows.
 * While shown, the timer advances one square of the horizontal strip per tick, and paintEvent
 * copies that square.
 */
#include "ui/busy_spinner.h"

#include <QBitmap>
#include <QEvent>
#include <QPainter>

#include "app/asset_store.h"

namespace bv::ui {

BusySpinner::BusySpinner(DrawingSession& drawing, QWidget* owner, QWidget* anchor)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus),
      drawing_(drawing),
      owner_(owner),
      anchor_(anchor),
      strip_(QString::fromStdString(FindAssetFolder() + "/ui/spinner.png")) {
    setObjectName("busySpinner");
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(kSpinnerSide, kSpinnerSide);
    // Round without a compositor: the first frame's outline is the window's shape.
    if (!strip_.isNull()) setMask(strip_.copy(0, 0, kSpinnerSide, kSpinnerSide).mask());
    timer_.setInterval(kSpinnerFrameMs);
    connect(&timer_, &QTimer::timeout, this, [this] {
        // Wraps by the frame count: with 8 frames, frame 7 goes back to 0, so the source offset
        // frame_ * kSpinnerSide stays within the strip's first eight squares.
        frame_ = (frame_ + 1) % kSpinnerFrames;
        update();
    });
    owner->installEventFilter(this);
    drawing_.AddListener(this);
}

BusySpinner::~BusySpinner() {
    drawing_.RemoveListener(this);
}

void BusySpinner::ShowOverAnchor() {
    // Not over a window that is hidden or shrunk to its thumbnail.
    if (!owner_ || !owner_->isVisible() || (anchor_ && !anchor_->isVisible())) return;
    for (const QPointer<QWidget>& window : awayFrom_)
        if (window && window->isVisible()) return;
    // With no anchor the owner itself gives the centre.
    const QWidget* anchor = anchor_ ? anchor_.data() : owner_.data();
    const QPoint centre = anchor->mapToGlobal(anchor->rect().center());
    // Moving back by half the side puts the window's middle on that point: a centre at (500, 300)
    // with the 111 side gives a top-left of (445, 245).
    move(centre - QPoint(kSpinnerSide / 2, kSpinnerSide / 2));
    show();
    raise();
}

void BusySpinner::KeepAwayFrom(QWidget* window) {
    awayFrom_.append(window);
    window->installEventFilter(this);
    if (window->isVisible()) close();
}

void BusySpinner::PreviewFinished(const JobOutcome&) {
    // Closes only when no preview is running any more, so a finished preview followed at once by
    // another keeps the spinner up.
    if (!drawing_.PreviewRunning()) close();
}

bool BusySpinner::eventFilter(QObject* watched, QEvent* event) {
    if (watched == owner_ && (event->type() == QEvent::Hide || event->type() == QEvent::Close))
        close();
    if (event->type() == QEvent::Show && watched->isWidgetType() &&
        awayFrom_.contains(static_cast<QWidget*>(watched)))
        close();
    return QWidget::eventFilter(watched, event);
}

void BusySpinner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (strip_.isNull()) return;
    painter.drawPixmap(0, 0, strip_, frame_ * kSpinnerSide, 0, kSpinnerSide, kSpinnerSide);
}

void BusySpinner::showEvent(QShowEvent* event) {
    frame_ = 0;
    timer_.start();
    QWidget::showEvent(event);
}

void BusySpinner::hideEvent(QHideEvent* event) {
    timer_.stop();
    QWidget::hideEvent(event);
}

}  // namespace bv::ui
