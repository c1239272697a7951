/*
 * Shows a live preview of the selected style on a square region of the source, which the user pans
 * with the mouse and zooms with a slider. origin_ and zoom_ choose the region. A pan, a zoom or a
 * new source clamps the origin, shows the raw region at once and arms the one-shot timer, whose
 * Run starts a preview in the session. The session calls PreviewPartial and PreviewFinished back
 * as a SessionListener, and only the preview whose id is lastId_ is shown. A mouse press cancels
 * the running preview and starts a pan; the release re-arms the timer.
 */
#include "ui/parameters/preview_pane.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QSlider>
#include <algorithm>
#include <cmath>

#include "app/render_job.h"
#include "document/document.h"
#include "ui/image_convert.h"

namespace bv::ui {

namespace {
// Slider 25 is zoom 100 and slider 75 is zoom 50, so moving the slider right zooms out.
constexpr int kZoomSliderSum = 125;  // preview zoom = 125 - slider position
constexpr int kZoomShiftArea = 20000;
constexpr const char* kRunningMark = "…";
}  // namespace

int PreviewZoomShift(int oldSide, int newZoom) {
    // Half the change of side keeps the centre still. With oldSide 200, zoom 200 gives (200 - 100)
    // / 2 = 50, and zoom 50 gives (200 - 400) / 2 = -100.
    return (oldSide - kZoomShiftArea / newZoom) / 2;
}

PreviewPane::PreviewPane(DrawingSession& drawing, QLabel* picture, QLabel* state, QSlider* zoom,
                         QWidget* window)
    : QObject(window),
      drawing_(drawing),
      box_(picture),
      state_(state),
      zoomSlider_(zoom),
      window_(window) {
    box_->setAutoFillBackground(true);
    box_->installEventFilter(this);
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &PreviewPane::Run);
    // Set before the connection below, so this first value does not call SetZoom.
    zoomSlider_->setValue(kZoomSliderSum - zoom_);
    connect(zoomSlider_, &QSlider::valueChanged, this,
            [this](int position) { SetZoom(kZoomSliderSum - position); });
    // Paired with the removal in the destructor, so the session never calls a destroyed pane.
    drawing_.AddListener(this);
}

PreviewPane::~PreviewPane() {
    drawing_.RemoveListener(this);
}

int PreviewPane::PixelScale() const {
    // Rounded up and at least 1: a ratio of 1.5 gives 2.
    return std::max(1, static_cast<int>(std::ceil(box_->devicePixelRatioF())));
}

int PreviewPane::RegionSide() const {
    return PreviewRegionSide(zoom_) * PixelScale();
}

void PreviewPane::SourceChanged() {
    const RasterImage& source = drawing_.SourceImage();
    const int side = RegionSide();
    // A new source can be smaller, so the old origin is clamped into it.
    origin_ = QPoint(ClampPreviewOrigin(origin_.x(), source.width(), side),
                     ClampPreviewOrigin(origin_.y(), source.height(), side));
    if (window_->isVisible()) {
        ShowRegionNow();
        Refresh(kPreviewOnSourceMs);
    }
}

void PreviewPane::ResetPosition() {
    // The zoom first: its change shifts the origin, which is then set afresh.
    SetZoom(100);
    const RasterImage& source = drawing_.SourceImage();
    origin_ = QPoint(PreviewCentreOffset(source.width(), kPreviewLimit),
                     PreviewCentreOffset(source.height(), kPreviewLimit));
}

void PreviewPane::SetZoom(int zoom) {
    zoom = std::clamp(zoom, kMinPreviewZoom, kMaxPreviewZoom);
    if (zoom == zoom_) return;
    const int oldSide = PreviewRegionSide(zoom_);
    zoom_ = zoom;
    {
        // Blocked so that the slider's valueChanged does not call SetZoom again.
        const QSignalBlocker block(zoomSlider_);
        zoomSlider_->setValue(kZoomSliderSum - zoom_);
    }
    zoomSlider_->setToolTip(QString::number(zoom_) + "%");
    const int shift = PreviewZoomShift(oldSide, zoom_) * PixelScale();
    origin_ += QPoint(shift, shift);
    // A zero delta only clamps the shifted origin and shows the region.
    Pan({});
    drawing_.CancelPreview();
    // Each zoom step adds 100 ms to the armed delay, up to 700 ms.
    RefreshAdd(kPreviewOnSliderAddMs, kPreviewOnZoomCapMs);
}

void PreviewPane::Pan(QPoint delta) {
    const RasterImage& source = drawing_.SourceImage();
    const int side = RegionSide();
    // Whole source pixels, truncated as the integer formula does.
    const int scale = PixelScale();
    // Dragging 10 points right at zoom 200 and scale 1 moves the origin 5 source pixels left; 3
    // points gives 300 / 200, truncated to 1.
    origin_ -= QPoint(delta.x() * scale * 100 / zoom_, delta.y() * scale * 100 / zoom_);
    origin_ = QPoint(ClampPreviewOrigin(origin_.x(), source.width(), side),
                     ClampPreviewOrigin(origin_.y(), source.height(), side));
    ShowRegionNow();
}

void PreviewPane::ShowRegionNow() {
    const RasterImage& source = drawing_.SourceImage();
    if (source.empty()) return;
    const int side = RegionSide();
    // At the right or bottom edge the region is cut where the source ends, so it can be narrower
    // than side.
    const QRect region(origin_, QSize(std::min(side, source.width() - origin_.x()),
                                      std::min(side, source.height() - origin_.y())));
    // Only the region is converted: a pan on a large photograph stays quick.
    const QImage part = ToQImage(source, region);
    // A full region fills kPreviewSide points at device resolution; a cut region is scaled by the
    // same factor and comes out smaller.
    ShowPicture(part.scaled(region.size() * kPreviewSide * PixelScale() / side,
                            Qt::IgnoreAspectRatio, Qt::FastTransformation));
}

void PreviewPane::ShowPicture(const QImage& picture) {
    const int scale = PixelScale();
    const int side = kPreviewSide * scale;
    QImage shown = picture;
    // Only larger pictures are scaled down; smaller ones are shown as they are.
    if (shown.width() > side || shown.height() > side)
        shown = shown.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPixmap pixmap = QPixmap::fromImage(shown);
    // With the ratio set, the label draws the device-pixel image at its size in points.
    pixmap.setDevicePixelRatio(scale);
    box_->setPixmap(pixmap);
}

void PreviewPane::Refresh(int delayMs) {
    interval_ = delayMs;
    timer_.start(interval_);
}

void PreviewPane::RefreshAdd(int addMs, int capMs) {
    // Starting from 300, RefreshAdd(200, 700) gives 500, then 700, then 700 again.
    interval_ = std::min(interval_ + addMs, capMs);
    timer_.start(interval_);
}

void PreviewPane::Run() {
    timer_.stop();
    // While the left button is held, as in a pan or a slider drag, nothing starts; the release
    // re-arms the timer.
    if (QApplication::mouseButtons() & Qt::LeftButton) return;  // a later request runs it
    if (drawing_.Busy() || !window_->isVisible()) return;
    const StyleCode code = drawing_.Parameters().code();
    Result<uint64_t> id = drawing_.StartPreview(zoom_, origin_.x(), origin_.y(), PixelScale());
    // If the start fails, lastId_ and the state text stay as they were.
    if (!id.ok()) return;
    lastId_ = *id;
    runningCode_ = code;
    state_->setText(kRunningMark);
}

void PreviewPane::PreviewPartial(uint64_t id, const RasterImage& picture) {
    if (id == lastId_) ShowPicture(ToQImage(picture));
}

void PreviewPane::PreviewFinished(const JobOutcome& outcome) {
    // Cleared even for a cancelled run, since it no longer runs; the end of an older preview
    // leaves it set.
    if (outcome.id == lastId_) runningCode_.reset();
    // Cancelled or older previews do not replace the picture.
    if (outcome.id != lastId_ || outcome.cancelled) return;
    state_->setText(outcome.status.ok() ? QString()
                                        : QString::fromStdString(outcome.status.message()));
    picture_ = ToQImage(outcome.picture);
    ShowPicture(picture_);
}

bool PreviewPane::eventFilter(QObject* watched, QEvent* event) {
    if (watched != box_) return QObject::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* e = static_cast<QMouseEvent*>(event);
            timer_.stop();
            drawing_.CancelPreview();
            // The press is consumed so the label does not handle it.
            panning_ = true;
            lastMouse_ = e->position().toPoint();
            return true;
        }
        case QEvent::MouseMove: {
            // Moves with no press held pass on to the label.
            if (!panning_) return false;
            auto* e = static_cast<QMouseEvent*>(event);
            const QPoint now = e->position().toPoint();
            Pan(now - lastMouse_);
            lastMouse_ = now;
            return true;
        }
        case QEvent::MouseButtonRelease:
            panning_ = false;
            // Any release re-arms the timer; only a right release on a style with a canvas colour
            // also asks for it.
            if (static_cast<QMouseEvent*>(event)->button() == Qt::RightButton &&
                ExtraOptionsFor(drawing_.Parameters().code()).canvasColour)
                Q_EMIT CanvasColourAsked();
            RefreshAdd(kPreviewOnReleaseAddMs, kPreviewOnReleaseCapMs);
            return true;
        default:
            return false;
    }
}

}  // namespace bv::ui
