/*
 * Draws three segmentation styles pixel by pixel, with RefRun carrying the generator, the busy and
 * preview flags and the event count through each. RegionPhase, shared by the region-growing and
 * cartoon styles, grows regions from random seed pixels ring by ring and flood-fills a mask. It
 * then paints each region its mean colour, textured by the paper table when one is given.
 * RegionGrowing and Cartoonify run further passes over the result and end with tone steps. A false
 * return from RegionPhase ends either caller at once, leaving the partial drawing. Abstract
 * instead averages layers of random rectangles and ellipses.
 */
#pragma once
// Plain, serial versions of the segmentation kernels, written straight from
// their description (pixel access by GetPixel/SetPixel, the canvas's own
// flood fill and ellipse, column-by-column loops where the description walks
// columns). The kernels' faster formulations must give the same pixels and
// leave the generator in the same state.
//
// Events are counted as the kernels let them run: once per region iteration
// (outside preview mode), once per merging pass, once per outline column
// (outside preview mode); for the abstract style every 50 shapes and after
// each layer. cancelAtEvent = n sets the cancellation at the n-th of them
// (counted from 1); 0 never.

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

#include "core/arith.h"
#include "core/canvas.h"
#include "core/pseudo_random.h"
#include "core/raster_image.h"
#include "core/render_context.h"
#include "core/tone.h"
#include "kernels/block_contrast.h"
#include "kernels/paper_texture_tables.h"

namespace bv::reference {

// The generator is held by reference and shared with the caller. Busy speeds the tolerance growth
// of later regions when false. Preview skips the region and column events.
struct RefRun {
    PseudoRandom& random;
    bool busy = true;
    bool preview = false;
    int cancelAtEvent = 0;
    int events = 0;
    bool cancelled = false;
    RenderContext* ctx = nullptr;  // told of the cancellation, for the tone steps
    // Cancellation fires only on the event whose count equals cancelAtEvent. Zero never matches,
    // because the count starts at 1.
    void Events() {
        ++events;
        if (events != cancelAtEvent) return;
        cancelled = true;
        if (ctx) ctx->RequestCancel();
    }
};

inline int R(Colour c) {
    return ColourRed(c);
}
inline int G(Colour c) {
    return ColourGreen(c);
}
inline int B(Colour c) {
    return ColourBlue(c);
}

// The flood fill marks region pixels in this colour, and the hole test counts mask pixels whose
// green is 127.
constexpr Colour kRefOrange = RgbColour(255, 127, 0);

// The region colour of out pixel (X, Y).
inline Colour RegionColour(const PaperTextureTable* paper, int t4, int x, int y, int mr, int mg,
                           int mb, int X, int Y) {
    // The cartoon style has no paper, so the region keeps its flat mean.
    if (paper == nullptr) return RgbColour(mr, mg, mb);
    // The paper lookup is offset by the seed point and the mean red, and wraps at 1023 x 767.
    const int t = paper->At((x + mr + X) % 1023, (y + mr + Y) % 767);
    // Adds twice the paper's deviation from its mean, scaled by t4 / 255. For example, mean 128,
    // texel 100 and t4 = 255 give +56.
    const int d = ((paper->mean - t) * 2 * t4) / 255;
    // Channels are capped at 254, so a painted pixel never equals white, which marks unpainted
    // pixels in out.
    return RgbColour(ClampInt(mr + d, 0, 254), ClampInt(mg + d, 0, 254), ClampInt(mb + d, 0, 254));
}

// Returns false when cancelled.
inline bool RegionPhase(const RasterImage& in, RasterImage& out, int t1, int t2, int t4,
                        const PaperTextureTable* paper, RefRun& run) {
    const int W = in.width(), H = in.height();
    const bool cartoon = paper == nullptr;
    out = RasterImage(W, H);
    out.Fill(kWhite);
    RasterImage mask(W, H);
    mask.Fill(kWhite);
    Canvas mc(mask);
    long long iter = 0;
    long long painted = 0;
    // One 140th of the picture's area, at least 1 so the painted check never divides by zero. For
    // example, 100 x 70 gives 50.
    const long long unit140 = std::max(1LL, static_cast<long long>(W) * H / 140);
    while (iter < static_cast<long long>(W + H) * 100 + 1) {
        int x = 0, y = 0;
        bool found = false;
        // Up to 151 draws look for an unpainted pixel whose source is not near white. A failed
        // search ends the phase.
        for (int i = 0; i < 151; ++i) {
            x = run.random.RandomInt(W - 1);
            y = run.random.RandomInt(H - 1);
            const Colour s = in.GetPixel(x, y);
            if (out.GetPixel(x, y) == kWhite && (R(s) < 250 || G(s) < 250 || B(s) < 250)) {
                found = true;
                break;
            }
        }
        if (!found) break;
        // Stops once the painted area, in 140ths of the picture, exceeds t1 / 2. For example, t1 =
        // 50 stops after 26 units.
        if (painted / unit140 > t1 / 2) break;
        const Colour S = in.GetPixel(x, y);
        // The farthest border distance bounds the ring radius.
        const int bigR = std::max({x, W - x, y, H - y});
        // Later regions get a looser tolerance, growing 16 times faster when not busy.
        const long long extra = run.busy ? iter * (t2 + 1) / 512 : iter * (t2 + 1) / 32;
        int r = 1;
        bool stopped = false;
        for (r = 1; r <= bigR; ++r) {
            // Tolerance shrinks as the ring widens, down to t2 / 8 + 1. For example, t2 = 40, r =
            // 5 and no extra give max(5, 35) + 1 = 36.
            const int tol = std::max(t2 / 8, t2 - r) + 1 + static_cast<int>(extra);
            int longest[4] = {0, 0, 0, 0};
            // Outside and painted pixels are skipped without breaking a run. Similar pixels take
            // the seed colour in the mask, and the longest run is kept per side.
            auto visit = [&](int px, int py, int side, int& count) {
                if (px < 0 || py < 0 || px >= W || py >= H) return;
                if (out.GetPixel(px, py) != kWhite) return;
                const Colour c = in.GetPixel(px, py);
                const int diff =
                    std::abs(R(c) - R(S)) + std::abs(G(c) - G(S)) + std::abs(B(c) - B(S));
                if (diff < tol) {
                    mask.SetPixel(px, py, S);
                    ++count;
                    longest[side] = std::max(longest[side], count);
                } else {
                    count = 0;
                }
            };
            // A ring side is walked only when its whole row or column lies inside the picture.
            if (y - r >= 0) {
                int count = 0;
                for (int px = x - r; px <= x + r; ++px) visit(px, y - r, 0, count);
            }
            if (y + r <= H - 1) {
                int count = 0;
                for (int px = x - r; px <= x + r; ++px) visit(px, y + r, 1, count);
            }
            if (x - r >= 0) {
                int count = 0;
                for (int py = y - r; py <= y + r; ++py) visit(x - r, py, 2, count);
            }
            if (x + r <= W - 1) {
                int count = 0;
                for (int py = y - r; py <= y + r; ++py) visit(x + r, py, 3, count);
            }
            const int total = longest[0] + longest[1] + longest[2] + longest[3];
            // Growth stops when the runs total too little: under 4 below radius 20, under 11 from
            // radius 20 on.
            if ((r < 20 && total < 4) || (r >= 20 && total < 11)) {
                stopped = true;
                break;
            }
        }
        // A loop that ran to its end leaves r at bigR + 1, so r is brought back to bigR.
        if (!stopped) r = bigR;
        // The event comes before painting, so a cancellation leaves this region unpainted.
        if (!run.preview) run.Events();
        if (run.cancelled) return false;
        // Regions of radius 3 or less are dropped, though the iteration still counts.
        if (r > 3) {
            mask.SetPixel(x, y, S);
            mc.brush.colour = kRefOrange;
            // Surface mode repaints the seed-coloured area joined to the seed in orange. Marked
            // pixels cut off from the seed therefore stay out of the region.
            mc.FloodFill(x, y, S, FloodFillMode::Surface);
            // The count starts at 1, so the divisions below never divide by zero.
            long long sr = 0, sg = 0, sb = 0, count = 1;
            int minX = INT_MAX, minY = INT_MAX, maxX = INT_MIN, maxY = INT_MIN;
            for (int py = std::max(0, y - r); py <= std::min(H - 1, y + r); ++py)
                for (int px = std::max(0, x - r); px <= std::min(W - 1, x + r); ++px) {
                    if (mask.GetPixel(px, py) != kRefOrange) continue;
                    const Colour c = in.GetPixel(px, py);
                    sr += R(c), sg += G(c), sb += B(c), ++count;
                    minX = std::min(minX, px), maxX = std::max(maxX, px);
                    minY = std::min(minY, py), maxY = std::max(maxY, py);
                }
            int mr, mg, mb;
            if (cartoon) {
                mr = static_cast<int>(std::min<long long>(sr / count, 254));
                mg = static_cast<int>(std::min<long long>(sg / count, 254));
                mb = static_cast<int>(std::min<long long>(sb / count, 254));
            } else {
                // Only the paper style draws this jitter, so the two styles consume the generator
                // differently.
                const int j = run.random.RandomInt(24) - 8;
                mr = Clamp255(static_cast<int>(sr / count) + j);
                mg = Clamp255(static_cast<int>(sg / count) + j);
                mb = Clamp255(static_cast<int>(sb / count) + j);
            }
            // With no orange pixel found, minX stays INT_MAX and nothing is painted.
            for (int py = minY; py <= maxY; ++py)
                for (int px = minX; px <= maxX; ++px)
                    if (mask.GetPixel(px, py) == kRefOrange) {
                        out.SetPixel(px, py, RegionColour(paper, t4, x, y, mr, mg, mb, px, py));
                        ++painted;
                    }
            // A white mask pixel at least 2 inside the box, with more than 7 of its 25 neighbours
            // marked orange, is painted too, so small holes fill.
            for (int py = minY + 2; py <= maxY - 2; ++py)
                for (int px = minX + 2; px <= maxX - 2; ++px) {
                    if (mask.GetPixel(px, py) != kWhite) continue;
                    int n = 0;
                    for (int ny = py - 2; ny <= py + 2; ++ny)
                        for (int nx = px - 2; nx <= px + 2; ++nx)
                            if (G(mask.GetPixel(nx, ny)) == 127) ++n;
                    if (n > 7)
                        out.SetPixel(px, py, RegionColour(paper, t4, x, y, mr, mg, mb, px, py));
                }
            mc.brush.colour = kWhite;
            // Clears the mask one pixel beyond the ring square, removing this region's marks
            // before the next seed.
            mc.FillRect({x - r - 1, y - r - 1, x + r + 1, y + r + 1});
            if (cartoon && run.cancelled) return false;
        }
        ++iter;
    }
    return true;
}

// Codes 8 and 9 with slots t1, t2, t5, t3, t4 (slot order).
inline void RegionGrowing(const RasterImage& in, RasterImage& out, bool watercolour, int t1, int t2,
                          int t5, int t3, int t4, const PaperTextureTable& paper, RefRun& run,
                          RenderContext& ctx) {
    if (!RegionPhase(in, out, t1, t2, t4, &paper, run)) return;
    const int W = in.width(), H = in.height();
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            // Pixels no region reached take the source colour plus the paper texture, capped at
            // 254.
            if (out.GetPixel(x, y) != kWhite) continue;
            const Colour s = in.GetPixel(x, y);
            const int d = ((paper.mean - paper.At(x % 1023, y % 767)) * 2 * t4) / 255;
            out.SetPixel(x, y,
                         RgbColour(ClampInt(R(s) + d, 0, 254), ClampInt(G(s) + d, 0, 254),
                                   ClampInt(B(s) + d, 0, 254)));
        }
    // Columns run outermost, which fixes the order of the random draws. Brightness noise scales
    // with the pixel only in the watercolour style, and t3 = 127 adds no shift.
    for (int x = 0; x < W; ++x)
        for (int y = 0; y < H; ++y) {
            const Colour o = out.GetPixel(x, y);
            const int n = watercolour ? (R(o) + G(o) + B(o)) / 32 : 0;
            const int k = n + run.random.RandomInt(n / 4);
            out.SetPixel(x, y,
                         RgbColour(Clamp255(R(o) + k + t3 - 127), Clamp255(G(o) + k + t3 - 127),
                                   Clamp255(B(o) + k + t3 - 127)));
        }
    // Stops one short of the right and bottom edges so both neighbours exist. The last row and
    // column stay undarkened.
    for (int x = 0; x <= W - 2; ++x)
        for (int y = 0; y <= H - 2; ++y) {
            const Colour s = in.GetPixel(x, y), right = in.GetPixel(x + 1, y),
                         below = in.GetPixel(x, y + 1);
            const int e = std::abs(R(s) - R(right)) + std::abs(G(s) - G(right)) +
                          std::abs(B(s) - B(right)) + std::abs(R(s) - R(below)) +
                          std::abs(G(s) - G(below)) + std::abs(B(s) - B(below));
            // Edge strength, weighted towards dark pixels and capped at 65. For example, e = 80 on
            // grey 100 gives (20 * 256) / 256 = 20.
            const int v = std::min(((e / 4) * (356 - (R(s) + G(s) + B(s)) / 3)) / 256, 65);
            if (v > 4) {
                const Colour o = out.GetPixel(x, y);
                out.SetPixel(x, y,
                             RgbColour(Clamp255(R(o) - v), Clamp255(G(o) - v), Clamp255(B(o) - v)));
            }
        }
    // t5 = 50 leaves the saturation unchanged.
    ASSERT_TRUE(AdjustSaturation(out, (t5 - 50) * 2, ctx).ok());
}

// Code 17 with slots t1, t2, t5, t3, t4 (slot order).
inline void Cartoonify(const RasterImage& in, RasterImage& out, int t1, int t2, int t5, int t3,
                       int t4, RefRun& run, RenderContext& ctx) {
    if (!RegionPhase(in, out, t1, t2, 0, nullptr, run)) return;
    const int W = in.width(), H = in.height();
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const Colour o = out.GetPixel(x, y);
            // Posterises in steps of 12. For example, 100 becomes 9 * 12 = 108, and 254 becomes
            // 276, capped at 255.
            out.SetPixel(x, y,
                         RgbColour(std::min(R(o) / 11 * 12, 255), std::min(G(o) / 11 * 12, 255),
                                   std::min(B(o) / 11 * 12, 255)));
        }
    // Even passes take 2 x 2 blocks from (0, 0) and odd ones from (1, 1), so merges cross the
    // previous block borders.
    for (int i = 0; i < 36; ++i) {
        const int p = i % 2;
        for (int j = 0; j <= H / 2 - 2; ++j)
            for (int k = 0; k <= W / 2 - 2; ++k) {
                const int ax = 2 * k + p, ay = 2 * j + p;
                const Colour a = out.GetPixel(ax, ay);
                const int others[3][2] = {{ax + 1, ay}, {ax, ay + 1}, {ax + 1, ay + 1}};
                std::vector<std::pair<int, int>> joined{{ax, ay}};
                for (const auto& o : others) {
                    const Colour b = out.GetPixel(o[0], o[1]);
                    const int d = std::max(
                        {2 * std::abs(R(b) - R(a)), std::abs(G(b) - G(a)), std::abs(B(b) - B(a))});
                    // A neighbour joins when twice its red difference and its green and blue
                    // differences all stay under brightness / 30 + 15. For example, grey 90 gives
                    // a threshold of 24.
                    if (d < (R(a) + G(a) + B(a)) / 30 + 15) joined.push_back({o[0], o[1]});
                }
                const int n = static_cast<int>(joined.size());
                if (n <= 1) continue;
                int sum[3] = {0, 0, 0};
                for (const auto& q : joined) {
                    const Colour c = out.GetPixel(q.first, q.second);
                    sum[0] += R(c), sum[1] += G(c), sum[2] += B(c);
                }
                int avg[3];
                for (int c = 0; c < 3; ++c)
                    avg[c] = std::min(sum[c] / n + (sum[c] % n > n / 2 ? 1 : 0), 255);
                for (const auto& q : joined)
                    out.SetPixel(q.first, q.second, RgbColour(avg[0], avg[1], avg[2]));
            }
        // One event per pass; a cancellation ends the style after that pass.
        run.Events();
        if (run.cancelled) return;
    }
    ASSERT_TRUE(AdjustBrightness(out, (t5 - 50) * 2).ok());
    // The 3 x 3 box blur runs in place, so upper and left neighbours already hold blurred values.
    // Border pixels keep the source.
    RasterImage P = in;
    for (int y = 1; y <= H - 2; ++y)
        for (int x = 1; x <= W - 2; ++x) {
            int s[3] = {0, 0, 0};
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const Colour c = P.GetPixel(x + dx, y + dy);
                    s[0] += R(c), s[1] += G(c), s[2] += B(c);
                }
            P.SetPixel(x, y, RgbColour(s[0] / 9, s[1] / 9, s[2] / 9));
        }
    for (int x = 1; x <= W - 2; ++x) {
        // The event comes before each column, and cancellation is checked after it, so a column is
        // always finished.
        if (!run.preview) run.Events();
        for (int y = 1; y <= H - 2; ++y) {
            const Colour u = P.GetPixel(x, y - 1), d = P.GetPixel(x, y + 1),
                         l = P.GetPixel(x - 1, y), r = P.GetPixel(x + 1, y);
            const int e =
                std::min((std::abs(R(u) - R(d)) + std::abs(G(u) - G(d)) + std::abs(B(u) - B(d)) +
                          std::abs(R(l) - R(r)) + std::abs(G(l) - G(r)) + std::abs(B(l) - B(r))) /
                             3,
                         255);
            // Darkens by 2e - 1 where the blurred edge strength exceeds 255 - t3.
            if (e > 255 - t3) {
                const Colour o = out.GetPixel(x, y);
                out.SetPixel(x, y,
                             RgbColour(Clamp255(R(o) - 2 * e + 1), Clamp255(G(o) - 2 * e + 1),
                                       Clamp255(B(o) - 2 * e + 1)));
            }
        }
        if (run.cancelled) return;
    }
    // Pixels still exactly white take the source colour, capped at 254.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            if (out.GetPixel(x, y) == kWhite) {
                const Colour s = in.GetPixel(x, y);
                out.SetPixel(
                    x, y, RgbColour(std::min(R(s), 254), std::min(G(s), 254), std::min(B(s), 254)));
            }
    ASSERT_TRUE(BlockContrastPass(out, 50, ctx).ok());
    // Maps t4 = 0 to -100, 127 to 0 and 254 to 100.
    ASSERT_TRUE(AdjustSaturation(out, ((t4 - 127) * 100) / 127, ctx).ok());
}

// Code 29.
inline void Abstract(const RasterImage& in, RasterImage& out, int maxRadius, int iterations, int t5,
                     int t3, int t4, int w0, const MeanColourRgb& mean, RefRun& run,
                     RenderContext& ctx) {
    // Reseeding from the two inputs makes the result independent of the generator's earlier state.
    run.random.SeedRandom(static_cast<uint32_t>(maxRadius + iterations));
    const int W = in.width(), H = in.height();
    std::vector<int> sums(static_cast<size_t>(W) * H * 3, 0);
    RasterImage C(W, H);
    Canvas canvas(C);
    int layers = 0;
    // Draws iterations + 1 layers.
    for (int l = 0; l <= iterations; ++l) {
        C.Fill(kWhite);
        // One shape per 40 x 40 tile, at most 100, and one more from the inclusive loop. A picture
        // narrower or shorter than 40 still gets one shape.
        const int shapes = std::min((W / 40) * (H / 40), 100);
        for (int s = 0; s <= shapes; ++s) {
            // Shapes shrink layer by layer, by 4 per layer, above a floor set by maxRadius and w0.
            const int size = run.random.RandomInt(
                (iterations - l) * 4 + static_cast<int>(std::floor((maxRadius + 1) * w0 / 314.0)));
            const int cx = run.random.RandomInt(W);
            const int cy = run.random.RandomInt(H);
            const Colour colour = in.GetPixel(cx, cy);
            canvas.pen = Pen{colour, 1, PenStyle::Solid};
            canvas.brush = Brush{colour, BrushStyle::Solid};
            const Rect box{cx - size / 2, cy - size / 2, cx + size / 2, cy + size / 2};
            // Every fourth shape, from s = 0, is a filled square and the others are ellipses, all
            // of side 2 * (size / 2).
            if (s % 4 == 0)
                canvas.FillRect(box);
            else
                canvas.Ellipse(box);
            // Cancellation is checked only after the layer, so a cancelled layer is still
            // completed and counted.
            if ((s + 1) % 50 == 0) run.Events();
        }
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const Colour c = C.GetPixel(x, y);
                int* p = &sums[(static_cast<size_t>(y) * W + x) * 3];
                p[0] += R(c), p[1] += G(c), p[2] += B(c);
            }
        ++layers;
        run.Events();
        if (run.cancelled) break;
    }
    out = RasterImage(W, H);
    for (int x = 0; x < W; ++x)
        for (int y = 0; y < H; ++y) {
            const int* p = &sums[(static_cast<size_t>(y) * W + x) * 3];
            out.SetPixel(
                x, y,
                RgbColour(Clamp255(p[0] / layers + t3 - 127), Clamp255(p[1] / layers + t3 - 127),
                          Clamp255(p[2] / layers + t3 - 127)));
        }
    ASSERT_TRUE(LocalContrast(out, t4 / 2, mean, &ctx).ok());
    ASSERT_TRUE(AdjustSaturation(out, (t5 - 50) * 2, ctx).ok());
}

}  // namespace bv::reference
