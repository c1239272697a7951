// The brushstrokes frame: the margin's border strips repainted with random
// strokes on the fill colour, fading into the picture.

#include <algorithm>
#include <vector>

#include "finishing/frames.h"

namespace bv {

namespace {

constexpr int kMinStripDepth = 10;
// Over this many pixels the strokes fade into the picture, 5 % per pixel.
constexpr int kFadeLength = 21;
constexpr int kFadeStep = 5;

bool Horizontal(StrokeStripSide side) {
    return side == StrokeStripSide::Top || side == StrokeStripSide::Bottom;
}

// The stroke parameters of a strip: minSize, maxSize, strokes, edgeStrength, precision.
StrokeSlots StripSlots(StrokeStripSide side, int d) {
    if (Horizontal(side)) return {std::min(d / 3 + 20, 120), 150, 40, 0, 190};
    return {std::min(d / 3 + 18, 100), 150, 55, 0, 230};
}

// The fade position k of row or column p (0..d-1) of a strip: 0 takes the
// strokes whole, 1..20 blends them, 21 and more keeps the picture.
int FadePosition(StrokeStripSide side, int p, int d) {
    const int half = d / 2;
    if (side == StrokeStripSide::Top || side == StrokeStripSide::Left)
        return p <= half + 1 ? 0 : p - half;
    return p > half ? 0 : half - p;
}

inline uint8_t Fade(int picture, int stroke, int k) {
    return static_cast<uint8_t>((picture * kFadeStep * k + (100 - kFadeStep * k) * stroke) / 100);
}

// Blends t into r's area; weights[i] is the fade position of the area's
// row i (horizontal strips) or column i (vertical strips).
void BlendStrip(RasterImage& r, const Rect& area, const RasterImage& t, bool horizontal,
                const std::vector<int>& weights) {
    const int bpp = r.bytesPerPixel();
    for (int y = area.top; y < area.bottom; ++y) {
        uint8_t* out = r.row(y) + static_cast<size_t>(area.left) * bpp;
        const uint8_t* in = t.row(y - area.top);
        const int rowWeight = horizontal ? weights[y - area.top] : 0;
        if (horizontal && rowWeight >= kFadeLength) continue;
        for (int i = 0; i < area.width(); ++i, out += bpp, in += bpp) {
            const int k = horizontal ? rowWeight : weights[i];
            if (k >= kFadeLength) continue;
            for (int c = 0; c < 3; ++c) out[c] = Fade(out[c], in[c], k);
        }
    }
}

}  // namespace

int StrokeStripDepth(int margin) {
    return std::max((margin / 2) * 2, kMinStripDepth);
}

Status PaintStrokeStrip(RasterImage& r, StrokeStripSide side, int d, Colour fill,
                        RandomStrokesFn strokes, RenderContext& ctx) {
    if (!strokes) return Status::Error(kBrushstrokesUnavailableMessage);
    const bool horizontal = Horizontal(side);
    const int extent = horizontal ? r.height() : r.width();
    const bool outerFirst = side == StrokeStripSide::Top || side == StrokeStripSide::Left;
    // Strip position p = 0..d-1 sits at row (column) start + p; only the part inside r is painted.
    const int start = outerFirst ? 0 : extent - d;
    const int lo = std::max(start, 0);
    const int hi = std::min(start + d, extent);
    if (lo >= hi || r.empty()) return Status::Ok();
    const Rect area = horizontal ? Rect{0, lo, r.width(), hi} : Rect{lo, 0, hi, r.height()};

    RasterImage s(area.width(), area.height(), r.format());
    const int bpp = r.bytesPerPixel();
    for (int y = 0; y < s.height(); ++y)
        std::copy_n(r.row(area.top + y) + static_cast<size_t>(area.left) * bpp,
                    static_cast<size_t>(s.width()) * bpp, s.row(y));
    RasterImage t(s.width(), s.height(), r.format());
    t.Fill(fill);
    if (Status st = strokes(s, t, StripSlots(side, d), ctx); !st.ok()) return st;
    ctx.State().busy = true;

    std::vector<int> weights(hi - lo);
    for (int i = lo; i < hi; ++i) weights[i - lo] = FadePosition(side, i - start, d);
    BlendStrip(r, area, t, horizontal, weights);
    return Status::Ok();
}

Status BrushBorder(RasterImage& r, int margin, Colour fill, RandomStrokesFn strokes,
                   RenderContext& ctx, FinishingEvents* events) {
    if (!strokes) return Status::Error(kBrushstrokesUnavailableMessage);
    FinishingEvents quiet;
    FinishingEvents& e = events ? *events : quiet;
    RenderState& state = ctx.State();
    // The painter reports no progress meanwhile. Busy and the suppression go
    // back to what they were, so that a render stays busy until it is finalised.
    const bool wasBusy = state.busy;
    const bool wasSuppressed = state.progressSuppressed;
    e.ResultReplaced();
    e.LongStepStarted(FinishingStep::BrushBorder);
    state.progressSuppressed = true;
    state.busy = true;

    const int d = StrokeStripDepth(margin);
    Status status;
    for (StrokeStripSide side : {StrokeStripSide::Top, StrokeStripSide::Bottom,
                                 StrokeStripSide::Left, StrokeStripSide::Right}) {
        status = PaintStrokeStrip(r, side, d, fill, strokes, ctx);
        if (!status.ok()) break;
    }
    ctx.ShowPartial(r);
    state.busy = wasBusy;
    state.progressSuppressed = wasSuppressed;
    e.LongStepEnded(FinishingStep::BrushBorder);
    return status;
}

}  // namespace bv
