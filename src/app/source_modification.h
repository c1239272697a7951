#pragma once
// The source-modification window without its widgets: the adjustments it
// offers, the order they are applied in, its 150 x 150 preview of a region of
// the source, and the commands that change the document's source with them.

#include "core/raster_image.h"
#include "core/render_context.h"
#include "core/status.h"
#include "core/tone.h"

namespace bv {

class Document;

// The side of the preview and where its region starts when the window opens.
inline constexpr int kModificationPreviewSide = 150;
inline constexpr int kModificationPreviewStartX = 110;
inline constexpr int kModificationPreviewStartY = 0;

// The ranges of the window's controls.
inline constexpr int kToneAdjustmentLimit = 100;  // luminosity, contrast, saturation: -100..100
inline constexpr int kBlurSharpenLimit = 5;       // -5 (blur) .. 5 (sharpen)
inline constexpr int kMedianLimit = 9;            // 0..9

// What the window's controls hold. All zero and off does nothing.
struct SourceAdjustments {
    int luminosity = 0;
    int contrast = 0;
    int saturation = 0;
    int blurSharpen = 0;
    int median = 0;
    bool automaticContrast = false;
    bool invert = false;
    int quarterTurns = 0;  // -1: rotate left, 1: rotate right

    bool operator==(const SourceAdjustments&) const = default;
    bool Neutral() const { return *this == SourceAdjustments{}; }
};

// Ok when every value is inside its control's range; else the message naming it.
Status CheckAdjustments(const SourceAdjustments& adjustments);

// The adjustments in the window's order: median simplification, luminosity,
// contrast, saturation, blur or sharpen, then the automatic contrast, the
// inversion and the quarter turn. mean is the colour the local contrast
// blends with: the whole source's, also when img is only a region of it.
Status ApplyAdjustments(RasterImage& img, const SourceAdjustments& adjustments,
                        const MeanColourRgb& mean, RenderContext& ctx);

// The preview region's origin in one direction, kept inside the source
// (0 when the source is smaller than the preview there).
int ClampModificationOrigin(int origin, int sourceSize);

// The block of the source the preview shows: 150 x 150 at the clamped
// origin, smaller where the source is.
RasterImage ModificationRegion(const RasterImage& source, int originX, int originY);

// The preview picture: the region adjusted, on a white 150 x 150 square,
// outlined by two nested one-pixel black frames.
Status MakeModificationPreview(const RasterImage& region, const SourceAdjustments& adjustments,
                               const MeanColourRgb& mean, RenderContext& ctx, RasterImage& preview);

// Applies the adjustments to the document's source and records one source
// entry. Refused while the document is busy; neutral adjustments change and
// record nothing. A failing step leaves the source as it was.
Status ApplyAdjustmentsToSource(Document& doc, const SourceAdjustments& adjustments);

// The vibrancy button: Vibrance 55 on the source, then a source entry.
Status ApplyVibranceToSource(Document& doc);

}  // namespace bv
