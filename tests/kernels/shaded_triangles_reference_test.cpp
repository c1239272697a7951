// The shaded-triangle painter against a plain step-by-step version: every
// attempt as written, whole-picture loops, a fresh tile per test.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

#include "core/tone.h"
#include "kernels/geometric.h"
#include "painting_test_support.h"

namespace bv {
namespace {

using painting_test::NoisePicture;
using painting_test::PhotoCrop;
using painting_test::TestContext;

// A triangle corner: picture coordinates plus a colour that PlainTriangle interpolates along the
// edges and then across each row.
struct PlainVertex {
    int x, y;
    float c[3];  // red, green, blue
};

// Reads one byte of pixel (x, y), where each pixel takes three bytes per row and c picks the byte.
int Ch(const RasterImage& img, int x, int y, int c) {
    return img.row(y)[3 * x + c];
}

// Swaps a zero divisor for 0.001, so a flat edge or an empty span gives a large finite step
// instead of a division by zero.
float NonZero(float v) {
    return v == 0.0f ? 0.001f : v;
}

// The shaded fill: rows from the top vertex down to (not including) the
// lowest one, columns from Round(xl) to Round(xr) - 1.
void PlainTriangle(RasterImage& img, PlainVertex v[3]) {
    // Moves the vertex with the largest y to slot 2, then orders the other two by y, so a is the
    // top, b the middle and c the bottom vertex.
    int lowest = 2;
    if (v[1].y > v[lowest].y) lowest = 1;
    if (v[0].y > v[lowest].y) lowest = 0;
    std::swap(v[lowest], v[2]);
    if (!(v[0].y < v[1].y)) std::swap(v[0], v[1]);
    const PlainVertex a = v[0], b = v[1], c = v[2];
    const float dAC = NonZero(static_cast<float>(c.y - a.y));
    const float dAB = NonZero(static_cast<float>(b.y - a.y));
    // Works out whether the long edge a-c passes left of b at b's row. For a = (0,0), b = (10,5),
    // c = (0,10): 0 * 5 / 10 + 0 = 0 < 10, so the long edge is on the left.
    const bool longLeft = static_cast<float>(c.x - a.x) * dAB / dAC + static_cast<float>(a.x) <
                          static_cast<float>(b.x);
    // l* values follow the long edge a-c and s* values the short edge, first a-b and then b-c;
    // both start at a.
    float lx = static_cast<float>(a.x), sx = lx, lc[3], sc[3], ldx, sdx, lstep[3], sstep[3];
    ldx = static_cast<float>(c.x - a.x) / dAC;
    sdx = static_cast<float>(b.x - a.x) / dAB;
    for (int k = 0; k < 3; ++k) {
        lc[k] = sc[k] = a.c[k];
        lstep[k] = (c.c[k] - a.c[k]) / dAC;
        sstep[k] = (b.c[k] - a.c[k]) / dAB;
    }
    const int w = img.width(), h = img.height();
    // Rows run from a.y up to c.y - 1. Rows above the image are not painted, but the edges still
    // step through them so that later rows stay in line.
    for (int y = a.y; y < c.y; ++y) {
        // When a and b share a row, the huge slope from NonZero is replaced here on the very first
        // row, before it is ever used.
        if (y == b.y) {
            const float dBC = NonZero(static_cast<float>(c.y - b.y));
            sx = static_cast<float>(b.x);
            sdx = static_cast<float>(c.x - b.x) / dBC;
            for (int k = 0; k < 3; ++k) {
                sc[k] = b.c[k];
                sstep[k] = (c.c[k] - b.c[k]) / dBC;
            }
        }
        if (y > h - 1) break;
        if (y >= 0) {
            const float xl = longLeft ? lx : sx, xr = longLeft ? sx : lx;
            const float* cl = longLeft ? lc : sc;
            const float* cr = longLeft ? sc : lc;
            // Adding 1 to the span keeps a single-pixel row from dividing by zero.
            const float span = NonZero(xr - xl + 1.0f);
            float col[3], step[3];
            for (int k = 0; k < 3; ++k) {
                step[k] = (cr[k] - cl[k]) / span;
                col[k] = cl[k];
            }
            int first = 0;
            // When the row starts left of column 0, painting starts at 0 and the colour is first
            // advanced by |xl| steps, as if the clipped pixels had been painted.
            if (xl >= 0.0f)
                first = static_cast<int>(std::nearbyint(xl));
            else
                for (int k = 0; k < 3; ++k) col[k] = cl[k] + step[k] * std::fabs(xl);
            // Ends at Round(xr) - 1, or at the last column when the span runs past the right edge.
            const int last = xr - 1.0f <= static_cast<float>(w - 1)
                                 ? static_cast<int>(std::nearbyint(xr)) - 1
                                 : w - 1;
            for (int x = first; x <= last; ++x) {
                for (int k = 0; k < 3; ++k) {
                    // Each colour is truncated toward zero and then clamped to 0..255. Byte 2 - k
                    // reverses the 2 - c used when the vertex colour was read, so every byte goes
                    // back to its own position.
                    const int v = std::clamp(static_cast<int>(col[k]), 0, 255);
                    img.row(y)[3 * x + 2 - k] = static_cast<uint8_t>(v);
                    col[k] += step[k];
                }
            }
        }
        lx += ldx;
        sx += sdx;
        for (int k = 0; k < 3; ++k) {
            lc[k] += lstep[k];
            sc[k] += sstep[k];
        }
    }
}

// The painter as written; it stops at the first poll after 800 rejections in a row.
void PlainShadedTriangles(RasterImage& in, RasterImage& out, int t1, int t2, int t5, int t3, int t4,
                          RenderContext& ctx) {
    // A maximum below the minimum is raised to the minimum.
    t4 = std::max(t4, t3);
    const int w = in.width(), h = in.height();
    out = RasterImage(w, h);
    out.Fill(kBlack);
    PseudoRandom& rng = ctx.Random();
    rng.SeedRandom(1969);
    // The detail of each pixel is the difference between its value and the mean of its 8
    // neighbours, summed over the three bytes and divided by 3. Border pixels keep 0.
    std::vector<int> detail(static_cast<size_t>(w) * h, 0);
    for (int y = 1; y <= h - 2; ++y)
        for (int x = 1; x <= w - 2; ++x) {
            int total = 0;
            for (int c = 0; c < 3; ++c) {
                int sum = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        if (dx != 0 || dy != 0) sum += Ch(in, x + dx, y + dy, c);
                total += std::abs(Ch(in, x, y, c) - (sum >> 3));
            }
            detail[static_cast<size_t>(y) * w + x] = total / 3;
        }
    (void)LocalContrast(in, t5 * 2, MeanColour(in), &ctx);
    (void)AdjustBrightness(in, t5 / 8);
    // Attempts per step grow with picture size. For 90 x 70: (0 + 0) / 20 + 2 = 2.
    const int k = (w / 102 + h / 77) / 20 + 2;
    const int total = t2 * 128 + 5000;
    int fails = 0, f = 0;
    bool converged = false;
    for (int step = total; step >= 0; --step) {
        // f grows as step counts down past 7000. With t2 = 4, total = 5512, so at the first step f
        // = 1488 / 1295 = 1, giving f * k + 1 = 3 attempts.
        if (step < 7000) f = (7000 - step) / (1315 - 5 * t2);
        if (step % 100 == 0 && converged) return;
        for (int attempt = 0; attempt < f * k + 1; ++attempt) {
            const int sz =
                step > t2 * 128 + 2000 ? 1000 : std::min(step / 128 + t3 * 2 + 20, t4 * 2 + 20);
            const int half = sz / 2;
            int cx = 0, cy = 0;
            bool made = false;
            // Up to 76 random pixels are tried, looking for one whose detail plus its difference
            // from the output beats a threshold that loosens as step falls. A hit on draw 75 or 76
            // still makes no triangle, but those draws are still taken from the generator.
            for (int draw = 1; draw <= 76; ++draw) {
                cx = rng.RandomInt(w);
                cy = rng.RandomInt(h);
                int score = detail[static_cast<size_t>(cy) * w + cx];
                for (int c = 0; c < 3; ++c)
                    score += std::abs(Ch(in, cx, cy, c) - Ch(out, cx, cy, c));
                if (score > t1 - step / 256) {
                    made = draw <= 74;
                    break;
                }
            }
            if (made) {
                const int e = sz / 16;
                PlainVertex v[3];
                v[0].x = cx;
                v[0].y = cy;
                // Each corner is offset by e - half plus a random draw. For sz = 69: e = 4 and
                // half = 34.
                v[1].x = cx + e + rng.RandomInt(sz - e) - half;
                v[2].x = cx + e + rng.RandomInt(sz - e) - half;
                v[1].y = cy + e + rng.RandomInt(sz - e) - half;
                v[2].y = cy + e + rng.RandomInt(sz - e) - half;
                for (PlainVertex& p : v) {
                    // Held to the far edge of the picture; coloured by the pixel touched.
                    p.x = std::clamp(p.x, 0, w);
                    p.y = std::clamp(p.y, 0, h);
                    for (int c = 0; c < 3; ++c)
                        p.c[c] = static_cast<float>(
                            Ch(in, std::min(p.x, w - 1), std::min(p.y, h - 1), 2 - c));
                }
                // Triangles of size 501 or more go straight onto the output, with no comparison,
                // and they never touch the rejection count.
                if (sz >= 501) {
                    PlainTriangle(out, v);
                } else {
                    const int left = std::max(cx - half, 0), top = std::max(cy - half, 0);
                    const int right = std::min(cx + half, w), bottom = std::min(cy + half, h);
                    // A copy of the output region starting at (left, top), clipped to the picture.
                    // The triangle is drawn onto this copy so it can be judged before it is kept.
                    RasterImage tile(sz, sz);
                    tile.Fill(kBlack);
                    for (int y = top; y < std::min(top + sz, h); ++y)
                        for (int x = left; x < std::min(left + sz, w); ++x)
                            tile.SetPixel(x - left, y - top, out.GetPixel(x, y));
                    for (PlainVertex& p : v) {
                        p.x -= left;
                        p.y -= top;
                    }
                    PlainTriangle(tile, v);
                    int64_t before = 0, after = 0;
                    for (int y = top; y < bottom; ++y)
                        for (int x = left; x < right; ++x)
                            for (int c = 0; c < 3; ++c) {
                                before += std::abs(Ch(in, x, y, c) - Ch(out, x, y, c));
                                after += std::abs(Ch(in, x, y, c) - Ch(tile, x - left, y - top, c));
                            }
                    // The tile is kept only if it improves the error by more than (t1 / 8) * sz.
                    // For t1 = 130 and sz = 69, that is 16 * 69 = 1104.
                    before -= static_cast<int64_t>(t1 / 8) * sz;
                    if (after < before) {
                        for (int y = top; y < std::min(top + sz, h); ++y)
                            for (int x = left; x < std::min(left + sz, w); ++x)
                                out.SetPixel(x, y, tile.GetPixel(x - left, y - top));
                        fails = 0;
                    } else if (++fails > 799) {
                        converged = true;
                    }
                }
            }
            if (attempt % 50 == 0 && converged) return;
        }
    }
}

TEST(ShadedTriangles, MatchesThePlainStepByStepPainter) {
    struct Case {
        RasterImage in;
        PainterSettings s;
    };
    const Case cases[] = {
        {PhotoCrop(180, 260, 90, 70), {130, 4, 10, 15, 180}},
        {PhotoCrop(20, 600, 160, 110), {60, 2, 40, 3, 20}},
        {NoisePicture(47, 39, 11), {200, 1, 0, 40, 10}},
        {NoisePicture(5, 4, 3), {0, 0, 100, 0, 0}},
    };
    for (const Case& c : cases) {
        TestContext a, b;
        RasterImage inFast = c.in, inPlain = c.in, fast = c.in, plain;
        // The fast result starts as the input while the plain one starts empty; each painter
        // replaces its output, so the starting content plays no part.
        ASSERT_TRUE(RenderShadedTriangles(inFast, fast, c.s, {}, a.ctx).ok());
        PlainShadedTriangles(inPlain, plain, c.s.abstraction, c.s.iterations, c.s.contrast,
                             c.s.minimumRadius, c.s.maximumRadius, b.ctx);
        EXPECT_TRUE(fast.SamePixels(plain)) << c.in.width() << " x " << c.in.height();
        // Equal generator states show that both painters drew the same number of random values.
        EXPECT_EQ(a.ctx.Random().state(), b.ctx.Random().state());
    }
}

// The painter starts from black; triangles reaching the picture's far edge
// paint its last column and row like any other.
TEST(ShadedTriangles, LastRowAndColumnArePainted) {
    TestContext t;
    RasterImage in = PhotoCrop(300, 100, 120, 90), out = in;
    ASSERT_TRUE(RenderShadedTriangles(in, out, {130, 2, 10, 15, 180}, {}, t.ctx).ok());
    int blackRight = 0, blackBottom = 0;
    // A pixel equal to kBlack is counted as unpainted.
    for (int y = 0; y < out.height(); ++y) blackRight += out.GetPixel(out.width() - 1, y) == kBlack;
    for (int x = 0; x < out.width(); ++x)
        blackBottom += out.GetPixel(x, out.height() - 1) == kBlack;
    EXPECT_EQ(blackRight, 0);
    EXPECT_EQ(blackBottom, 0);
}

}  // namespace
}  // namespace bv
