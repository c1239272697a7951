/*
 * Converts pictures between the engine's RasterImage and QImage. ToQImage wraps the rows in place
 * and deep-copies them; FromQImage paints onto white and copies each row.
 */
#include "ui/image_convert.h"

#include <QPainter>
#include <cstring>

namespace bv::ui {

namespace {

// The picture's pixels seen as a QImage, without a copy.
QImage View(const RasterImage& image) {
    const QImage::Format format =
        image.format() == PixelFormat::Bgr24 ? QImage::Format_BGR888 : QImage::Format_ARGB32;
    // Borrows the buffer with its stride, so padded rows are read correctly; the view is valid
    // only while image lives.
    return QImage(image.row(0), image.width(), image.height(),
                  static_cast<qsizetype>(image.stride()), format);
}

}  // namespace

QImage ToQImage(const RasterImage& image) {
    if (image.empty()) return {};
    return View(image).copy();
}

QImage ToQImage(const RasterImage& image, const QRect& part) {
    if (image.empty()) return {};
    return View(image).copy(part.intersected(QRect(0, 0, image.width(), image.height())));
}

RasterImage FromQImage(const QImage& image) {
    if (image.isNull()) return {};
    QImage opaque(image.size(), QImage::Format_BGR888);
    // White under the picture makes transparent pixels come out white; the painter ends before the
    // rows are read.
    opaque.fill(Qt::white);
    {
        QPainter painter(&opaque);
        painter.drawImage(0, 0, image);
    }
    RasterImage out(opaque.width(), opaque.height());
    const size_t bytes = static_cast<size_t>(opaque.width()) * 3;
    for (int y = 0; y < opaque.height(); ++y)
        std::memcpy(out.row(y), opaque.constScanLine(y), bytes);
    return out;
}

}  // namespace bv::ui
