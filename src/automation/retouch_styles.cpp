/*
 * Renders the selected style on a rectangle of the source for the retouch brush.
 * ProcessManualBrush refuses styles without a run, prepares o and sets the finishing options. It
 * then runs Dispatch inside a busy scope, turns an allocation failure into a message, and checks
 * the output's size and format. Dispatch sends some codes to brush-specific handlers and passes
 * the rest to the style's own run through RunOnRectangle. The handlers differ in what o starts as
 * (the source, white or the result rectangle) and in whether FinishingTail is applied.
 * RetouchPenAndInk is a pen-and-ink drawing with hatch tiles, edges and an optional paper texture.
 */
#include "automation/retouch_styles.h"

#include <algorithm>
#include <new>
#include <optional>
#include <string>

#include "core/arith.h"
#include "core/centred_block.h"
#include "core/filters.h"
#include "core/tone.h"
#include "kernels/filter_style.h"
#include "kernels/geometric.h"
#include "kernels/ink.h"
#include "kernels/painting.h"
#include "kernels/pencil_kernels.h"
#include "kernels/segmentation.h"
#include "styles/finishing_tail.h"

namespace bv {

namespace {

constexpr StyleCode kPenAndInkCode = 3;
constexpr StyleCode kMedianPaintingCode = 6;
constexpr StyleCode kSquaresCode = 10;
constexpr StyleCode kCirclesCode = 11;
constexpr StyleCode kHalftoneCode = 26;
constexpr StyleCode kReliefBrushCode = 28;
constexpr StyleCode kAlphaBlendCode = 13;
constexpr StyleCode kColourInkCode = 18;
constexpr StyleCode kBlackInkCode = 21;
constexpr StyleCode kNewPencilCode = 23;
constexpr StyleCode kPainting9Code = 27;
constexpr StyleCode kAbstractCode = 29;
constexpr StyleCode kPainting11Code = 30;
// Black ink under the brush runs the speckle removal this many times in a row.
constexpr int kSpeckleRemovals = 3;

// Pen and ink under the brush.
constexpr uint32_t kPenSeed = 1969;
constexpr int kPenBrightness = 10;
constexpr int kPenSaturation = 25;
// Lightness 0..255 divided by this gives levels 0 to 10.
constexpr int kLevelStep = 25;
// Levels above this get no hatch tile and stay white.
constexpr int kLastHatchedLevel = 8;
constexpr int kLightnessCentre = 127;
// Indexed by the texture strength clamped to 0..2.
constexpr int kTextureBase[] = {128, 256, 512};  // by texture strength

SlotValues SlotsOf(const DrawingParameters& params) {
    return SlotValues(params.slots());
}

// The style's own run with s as the source and o as the current result.
Status RunOnRectangle(const RasterImage& s, RasterImage& o, const ManualBrushInputs& in,
                      const RasterImage& current) {
    // The mean is a local whose address goes into inputs, so it stays alive for the whole RunStyle
    // call.
    const MeanColourRgb mean = MeanColour(s);
    RunInputs inputs{s, o, in.params, in.ctx, &current};
    // Optional brush pictures and the stroke cache are passed through as given, null when absent.
    inputs.customBrush = in.customBrush;
    inputs.reliefBrush = in.reliefBrush;
    inputs.strokeCache = in.strokeCache;
    inputs.sourceMean = &mean;
    return RunStyle(in.runs, in.params.code(), inputs);
}

Status BlackInk(const RasterImage& s, RasterImage& o, const ManualBrushInputs& in) {
    // The threshold and speckle steps change work in place, leaving s intact.
    RasterImage work = s;
    const BlackInkSettings slots = FromSlots<BlackInkSettings>(SlotsOf(in.params));
    if (Status st = AdaptiveInkThreshold(work, slots, MeanColour(s), in.ctx); !st) return st;
    // Any failing pass stops the chain, and o is left unchanged.
    for (int i = 0; i < kSpeckleRemovals; ++i)
        if (Status st = InkSpeckleRemoval(work, slots, in.ctx); !st) return st;
    FinishingTail(work, o, in.ctx);
    return Status::Ok();
}

Status NewPencil(const RasterImage& s, RasterImage& o, const ManualBrushInputs& in) {
    const RasterImage* stroke = in.ctx.Asset(kPencilStrokeAsset);
    const RasterImage* stroke2 = in.ctx.Asset(kPencilStroke2Asset);
    // Both stroke pictures are needed. A missing one stops the render before o is touched.
    if (stroke == nullptr || stroke2 == nullptr)
        return Status::Error("The pencil stroke pictures cannot be read.");
    const SlotValues v = SlotsOf(in.params);
    // The second slot is passed one higher than stored.
    const NewPencilSketchSettings settings{v[1], v[2] + 1, v[3], v[4], v[5]};
    // The sketch draws on white at the rectangle's size, with no finishing tail afterwards.
    o = RasterImage(s.width(), s.height(), PixelFormat::Bgr24);
    o.Fill(kWhite);
    std::optional<RotatedStrokeCache> ownCache;
    // Without a shared cache, a local one is made that lives until the render returns.
    RotatedStrokeCache& cache = in.strokeCache ? *in.strokeCache : ownCache.emplace();
    return RenderNewPencilSketch(s, o, settings, cache, *stroke, *stroke2, in.ctx);
}

Status Abstract(const RasterImage& s, RasterImage& o, const ManualBrushInputs& in) {
    const SlotValues v = SlotsOf(in.params);
    // Under the brush the layers are slot 2, not slot 2 + 1.
    const AbstractSettings settings{v[1], v[2], v[3], v[4], v[5]};
    RasterImage out;
    // The width and mean of the rectangle itself are passed, not those of the whole source.
    if (Status st = RenderAbstract(s, out, settings, {s.width(), MeanColour(s)}, in.ctx); !st)
        return st;
    FinishingTail(out, o, in.ctx);
    return Status::Ok();
}

// The median painting, reporting its progress as one phase.
Status MedianPainting(const RasterImage& s, RasterImage& o, const ManualBrushInputs& in) {
    const DrawingParameters& p = in.params;
    const MedianPaintingSettings settings{p.Slot(1), p.Slot(3), p.Slot(4)};
    // Settings are checked before any picture is prepared.
    if (Status st = CheckMedianPaintingSettings(settings); !st) return st;
    RasterImage median;
    RasterImage painting;
    // The two 1, 1 arguments are the phase arguments that make the progress report a single phase.
    if (Status st = PrepareMedianPainting(s, median, painting, p.Slot(2), 1, 1, in.ctx); !st)
        return st;
    if (Status st = RenderMedianPainting(median, painting, settings, MeanColour(s), 1, 1, in.ctx);
        !st)
        return st;
    // o takes the painting; the median picture is dropped.
    o = std::move(painting);
    return Status::Ok();
}

// Squares and circles are laid over the source itself, not over black.
Status Shapes(const RasterImage& s, RasterImage& o, const ManualBrushInputs& in) {
    // Both codes share one signature, so a function pointer selects the kernel.
    const auto kernel =
        in.params.code() == kSquaresCode ? &RenderColouredSquares : &RenderColouredCircles;
    // out starts as a copy of s, so the shapes cover the source itself.
    RasterImage out = s;
    if (Status st = kernel(s, out, FromSlots<ShapeSettings>(SlotsOf(in.params)), in.ctx, nullptr);
        !st)
        return st;
    FinishingTail(out, o, in.ctx);
    return Status::Ok();
}

// The halftone lines on the margined, turned rectangle, turned back and cut
// to size, then smoothed and sharpened once; no output tail.
Status Halftone(const RasterImage& s, RasterImage& o, const ManualBrushInputs& in) {
    const HalftoneSettings settings = FromSlots<HalftoneSettings>(SlotsOf(in.params));
    // The margin gives the rotated lines room, so the cut-back rectangle has no empty corners.
    const RasterImage margined = HalftoneMarginPicture(s);
    RasterImage turned;
    RotateByAngle(margined, turned, settings.angle, in.ctx);
    RasterImage lines(turned.width(), turned.height());
    lines.Fill(kWhite);
    RenderHalfToneLines(turned, lines, settings, in.ctx);
    // RotationStop::Never passes the rotation's stop option, so the way back cannot stop part way.
    RotateByAngle(lines, turned, -settings.angle, in.ctx, RotationStop::Never);
    // The turned picture is larger than s. Its centre is cut out at s's size, and any shortfall is
    // filled with white.
    o = CentredBlock(turned, s.width(), s.height(), kWhite);
    SmoothFilter(o);
    SharpenFilter(o);
    return Status::Ok();
}

// The relief brush's interactive variant, as the preview uses it.
Status ReliefBrush(const RasterImage& s, RasterImage& o, const ManualBrushInputs& in) {
    // A relief brush given in the inputs takes precedence over the asset.
    const RasterImage* brush =
        in.reliefBrush ? in.reliefBrush : in.ctx.AssetWithAlpha(kPaintBrush3DAsset);
    if (brush == nullptr || brush->empty())
        return Status::Error(std::string("The brush picture ") + kPaintBrush3DAsset +
                             " could not be loaded.");
    RasterImage work = s;
    ReliefBrushSettings settings = FromSlots<ReliefBrushSettings>(SlotsOf(in.params));
    // The enlarge flag comes from the parameters' double flag on slot 1, not from the slots.
    settings.enlarge = in.params.doubleSlot1;
    if (Status st = RenderReliefBrushStrokesInteractive(work, o, settings, *brush, in.ctx); !st)
        return st;
    // The tail is applied to o in place.
    FinishingTail(o, o, in.ctx);
    return Status::Ok();
}

Status Dispatch(const RasterImage& s, RasterImage& o, const ManualBrushInputs& in) {
    const StyleCode code = in.params.code();
    switch (code) {
        case kPenAndInkCode:
            return RetouchPenAndInk(s, o, in.params, in.ctx);
        case kBlackInkCode:
            return BlackInk(s, o, in);
        case kNewPencilCode:
            return NewPencil(s, o, in);
        case kAbstractCode:
            return Abstract(s, o, in);
        case kMedianPaintingCode:
            return MedianPainting(s, o, in);
        case kSquaresCode:
        case kCirclesCode:
            return Shapes(s, o, in);
        case kHalftoneCode:
            return Halftone(s, o, in);
        case kReliefBrushCode:
            return ReliefBrush(s, o, in);
        case kColourInkCode: {
            // The copy is taken before the run, because the run writes into o.
            const RasterImage current = o;
            if (Status st = RunOnRectangle(s, o, in, current); !st) return st;
            // The output tail goes on top of the kernel's own texture step.
            FinishingTail(o, o, in.ctx);
            return Status::Ok();
        }
        case kPainting9Code:
        case kPainting11Code: {
            // These paint on white, never over the current result.
            RasterImage white(s.width(), s.height(), PixelFormat::Bgr24);
            white.Fill(kWhite);
            // o and the current picture both start white.
            o = white;
            return RunOnRectangle(s, o, in, white);
        }
        default: {
            // Code 13 mixes with the result's rectangle that o holds.
            const RasterImage current = o;
            return RunOnRectangle(s, o, in, current);
        }
    }
}

}  // namespace

Status ProcessManualBrush(const RasterImage& s, RasterImage& o, const ManualBrushInputs& in) {
    const StyleCode code = in.params.code();
    // A style without a run is refused before any picture is touched.
    if (!in.runs.Available(code))
        return Status::Error("The retouch brush cannot paint \"" + EnglishStyleName(code) +
                             "\" (style " + std::to_string(code) +
                             "): " + kStyleNotAvailableMessage + ".");
    if (s.empty()) return Status::Error("There is nothing under the brush to paint.");
    // Only code 13 keeps the incoming o, and only when its size matches s. Otherwise o starts as a
    // copy of s.
    if (code != kAlphaBlendCode || o.width() != s.width() || o.height() != s.height()) o = s;
    // The finishing options are set on the shared context before the run, so every kernel and tail
    // reads the stroke's options.
    in.ctx.Finishing() = in.params.finishing;
    // The busy state lasts until the function returns, on every path.
    BusyScope busy(in.ctx.State());
    try {
        if (Status st = Dispatch(s, o, in); !st) return st;
    } catch (const std::bad_alloc&) {
        return Status::Error(kMemoryFailureMessage);
    }
    // Every handler must hand back a picture of the rectangle's size, or BlendByMask would
    // misplace it.
    if (o.width() != s.width() || o.height() != s.height())
        return Status::Error("The style drew a picture of another size than the painted area.");
    if (o.format() != PixelFormat::Bgr24) o.SetFormat(PixelFormat::Bgr24);
    return Status::Ok();
}

Status RetouchPenAndInk(const RasterImage& source, RasterImage& o, const DrawingParameters& params,
                        RenderContext& ctx) {
    const int edgeThreshold = params.Slot(1);  // T1
    const int edgeDarkening = params.Slot(2);  // T2
    const int lightness = params.Slot(4);      // T3
    // Seeding here makes each call start from the same random state.
    ctx.Random().SeedRandom(kPenSeed);
    const int w = source.width();
    const int h = source.height();
    // o is rebuilt at the source's size before the hatch sheet is read, so a failure leaves white.
    o = RasterImage(w, h, PixelFormat::Bgr24);
    o.Fill(kWhite);
    const RasterImage* sheet = ctx.Asset(kHatchSheetAsset);
    if (sheet == nullptr)
        return Status::Error("The hatch pictures of the pen-and-ink style cannot be read.");
    Result<HatchTiles> tiles = CutHatchTiles(*sheet);
    if (!tiles.ok()) return tiles.status();

    // The blur and adjustments work on a Bgr24 copy, so the caller's source stays as it was.
    RasterImage s = source;
    if (s.format() != PixelFormat::Bgr24) s.SetFormat(PixelFormat::Bgr24);
    BoxBlur(s);
    if (Status st = AdjustBrightness(s, kPenBrightness); !st) return st;
    if (Status st = AdjustSaturation(s, kPenSaturation, ctx); !st) return st;

    // Row 0 and column 0 have no pixel above or to the left, so they stay white.
    for (int y = 1; y < h; ++y) {
        ctx.ReportProgress(y - 1, h - 2, 1, 1);
        ctx.LetEventsRun();
        // A cancel returns success with the rows drawn so far.
        if (ctx.CancelRequested()) return Status::Ok();
        const uint8_t* row = s.row(y);
        const uint8_t* above = s.row(y - 1);
        uint8_t* out = o.row(y);
        for (int x = 1; x < w; ++x) {
            const uint8_t* p = row + 3 * x;
            const uint8_t* up = above + 3 * x;
            const uint8_t* left = row + 3 * (x - 1);
            // The lightness slot shifts around 127: a slot of 127 leaves the mean unchanged.
            const int l = Clamp255((p[0] + p[1] + p[2]) / 3 + lightness - kLightnessCentre);
            const int level = l / kLevelStep;
            // The edge strength is the sum of absolute channel differences to the upper and left
            // neighbours.
            const int dUp =
                std::abs(p[0] - up[0]) + std::abs(p[1] - up[1]) + std::abs(p[2] - up[2]);
            const int dLeft =
                std::abs(p[0] - left[0]) + std::abs(p[1] - left[1]) + std::abs(p[2] - left[2]);
            uint8_t* q = out + 3 * x;
            if (dUp > edgeThreshold || dLeft > edgeThreshold) {
                // Level 4, differences summing to 60 and darkening 20 give 4 - 60 - 20 + 255 =
                // 179, a grey edge.
                const int v = Clamp255(level - (dUp + dLeft) - edgeDarkening + 255);
                q[0] = q[1] = q[2] = static_cast<uint8_t>(v);
            } else if (level <= kLastHatchedLevel) {
                // level is at most 8 here, selecting one of the hatch tiles.
                const RasterImage& tile = (*tiles)[static_cast<size_t>(level)];
                // The tiles repeat across the picture by taking coordinates modulo the tile size.
                const uint8_t* t = tile.row(y % kHatchTileHeight) + 3 * (x % kHatchTileWidth);
                q[0] = t[0];
                q[1] = t[1];
                q[2] = t[2];
            }
        }
    }

    const FinishingOptions& finishing = ctx.Finishing();
    if (finishing.softenEdges) SmoothFilter(o);
    const RasterImage* paper = ctx.PaperTexture();
    if (finishing.texture && paper != nullptr && !paper->empty()) {
        const int strength = std::clamp(finishing.textureStrength, 0, 2);
        const int k = kTextureBase[strength];
        // f is 10, 20 or 40 for k of 128, 256 or 512, so the paper weighs 1, 2 or 4 times.
        const int f = (10 * k) / 128;
        const int bpp = paper->format() == PixelFormat::Bgra32 ? 4 : 3;
        for (int y = 1; y < h; ++y) {
            uint8_t* out = o.row(y);
            const uint8_t* t = paper->row(y % paper->height());
            for (int x = 1; x < w; ++x) {
                const uint8_t* tp = t + bpp * (x % paper->width());
                for (int c = 0; c < 3; ++c)
                    out[3 * x + c] =
                        static_cast<uint8_t>(Clamp255(out[3 * x + c] + k - (tp[c] * f) / 10));
            }
        }
    }
    return Status::Ok();
}

}  // namespace bv
