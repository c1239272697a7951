#pragma once
// Pictures between the engine and Qt: the engine's Bgr24 rows and QImage.

#include <QImage>

#include "core/raster_image.h"

namespace bv::ui {

// A deep copy of a Bgr24 (or Bgra32) picture as a QImage.
QImage ToQImage(const RasterImage& image);
// A deep copy of part of it only (clipped to the picture).
QImage ToQImage(const RasterImage& image, const QRect& part);
// A QImage as a Bgr24 picture; transparent pixels come out white.
RasterImage FromQImage(const QImage& image);

}  // namespace bv::ui
