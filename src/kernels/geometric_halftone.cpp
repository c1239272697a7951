// Linear halftoning (code 26): the picture is turned by the chosen angle, drawn
// as rows of horizontal lines whose thickness follows its darkness, and turned
// back; a 25-pixel margin of repeated border bands keeps the turned edges clean.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/arith.h"
#include "core/canvas.h"
#include "core/centred_block.h"
#include "core/cpu_clones.h"
#include "core/filters.h"
#include "core/loop_reports.h"
#include "core/parallel_rows.h"
#include "kernels/geometric.h"

namespace bv {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr int kRotationPollRows = 50;
constexpr int kRotationPhase = 1;
constexpr int kLinesPhase = 2;
constexpr int kFinishPhase = 3;
constexpr int kPhaseCount = 3;
constexpr int kFinishPercent = 95;
constexpr int kLinesProgressRows = 50;
constexpr int kLinesEventRows = 100;
constexpr double kStartStep = 0.2;
constexpr double kStepGrowth = 0.07;
constexpr double kMaxStep = 2.5;
constexpr double kMinThickness = 1.1;
constexpr double kThicknessMargin = 1.5;
constexpr int kCappedCellSize = 15;  // larger cells cap the thickness below the cell

void FillWhiteRows(RasterImage& img, int y0, int y1) {
    for (int y = y0; y < y1; ++y)
        std::memset(img.row(y), 0xFF, static_cast<size_t>(img.width()) * 3);
}

struct RotationGeometry {
    double s = 0, c = 0;
    int w = 0, h = 0, tw = 0, th = 0;
};

// Two roundings per pixel: with AVX2 (and so SSE4.1) they are one instruction each
// instead of a call to the library's nearbyint, with the same result.
BRUSHVALE_AVX2_CLONES void RotateRow(const RasterImage& source, RasterImage& target,
                                     const RotationGeometry& g, int y) {
    const int dy = (y - (g.th - g.h) / 2 - g.h / 2) * 2 + 1;
    uint8_t* dst = target.row(y);
    for (int x = 0; x < g.tw; ++x, dst += 3) {
        const int dx = (x - (g.tw - g.w) / 2 - g.w / 2) * 2 + 1;
        const int sx = (RoundHalfEven(dx * g.c - dy * g.s) - 1) / 2 + g.w / 2;
        const int sy = (RoundHalfEven(dx * g.s + dy * g.c) - 1) / 2 + g.h / 2;
        if (sx < 0 || sy < 0 || sx >= g.w || sy >= g.h) {
            dst[0] = dst[1] = dst[2] = 0xFF;
            continue;
        }
        const uint8_t* src = source.row(sy) + 3 * sx;
        dst[0] = src[0];
        dst[1] = src[1];
        dst[2] = src[2];
    }
}

// The progress of a turn outside preview mode: the first turn (a positive
// angle) is its own phase, the turn back a part of the finishing phase.
void ReportRotation(LoopReports& rotation, int angle, int y, int th) {
    const int done = th - y - 1;
    rotation.Report(angle >= 1 ? done : done * kFinishPercent / 100, th - 1, When::kOutsidePreview);
}

// The state of the line being drawn along a row of cells.
struct LineState {
    double d = 0.0;  // thickness
    double step = kStartStep;
    std::array<int, 3> previousEdge{255, 255, 255};  // blue, green, red
};

void SetPixel3(RasterImage& img, int x, int y, const std::array<int, 3>& bgr) {
    if (y < 0 || y >= img.height()) return;
    uint8_t* p = img.row(y) + 3 * x;
    p[0] = static_cast<uint8_t>(bgr[0]);
    p[1] = static_cast<uint8_t>(bgr[1]);
    p[2] = static_cast<uint8_t>(bgr[2]);
}

// Darkness 0..255 of the c x c block whose corner is (x0 + c / 2, y0 + c / 2).
int CellDarkness(const RasterImage& src, int x0, int y0, int c) {
    int sum = 0;
    for (int y = y0 + c / 2; y < y0 + c / 2 + c; ++y) {
        const uint8_t* p = src.row(y) + 3 * (x0 + c / 2);
        for (int i = 0; i < c; ++i, p += 3) sum += 2 * p[2] + p[1] + p[0];
    }
    return 255 - sum / (4 * c * c);
}

void DrawCell(const RasterImage& src, RasterImage& dst, int x0, int y0, int c, int colourIntensity,
              LineState& line) {
    const int g = CellDarkness(src, x0, y0, c);
    const int m = 255 - g;
    const uint8_t* ref = src.row(y0 + c) + 3 * (x0 + c);
    std::array<int, 3> lineColour;  // blue, green, red
    for (int ch = 0; ch < 3; ++ch)
        lineColour[ch] = ref[ch] * colourIntensity / 100 + m * (100 - colourIntensity) / 165;
    const int yc = y0 + c + c / 2;
    const int target = g / (255 / c);
    for (int i = 0; i < c; ++i) {
        const int x = x0 + i;
        const int halfDown = static_cast<int>(std::floor(line.d / 2));
        for (int y = std::max(yc - halfDown, 0); y < std::min(yc + halfDown, dst.height()); ++y)
            SetPixel3(dst, x, y, lineColour);
        const int a = static_cast<int>(std::floor(line.d * 255 - std::floor(line.d) * 255));
        std::array<int, 3> edge, blended;
        for (int ch = 0; ch < 3; ++ch) {
            edge[ch] = (lineColour[ch] * a + (255 - a) * 255) / 255;
            blended[ch] = (lineColour[ch] + edge[ch] + line.previousEdge[ch]) / 3;
        }
        const int halfUp = static_cast<int>(std::ceil(line.d / 2));
        SetPixel3(dst, x, yc - halfUp, blended);
        SetPixel3(dst, x, yc + halfUp - 1, blended);
        line.previousEdge = edge;

        const double floorD = std::floor(line.d);
        if (target - line.step > floorD) {
            line.d = line.d + line.step;
            line.step = line.step + kStepGrowth;
        } else if (floorD > target + line.step) {
            line.d = line.d - line.step;
            line.step = line.step + kStepGrowth;
        } else {
            line.step = kStartStep;
        }
        line.step = std::min(line.step, kMaxStep);
        if (c > kCappedCellSize) line.d = std::min(line.d, c - kThicknessMargin);
        line.d = std::max(line.d, kMinThickness);
    }
}

}  // namespace

RasterImage HalftoneMarginPicture(const RasterImage& source) {
    const int m = kHalftoneMargin;
    const int w = source.width() + 2 * m, h = source.height() + 2 * m;
    RasterImage p(w, h);
    p.Fill(kWhite);
    Canvas canvas(p);
    canvas.Draw(m, m, source);
    canvas.CopyRect({0, 0, m, h - 1}, p, {m, 0, 2 * m, h - 1});
    canvas.CopyRect({0, 0, w - 1, m}, p, {0, m, w - 1, 2 * m});
    canvas.CopyRect({w - m, 0, w - 1, h - 1}, p, {w - 2 * m, 0, w - m, h - 1});
    canvas.CopyRect({0, h - m, w - 1, h - 1}, p, {0, h - 2 * m, w - 1, h - m});
    return p;
}

void RotateByAngle(const RasterImage& source, RasterImage& target, int angle, RenderContext& ctx,
                   RotationStop stop) {
    const double theta = -angle * kPi / 180;
    RotationGeometry g;
    g.s = std::sin(theta);
    g.c = std::cos(theta);
    g.w = source.width();
    g.h = source.height();
    g.tw = std::abs(RoundHalfEven(g.h * g.s)) + std::abs(RoundHalfEven(g.w * g.c));
    g.th = std::abs(RoundHalfEven(g.w * g.s)) + std::abs(RoundHalfEven(g.h * g.c));
    target.SetSize(g.tw, g.th);
    if (target.empty()) return;
    // Rows from the bottom up in bands that end on a polling row (y mod 50 = 0);
    // the rows of a band are independent, so they may run side by side. Events,
    // the progress and (with OnCancel) the cancellation poll come at each polling row.
    LoopReports rotation(ctx, angle >= 1 ? kRotationPhase : kFinishPhase, kPhaseCount);
    const bool stopsOnCancel = stop == RotationStop::OnCancel;
    int bandEnd = g.th;  // exclusive
    while (bandEnd > 0) {
        const int pollRow = (bandEnd - 1) / kRotationPollRows * kRotationPollRows;
        const int bandStart = std::max(pollRow + 1, 0);
        if (bandStart < bandEnd) {
            if (stopsOnCancel && rotation.CancelRequested()) {
                FillWhiteRows(target, 0, bandEnd);
                return;
            }
            ParallelRows(bandStart, bandEnd, g.tw, [&](int y) { RotateRow(source, target, g, y); });
        }
        rotation.LetEventsRun();
        ReportRotation(rotation, angle, pollRow, g.th);
        if (stopsOnCancel && rotation.CancelRequested()) {
            FillWhiteRows(target, 0, pollRow + 1);
            return;
        }
        RotateRow(source, target, g, pollRow);
        bandEnd = pollRow;
    }
}

void RenderHalfToneLines(const RasterImage& source, RasterImage& target, const HalftoneSettings& s,
                         RenderContext& ctx) {
    const int w = source.width(), h = source.height();
    const int c = s.abstraction / 2 + 4;
    // Progress outside preview mode every 25 rows of cells, events and the
    // cancellation poll every 50.
    LoopReports lines(ctx, kLinesPhase, kPhaseCount);
    lines.Report(0, h, When::kOutsidePreview);
    if (lines.CancelRequested()) return;
    LineState line;
    int x0 = 0, y0 = 0;
    const int lastX = w - c - c / 2;
    const int endY = h - c - c / 2 - 1;
    if (lastX < 0) return;  // the picture is narrower than one cell
    while (y0 < endY) {
        DrawCell(source, target, x0, y0, c, s.colourIntensity, line);
        x0 += c;
        if (x0 > lastX) {
            x0 = 0;
            y0 += c;
            line.d = 0.0;
            line.step = kStartStep;
        }
        if (Every(y0, kLinesProgressRows)) lines.Report(y0, h, When::kOutsidePreview);
        if (Every(y0, kLinesEventRows) && !lines.Checkpoint()) return;
    }
}

Status RenderLinearHalftone(const RasterImage& source, RasterImage& result,
                            const HalftoneSettings& s, RenderContext& ctx) {
    if (source.empty() || source.format() != PixelFormat::Bgr24)
        return Status::Error("Linear halftoning needs a 24-bit picture.");
    const RasterImage margined = HalftoneMarginPicture(source);
    LoopReports start(ctx, kRotationPhase, kPhaseCount);
    start.Report(0, 100);
    start.LetEventsRun();
    RasterImage turned;
    RotateByAngle(margined, turned, s.angle, ctx);
    RasterImage lines(turned.width(), turned.height());
    lines.Fill(kWhite);
    RenderHalfToneLines(turned, lines, s, ctx);
    turned = RasterImage();
    // Turned back even after a cancellation, so the lines drawn so far stand upright.
    RotateByAngle(lines, turned, -s.angle, ctx, RotationStop::Never);
    lines = RasterImage();
    result = CentredBlock(turned, source.width(), source.height(), kWhite);
    turned = RasterImage();
    // Each finishing step reports its share of the phase, then events run.
    LoopReports finish(ctx, kFinishPhase, kPhaseCount);
    const auto step = [&finish](int percent) {
        finish.Report(percent, 100);
        finish.LetEventsRun();
    };
    step(95);
    SmoothFilter(result);
    step(97);
    SharpenFilter(result);
    step(99);
    SharpenFilter(result);
    step(100);
    return Status::Ok();
}

}  // namespace bv
