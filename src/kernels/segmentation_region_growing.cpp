// Codes 8 and 9: the region painter on watercolour paper or impasto canvas,
// then paper under what is left, grain and brightness, and darkened edges.

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "core/arith.h"
#include "core/grey.h"
#include "core/loop_reports.h"
#include "core/parallel_rows.h"
#include "kernels/segmentation.h"
#include "kernels/segmentation_internal.h"

namespace bv {

namespace {

constexpr int kRegionProgressTotal = 85;
constexpr int kGrainDivisor = 32;  // watercolour grain: (R + G + B) / 32
constexpr int kMidLevel = 127;
constexpr int kEdgeLightness = 356;
constexpr int kEdgeMax = 65;
constexpr int kEdgeVisible = 4;  // darkening of 4 or less is left out

Status CheckSource(const RasterImage& in) {
    if (in.empty()) return Status::Error("The picture to paint is empty.");
    if (in.format() != PixelFormat::Bgr24)
        return Status::Error("The picture to paint must be a 24-bit picture.");
    return Status::Ok();
}

// Grain and brightness. The program walks column by column and draws one
// number per pixel; pixel (x, y) takes draw x * H + y + 1, so each row jumps
// the generator ahead by H between its pixels and the rows run in parallel.
void GrainAndBrightness(RasterImage& out, RegionGrowingMode mode, int darkenLighten,
                        PseudoRandom& random) {
    const int w = out.width();
    const int h = out.height();
    const uint32_t start = random.state();
    const segmentation::GeneratorJump acrossColumn = segmentation::JumpOf(static_cast<uint64_t>(h));
    const bool watercolour = mode == RegionGrowingMode::Watercolor;
    const int shift = darkenLighten - kMidLevel;
    ParallelRows(0, h, w, [&](int y) {
        uint32_t state = segmentation::JumpOf(static_cast<uint64_t>(y) + 1).Apply(start);
        uint8_t* o = out.row(y);
        for (int x = 0; x < w; ++x, o += 3) {
            const int n = watercolour ? (o[0] + o[1] + o[2]) / kGrainDivisor : 0;
            const int k = n + segmentation::RandomIntAt(state, n / 4);
            state = acrossColumn.Apply(state);
            for (int c = 0; c < 3; ++c) o[c] = static_cast<uint8_t>(Clamp255(o[c] + k + shift));
        }
    });
    random.SeedRandom(
        segmentation::JumpOf(static_cast<uint64_t>(w) * static_cast<uint64_t>(h)).Apply(start));
}

// Darkens out where the source has edges, more in its light parts.
void DarkenEdges(const RasterImage& in, RasterImage& out) {
    const int w = in.width();
    ParallelRows(0, in.height() - 1, w, [&](int y) {
        const uint8_t* s = in.row(y);
        const uint8_t* below = in.row(y + 1);
        uint8_t* o = out.row(y);
        for (int x = 0; x < w - 1; ++x) {
            const uint8_t* p = s + 3 * x;
            int e = 0;
            for (int c = 0; c < 3; ++c)
                e += std::abs(p[c] - p[3 + c]) + std::abs(p[c] - below[3 * x + c]);
            const int lightness = GreyMean(p);
            const int v = std::min(((e / 4) * (kEdgeLightness - lightness)) / 256, kEdgeMax);
            if (v <= kEdgeVisible) continue;
            for (int c = 0; c < 3; ++c)
                o[3 * x + c] = static_cast<uint8_t>(Clamp255(o[3 * x + c] - v));
        }
    });
}

}  // namespace

RegionGrowingMode RegionGrowingModeFromText(std::string_view text) {
    return text == "Watercolor" ? RegionGrowingMode::Watercolor : RegionGrowingMode::Impasto;
}

Status RenderRegionGrowing(const RasterImage& in, RasterImage& out, RegionGrowingMode mode,
                           const RegionGrowingSettings& settings, const PaperTextureTable& paper,
                           RenderContext& ctx) {
    if (Status checked = CheckSource(in); !checked) return checked;
    if (paper.values.size() != static_cast<size_t>(kPaperTableWidth) * kPaperTableHeight)
        return Status::Error("The paper texture table is not 1024 x 768.");
    segmentation::RegionPhaseSettings phase;
    phase.strength = settings.strength;
    phase.simplification = settings.simplification;
    phase.paperStrength = settings.grainStrength;
    phase.paper = &paper;
    if (!segmentation::RunRegionPhase(in, out, phase, ctx)) return Status::Ok();

    segmentation::FillUnpainted(in, out, &paper, settings.grainStrength);
    LoopReports finishing(ctx, 1, 1);
    finishing.Report(kRegionProgressTotal, kRegionProgressTotal);
    GrainAndBrightness(out, mode, settings.darkenLighten, ctx.Random());
    DarkenEdges(in, out);
    if (Status saturated = AdjustSaturation(out, (settings.colourIntensity - 50) * 2, ctx);
        !saturated)
        return saturated;
    finishing.ShowPartial(out, When::kWhileBusy);
    return Status::Ok();
}

}  // namespace bv
