#pragma once
// Helpers shared by the brushstroke kernels' source files.

#include "core/raster_image.h"

namespace bv {

// Paint carried by a Bgr24 stamp: the sum of 255 - red over the pixels whose
// red is below 245.
int StampInk(const RasterImage& stamp);

}  // namespace bv
