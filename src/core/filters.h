#pragma once
// Neighbourhood filters: smoothing, blur, sharpening, medians, edge strokes.
//
// The filters work on Bgr24 images. The in-place ones (SmoothFilter, BoxBlur,
// SharpenFilter, BlurSharpen) also take Bgra32 images: they filter the three
// colour channels and leave the alpha byte as it is. The median filters and the
// edge-stroke sketch read the colour channels of either format and write Bgr24.
//
// Filters that split their rows (or columns) across threads give exactly the
// pixels of a serial loop; progress, event and cancellation calls are always
// made from the calling thread, in order.

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "core/raster_image.h"
#include "core/render_context.h"

namespace bv {

// Light smoothing: each interior pixel averaged half-and-half with its 3 x 3 mean;
// edge rows and columns take a 3-pixel mean along the edge; corners keep their values.
// Pictures narrower or lower than 3 run the same loops over their (short) ranges.
void SmoothFilter(RasterImage& img);

// Stronger smoothing: each interior pixel becomes its 3 x 3 mean (sum / 9);
// the one-pixel border keeps its values.
void BoxBlur(RasterImage& img);

// Each interior pixel becomes v / 4 with v = 5c - (sum of the 8 neighbours) / 8,
// v < 0 giving 0 and v >= 1024 giving 255; the one-pixel border keeps its values.
void SharpenFilter(RasterImage& img);

// The source-modification window's blur/sharpen value v: v > 0 sharpens v times;
// v < 0 runs -v steps with the counter going from v up to -1, a step whose counter
// is below -3 being a BoxBlur and the others a SmoothFilter; 0 does nothing.
void BlurSharpen(RasterImage& img, int v);

inline constexpr int kMedianMinWindow = 2;
inline constexpr int kMedianMaxWindow = 11;

// Per-channel rank filter over a b x b window (b clamped to 2..11). The picture is
// framed by b pixels: on the left and top the frame repeats the picture's own first
// b columns or rows, on the right and bottom (and wherever the picture is narrower
// or lower than b) it is black. Odd b is centred; even b reaches b / 2 pixels left
// and above and b / 2 - 1 right and below. Each output value is MedianSelect of its
// window. dst gets src's size (src and dst may be the same image).
//
// Progress: ReportProgress(i, H - b - 1, phase, phaseCount) for i = 0 .. H + b - 1,
// each followed (outside preview mode) by LetEventsRun and a cancellation check.
// Rows are computed in bands on several threads; the calls for a band's rows are
// made, in order, just before that band is computed. When CancelRequested stops it,
// dst is left unchanged.
void MedianFilter(const RasterImage& src, RasterImage& dst, int b, int phase, int phaseCount,
                  RenderContext& ctx);

// The rank select of one window channel: with r = (n - 1) / 2 for the n values
// (n = b x b), counts the values into 256 bins, adds up the bins from `start`
// upwards and returns the first value at which the running total reaches r, or 0
// if it never does (only possible when `start` lies above some of the values).
// With `start` at or below the minimum this is the r-th smallest value counted
// from 1 (the 4th of 9, the smallest of 4); for r = 0 (one value) it is `start`.
int MedianSelect(std::span<const uint8_t> values, int start);

// Per-channel median over the odd window of side 2 * (v / 2) + 1, clipped to the
// picture (v below 1 gives the one-pixel window). Of the n sorted values it takes
// the one at index n / 2 for odd n, and the truncated mean of those at n / 2 and
// min(n / 2 + 1, n - 1) for even n. Columns are the outer loop: before each column
// LetEventsRun is called and CancelRequested is checked; columns are computed in bands
// on several threads, the calls for a band's columns made, in order, just before it.
// Returns the new Bgr24 image, or std::nullopt when CancelRequested stopped it before
// every column was computed; the caller then leaves its source unchanged.
std::optional<RasterImage> MedianSimplify(const RasterImage& src, int v, RenderContext& ctx);

inline constexpr int kEdgeGradientLimit = 255;
inline constexpr int kEdgeDirectionSide = 2 * kEdgeGradientLimit + 1;  // 511
using EdgeDirectionGrid = std::array<std::array<double, kEdgeDirectionSide>, kEdgeDirectionSide>;

// Stroke angles in radians indexed [gx + 255][gy + 255] for gradient components
// gx, gy in -255..255: atan(gy / gx) + 1.5707 for gx != 0, 3.14159 for gx = 0.
// Built once on first use (thread-safe) and never changed afterwards.
const EdgeDirectionGrid& EdgeDirectionTable();

// dst becomes a white Bgr24 image of src's size with dark strokes laid along the
// luminance edges of src, then the soften and texture steps of the finishing
// options. Outside preview mode each row reports ReportProgress(y * 100 / H, 99, 1, 2)
// and every 20th row lets events run, shows dst through ShowPartial and returns at
// once, keeping the strokes drawn so far and skipping the finishing steps, if
// CancelRequested is set. src and dst may be the same image.
void EdgeStrokeSketch(const RasterImage& src, RasterImage& dst, int threshold, int lengthBias,
                      int strength, RenderContext& ctx);

}  // namespace bv
