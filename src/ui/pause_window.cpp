#include "ui/pause_window.h"

#include <QApplication>
#include <QKeyEvent>

namespace bv::ui {

namespace {
constexpr int kPauseSide = 8;
// Nearly invisible, yet a window that takes the keys.
constexpr double kPauseOpacity = 1.0 / 255.0;
}  // namespace

PauseWindow::PauseWindow(QWidget* keys, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::FramelessWindowHint), keys_(keys) {
    setObjectName("pauseWindow");
    setModal(true);
    resize(kPauseSide, kPauseSide);
    setWindowOpacity(kPauseOpacity);
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, [this] { done(kPauseElapsedResult); });
}

int PauseWindow::Pause(int ms) {
    if (keys_) move(keys_->geometry().center());
    timer_.start(ms);
    return exec();
}

void PauseWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        // Not the dialog's own Esc (which would close it): the main window asks whether to stop.
        if (keys_) {
            QKeyEvent copy(event->type(), event->key(), event->modifiers(), event->text());
            QApplication::sendEvent(keys_, &copy);
        }
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace bv::ui
