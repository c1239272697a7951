// Tone steps that look at a pixel's neighbourhood: LocalContrast (9 x 9 mean) and
// AdaptiveContrast (16 pixels of the 5 x 5 window).

#include <algorithm>
#include <cstring>
#include <thread>
#include <vector>

#include "core/arith.h"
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
// AdaptiveContrast: 5 x 5 window without its centre column and main diagonal,
// whose 16-pixel sum is divided by 24.
constexpr int kAdaptiveBorder = 2;
constexpr int kAdaptiveDivisor = 24;
constexpr int kAdaptiveLimit = 255;  // v < 256 keeps the divisor 256 - v positive

// The image drawn four times onto a black picture 18 pixels larger, at (0, 0),
// (9, 0), (0, 9) and (9, 9), later copies covering earlier ones. Built row by row:
// a padded row shows image row Y - 9 where the lower copies reach it, else row Y;
// within it the right-hand copy (from column 9) covers the left-hand one, so only the
// left one's first nine columns remain. Columns and rows no copy reaches stay black.
RasterImage BuildPaddedImage(const RasterImage& img) {
    const int w = img.width(), h = img.height();
    RasterImage padded(w + 2 * kPadMargin, h + 2 * kPadMargin);
    const size_t leftBytes = 3 * static_cast<size_t>(std::min(w, kPadMargin));
    for (int y = 0; y < padded.height(); ++y) {
        const int source = (y >= kPadMargin && y - kPadMargin < h) ? y - kPadMargin : y;
        if (source >= h) continue;
        uint8_t* out = padded.row(y);
        std::memcpy(out, img.row(source), leftBytes);
        std::memcpy(out + 3 * kPadMargin, img.row(source), 3 * static_cast<size_t>(w));
    }
    return padded;
}

// The new level for each (local mean, level) pair of one channel:
// c + v * (c - (2 * local + M) / 3) / 100, in 64 bits, clamped.
using LocalContrastTable = std::vector<uint8_t>;

LocalContrastTable MakeLocalContrastTable(int v, int64_t mean) {
    LocalContrastTable table(256 * 256);
    for (int local = 0; local < 256; ++local)
        for (int c = 0; c < 256; ++c) {
            const int64_t blended = (2 * int64_t{local} + mean) / 3;
            const int64_t result = c + v * (c - blended) / 100;
            table[local * 256 + c] = static_cast<uint8_t>(std::clamp<int64_t>(result, 0, 255));
        }
    return table;
}

struct LocalContrastTables {
    std::array<LocalContrastTable, 3> channel;  // memory order: blue, green, red
};

// Adds (sign 1) or removes (sign -1) one padded row to the running column sums.
void AccumulateRow(std::vector<int>& colSums, const uint8_t* row, int from, int to, int sign) {
    for (int i = from; i < to; ++i) colSums[i] += sign * row[i];
}

// One output row from the column sums of its block's nine rows: the 9-wide block
// sum slides along the row.
void LocalContrastRow(const RasterImage& padded, RasterImage& img, int y,
                      const LocalContrastTables& t, const std::vector<int>& colSums) {
    const int outWidth = img.width() - 1;  // the last column keeps its value
    int sums[3] = {0, 0, 0};
    for (int col = kBlockOffset; col < kBlockOffset + kBlockSize; ++col)
        for (int c = 0; c < 3; ++c) sums[c] += colSums[3 * col + c];
    const uint8_t* centre = padded.row(y + kPadMargin) + 3 * kPadMargin;
    uint8_t* out = img.row(y);
    for (int x = 0; x < outWidth; ++x) {
        for (int c = 0; c < 3; ++c) {
            const int value = centre[3 * x + c];
            const int local = (sums[c] - value) / kNeighbourCount;
            out[3 * x + c] = t.channel[c][local * 256 + value];
        }
        const int leaving = 3 * (x + kBlockOffset);
        const int entering = leaving + 3 * kBlockSize;  // one past the used columns at the end
        for (int c = 0; c < 3; ++c) sums[c] += colSums[entering + c] - colSums[leaving + c];
    }
}

// Rows [from, to) in one chunk per core; each chunk keeps running column sums over
// its block rows, adding the row that enters and removing the one that leaves.
void LocalContrastRows(const RasterImage& padded, RasterImage& img, int from, int to,
                       const LocalContrastTables& t) {
    const int rows = to - from;
    const int chunks = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, rows);
    const int perChunk = (rows + chunks - 1) / chunks;
    // The columns the blocks of one row touch: 5 .. (W - 2) + 13. The slide reads one
    // column past them, which stays zero and whose result is not used.
    const int colFrom = 3 * kBlockOffset;
    const int colTo = 3 * (img.width() - 2 + kBlockOffset + kBlockSize);
    ParallelRows(0, chunks, static_cast<long long>(perChunk) * img.width(), [&](int chunk) {
        const int first = from + chunk * perChunk;
        const int last = std::min(to, first + perChunk);
        if (first >= last) return;
        std::vector<int> colSums(3 * static_cast<size_t>(padded.width()) + 3, 0);
        for (int r = 0; r < kBlockSize; ++r)
            AccumulateRow(colSums, padded.row(first + kBlockOffset + r), colFrom, colTo, 1);
        for (int y = first; y < last; ++y) {
            LocalContrastRow(padded, img, y, t, colSums);
            if (y + 1 == last) break;
            AccumulateRow(colSums, padded.row(y + kBlockOffset), colFrom, colTo, -1);
            AccumulateRow(colSums, padded.row(y + kBlockOffset + kBlockSize), colFrom, colTo, 1);
        }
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
    const LocalContrastTables params{{MakeLocalContrastTable(v, sourceMeanColour[2]),
                                      MakeLocalContrastTable(v, sourceMeanColour[1]),
                                      MakeLocalContrastTable(v, sourceMeanColour[0])}};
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
