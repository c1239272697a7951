#pragma once
// The stroke drawing of code 23 written a second time, plainly and on its own,
// from what the style is meant to do: its own table of turned pencil lines,
// its own loop, its own numbers. It shares nothing with the kernel but the
// picture primitives (scaling, turning, blurring) and the generator, so that a
// wrong number or a wrong step in the kernel shows as a difference.
//
// Only the drawing is modelled (progress, preview and cancellation are not).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/filters.h"
#include "core/geometry.h"
#include "core/pseudo_random.h"
#include "core/raster_image.h"
#include "core/render_context.h"

namespace bv::stroke_sketch_reference {

// The five slot values, slot 2 already raised by one (the iteration count).
struct Slots {
    int threshold = 0;
    int iterations = 0;
    int strokeLength = 0;
    int abstraction = 0;
    int colourIntensity = 0;
};

constexpr int kLineSide = 100;     // each turned line is a 100 x 100 picture
constexpr int kTurnedLines = 360;  // one per degree
constexpr uint32_t kSeed = 1969;   // the drawing seeds the generator with this
constexpr int kPixelsPerStroke = 200;
constexpr int kLengthSteps = 20;  // the stroke length shrinks at 20 evenly spaced strokes
constexpr int kLengthFloor = 10;  // ... by 5 % while it is longer than 10
constexpr int kSmallestStamp = 7;
constexpr int kPaleLimit = 240;  // a stamp pixel is laid when no channel exceeds this

// Entry d: the pencil line turned by d degrees. The curved, thickening stroke
// serves every third degree, the straight line the others; even degrees are
// blurred once; the turned picture is centred on a white 100 x 100 square.
inline std::vector<RasterImage> TurnLines(const RasterImage& straight, const RasterImage& curved) {
    std::vector<RasterImage> lines;
    RenderContext quiet;
    for (int d = 0; d < kTurnedLines; ++d) {
        RasterImage scaled(kLineSide, kLineSide);
        scaled.Fill(kWhite);
        EXPECT_TRUE(ResampleBilinear(d % 3 == 0 ? curved : straight, scaled).ok());
        RasterImage turned;
        EXPECT_TRUE(RotateAboutCentre(scaled, turned, d, quiet).ok());
        if (d % 2 == 0) BoxBlur(turned);
        RasterImage line(kLineSide, kLineSide);
        line.Fill(kWhite);
        const int offsetX = (kLineSide - turned.width()) / 2;
        const int offsetY = (kLineSide - turned.height()) / 2;
        for (int y = 0; y < turned.height(); ++y)
            for (int x = 0; x < turned.width(); ++x) {
                const int tx = x + offsetX, ty = y + offsetY;
                if (tx >= 0 && tx < kLineSide && ty >= 0 && ty < kLineSide)
                    line.SetPixel(tx, ty, turned.GetPixel(x, y));
            }
        lines.push_back(line);
    }
    return lines;
}

// Channels by name: red, green and blue of a pixel.
struct Rgb3 {
    int c[3];  // red, green, blue
};

inline Rgb3 At(const RasterImage& img, int x, int y) {
    const Colour p = img.GetPixel(x, y);
    return {{ColourRed(p), ColourGreen(p), ColourBlue(p)}};
}

inline int Grey(const RasterImage& img, int x, int y) {
    const Rgb3 p = At(img, x, y);
    return (p.c[0] + p.c[1] + p.c[2]) / 3;
}

inline int Heavy(const RasterImage& img, int x, int y) {
    const Rgb3 p = At(img, x, y);
    return (2 * (p.c[0] + p.c[1] + p.c[2])) / 3;
}

// Scales a turned line to size x size and lays it centred on (x, y): each dark
// enough stamp pixel is blended with the drawing by weight, mixed with the
// drawing keep : 1, and shifted by the colour tone.
inline void Lay(RasterImage& dst, const RasterImage& line, int size, int x, int y, int weight,
                const int tone[3], int keep) {
    RasterImage stamp(size, size);
    EXPECT_TRUE(ResampleBilinear(line, stamp).ok());
    for (int j = 0; j < size; ++j)
        for (int i = 0; i < size; ++i) {
            const Rgb3 p = At(stamp, i, j);
            if (p.c[0] > kPaleLimit || p.c[1] > kPaleLimit || p.c[2] > kPaleLimit) continue;
            const int X = x - size / 2 + i, Y = y - size / 2 + j;
            if (X < 0 || X >= dst.width() - 1 || Y < 0 || Y >= dst.height() - 1) continue;
            const Rgb3 d = At(dst, X, Y);
            int out[3];
            for (int c = 0; c < 3; ++c) {
                const int blend = (weight * d.c[c] + (256 - weight) * p.c[c]) / 256;
                const int mixed = (keep * d.c[c] + blend) / (keep + 1);
                out[c] = std::clamp(mixed + tone[c], 0, 255);
            }
            dst.SetPixel(X, Y, RgbColour(out[0], out[1], out[2]));
        }
}

// The drawing of src: dst becomes a white picture of src's size with the
// strokes laid on it. Pictures under 3 x 3 get no strokes; with fewer than 20
// strokes in all the length never shrinks.
inline RasterImage DrawStrokes(const RasterImage& src, const Slots& s,
                               const std::vector<RasterImage>& lines, PseudoRandom& random) {
    const int W = src.width(), H = src.height();
    RasterImage dst(W, H);
    dst.Fill(kWhite);
    random.SeedRandom(kSeed);
    if (W < 3 || H < 3) return dst;

    int length = s.strokeLength;
    const int64_t strokes =
        (static_cast<int64_t>(W) * H / kPixelsPerStroke) * (s.iterations + s.strokeLength / 2);
    const int64_t every = strokes / kLengthSteps;
    for (int64_t n = 0; n <= strokes; ++n) {
        if (every != 0 && n % every == 0 && length > kLengthFloor) length = length * 95 / 100;
        const int x = random.RandomInt(W - 2) + 1;
        const int y = random.RandomInt(H - 2) + 1;

        const int gx = Grey(src, x - 1, y - 1) + Heavy(src, x - 1, y) + Grey(src, x - 1, y + 1) -
                       Grey(src, x + 1, y - 1) - Heavy(src, x + 1, y) - Grey(src, x + 1, y + 1);
        const int gy = Grey(src, x - 1, y - 1) + Heavy(src, x, y - 1) + Grey(src, x + 1, y - 1) -
                       Grey(src, x - 1, y + 1) - Heavy(src, x, y + 1) - Grey(src, x + 1, y + 1);
        const int magnitude = (std::abs(gx) + std::abs(gy)) / 8;
        const double angle = gx == 0 ? 0.0 : std::atan(static_cast<double>(gy) / gx) + 1.5708;
        const int direction = static_cast<int>(std::floor(angle * 57 + random.RandomInt(2)));

        const Rgb3 c = At(src, x, y);
        const int grey = (c.c[0] + c.c[1] + c.c[2]) / 3;
        const int ci = s.colourIntensity;
        if (magnitude >= s.threshold) {
            // Along the edge: longer for a stronger edge.
            const int r = random.RandomInt(length);
            const int size = (length * magnitude) / 170 + r / 2 + kSmallestStamp;
            int tone[3];
            for (int k = 0; k < 3; ++k)
                tone[k] = ((ci * c.c[k] + (255 - ci) * grey) / 255 - 130) / 3;
            Lay(dst, lines[direction], size, x, y, grey, tone, 4);
        } else if (s.abstraction < 255) {
            // Hatching, more likely on dark places and at low abstraction.
            const int r1 = random.RandomInt(256 - grey);
            const int r2 = random.RandomInt(s.abstraction * 8);
            if (r2 <= r1) {
                const int lighter = grey * 108 / 100;
                const int size = random.RandomInt(length) + kSmallestStamp;
                int entry;
                if (random.RandomInt(100) < 15)
                    entry = random.RandomInt(5) + c.c[0] * 138 / 100;
                else if (y % 5 == 0)
                    entry = random.RandomInt(2) + 38;
                else
                    entry = random.RandomInt(2) + 325;
                int tone[3];
                for (int k = 0; k < 3; ++k)
                    tone[k] = ((ci * c.c[k] + (255 - ci) * lighter) / 255 - 115) / 4;
                Lay(dst, lines[entry], size, x, y, lighter, tone, 5);
            }
        }
        random.RandomInt(1000);  // whether to show progress: drawn after every stroke
    }
    return dst;
}

}  // namespace bv::stroke_sketch_reference
