#pragma once
// The two picture panels of the main window: the source on the left, the
// result on the right, at one zoom, panned together, with a splitter between.

#include <QImage>
#include <QPoint>
#include <QTimer>
#include <QWidget>

#include "document/document.h"

class QSplitter;

namespace bv::ui {

inline constexpr int kMinZoom = 5;
inline constexpr int kMaxZoom = 1000;
inline constexpr int kWheelZoomStep = 2;

// The position of a displayed picture after a move: inside the panel when it
// is smaller, covering the panel when it is larger (one axis).
int BoundPosition(int position, int panelSize, int imageSize);
// A zoom step of the continuous zoom buttons; tick counts from 1.
int ZoomOutStep(int zoom, int tick);
int ZoomInStep(int zoom, int tick);
// The zoom that fits an image into a panel (percent, at least kMinZoom).
int FitZoom(QSize panel, QSize image);

// One panel: the background pattern and one picture at the shared zoom.
class PicturePanel : public QWidget {
    Q_OBJECT
  public:
    explicit PicturePanel(QWidget* parent = nullptr);
    void SetPicture(const QImage& picture, int zoom);
    const QImage& Picture() const { return picture_; }
    QSize DisplayedSize() const { return displayed_; }
    QPoint Position() const { return position_; }
    void SetPosition(QPoint position);
    void Centre();

  Q_SIGNALS:
    void DragStarted();
    void Dragged(QPoint delta);
    void DragReleased(QPoint lastDelta);
    void WheelStep(int step);
    void ContextMenuAsked(QPoint globalPos);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void PaintBackground(QPainter& painter);
    QImage picture_;
    QSize displayed_;
    QPoint position_;
    bool dragging_ = false;
    QPoint lastMouse_;
    QPoint lastDelta_;
};

class PicturePanels : public QWidget {
    Q_OBJECT
  public:
    explicit PicturePanels(QWidget* parent = nullptr);

    PicturePanel* SourcePanel() const { return source_; }
    PicturePanel* ResultPanel() const { return result_; }
    void SetSource(const QImage& picture);
    void SetResult(const QImage& picture);
    int Zoom() const { return zoom_; }
    // Clamped to 5..1000; each picture keeps its centre.
    void SetZoom(int zoom);
    void CentreBoth();
    // The fit zoom of the narrower panel and its picture, then centred.
    void FitToPanels();
    // Moves both pictures by the delta, bounded.
    void PanBoth(QPoint delta);
    // Split offset: 0 is equal widths, positive widens the result panel.
    void SetSplitOffset(int offset);
    int SplitOffset() const;
    bool Gliding() const { return glide_.isActive(); }

    // The window style's background colours (style numbers of the settings file).
    void SetWindowStyle(int style);
    // A continuous zoom (a held zoom button or key) is running: no image shadows meanwhile.
    void SetContinuousZoom(bool running);
    // The arrow keys' split change, with its sweep of lines across the shrinking panel.
    void SweepSplitTo(int offset);
    // Crop mode: the next left drag on the source picture draws the rubber
    // band; its release emits CropAsked with the rectangle in source pixels.
    void StartCropMode();
    bool CropModeActive() const;

  Q_SIGNALS:
    void ZoomChanged(int zoom);
    // A left drag in crop mode ended; the source picture shows its plain copy again.
    void CropAsked(bv::CropRectangle rect);
    // A double-click on a picture: its full-screen preview is wanted.
    void FullScreenAsked(const QImage& picture);

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void StartGlide(QPoint lastDelta);
    void GlideStep();
    void ConnectPanel(PicturePanel* panel);

    QSplitter* splitter_;
    PicturePanel* source_;
    PicturePanel* result_;
    int zoom_ = 100;
    QPoint velocity_;
    QTimer glide_;
};

}  // namespace bv::ui
