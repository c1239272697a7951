/*
 * Shows a frameless, always-on-top splash window that loops through frames cut from one wide strip
 * picture, with a start-up percentage in a label along its bottom. The constructor loads the
 * strip, counts its frames and wires the frame timer, which showEvent starts and hideEvent stops.
 * Each tick advances the frame and asks for a repaint, and paintEvent draws that frame's slice.
 * SetProgress repaints and processes pending events at once, so the new text shows even while
 * start-up work keeps the event loop busy.
 */
#include "ui/splash_window.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include "app/asset_store.h"

namespace bv::ui {

namespace {

constexpr int kSplashWidth = 480;
constexpr int kSplashHeight = 300;
constexpr int kProgressHeight = 24;
constexpr int kProgressMargin = 14;

}  // namespace

SplashWindow::SplashWindow()
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      strip_(QString::fromStdString(FindAssetFolder() + "/ui/splash.png")),
      progress_(new QLabel(this)) {
    setObjectName("splashWindow");
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(kSplashWidth, kSplashHeight);
    // The frame count is the strip's width divided by the window width, and at least 1, so the
    // modulo in the timer never divides by zero. For example, a 2400-pixel strip gives 5 frames. A
    // missing strip keeps the default of 1.
    if (!strip_.isNull()) frameCount_ = std::max(1, strip_.width() / kSplashWidth);
    progress_->setObjectName("splashProgress");
    progress_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    progress_->setStyleSheet("color: #d8cbb0; background: transparent;");
    // The label is inset 14 pixels on each side and sits 24 + 7 pixels above the bottom edge: y =
    // 300 - 24 - 7 = 269.
    progress_->setGeometry(kProgressMargin, kSplashHeight - kProgressHeight - kProgressMargin / 2,
                           kSplashWidth - 2 * kProgressMargin, kProgressHeight);
    timer_.setInterval(kSplashFrameMs);
    connect(&timer_, &QTimer::timeout, this, [this] {
        frame_ = (frame_ + 1) % frameCount_;
        update();
    });
    // With no primary screen the window keeps its default position.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

void SplashWindow::SetProgress(int percent) {
    progress_->setText(QString("%1 %").arg(percent));
    repaint();
    QCoreApplication::processEvents();
}

void SplashWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (strip_.isNull()) {
        painter.fillRect(rect(), QColor(40, 38, 36));
        return;
    }
    // Draws the 480-pixel slice that starts at frame_ * 480 in the strip; for example, frame 2 is
    // strip pixels 960 to 1439.
    painter.drawPixmap(0, 0, strip_, frame_ * kSplashWidth, 0, kSplashWidth, kSplashHeight);
}

void SplashWindow::showEvent(QShowEvent* event) {
    timer_.start();
    QWidget::showEvent(event);
}

void SplashWindow::hideEvent(QHideEvent* event) {
    timer_.stop();
    QWidget::hideEvent(event);
}

}  // namespace bv::ui
