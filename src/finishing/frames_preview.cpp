// The frames window's 200 x 200 preview, one painter per frame kind.

#include "finishing/frames_preview.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>

#include "core/arith.h"
#include "core/canvas.h"
#include "core/geometry.h"
#include "io/picture_limits.h"

namespace bv {

namespace {

constexpr int kBox = kFramePreviewSize;
constexpr Colour kMidGrey = RgbColour(128, 128, 128);
// The frame picture is stretched to this square so the box shows its top-left corner.
constexpr int kCornerStretch = 700;
// Where the corner scan looks for the frame's inner edge.
constexpr int kCornerScanLine = 180;
// Fill colours with a colour number up to this get a white box behind the triptych.
constexpr Colour kLightTriptychBackgroundLimit = 10647999;

// Reads the first three bytes of pixel x in row y, assuming three bytes per pixel, and hands them
// to LightPixel.
bool LightBoxPixel(const RasterImage& box, int x, int y) {
    const uint8_t* p = box.row(y) + static_cast<size_t>(x) * 3;
    return LightPixel(p[0], p[1], p[2]);
}

// Each call makes its own Canvas, so the brush colour set here does not carry over to later
// drawing on the box.
void Fill(RasterImage& box, const Rect& rect, Colour colour) {
    Canvas canvas(box);
    canvas.brush.colour = colour;
    canvas.FillRect(rect);
}

// The two fill-colour bands along the top and the left and the source at
// (m div 2, m div 2), as the simple and brushstrokes previews show them.
void MarginBands(RasterImage& box, const FramePreviewInputs& in) {
    // The bands start at 2 to stay clear of the two-pixel outline that PaintFramePreview draws
    // last. With margin 60, half is 30: the top band covers rows 2 to 32, the left band covers
    // columns 2 to 32, and the source is drawn at (30, 30) after them, so it lies on top where
    // they meet.
    const int half = in.settings.margin / 2;
    Fill(box, {2, 2, kBox, half + 2}, in.settings.fillColour);
    Fill(box, {2, 2, half + 2, kBox}, in.settings.fillColour);
    Canvas(box).Draw(half, half, in.source);
}

void PreviewMargin(RasterImage& box, const FramePreviewInputs& in) {
    // Mid-grey shows wherever neither the bands nor the source reach.
    box.Fill(kMidGrey);
    MarginBands(box, in);
    if (in.settings.kind != kLinedFrame) return;
    // The line runs two pixels outside the source's top-left corner. With margin 60 it lies on row
    // 28 and column 28 and reaches the box edge.
    const int k = in.settings.margin / 2 - 2;
    Canvas canvas(box);
    canvas.pen = Pen{in.settings.lineColour, 1, PenStyle::Solid};
    canvas.MoveTo(k, k);
    canvas.LineTo(kBox, k);
    canvas.MoveTo(k, k);
    canvas.LineTo(k, kBox);
}

Status PreviewFramePicture(RasterImage& box, const FramePreviewInputs& in,
                           const RenderContext& ctx) {
    const FrameSettings& s = in.settings;
    // Realistic frames are chosen by realisticNumber and all other kinds by colouredNumber.
    // PaintKind sends only the realistic and coloured kinds here.
    const int picture = s.kind == kRealisticFrame ? RealisticFramePicture(s.realisticNumber)
                                                  : ColouredFramePicture(s.colouredNumber);
    const std::string name = FramePictureAssetName(picture);
    const RasterImage* frame = ctx.Asset(name);
    // A missing or empty asset ends the preview before anything is drawn.
    if (!frame || frame->empty())
        return Status::Error("The frame picture " + name + " cannot be read.");
    // Only the top-left kBox square of the stretched picture lands inside the box; the rest is
    // clipped.
    Canvas(box).StretchDraw({0, 0, kCornerStretch, kCornerStretch}, *frame);
    // The frame's inner edge: the last dark pixel up column 180 and along row 180.
    int cornerY = 0;
    // The scan goes up from the bottom row and stops at the first pixel that is not light. If the
    // whole column is light, cornerY stays 0, and the fill then starts at the top of the box.
    for (int y = kBox - 1; y >= 0; --y)
        if (!LightBoxPixel(box, kCornerScanLine, y)) {
            cornerY = y;
            break;
        }
    int cornerX = 0;
    for (int x = kBox - 1; x >= 0; --x)
        if (!LightBoxPixel(box, x, kCornerScanLine)) {
            cornerX = x;
            break;
        }
    // The tint comes after both scans, so they judge light and dark on the untinted picture.
    if (s.kind == kColouredFrame) TintPicture(box, {s.redTint, s.greenTint, s.blueTint});
    // Covers everything inside the frame's inner edge with the fill colour, out to the box's right
    // and bottom sides.
    Fill(box, {cornerX, cornerY, kBox, kBox}, s.fillColour);
    // The source sits half a margin inside the frame's inner edge.
    Canvas(box).Draw(cornerX + s.margin / 2, cornerY + s.margin / 2, in.source);
    return Status::Ok();
}

Status PreviewTriptych(RasterImage& box, const FramePreviewInputs& in) {
    const FrameSettings& s = in.settings;
    const int m = s.margin;
    // The whole triptych's size: the source plus a margin on each side, plus two panel spacings
    // across. A 300 x 200 source with margin 20 and spacing 10 gives 360 x 240.
    const int tw = in.source.width() + 2 * m + 2 * s.panelSpacing;
    const int th = in.source.height() + 2 * m;
    box.Fill(s.fillColour <= kLightTriptychBackgroundLimit ? kWhite : kMidGrey);
    Rect band;
    // The band keeps the triptych's aspect across the full box side. For 360 x 240, 240 / 360 *
    // 200 = 133.3 is floored to 133 and halved to k = 66, so the band spans rows 34 to 166.
    if (tw >= th) {
        const int k = static_cast<int>(std::floor(static_cast<double>(th) / tw * kBox)) / 2;
        band = {0, kBox / 2 - k, kBox, kBox / 2 + k};
    } else {
        const int k = static_cast<int>(std::floor(static_cast<double>(tw) / th * kBox)) / 2;
        band = {kBox / 2 - k, 0, kBox / 2 + k, kBox};
    }
    Fill(box, band, s.fillColour);
    // BuildTriptych works on this copy, so in.source is never changed.
    RasterImage t = in.source;
    if (t.format() != PixelFormat::Bgr24) t.SetFormat(PixelFormat::Bgr24);
    if (Status st = BuildTriptych(t, m, s.panelSpacing, s.fillColour); !st.ok()) return st;
    // The whole triptych is shrunk into the band.
    Canvas(box).StretchDraw(band, t);
    return Status::Ok();
}

Status PreviewBrushstrokes(RasterImage& box, const FramePreviewInputs& in, RenderContext& ctx) {
    const FrameSettings& s = in.settings;
    box.Fill(kBlack);
    MarginBands(box, in);
    // The bands and source are shown, and pending events are run, before the slower strip painting
    // starts.
    ctx.ShowPartial(box);
    ctx.LetEventsRun();
    // With a wide margin or no stroke painter, the preview stops at the bands and the source.
    if (s.margin >= kMaxStrokePreviewMargin || !in.randomStrokes) return Status::Ok();

    RenderState& state = ctx.State();
    // The two flags are put back after the loop on every path through it, including a failed strip
    // or closing.
    const bool wasBusy = state.busy;
    const bool wasSuppressed = state.progressSuppressed;
    state.progressSuppressed = true;
    state.busy = true;
    const int d = StrokeStripDepth(s.margin);
    Status status;
    // Only the top and left strips show in the box; the strip painter clips
    // them to its 200 rows and columns.
    for (StrokeStripSide side : {StrokeStripSide::Top, StrokeStripSide::Left}) {
        // Closing is checked before each strip, so it can stop the preview between the top and
        // left strips.
        if (in.closing && in.closing()) break;
        status = PaintStrokeStrip(box, side, d, s.fillColour, in.randomStrokes, ctx);
        if (!status.ok()) break;
    }
    ctx.LetEventsRun();
    state.busy = wasBusy;
    state.progressSuppressed = wasSuppressed;
    return status;
}

Status PreviewCustomFrame(RasterImage& box, const FramePreviewInputs& in,
                          const RenderContext& ctx) {
    const FrameSettings& s = in.settings;
    // A null customFrame resolves to the built-in frame.
    Result<const RasterImage*> frame = ResolveCustomFrame(in.customFrame, ctx);
    if (!frame.ok()) return frame.status();
    const RasterImage* checkerboard = ctx.Asset(kCheckerboardAsset);
    if (!checkerboard || checkerboard->empty())
        return Status::Error("The preview background " + std::string(kCheckerboardAsset) +
                             " cannot be read.");
    const RasterImage& f = **frame;
    const FrameOpeningBox o = CustomFrameOpening(f, s.autoFit);
    const int m = s.margin;
    // The factors scale the frame so that its opening holds the source plus one margin. A 400 x
    // 300 source with m = 40 and a 220 x 170 opening gives qx = qy = 2, so a 300 x 250 frame grows
    // to 600 x 500.
    const double qx = static_cast<double>(in.source.width() + m) / o.width;
    const double qy = static_cast<double>(in.source.height() + m) / o.height;
    const int64_t gw = RoundHalfEven64(f.width() * qx);
    const int64_t gh = RoundHalfEven64(f.height() * qy);
    // The size is checked before the framed picture is allocated.
    if (Status st = CheckPictureSize(gw, gh, {}); !st.ok())
        return Status::Error("The framed picture would be too large or too small: " + st.message());

    RasterImage k(static_cast<int>(gw), static_cast<int>(gh));
    k.Fill(kWhite);
    Fill(k,
         {RoundHalfEven(o.left * qx), RoundHalfEven(o.top * qy), RoundHalfEven(o.right() * qx),
          RoundHalfEven(o.bottom() * qy)},
         s.fillColour);
    Canvas canvas(k);
    // m / 2 is integer division, added before rounding. With o.left = 40, qx = 2 and m = 40, the
    // source goes at x = 100.
    canvas.Draw(RoundHalfEven(o.left * qx + m / 2), RoundHalfEven(o.top * qy + m / 2), in.source);
    // The frame is laid over the fill and the source last, so it covers them.
    LayFrameOver(k, f);

    // The checkerboard shows where the shrunk picture does not reach.
    Canvas(box).Draw(0, 0, *checkerboard);
    // The longer side fills the box and the other is centred. For 600 x 500, side = round(200 /
    // 1.2) = 167 and top = 16.
    if (k.width() > k.height()) {
        const int side = RoundHalfEven(kBox / (static_cast<double>(k.width()) / k.height()));
        const int top = (kBox - side) / 2;
        Canvas(box).StretchDraw({0, top, kBox, top + side}, k);
    } else {
        const int side = RoundHalfEven(kBox / (static_cast<double>(k.height()) / k.width()));
        const int left = (kBox - side) / 2;
        Canvas(box).StretchDraw({left, 0, left + side, kBox}, k);
    }
    return Status::Ok();
}

Status PaintKind(RasterImage& box, const FramePreviewInputs& in, RenderContext& ctx) {
    switch (in.settings.kind) {
        case kSimpleFrame:
        case kLinedFrame:
            PreviewMargin(box, in);
            return Status::Ok();
        case kRealisticFrame:
        case kColouredFrame:
            return PreviewFramePicture(box, in, ctx);
        case kTriptychFrame:
            return PreviewTriptych(box, in);
        case kBrushstrokesFrame:
            return PreviewBrushstrokes(box, in, ctx);
        case kCustomFrame: {
            Status st = PreviewCustomFrame(box, in, ctx);
            // The partial custom preview is shown even when painting failed.
            ctx.ShowPartial(box);
            return st;
        }
        // Any other kind leaves the box white.
        default:
            return Status::Ok();
    }
}

}  // namespace

Result<RasterImage> PaintFramePreview(const FramePreviewInputs& in, RenderContext& ctx) {
    // Both checks happen before anything is allocated or painted.
    if (in.source.empty()) return Status::Error("There is no source picture to preview.");
    if (Status st = ValidateFrameSettings(in.settings); !st.ok()) return st;
    try {
        RasterImage box(kBox, kBox);
        box.Fill(kWhite);
        // A failed kind returns its error without the outline being drawn.
        if (Status st = PaintKind(box, in, ctx); !st.ok()) return st;
        Canvas canvas(box);
        canvas.pen = Pen{kBlack, 1, PenStyle::Solid};
        // Two nested black outlines, on the box's edge and one pixel inside it.
        DrawOutline(canvas, 0, 0, kBox - 1, kBox - 1);
        DrawOutline(canvas, 1, 1, kBox - 2, kBox - 2);
        return box;
    } catch (const std::bad_alloc&) {
        return Status::Error(kMemoryFailureMessage);
    }
}

}  // namespace bv
