/*
 * Draws one frame of the title strip turning on a cylinder. A table of 361 cosine offsets gives
 * each angle step its output column, and each step copies one strip column there, dimmed the more
 * it faces away. The table is built on the first frame and kept for all later ones.
 */
#include "app/about_cylinder.h"

#include <cmath>
#include <cstring>

namespace bv {

namespace {

// 360 steps of this size cover 0 to pi, the half turn in view.
constexpr double kHalfTurnStep = 0.008726646;  // pi / 360
// Brightness of a column in 1/256: full facing the viewer, kEdgeLight at the rim.
constexpr int kEdgeLight = 96;

}  // namespace

std::array<int, kCylinderAngleSteps + 1> CylinderColumnTable() {
    std::array<int, kCylinderAngleSteps + 1> r{};
    for (int i = 0; i <= kCylinderAngleSteps; ++i)
        r[i] = static_cast<int>(std::floor(std::cos(i * kHalfTurnStep) * kCylinderRadius));
    return r;
}

void DrawCylinderFrame(const RasterImage& strip, int offset, RasterImage& out) {
    const int stripWidth = strip.width();
    // out is reallocated only when its size or format differs, so repeated frames reuse the same
    // buffer.
    if (out.width() != kCylinderFrameWidth || out.height() != strip.height() ||
        out.format() != strip.format())
        out = RasterImage(kCylinderFrameWidth, strip.height(), strip.format());
    // This return also keeps the modulo below from dividing by zero.
    if (stripWidth <= 0) return;
    // Output columns below 5 and above 233 are never written, so clearing first leaves them black
    // (and transparent with four bytes per pixel).
    for (int y = 0; y < out.height(); ++y) std::memset(out.row(y), 0, out.stride());
    static const std::array<int, kCylinderAngleSteps + 1> r = CylinderColumnTable();
    const int bpp = BytesPerPixel(strip.format());
    // Wraps any offset, negative ones too: -1 with a width of 1140 gives 1139.
    const int start = ((offset % stripWidth) + stripWidth) % stripWidth;
    for (int i = 0; i <= kCylinderAngleSteps; ++i) {
        const int x = r[i] + kCylinderCentre;
        // i = 360 (left rim, x = 5) reads column start, and i = 0 (right rim, x = 233) reads start
        // + 360. So the strip reads left to right, and a larger offset moves its content left.
        const int column = (start + kCylinderAngleSteps - i) % stripWidth;
        // sin of the angle: 0 at the rims, 1 in front.
        const double facing = std::sin(i * kHalfTurnStep);
        // light runs from 96 at the rims up to 256 in front, where multiplying and dividing by 256
        // leaves the byte unchanged.
        const int light = kEdgeLight + static_cast<int>(std::lround((256 - kEdgeLight) * facing));
        for (int y = 0; y < out.height(); ++y) {
            const uint8_t* from = strip.row(y) + column * bpp;
            uint8_t* to = out.row(y) + x * bpp;
            for (int c = 0; c < 3; ++c) to[c] = static_cast<uint8_t>(from[c] * light / 256);
            // Alpha is copied undimmed.
            if (bpp == 4) to[3] = from[3];
        }
    }
}

}  // namespace bv
