#include "ui/full_screen_preview.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <algorithm>
#include <cmath>

#include "core/filters.h"
#include "core/geometry.h"
#include "ui/image_convert.h"

namespace bv::ui {

namespace {

// A side of at least one pixel: a very long picture would otherwise get none.
int AtLeastOne(int side) {
    return std::max(1, side);
}

// The placement of a picture whose long side runs along the screen's first
// side: the full first side, the other side scaled by the picture's percent
// ratio (short / long, rounded down), and the exchange when that does not fit.
// Sizes are (along, across) pairs.
QRect PlaceAlong(int screenAlong, int screenAcross, int pictureAlong, int pictureAcross,
                 bool alongIsWidth) {
    // floor(100 / b) and floor(b x 100) in whole numbers, so 4:3 gives 75, not 74.
    const long long acrossPercent = 100LL * pictureAcross / pictureAlong;
    const long long alongPercent = 100LL * pictureAlong / pictureAcross;
    int along = screenAlong;
    int across = AtLeastOne(static_cast<int>(acrossPercent * screenAlong / 100));
    if (across > screenAcross) {
        across = screenAcross;
        along = AtLeastOne(static_cast<int>(alongPercent * screenAcross / 100));
    }
    const int alongStart = (screenAlong - along) / 2;
    const int acrossStart = (screenAcross - across) / 2;
    if (alongIsWidth) return QRect(alongStart, acrossStart, along, across);
    return QRect(acrossStart, alongStart, across, along);
}

}  // namespace

QRect FullScreenPlacement(QSize screen, QSize picture) {
    if (screen.isEmpty() || picture.isEmpty()) return {};
    const double s = static_cast<double>(screen.width()) / screen.height();
    const double b = static_cast<double>(picture.width()) / picture.height();
    if (std::abs(s - b) < kStretchAspectTolerance) return QRect(QPoint(0, 0), screen);
    if (picture.width() > picture.height())
        return PlaceAlong(screen.width(), screen.height(), picture.width(), picture.height(), true);
    return PlaceAlong(screen.height(), screen.width(), picture.height(), picture.width(), false);
}

RasterImage FullScreenPicture(const RasterImage& picture, QSize size) {
    if (picture.empty() || size.isEmpty()) return {};
    RasterImage source = picture;
    if (source.format() != PixelFormat::Bgr24) source.SetFormat(PixelFormat::Bgr24);
    RasterImage scaled(size.width(), size.height());
    if (!ResampleBilinear(source, scaled).ok()) return {};
    SharpenFilter(scaled);
    return scaled;
}

FullScreenPreview::FullScreenPreview(const QImage& picture, const QRect& screenArea,
                                     QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName("fullScreenPreview");
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setWindowModality(Qt::ApplicationModal);
    setFocusPolicy(Qt::StrongFocus);
    setGeometry(screenArea);
    placement_ = FullScreenPlacement(screenArea.size(), picture.size());
    if (!placement_.isEmpty())
        shown_ = ToQImage(FullScreenPicture(FromQImage(picture), placement_.size()));
}

void FullScreenPreview::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (!shown_.isNull()) painter.drawImage(placement_.topLeft(), shown_);
}

void FullScreenPreview::mousePressEvent(QMouseEvent*) {
    close();
}

void FullScreenPreview::keyPressEvent(QKeyEvent*) {
    close();
}

void ShowFullScreenPreview(const QImage& picture, QWidget* parent) {
    if (picture.isNull()) return;
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto* preview = new FullScreenPreview(picture, screen->geometry(), parent);
    QApplication::restoreOverrideCursor();
    // Full-screen state keeps desktop panels from staying above it.
    preview->showFullScreen();
    preview->raise();
    preview->activateWindow();
    preview->setFocus();
}

}  // namespace bv::ui
