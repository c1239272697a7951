#pragma once
// Neighbourhood filters: smoothing, blur, sharpening, medians, edge strokes.

#include "core/raster_image.h"

namespace bv {

// Light smoothing: each interior pixel averaged half-and-half with its 3 x 3 mean;
// edge rows and columns take a 3-pixel mean along the edge; corners keep their values.
void SmoothFilter(RasterImage& img);

}  // namespace bv
