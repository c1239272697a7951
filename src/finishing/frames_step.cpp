// FrameStep: the margin canvas every render ends with, and the frame on it.

#include <algorithm>
#include <new>

#include "core/canvas.h"
#include "core/filters.h"
#include "finishing/frames.h"

namespace bv {

namespace {

// The corner block smoothed after the inner shadow, so the diagonal is soft.
constexpr int kCornerBlock = 10;
// The inner shadow changes at most this many rows at the top and columns at the left.
constexpr int kShadowBand = 10;

bool HasShadows(int kind) {
    return kind == kRealisticFrame || kind == kColouredFrame;
}

// The inner shadow along the whole image's top and left edges, then its
// top-left corner block smoothed.
void ShadowEdges(RasterImage& r) {
    InnerShadow(r, 0, 0, r.width(), r.height());
    const int w = std::min(kCornerBlock, r.width());
    const int h = std::min(kCornerBlock, r.height());
    RasterImage corner(w, h, r.format());
    const int bpp = r.bytesPerPixel();
    for (int y = 0; y < h; ++y) std::copy_n(r.row(y), static_cast<size_t>(w) * bpp, corner.row(y));
    BoxBlur(corner);
    for (int y = 0; y < h; ++y) std::copy_n(corner.row(y), static_cast<size_t>(w) * bpp, r.row(y));
}

// The rows and columns of an image that ShadowEdges may change.
struct EdgeBands {
    RasterImage top;
    RasterImage left;
};

void CopyBlock(const RasterImage& from, int fx, int fy, RasterImage& to, int tx, int ty, int w,
               int h) {
    const int bpp = from.bytesPerPixel();
    for (int y = 0; y < h; ++y)
        std::copy_n(from.row(fy + y) + static_cast<size_t>(fx) * bpp, static_cast<size_t>(w) * bpp,
                    to.row(ty + y) + static_cast<size_t>(tx) * bpp);
}

EdgeBands SaveEdgeBands(const RasterImage& r) {
    const int rows = std::min(kShadowBand, r.height());
    const int columns = std::min(kShadowBand, r.width());
    EdgeBands bands{RasterImage(r.width(), rows, r.format()),
                    RasterImage(columns, r.height(), r.format())};
    CopyBlock(r, 0, 0, bands.top, 0, 0, r.width(), rows);
    CopyBlock(r, 0, 0, bands.left, 0, 0, columns, r.height());
    return bands;
}

void RestoreEdgeBands(RasterImage& r, const EdgeBands& bands) {
    CopyBlock(bands.top, 0, 0, r, 0, 0, bands.top.width(), bands.top.height());
    CopyBlock(bands.left, 0, 0, r, 0, 0, bands.left.width(), bands.left.height());
}

// Puts the bands back when it goes out of scope, also when an allocation fails.
struct BandsKeeper {
    RasterImage& image;
    EdgeBands bands;
    ~BandsKeeper() { RestoreEdgeBands(image, bands); }
};

// The centre block of r of the source's size on a canvas a larger than it,
// filled with the fill colour. With an odd source side the block is a pixel
// short and stretched to fit.
RasterImage MarginCanvas(const RasterImage& r, int sw, int sh, int a, Colour fill) {
    RasterImage c(sw + a, sh + a);
    c.Fill(fill);
    const int h = a / 2;
    const int cx = r.width() / 2;
    const int cy = r.height() / 2;
    // A one-pixel side would give an empty block: take the centre pixel then.
    const int halfW = sw / 2;
    const int halfH = sh / 2;
    const Rect from{cx - halfW, cy - halfH, std::max(halfW + cx, cx - halfW + 1),
                    std::max(halfH + cy, cy - halfH + 1)};
    Canvas(c).CopyRect({h, h, sw + h, sh + h}, r, from);
    return c;
}

// The fill-colour lines on the picture's outermost rows and columns, and for
// the lined frame the line-colour rectangle three pixels outside the picture.
void BorderLines(RasterImage& c, int a, const FrameSettings& s) {
    const int h = a / 2;
    Canvas canvas(c);
    canvas.pen = Pen{s.fillColour, 1, PenStyle::Solid};
    DrawOutline(canvas, h, h, c.width() - h - 1, c.height() - h - 1);
    DrawOutline(canvas, h + 1, h + 1, c.width() - h - 2, c.height() - h - 2);
    if (s.kind != kLinedFrame) return;
    const int k = (a - 5) / 2;
    canvas.pen.colour = s.lineColour;
    DrawOutline(canvas, k, k, c.width() - k - 1, c.height() - k - 1);
}

// What the chosen kind needs besides the result, fetched before anything changes.
struct FrameNeeds {
    const RasterImage* picture = nullptr;  // frame picture or custom frame
};

Result<FrameNeeds> GatherNeeds(const RasterImage& result, const FrameJob& job,
                               const RenderContext& ctx) {
    if (job.sourceWidth < 1 || job.sourceHeight < 1)
        return Status::Error("There is no source picture to frame.");
    if (result.empty() || result.format() != PixelFormat::Bgr24)
        return Status::Error("There is no result picture to frame.");
    FrameNeeds needs;
    if (!job.addFrame) return needs;
    const FrameSettings& s = job.settings;
    if (Status st = ValidateFrameSettings(s); !st.ok()) return st;
    int picture = 0;
    switch (s.kind) {
        case kRealisticFrame:
            picture = RealisticFramePicture(s.realisticNumber);
            break;
        case kColouredFrame:
            picture = ColouredFramePicture(s.colouredNumber);
            break;
        case kTriptychFrame:
            if (job.sourceWidth < 3)
                return Status::Error("A triptych needs a picture at least 3 pixels wide.");
            break;
        case kBrushstrokesFrame:
            if (!job.randomStrokes) return Status::Error(kBrushstrokesUnavailableMessage);
            break;
        case kCustomFrame: {
            Result<const RasterImage*> frame = ResolveCustomFrame(job.customFrame, ctx);
            if (!frame.ok()) return frame.status();
            needs.picture = *frame;
            break;
        }
        default:
            break;
    }
    if (picture > 0) {
        const std::string name = FramePictureAssetName(picture);
        needs.picture = ctx.Asset(name);
        if (!needs.picture || needs.picture->empty())
            return Status::Error("The frame picture " + name + " cannot be read.");
    }
    return needs;
}

Status DrawFrameKind(RasterImage& c, const FrameJob& job, const FrameNeeds& needs,
                     RenderContext& ctx, FinishingEvents& events) {
    const FrameSettings& s = job.settings;
    switch (s.kind) {
        case kBrushstrokesFrame:
            return BrushBorder(c, s.margin, s.fillColour, job.randomStrokes, ctx, &events);
        case kRealisticFrame:
        case kColouredFrame: {
            events.LongStepStarted(FinishingStep::FramePicture);
            const FrameTint tint = s.kind == kColouredFrame
                                       ? FrameTint{s.redTint, s.greenTint, s.blueTint}
                                       : FrameTint{};
            Status st = FitFramePicture(c, *needs.picture, tint);
            events.LongStepEnded(FinishingStep::FramePicture);
            if (st.ok()) events.FramePictureFitted();
            return st;
        }
        case kTriptychFrame:
            return BuildTriptych(c, s.margin, s.panelSpacing, s.fillColour);
        case kCustomFrame:
            return AddCustomFrame(c, *needs.picture, s.autoFit);
        default:
            return Status::Ok();
    }
}

Status FrameStepChecked(RasterImage& result, const FrameJob& job, RenderContext& ctx) {
    Result<FrameNeeds> needs = GatherNeeds(result, job, ctx);
    if (!needs.ok()) return needs.status();
    FinishingEvents quiet;
    FinishingEvents& events = job.events ? *job.events : quiet;
    const FrameSettings& s = job.settings;
    const bool framed = job.addFrame;
    const int a = !framed || s.kind == kTriptychFrame ? 0 : s.margin;

    if (!framed && result.width() == job.sourceWidth && result.height() == job.sourceHeight) {
        // The centre block is the whole result already.
        ctx.ShowPartial(result);
        ctx.LetEventsRun();
        return Status::Ok();
    }
    RasterImage c;
    if (framed && HasShadows(s.kind)) {
        // The shadow touches only the result's top and left bands: they are
        // kept aside and put back, so a frame that fails leaves the result as it was.
        const BandsKeeper kept{result, SaveEdgeBands(result)};
        ShadowEdges(result);
        c = MarginCanvas(result, job.sourceWidth, job.sourceHeight, a, s.fillColour);
    } else {
        c = MarginCanvas(result, job.sourceWidth, job.sourceHeight, a, s.fillColour);
    }
    if (framed && a > 0 && s.kind != kTriptychFrame) BorderLines(c, a, s);
    ctx.ShowPartial(c);
    ctx.LetEventsRun();
    if (framed && HasShadows(s.kind)) ShadowEdges(c);
    if (framed)
        if (Status st = DrawFrameKind(c, job, *needs, ctx, events); !st.ok()) return st;
    result = std::move(c);
    return Status::Ok();
}

}  // namespace

Status FrameStep(RasterImage& result, const FrameJob& job, RenderContext& ctx) {
    try {
        return FrameStepChecked(result, job, ctx);
    } catch (const std::bad_alloc&) {
        return Status::Error(kMemoryFailureMessage);
    }
}

}  // namespace bv
