#pragma once
// The full-screen preview: one picture over the whole primary screen, black
// around it, closed by a click or any key.

#include <QImage>
#include <QRect>
#include <QSize>
#include <QWidget>

#include "core/raster_image.h"

namespace bv::ui {

// Screen and picture aspects closer than this stretch the picture to the screen.
inline constexpr double kStretchAspectTolerance = 0.2;

// Where a picture of the given natural size goes on the screen. Close aspects
// stretch it to the whole screen; otherwise a landscape picture takes the full
// width with height floor(100 / b) x width / 100 (b = width / height), centred
// vertically, or, when that is taller than the screen, the full height with
// width floor(b x 100) x height / 100, centred horizontally; portrait and
// square pictures the same with width and height exchanged. The sides are at
// least one pixel; an empty screen or picture gives an empty rectangle.
QRect FullScreenPlacement(QSize screen, QSize picture);
// The picture scaled bilinearly to the size and sharpened once; an empty size
// or picture gives an empty picture.
RasterImage FullScreenPicture(const RasterImage& picture, QSize size);

// The borderless window of the preview.
class FullScreenPreview : public QWidget {
    Q_OBJECT
  public:
    // Covers the screen area with the picture placed on it.
    FullScreenPreview(const QImage& picture, const QRect& screenArea, QWidget* parent = nullptr);
    const QImage& Shown() const { return shown_; }
    QRect Placement() const { return placement_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    QImage shown_;
    QRect placement_;
};

// Shows the picture on the primary screen until a click or a key.
void ShowFullScreenPreview(const QImage& picture, QWidget* parent);

}  // namespace bv::ui
