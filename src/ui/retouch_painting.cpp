/*
 * Connects the main window's result and source panels to a RetouchPainter so that the mouse paints
 * retouch strokes on the result. The constructor builds the painter with a queued dispatcher, the
 * brush window and an application-wide Esc filter, then installs this object as the event filter
 * of both panels. While the brush is on, that filter turns wheel steps into brush-size steps and
 * sends press, move and release on the result to Press, Move and Release. Move lays dabs and
 * auto-scrolls, dragging the source along. Release ends the stroke, which may go on rendering with
 * progress shown until its completion callback runs.
 */
#include "ui/retouch_painting.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMetaObject>
#include <QMouseEvent>
#include <QWheelEvent>
#include <cstdlib>

#include "ui/image_convert.h"
#include "ui/main_window.h"
#include "ui/picture_panels.h"
#include "ui/progress_panel.h"
#include "ui/retouch_window.h"

namespace bv::ui {

namespace {

// The band along the panel's edges where the mouse scrolls the picture.
constexpr int kScrollBand = 50;
// The scroll step grows with the depth into the band: for a mouse at y = 20, the step is (50 - 20)
// / 3 + 1 = 11 pixels.
constexpr int kScrollDivisor = 3;

// Esc, wherever the focus is, while a stroke's end is rendered: the stroke
// is dropped. Installed on the application for the time of the render.
class EscapeDropsStroke : public QObject {
  public:
    EscapeDropsStroke(RetouchPainter& painter, QObject* parent)
        : QObject(parent), painter_(painter) {}

  protected:
    // Swallows only an Esc press that arrives while the painter renders, so the filter changes
    // nothing else even though it sees every event of the application.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || !painter_.Rendering() ||
            static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape)
            return false;
        painter_.CancelStroke();
        return true;
    }

  private:
    RetouchPainter& painter_;
};

}  // namespace

// Each edge is tested on its own, and the + 1 keeps the step at 1 or more inside the band. Example
// with a panel height of 400 and a mouse at y = 390: abs((400 - 390 - 50) / 3) + 1 = 13 + 1 = 14,
// so the top-left corner moves up by 14. Near the top, with y = 20 and topLeft.y = -100, it moves
// down to -89.
QPoint RetouchScrolledPosition(QPoint mouse, QSize panel, QPoint topLeft, QSize displayed) {
    QPoint p = topLeft;
    if (mouse.y() < kScrollBand && topLeft.y() < 0)
        p.ry() += (kScrollBand - mouse.y()) / kScrollDivisor + 1;
    if (mouse.x() < kScrollBand && topLeft.x() < 0)
        p.rx() += (kScrollBand - mouse.x()) / kScrollDivisor + 1;
    if (mouse.y() > panel.height() - kScrollBand &&
        topLeft.y() + displayed.height() > panel.height())
        p.ry() -= std::abs((panel.height() - mouse.y() - kScrollBand) / kScrollDivisor) + 1;
    if (mouse.x() > panel.width() - kScrollBand && topLeft.x() + displayed.width() > panel.width())
        p.rx() -= std::abs((panel.width() - mouse.x() - kScrollBand) / kScrollDivisor) + 1;
    return p;
}

// Zoom is in percent, and a zero or negative zoom gives (0, 0). Example: position (250, 150),
// top-left (50, -50) and zoom 200 give (200, 200) * 100 / 200 = (100, 100).
QPoint RetouchPixelAt(QPoint position, QPoint topLeft, int zoom) {
    if (zoom <= 0) return {};
    return (position - topLeft) * 100 / zoom;
}

RetouchPainting::RetouchPainting(MainWindow& window)
    : QObject(&window),
      main_(window),
      result_(window.Panels()->ResultPanel()),
      source_(window.Panels()->SourcePanel()) {
    // The stroke's end comes back from its worker through this object's queue.
    auto dispatch = [this](std::function<void()> step) {
        // The queued call runs each step later in this object's thread, from its event loop, never
        // inside the caller.
        QMetaObject::invokeMethod(this, std::move(step), Qt::QueuedConnection);
    };
    painter_ = std::make_unique<RetouchPainter>(window.Drawing(), dispatch);
    painter_->SetProgressView([this](int percent) {
        // The percentage reaches the progress panel only while that panel is displayed.
        if (main_.Progress()->Displaying()) main_.Progress()->Position(percent);
    });
    escape_ = new EscapeDropsStroke(*painter_, this);
    window_ = new RetouchWindow(*painter_, &window);
    connect(window_, &RetouchWindow::BrushChanged, this, &RetouchPainting::RefreshCursor);
    // Closing the window switches the brush off only when it is still on, so a close that
    // SwitchOff itself causes does nothing more.
    connect(window_, &RetouchWindow::Closed, this, [this] {
        if (Active()) SwitchOff();
    });
    connect(window.Panels(), &PicturePanels::ZoomChanged, this, &RetouchPainting::RefreshCursor);
    // These plain QObject copies are what eventFilter compares against.
    resultObject_ = result_.data();
    sourceObject_ = source_.data();
    result_->installEventFilter(this);
    source_->installEventFilter(this);
}

RetouchPainting::~RetouchPainting() {
    // The worker's last news is dropped with this object's queue.
    painter_.reset();
}

void RetouchPainting::Toggle() {
    if (Active())
        SwitchOff();
    else
        SwitchOn();
}

// Does nothing while the brush is already on or the main window is busy. When the painter stays
// off, only its status is reported.
void RetouchPainting::SwitchOn() {
    if (Active() || main_.Busy()) return;
    const Status on = painter_->SwitchOn();
    if (!painter_->Active()) return main_.Report(on);
    main_.SetRetouchActive(true);
    window_->ShowBesideMain();
    RefreshCursor();
    main_.Report(on);
}

void RetouchPainting::SwitchOff() {
    if (!Active()) return;
    // Read before the painter switches off, so the stroke state at that moment decides whether the
    // result panel is reloaded from the document.
    const bool marked = painter_->Stroking();
    painter_->SwitchOff();
    main_.SetRetouchActive(false);
    if (result_) result_->unsetCursor();
    window_->hide();
    // A stroke dropped half-way leaves no marks behind.
    if (marked) main_.Panels()->SetResult(ToQImage(main_.Doc().ResultImage()));
    Q_EMIT SwitchedOff();
}

// Shows a wait cursor during a render. Otherwise it shows a brush cursor whose side
// RetouchCursorSide derives from the zoom and the brush.
void RetouchPainting::RefreshCursor() {
    if (!Active() || !result_) return;
    if (painter_->Rendering()) {
        result_->setCursor(Qt::WaitCursor);
        return;
    }
    result_->setCursor(BrushCursor(RetouchCursorSide(main_.Panels()->Zoom(), painter_->Brush())));
}

QPoint RetouchPainting::PixelAt(QPoint position) const {
    return RetouchPixelAt(position, result_->Position(), main_.Panels()->Zoom());
}

bool RetouchPainting::eventFilter(QObject* watched, QEvent* event) {
    // Events of any other object, and all events while the brush is off, pass through untouched.
    if (!Active() || (watched != resultObject_ && watched != sourceObject_)) return false;
    switch (event->type()) {
        case QEvent::Wheel: {
            // The wheel sets the brush size instead of the zoom.
            const int dy = static_cast<QWheelEvent*>(event)->angleDelta().y();
            if (dy != 0) window_->WheelStep(dy > 0);
            return true;
        }
        case QEvent::MouseButtonPress:
        // A double click counts as a press, so it starts a stroke rather than reaching the panel's
        // own handling.
        case QEvent::MouseButtonDblClick:
            // A press on the result starts a stroke, never a pan or the full-screen view.
            if (watched != resultObject_) return false;
            Press();
            return true;
        case QEvent::MouseMove: {
            if (watched != resultObject_) return false;
            auto* mouse = static_cast<QMouseEvent*>(event);
            Move(mouse->position().toPoint(), mouse->buttons().testFlag(Qt::LeftButton));
            return true;
        }
        case QEvent::MouseButtonRelease:
            if (watched != resultObject_) return false;
            Release(static_cast<QMouseEvent*>(event)->position().toPoint());
            return true;
        default:
            return false;
    }
}

void RetouchPainting::Press() {
    // A press during a stroke, during a render or while the main window is busy is swallowed
    // without effect.
    if (painter_->Stroking() || painter_->Rendering() || main_.Busy()) return;
    const Status started = painter_->StartStroke();
    if (!started.ok()) return main_.Report(started);
    Q_EMIT StrokeStarted();
}

// A dab is laid only while the left button is held during a stroke. The edge scroll is tried on
// every move, with or without a button.
void RetouchPainting::Move(QPoint position, bool painting) {
    if (painting && painter_->Stroking()) {
        const QPoint at = PixelAt(position);
        if (std::optional<RetouchPatch> patch = painter_->Dab(at.x(), at.y())) ShowPatch(*patch);
    }
    const QPoint scrolled = RetouchScrolledPosition(position, result_->size(), result_->Position(),
                                                    result_->DisplayedSize());
    // The source is moved only when the result actually scrolled.
    if (scrolled == result_->Position()) return;
    result_->SetPosition(scrolled);
    // The source follows, centred on the result.
    const QPoint shown = result_->Position();
    const QSize r = result_->DisplayedSize();
    const QSize s = source_->DisplayedSize();
    // Example: a result of 800 x 600 shown at (-100, -50) and a source of 400 x 300 give the
    // source the position (-100 + 200, -50 + 150) = (100, 100).
    source_->SetPosition(
        QPoint(shown.x() + (r.width() - s.width()) / 2, shown.y() + (r.height() - s.height()) / 2));
}

void RetouchPainting::Release(QPoint position) {
    // Works only for a stroke that is in progress and not already rendering.
    if (!painter_->Stroking() || painter_->Rendering()) return;
    const QPoint at = PixelAt(position);
    const Status ended = painter_->EndStroke(
        at.x(), at.y(), main_.Panels()->Zoom(),
        [this](const RetouchPatch& patch) { ShowPatch(patch); },
        [this](const Status& done) {
            // The completion callback undoes what the rendering branch below set up: the Esc
            // filter and the progress panel. It then restores the cursor and gives the focus back
            // to the brush window.
            qApp->removeEventFilter(escape_);
            main_.Progress()->Ended();
            RefreshCursor();
            main_.Report(done);
            if (window_->isVisible()) window_->activateWindow();
            Q_EMIT StrokeFinished();
        });
    // Rendering after EndStroke means the stroke continues in the background. Only then do the
    // progress panel and the Esc filter come into play.
    if (painter_->Rendering()) {
        main_.Progress()->Started();
        // Esc reaches the filter from any window until the render ends.
        qApp->installEventFilter(escape_);
    }
    // While the render runs, this shows the wait cursor, and the status reported is EndStroke's
    // immediate one.
    RefreshCursor();
    main_.Report(ended);
}

void RetouchPainting::ShowPatch(const RetouchPatch& patch) {
    // The QPointer check skips painting once the result panel has been destroyed.
    if (result_) result_->PaintOver(ToQImage(patch.pixels), QPoint(patch.x, patch.y));
}

}  // namespace bv::ui
