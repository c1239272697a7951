#pragma once
// The filter-based styles: whole-picture filters instead of strokes.
//   code 6  RenderMedianPainting   median, block-merging passes, brightness, sharpening
//   code 12 RenderVivify      edges darkened, flat areas shifted, saturation raised
//   code 13 RenderAlphaBlend  source and current result mixed (alpha and multiply)
//   code 19 RenderSepia       darkened corners, soft blur, old paper, sepia toning
//
// Every kernel works on Bgr24 images and checks its settings first: bad ones
// give an error and leave the pictures untouched. Pictures of any size from
// 1 x 1 up are handled; there is no limit on the number of rows.

#include "core/centred_block.h"
#include "core/raster_image.h"
#include "core/render_context.h"
#include "core/status.h"
#include "core/tone.h"

namespace bv {

// Code 6. The slot values the kernel reads (slots 1, 3 and 4).
struct MedianPaintingSettings {
    int colourBlending = 35;  // slot 1, 0..255: how different a pixel may be to merge
    int effectStrength = 30;  // slot 3, 0..100: merge passes minus one
    int darkenLighten = 140;  // slot 4, 0..255: brightness shift around 127
};

// Whether every setting lies in its slot's range; a message naming the first
// that does not.
Status CheckMedianPaintingSettings(const MedianPaintingSettings& settings);

// The chain before the kernel. The median window side is brushSize + 1
// (brushSize 1..10). median becomes the median-filtered, sharpened copy of
// source (the kernel's D); painting becomes a copy of source (the kernel's S).
// When the median filter is cancelled, median is a 3 x 3 box blur of the
// source instead, sharpened all the same.
Status PrepareMedianPainting(const RasterImage& source, RasterImage& median, RasterImage& painting,
                             int brushSize, int phase, int phaseCount, RenderContext& ctx);

// d: the prepared picture, changed (smoothed, saturated, contrast raised).
// s: becomes the painting at d's size. The soften and texture steps of the
// finishing options run inside, around three sharpening passes.
// sourceMean is the document's source mean colour (read by the local contrast).
// A cancellation at one of the checks returns Ok with s as far as it got.
Status RenderMedianPainting(RasterImage& d, RasterImage& s, const MedianPaintingSettings& settings,
                            const MeanColourRgb& sourceMean, int phase, int phaseCount,
                            RenderContext& ctx);

// The merge passes alone (pass 0 .. effectStrength), in place on s, with their
// progress reports and cancellation checks. False when cancelled.
bool MedianPaintingMergePasses(RasterImage& s, int colourBlending, int effectStrength, int phase,
                               int phaseCount, RenderContext& ctx);

// Code 12. The slot values, top to bottom.
struct VivifySettings {
    int edgeThreshold = 35;    // slot 1, 0..255
    int edgeIntensity = 100;   // slot 2, 0..255
    int colourIntensity = 55;  // slot 3, 0..100: saturation (50 leaves it)
    int darkenLighten = 128;   // slot 4, 0..255: brightness shift of flat areas
    int contrast = 20;         // slot 5, 0..255: local contrast strength times 2
};

Status CheckVivifySettings(const VivifySettings& settings);

// in: changed (local contrast). out: becomes the picture at in's size.
// shownResult: the result picture on display, or null where there is none
// (the retouch brush): while Busy is set it is cleared to white at the start
// and gets out drawn into it at the end, each time handed to ShowPartial.
// Clears Busy at its end.
Status RenderVivify(RasterImage& in, RasterImage& out, const VivifySettings& settings,
                    const MeanColourRgb& sourceMean, RenderContext& ctx,
                    RasterImage* shownResult = nullptr);

// Code 13. The slot values, top to bottom.
struct AlphaBlendSettings {
    int blending = 127;      // slot 1, 0..255: 0 the source, 255 the result
    int multiplication = 0;  // slot 2, 0..255: share of the multiply blend
    int darkenLighten = 50;  // slot 3, 0..100: brightness of the multiply blend
};

Status CheckAlphaBlendSettings(const AlphaBlendSettings& settings);

// o becomes the mix of s and o. Nothing happens when the sizes differ.
// Clears Busy at its end.
Status RenderAlphaBlend(const RasterImage& s, RasterImage& o, const AlphaBlendSettings& settings,
                        RenderContext& ctx);

// Code 19. The slot values, top to bottom.
struct SepiaSettings {
    int strength = 255;       // slot 1, 0..255: sepia share against the blurred photograph
    int blur = 127;           // slot 2, 0..255: blur passes and softness
    int paperDefects = 50;    // slot 3, 0..100: how much of the old paper shows
    int sepia = 220;          // slot 4, 0..255: toned colour against grey
    int darkenLighten = 140;  // slot 5, 0..255: brightness shift around 127
};

Status CheckSepiaSettings(const SepiaSettings& settings);

// The old-paper photograph code 19 reads.
inline constexpr const char* kOldPaperAsset = "oldpaper/old_paper.jpg";
inline constexpr int kOldPaperWidth = 1452;
inline constexpr int kOldPaperHeight = 1032;
// The paper's reference brightness: red values above it lighten, below darken.
inline constexpr int kOldPaperReference = 190;

// Darkened corners: every channel multiplied by a white-to-black ring picture
// (rings of a 2-pixel pen growing outwards from the inscribed ellipse) / 256.
void ApplyVignette(RasterImage& img);

// The blur of code 19: passes in place on img, every pixel (corners excepted)
// becoming (sum of its neighbours + w c) / (w + neighbour count), each seeing
// the already blurred pixels before it.
void SepiaBlurPass(RasterImage& img, int w);

// in: changed (corners, blur). out: becomes the picture at in's size. paper:
// the old-paper picture (any Bgr24 picture of at least 2 x 2; its red channel
// is read). Clears Busy at its end.
Status RenderSepia(RasterImage& in, RasterImage& out, const RasterImage& paper,
                   const SepiaSettings& settings, RenderContext& ctx);

}  // namespace bv
