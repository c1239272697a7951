/*
 * Lays two painted child widgets over a picture panel while a script runs: a cover pixmap
 * stretched over the displayed picture, and a busy animation cut frame by frame from a vertical
 * strip. Show resets the frame, places both widgets and starts the timer. The timer's running
 * state is what Shown reports. Each tick advances the frame, re-places the widgets and repaints
 * them. The panel's paint and resize events also re-place them while they are shown.
 */
#include "ui/script_run_cover.h"

#include <QEvent>
#include <QPainter>
#include <QWidget>
#include <functional>

#include "app/asset_store.h"
#include "ui/picture_panels.h"

namespace bv::ui {

namespace {

QString UiPicture(const char* name) {
    return QString::fromStdString(FindAssetFolder()) + "/ui/" + name;
}

// A widget that paints what it is given; mouse events pass to the panel below.
class PaintedWidget : public QWidget {
  public:
    PaintedWidget(QWidget* parent, std::function<void(QPainter&)> paint)
        : QWidget(parent), paint_(std::move(paint)) {
        // Starts hidden, until Show.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        paint_(painter);
    }

  private:
    std::function<void(QPainter&)> paint_;
};

}  // namespace

ScriptRunCover::ScriptRunCover(PicturePanel* panel)
    : QObject(panel),
      panel_(panel),
      coverPicture_(UiPicture("script_cover.png")),
      busyStrip_(UiPicture("script_busy.png")) {
    // The cover is drawn at the picture's whole displayed size; the widget
    // holds only the part inside the panel, so the drawing is shifted by
    // where that part begins.
    cover_ = new PaintedWidget(panel, [this](QPainter& painter) {
        if (!panel_ || coverPicture_.isNull()) return;
        // Example: a picture shown at (-100, -40) with the cover widget at (0, 0) is drawn from
        // (-100, -40), at the picture's full displayed size.
        const QRect whole(panel_->Position() - cover_->pos(), panel_->DisplayedSize());
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(whole, coverPicture_);
    });
    cover_->setObjectName("scriptCover");
    busy_ = new PaintedWidget(panel, [this](QPainter& painter) {
        if (FrameCount() == 0) return;
        // Frame n is cut from rows n * 15 onward: frame 3 starts at y = 45.
        painter.drawPixmap(0, 0, busyStrip_, 0, frame_ * kScriptBusyHeight, kScriptBusyWidth,
                           kScriptBusyHeight);
    });
    busy_->setObjectName("scriptBusy");
    busy_->resize(kScriptBusyWidth, kScriptBusyHeight);
    timer_.setInterval(kScriptBusyFrameMs);
    connect(&timer_, &QTimer::timeout, this, &ScriptRunCover::NextFrame);
    panel->installEventFilter(this);
}

bool ScriptRunCover::eventFilter(QObject* watched, QEvent* event) {
    if (watched == panel_ && Shown() &&
        (event->type() == QEvent::Paint || event->type() == QEvent::Resize))
        Place();
    // Always returns false, so the panel still handles its own paint and resize events.
    return false;
}

ScriptRunCover::~ScriptRunCover() = default;

int ScriptRunCover::FrameCount() const {
    // A strip narrower than one frame yields no frames at all. Leftover rows below the last whole
    // frame are dropped by the integer division.
    if (busyStrip_.width() < kScriptBusyWidth) return 0;
    return busyStrip_.height() / kScriptBusyHeight;
}

void ScriptRunCover::Show() {
    if (!panel_) return;
    frame_ = 0;
    Place();
    cover_->show();
    busy_->show();
    // Raised so that the busy strip lies above the cover.
    busy_->raise();
    timer_.start();
}

void ScriptRunCover::Hide() {
    timer_.stop();
    cover_->hide();
    busy_->hide();
}

bool ScriptRunCover::Shown() const {
    return timer_.isActive();
}

void ScriptRunCover::Place() {
    if (!panel_) return;
    const QRect picture(panel_->Position(), panel_->DisplayedSize());
    // The cover covers only the part of the picture that lies inside the panel. The busy strip is
    // centred on the panel.
    cover_->setGeometry(picture.intersected(panel_->rect()));
    busy_->move((panel_->width() - kScriptBusyWidth) / 2,
                (panel_->height() - kScriptBusyHeight) / 2);
}

void ScriptRunCover::NextFrame() {
    const int count = FrameCount();
    // Wraps around to 0 after the last frame, and stays at 0 when there are no frames.
    if (count > 0) frame_ = (frame_ + 1) % count;
    Place();
    cover_->update();
    busy_->update();
}

}  // namespace bv::ui
