#pragma once
// Tone and colour adjustments: per-pixel and neighbourhood operations that change
// brightness, contrast and colour of a Bgr24 image. Results are clamped to 0..255;
// intermediate arithmetic is signed integer with truncating division unless noted.
// Every operation checks its arguments first and, when they are bad, returns a
// message and leaves the pictures untouched.

#include <array>
#include <cstdint>

#include "core/raster_image.h"
#include "core/render_context.h"
#include "core/status.h"

namespace bv {

// The largest strength |v| the contrast-like operations accept; far beyond any
// useful value and small enough that no intermediate overflows.
inline constexpr int kToneStrengthLimit = 10000;
// The largest |e| EqualizeHistogram accepts: keeps the single-precision sums finite.
inline constexpr float kEqualizeExponentLimit = 3.0f;

// A colour on the 0..240 HLS scale (hue 160 for greys).
struct Hls {
    int h = 0;
    int s = 0;
    int l = 0;
    bool operator==(const Hls&) const = default;
};

// A colour as three channel values 0..255.
struct Rgb {
    int r = 0;
    int g = 0;
    int b = 0;
    bool operator==(const Rgb&) const = default;
};

// Mean R, G and B of a picture, as the document keeps it for its source image.
using MeanColourRgb = std::array<int64_t, 3>;

// Every channel c becomes 255 - c.
Status InvertColours(RasterImage& img);

// v in -100..100. The image is made Bgr24 first; v <= 0: c + v * c / 100,
// v > 0: c + v * (255 - c) / 100.
Status AdjustBrightness(RasterImage& img, int v);

// c + (c - pivot) * v / 100 for every channel; pivot is a level 0..255.
Status AdjustContrast(RasterImage& img, int pivot, int v);

// c + v * (c - m) / 100 with m the pixel's grey mean (R + G + B) / 3. Results go to
// a copy that replaces the image at the end. After each row the event loop may run
// (not in preview mode) and cancellation is polled: a cancelled run keeps the rows
// done so far, leaves the others as they were and still returns Ok.
Status AdjustSaturation(RasterImage& img, int v, RenderContext& ctx);

// c + v * (c - mean) / 100 where mean blends the 9 x 9 neighbourhood mean (centre
// excluded) with the source mean colour {R, G, B}: (2 * local + M) / 3. The last row
// and column keep their values. With a context whose job is busy the event loop
// runs every 25 rows; the operation cannot be interrupted.
Status LocalContrast(RasterImage& img, int v, const MeanColourRgb& sourceMeanColour,
                     RenderContext* ctx = nullptr);

// Per-channel equalisation with each level's count raised to the power e (single
// precision); e = 1 is plain equalisation, e = 0 weighs every present level alike.
// The image is made Bgr24 first.
Status EqualizeHistogram(RasterImage& img, float e);

// Contrast step driven by the difference between a pixel and a 16-pixel mean of its
// 5 x 5 neighbourhood (divided by 24); v < 256. dst must be src itself or an image of
// src's size: in place, pixels above and to the left are already replaced when a pixel
// is computed. The two-pixel border of dst is not written.
Status AdaptiveContrast(const RasterImage& src, RasterImage& dst, int v);

// Raises saturation and lightness in HLS. dst may be src; otherwise it becomes a
// Bgr24 image of src's size.
Status ColourBoost(const RasterImage& src, RasterImage& dst);

// Saturation boost weighted towards weakly saturated pixels, v in -100..10000 (the
// program uses 55). dst may be src; otherwise it becomes a Bgr24 image of src's size.
Status Vibrance(const RasterImage& src, RasterImage& dst, int v);

// The integer RGB (0..255) to HLS (0..240) conversion and back.
Hls RgbToHls(int r, int g, int b);
Rgb HlsToRgb(int h, int s, int l);

// Channel sums over all pixels, each divided by width * height (truncating);
// {0, 0, 0} for an empty image.
MeanColourRgb MeanColour(const RasterImage& img);

}  // namespace bv
