// Code 24: three passes of short straight pencil lines that darken the
// drawing by subtraction (tone lines, then edge lines twice), pencil tone
// tiles, a screen blend with the picture and the style's own finishing.

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/arith.h"
#include "core/filters.h"
#include "core/geometry.h"
#include "core/grey.h"
#include "core/loop_reports.h"
#include "core/parallel_rows.h"
#include "core/tone.h"
#include "kernels/pencil_kernels.h"

namespace bv {

namespace {

constexpr int kRowsPerReport = 200;
constexpr int kPhases = 3;
// Added to the gradient angle, this turns an edge line from across the edge to along it.
constexpr double kQuarterTurn = 1.5707;
constexpr int kAngleSteps = 100;
constexpr double kSteepTurn = 1.8;
constexpr double kFlatAngle = -0.65;
constexpr int kSaturationLimit = 50;  // slot 5 above this adds saturation and equalisation
constexpr int kAdaptiveContrast = 15;
constexpr float kEqualizeExponent = 0.2f;

// Lowers every channel of the pixel at (x, y), clamped into the picture, by amount.
void Lower(RasterImage& img, int x, int y, int amount) {
    // Clamping piles line ends that leave the picture onto its border pixels instead of dropping
    // them.
    x = ClampInt(x, 0, img.width() - 1);
    y = ClampInt(y, 0, img.height() - 1);
    uint8_t* p = img.row(y) + 3 * x;
    // Subtraction floors at 0, so overlapping lines darken until black.
    for (int ch = 0; ch < 3; ++ch) p[ch] = static_cast<uint8_t>(std::max(0, p[ch] - amount));
}

// The two directions of a tone line: sin and cos of its angle.
struct Direction {
    double dx = 0.0;
    double dy = 0.0;
};

Direction DirectionOf(double theta) {
    // dx is the sine and dy the cosine, so theta 0 steps along increasing y only.
    return {std::sin(theta), std::cos(theta)};
}

// The angles pass 1 can draw, -(r + 700) / 1000 and that plus 1.8, with their directions.
struct ToneAngles {
    Direction plain[kAngleSteps];
    Direction steep[kAngleSteps];
    Direction flat;
    ToneAngles() {
        for (int r = 0; r < kAngleSteps; ++r) {
            // theta runs from -0.700 to -0.799 radians; the steep set adds 1.8 to each.
            const double theta = -(r + 700) / 1000.0;
            plain[r] = DirectionOf(theta);
            steep[r] = DirectionOf(theta + kSteepTurn);
        }
        flat = DirectionOf(kFlatAngle);
    }
};

// A tone line from (x, y) both ways, its weight falling by one per step (at least 1).
void ToneLine(RasterImage& dst, int x, int y, int n, int weight, const Direction& dir) {
    for (int k = 0; k <= n; ++k) {
        // The weight drops before its first use: weight 5 with n 6 lowers by 4, 3, 2, 1, 1, 1, 1.
        weight = std::max(weight - 1, 1);
        // At k 0 both calls hit (x, y), so the start pixel is lowered twice.
        const int fx = static_cast<int>(std::floor(k * dir.dx));
        const int fy = static_cast<int>(std::floor(k * dir.dy));
        Lower(dst, x + fx, y + fy, weight);
        Lower(dst, x - fx, y - fy, weight);
    }
}

// The reports of one pass: every 200th row events, the growing drawing (outside
// preview mode) and the progress of the pass's phase; a cancellation poll after
// every row.
struct PassFrame {
    LoopReports reports;
    const RasterImage& dst;
};

// The per-row checkpoint of a pass; false when the pass must stop.
bool RowCheckpoint(PassFrame& f, int y, int height) {
    if (y % kRowsPerReport == 0) {
        f.reports.LetEventsRun();
        f.reports.ShowPartial(f.dst, When::kOutsidePreview);
        f.reports.Report(y, height - 1);
    }
    return !f.reports.CancelRequested();
}

// Pass 1: tone lines at every pixel, darker where the picture is darker.
bool ToneLinePass(const RasterImage& c, RasterImage& dst, const ToneHatchingSettings& s,
                  RenderContext& ctx) {
    const ToneAngles angles;
    PseudoRandom& random = ctx.Random();
    PassFrame frame{{ctx, 1, kPhases}, dst};
    for (int y = 0; y < c.height(); ++y) {
        const uint8_t* row = c.row(y);
        for (int x = 0; x < c.width(); ++x) {
            // d is the darkness, 0 for white and 255 for black.
            const int d = 255 - GreyMean(row + 3 * x);
            const int r = random.RandomInt(kAngleSteps);
            const Direction* dir =
                random.RandomInt(d / 20 + 100) > 94 ? &angles.steep[r] : &angles.plain[r];
            // Example: d 200, darkenLighten 40 and a draw of 3 give 33 - 3 - 5 = 25.
            int weight = d / 6 - random.RandomInt(10) - s.darkenLighten / 8;
            // The second draw happens only for a positive weight, because && short-circuits, so
            // the generator's sequence depends on the weights.
            if (weight > 0 && random.RandomInt(256 - d / 2) < 151)
                ToneLine(dst, x, y, random.RandomInt(d / 35), weight, *dir);
            // The second line keeps the first line's direction unless this test switches it to the
            // fixed flat angle.
            if (random.RandomInt(d / 20 + 100) > 98) dir = &angles.flat;
            weight = d / 6 - random.RandomInt(10) - s.darkenLighten / 8;
            if (weight > 0 && random.RandomInt(256 - d / 2) < 151)
                ToneLine(dst, x, y, random.RandomInt(d / 35), weight, *dir);
        }
        if (!RowCheckpoint(frame, y, c.height())) return false;
    }
    return true;
}

// The largest over the channels of a signed 3-10-3 difference.
template <typename Fn>
int LargestOverChannels(Fn fn) {
    // The signed largest is taken, so a strongly negative channel does not win over a small
    // positive one.
    return std::max({fn(0), fn(1), fn(2)});
}

struct EdgePassShape {
    int phase;
    int magnitudeDivisor;  // m = (|Dh / 4| + |Dv / 4|) / this
    int lengthDivisor;     // n = m / this
};

// One edge line at (x, y) along the edge.
void EdgeLine(RasterImage& dst, int x, int y, int n, int d, int dv, int dh, int s2) {
    // Both differences are quartered by integer division before atan2.
    const float theta = static_cast<float>(std::atan2(dv / 4, dh / 4) + kQuarterTurn);
    const double cs = std::cos(static_cast<double>(theta));
    const double sn = std::sin(static_cast<double>(theta));
    for (int k = 0; k <= n; ++k) {
        // The weight falls by one every eight steps, grows with darkness and is lowered by (135 -
        // edgeIntensity) / 8, never below 1; n 40, k 0, d 160 and edgeIntensity 55 give 5 + 8 - 10
        // = 3.
        const int weight = std::max(std::min((n - k) / 8 + d / 20, 255) - (135 - s2) / 8, 1);
        const int fx = static_cast<int>(std::floor(k * cs));
        const int fy = static_cast<int>(std::floor(k * sn));
        Lower(dst, x + fx, y + fy, weight);
        Lower(dst, x - fx, y - fy, weight);
    }
}

// Passes 2 and 3: lines along the edges of c, longer where the edge is stronger.
bool EdgeLinePass(const RasterImage& c, RasterImage& dst, const ToneHatchingSettings& s,
                  const EdgePassShape& shape, RenderContext& ctx) {
    PassFrame frame{{ctx, shape.phase, kPhases}, dst};
    // Rows and columns run from 1 to size - 2 so each pixel has all eight neighbours.
    for (int y = 1; y <= c.height() - 2; ++y) {
        const uint8_t* a = c.row(y - 1);
        const uint8_t* m = c.row(y);
        const uint8_t* b = c.row(y + 1);
        for (int x = 1; x <= c.width() - 2; ++x) {
            const int l = 3 * (x - 1), o = 3 * x, r = 3 * (x + 1);
            // dv weighs the row above against the row below with 3-10-3 weights.
            const int dv = LargestOverChannels([&](int ch) {
                return 3 * a[l + ch] + 10 * a[o + ch] + 3 * a[r + ch] - 3 * b[l + ch] -
                       10 * b[o + ch] - 3 * b[r + ch];
            });
            // dh weighs the left column against the right column the same way.
            const int dh = LargestOverChannels([&](int ch) {
                return 3 * a[l + ch] - 3 * a[r + ch] + 10 * m[l + ch] - 10 * m[r + ch] +
                       3 * b[l + ch] - 3 * b[r + ch];
            });
            // In pass 2, dh 400 and dv -200 give (100 + 50) / 5 = 30; pass 3 divides by 8 and
            // gives 18, so it passes fewer edges.
            const int magnitude = (std::abs(dh / 4) + std::abs(dv / 4)) / shape.magnitudeDivisor;
            if (magnitude < s.edgeThreshold) continue;
            const int d = 255 - GreyMean(m + o);
            // Length follows the scaled magnitude: 30 / 12 = 2 in pass 2.
            EdgeLine(dst, x, y, magnitude / shape.lengthDivisor, d, dv, dh, s.edgeIntensity);
        }
        if (!RowCheckpoint(frame, y, c.height())) return false;
    }
    return true;
}

// Screen blend with the picture, weighed by slot 5.
void ScreenBlend(const RasterImage& c, RasterImage& dst, int s5) {
    const int w = dst.width();
    ParallelRows(0, dst.height(), w, [&](int y) {
        const uint8_t* p = c.row(y);
        uint8_t* o = dst.row(y);
        for (int i = 0; i < 3 * w; ++i) {
            // The shift divides by 256 rather than 255, so two white pixels give a screen of 0 and
            // two black ones 254.
            const int screen = ((255 - p[i]) * (255 - o[i])) >> 8;
            // s5 0 leaves the drawing unchanged; s5 255 replaces it with 255 - screen.
            o[i] = static_cast<uint8_t>(((255 - screen) * s5 + (255 - s5) * o[i]) / 255);
        }
    });
}

// Other indexes give 0, and k 0 makes ApplyPencilPaperTexture's m 0, so the texture adds and
// subtracts nothing.
int PencilTextureStrength(int index) {
    switch (index) {
        case 0:
            return 128;
        case 1:
            return 200;
        case 2:
            return 400;
        default:
            return 0;
    }
}

Status FinishSketch(RasterImage& dst, int s5, RenderContext& ctx) {
    Status status;
    // Saturation and histogram equalisation run only above kSaturationLimit, adaptive contrast
    // always; the first failure stops the chain.
    if (s5 > kSaturationLimit) status = AdjustSaturation(dst, s5 / 2, ctx);
    if (status.ok()) status = AdaptiveContrast(dst, dst, kAdaptiveContrast);
    if (status.ok() && s5 > kSaturationLimit) status = EqualizeHistogram(dst, kEqualizeExponent);
    if (!status.ok()) return status;
    const FinishingOptions& finishing = ctx.Finishing();
    if (finishing.softenEdges) SmoothFilter(dst);
    // FinishSketch relies on RenderPencilToneHatching having checked that a paper texture exists
    // whenever texture finishing is on.
    if (finishing.texture)
        ApplyPencilPaperTexture(dst, *ctx.PaperTexture(),
                                PencilTextureStrength(finishing.textureStrength));
    return Status::Ok();
}

Status CheckTileSheet(const RasterImage& sheet) {
    // The sheet must hold exactly kPencilTileColumns x kPencilTileRows tiles of the tile size.
    if (sheet.width() != kPencilTileWidth * kPencilTileColumns ||
        sheet.height() != kPencilTileHeight * kPencilTileRows)
        return Status::Error("The pencil tone sheet must be a 1280 x 410 picture.");
    return Status::Ok();
}

}  // namespace

Status ApplyPencilTones(const RasterImage& src, RasterImage& dst,
                        const ToneHatchingSettings& settings, const RasterImage& tileSheet,
                        PseudoRandom& random) {
    Status status = CheckTileSheet(tileSheet);
    if (!status.ok()) return status;
    // dst must already hold a drawing of the picture's size, since its pixels are blended, not
    // replaced.
    if (src.empty() || dst.width() != src.width() || dst.height() != src.height())
        return Status::Error("Pencil tones need a drawing of the picture's size.");
    random.SeedRandom(kPencilSeed);
    dst.SetFormat(PixelFormat::Bgr24);
    std::vector<RasterImage> tiles;
    tiles.reserve(kPencilTileCount);
    for (int t = 0; t < kPencilTileCount; ++t) {
        RasterImage tile(kPencilTileWidth, kPencilTileHeight);
        // Tile t comes from column t % kPencilTileColumns and row t / kPencilTileColumns, in
        // reading order.
        status = SheetCell(tileSheet, tile, kPencilTileWidth, kPencilTileHeight,
                           t % kPencilTileColumns, t / kPencilTileColumns);
        if (!status.ok()) return status;
        if (t >= 2 && t <= 7) SharpenFilter(tile);
        tiles.push_back(std::move(tile));
    }
    const int s3 = settings.blendingIntensity, s4 = settings.darkenLighten;
    const int w = src.width();
    // Tone levels past the last tile read plain white.
    static constexpr uint8_t kWhitePixel[3] = {255, 255, 255};
    ParallelRows(0, src.height(), w, [&](int y) {
        const uint8_t* s = src.row(y);
        uint8_t* o = dst.row(y);
        const int ty = y % kPencilTileHeight;
        for (int x = 0; x < w; ++x, s += 3, o += 3) {
            // u is the drawing's own brightness, weighing its blue channel double and capped at
            // 255, since 4 * 255 / 3 would reach 340.
            const int u = std::min(255, (o[2] + o[1] + 2 * o[0]) / 3);
            const int blue = s[0], green = s[1], red = s[2];
            int v = GreyMean(s) + s4 / 2 - 120;
            // Pixels where blue is the largest channel are pushed darker by a third of blue's
            // lead.
            if (red <= blue && green <= blue) v -= ((blue - red) + (blue - green)) / 3;
            v = Clamp255(v);
            // v picks a pair of neighbouring tiles and a 24-step blend: v 130 gives tile 5 and f
            // 10; v 255 gives tile 10 and f 15.
            const int i = v / 24, f = v % 24;
            const size_t tx = static_cast<size_t>(x % kPencilTileWidth) * 3;
            const uint8_t* a = i < kPencilTileCount ? tiles[i].row(ty) + tx : kWhitePixel;
            const uint8_t* b = i + 1 < kPencilTileCount ? tiles[i + 1].row(ty) + tx : kWhitePixel;
            for (int ch = 0; ch < 3; ++ch) {
                // t blends tile i towards tile i + 1 by f / 24.
                const int t = (b[ch] * f) / 24 + ((24 - f) * a[ch]) / 24;
                // A light drawing (high u) takes the tile tone, a dark one keeps its own pixel.
                const int e = ((255 - u) * o[ch] + u * t) / 255;
                // blendingIntensity 0 leaves the drawing unchanged; 127 nearly replaces it with e.
                o[ch] = static_cast<uint8_t>(((255 - 2 * s3) * o[ch] + 2 * s3 * e) / 255);
            }
        }
    });
    return Status::Ok();
}

Status RenderPencilToneHatching(const RasterImage& src, RasterImage& dst,
                                const ToneHatchingSettings& settings, const RasterImage& tileSheet,
                                RenderContext& ctx) {
    if (src.empty() || src.format() != PixelFormat::Bgr24)
        return Status::Error("The pencil sketch needs a 24-bit picture.");
    Status status = CheckTileSheet(tileSheet);
    if (!status.ok()) return status;
    const FinishingOptions& finishing = ctx.Finishing();
    const RasterImage* paper = ctx.PaperTexture();
    if (finishing.texture && (paper == nullptr || paper->width() < 256 || paper->height() < 256))
        return Status::Error("The paper texture is missing.");

    // The passes read this copy of the picture while drawing into dst.
    const RasterImage c = src;
    dst = RasterImage(src.width(), src.height(), PixelFormat::Bgr24);
    dst.Fill(kWhite);
    ctx.ReportProgress(0, src.height() - 1, 1, kPhases);
    // A cancelled pass returns Ok and leaves the partly drawn dst.
    if (!ToneLinePass(c, dst, settings, ctx)) return Status::Ok();
    // Pass 2 is phase 2 with magnitude divisor 5 and length divisor 12.
    if (!EdgeLinePass(c, dst, settings, {2, 5, 12}, ctx)) return Status::Ok();
    LoopReports lastPhase(ctx, kPhases, kPhases);
    lastPhase.ShowPartial(dst, When::kOutsidePreview);
    // Tones go over the lines of passes 1 and 2, then the screen blend, then pass 3 draws edge
    // lines on top.
    status = ApplyPencilTones(src, dst, settings, tileSheet, ctx.Random());
    if (!status.ok()) return status;
    ScreenBlend(c, dst, settings.colourIntensity);
    if (!EdgeLinePass(c, dst, settings, {3, 8, 14}, ctx)) return Status::Ok();
    status = FinishSketch(dst, settings.colourIntensity, ctx);
    lastPhase.Finish();
    return status;
}

}  // namespace bv
