/*
 * Shows an engine picture in Qt without copying pixels: a heap-held copy of the shared pointer
 * rides as QImage cleanup data, and ReleasePicture deletes it when the last QImage sharing those
 * pixels goes.
 */
#include "ui/shared_picture.h"

namespace bv::ui {

namespace {

void ReleasePicture(void* holder) {
    delete static_cast<std::shared_ptr<const RasterImage>*>(holder);
}

}  // namespace

QImage SharedPictureImage(std::shared_ptr<const RasterImage> picture) {
    if (!picture || picture->empty()) return {};
    // Bgr24 maps to BGR888; any other format is read as ARGB32.
    const QImage::Format format =
        picture->format() == PixelFormat::Bgr24 ? QImage::Format_BGR888 : QImage::Format_ARGB32;
    const RasterImage& image = *picture;
    auto* holder = new std::shared_ptr<const RasterImage>(std::move(picture));
    return QImage(image.row(0), image.width(), image.height(),
                  static_cast<qsizetype>(image.stride()), format, &ReleasePicture, holder);
}

}  // namespace bv::ui
