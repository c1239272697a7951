// The two median filters. Small windows run through a comparison network that
// selects the wanted rank for many pixels at once (byte-wise min and max over a
// run of pixels); larger windows keep a 256-bin histogram per channel that slides
// with the window and follow the wanted rank instead of recounting the bins.
// Both give the value of the rank-counting definition exactly.

#include <algorithm>
#include <array>
#include <vector>

#include "core/arith.h"
#include "core/cpu_clones.h"
#include "core/filters.h"
#include "core/parallel_rows.h"
#include "core/row_driver.h"

namespace bv {

namespace {

constexpr int kBins = 256;
// Rows of MedianFilter computed between two rounds of progress calls.
constexpr int kMedianRowBand = 16;
// MedianSimplify: columns between two rounds of event calls, and columns sharing
// one pass of histograms down the picture.
constexpr int kSimplifyColumnBand = 64;
constexpr int kSimplifyStrip = 16;

// ---------------------------------------------------------------------------
// Sliding histograms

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

// ---------------------------------------------------------------------------
// Selection networks

// A compare-exchange of two wires: the smaller value goes to lo, the larger to hi.
struct CompareExchange {
    int lo;
    int hi;
};

// Windows of up to this many values use a network; larger ones the histogram.
constexpr int kNetworkMaxWires = 64;
// Pixels whose windows run through the network side by side.
constexpr int kNetworkChunk = 64;
constexpr int kNetworkChunkBytes = 3 * kNetworkChunk;

// A network that leaves on wire `keep` the value of rank keep + 1 among n values:
// Batcher's odd-even merge sort over the next power of two, without the exchanges
// that touch a padding wire (padding would hold the largest value, so they change
// nothing) and without those that cannot reach wire `keep`.
struct SelectionNetwork {
    SelectionNetwork(int n, int keep) : wires(n), keep(keep) {
        int padded = 1;
        while (padded < n) padded *= 2;
        std::vector<CompareExchange> sorting;
        for (int p = 1; p < padded; p *= 2)
            for (int k = p; k >= 1; k /= 2)
                for (int j = k % p; j + k < padded; j += 2 * k)
                    for (int i = 0; i < k && i + j + k < n; ++i)
                        if ((i + j) / (2 * p) == (i + j + k) / (2 * p))
                            sorting.push_back({i + j, i + j + k});
        std::vector<bool> needed(n, false);
        needed[keep] = true;
        for (auto it = sorting.rbegin(); it != sorting.rend(); ++it) {
            if (!needed[it->lo] && !needed[it->hi]) continue;
            needed[it->lo] = needed[it->hi] = true;
            exchanges.push_back(*it);
        }
        std::reverse(exchanges.begin(), exchanges.end());
    }

    int wires;
    int keep;
    std::vector<CompareExchange> exchanges;
};

// Byte-wise min to lo and max to hi, written so that it compiles to vector min/max.
inline void ExchangeBytes(uint8_t* __restrict lo, uint8_t* __restrict hi) {
    for (int i = 0; i < kNetworkChunkBytes; ++i) {
        const uint8_t a = lo[i];
        const uint8_t c = hi[i];
        const uint8_t smaller = a < c ? a : c;
        lo[i] = smaller;
        hi[i] = static_cast<uint8_t>(a ^ c ^ smaller);
    }
}

// The exchanges run on AVX2 where the processor has it (core/cpu_clones.h).

// Square windows of `side` pixels for `count` neighbouring pixels of a row: the
// window of pixel x has its top-left value at windowRows[j] + 3 * x in window row j.
// Every window value is a wire holding the bytes of a run of pixels, so each
// exchange works on the whole run. Writes the selected value to out[3x + c].
BRUSHVALE_AVX2_CLONES void SelectByNetwork(const uint8_t* const* windowRows, int side, int count,
                                           const SelectionNetwork& network, uint8_t* out) {
    alignas(64) uint8_t wires[kNetworkMaxWires][kNetworkChunkBytes];
    for (int x0 = 0; x0 < count; x0 += kNetworkChunk) {
        const int bytes = 3 * std::min(kNetworkChunk, count - x0);
        for (int j = 0; j < side; ++j) {
            const uint8_t* r = windowRows[j] + 3 * x0;
            for (int k = 0; k < side; ++k) {
                uint8_t* wire = wires[j * side + k];
                std::copy(r + 3 * k, r + 3 * k + bytes, wire);
                std::fill(wire + bytes, wire + kNetworkChunkBytes,
                          0);  // unused tail of a short run
            }
        }
        for (const CompareExchange& ce : network.exchanges)
            ExchangeBytes(wires[ce.lo], wires[ce.hi]);
        std::copy(wires[network.keep], wires[network.keep] + bytes, out + 3 * x0);
    }
}

// ---------------------------------------------------------------------------
// MedianFilter

RasterImage AsBgr24(const RasterImage& src) {
    RasterImage copy = src;
    copy.SetFormat(PixelFormat::Bgr24);
    return copy;
}

// Rows [first, first + count) of the framed picture P of MedianFilter, (w + 2b) x
// (h + 2b), written to rows 0 .. count - 1 of band: as if src were drawn at (0, 0),
// (0, b), (b, 0) and (b, b) in that order onto black. Each P column (and row) takes
// the picture column X - b when b <= X < w + b, else column X when X < w, and is
// black otherwise, so a P row is at most two copied runs; the black columns between
// and after them are never written and stay black.
void FillFrameRows(const RasterImage& src, int b, int first, int count, RasterImage& band) {
    const int w = src.width();
    const int h = src.height();
    const int leftRun = std::min(w, b);
    for (int r = 0; r < count; ++r) {
        const int y = first + r;
        uint8_t* out = band.row(r);
        int srcY = -1;
        if (y >= b && y < h + b)
            srcY = y - b;
        else if (y < h)
            srcY = y;
        if (srcY < 0) {
            std::fill(out, out + 3 * band.width(), 0);
            continue;
        }
        const uint8_t* in = src.row(srcY);
        std::copy(in, in + 3 * leftRun, out);
        std::copy(in, in + 3 * w, out + 3 * b);
    }
}

// One output row y of MedianFilter by histogram: its window covers the b frame rows
// from frame.row(top) and, for column x, frame columns x + o .. x + o + b - 1.
void MedianFilterRowByHistogram(const RasterImage& frame, int top, RasterImage& out, int y, int b,
                                int o, int rank) {
    const int w = out.width();
    std::array<const uint8_t*, kMedianMaxWindow> rows{};
    for (int j = 0; j < b; ++j) rows[j] = frame.row(top + j);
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

void MedianFilterRowByNetwork(const RasterImage& frame, int top, RasterImage& out, int y, int b,
                              int o, const SelectionNetwork& network) {
    std::array<const uint8_t*, kMedianMaxWindow> rows{};
    for (int j = 0; j < b; ++j) rows[j] = frame.row(top + j) + 3 * o;
    SelectByNetwork(rows.data(), b, out.width(), network, out.row(y));
}

// ---------------------------------------------------------------------------
// MedianSimplify

// The clipped window's values at 0-based indices n / 2 and min(n / 2 + 1, n - 1)
// after sorting: the first alone for odd n, their truncated mean for even n.
int ClippedMedian(std::span<uint8_t> values) {
    const int n = static_cast<int>(values.size());
    auto middle = values.begin() + n / 2;
    std::nth_element(values.begin(), middle, values.end());
    if (n % 2 == 1) return *middle;
    const int upper = n / 2 + 1 < n ? *std::min_element(middle + 1, values.end()) : *middle;
    return (*middle + upper) / 2;
}

// One pixel of MedianSimplify with its window clipped to the picture, directly.
void SimplifyPixel(const RasterImage& src, RasterImage& out, int x, int y, int k) {
    const int xa = std::max(0, x - k), xb = std::min(src.width() - 1, x + k);
    const int ya = std::max(0, y - k), yb = std::min(src.height() - 1, y + k);
    std::array<std::array<uint8_t, kNetworkMaxWires>, 3> values;
    int n = 0;
    for (int yy = ya; yy <= yb; ++yy) {
        const uint8_t* p = src.row(yy) + 3 * xa;
        for (int xx = xa; xx <= xb; ++xx, ++n, p += 3)
            for (int c = 0; c < 3; ++c) values[c][n] = p[c];
    }
    uint8_t* o = out.row(y) + 3 * x;
    for (int c = 0; c < 3; ++c)
        o[c] = static_cast<uint8_t>(ClippedMedian(std::span<uint8_t>(values[c].data(), n)));
}

// Columns [x0, x1) of MedianSimplify for a window small enough for the network: full
// windows through the network, the clipped ones near the edges pixel by pixel.
void SimplifyBandByNetwork(const RasterImage& src, RasterImage& out, int x0, int x1, int k,
                           const SelectionNetwork& network) {
    const int w = src.width();
    const int h = src.height();
    const int side = 2 * k + 1;
    const int fullX0 = std::max(x0, k), fullX1 = std::min(x1, w - k);
    ParallelRows(0, h, static_cast<long long>(x1 - x0) * side, [&](int y) {
        const bool fullRow = y >= k && y < h - k;
        if (fullRow && fullX0 < fullX1) {
            std::array<const uint8_t*, kMedianMaxWindow> rows{};
            for (int j = 0; j < side; ++j) rows[j] = src.row(y - k + j) + 3 * (fullX0 - k);
            SelectByNetwork(rows.data(), side, fullX1 - fullX0, network, out.row(y) + 3 * fullX0);
        }
        for (int x = x0; x < x1; ++x)
            if (!fullRow || x < fullX0 || x >= fullX1) SimplifyPixel(src, out, x, y, k);
    });
}

// Columns [xa, xb) of MedianSimplify by histogram, each column with its own
// histograms, all sliding down the picture together so that every entering row is
// read once for the strip.
template <typename Count>
void SimplifyStripByHistogram(const RasterImage& src, RasterImage& out, int xa, int xb, int k) {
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

void SimplifyBandByHistogram(const RasterImage& src, RasterImage& out, int x0, int x1, int k) {
    // Counts of a full window: 16 bits hold them up to a side of 255.
    const bool wideCounts = static_cast<long long>(2 * k + 1) * (2 * k + 1) > 65535;
    const int strips = (x1 - x0 + kSimplifyStrip - 1) / kSimplifyStrip;
    ParallelRows(0, strips, static_cast<long long>(kSimplifyStrip) * src.height() * (2 * k + 1),
                 [&](int s) {
                     const int xa = x0 + s * kSimplifyStrip;
                     const int xb = std::min(x1, xa + kSimplifyStrip);
                     if (wideCounts)
                         SimplifyStripByHistogram<uint32_t>(src, out, xa, xb, k);
                     else
                         SimplifyStripByHistogram<uint16_t>(src, out, xa, xb, k);
                 });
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
    const RasterImage converted = src.format() == PixelFormat::Bgr24 ? RasterImage() : AsBgr24(src);
    const RasterImage& in = src.format() == PixelFormat::Bgr24 ? src : converted;
    RasterImage result(w, h);
    // The window minimum is the first value counted, so the select gives the r-th
    // smallest value (r >= 1 since b >= 2).
    const int rank = (b * b - 1) / 2;
    const bool useNetwork = b * b <= kNetworkMaxWires;
    const SelectionNetwork network(useNetwork ? b * b : 1, useNetwork ? rank - 1 : 0);
    const int o = b - b / 2;  // frame row i holds the window top of output row i - o
    const int frameRows = h + b;
    // The frame rows the windows of one band of output rows cover, refilled per band.
    RasterImage frameBand(w + 2 * b, kMedianRowBand + b - 1);
    RowCadence cadence;
    cadence.events = When::kOutsidePreview;
    RowReports reports(ctx, phase, phaseCount, cadence);
    for (int i0 = 0; i0 < frameRows; i0 += kMedianRowBand) {
        const int i1 = std::min(frameRows, i0 + kMedianRowBand);
        for (int i = i0; i < i1; ++i)
            if (reports.At(i, RowProgress{i, h - b - 1}) != RowGate::kRun) return;
        // Rows of the frame whose outputs fall outside the picture are not computed.
        const int y0 = std::max(0, i0 - o);
        const int y1 = std::min(h, i1 - o);
        if (y0 >= y1) continue;
        FillFrameRows(in, b, y0 + o, y1 - y0 + b - 1, frameBand);
        ParallelRows(y0, y1, static_cast<long long>(w) * b, [&](int y) {
            if (useNetwork)
                MedianFilterRowByNetwork(frameBand, y - y0, result, y, b, o, network);
            else
                MedianFilterRowByHistogram(frameBand, y - y0, result, y, b, o, rank);
        });
    }
    dst = std::move(result);
}

std::optional<RasterImage> MedianSimplify(const RasterImage& src, int v, RenderContext& ctx) {
    // A window reaching past every edge from every pixel sees the whole picture;
    // larger ones give the same medians, so k stops there (and side * side fits).
    const int k = std::clamp(v / 2, 0, std::max({src.width(), src.height(), 1}));
    const int side = 2 * k + 1;
    const RasterImage converted = src.format() == PixelFormat::Bgr24 ? RasterImage() : AsBgr24(src);
    const RasterImage& in = src.format() == PixelFormat::Bgr24 ? src : converted;
    const int w = in.width();
    RasterImage result(w, in.height());
    const bool useNetwork = int64_t{side} * side <= kNetworkMaxWires;
    const SelectionNetwork network(useNetwork ? side * side : 1, useNetwork ? side * side / 2 : 0);
    // Every column lets events run and polls the cancellation; nothing is reported.
    RowCadence cadence;
    cadence.reportEvery = 0;
    RowReports columns(ctx, 1, 1, cadence);
    for (int x0 = 0; x0 < w; x0 += kSimplifyColumnBand) {
        const int x1 = std::min(w, x0 + kSimplifyColumnBand);
        for (int x = x0; x < x1; ++x)
            if (columns.At(x, RowProgress{}) != RowGate::kRun) return std::nullopt;
        if (useNetwork)
            SimplifyBandByNetwork(in, result, x0, x1, k, network);
        else
            SimplifyBandByHistogram(in, result, x0, x1, k);
    }
    return result;
}

}  // namespace bv
