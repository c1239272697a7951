#pragma once
// Image-to-image operations shared by styles and windows: scaling, turning by
// an angle or a quarter turn, cutting a cell out of a picture sheet.
//
// Every operation checks its input first and, when it cannot work, returns a
// Status that says why and leaves its target untouched. Source and target may
// be the same image.

#include "core/pseudo_random.h"
#include "core/raster_image.h"
#include "core/render_context.h"
#include "core/status.h"

namespace bv {

// Fixed-point units: ResampleBilinear works in 1/32768, FixedPointRotate in 1/65536.
inline constexpr int kResampleShift = 15;
inline constexpr int kRotateShift = 16;

// dst := src scaled to dst's size, bilinear in 15-bit fixed point. Both Bgr24.
// Target column i samples source position i * ((W - 1) * 32768 / W') / 32768, so
// the first row and column of the target sit on the source's, and no read leaves
// the source; a same-size resample therefore keeps only pixel (0, 0) exactly.
Status ResampleBilinear(const RasterImage& src, RasterImage& dst);

// dst := src scaled to dst's size, bilinear in single precision, rounded halves
// to even; dst becomes Bgr24. A one-row (one-column) source has no second row
// (column) to blend with: it is interpolated along its length and repeated
// across, i.e. replicated.
Status UpscaleBilinear(const RasterImage& src, RasterImage& dst);

// dst := src scaled to dst's size, nearest neighbour over all four bytes; dst
// becomes Bgra32 with src's alpha mark. Target (i, j) = source (floor(i*W/W'),
// floor(j*H/H')) with the ratios in double precision.
Status ScaleNearestBgra(const RasterImage& src, RasterImage& dst);

// dst := src turned clockwise by angle degrees about its centre, nearest
// neighbour, white where uncovered. dst takes src's size and format, except for
// angle 30 exactly, where it grows to the bounding box. Outside preview mode it
// lets events run every 50 rows (with progress for angles 30 and -30); when
// cancelled, rows not yet reached keep their previous content. Running out of
// memory cancels the job, ends the progress display and returns
// kMemoryFailureMessage.
Status RotateAboutCentre(const RasterImage& src, RasterImage& dst, int angle, RenderContext& ctx);

// img turned clockwise by angle degrees in place, uncovered area in fill. With
// grow the image becomes the turned picture's bounding box, else it keeps its
// size. The three corners P0, P1, P2 (where the top-left, top-right and
// bottom-left corners go) are computed as a parallelogram blit takes them; each
// target pixel centre is mapped back through that affine map and takes the
// source pixel it falls in.
Status ParallelogramRotate(RasterImage& img, float angle, bool grow, Colour fill);

// dst := src (Bgra32) turned clockwise about its centre into a target sized to
// the bounding box for every angle, uncovered pixels transparent black; dst is
// Bgra32 with the alpha mark.
Status RotateBgraAboutCentre(const RasterImage& src, RasterImage& dst, int angle);

// Turns img in place by a quarter: angle 90 clockwise, any other value
// counter-clockwise. Width and height swap; the pixel format is kept.
Status QuarterTurn(RasterImage& img, int angle);

// Copies the w x h cell at (w*column, h*row) of sheet to dst's (0, 0), as Bgr24
// colours. dst must already be at least w x h; a cell reaching past the sheet
// copies only the part inside it.
Status SheetCell(const RasterImage& sheet, RasterImage& dst, int w, int h, int column, int row);

// Whether ParallelogramRotate agrees with FixedPointRotate on a test picture,
// sampled at 100 random places drawn from random.
bool RotationSelfTest(PseudoRandom& random);

// Reference rotation in 16-bit fixed point: dst := src turned by angle degrees
// into a Bgra32 target grown to the bounding box and filled with fill first.
Status FixedPointRotate(const RasterImage& src, RasterImage& dst, int angle, Colour fill);

}  // namespace bv
