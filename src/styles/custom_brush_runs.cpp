// Run procedure of the custom-brush painting (code 7): the working pictures
// at a seventh of the source size (or at full size when painting over the
// current result), the kernel, and the finishing tail on the result. A
// preview paints a seventh of the previewed region and shows the full canvas.

#include <algorithm>

#include "core/canvas.h"
#include "core/geometry.h"
#include "kernels/custom_brush_painting.h"
#include "styles/finishing_tail.h"
#include "styles/run_procedure.h"

namespace bv {

namespace {

// A Bgr24 picture of w x h resampled from src; empty when a side is 0.
RasterImage ResampledTo(const RasterImage& src, int w, int h) {
    if (w <= 0 || h <= 0) return RasterImage();
    RasterImage out(w, h);
    (void)ResampleBilinear(WorkingCopy(src), out);
    return out;
}

// The user's set while it is in use, otherwise the four standard brushes.
Status BrushesOf(const RunInputs& in, std::vector<RasterImage>& standard,
                 std::span<const RasterImage>& brushes) {
    if (in.brushSet != nullptr && !in.brushSet->empty()) {
        brushes = *in.brushSet;
        return Status::Ok();
    }
    for (const char* name : kPainting4BrushAssets) {
        const RasterImage* brush = in.ctx.AssetWithAlpha(name);
        if (brush == nullptr || brush->empty())
            return Status::Error(std::string("The brush picture ") + name +
                                 " could not be loaded.");
        standard.push_back(*brush);
    }
    brushes = standard;
    return Status::Ok();
}

}  // namespace

Status ProcessPainting4(RunInputs& in) {
    if (Status checked = CheckSource(in.source); !checked) return checked;
    std::vector<RasterImage> standard;
    std::span<const RasterImage> brushes;
    if (Status found = BrushesOf(in, standard, brushes); !found) return found;
    CustomBrushPaintingRecord throwaway;
    CustomBrushPaintingRecord& record = in.paintedStrokes ? *in.paintedStrokes : throwaway;

    CustomBrushPaintingSettings settings =
        FromSlots<CustomBrushPaintingSettings>(SlotValues(in.params.slots()));
    settings.canvasColour = in.params.canvasColour;
    const int w = in.source.width(), h = in.source.height();

    if (in.ctx.PreviewMode()) {
        // The preview never paints over: the option is taken only by a render.
        settings.minBrushSize = std::min(settings.minBrushSize, settings.maxBrushSize);
        settings.scale = kReducedScale;
        settings.interactive = true;
        RasterImage small = ResampledTo(in.source, w / kReducedScale, h / kReducedScale);
        RasterImage work = small;
        RasterImage shown(w, h);
        shown.Fill(kWhite);
        if (Status s =
                RenderPainting4(in.source, small, work, shown, settings, brushes, in.ctx, record);
            !s)
            return s;
        in.result = std::move(shown);
        FinishingTail(in.result, in.result, in.ctx);
        return Status::Ok();
    }

    settings.paintOver = in.params.dontEraseBackground;
    if (!settings.paintOver) {
        in.result = WorkingCopy(in.source);
        in.ctx.ShowPartial(in.result);
    }
    settings.scale = settings.paintOver ? kFullScale : kReducedScale;
    const int a = settings.scale;
    RasterImage small = ResampledTo(in.source, w / a, h / a);
    RasterImage work = ResampledTo(in.result.empty() ? in.source : in.result, w / a, h / a);
    if (settings.paintOver && (in.result.width() != w || in.result.height() != h))
        in.result = ResampledTo(in.result.empty() ? in.source : in.result, w, h);
    in.result = WorkingCopy(in.result);
    if (Status s =
            RenderPainting4(in.source, small, work, in.result, settings, brushes, in.ctx, record);
        !s)
        return s;
    FinishingTail(in.result, in.result, in.ctx);
    in.ctx.ReportFinished(1, 1);
    return Status::Ok();
}

}  // namespace bv
