#pragma once
// Centred placement: the block of a given size centred in a picture, cut out as
// a picture of its own, and a picture drawn centred onto another.

#include "core/raster_image.h"

namespace bv {

// The width x height block centred in src as a new Bgr24 picture: its corner
// lies at ((src width - width) / 2, (src height - height) / 2), truncated
// toward zero, and the parts of the block that reach past src are `fill`.
// Any src format; a Bgra32 src gives its colour bytes. Negative sizes count as 0.
RasterImage CentredBlock(const RasterImage& src, int width, int height, Colour fill);

// Draws src onto dst (Canvas::Draw) with its corner at ((dst width - src width) / 2,
// (dst height - src height) / 2), truncated toward zero.
void DrawCentred(RasterImage& dst, const RasterImage& src);

}  // namespace bv
