#pragma once
// The pencil sketch styles: code 0 (pencil sketch on a turned picture with a
// shading texture), code 16 (oil pastel strokes), code 23 (turned pencil
// strokes along the edges and hatching) and code 24 (line hatching with
// pencil tone tiles).
//
// Every kernel works on Bgr24 pictures, reports progress, polls cancellation
// through its context and returns early (keeping what it drew so far) when
// cancelled. A kernel whose pictures are missing or of the wrong size returns
// an error and leaves its output untouched.

#include <array>
#include <mutex>
#include <vector>

#include "core/raster_image.h"
#include "core/render_context.h"
#include "core/slot_values.h"
#include "core/status.h"
#include "core/tone.h"

namespace bv {

// Code 0, one field per slot in slot order.
struct PencilSketchSettings {
    int edgeThreshold = 0;    // slot 1: a weaker edge is shaded as flat
    int edgeIntensity = 0;    // slot 2: how dark edges are drawn
    int colourIntensity = 0;  // slot 3: share of colour (of 100) against grey
    int darkenLighten = 0;    // slot 4: the shading's brightness around 127
    int contrast = 0;         // slot 5: how strongly the shading follows the luminance
};

// Code 24, one field per slot in slot order.
struct ToneHatchingSettings {
    int edgeThreshold = 0;      // slot 1: weaker edges get no edge lines
    int edgeIntensity = 0;      // slot 2: how dark the edge lines are
    int blendingIntensity = 0;  // slot 3: share of the pencil tone tiles
    int darkenLighten = 0;      // slot 4: lightens the tone lines and tiles
    int colourIntensity = 0;    // slot 5: screen blend with the picture and saturation
};

// The pictures the pencil styles read, by asset name, with their sizes.
inline constexpr const char* kPencilTextureAsset = "pencil/pencil_texture.png";
inline constexpr int kPencilTextureWidth = 512;
inline constexpr int kPencilTextureHeight = 166;
inline constexpr const char* kPencilImageAsset = "pencil/pencil_image.png";
inline constexpr int kPencilImageSize = 500;
inline constexpr const char* kPencilStrokeAsset = "pencil/pencil_stroke.png";
inline constexpr const char* kPencilStroke2Asset = "pencil/pencil_stroke2.png";
inline constexpr int kPencilStrokeSize = 100;
inline constexpr const char* kPencilTilesAsset = "pencil/pencil_tiles.png";
inline constexpr int kPencilTileWidth = 256;
inline constexpr int kPencilTileHeight = 205;
inline constexpr int kPencilTileColumns = 5;
inline constexpr int kPencilTileRows = 2;
inline constexpr int kPencilTileCount = kPencilTileColumns * kPencilTileRows;

// The seed the self-seeding pencil kernels start from.
inline constexpr uint32_t kPencilSeed = 1969;

// Paper texture laid the way the pencil kernels do it: for rows and columns
// from 1 on, c := clamp(c + k - (P * ((k * 10) >> 7)) / 10) with P the texture
// channel at (x mod 256, y mod 256). texture must be at least 256 x 256.
void ApplyPencilPaperTexture(RasterImage& img, const RasterImage& texture, int k);

// ---- code 0 ----

// Pencil sketch of src into dst (dst takes src's size): a flat area is shaded
// from the pencil texture, an edge darkened by its strength; then soften edges
// and paper texture (strengths 64, 128, 256) as the finishing options say.
// Seeds the generator with 1969. When cancelled, stops at the start of a row
// without the soften and texture steps.
Status RenderPencilSketch(const RasterImage& src, RasterImage& dst,
                          const PencilSketchSettings& settings, const RasterImage& pencilTexture,
                          RenderContext& ctx);

// ---- code 16 ----

// The inputs of the oil pastel kernel besides its pictures.
struct PencilStrokesSettings {
    int minimumStrokeSize = 0;  // slot 1: the smallest stamp is this + 5 pixels
    int maximumStrokeSize = 0;  // slot 2: the first stamp is this + 6 pixels
    int iterations = 0;         // slot 3: the budget of stamp pixels
    int edgeIntensity = 0;      // slot 4: darkening along the edge drawing
    int filterPrecision = 0;    // slot 5: how much better a stamp must make the drawing
    Colour canvasColour = kWhite;
    // The mean colour the local contrast steps blend with (the source's).
    MeanColourRgb sourceMeanColour{};

    void SetSlots(const SlotValues& v) {
        minimumStrokeSize = v[1];
        maximumStrokeSize = v[2];
        iterations = v[3];
        edgeIntensity = v[4];
        filterPrecision = v[5];
    }
    SlotValues Slots() const {
        return {minimumStrokeSize, maximumStrokeSize, iterations, edgeIntensity, filterPrecision};
    }
};

// Oil pastel drawing of src into dst. src itself gets local contrast 10 first.
// Stamps pencil patches coloured with the local mean, keeping a stamp only
// where it brings the drawing closer to src; draws from the generator's
// running state. settings.minimumStrokeSize is lowered to the maximum when larger (the
// caller may show the new value). When no position of the picture differs
// enough from the drawing, the random search gives up after a bounded number
// of draws and the kernel goes on to its end step.
Status RenderPencilStrokes(RasterImage& src, RasterImage& dst, PencilStrokesSettings& settings,
                           const RasterImage& pencilImage, RenderContext& ctx);

// patch := the block [left, left + span) x [top, top + span) of drawing,
// copied onto the whole square patch as the canvas rectangle copy does it,
// for span equal to the patch's size or one less (the first column and row
// then repeat). Patch pixels whose drawing pixel lies outside keep their value.
void CopyUnderStamp(const RasterImage& drawing, int left, int top, int span, RasterImage& patch);

// How many random positions code 16 tries for one stroke before it takes the
// drawing as finished: a multiple of the pixel count, so that a picture with a
// single differing pixel is still found with near certainty.
long long PencilStrokesPositionLimit(int width, int height);

// ---- code 23 ----

inline constexpr int kRotatedStrokeCount = 360;

// The pencil lines turned by 0..359 degrees, 100 x 100 each. Entries are built
// on first use and never change afterwards; building and reading may come
// from several threads.
class RotatedStrokeCache {
  public:
    RotatedStrokeCache();

    // Builds the entries not yet built from the two stroke pictures (100 x 100
    // each). Cannot be interrupted: a cancellation requested while an entry is
    // built is cleared.
    Status BuildMissing(const RasterImage& stroke, const RasterImage& stroke2, RenderContext& ctx);
    bool Complete() const;
    // Entry i, 0 <= i < 360; only valid once built.
    const RasterImage& Entry(int i) const { return entries_[static_cast<size_t>(i)]; }
    // For entry i, row by row: whether any of the pixels (x, y), (x + 1, y),
    // (x, y + 1), (x + 1, y + 1) (those inside) is dark enough to be laid,
    // i.e. has a channel of at most 240. A stamp pixel scaled from a place
    // where this is false is lighter than 240 in some channel.
    const std::vector<uint8_t>& InkNear(int i) const { return inkNear_[static_cast<size_t>(i)]; }

  private:
    mutable std::mutex mutex_;
    std::vector<RasterImage> entries_;
    std::vector<std::vector<uint8_t>> inkNear_;
    std::vector<bool> built_;
    int builtCount_ = 0;
};

struct NewPencilSketchSettings {
    int threshold = 20;
    int iterations = 101;
    int strokeLength = 25;
    int abstraction = 10;
    int colourIntensity = 140;
};

// Stroke drawing of src onto dst (which the caller has filled white; it is
// filled white again here): pencil lines turned along strong edges, two-way
// hatching elsewhere. Seeds the generator with 1969. Pictures smaller than
// 3 x 3 have no neighbourhood to measure and get no strokes. With fewer than
// 20 strokes in all the stroke length does not decay.
Status RenderNewPencilSketch(const RasterImage& src, RasterImage& dst,
                             const NewPencilSketchSettings& settings, RotatedStrokeCache& cache,
                             const RasterImage& stroke, const RasterImage& stroke2,
                             RenderContext& ctx);

// ---- code 24 ----

// Three passes of short pencil lines, pencil tones, a screen blend with src
// and the style's own finishing (saturation, adaptive contrast, equalisation,
// soften edges, paper texture with strengths 128, 200, 400). dst takes src's
// size. The first pass draws from the generator's running state.
Status RenderPencilToneHatching(const RasterImage& src, RasterImage& dst,
                                const ToneHatchingSettings& settings, const RasterImage& tileSheet,
                                RenderContext& ctx);

// Lays the ten pencil tone tiles of the 1280 x 410 sheet over the drawing in
// dst by the grey of src (bluish pixels count darker); seeds the generator
// with 1969. Neither reports progress nor can be interrupted. dst must have
// src's size.
Status ApplyPencilTones(const RasterImage& src, RasterImage& dst,
                        const ToneHatchingSettings& settings, const RasterImage& tileSheet,
                        PseudoRandom& random);

}  // namespace bv
