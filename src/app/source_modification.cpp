/*
 * Validates the window's adjustment values and applies them through ApplyEdit in a fixed order.
 * They go either to a preview region or to a copy of the document's source. For the preview,
 * ModificationRegion cuts a block out of the source, and MakeModificationPreview adjusts it with
 * the whole source's mean and frames it. To commit, ApplyAdjustmentsToSource adjusts a full copy
 * and swaps it in; both commit commands add a source history entry only after the swap succeeds.
 */
#include "app/source_modification.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "app/source_edits.h"
#include "core/canvas.h"
#include "core/tone.h"
#include "document/document.h"

namespace bv {

namespace {

// The window's automatic button: a gentle histogram equalisation.
constexpr float kAutomaticEqualizeExponent = 0.3f;
// The two nested outlines of the preview.
constexpr int kPreviewOutlines = 2;

// The range is inclusive; outside it the message names the control, its range and the value, as in
// "The median value must be 0 to 9, not 12."
Status CheckRange(const char* name, int value, int low, int high) {
    if (value >= low && value <= high) return Status::Ok();
    return Status::Error(std::string("The ") + name + " value must be " + std::to_string(low) +
                         " to " + std::to_string(high) + ", not " + std::to_string(value) + ".");
}

}  // namespace

// Values are checked in this order, and the first one out of range is the one reported.
Status CheckAdjustments(const SourceAdjustments& a) {
    for (const auto& [name, value] :
         {std::pair{"luminosity", a.luminosity}, std::pair{"contrast", a.contrast},
          std::pair{"saturation", a.saturation}}) {
        if (Status s = CheckRange(name, value, -kToneAdjustmentLimit, kToneAdjustmentLimit);
            !s.ok())
            return s;
    }
    if (Status s = CheckRange("blur/sharpen", a.blurSharpen, -kBlurSharpenLimit, kBlurSharpenLimit);
        !s.ok())
        return s;
    if (Status s = CheckRange("median", a.median, 0, kMedianLimit); !s.ok()) return s;
    return CheckRange("rotation", a.quarterTurns, -1, 1);
}

Status ApplyAdjustments(RasterImage& img, const SourceAdjustments& a, const MeanColourRgb& mean,
                        RenderContext& ctx) {
    if (Status s = CheckAdjustments(a); !s.ok()) return s;
    // Every step gets the caller's mean, so a preview region blends with the same colour the whole
    // source would.
    auto edit = [&](EditKind kind, int value) {
        EditOp op{kind, value};
        op.mean = &mean;
        return ApplyEdit(img, op, ctx);
    };
    // Median runs only for 1..9, which reaches MedianSimplify as 3..11.
    if (a.median > 0) {
        if (Status s = edit(EditKind::Median, a.median); !s.ok()) return s;
    }
    // A zero value leaves every pixel as it is, so its step is skipped.
    for (const auto& [kind, value] :
         {std::pair{EditKind::Brightness, a.luminosity}, std::pair{EditKind::Contrast, a.contrast},
          std::pair{EditKind::Saturation, a.saturation},
          std::pair{EditKind::BlurSharpen, a.blurSharpen}}) {
        if (value == 0) continue;
        if (Status s = edit(kind, value); !s.ok()) return s;
    }
    if (a.automaticContrast) {
        // The equaliser is called directly at exponent 0.3. This is lighter than
        // EditKind::AutoContrast, which also adds adaptive contrast and a colour boost.
        if (Status s = EqualizeHistogram(img, kAutomaticEqualizeExponent); !s.ok()) return s;
    }
    if (a.invert) {
        if (Status s = edit(EditKind::Invert, 0); !s.ok()) return s;
    }
    if (a.quarterTurns != 0)
        return edit(a.quarterTurns < 0 ? EditKind::RotateLeft : EditKind::RotateRight, 0);
    return Status::Ok();
}

int ClampModificationOrigin(int origin, int sourceSize) {
    // The upper bound keeps a full 150 pixels inside the source: a 400-wide source clamps origin
    // 300 to 250. A 100-wide source gives a bound of 0, so its origin is always 0.
    return std::clamp(origin, 0, std::max(0, sourceSize - kModificationPreviewSide));
}

RasterImage ModificationRegion(const RasterImage& source, int originX, int originY) {
    if (source.empty()) return {};
    const int left = ClampModificationOrigin(originX, source.width());
    const int top = ClampModificationOrigin(originY, source.height());
    // A narrower source shrinks the region: a 100 x 400 source at origin (110, 0) gives left 0 and
    // a 100 x 150 region.
    const int width = std::min(kModificationPreviewSide, source.width() - left);
    const int height = std::min(kModificationPreviewSide, source.height() - top);
    RasterImage region(width, height, source.format());
    // Rows are copied byte for byte in the source's own pixel format, and offset skips each row's
    // left columns.
    const size_t bytes = static_cast<size_t>(width) * source.bytesPerPixel();
    const size_t offset = static_cast<size_t>(left) * source.bytesPerPixel();
    for (int y = 0; y < height; ++y)
        std::memcpy(region.row(y), source.row(top + y) + offset, bytes);
    return region;
}

Status MakeModificationPreview(const RasterImage& region, const SourceAdjustments& a,
                               const MeanColourRgb& mean, RenderContext& ctx,
                               RasterImage& preview) {
    if (region.empty()) return Status::Error("There is no source picture.");
    RasterImage adjusted = region;
    // The copy is converted to Bgr24 before adjusting, so region stays as it was for the next
    // preview.
    adjusted.SetFormat(PixelFormat::Bgr24);
    if (Status s = ApplyAdjustments(adjusted, a, mean, ctx); !s.ok()) return s;
    preview = RasterImage(kModificationPreviewSide, kModificationPreviewSide);
    preview.Fill(kWhite);
    Canvas canvas(preview);
    canvas.Draw(0, 0, adjusted);
    // Frame i runs along rows and columns i and 149 - i, so the two frames cover the outer two
    // pixels on each side. They are drawn after the picture, so they lie over it.
    for (int i = 0; i < kPreviewOutlines; ++i) {
        const int last = kModificationPreviewSide - 1 - i;
        for (int t = i; t <= last; ++t) {
            preview.SetPixel(t, i, kBlack);
            preview.SetPixel(t, last, kBlack);
            preview.SetPixel(i, t, kBlack);
            preview.SetPixel(last, t, kBlack);
        }
    }
    return Status::Ok();
}

Status ApplyAdjustmentsToSource(Document& doc, const SourceAdjustments& a) {
    if (doc.Busy()) return Status::Error(kDocumentBusyMessage);
    if (Status s = CheckAdjustments(a); !s.ok()) return s;
    // Neutral settings return before any copy is made, so no history entry is added.
    if (a.Neutral()) return Status::Ok();
    try {
        RasterImage adjusted = doc.SourceImage();
        RenderContext ctx;
        // The mean is taken from the whole copy before any step changes it.
        if (Status s = ApplyAdjustments(adjusted, a, MeanColour(adjusted), ctx); !s.ok()) return s;
        if (Status s = doc.ReplaceSource(std::move(adjusted)); !s.ok()) return s;
    } catch (const std::bad_alloc&) {
        return Status::Error(kMemoryFailureMessage);
    }
    return doc.SaveToHistory(kSourceEntry);
}

Status ApplyVibranceToSource(Document& doc) {
    if (doc.Busy()) return Status::Error(kDocumentBusyMessage);
    try {
        RasterImage adjusted = doc.SourceImage();
        RenderContext ctx;
        // EditOp{EditKind::Vibrance} leaves value at 0, because the strength is the fixed 55
        // inside ApplyEdit.
        if (Status s = ApplyEdit(adjusted, EditOp{EditKind::Vibrance}, ctx); !s.ok()) return s;
        if (Status s = doc.ReplaceSource(std::move(adjusted)); !s.ok()) return s;
    } catch (const std::bad_alloc&) {
        return Status::Error(kMemoryFailureMessage);
    }
    return doc.SaveToHistory(kSourceEntry);
}

}  // namespace bv
