/*
 * Slow, literal versions of the median painting, vivify, vignette, sepia blur and sepia kernels,
 * which the tests compare pixel for pixel with the fast kernels. Every reference reads and writes
 * through Px, three bytes per pixel with red at index 2. MedianPaintingPrepare fills d and s, and
 * MedianPainting then consumes them, so the two run in that order. The long routines report
 * progress, let events run and stop on cancellation through the RenderContext, at the same points
 * the fast kernels are expected to use. PatchyPicture supplies inputs with flat patches, ramps and
 * hard edges.
 */
#pragma once
// Plain step-by-step versions of the filter-style kernels, written the way the
// algorithms read (pixel by pixel, columns outer where they say so, one division
// per pixel), to prove that the fast kernels give the same pixels.

#include <algorithm>
#include <cstdlib>

#include "core/canvas.h"
#include "core/filters.h"
#include "core/finishing_steps.h"
#include "core/pseudo_random.h"
#include "core/raster_image.h"
#include "core/render_context.h"
#include "core/tone.h"
#include "kernels/filter_style.h"
#include "support/test_pictures.h"

namespace bv::reference {

using test::RandomPicture;

// Points at the three bytes of pixel (x, y); channel 0 is blue and channel 2 is red, as the sepia
// output order shows. There is no bounds check, so x and y must lie inside the picture.
inline uint8_t* Px(RasterImage& img, int x, int y) {
    return img.row(y) + 3 * x;
}
inline const uint8_t* Px(const RasterImage& img, int x, int y) {
    return img.row(y) + 3 * x;
}
// Clamps any int into 0..255; for example -5 gives 0 and 300 gives 255.
inline int ClampByte(int v) {
    return v < 0 ? 0 : (v > 255 ? 255 : v);
}

// A picture with flat areas, soft gradients and a few hard edges, where the
// merging and the edge rules all come into play.
inline RasterImage PatchyPicture(int w, int h, uint32_t seed) {
    PseudoRandom random(seed);
    RasterImage img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // band steps through 0, 1 and 2 every 5 columns and 7 rows, so steps of 70 between
            // bands give hard edges, and (x + y) % 9 adds a soft ramp inside each patch.
            const int band = (x / 5 + y / 7) % 3;
            const int base = 60 + 70 * band + (x + y) % 9;
            uint8_t* p = Px(img, x, y);
            // Blue sits 30 below the base and red 25 above it, each with a little noise from the
            // shared generator; the clamp keeps the sum a byte.
            p[0] = static_cast<uint8_t>(ClampByte(base - 30 + random.RandomInt(7)));
            p[1] = static_cast<uint8_t>(ClampByte(base + random.RandomInt(7)));
            p[2] = static_cast<uint8_t>(ClampByte(base + 25 + random.RandomInt(7)));
        }
    return img;
}

// ---- code 6 ----------------------------------------------------------------

inline void MedianPaintingPrepare(const RasterImage& source, RasterImage& d, RasterImage& s,
                                  int brushSize, int phase, int phaseCount, RenderContext& ctx) {
    // s stays an untouched copy of the source, and d holds the box blur. That blur is what remains
    // in d when the median filter is cancelled, as the fallback test checks; the sharpen runs in
    // either case.
    s = source;
    d = source;
    BoxBlur(d);
    MedianFilter(s, d, brushSize + 1, phase, phaseCount, ctx);
    SharpenFilter(d);
}

// The distance is the largest channel difference with red doubled, so a red difference of 4 counts
// as 8 and beats a green difference of 7.
inline int MedianPaintingDistance(const uint8_t* p, const uint8_t* q) {
    return std::max({2 * std::abs(q[2] - p[2]), std::abs(q[1] - p[1]), std::abs(q[0] - p[0])});
}

// Runs t5 + 1 passes, each merging 2 x 2 blocks into their rounded mean. Even passes use blocks
// starting at (0, 0) and odd passes use blocks starting at (1, 1). Progress, events and the cancel
// check happen only outside preview mode; a cancel sets cancelled and leaves s as far as the
// passes got.
inline void MedianPaintingPasses(RasterImage& s, int t1, int t5, int phase, int phaseCount,
                                 RenderContext& ctx, bool& cancelled) {
    const int w = s.width();
    const int h = s.height();
    for (int pass = 0; pass <= t5; ++pass) {
        const int o = pass % 2;
        if (!ctx.PreviewMode()) {
            ctx.ReportProgress(pass, t5, phase, phaseCount);
            ctx.LetEventsRun();
            if (ctx.CancelRequested()) {
                cancelled = true;
                return;
            }
        }
        // Pictures of 3 pixels or fewer on a side are never merged, but each pass still goes
        // through the progress and cancel check.
        if (h <= 3 || w <= 3) continue;
        // With h = 6, k runs 0..1, so even passes cover rows 0..3 and odd passes cover rows 1..4;
        // the last row and column are never part of a block.
        for (int k = 0; k <= h / 2 - 2; ++k) {
            for (int i = 0; i <= w / 2 - 2; ++i) {
                const int y = 2 * k + o;
                const int x = 2 * i + o;
                uint8_t* pix[4] = {Px(s, x, y), Px(s, x + 1, y), Px(s, x, y + 1),
                                   Px(s, x + 1, y + 1)};
                const uint8_t* p = pix[0];
                // The limit grows with the brightness of the top-left pixel, e.g. a channel sum of
                // 300 gives t1 - 15. With t1 = 0, any sum below 780 gives a limit of 0 or less,
                // and because the test is strict, nothing merges.
                const int limit = t1 + (p[2] + p[1] + p[0]) / 30 - 25;
                // The top-left pixel is always in the mean, and each other pixel joins only if it
                // is close to that pixel, not to the others.
                bool marked[4] = {true, false, false, false};
                int n = 1;
                int sums[3] = {p[0], p[1], p[2]};
                for (int j = 1; j < 4; ++j) {
                    if (MedianPaintingDistance(p, pix[j]) < limit) {
                        marked[j] = true;
                        ++n;
                        for (int c = 0; c < 3; ++c) sums[c] += pix[j][c];
                    }
                }
                // A block in which no neighbour joined keeps its pixels as they are.
                if (n < 2) continue;
                for (int c = 0; c < 3; ++c) {
                    int mean = sums[c] / n;
                    // Rounds up only when the remainder is above half of n, so exact halves round
                    // down. For example, n = 4 with sum 42 gives 10, and n = 4 with sum 43 gives
                    // 11.
                    if (sums[c] % n > n / 2) mean += 1;
                    mean = std::min(mean, 255);
                    for (int j = 0; j < 4; ++j)
                        if (marked[j]) pix[j][c] = static_cast<uint8_t>(mean);
                }
            }
        }
    }
}

inline void MedianPainting(RasterImage& d, RasterImage& s, const MedianPaintingSettings& st,
                           const MeanColourRgb& mean, int phase, int phaseCount,
                           RenderContext& ctx) {
    // s starts white, so a cancel before the copy at the later line leaves a white painting.
    s = RasterImage(d.width(), d.height());
    s.Fill(kWhite);
    SmoothFilter(d);
    (void)AdjustSaturation(d, 15, ctx);
    ctx.LetEventsRun();
    if (ctx.CancelRequested()) return;
    (void)LocalContrast(d, 25, mean, &ctx);
    ctx.LetEventsRun();
    if (ctx.CancelRequested()) return;
    s = d;
    bool cancelled = false;
    // colourBlending becomes the merge limit base t1, and effectStrength becomes t5, giving
    // effectStrength + 1 passes.
    MedianPaintingPasses(s, st.colourBlending, st.effectStrength, phase, phaseCount, ctx,
                         cancelled);
    if (cancelled) return;
    // Both loops start at 1 and end at size - 1, so only row 0 and column 0 escape the shift.
    // darkenLighten 127 changes nothing, and 140 adds 13.
    for (int y = 1; y <= s.height() - 1; ++y)
        for (int x = 1; x <= s.width() - 1; ++x)
            for (int c = 0; c < 3; ++c)
                Px(s, x, y)[c] =
                    static_cast<uint8_t>(ClampByte(Px(s, x, y)[c] + st.darkenLighten - 127));
    if (ctx.Finishing().softenEdges) SmoothFilter(s);
    for (int i = 0; i < 3; ++i) SharpenFilter(s);
    ApplyTextureStep(s, ctx);
}

// ---- code 12 ---------------------------------------------------------------

inline void Vivify(RasterImage& in, RasterImage& out, const VivifySettings& st,
                   const MeanColourRgb& mean, RenderContext& ctx) {
    const int w = in.width();
    const int h = in.height();
    // Every pixel of out is written: the first loop covers all but the last column and row, and
    // the second loop covers those.
    out = RasterImage(w, h);
    out.Fill(kWhite);
    ctx.ReportProgress(0, w, 1, 1);
    // Local contrast works on in itself, at half the setting and only for contrast above 1, which
    // is why the tests compare in as well.
    if (st.contrast > 1) (void)LocalContrast(in, st.contrast / 2, mean, &ctx);
    // Columns are the outer loop, and progress is reported every 20 columns.
    for (int x = 0; x <= w - 2; ++x) {
        for (int y = 0; y <= h - 2; ++y) {
            const uint8_t* p = Px(in, x, y);
            const uint8_t* r = Px(in, x + 1, y);
            const uint8_t* b = Px(in, x, y + 1);
            int t = 0;
            // t adds the differences to the right and lower neighbours over all three channels, at
            // most 6 * 255.
            for (int c = 0; c < 3; ++c) t += std::abs(p[c] - r[c]) + std::abs(p[c] - b[c]);
            // m grows with the edge strength, is larger on darker pixels, and is divided by 256 -
            // edgeIntensity, so edgeIntensity 255 divides by 1. A black pixel beside a 200 grey
            // gives t = 600 and m = 150 * 256.
            const int m = ((t / 4) * (256 - (p[2] + p[1] + p[0]) / 3)) / (256 - st.edgeIntensity);
            uint8_t* o = Px(out, x, y);
            for (int c = 0; c < 3; ++c) {
                // Pixels below the threshold are flat and only shift by darkenLighten - 127. Edge
                // pixels are scaled by (255 - m) / 255, and m of 255 or more gives black. With
                // threshold 0 every pixel takes the edge rule.
                if (m < st.edgeThreshold)
                    o[c] = static_cast<uint8_t>(ClampByte(p[c] + st.darkenLighten - 127));
                else
                    o[c] = static_cast<uint8_t>((std::max(255 - m, 0) * p[c]) / 255);
            }
        }
        if (x % 20 == 0) ctx.ReportProgress(x, w, 1, 1);
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The last column and the last row have no right or lower neighbour, so they always
            // take the flat shift from in.
            if (x != w - 1 && y != h - 1) continue;
            for (int c = 0; c < 3; ++c)
                Px(out, x, y)[c] =
                    static_cast<uint8_t>(ClampByte(Px(in, x, y)[c] + st.darkenLighten - 127));
        }
    (void)AdjustSaturation(out, (st.colourIntensity - 50) * 2, ctx);
    if (st.colourIntensity > 50) (void)ColourBoost(out, out);
    ctx.ReportProgress(100, 100, 1, 1);
}

// ---- code 19 ---------------------------------------------------------------

// The darkened corners drawn as written: a white picture, ellipse outlines
// with a 2-pixel pen growing outwards, then every channel times it / 256.
inline void Vignette(RasterImage& img) {
    const int W = img.width();
    const int H = img.height();
    RasterImage v(W, H);
    v.Fill(kWhite);
    // r is half the longer side. For a 1 x 1 picture r is 0, no ring is drawn and v stays white,
    // so each channel becomes c * 255 / 256, e.g. 200 gives 199.
    const int r = std::max(W, H) / 2;
    Canvas canvas(v);
    canvas.brush.style = BrushStyle::Clear;
    canvas.pen.width = 2;
    for (int i = 0; i <= r && r > 0; ++i) {
        // The grey falls from 255 at i = 0 and reaches 0 at i = 10r / 16, after which rings are
        // black. With r = 20 and i = 5 it is (20 - 8) * 255 / 20 = 153.
        const int a = ((r - (16 * i) / 10) * 255) / r;
        canvas.pen.colour = a < 0 ? kBlack : RgbColour(a, a, a);
        // Each ring's rectangle grows by i on every side, and later, darker rings are drawn over
        // earlier ones near the corners.
        canvas.Ellipse(Rect{-i, -i, W + i, H + i});
    }
    // Dividing by 256 means even white under a white v drops to 254.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            for (int c = 0; c < 3; ++c)
                Px(img, x, y)[c] = static_cast<uint8_t>((Px(img, x, y)[c] * Px(v, x, y)[c]) / 256);
}

// One blur pass in the order written: interior, top row, bottom row, left
// column, right column, each pixel reading the picture as it stands.
inline void SepiaBlur(RasterImage& img, int w) {
    const int W = img.width();
    const int H = img.height();
    // Pictures under 2 pixels on a side stay unchanged. The four corner pixels are never written
    // by any of the loops below.
    if (W < 2 || H < 2) return;
    // All reads go to the picture being written, so each pixel sees neighbours above and to the
    // left that this pass has already blurred; the fast pass must keep that order to match.
    auto v = [&](int x, int y, int c) -> int { return Px(img, x, y)[c]; };
    auto set = [&](int x, int y, int c, int value) {
        Px(img, x, y)[c] = static_cast<uint8_t>(value);
    };
    for (int c = 0; c < 3; ++c) {
        for (int y = 1; y <= H - 2; ++y)
            for (int x = 1; x <= W - 2; ++x) {
                int sum = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        if (dx != 0 || dy != 0) sum += v(x + dx, y + dy, c);
                set(x, y, c, (sum + w * v(x, y, c)) / (w + 8));
            }
        // Edge pixels have 5 neighbours and divide by w + 5; the inner row they read has already
        // been blurred by the interior loop.
        for (int x = 1; x <= W - 2; ++x) {
            const int sum =
                v(x - 1, 0, c) + v(x + 1, 0, c) + v(x - 1, 1, c) + v(x, 1, c) + v(x + 1, 1, c);
            set(x, 0, c, (sum + w * v(x, 0, c)) / (w + 5));
        }
        for (int x = 1; x <= W - 2; ++x) {
            const int b = H - 1;
            const int sum = v(x - 1, b, c) + v(x + 1, b, c) + v(x - 1, b - 1, c) + v(x, b - 1, c) +
                            v(x + 1, b - 1, c);
            set(x, b, c, (sum + w * v(x, b, c)) / (w + 5));
        }
        for (int y = 1; y <= H - 2; ++y) {
            const int sum =
                v(0, y - 1, c) + v(0, y + 1, c) + v(1, y - 1, c) + v(1, y, c) + v(1, y + 1, c);
            set(0, y, c, (sum + w * v(0, y, c)) / (w + 5));
        }
        for (int y = 1; y <= H - 2; ++y) {
            const int r = W - 1;
            const int sum = v(r, y - 1, c) + v(r, y + 1, c) + v(r - 1, y - 1, c) + v(r - 1, y, c) +
                            v(r - 1, y + 1, c);
            set(r, y, c, (sum + w * v(r, y, c)) / (w + 5));
        }
    }
}

inline void Sepia(RasterImage& in, RasterImage& out, const RasterImage& paper,
                  const SepiaSettings& st, RenderContext& ctx) {
    const int W = in.width();
    const int H = in.height();
    // The vignette darkens in itself, and only outside preview mode.
    if (!ctx.PreviewMode()) Vignette(in);
    out = RasterImage(W, H);
    out.Fill(kWhite);
    // More blur lowers the centre weight and adds passes: blur 0 and 9 give 1 pass, 10 gives 2,
    // 127 gives 13 and 255 gives 26.
    const int w = 255 - st.blur;
    const int passes = st.blur / 10 + 1;
    for (int k = 0; k < passes; ++k) {
        // One event call before each pass, and one more per column below, so a picture W wide sees
        // passes + W calls.
        ctx.LetEventsRun();
        SepiaBlur(in, w);
    }
    const int pw = paper.width();
    const int ph = paper.height();
    for (int x = 0; x <= W - 1; ++x) {
        for (int y = 0; y <= H - 1; ++y) {
            const uint8_t* p = Px(in, x, y);
            // The paper is tiled with periods pw - 1 and ph - 1, so its last column and row are
            // never read; only its red channel is used.
            const int paperRed = Px(paper, x % (pw - 1), y % (ph - 1))[2];
            // e shifts every channel by (190 - paper red) * paperDefects / 50. Red 90 with defects
            // 100 adds 200, red 250 takes away 120, and defects 0 gives 0.
            const int e = ((190 - paperRed) * st.paperDefects) / 50;
            const int f = ClampByte(p[2] + e);
            const int g = ClampByte(p[1] + e);
            const int b = ClampByte(p[0] + e);
            // Per-mille sepia weights applied to the shifted channels and capped at 255; s is
            // stored in blue, green, red order to line up with c.
            const int sR = std::min((420 * f + 769 * g + 189 * b) / 1000, 255);
            const int sG = std::min((349 * f + 686 * g + 168 * b) / 1000, 255);
            const int sB = std::min((272 * f + 534 * g + 131 * b) / 1000, 255);
            const int s[3] = {sB, sG, sR};
            const int v = (f + g + b) / 3;
            uint8_t* o = Px(out, x, y);
            for (int c = 0; c < 3; ++c) {
                // strength mixes the sepia tone with the unshifted pixel p. The sepia setting then
                // mixes that with the grey v, and the darkenLighten shift and a clamp follow.
                // Strength 0, sepia 255 and darkenLighten 127 give back p.
                int oc = (s[c] * st.strength) / 255 + (p[c] * (255 - st.strength)) / 255;
                oc = ClampByte((oc * st.sepia) / 255 + st.darkenLighten +
                               (v * (255 - st.sepia)) / 255 - 127);
                o[c] = static_cast<uint8_t>(oc);
            }
        }
        // One event call per column, after the column is done.
        ctx.LetEventsRun();
    }
}

}  // namespace bv::reference
