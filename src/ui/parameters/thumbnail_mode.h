#pragma once
// The parameters window shrunk to a thumbnail docked on the main window (its
// minimise icon) and grown back to its place (the mouse over the thumbnail).
// The window hands its show, hide, resize and enter events here first.

#include <QImage>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <functional>

class QLabel;
class QToolButton;
class QWidget;

namespace bv::ui {

class ThumbnailAnimation;
enum class ThumbnailDirection;

// The minimise icon's distance from the right and bottom edges.
inline constexpr int kMinimiseIconInset = 28;

// The minimise icon's top-left corner in a window of that client size.
QPoint MinimiseIconPosition(QSize client);

class ThumbnailMode : public QObject {
    Q_OBJECT
  public:
    // window: the window that shrinks; content: its controls, hidden meanwhile;
    // dock: the main window's top-left corner, where the thumbnail stays.
    ThumbnailMode(QWidget& window, QWidget& content, std::function<QPoint()> dock);

    bool Minimised() const { return minimised_; }
    bool Animating() const;
    void ApplyTexts();
    void Minimise();
    void Restore();
    // The main window moved: a docked thumbnail follows it.
    void DockMoved();

    // The window's events. Shown: true when the show belongs to the thumbnail
    // (or to a frame change) and the window should do nothing more.
    bool Shown();
    void Hidden();
    void Resized();
    void Entered();

  Q_SIGNALS:
    void Minimising();
    // The whole window is back in its place.
    void Restored();

  private:
    void SetThumbnailMode(bool on);
    void ShowStep(ThumbnailDirection direction, int s);
    void End(ThumbnailDirection direction);
    void ShowDocked();

    QWidget& window_;
    QWidget& content_;
    std::function<QPoint()> dock_;
    QToolButton* minimiseButton_;
    QLabel* panel_;
    ThumbnailAnimation* animation_;
    QImage capture_;
    QImage thumbnail_;
    QRect savedBounds_;
    bool minimised_ = false;
    bool changingFrame_ = false;
};

}  // namespace bv::ui
