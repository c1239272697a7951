// The two median filters. Both keep a 256-bin histogram per channel that slides
// with the window (one value column or row enters, one leaves) and follow the
// wanted rank from one position to the next instead of recounting the bins.

#include <algorithm>
#include <array>
#include <vector>

#include "core/arith.h"
#include "core/filters.h"
#include "core/parallel_rows.h"

namespace bv {

namespace {

constexpr int kBins = 256;
// Rows of MedianFilter computed between two rounds of progress calls.
constexpr int kMedianRowBand = 16;
// MedianSimplify: columns sharing one pass down the picture, and columns between
// two rounds of event calls.
constexpr int kSimplifyStrip = 16;
constexpr int kSimplifyColumnBand = 64;

// The histogram of a sliding window of one channel, with the smallest value whose
// count of values at or below it reaches a given rank (counted from 1). The answer
// of the last query is kept and moved only as far as the window changed.
template <typename Count>
class RankTracker {
  public:
    void Clear() {
        bins_.fill(0);
        value_ = 0;
        below_ = 0;
    }
    void Add(int v) {
        ++bins_[v];
        below_ += v < value_;
    }
    void Remove(int v) {
        --bins_[v];
        below_ -= v < value_;
    }
    // 1 <= rank <= number of values in the window.
    int Select(int rank) {
        while (below_ >= rank) below_ -= Bin(--value_);
        while (below_ + Bin(value_) < rank) below_ += Bin(value_++);
        return value_;
    }
    // The value of a rank at or above the one Select was last asked for.
    int SelectAbove(int rank) const {
        int v = value_;
        int atOrBelow = below_ + Bin(v);
        while (atOrBelow < rank) atOrBelow += Bin(++v);
        return v;
    }

  private:
    int Bin(int v) const { return static_cast<int>(bins_[v]); }

    std::array<Count, kBins> bins_{};
    int value_ = 0;
    int below_ = 0;  // values in the window below value_
};

RasterImage AsBgr24(const RasterImage& src) {
    RasterImage copy = src;
    copy.SetFormat(PixelFormat::Bgr24);
    return copy;
}

// The framed picture P of MedianFilter, (w + 2b) x (h + 2b): as if src were drawn at
// (0, 0), (0, b), (b, 0) and (b, b) in that order onto black. Each P column (and row)
// takes the picture column X - b when b <= X < w + b, else column X when X < w, and
// is black otherwise, so every P row is at most two copied runs.
RasterImage BuildMedianFrame(const RasterImage& src, int b) {
    const int w = src.width();
    const int h = src.height();
    RasterImage frame(w + 2 * b, h + 2 * b);
    const int leftRun = std::min(w, b);
    ParallelRows(0, h + 2 * b, w, [&](int y) {
        int srcY = -1;
        if (y >= b && y < h + b)
            srcY = y - b;
        else if (y < h)
            srcY = y;
        if (srcY < 0) return;
        const uint8_t* in = src.row(srcY);
        uint8_t* out = frame.row(y);
        std::copy(in, in + 3 * leftRun, out);
        std::copy(in, in + 3 * w, out + 3 * b);
    });
    return frame;
}

// One output row y of MedianFilter: its window covers frame rows y + o .. y + o + b - 1
// and, for column x, frame columns x + o .. x + o + b - 1, with o = b - b / 2.
void MedianFilterRow(const RasterImage& frame, RasterImage& out, int y, int b, int rank) {
    const int w = out.width();
    const int o = b - b / 2;
    std::array<const uint8_t*, kMedianMaxWindow> rows{};
    for (int j = 0; j < b; ++j) rows[j] = frame.row(y + o + j);
    std::array<RankTracker<uint16_t>, 3> trackers;
    for (auto& t : trackers) t.Clear();
    auto addColumn = [&](int X) {
        for (int j = 0; j < b; ++j) {
            const uint8_t* p = rows[j] + 3 * X;
            trackers[0].Add(p[0]);
            trackers[1].Add(p[1]);
            trackers[2].Add(p[2]);
        }
    };
    auto removeColumn = [&](int X) {
        for (int j = 0; j < b; ++j) {
            const uint8_t* p = rows[j] + 3 * X;
            trackers[0].Remove(p[0]);
            trackers[1].Remove(p[1]);
            trackers[2].Remove(p[2]);
        }
    };
    for (int X = o; X < o + b; ++X) addColumn(X);
    uint8_t* dst = out.row(y);
    for (int x = 0; x < w; ++x) {
        if (x > 0) {
            removeColumn(x + o - 1);
            addColumn(x + o + b - 1);
        }
        for (int c = 0; c < 3; ++c) dst[3 * x + c] = static_cast<uint8_t>(trackers[c].Select(rank));
    }
}

// Columns [xa, xb) of MedianSimplify, each with its own histograms, all sliding down
// the picture together so that every entering row is read once for the strip.
template <typename Count>
void SimplifyStrip(const RasterImage& src, RasterImage& out, int xa, int xb, int k) {
    const int w = src.width();
    const int h = src.height();
    const int columns = xb - xa;
    std::vector<std::array<RankTracker<Count>, 3>> trackers(columns);
    std::array<int, kSimplifyStrip> left{}, right{};
    for (int i = 0; i < columns; ++i) {
        for (auto& t : trackers[i]) t.Clear();
        left[i] = std::max(0, xa + i - k);
        right[i] = std::min(w - 1, xa + i + k);
    }
    auto slide = [&](int y, bool add) {
        const uint8_t* r = src.row(y);
        for (int i = 0; i < columns; ++i) {
            auto& t = trackers[i];
            for (int x = left[i]; x <= right[i]; ++x) {
                const uint8_t* p = r + 3 * x;
                if (add) {
                    t[0].Add(p[0]);
                    t[1].Add(p[1]);
                    t[2].Add(p[2]);
                } else {
                    t[0].Remove(p[0]);
                    t[1].Remove(p[1]);
                    t[2].Remove(p[2]);
                }
            }
        }
    };
    for (int y = 0; y <= std::min(h - 1, k); ++y) slide(y, true);
    for (int y = 0; y < h; ++y) {
        if (y > 0 && y + k < h) slide(y + k, true);
        if (y - k - 1 >= 0) slide(y - k - 1, false);
        const int rowCount = std::min(h - 1, y + k) - std::max(0, y - k) + 1;
        uint8_t* dst = out.row(y);
        for (int i = 0; i < columns; ++i) {
            const int n = rowCount * (right[i] - left[i] + 1);
            const int lowerRank = n / 2 + 1;               // index n / 2, counted from 1
            const int upperRank = std::min(n / 2 + 2, n);  // index min(n / 2 + 1, n - 1)
            for (int c = 0; c < 3; ++c) {
                auto& t = trackers[i][c];
                int value = t.Select(lowerRank);
                if (n % 2 == 0) value = (value + t.SelectAbove(upperRank)) / 2;
                dst[3 * (xa + i) + c] = static_cast<uint8_t>(value);
            }
        }
    }
}

}  // namespace

int MedianSelect(std::span<const uint8_t> values, int start) {
    std::array<int, kBins> bins{};
    for (uint8_t v : values) ++bins[v];
    const int r = (static_cast<int>(values.size()) - 1) / 2;
    int total = 0;
    for (int value = std::max(start, 0); value < kBins; ++value) {
        total += bins[value];
        if (total >= r) return value;
    }
    return 0;
}

void MedianFilter(const RasterImage& src, RasterImage& dst, int b, int phase, int phaseCount,
                  RenderContext& ctx) {
    b = ClampInt(b, kMedianMinWindow, kMedianMaxWindow);
    const int w = src.width();
    const int h = src.height();
    const RasterImage frame = src.format() == PixelFormat::Bgr24
                                  ? BuildMedianFrame(src, b)
                                  : BuildMedianFrame(AsBgr24(src), b);
    RasterImage result(w, h);
    const int rank = (b * b - 1) / 2;
    const int o = b - b / 2;  // frame row i holds the window top of output row i - o
    const int frameRows = h + b;
    for (int i0 = 0; i0 < frameRows; i0 += kMedianRowBand) {
        const int i1 = std::min(frameRows, i0 + kMedianRowBand);
        for (int i = i0; i < i1; ++i) {
            ctx.ReportProgress(i, h - b - 1, phase, phaseCount);
            if (!ctx.PreviewMode()) ctx.LetEventsRun();
            if (ctx.CancelRequested()) return;
        }
        // Rows of the frame whose outputs fall outside the picture are not computed.
        const int y0 = std::max(0, i0 - o);
        const int y1 = std::min(h, i1 - o);
        ParallelRows(y0, y1, static_cast<long long>(w) * b,
                     [&](int y) { MedianFilterRow(frame, result, y, b, rank); });
    }
    dst = std::move(result);
}

std::optional<RasterImage> MedianSimplify(const RasterImage& src, int v, RenderContext& ctx) {
    const int k = std::max(0, v / 2);
    const RasterImage converted = src.format() == PixelFormat::Bgr24 ? RasterImage() : AsBgr24(src);
    const RasterImage& in = src.format() == PixelFormat::Bgr24 ? src : converted;
    const int w = in.width();
    const int h = in.height();
    RasterImage result(w, h);
    // Counts of a full window: 16 bits hold them up to a side of 255.
    const bool wideCounts = static_cast<long long>(2 * k + 1) * (2 * k + 1) > 65535;
    for (int x0 = 0; x0 < w; x0 += kSimplifyColumnBand) {
        const int x1 = std::min(w, x0 + kSimplifyColumnBand);
        for (int x = x0; x < x1; ++x) {
            ctx.LetEventsRun();
            if (ctx.CancelRequested()) return std::nullopt;
        }
        const int strips = (x1 - x0 + kSimplifyStrip - 1) / kSimplifyStrip;
        ParallelRows(0, strips, static_cast<long long>(kSimplifyStrip) * h * (2 * k + 1),
                     [&](int s) {
                         const int xa = x0 + s * kSimplifyStrip;
                         const int xb = std::min(x1, xa + kSimplifyStrip);
                         if (wideCounts)
                             SimplifyStrip<uint32_t>(in, result, xa, xb, k);
                         else
                             SimplifyStrip<uint16_t>(in, result, xa, xb, k);
                     });
    }
    return result;
}

}  // namespace bv
