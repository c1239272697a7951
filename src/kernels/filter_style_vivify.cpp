// Code 12, "Vivify photo": each pixel is darkened by its local edge strength
// (more in dark areas), flat areas get a brightness shift, and the colour
// saturation is raised at the end.

#include <algorithm>
#include <cstdlib>

#include "core/canvas.h"
#include "core/grey.h"
#include "core/parallel_rows.h"
#include "core/row_driver.h"
#include "kernels/filter_style.h"
#include "kernels/filter_style_checks.h"

namespace bv {

namespace {

constexpr int kBrightnessPivot = 127;
constexpr int kNeutralColourIntensity = 50;
constexpr int kProgressColumnStep = 20;
// Columns are computed in bands of whole progress steps, about this many bands.
constexpr int kTargetBands = 16;

// The per-pixel rule of the edge loop.
struct VivifyRule {
    int edgeThreshold;
    int divisor;               // 256 - edge intensity, at least 1
    const uint8_t* flatLevel;  // c + shift, clamped

    // p: the pixel, right: the one to its right, below: the one below it.
    void Apply(const uint8_t* p, const uint8_t* right, const uint8_t* below, uint8_t* out) const {
        int t = 0;
        for (int c = 0; c < 3; ++c) t += std::abs(p[c] - right[c]) + std::abs(p[c] - below[c]);
        const int m = ((t / 4) * (256 - GreyMean(p))) / divisor;
        if (m < edgeThreshold) {
            for (int c = 0; c < 3; ++c) out[c] = flatLevel[p[c]];
        } else {
            const int keep = std::max(255 - m, 0);
            for (int c = 0; c < 3; ++c) out[c] = static_cast<uint8_t>((keep * p[c]) / 255);
        }
    }
};

// Columns x0 .. x1 - 1 (all below W - 1) of rows 0 .. H - 2.
void EdgeColumns(const RasterImage& in, RasterImage& out, const VivifyRule& rule, int x0, int x1) {
    ParallelRows(0, in.height() - 1, x1 - x0, [&](int y) {
        const uint8_t* a = in.row(y);
        const uint8_t* b = in.row(y + 1);
        uint8_t* o = out.row(y);
        for (int x = x0; x < x1; ++x) rule.Apply(a + 3 * x, a + 3 * x + 3, b + 3 * x, o + 3 * x);
    });
}

// The edge loop, column after column, with a progress report after every
// column whose number is a multiple of 20. Columns are independent, so bands
// of them are computed together and their reports made after each band.
void EdgeLoop(const RasterImage& in, RasterImage& out, const VivifyRule& rule, RenderContext& ctx) {
    const int w = in.width();
    RowCadence cadence;
    cadence.reportEvery = kProgressColumnStep;
    cadence.eventsEvery = 0;
    cadence.pollEvery = 0;
    RowReports columns(ctx, 1, 1, cadence);
    const int lastColumn = w - 1;  // columns 0 .. W - 2
    const int bandWidth =
        kProgressColumnStep * std::max(1, w / (kProgressColumnStep * kTargetBands));
    for (int x0 = 0; x0 < lastColumn; x0 += bandWidth) {
        const int x1 = std::min(lastColumn, x0 + bandWidth);
        EdgeColumns(in, out, rule, x0, x1);
        for (int x = x0; x < x1; ++x) columns.At(x, RowProgress{x, w});
    }
}

// The last column and the last row: in shifted like a flat area.
void EdgeBorder(const RasterImage& in, RasterImage& out, const uint8_t* flatLevel) {
    const int w = in.width();
    const int h = in.height();
    for (int y = 0; y < h; ++y) {
        const uint8_t* p = in.row(y);
        uint8_t* o = out.row(y);
        const int from = y == h - 1 ? 0 : w - 1;
        for (int i = 3 * from; i < 3 * w; ++i) o[i] = flatLevel[p[i]];
    }
}

}  // namespace

Status CheckVivifySettings(const VivifySettings& s) {
    using filter_style::CheckRange;
    constexpr const char* kName = "RenderVivify";
    if (Status st = CheckRange(kName, "the edge threshold", s.edgeThreshold, 0, 255); !st)
        return st;
    if (Status st = CheckRange(kName, "the edge intensity", s.edgeIntensity, 0, 255); !st)
        return st;
    if (Status st = CheckRange(kName, "the colour intensity", s.colourIntensity, 0, 100); !st)
        return st;
    if (Status st = CheckRange(kName, "the darken/lighten value", s.darkenLighten, 0, 255); !st)
        return st;
    return CheckRange(kName, "the level of contrast", s.contrast, 0, 255);
}

Status RenderVivify(RasterImage& in, RasterImage& out, const VivifySettings& settings,
                    const MeanColourRgb& sourceMean, RenderContext& ctx, RasterImage* shownResult) {
    if (Status st = filter_style::CheckPicture("RenderVivify", "input", in); !st) return st;
    if (Status st = CheckVivifySettings(settings); !st) return st;
    // The result on display is cleared and, at the end, shown, while the job is busy.
    LoopReports vivify(ctx, 1, 1);
    if (shownResult != nullptr && vivify.Holds(When::kWhileBusy)) {
        shownResult->Fill(kWhite);
        vivify.ShowPartial(*shownResult);
    }
    // The edge loop and the border write every pixel of out.
    out = RasterImage(in.width(), in.height());
    vivify.Report(0, in.width());
    if (settings.contrast > 1) {
        if (Status st = LocalContrast(in, settings.contrast / 2, sourceMean, &ctx); !st) return st;
    }

    const filter_style::ShiftTable flat(settings.darkenLighten - kBrightnessPivot);
    const VivifyRule rule{settings.edgeThreshold, 256 - settings.edgeIntensity, flat.level};
    EdgeLoop(in, out, rule, ctx);
    EdgeBorder(in, out, flat.level);

    if (Status st =
            AdjustSaturation(out, (settings.colourIntensity - kNeutralColourIntensity) * 2, ctx);
        !st)
        return st;
    if (settings.colourIntensity > kNeutralColourIntensity) {
        if (Status st = ColourBoost(out, out); !st) return st;
    }
    vivify.Report(100, 100);
    if (shownResult != nullptr && vivify.Holds(When::kWhileBusy)) {
        Canvas(*shownResult).Draw(0, 0, out);
        vivify.ShowPartial(*shownResult);
    }
    ctx.State().busy = false;
    return Status::Ok();
}

}  // namespace bv
