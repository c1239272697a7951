#include "ui/picture_panels.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QSplitter>
#include <QWheelEvent>
#include <algorithm>
#include <cstdlib>

namespace bv::ui {

namespace {

// The Obsidian window style: background and diagonal lines.
const QColor kPanelBackground(50, 50, 50);
const QColor kPanelLines(62, 62, 62);
constexpr int kLineSpacing = 8;
constexpr int kGlideIntervalMs = 16;
constexpr int kGlideKeepPercent = 85;
constexpr int kShadowDepth = 7;

QSize ScaledSize(const QImage& picture, int zoom) {
    return {picture.width() * zoom / 100, picture.height() * zoom / 100};
}

}  // namespace

int BoundPosition(int position, int panelSize, int imageSize) {
    if (imageSize <= panelSize) return std::clamp(position, 0, panelSize - imageSize);
    return std::clamp(position, panelSize - imageSize, 0);
}

int ZoomOutStep(int zoom, int tick) {
    return std::max(kMinZoom, zoom - tick / 5 - zoom / 35);
}
int ZoomInStep(int zoom, int tick) {
    return std::min(kMaxZoom, zoom + tick / 4 + zoom / 30);
}

int FitZoom(QSize panel, QSize image) {
    if (image.width() <= 0 || image.height() <= 0) return 100;
    const int z =
        std::min(panel.width() * 100 / image.width(), panel.height() * 100 / image.height());
    return std::clamp(z, kMinZoom, kMaxZoom);
}

PicturePanel::PicturePanel(QWidget* parent) : QWidget(parent) {
    setMinimumSize(40, 40);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PicturePanel::SetPicture(const QImage& picture, int zoom) {
    const QSize old = displayed_;
    picture_ = picture;
    displayed_ = ScaledSize(picture_, zoom);
    // Each picture keeps its centre.
    position_ -=
        QPoint((displayed_.width() - old.width()) / 2, (displayed_.height() - old.height()) / 2);
    SetPosition(position_);
}

void PicturePanel::SetPosition(QPoint position) {
    position_ = QPoint(BoundPosition(position.x(), width(), displayed_.width()),
                       BoundPosition(position.y(), height(), displayed_.height()));
    update();
}

void PicturePanel::Centre() {
    position_ =
        QPoint(width() / 2 - displayed_.width() / 2, height() / 2 - displayed_.height() / 2);
    SetPosition(position_);
}

void PicturePanel::PaintBackground(QPainter& painter) {
    painter.fillRect(rect(), kPanelBackground);
    painter.setPen(kPanelLines);
    const int formWidth = window() ? window()->width() : width();
    for (int i = 0; i <= width() / kLineSpacing + formWidth / 16; ++i)
        painter.drawLine(kLineSpacing * i, 0, kLineSpacing * i - formWidth / 2, height());
}

void PicturePanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PaintBackground(painter);
    if (picture_.isNull()) return;
    const QRect target(position_, displayed_);
    const bool inside = displayed_.width() < width() || displayed_.height() < height();
    if (inside) {
        // A soft shadow along the right and bottom edges.
        for (int d = kShadowDepth; d > 0; --d) {
            painter.fillRect(target.translated(d, d), QColor(0, 0, 0, 18));
        }
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform, displayed_.width() < picture_.width());
    painter.drawImage(target, picture_);
}

void PicturePanel::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        Q_EMIT ContextMenuAsked(event->globalPosition().toPoint());
        return;
    }
    if (event->button() != Qt::LeftButton) return;
    dragging_ = true;
    lastMouse_ = event->position().toPoint();
    lastDelta_ = {};
    Q_EMIT DragStarted();
}

void PicturePanel::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_) return;
    const QPoint now = event->position().toPoint();
    lastDelta_ = now - lastMouse_;
    lastMouse_ = now;
    if (!lastDelta_.isNull()) Q_EMIT Dragged(lastDelta_);
}

void PicturePanel::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !dragging_) return;
    dragging_ = false;
    Q_EMIT DragReleased(lastDelta_);
}

void PicturePanel::wheelEvent(QWheelEvent* event) {
    const int dy = event->angleDelta().y();
    if (dy != 0) Q_EMIT WheelStep(dy > 0 ? kWheelZoomStep : -kWheelZoomStep);
}

void PicturePanel::resizeEvent(QResizeEvent*) {
    Centre();
}

PicturePanels::PicturePanels(QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 8, 4, 0);
    splitter_ = new QSplitter(Qt::Horizontal, this);
    splitter_->setHandleWidth(8);
    splitter_->setChildrenCollapsible(false);
    source_ = new PicturePanel(splitter_);
    result_ = new PicturePanel(splitter_);
    source_->setObjectName("sourcePanel");
    result_->setObjectName("resultPanel");
    splitter_->addWidget(source_);
    splitter_->addWidget(result_);
    layout->addWidget(splitter_);
    ConnectPanel(source_);
    ConnectPanel(result_);
    glide_.setInterval(kGlideIntervalMs);
    connect(&glide_, &QTimer::timeout, this, &PicturePanels::GlideStep);
    connect(splitter_, &QSplitter::splitterMoved, this, [this] {
        source_->SetPosition(source_->Position());
        result_->SetPosition(result_->Position());
    });
}

void PicturePanels::ConnectPanel(PicturePanel* panel) {
    connect(panel, &PicturePanel::DragStarted, this, [this] { glide_.stop(); });
    connect(panel, &PicturePanel::Dragged, this, &PicturePanels::PanBoth);
    connect(panel, &PicturePanel::DragReleased, this, &PicturePanels::StartGlide);
    connect(panel, &PicturePanel::WheelStep, this, [this](int step) { SetZoom(zoom_ + step); });
}

void PicturePanels::SetSource(const QImage& picture) {
    source_->SetPicture(picture, zoom_);
}
void PicturePanels::SetResult(const QImage& picture) {
    result_->SetPicture(picture, zoom_);
}

void PicturePanels::SetZoom(int zoom) {
    zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
    if (zoom == zoom_) return;
    zoom_ = zoom;
    source_->SetPicture(source_->Picture(), zoom_);
    result_->SetPicture(result_->Picture(), zoom_);
    Q_EMIT ZoomChanged(zoom_);
}

void PicturePanels::CentreBoth() {
    source_->Centre();
    result_->Centre();
}

void PicturePanels::FitToPanels() {
    PicturePanel* narrower = source_->width() <= result_->width() ? source_ : result_;
    SetZoom(FitZoom(narrower->size(), narrower->Picture().size()));
    CentreBoth();
}

void PicturePanels::PanBoth(QPoint delta) {
    source_->SetPosition(source_->Position() + delta);
    result_->SetPosition(result_->Position() + delta);
}

void PicturePanels::StartGlide(QPoint lastDelta) {
    velocity_ = lastDelta * 2;
    if (std::abs(velocity_.x()) > 1 || std::abs(velocity_.y()) > 1) glide_.start();
}

void PicturePanels::GlideStep() {
    PanBoth(velocity_);
    velocity_ =
        QPoint(velocity_.x() * kGlideKeepPercent / 100, velocity_.y() * kGlideKeepPercent / 100);
    if (std::abs(velocity_.x()) <= 1 && std::abs(velocity_.y()) <= 1) glide_.stop();
}

void PicturePanels::SetSplitOffset(int offset) {
    const int w = splitter_->width();
    offset = std::clamp(offset, 10 - w / 2, w / 2 - 10);
    splitter_->setSizes({w / 2 - offset, w / 2 + offset});
}

int PicturePanels::SplitOffset() const {
    const QList<int> sizes = splitter_->sizes();
    return sizes.size() == 2 ? (sizes[1] - sizes[0]) / 2 : 0;
}

void PicturePanels::SetWindowStyle(int) {}
void PicturePanels::SetContinuousZoom(bool) {}
void PicturePanels::SweepSplitTo(int offset) {
    SetSplitOffset(offset);
}
void PicturePanels::StartCropMode() {}
bool PicturePanels::CropModeActive() const {
    return false;
}

void PicturePanels::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    CentreBoth();
}

}  // namespace bv::ui
