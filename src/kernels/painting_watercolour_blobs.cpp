// Code 27: watercolour blobs. From a seed point a 150-sided polygon grows in
// every direction until the photograph's colour changes too much; it is
// filled with the seed colour, grained with the watercolour paper and blended
// softly into the canvas. An edge sketch is multiplied in at the end.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "core/arith.h"
#include "core/canvas.h"
#include "core/filters.h"
#include "core/loop_reports.h"
#include "core/parallel_rows.h"
#include "core/tone.h"
#include "kernels/painting.h"
#include "kernels/paper_texture_tables.h"

namespace bv {

namespace {

// Paints watercolour blobs onto a canvas. RenderWatercolourBlobs checks the images and builds the
// edge sketch. Then, for many rounds and several blobs per round, it runs Seed, Outline,
// FillAndGrain and Blend in that order on one Blob. Seed picks a point and colour, and Outline
// marches along 150 fixed directions to set the polygon and bounding box. FillAndGrain paints the
// polygon on the blob layer over the canvas box, and Blend mixes the layer back with a weight that
// fades with distance. Every draw comes from one generator seeded at the start, so the call order
// shapes the picture.
constexpr int kDirections = 150;
constexpr int kSeedDraws = 10;
constexpr int kReportRounds = 25;       // every blob of every 25th round reports...
constexpr int kShowRounds = 50;         // ...and of every 50th shows the canvas
constexpr int kBlobGrainStrength = 64;  // the paper grain on a blob

// One blob's seed point, its colour from the photo, the canvas-to-photo difference at the seed,
// and the bounding box of every pixel Outline visited.
struct Blob {
    int x = 0, y = 0;
    int colour[3] = {};  // B, G, R as in memory
    int diff = 0;
    int minX = 0, minY = 0, maxX = 0, maxY = 0;
};

// True only when all three bytes are 255.
inline bool IsWhite(const uint8_t* p) {
    return p[0] + p[1] + p[2] >= 765;
}

struct WatercolourBlobsRun {
    const RasterImage& in;
    RasterImage& canvas;
    RasterImage c;  // the blob layer
    const PaperTextureTable& paper;
    PseudoRandom& rng;
    const WatercolourBlobsSettings& settings;
    // Multiplies every march cost in Outline; it is set from the brush size.
    int costMul = 1;
    // Unit direction per vertex, filled once by RenderWatercolourBlobs.
    std::array<float, kDirections> dx{}, dy{};
    // Polygon vertices, written by Outline and drawn by FillAndGrain.
    std::array<Point, kDirections> vertices{};
    // Buffer for Blend's per-pixel draws, reused across blobs.
    std::vector<int> blendDraws;

    bool Seed(int j, int thr, Blob& blob);
    void Outline(int j, Blob& blob);
    void FillAndGrain(const Blob& blob);
    void Blend(const Blob& blob);
};

bool WatercolourBlobsRun::Seed(int j, int thr, Blob& blob) {
    const int w = in.width(), h = in.height();
    // Up to kSeedDraws draws; a false return makes the caller skip the blob.
    for (int d = 0; d < kSeedDraws; ++d) {
        int x = rng.RandomInt(w - 1), y = rng.RandomInt(h - 1);
        // In early rounds (below 12 times iterations), each draw retries up to 4 times for a
        // canvas pixel that is still white.
        if (j < 12 * settings.iterations) {
            for (int again = 0; again < 4 && !IsWhite(canvas.row(y) + 3 * x); ++again) {
                x = rng.RandomInt(w - 1);
                y = rng.RandomInt(h - 1);
            }
        }
        const uint8_t* src = in.row(y) + 3 * x;
        const uint8_t* dst = canvas.row(y) + 3 * x;
        int diff = 0;
        for (int ch = 0; ch < 3; ++ch) diff += std::abs(dst[ch] - src[ch]);
        // A white canvas pixel over a photo pixel that is not near white (sum at most 699) is
        // taken at once. From the second draw on, a pixel whose canvas differs from the photo by
        // more than thr is also taken.
        const bool accepted =
            (IsWhite(dst) && src[0] + src[1] + src[2] <= 699) || (d >= 1 && diff > thr);
        if (accepted) {
            blob.x = x;
            blob.y = y;
            for (int ch = 0; ch < 3; ++ch) blob.colour[ch] = src[ch];
            blob.diff = diff;
            return true;
        }
    }
    return false;
}

void WatercolourBlobsRun::Outline(int j, Blob& blob) {
    const int w = in.width(), h = in.height();
    // The march budget shrinks slowly with the round: j 0 gives 1850 and j 5000 gives 1750.
    const int budget0 = (185000 - 2 * j) / 100;
    blob.minX = w;
    blob.minY = h;
    blob.maxX = 0;
    blob.maxY = 0;
    const int* colour = blob.colour;
    int prev = 0;
    for (int i = 0; i < kDirections; ++i) {
        const double fx = dx[i], fy = dy[i];
        int len = 1;
        int budget = budget0;
        while (budget > 0) {
            const int px = blob.x + static_cast<int>(std::floor(fx * len));
            const int py = blob.y + static_cast<int>(std::floor(fy * len));
            // The march also ends at the picture's edge, which bounds it even when negative costs
            // refund budget.
            if (px < 0 || py < 0 || px >= w || py >= h) break;
            blob.minX = std::min(blob.minX, px);
            blob.maxX = std::max(blob.maxX, px);
            blob.minY = std::min(blob.minY, py);
            blob.maxY = std::max(blob.maxY, py);
            const uint8_t* s = in.row(py) + 3 * px;
            const uint8_t* d = canvas.row(py) + 3 * px;
            const int fromPhoto = std::abs(s[0] - colour[0]) + std::abs(s[1] - colour[1]) +
                                  std::abs(s[2] - colour[2]);
            const int fromCanvas = std::abs(d[0] - colour[0]) + std::abs(d[1] - colour[1]) +
                                   std::abs(d[2] - colour[2]);
            // The cost is the photo pixel's distance from the seed colour, reduced a little where
            // the canvas already differs; above 120 it doubles, above 300 it quadruples. For
            // example, fromPhoto 200 and fromCanvas 38 give 198, doubled to 396.
            int k = fromPhoto - fromCanvas / 19;
            if (k > 300)
                k = 4 * k;
            else if (k > 120)
                k = 2 * k;
            // A larger costMul, from a smaller brushSize, ends marches sooner.
            budget = budget - k * costMul;
            ++len;
        }
        // Smooths with the previous direction's length, then applies a small random cut. For
        // example, 30 after 20 gives (120 + 140) / 11 = 23.
        if (prev > 0) len = (4 * len + 7 * prev) / 11;
        len = (len * (100 - rng.RandomInt(6))) / 100;
        prev = len;
        vertices[i] = {blob.x + static_cast<int>(std::floor(fx * len)),
                       blob.y + static_cast<int>(std::floor(fy * len))};
    }
}

void WatercolourBlobsRun::FillAndGrain(const Blob& blob) {
    // Nothing to do when the box is still inverted because Outline visited no pixel.
    if (blob.maxX < blob.minX || blob.maxY < blob.minY) return;
    const size_t bytes = static_cast<size_t>(blob.maxX - blob.minX + 1) * 3;
    // The layer first takes the canvas inside the box, so Blend leaves box pixels outside the
    // polygon close to what they were.
    for (int y = blob.minY; y <= blob.maxY; ++y)
        std::copy_n(canvas.row(y) + 3 * blob.minX, bytes, c.row(y) + 3 * blob.minX);
    // The colour constructor takes R, G, B, so the stored B, G, R values are passed in reverse.
    const Colour fill = RgbColour(blob.colour[2], blob.colour[1], blob.colour[0]);
    Canvas painter(c);
    painter.pen.colour = fill;
    painter.brush.colour = fill;
    painter.Polygon(vertices);
    // Small blobs, with a width-plus-height spread of 19 or less, stay flat with no grain.
    if (std::abs(blob.minX - blob.maxX) + std::abs(blob.minY - blob.maxY) <= 19) return;
    const int* colour = blob.colour;
    for (int py = blob.minY; py <= blob.maxY; ++py) {
        uint8_t* row = c.row(py);
        const uint8_t* paperRow = paper.RowUnder(py);
        for (int px = blob.minX; px <= blob.maxX; ++px) {
            uint8_t* p = row + 3 * px;
            // Grain goes only to pixels exactly equal to the seed colour, as the polygon fill
            // leaves them.
            if (p[0] != colour[0] || p[1] != colour[1] || p[2] != colour[2]) continue;
            // The paper column is offset by the seed's red value, so blobs of different red read
            // different columns.
            const int shift = paper.GrainInRow(paperRow, px + colour[2], kBlobGrainStrength);
            for (int ch = 0; ch < 3; ++ch)
                p[ch] = static_cast<uint8_t>(Clamp255(colour[ch] + shift));
        }
    }
}

// The blend draws one number per pixel, columns outer; the numbers are drawn
// in that order first and the pixels then visited row by row.
void WatercolourBlobsRun::Blend(const Blob& blob) {
    // Drawn before the empty-box check, so the generator advances for every blob. A larger seed
    // difference narrows the range, and diff 765 leaves a bound of 0.
    const int f0 = rng.RandomInt(30 - (30 * blob.diff) / 765);
    if (blob.maxX < blob.minX || blob.maxY < blob.minY) return;
    const int bw = blob.maxX - blob.minX + 1, bh = blob.maxY - blob.minY + 1;
    // Column-major table: column i, row k sits at i * bh + k.
    blendDraws.resize(static_cast<size_t>(bw) * static_cast<size_t>(bh));
    for (int i = 0; i < bw; ++i) {
        int* column = blendDraws.data() + static_cast<size_t>(i) * bh;
        for (int k = 0; k < bh; ++k) column[k] = rng.RandomInt(5);
    }
    for (int py = blob.minY; py <= blob.maxY; ++py) {
        uint8_t* dst = canvas.row(py);
        const uint8_t* layer = c.row(py);
        const int dy2 = (py - blob.y) * (py - blob.y);
        // Row offset into the column-major table; each column step adds bh.
        const int* draws = blendDraws.data() + (py - blob.minY);
        for (int px = blob.minX; px <= blob.maxX; ++px) {
            const int d2 = dy2 + (px - blob.x) * (px - blob.x);
            const int distance = static_cast<int>(std::floor(std::sqrt(static_cast<double>(d2))));
            // The canvas weight f grows with distance from the seed, so the blob is strongest at
            // its centre. For example, f0 10, distance 60 and draw 2 give 27, which keeps 73
            // percent of the layer. The cap of 90 gives every box pixel at least 10 percent of the
            // layer.
            const int f = ClampInt(
                f0 + 5 + distance / 6 + draws[static_cast<size_t>(px - blob.minX) * bh], 0, 90);
            uint8_t* p = dst + 3 * px;
            const uint8_t* q = layer + 3 * px;
            for (int ch = 0; ch < 3; ++ch)
                p[ch] = static_cast<uint8_t>((f * p[ch] + (100 - f) * q[ch]) / 100);
        }
    }
}

// Lightens the canvas in HLS and adds a little white (paint-over only).
void Lighten(RasterImage& canvas, int lighten) {
    ParallelRows(0, canvas.height(), canvas.width(), [&](int y) {
        uint8_t* row = canvas.row(y);
        for (int x = 0; x < canvas.width(); ++x) {
            uint8_t* p = row + 3 * x;
            const Hls hls = RgbToHls(p[2], p[1], p[0]);
            int l = hls.l;
            if (lighten > 0) {
                // Extra lightness grows with low saturation, high lightness and a high lighten
                // value. For example, lighten 100, s 120 and l 128 give 61200 / 4962 = 12;
                // lightness is capped at 240.
                int w = (((240 - hls.s) * 2 + (l - 128) / 2) * 255) / ((255 - lighten) * 32 + 2);
                if (w < 0) w = 0;
                l = std::min(l + w, 240);
            }
            const Rgb rgb = HlsToRgb(hls.h, hls.s, l);
            // A flat white offset of a fifth of lighten; lighten 0 adds nothing.
            const int add = lighten / 5;
            p[2] = static_cast<uint8_t>(std::min(rgb.r + add, 255));
            p[1] = static_cast<uint8_t>(std::min(rgb.g + add, 255));
            p[0] = static_cast<uint8_t>(std::min(rgb.b + add, 255));
        }
    });
}

// Multiplies the edge sketch in, weighted by `weight`; its darkest values count as 20.
void MultiplyEdges(RasterImage& canvas, const RasterImage& edges, int weight) {
    const int w = canvas.width();
    ParallelRows(0, canvas.height() - 1, w, [&](int y) {
        uint8_t* row = canvas.row(y);
        const uint8_t* e = edges.row(y);
        for (int x = 0; x < w - 1; ++x) {
            // Mean of the edge bytes, each raised to at least 20.
            const int v = (std::max<int>(e[3 * x], 20) + std::max<int>(e[3 * x + 1], 20) +
                           std::max<int>(e[3 * x + 2], 20)) /
                          3;
            uint8_t* p = row + 3 * x;
            for (int ch = 0; ch < 3; ++ch)
                p[ch] = static_cast<uint8_t>(
                    (p[ch] * (255 - weight) + weight * ((p[ch] * v) / 255)) / 255);
        }
    });
}

}  // namespace

Status RenderWatercolourBlobs(const RasterImage& in, RasterImage& canvas,
                              const WatercolourBlobsSettings& settings, RenderContext& ctx) {
    // The canvas must match the input because both are read at the same coordinates.
    if (in.format() != PixelFormat::Bgr24 || canvas.format() != PixelFormat::Bgr24 ||
        canvas.width() != in.width() || canvas.height() != in.height())
        return Status::Error(
            "The watercolour painting needs a 24-bit canvas of the picture's size.");
    Result<const PaperTextureTable*> paper = WatercolourTextureTable(ctx);
    if (!paper) return paper.status();
    const int w = in.width(), h = in.height();
    // With paintOver, the blobs go over the existing canvas.
    if (!settings.paintOver) canvas.Fill(kWhite);
    LoopReports start(ctx, 1, 2), rounds(ctx, 2, 2);
    start.LetEventsRun(When::kInPreview);
    PseudoRandom& rng = ctx.Random();
    rng.SeedRandom(kWatercolourBlobsSeed);
    // c is initialised from the canvas; costMul 1 is replaced on the next line.
    WatercolourBlobsRun run{in, canvas, canvas, **paper, rng, settings, 1, {}, {}, {}, {}};
    // For example, brushSize 55 gives 11 and brushSize 255 gives 1.
    run.costMul = (255 - settings.brushSize) / 20 + 1;
    for (int i = 0; i < kDirections; ++i) {
        // Angles step by 0.0419, so the 150 directions reach 0.0419 * 149, about 6.24 radians.
        run.dx[i] = static_cast<float>(std::cos(0.0419 * i));
        run.dy[i] = static_cast<float>(std::sin(0.0419 * i));
    }
    start.Report(0, 100);
    RasterImage edges(w, h);
    edges.Fill(kWhite);
    // With edgeIntensity 0 the sketch stays white and MultiplyEdges gets weight 0.
    if (settings.edgeIntensity > 0 && !in.empty())
        EdgeStrokeSketch(in, edges, 50 - settings.edgeIntensity / 8, 210, 15, ctx);
    start.LetEventsRun();

    // About one blob per 40000 pixels, from 1 to 100; for example, 1000 x 800 gives 20. The loop
    // below runs blobs + 1 times per round.
    const int blobs = ClampInt(static_cast<int>((static_cast<int64_t>(w) * h) / 40000), 1, 100);
    // A total of 0 would read as the end of the progress display.
    const int progressTotal = std::max(1, 100 * settings.iterations);
    // There are 75 * iterations + 1 rounds; an empty input paints nothing.
    for (int j = 0; j <= 75 * settings.iterations && !in.empty(); ++j) {
        for (int b = 0; b <= blobs; ++b) {
            const int wt = 2 * (105 - settings.precision);
            // Seed's acceptance threshold, lowered by higher precision; for example, precision 55
            // gives wt 100 and a threshold from 100 upward.
            const int thr = rng.RandomInt(3 * wt) + wt;
            Blob blob;
            if (run.Seed(j, thr, blob)) {
                run.Outline(j, blob);
                run.FillAndGrain(blob);
                run.Blend(blob);
            }
            if (Every(j, kReportRounds)) {
                rounds.Report(j, progressTotal, When::kOutsidePreview);
                rounds.LetEventsRun();
                if (Every(j, kShowRounds)) rounds.ShowGrowing(canvas);
            }
            // Cancellation is checked after every blob and returns with the canvas as painted so
            // far.
            if (rounds.Cancelled()) return Status::Ok();
        }
    }
    // Releases the blob layer before the finishing passes.
    run.c = RasterImage();
    if (settings.paintOver) Lighten(canvas, settings.lighten);
    MultiplyEdges(canvas, edges, settings.edgeIntensity);
    rounds.Finish();
    rounds.ShowPartial(canvas, When::kBusyOutsidePreview);
    return Status::Ok();
}

}  // namespace bv
