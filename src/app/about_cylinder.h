#pragma once
// The about window's title strip turning on a cylinder: each frame wraps the
// strip, from a column that advances by one per frame, round the front half
// of a cylinder seen from the side.

#include <array>

#include "core/raster_image.h"

namespace bv {

inline constexpr int kCylinderAngleSteps = 360;   // steps over the half turn in view
inline constexpr int kCylinderRadius = 114;       // in output columns
inline constexpr int kCylinderCentre = 119;       // the axis's output column
inline constexpr int kCylinderFrameWidth = 235;   // the picture the cylinder is drawn in
inline constexpr int kCylinderStripWidth = 1140;  // the strip wrapped round it
inline constexpr int kCylinderStripHeight = 110;

// r[i] = floor(cos(i * pi / 360) * 114) for i = 0..360: the offset from the
// axis of the output column that shows the strip column i steps round.
std::array<int, kCylinderAngleSteps + 1> CylinderColumnTable();

// One frame: out (kCylinderFrameWidth wide, the strip's height and format)
// takes, at output column r[i] + 119, the strip column (offset + 360 - i)
// wrapped at the strip's width, so that the strip reads left to right and
// moves to the left as the offset grows. Columns towards the edges are
// darkened as a lit cylinder's are.
void DrawCylinderFrame(const RasterImage& strip, int offset, RasterImage& out);

}  // namespace bv
