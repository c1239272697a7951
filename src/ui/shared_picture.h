#pragma once
// An engine picture shown without a copy: a QImage over the pixels of a
// picture held by a shared pointer, which it keeps alive for as long as any
// QImage shares those pixels. A QImage painted on copies the pixels first
// (the picture itself is never written through it).

#include <QImage>
#include <memory>

#include "core/raster_image.h"

namespace bv::ui {

QImage SharedPictureImage(std::shared_ptr<const RasterImage> picture);

}  // namespace bv::ui
