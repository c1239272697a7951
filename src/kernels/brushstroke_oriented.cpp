// The oriented brush painter shared by codes 4 and 20: one brush turned in
// ten directions; at candidate points the best-fitting stamp is laid in the
// mean colour under it, then the best stamps of every block are laid again.
//
// The fit of a stamp depends only on the input, so the ten fits of a point are
// computed over the stamp's active pixels only (row spans and a weight table
// per stamp, the input split into colour planes); the generator is drawn in
// exactly the order of the plain per-pixel loop.

#include <algorithm>
#include <cstdlib>
#include <new>
#include <vector>

#include "core/arith.h"
#include "core/geometry.h"
#include "core/loop_reports.h"
#include "core/parallel_rows.h"
#include "kernels/brushstroke.h"
#include "kernels/brushstroke_internal.h"

namespace bv {

namespace {

// Ten stamps at 18-degree steps; stamp 0 and stamp 5 take the quarter turns instead of
// RotateAboutCentre.
constexpr int kStampCount = 10;
constexpr int kStampStepDegrees = 18;
constexpr int kOrientedSeed = 1969;
// Start score of every record, above any real score, so the first stamp scored at a point always
// replaces it; a point never scored keeps it and so never passes the limit of phase 2.
constexpr int kUnscored = 99999999;
constexpr int kStampPaintLimit = 245;  // stamp red below this carries paint
constexpr int kEdgeBlendLimit = 240;   // the same for the edge blend of phase 2
// With no edge (e = 0) a point is tried only when the draw reaches 97; each unit of edge lowers
// that bar by one, so edgy points are tried more often.
constexpr int kCandidateBase = 97;     // a point is tried when RandomInt(chance) >= 97 - edge
constexpr int kEdgeResetsCooldown = 5;
constexpr int kEdgeBlendMinimum = 10;
// Ranks 0, 1 and 2 of a block, counted from its best stroke, may take the edge blend.
constexpr int kEdgeBlendStrokes = 2;  // the three best strokes of a block (N - i <= 2)
constexpr int kMode1Cell = 11;
constexpr int kMode2Cell = 36;
constexpr int kPhaseCount = 4;  // the expressive painting's: two per layer
// The watercolour walk's phase in which the edge layer's blocks report.
constexpr int kEdgeLayerBlockPhase = 3;
constexpr int kReportRows = 10;  // an expressive layer reports every 10 rows
constexpr int kEventRows = 15;   // events every 15 rows
constexpr int kShowRows = 45;    // the canvas shown every 45 rows

// The best of the ten stamps found at one point: its score, the stamp index and the mean colour it
// would be laid in.
struct Match {
    int score = kUnscored;
    uint8_t brush = 0;
    uint8_t mean[3] = {0, 0, 0};  // R, G, B
};

// One turned stamp: its red channel, the paint weights (255 - red where the
// red is below 245, else 0) and, per row, the span of columns that carry paint.
struct Stamp {
    // Red channel of the turned stamp, size x size, row-major; PaintStroke and PaintBlockStroke
    // read it as the blend factor.
    std::vector<uint8_t> red;
    // Paint weight per pixel; zero wherever red is 245 or more, so such pixels add nothing to a
    // score.
    std::vector<uint16_t> weight;
    // Spans may still contain zero-weight pixels between the first and last painted column; an
    // empty row has begin = end = 0 and is skipped.
    std::vector<int> spanBegin;
    std::vector<int> spanEnd;
    int count = 0;  // pixels that carry paint
};

// The input as three colour planes (R, G, B), rows of W bytes.
struct Planes {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> r, g, b;
};

// Splitting lets the mean and score loops read each channel as a contiguous byte run; in is Bgr24,
// so bytes B, G, R go to planes b, g, r.
Planes SplitPlanes(const RasterImage& in) {
    Planes p;
    p.width = in.width();
    p.height = in.height();
    const size_t n = static_cast<size_t>(p.width) * p.height;
    p.r.resize(n);
    p.g.resize(n);
    p.b.resize(n);
    ParallelRows(0, p.height, p.width, [&](int y) {
        const uint8_t* s = in.row(y);
        const size_t o = static_cast<size_t>(y) * p.width;
        for (int x = 0; x < p.width; ++x) {
            p.b[o + x] = s[3 * x];
            p.g[o + x] = s[3 * x + 1];
            p.r[o + x] = s[3 * x + 2];
        }
    });
    return p;
}

// E(x, y) = (sum over channels of |c - (sum of the 8 neighbours) div 8|) div 3
// inside the one-pixel border, 0 on it.
std::vector<uint8_t> EdgeMap(const RasterImage& in) {
    // The largest value is (3 * 255) / 3 = 255, so the result fits a byte; a picture under 3
    // pixels on a side gets an all-zero map.
    const int w = in.width(), h = in.height();
    std::vector<uint8_t> e(static_cast<size_t>(w) * h, 0);
    if (w < 3 || h < 3) return e;
    ParallelRows(1, h - 1, w, [&](int y) {
        const uint8_t* up = in.row(y - 1);
        const uint8_t* mid = in.row(y);
        const uint8_t* down = in.row(y + 1);
        uint8_t* out = &e[static_cast<size_t>(y) * w];
        for (int x = 1; x < w - 1; ++x) {
            int sum = 0;
            for (int c = 0; c < 3; ++c) {
                const int i = 3 * x + c;
                const int n = up[i - 3] + up[i] + up[i + 3] + mid[i - 3] + mid[i + 3] +
                              down[i - 3] + down[i] + down[i + 3];
                sum += std::abs(mid[i] - n / 8);
            }
            out[x] = static_cast<uint8_t>(sum / 3);
        }
    });
    return e;
}

// Reads red at byte 2 of each Bgr24 pixel; the stamp is taken as square, its side the picture's
// width.
Stamp MakeStamp(const RasterImage& img) {
    const int s = img.width();
    Stamp st;
    st.red.resize(static_cast<size_t>(s) * s);
    st.weight.resize(st.red.size());
    st.spanBegin.assign(s, 0);
    st.spanEnd.assign(s, 0);
    for (int v = 0; v < s; ++v) {
        const uint8_t* row = img.row(v);
        int first = s, last = -1;
        for (int u = 0; u < s; ++u) {
            const uint8_t red = row[3 * u + 2];
            const size_t i = static_cast<size_t>(v) * s + u;
            st.red[i] = red;
            st.weight[i] = red < kStampPaintLimit ? static_cast<uint16_t>(255 - red) : 0;
            if (red < kStampPaintLimit) {
                first = std::min(first, u);
                last = u;
                ++st.count;
            }
        }
        // first = s and last = -1 stay as set when no pixel of the row carries paint, hence the
        // zero span.
        st.spanBegin[v] = last < 0 ? 0 : first;
        st.spanEnd[v] = last < 0 ? 0 : last + 1;
    }
    return st;
}

// The ten stamps: the brush resampled to S x S, stamp 0 a quarter turn
// counter-clockwise, stamp 5 a quarter turn clockwise, the others turned
// clockwise by 18 j degrees.
Status TurnedStamps(const RasterImage& brush, int size, RenderContext& ctx,
                    std::vector<RasterImage>& out) {
    // Each stamp is resampled from the brush afresh, so one stamp's rotation never feeds into the
    // next.
    out.clear();
    for (int j = 0; j < kStampCount; ++j) {
        RasterImage st(size, size);
        if (Status s = ResampleBilinear(brush, st); !s) return s;
        Status turned;
        if (j == 0)
            turned = QuarterTurn(st, -90);
        else if (j == kStampCount / 2)
            turned = QuarterTurn(st, 90);
        else
            turned = RotateAboutCentre(st, st, kStampStepDegrees * j, ctx);
        if (!turned) return turned;
        out.push_back(std::move(st));
    }
    return Status::Ok();
}

// Run scores candidate points once in Phase1 and keeps each record in matches_, which Phase2 then
// reads block by block; the generator draws in Phase1 follow a fixed per-pixel order, so a seed
// gives the same painting.
class OrientedPainter {
  public:
    OrientedPainter(const RasterImage& in, RasterImage& canvas, int size, int strokes, int chance,
                    int mode, const OrientedPainterSettings& settings, RenderContext& ctx)
        : in_(in),
          canvas_(canvas),
          size_(size),
          half_(size / 2),
          strokes_(strokes),
          chance_(chance),
          mode_(mode),
          settings_(settings),
          ctx_(ctx),
          w_(in.width()),
          h_(in.height()),
          expressive_(settings.layer == OrientedLayer::kExpressive),
          rows_(ctx, 2 * mode - 1, kPhaseCount),
          blocks_(ctx, expressive_ ? 2 * mode : kEdgeLayerBlockPhase, kPhaseCount) {}

    Status Run();

  private:
    // True when the whole size x size window around (x, y) lies in columns 0..w-2 and rows 0..h-2,
    // so the unclipped mean and score can be used.
    bool Interior(int x, int y) const {
        return x - half_ >= 0 && x + half_ - 1 <= w_ - 2 && y - half_ >= 0 &&
               y + half_ - 1 <= h_ - 2;
    }
    Match& Record(int x, int y) { return matches_[static_cast<size_t>(y) * w_ + x]; }
    uint8_t Edge(int x, int y) const { return edges_[static_cast<size_t>(y) * w_ + x]; }

    void ScorePoint(int x, int y);
    void MeanInterior(const Stamp& st, int x, int y, uint8_t mean[3]) const;
    int ScoreInterior(const Stamp& st, int x, int y, const uint8_t mean[3]) const;
    void MeanClipped(const Stamp& st, int x, int y, uint8_t mean[3]) const;
    int ScoreClipped(const Stamp& st, int x, int y, const uint8_t mean[3]) const;
    void PaintStroke(int x, int y, int ox, int oy);
    bool Phase1();
    bool Phase2();
    void PaintBlockStroke(int x, int y, int rank);
    void BeforeRow(int y);
    void AfterRow(int y);

    const RasterImage& in_;
    RasterImage& canvas_;
    const int size_, half_, strokes_, chance_, mode_;
    const OrientedPainterSettings& settings_;
    RenderContext& ctx_;
    const int w_, h_;
    // A layer of the expressive painting reports its rows and shows the canvas
    // growing; the brushed edge layer reports only its blocks.
    const bool expressive_;
    LoopReports rows_, blocks_;
    // StampInk of stamp 0 times (125 - precision) / 5, set in Run before Phase1.
    int threshold_ = 0;
    Planes planes_;
    std::vector<uint8_t> edges_;
    std::vector<Match> matches_;
    std::vector<Stamp> stamps_;
};

// Divides by st.count, which counts every painted pixel; only valid when the window is interior,
// so none is cut off.
void OrientedPainter::MeanInterior(const Stamp& st, int x, int y, uint8_t mean[3]) const {
    if (st.count == 0) {
        mean[0] = mean[1] = mean[2] = 0;
        return;
    }
    int sr = 0, sg = 0, sb = 0;
    for (int v = 0; v < size_; ++v) {
        const int u0 = st.spanBegin[v], u1 = st.spanEnd[v];
        const size_t o = static_cast<size_t>(y - half_ + v) * w_ + (x - half_);
        const uint16_t* wt = &st.weight[static_cast<size_t>(v) * size_];
        const uint8_t* pr = &planes_.r[o];
        const uint8_t* pg = &planes_.g[o];
        const uint8_t* pb = &planes_.b[o];
        for (int u = u0; u < u1; ++u) {
            // Zero-weight pixels inside a span are left out of the sum, as they are out of
            // st.count.
            const int m = wt[u] != 0;
            sr += m * pr[u];
            sg += m * pg[u];
            sb += m * pb[u];
        }
    }
    mean[0] = static_cast<uint8_t>(sr / st.count);
    mean[1] = static_cast<uint8_t>(sg / st.count);
    mean[2] = static_cast<uint8_t>(sb / st.count);
}

int OrientedPainter::ScoreInterior(const Stamp& st, int x, int y, const uint8_t mean[3]) const {
    const int mr = mean[0], mg = mean[1], mb = mean[2];
    int score = 0;
    for (int v = 0; v < size_; ++v) {
        const int u0 = st.spanBegin[v], u1 = st.spanEnd[v];
        const size_t o = static_cast<size_t>(y - half_ + v) * w_ + (x - half_);
        const uint16_t* wt = &st.weight[static_cast<size_t>(v) * size_];
        const uint8_t* pr = &planes_.r[o];
        const uint8_t* pg = &planes_.g[o];
        const uint8_t* pb = &planes_.b[o];
        for (int u = u0; u < u1; ++u) {
            const int d = std::abs(pr[u] - mr) + std::abs(pg[u] - mg) + std::abs(pb[u] - mb);
            score += (d * wt[u]) >> 5;
        }
    }
    return score;
}

// Mean over painted pixels inside the picture, counted as it goes; rows past h - 2 and columns
// past w - 2 are left out, as Interior leaves them out. No pixel left gives black.
void OrientedPainter::MeanClipped(const Stamp& st, int x, int y, uint8_t mean[3]) const {
    int sr = 0, sg = 0, sb = 0, n = 0;
    for (int v = 0; v < size_; ++v) {
        const int py = y + v - half_;
        if (py < 0 || py > h_ - 2) continue;
        const int u0 = std::max(st.spanBegin[v], half_ - x);
        const int u1 = std::min(st.spanEnd[v], w_ - 1 - x + half_);
        for (int u = u0; u < u1; ++u) {
            if (st.weight[static_cast<size_t>(v) * size_ + u] == 0) continue;
            const size_t o = static_cast<size_t>(py) * w_ + (x + u - half_);
            sr += planes_.r[o];
            sg += planes_.g[o];
            sb += planes_.b[o];
            ++n;
        }
    }
    mean[0] = static_cast<uint8_t>(n ? sr / n : 0);
    mean[1] = static_cast<uint8_t>(n ? sg / n : 0);
    mean[2] = static_cast<uint8_t>(n ? sb / n : 0);
}

// Rows and columns are clipped to the picture's own edge here.
int OrientedPainter::ScoreClipped(const Stamp& st, int x, int y, const uint8_t mean[3]) const {
    const int v0 = std::max(0, half_ - y), v1 = std::min(size_, h_ - y + half_);
    int score = 0;
    for (int v = v0; v < v1; ++v) {
        const int u0 = std::max(st.spanBegin[v], half_ - x);
        const int u1 = std::min(st.spanEnd[v], w_ - x + half_);
        const size_t row = static_cast<size_t>(y + v - half_) * w_;
        for (int u = u0; u < u1; ++u) {
            const int wt = st.weight[static_cast<size_t>(v) * size_ + u];
            const size_t o = row + (x + u - half_);
            const int d = std::abs(planes_.r[o] - mean[0]) + std::abs(planes_.g[o] - mean[1]) +
                          std::abs(planes_.b[o] - mean[2]);
            score += (d * wt) >> 5;
        }
    }
    return score;
}

// Strict less-than keeps the lowest stamp index among equal scores; each point is scored at most
// once per Run, so the record starts at kUnscored.
void OrientedPainter::ScorePoint(int x, int y) {
    Match& rec = Record(x, y);
    const bool interior = Interior(x, y);
    for (int j = 0; j < kStampCount; ++j) {
        uint8_t mean[3];
        int score;
        if (interior) {
            MeanInterior(stamps_[j], x, y, mean);
            score = ScoreInterior(stamps_[j], x, y, mean);
        } else {
            MeanClipped(stamps_[j], x, y, mean);
            score = ScoreClipped(stamps_[j], x, y, mean);
        }
        if (score < rec.score) {
            rec.score = score;
            rec.brush = static_cast<uint8_t>(j);
            rec.mean[0] = mean[0];
            rec.mean[1] = mean[1];
            rec.mean[2] = mean[2];
        }
    }
}

// Lays the record's stamp shifted by (ox, oy), shrunk by |ox| and |oy| on each side.
void OrientedPainter::PaintStroke(int x, int y, int ox, int oy) {
    // With |ox| <= ax and |oy| <= ay, the stamp index row - y + half - oy stays in 0..size-1 once
    // the window shrinks by ax and ay on each side.
    const Match& rec = Record(x, y);
    const Stamp& st = stamps_[rec.brush];
    const int ax = std::abs(ox), ay = std::abs(oy);
    const int row0 = std::max(0, y - half_ + ay), row1 = std::min(h_, y + half_ - ay);
    const int col0 = std::max(0, x - half_ + ax), col1 = std::min(w_, x + half_ - ax);
    const int mb = rec.mean[2], mg = rec.mean[1], mr = rec.mean[0];
    for (int row = row0; row < row1; ++row) {
        uint8_t* p = canvas_.row(row);
        const uint8_t* sr = &st.red[static_cast<size_t>(row - y + half_ - oy) * size_];
        for (int col = col0; col < col1; ++col) {
            const int b = sr[col - x + half_ - ox];
            if (b >= kStampPaintLimit) continue;
            uint8_t* q = p + 3 * col;
            // Canvas bytes are B, G, R, so mean[2] goes to byte 0. Stamp red b = 0 lays the mean
            // almost fully: mean 200 gives (200 * 255) >> 8 = 199; b near 245 keeps most of the
            // canvas.
            q[0] = static_cast<uint8_t>((b * q[0] + mb * (255 - b)) >> 8);
            q[1] = static_cast<uint8_t>((b * q[1] + mg * (255 - b)) >> 8);
            q[2] = static_cast<uint8_t>((b * q[2] + mr * (255 - b)) >> 8);
        }
    }
}

void OrientedPainter::BeforeRow(int y) {
    // Only an expressive layer reports rows; the brushed edge layer reports blocks alone.
    if (expressive_ && Every(y, kReportRows)) rows_.Report(y, h_, When::kOutsidePreview);
}

void OrientedPainter::AfterRow(int y) {
    if (Every(y, kEventRows)) {
        if (expressive_ && Every(y, kShowRows)) rows_.ShowPartial(canvas_, When::kOutsidePreview);
        rows_.LetEventsRun();
    }
    if (expressive_ && Every(y, kReportRows)) rows_.ShowInPreview(canvas_);
}

// Phase 1; false when cancelled.
bool OrientedPainter::Phase1() {
    PseudoRandom& rnd = ctx_.Random();
    // strokeDensity 0 gives 33 skipped points, 255 gives 33 - 31 = 2.
    const int cooldownAfterGoodFit = 33 - settings_.strokeDensity / 8;
    int cooldown = 0;
    for (int y = 0; y < h_; ++y) {
        BeforeRow(y);
        for (int x = 0; x < w_; ++x) {
            // Two draws per pixel, the jitter and r, are always taken, even when the point is not
            // tried, so the generator sequence does not depend on the fits.
            const int thr = threshold_ + rnd.RandomInt(threshold_ / 8);
            const int e = Edge(x, y);
            // The cooldown runs on across row ends; an edge of 5 or more clears it at once.
            if (e >= kEdgeResetsCooldown) cooldown = 0;
            if (cooldown > 0) --cooldown;
            const int r = rnd.RandomInt(chance_);
            if (!(r >= kCandidateBase - e && cooldown == 0)) continue;
            // Cancellation is checked only at tried points; a cancel leaves the strokes already
            // painted.
            if (rows_.CancelRequested()) return false;
            ScorePoint(x, y);
            const int score = Record(x, y).score;
            // A point that fits too badly is not painted, but its record stays for Phase2, which
            // applies a stricter limit.
            if (score > thr) continue;
            if (score <= thr / 8) cooldown = cooldownAfterGoodFit;
            // Shift range: no edge gives 14, an offset in about -7..6; an edge of 12 or more gives
            // 2, an offset of -1 or 0, so strokes on edges stay near their points.
            const int range = 14 - std::min(e, 12);
            const int ox = rnd.RandomInt(range) - range / 2;
            const int oy = rnd.RandomInt(range) - range / 2;
            PaintStroke(x, y, ox, oy);
        }
        AfterRow(y);
    }
    return true;
}

// Lays stroke (x, y) of a block again; rank 0 is the block's best stroke.
void OrientedPainter::PaintBlockStroke(int x, int y, int rank) {
    const Match& rec = Record(x, y);
    const Stamp& st = stamps_[rec.brush];
    // Only a block's three best strokes, and only on an edge of 10 or more, get the softer blend
    // and the stricter limit 240.
    const bool edgeBlend = rank <= kEdgeBlendStrokes && Edge(x, y) >= kEdgeBlendMinimum;
    const int limit = edgeBlend ? kEdgeBlendLimit : kStampPaintLimit;
    const int m[3] = {rec.mean[2], rec.mean[1], rec.mean[0]};  // B, G, R
    int lifted[3];
    // The lift grows with rank: rank 0 darkens the mean by 1, rank 2 lightens it by 1, clamped to
    // 0..255.
    for (int c = 0; c < 3; ++c) lifted[c] = Clamp255(m[c] + rank - 1);
    for (int v = 0; v < size_; ++v) {
        // No clipping is needed: blocks start at grid index 1 and end a block short of the far
        // edge, so y - half >= 0 and y + half - 1 <= h - 2, and likewise for x.
        uint8_t* p = canvas_.row(y - half_ + v) + 3 * (x - half_);
        const uint8_t* sr = &st.red[static_cast<size_t>(v) * size_];
        for (int u = st.spanBegin[v]; u < st.spanEnd[v]; ++u) {
            const int b = sr[u];
            if (b >= limit) continue;
            uint8_t* q = p + 3 * u;
            for (int c = 0; c < 3; ++c) {
                const int laid = (b * q[c] + m[c] * (255 - b)) >> 8;
                q[c] = static_cast<uint8_t>(
                    edgeBlend ? (laid + (50 * q[c] + 50 * lifted[c]) / 100) / 2 : laid);
            }
        }
    }
}

// Ties on score are broken by x and then y, so the strokes chosen for a block never depend on the
// order they were found in.
struct Candidate {
    int score, x, y;
    bool operator<(const Candidate& o) const {
        if (score != o.score) return score < o.score;
        if (x != o.x) return x < o.x;
        return y < o.y;
    }
};

// Phase 2; false when cancelled.
bool OrientedPainter::Phase2() {
    // Phase2 keeps only records scoring at most 40% of the base threshold, stricter than Phase1's.
    const int limit = threshold_ * 100 / 250;
    const int n = std::min(strokes_, kMaxStrokesPerBlock);
    std::vector<Candidate> found;
    // Blocks are centred on grid points (q * size, r * size), visited from the bottom-right block
    // back to grid index 1.
    for (int r = h_ / size_ - 1; r >= 1; --r) {
        for (int q = w_ / size_ - 1; q >= 1; --q) {
            found.clear();
            for (int y = r * size_ - half_; y < r * size_ + half_; ++y)
                for (int x = q * size_ - half_; x < q * size_ + half_; ++x) {
                    const int s = Record(x, y).score;
                    if (s <= limit) found.push_back({s, x, y});
                }
            // The n + 1 best records of the block are taken; a negative stroke count takes none.
            const size_t taken = std::min(found.size(), static_cast<size_t>(n < 0 ? 0 : n + 1));
            std::partial_sort(found.begin(), found.begin() + taken, found.end());
            // Worst first, best last, so the best-fitting stroke ends on top.
            for (size_t k = taken; k-- > 0;) {
                const Candidate& c = found[k];
                if (c.x == 0 || c.y == 0) continue;
                PaintBlockStroke(c.x, c.y, static_cast<int>(k));
            }
            if (expressive_) blocks_.ShowInPreview(canvas_);
            if (q == 1) blocks_.LetEventsRun();
            if (blocks_.CancelRequested()) {
                // A cancelled block pass ends the progress display.
                ctx_.ReportFinished(1, 1);
                return false;
            }
            // Progress is the distance of the block row from the bottom, as rows are visited
            // upwards.
            blocks_.Report(h_ - r * size_, h_, When::kOutsidePreview);
        }
    }
    return true;
}

Status OrientedPainter::Run() {
    // Seeding here makes every run with the same input, settings and brush paint the same strokes.
    ctx_.Random().SeedRandom(kOrientedSeed);
    matches_.assign(static_cast<size_t>(w_) * h_, Match{});
    edges_ = EdgeMap(in_);
    const RasterImage* brush = settings_.customBrush;
    RasterImage cell;
    if (!brush) {
        if (!settings_.brushSheet) return Status::Error("The brush sheet is missing.");
        Result<RasterImage> c =
            BrushSheetCell(*settings_.brushSheet, mode_ == 1 ? kMode1Cell : kMode2Cell);
        if (!c) return c.status();
        cell = std::move(*c);
        brush = &cell;
    }
    std::vector<RasterImage> turned;
    if (Status s = TurnedStamps(*brush, size_, ctx_, turned); !s) return s;
    stamps_.clear();
    for (const RasterImage& t : turned) stamps_.push_back(MakeStamp(t));
    // Example: precision 100 gives ink * 5, precision 0 gives ink * 25; stamp 0's ink serves for
    // all ten stamps.
    threshold_ = StampInk(turned[0]) * (125 - settings_.precision) / 5;
    planes_ = SplitPlanes(in_);
    // A cancelled phase still returns Ok; the canvas keeps what was painted.
    if (!Phase1()) return Status::Ok();
    if (!Phase2()) return Status::Ok();
    blocks_.LetEventsRun();
    return Status::Ok();
}

}  // namespace

// Matches the weights MakeStamp keeps, without the division by 32 the scores use.
int StampInk(const RasterImage& stamp) {
    int ink = 0;
    for (int v = 0; v < stamp.height(); ++v) {
        const uint8_t* row = stamp.row(v);
        for (int u = 0; u < stamp.width(); ++u) {
            const int red = row[3 * u + 2];
            if (red < kStampPaintLimit) ink += 255 - red;
        }
    }
    return ink;
}

Status OrientedBrushPainter(const RasterImage& in, RasterImage& canvas, int size,
                            int strokesPerBlock, int chance, int mode,
                            const OrientedPainterSettings& settings, RenderContext& ctx) {
    // Cancelled before starting, the canvas is left untouched.
    if (ctx.CancelRequested()) return Status::Ok();
    if (in.format() != PixelFormat::Bgr24 || canvas.format() != PixelFormat::Bgr24)
        return Status::Error("The oriented brush painter works on 24-bit pictures.");
    if (in.width() != canvas.width() || in.height() != canvas.height())
        return Status::Error("The picture and the canvas of the brush painter differ in size.");
    if (size < 2) size = 2;
    // The size is made even so that half * 2 == size and the windows sit symmetrically: 5 becomes
    // 6, anything under 2 becomes 2.
    if (size % 2 != 0) ++size;
    try {
        OrientedPainter painter(in, canvas, size, strokesPerBlock, chance, mode, settings, ctx);
        return painter.Run();
    } catch (const std::bad_alloc&) {
        return Status::Error(kMemoryFailureMessage);
    }
}

}  // namespace bv
