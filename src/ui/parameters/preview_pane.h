#pragma once
// The live preview of the parameters window: the selected style drawn on a
// square region of the source in a 220 x 220 box, panned with the mouse and
// zoomed with its slider. A one-shot timer starts it; each change re-arms the
// timer with its own delay or adds to the armed delay up to a cap.

#include <QImage>
#include <QObject>
#include <QPoint>
#include <QTimer>
#include <optional>

#include "app/drawing_session.h"
#include "styles/catalogue.h"

class QLabel;
class QSlider;
class QWidget;

namespace bv::ui {

// Refresh delays of the live preview.
inline constexpr int kPreviewOnShowMs = 500;
inline constexpr int kPreviewOnStyleMs = 400;
inline constexpr int kPreviewOnStyleBusyMs = 800;
inline constexpr int kPreviewOnSliderAddMs = 100;
inline constexpr int kPreviewOnSliderCapMs = 500;
inline constexpr int kPreviewOnReleaseAddMs = 200;
inline constexpr int kPreviewOnReleaseCapMs = 700;
inline constexpr int kPreviewOnZoomCapMs = 700;
inline constexpr int kPreviewOnDoubleMs = 500;
inline constexpr int kPreviewOnSliderReleaseMs = 200;
inline constexpr int kPreviewOnSourceMs = 300;
inline constexpr int kPreviewAfterDropMs = 500;

// The origin shift of a preview zoom change: keeps the region about its centre.
int PreviewZoomShift(int oldSide, int newZoom);

class PreviewPane : public QObject, public SessionListener {
    Q_OBJECT
  public:
    // picture: the preview box; state: the running mark or the failure;
    // zoom: the zoom slider; window: the window whose visibility lets it run.
    PreviewPane(DrawingSession& drawing, QLabel* picture, QLabel* state, QSlider* zoom,
                QWidget* window);
    ~PreviewPane() override;

    int Zoom() const { return zoom_; }
    QPoint Origin() const { return origin_; }
    const QImage& Picture() const { return picture_; }
    // The id of the last preview asked for (0: none).
    quint64 LastId() const { return lastId_; }
    int Interval() const { return interval_; }
    bool Armed() const { return timer_.isActive(); }
    // The style of the preview that runs, none when none runs.
    std::optional<StyleCode> RunningCode() const { return runningCode_; }

    // Arms the timer with a fixed interval, or adds to the armed interval up to a cap.
    void Refresh(int delayMs);
    void RefreshAdd(int addMs, int capMs);
    // The handler of the timer.
    void Run();

    void SetZoom(int zoom);
    void Pan(QPoint delta);
    // 100 % with the region about the centre of a new source.
    void ResetPosition();
    // The source or its size changed.
    void SourceChanged();
    // The source region as it is, until the preview comes.
    void ShowRegionNow();

  Q_SIGNALS:
    // The right button was released over the preview of a style with a canvas colour.
    void CanvasColourAsked();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void PreviewPartial(uint64_t id, const RasterImage& picture) override;
    void PreviewFinished(const JobOutcome& outcome) override;
    void ShowPicture(const QImage& picture);
    // Device pixels per screen point of the preview box (1 on ordinary
    // screens): the preview is drawn at device pixels.
    int PixelScale() const;
    // The side of the source region shown, in source pixels.
    int RegionSide() const;

    DrawingSession& drawing_;
    QLabel* box_;
    QLabel* state_;
    QSlider* zoomSlider_;
    QWidget* window_;
    QTimer timer_;
    int interval_ = kPreviewOnShowMs;
    int zoom_ = 100;
    QPoint origin_;
    QImage picture_;
    quint64 lastId_ = 0;
    std::optional<StyleCode> runningCode_;
    bool panning_ = false;
    QPoint lastMouse_;
};

}  // namespace bv::ui
