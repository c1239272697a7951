/*
 * Shows a borderless tooltip-style pop-up with the sample picture of a style-list row, drawn
 * inside a 1-pixel dark outline, and fades it in. ShowRow looks up the row's style code, loads and
 * caches its sample pixmap, then sizes, moves and shows the pop-up. showEvent sets the opacity to
 * zero and starts the fade timer with a 750 ms first delay; FadeStep then steps every 30 ms.
 * hideEvent stops and resets the fade, clears the shown code and gives activation back to the
 * owner. Up and Down keys are forwarded to the key target.
 */
#include "ui/style_sample_popup.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>

#include "app/asset_store.h"

namespace bv::ui {

namespace {

constexpr int kOutline = 1;
const QColor kOutlineColour(20, 20, 20);

}  // namespace

QString StyleSamplePath(StyleCode code) {
    // The code is zero-padded to two digits, so code 7 gives samples/styles/style_07.jpg.
    return QString::fromStdString(FindAssetFolder()) +
           QString("/samples/styles/style_%1.jpg").arg(code, 2, 10, QChar('0'));
}

StyleSamplePopup::StyleSamplePopup(QWidget* owner)
    : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus),
      owner_(owner) {
    setObjectName("styleSamplePopup");
    setAttribute(Qt::WA_ShowWithoutActivating);
    fade_.setInterval(kSampleFadeDelayMs);
    connect(&fade_, &QTimer::timeout, this, &StyleSamplePopup::FadeStep);
}

void StyleSamplePopup::ShowRow(int listRow, QPoint globalPos) {
    if (listRow < 0 || listRow >= kStyleListRowCount || IsHeadingRow(listRow)) {
        hide();
        return;
    }
    const StyleCode code = CodeForListRow(listRow);
    auto found = samples_.find(code);
    // A picture that failed to load is cached as a null pixmap too, so its file is not read again
    // and the pop-up simply hides for that row.
    if (found == samples_.end()) found = samples_.insert(code, QPixmap(StyleSamplePath(code)));
    if (found->isNull()) {
        hide();
        return;
    }
    code_ = code;
    sample_ = *found;
    // The widget is 2 pixels wider and taller than the sample, to leave room for the outline on
    // every side.
    setFixedSize(sample_.size() + QSize(2 * kOutline, 2 * kOutline));
    move(globalPos);
    update();
    // While already visible the pop-up only moves and repaints, so its running fade is not
    // restarted.
    if (!isVisible()) show();
}

void StyleSamplePopup::FadeStep() {
    // After the 750 ms first tick, each step adds 5. The 45th step reaches 225, which passes 224
    // and stops the timer, leaving an opacity of 225/255, about 0.88, roughly 750 + 44 * 30 = 2070
    // ms after showing.
    fade_.setInterval(kSampleFadeStepMs);
    opacity_ += kSampleFadeStep;
    setWindowOpacity(opacity_ / 255.0);
    if (opacity_ > kSampleFadeEnd) fade_.stop();
}

void StyleSamplePopup::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), kOutlineColour);
    painter.drawPixmap(kOutline, kOutline, sample_);
}

void StyleSamplePopup::keyPressEvent(QKeyEvent* event) {
    if (keys_ && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)) {
        // A copy of the key event is sent to the target rather than the event itself.
        QKeyEvent copy(event->type(), event->key(), event->modifiers(), event->text());
        QApplication::sendEvent(keys_, &copy);
        return;
    }
    QWidget::keyPressEvent(event);
}

void StyleSamplePopup::showEvent(QShowEvent* event) {
    opacity_ = 0;
    setWindowOpacity(0.0);
    fade_.setInterval(kSampleFadeDelayMs);
    fade_.start();
    QWidget::showEvent(event);
}

void StyleSamplePopup::hideEvent(QHideEvent* event) {
    fade_.stop();
    fade_.setInterval(kSampleFadeDelayMs);
    opacity_ = 0;
    setWindowOpacity(0.0);
    code_.reset();
    // owner_ is a QPointer, so an owner that has been destroyed is skipped.
    if (owner_ && owner_->isVisible()) owner_->activateWindow();
    QWidget::hideEvent(event);
}

}  // namespace bv::ui
