#pragma once
// Painting with the retouch brush on the main window's result panel: the
// toggle, the brush cursor at the zoom, the press, moves and release of a
// stroke (each dab shown under the pointer as soon as it is laid), the
// auto-scroll near the panel's edges and the mouse wheel's brush size. The
// pixel work is the painter's (app/retouch_painter.h); this only converts
// the changed patches and shows them.

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QSize>
#include <memory>

#include "app/retouch_painter.h"

namespace bv::ui {

class MainWindow;
class PicturePanel;
class RetouchWindow;

// Where the result picture's top-left corner goes after a mouse move at mouse
// (panel coordinates) while the brush is on: towards the side the mouse
// nears (within 50 pixels of a panel edge), faster the nearer it is, and
// only while the picture extends beyond the panel on that side.
QPoint RetouchScrolledPosition(QPoint mouse, QSize panel, QPoint topLeft, QSize displayed);
// The result pixel under a panel position: (position - top-left) * 100 / zoom.
QPoint RetouchPixelAt(QPoint position, QPoint topLeft, int zoom);

class RetouchPainting : public QObject {
    Q_OBJECT
  public:
    explicit RetouchPainting(MainWindow& window);
    ~RetouchPainting() override;

    RetouchPainter& Painter() { return *painter_; }
    RetouchWindow& Window() { return *window_; }
    bool Active() const { return painter_->Active(); }
    // The retouch command: on when off, off when on.
    void Toggle();
    void SwitchOn();
    void SwitchOff();

  Q_SIGNALS:
    // A stroke starts: the drawing-parameters window steps aside.
    void StrokeStarted();
    // The brush went off (the button, the command or the window's close).
    void SwitchedOff();
    // A stroke's result was recorded (or refused, with a message shown).
    void StrokeFinished();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void RefreshCursor();
    void Press();
    void Move(QPoint position, bool painting);
    void Release(QPoint position);
    void ShowPatch(const RetouchPatch& patch);
    QPoint PixelAt(QPoint position) const;

    MainWindow& main_;
    std::unique_ptr<RetouchPainter> painter_;
    RetouchWindow* window_;
    QObject* escape_;  // Esc during a stroke's render, from any window
    QPointer<PicturePanel> result_;
    QPointer<PicturePanel> source_;
    // The same panels for the event filter, compared without a cast: their
    // last events arrive while they are already half destroyed.
    QPointer<QObject> resultObject_;
    QPointer<QObject> sourceObject_;
};

}  // namespace bv::ui
