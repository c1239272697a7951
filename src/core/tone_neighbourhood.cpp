// Tone steps that look at a pixel's neighbourhood: LocalContrast (9 x 9 mean) and
// AdaptiveContrast (16 pixels of the 5 x 5 window).

#include <algorithm>
#include <vector>

#include "core/arith.h"
#include "core/canvas.h"
#include "core/parallel_rows.h"
#include "core/tone.h"
#include "core/tone_internal.h"

namespace bv {

using tone_internal::CheckBgr24;
using tone_internal::CheckRange;
using tone_internal::Fail;

namespace {

// LocalContrast: the block is 9 x 9 pixels of the padded image, the margin 9 pixels.
constexpr int kPadMargin = 9;
constexpr int kBlockSize = 9;
constexpr int kBlockOffset = 5;        // block corner relative to the output pixel
constexpr int kNeighbourCount = 80;    // block pixels without the centre
constexpr int kEventRowInterval = 25;  // rows between event-loop runs while busy
// Each LocalContrast pixel reads nine rows: weigh it so that bands go parallel.
constexpr long long kLocalContrastPixelCost = 4;

// AdaptiveContrast: 5 x 5 window without its centre column and main diagonal,
// whose 16-pixel sum is divided by 24.
constexpr int kAdaptiveBorder = 2;
constexpr int kAdaptiveDivisor = 24;
constexpr int kAdaptiveLimit = 255;  // v < 256 keeps the divisor 256 - v positive

// The image drawn four times onto a black picture 18 pixels larger, at (0, 0),
// (9, 0), (0, 9) and (9, 9): the image itself from (9, 9) on, its first nine
// columns and rows repeated in the left and top margins, black where no copy reaches.
RasterImage BuildPaddedImage(const RasterImage& img) {
    RasterImage padded(img.width() + 2 * kPadMargin, img.height() + 2 * kPadMargin);
    Canvas canvas(padded);
    canvas.Draw(0, 0, img);
    canvas.Draw(kPadMargin, 0, img);
    canvas.Draw(0, kPadMargin, img);
    canvas.Draw(kPadMargin, kPadMargin, img);
    return padded;
}

struct LocalContrastParams {
    int v;
    MeanColourRgb meanBgr;  // memory order: blue, green, red
};

// One output row y of LocalContrast. Column sums over the block's nine rows are
// formed once, then the 9-wide block sum slides along the row.
void LocalContrastRow(const RasterImage& padded, RasterImage& img, int y,
                      const LocalContrastParams& p, std::vector<int>& colSums) {
    const int outWidth = img.width() - 1;  // the last column keeps its value
    const int firstCol = kBlockOffset;
    const int lastCol = outWidth - 1 + kBlockOffset + kBlockSize - 1;
    colSums.assign(3 * static_cast<size_t>(padded.width()), 0);
    for (int r = 0; r < kBlockSize; ++r) {
        const uint8_t* src = padded.row(y + kBlockOffset + r);
        for (int i = 3 * firstCol; i < 3 * (lastCol + 1); ++i) colSums[i] += src[i];
    }
    int sums[3] = {0, 0, 0};
    for (int col = firstCol; col < firstCol + kBlockSize; ++col)
        for (int c = 0; c < 3; ++c) sums[c] += colSums[3 * col + c];
    const uint8_t* centre = padded.row(y + kPadMargin) + 3 * kPadMargin;
    uint8_t* out = img.row(y);
    for (int x = 0; x < outWidth; ++x) {
        for (int c = 0; c < 3; ++c) {
            const int value = centre[3 * x + c];
            const int64_t local = (sums[c] - value) / kNeighbourCount;
            const int64_t mean = (2 * local + p.meanBgr[c]) / 3;
            const int64_t result = value + p.v * (value - mean) / 100;
            out[3 * x + c] = static_cast<uint8_t>(std::clamp<int64_t>(result, 0, 255));
        }
        if (x + 1 < outWidth) {
            const int leaving = 3 * (x + kBlockOffset);
            const int entering = 3 * (x + kBlockOffset + kBlockSize);
            for (int c = 0; c < 3; ++c) sums[c] += colSums[entering + c] - colSums[leaving + c];
        }
    }
}

void LocalContrastRows(const RasterImage& padded, RasterImage& img, int from, int to,
                       const LocalContrastParams& p) {
    ParallelRows(from, to, img.width() * kLocalContrastPixelCost, [&](int y) {
        std::vector<int> colSums;
        LocalContrastRow(padded, img, y, p, colSums);
    });
}

// The 16 window offsets (dx, dy): dx, dy in -2..2 with dx != 0 and dx != dy.
constexpr std::array<std::array<int, 2>, 16> AdaptiveOffsets() {
    std::array<std::array<int, 2>, 16> offsets{};
    int n = 0;
    for (int dy = -kAdaptiveBorder; dy <= kAdaptiveBorder; ++dy)
        for (int dx = -kAdaptiveBorder; dx <= kAdaptiveBorder; ++dx)
            if (dx != 0 && dx != dy) offsets[n++] = {dx, dy};
    return offsets;
}
constexpr auto kAdaptiveOffsets = AdaptiveOffsets();

// Row y of AdaptiveContrast, left to right. src and dst may be the same image: then
// the pixels to the left in this row and the rows above already hold new values.
void AdaptiveContrastRow(const RasterImage& src, RasterImage& dst, int y, int divisor) {
    const int w = src.width();
    const uint8_t* rows[2 * kAdaptiveBorder + 1];
    for (int j = 0; j <= 2 * kAdaptiveBorder; ++j) rows[j] = src.row(y + j - kAdaptiveBorder);
    for (int x = kAdaptiveBorder; x < w - kAdaptiveBorder; ++x) {
        int sums[3] = {0, 0, 0};
        for (const auto& [dx, dy] : kAdaptiveOffsets) {
            const uint8_t* q = rows[dy + kAdaptiveBorder] + 3 * (x + dx);
            sums[0] += q[0];
            sums[1] += q[1];
            sums[2] += q[2];
        }
        const uint8_t* centre = rows[kAdaptiveBorder] + 3 * x;
        int means[3];
        int deviation = 0;
        for (int c = 0; c < 3; ++c) {
            means[c] = sums[c] / kAdaptiveDivisor;
            deviation += centre[c] - means[c];
        }
        const int d = std::abs(deviation) / 3;
        int result[3];
        for (int c = 0; c < 3; ++c)
            result[c] = Clamp255(centre[c] + (centre[c] - means[c]) * d / divisor);
        uint8_t* out = dst.row(y) + 3 * x;
        for (int c = 0; c < 3; ++c) out[c] = static_cast<uint8_t>(result[c]);
    }
}

}  // namespace

Status LocalContrast(RasterImage& img, int v, const MeanColourRgb& sourceMeanColour,
                     RenderContext* ctx) {
    constexpr const char* kOp = "LocalContrast";
    if (Status s = CheckBgr24(kOp, img); !s) return s;
    if (Status s = CheckRange(kOp, "v", v, -kToneStrengthLimit, kToneStrengthLimit); !s) return s;
    for (int64_t m : sourceMeanColour)
        if (m < 0 || m > 255) return Fail(kOp, "the mean colour must be made of levels 0..255");
    if (img.width() < 2 || img.height() < 2) return Status::Ok();  // only the kept edges

    const RasterImage padded = BuildPaddedImage(img);
    const LocalContrastParams params{
        v, {sourceMeanColour[2], sourceMeanColour[1], sourceMeanColour[0]}};
    const int lastRow = img.height() - 1;  // exclusive: the last row keeps its value
    const bool busy = ctx != nullptr && ctx->State().busy;
    if (!busy) {
        LocalContrastRows(padded, img, 0, lastRow, params);
        return Status::Ok();
    }
    for (int from = 0; from < lastRow; from += kEventRowInterval) {
        ctx->LetEventsRun();
        LocalContrastRows(padded, img, from, std::min(lastRow, from + kEventRowInterval), params);
    }
    return Status::Ok();
}

Status AdaptiveContrast(const RasterImage& src, RasterImage& dst, int v) {
    constexpr const char* kOp = "AdaptiveContrast";
    if (Status s = CheckBgr24(kOp, src); !s) return s;
    if (Status s = CheckRange(kOp, "v", v, -kToneStrengthLimit, kAdaptiveLimit); !s) return s;
    const bool inPlace = &src == &dst;
    if (!inPlace && (dst.width() != src.width() || dst.height() != src.height() ||
                     dst.format() != PixelFormat::Bgr24))
        return Fail(kOp, "the output must be a Bgr24 image of the input's size");
    const int divisor = 256 - v;
    const int from = kAdaptiveBorder;
    const int to = src.height() - kAdaptiveBorder;
    if (inPlace) {
        for (int y = from; y < to; ++y) AdaptiveContrastRow(src, dst, y, divisor);
    } else {
        ParallelRows(from, to, src.width(),
                     [&](int y) { AdaptiveContrastRow(src, dst, y, divisor); });
    }
    return Status::Ok();
}

}  // namespace bv
