// The edge-stroke sketch: dark strokes laid along the luminance edges of a picture,
// each stroke a run of pixel pairs on both sides of its edge pixel, fading with length.

#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "core/arith.h"
#include "core/filters.h"
#include "core/finishing_steps.h"
#include "core/grey.h"
#include "core/row_driver.h"

namespace bv {

namespace {

constexpr int kLengthBiasBase = 150;
constexpr int kStrengthScale = 50;
constexpr int kRowsPerRepaint = 20;
constexpr int kProgressTotal = 99;
constexpr int kProgressPhase = 1;
constexpr int kProgressPhaseCount = 2;

// cos and sin of every EdgeDirectionTable angle, so a stroke needs no trigonometry.
struct StrokeDirection {
    double cos;
    double sin;
};
using StrokeDirectionGrid =
    std::array<std::array<StrokeDirection, kEdgeDirectionSide>, kEdgeDirectionSide>;

std::unique_ptr<StrokeDirectionGrid> BuildStrokeDirections() {
    const EdgeDirectionGrid& angles = EdgeDirectionTable();
    auto grid = std::make_unique<StrokeDirectionGrid>();
    for (int i = 0; i < kEdgeDirectionSide; ++i)
        for (int j = 0; j < kEdgeDirectionSide; ++j)
            (*grid)[i][j] = {std::cos(angles[i][j]), std::sin(angles[i][j])};
    return grid;
}

const StrokeDirectionGrid& StrokeDirections() {
    static const std::unique_ptr<StrokeDirectionGrid> grid = BuildStrokeDirections();
    return *grid;
}

// (R * 30 + G * 59 + B * 11) / 100 of the pixels of a row, computed when first asked
// for and kept for the three rows a gradient reads.
class LuminanceRows {
  public:
    explicit LuminanceRows(const RasterImage& src) : src_(src) {
        for (auto& r : rows_) r.resize(static_cast<size_t>(src.width()));
    }

    const uint8_t* Row(int y) {
        const int slot = y % 3;
        if (rowOf_[slot] != y) {
            const int bpp = src_.bytesPerPixel();
            const uint8_t* p = src_.row(y);
            for (size_t x = 0; x < rows_[slot].size(); ++x, p += bpp)
                rows_[slot][x] = static_cast<uint8_t>(GreyLuma(p));
            rowOf_[slot] = y;
        }
        return rows_[slot].data();
    }

  private:
    const RasterImage& src_;
    std::array<std::vector<uint8_t>, 3> rows_;
    std::array<int, 3> rowOf_ = {-1, -1, -1};
};

class StrokePainter {
  public:
    StrokePainter(RasterImage& dst, int threshold, int lengthBias, int strength)
        : dst_(dst),
          directions_(StrokeDirections()),
          threshold_(threshold),
          lengthOffset_((kLengthBiasBase - lengthBias) / 4),
          strength_(strength) {}

    // The strokes of the edge pixels of row y; up, mid and down are luminance rows.
    void Row(int y, const uint8_t* up, const uint8_t* mid, const uint8_t* down) {
        for (int x = 1; x < dst_.width() - 1; ++x) {
            const int gx = ClampInt((up[x - 1] + 2 * mid[x - 1] + down[x - 1] - up[x + 1] -
                                     2 * mid[x + 1] - down[x + 1]) /
                                        4,
                                    -kEdgeGradientLimit, kEdgeGradientLimit);
            const int gy = ClampInt(
                (up[x - 1] + 2 * up[x] + up[x + 1] - down[x - 1] - 2 * down[x] - down[x + 1]) / 4,
                -kEdgeGradientLimit, kEdgeGradientLimit);
            const int f = (std::abs(gx) + std::abs(gy)) / 2;
            if (f < threshold_ || std::abs(std::abs(gx) - std::abs(gy)) <= 1) continue;
            Stroke(x, y, f, directions_[gx + kEdgeGradientLimit][gy + kEdgeGradientLimit]);
        }
    }

  private:
    void Stroke(int x, int y, int f, const StrokeDirection& dir) {
        const int last = (f / 4) * strength_ / kStrengthScale;
        const int start = (f / 2) * strength_ / kStrengthScale - lengthOffset_;
        for (int count = 0; count <= last; ++count) {
            const int d = start - count;
            if (d < 1) break;
            const int dx = static_cast<int>(std::floor(count * dir.cos));
            const int dy = static_cast<int>(std::floor(count * dir.sin));
            Darken(x - dx, y - dy, d);
            Darken(x + dx, y + dy, d);
        }
    }

    // The last column and row are never darkened.
    void Darken(int x, int y, int d) {
        if (x < 0 || x > dst_.width() - 2 || y < 0 || y > dst_.height() - 2) return;
        uint8_t* p = dst_.row(y) + 3 * x;
        for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>(p[c] > d ? p[c] - d : 0);
    }

    RasterImage& dst_;
    const StrokeDirectionGrid& directions_;
    int threshold_;
    int lengthOffset_;
    int strength_;
};

}  // namespace

void EdgeStrokeSketch(const RasterImage& src, RasterImage& dst, int threshold, int lengthBias,
                      int strength, RenderContext& ctx) {
    if (&src == &dst) {  // the strokes are drawn on a fresh white picture
        const RasterImage source = src;
        EdgeStrokeSketch(source, dst, threshold, lengthBias, strength, ctx);
        return;
    }
    const int w = src.width();
    const int h = src.height();
    if (dst.width() != w || dst.height() != h || dst.format() != PixelFormat::Bgr24)
        dst = RasterImage(w, h);
    dst.Fill(kWhite);
    StrokePainter painter(dst, threshold, lengthBias, strength);
    LuminanceRows luma(src);
    // Outside preview mode: progress after every row; every 20th row events, the
    // growing drawing and the cancellation poll.
    const RowCadence cadence = RepaintingRows(kRowsPerRepaint, When::kOutsidePreview);
    RowReports rows(ctx, kProgressPhase, kProgressPhaseCount, cadence, &dst);
    const bool done = SerialRows(
        rows, 1, h - 1,
        [h](int y) {
            return RowProgress{y * 100 / h, kProgressTotal};
        },
        [&](int y) { painter.Row(y, luma.Row(y - 1), luma.Row(y), luma.Row(y + 1)); });
    if (!done) return;
    ApplySoftenAndTexture(dst, ctx);
}

}  // namespace bv
