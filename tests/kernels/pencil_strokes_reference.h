#pragma once
// The oil pastel drawing of code 16 written a second time, plainly and on its
// own, step by step from what the style is meant to do: its own loop, its own
// numbers, every stamp pixel tested against the stamp and the picture's border
// one at a time. It shares nothing with the kernel but the picture primitives
// (scaling, turning, the canvas copies, tone steps, the edge sketch) and the
// generator, so that a wrong number or a wrong step in the kernel shows.
//
// Only the drawing is modelled (progress, preview and cancellation are not).

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>

#include "core/canvas.h"
#include "core/filters.h"
#include "core/geometry.h"
#include "core/pseudo_random.h"
#include "core/raster_image.h"
#include "core/render_context.h"
#include "core/tone.h"

namespace bv::pastel_reference {

struct Inputs {
    std::array<int, 5> slots{};  // s1..s5
    Colour canvasColour = kWhite;
    MeanColourRgb sourceMean{};  // what the local contrast steps blend with
};

constexpr int kContrastStep = 10;  // local contrast before and after, saturation after
constexpr int64_t kMostStamps = 5000000000LL;
constexpr int kMarkBelow = 250;  // a stamp pixel marks when its red is below this
constexpr int kNewTurnEvery = 500;
// The search for a position that differs enough gives up after 16 tries per
// pixel (at least 1024): a picture the drawing already matches ends the strokes.
constexpr int64_t kTriesPerPixel = 16;
constexpr int64_t kFewestTries = 1024;

inline int Red(const RasterImage& img, int x, int y) {
    return ColourRed(img.GetPixel(x, y));
}

inline std::array<int, 3> Channels(const RasterImage& img, int x, int y) {
    const Colour c = img.GetPixel(x, y);
    return {ColourRed(c), ColourGreen(c), ColourBlue(c)};
}

inline int Distance(const std::array<int, 3>& a, const std::array<int, 3>& b) {
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

// The drawing of src into dst; src gets its local contrast raised first, and
// slot 1 is lowered to slot 2 when it is not smaller.
inline void DrawPastel(RasterImage& src, RasterImage& dst, Inputs& in,
                       const RasterImage& pencilImage, RenderContext& ctx) {
    std::array<int, 5>& s = in.slots;
    PseudoRandom& random = ctx.Random();
    // 1.
    ASSERT_TRUE(LocalContrast(src, kContrastStep, in.sourceMean, &ctx).ok());
    const int W = src.width(), H = src.height();
    // 2.
    const int A = (s[4] * 150) / 100 + 640;
    const int T = (255 - s[4]) / 10;
    const int S0 = s[1] + 6;
    // 3.
    if (s[0] >= s[1]) s[0] = s[1];
    // 4.
    const int64_t budget = std::min<int64_t>(
        ((static_cast<int64_t>(W) * H / 2) * s[2] / ((s[1] - s[0]) / 100 + 1)) * 2, kMostStamps);
    int64_t perSize = budget / (static_cast<int64_t>(S0) * S0);
    // 5.
    dst = RasterImage(W, H);
    dst.Fill(in.canvasColour);
    // 6.
    RasterImage K(W, H);
    K.Fill(kWhite);
    EdgeStrokeSketch(src, K, 4, 180, 20, ctx);
    // 7.
    RasterImage P(S0, S0), Q(S0, S0);
    P.Fill(kWhite);
    Canvas(P).StretchDraw({0, 0, S0, S0}, pencilImage);
    Q.Fill(kWhite);
    int hw = P.width() / 2, hh = P.height() / 2;
    // 8.
    const int64_t tries = std::max(kFewestTries, static_cast<int64_t>(W) * H * kTriesPerPixel);
    int size = S0;
    int64_t n = 0;
    for (;;) {
        if (size < s[0] + 5) break;  // 8.1
        ++n;                         // 8.2
        // 8.3
        int x = 0, y = 0;
        bool found = false;
        for (int64_t t = 0; t < tries && !found; ++t) {
            x = random.RandomInt(W);
            y = random.RandomInt(H);
            found = std::abs(Red(src, x, y) - Red(dst, x, y)) >= T;
        }
        if (!found) break;
        // 8.4
        if (n >= perSize) {
            size = size * 90 / 100;
            perSize = budget / (static_cast<int64_t>(size) * size);
            P.SetSize(size, size);
            Q.SetSize(size, size);
            hw = P.width() / 2;
            hh = P.height() / 2;
            n = 0;
        }
        // 8.5
        if (n % kNewTurnEvery == 0) {
            ASSERT_TRUE(ResampleBilinear(pencilImage, P).ok());
            ASSERT_TRUE(RotateAboutCentre(P, Q, random.RandomInt(360), ctx).ok());
            const int pw = P.width(), ph = P.height(), qw = Q.width(), qh = Q.height();
            Canvas(P).CopyRect({0, 0, pw - 1, ph - 1}, Q,
                               {(qw - pw) / 2, (qh - ph) / 2, (qw + pw) / 2, (qh + ph) / 2});
            // Q takes P's size; already of that size, it keeps its pixels (the
            // copy under the stamp below leaves those outside the picture as
            // they are).
            if (qw != pw || qh != ph) Q.SetSize(pw, ph);
            ctx.LetEventsRun();
        }
        auto inside = [&](int X, int Y) { return X > 0 && X < W - 1 && Y > 0 && Y < H - 1; };
        auto marks = [&](int i, int j) { return Red(P, i, j) < kMarkBelow; };
        // 8.6
        std::array<int64_t, 3> sum{0, 0, 0};
        int64_t count = 0;
        for (int j = 0; j < P.height(); ++j)
            for (int i = 0; i < P.width(); ++i)
                if (marks(i, j) && inside(x + i - hw, y + j - hh)) {
                    const std::array<int, 3> c = Channels(src, x + i - hw, y + j - hh);
                    for (int k = 0; k < 3; ++k) sum[k] += c[k];
                    ++count;
                }
        std::array<int, 3> m{0, 0, 0};
        if (count > 0)
            for (int k = 0; k < 3; ++k) m[k] = static_cast<int>(sum[k] / count);
        // 8.7
        Canvas(Q).CopyRect({0, 0, Q.width(), Q.height()}, dst, {x - hw, y - hh, x + hw, y + hh});
        // 8.8
        for (int j = 1; j < Q.height() - 1; ++j)
            for (int i = 1; i < Q.width() - 1; ++i) {
                if (!marks(i, j)) continue;
                const int a = Red(P, i, j);
                const std::array<int, 3> q = Channels(Q, i, j);
                std::array<int, 3> t{};
                for (int k = 0; k < 3; ++k) t[k] = (q[k] * a + m[k] * (255 - a)) >> 8;
                Q.SetPixel(i, j, RgbColour(t[0], t[1], t[2]));
            }
        // 8.9
        int64_t errOld = 0, errNew = 0;
        for (int Y = y - hh; Y <= y + hh - 1; ++Y)
            for (int X = x - hw; X <= x + hw - 1; ++X)
                if (inside(X, Y) && marks(X - x + hw, Y - y + hh))
                    errOld += Distance(Channels(src, X, Y), Channels(dst, X, Y));
        for (int j = 0; j < P.height(); ++j)
            for (int i = 0; i < P.width(); ++i)
                if (marks(i, j) && inside(x + i - hw, y + j - hh))
                    errNew += Distance(Channels(src, x + i - hw, y + j - hh), Channels(Q, i, j));
        // 8.10
        if (errNew < (errOld >> 10) * A) Canvas(dst).Draw(x - hw, y - hh, Q);
    }
    // 9.
    for (int y = 0; y <= H - 2; ++y)
        for (int x = 0; x <= W - 2; ++x) {
            const std::array<int, 3> o = Channels(dst, x, y), c = Channels(src, x, y),
                                     k = Channels(K, x, y);
            const int d = ((std::abs(o[0] - c[0]) + 2 * (255 - k[0])) / 3 +
                           (std::abs(o[1] - c[1]) + 2 * (255 - k[1])) / 3 +
                           (std::abs(o[2] - c[2]) + 2 * (255 - k[2])) / 3) /
                          3;
            std::array<int, 3> out{};
            for (int ch = 0; ch < 3; ++ch) out[ch] = std::clamp(o[ch] - d * s[3] / 300, 0, 255);
            dst.SetPixel(x, y, RgbColour(out[0], out[1], out[2]));
        }
    ASSERT_TRUE(AdjustSaturation(dst, kContrastStep, ctx).ok());
    ASSERT_TRUE(LocalContrast(dst, kContrastStep, in.sourceMean, &ctx).ok());
}

}  // namespace bv::pastel_reference
