// The region phase shared by the watercolour, impasto and cartoon styles:
// random seeds, regions grown ring by ring around them, each painted with its
// mean colour (over a paper grain for the painting styles).

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdlib>
#include <memory>
#include <vector>

#include "core/arith.h"
#include "core/canvas.h"
#include "core/loop_reports.h"
#include "core/parallel_rows.h"
#include "kernels/segmentation_internal.h"

namespace bv::segmentation {

namespace {

constexpr Colour kOrange = RgbColour(255, 127, 0);  // an accepted region in the mask
constexpr int kOrangeGreen = 127;
constexpr int kSeedDraws = 151;
constexpr int kSeedChannelLimit = 250;  // a seed needs a channel below this
constexpr int kIterationsPerSidePixel = 100;
constexpr int kCoverageUnitPixels = 140;
constexpr int kProgressUnitPixels = 100;
constexpr int kRegionProgressTotal = 85;
constexpr int kShowEvery = 150;
constexpr int kProgressEvery = 33;
constexpr int kBusyLoosening = 512;    // tolerance grows by iter / 512 per level of slot 2
constexpr int kPreviewLoosening = 32;  // and 16 times faster in the preview
constexpr int kNearRings = 20;         // below this ring the four runs must add up to 4,
constexpr int kNearRunsNeeded = 4;     // beyond it to 11
constexpr int kFarRunsNeeded = 11;
constexpr int kSmallestPaintedRing = 4;  // growth stopping earlier paints nothing
constexpr int kHoleMargin = 2;
constexpr int kHoleNeighboursNeeded = 8;  // orange-green mask pixels of the 5 x 5 neighbourhood
constexpr int kJitterRange = 24;
constexpr int kJitterOffset = 8;

// The run of accepted pixels along one side of a ring.
struct SideRun {
    int current = 0;
    int longest = 0;
    void Accept() {
        ++current;
        longest = std::max(longest, current);
    }
    void Refuse() { current = 0; }
};

struct Bgr {
    int b = 0;
    int g = 0;
    int r = 0;
};

// One bit per pixel along lines (rows or columns), so that walks can jump
// over the pixels they have nothing to do with 64 at a time.
class BitLines {
  public:
    BitLines(int lines, int length)
        : wordsPerLine_((length + 63) / 64), bits_(static_cast<size_t>(lines) * wordsPerLine_, 0) {}

    bool Test(int line, int i) const { return (Word(line, i) >> (i & 63)) & 1u; }
    void Set(int line, int i) { WordRef(line, i) |= Bit(i); }
    void Clear(int line, int i) { WordRef(line, i) &= ~Bit(i); }
    void Assign(int line, int i, bool on) { on ? Set(line, i) : Clear(line, i); }
    // Sets or clears the bits [from, to).
    void AssignRange(int line, int from, int to, bool on) {
        for (int i = from; i < to;) {
            const int end = std::min(to, (i & ~63) + 64);
            const uint64_t bits = RangeMask(i & 63, end - (i & ~63));
            on ? WordRef(line, i) |= bits : WordRef(line, i) &= ~bits;
            i = end;
        }
    }
    // Calls fn(i) for every set bit i in [from, to], ascending.
    template <typename Fn>
    void ForEachSet(int line, int from, int to, Fn&& fn) const {
        if (from > to) return;
        const uint64_t* words = &bits_[static_cast<size_t>(line) * wordsPerLine_];
        for (int w = from >> 6; w <= to >> 6; ++w) {
            uint64_t word = words[w];
            if (w == from >> 6) word &= ~uint64_t{0} << (from & 63);
            if (w == to >> 6 && (to & 63) != 63) word &= (uint64_t{1} << ((to & 63) + 1)) - 1;
            while (word != 0) {
                fn(w * 64 + std::countr_zero(word));
                word &= word - 1;
            }
        }
    }
    // The number of set bits in [from, to], a span of at most 64.
    int CountInRange(int line, int from, int to) const {
        const int first = from >> 6;
        const int last = to >> 6;
        if (first == last)
            return std::popcount(WordAt(line, first) & RangeMask(from & 63, (to & 63) + 1));
        return std::popcount(WordAt(line, first) & RangeMask(from & 63, 64)) +
               std::popcount(WordAt(line, last) & RangeMask(0, (to & 63) + 1));
    }
    // Word w of a line, 0 beyond either end.
    uint64_t WordAt(int line, int w) const {
        if (w < 0 || w >= wordsPerLine_) return 0;
        return bits_[static_cast<size_t>(line) * wordsPerLine_ + w];
    }
    // The bits of word w that have a set bit within 2 places of them.
    uint64_t NearWord(int line, int w) const {
        const uint64_t g = WordAt(line, w);
        const uint64_t before = WordAt(line, w - 1);
        const uint64_t after = WordAt(line, w + 1);
        return g | (g << 1) | (g << 2) | (g >> 1) | (g >> 2) | (before >> 62) | (before >> 63) |
               (after << 62) | (after << 63);
    }
    // Bits [from, to) of one word, 0 <= from < to <= 64.
    static uint64_t RangeMask(int from, int to) {
        const uint64_t upTo = to == 64 ? ~uint64_t{0} : (uint64_t{1} << to) - 1;
        return upTo & (~uint64_t{0} << from);
    }

  private:
    static uint64_t Bit(int i) { return uint64_t{1} << (i & 63); }
    uint64_t Word(int line, int i) const {
        return bits_[static_cast<size_t>(line) * wordsPerLine_ + (i >> 6)];
    }
    uint64_t& WordRef(int line, int i) {
        return bits_[static_cast<size_t>(line) * wordsPerLine_ + (i >> 6)];
    }

    int wordsPerLine_;
    std::vector<uint64_t> bits_;
};

class RegionPhase {
  public:
    RegionPhase(const RasterImage& in, RasterImage& out, const RegionPhaseSettings& settings,
                RenderContext& ctx)
        : in_(in),
          out_(out),
          settings_(settings),
          ctx_(ctx),
          w_(in.width()),
          h_(in.height()),
          cartoon_(settings.paper == nullptr),
          mask_(new Colour[static_cast<size_t>(w_) * h_]),
          whiteRows_(h_, w_),
          whiteColumns_(w_, h_),
          markedRows_(h_, w_),
          orangeRows_(h_, w_),
          greenRows_(h_, w_) {
        for (int y = 0; y < h_; ++y) whiteRows_.AssignRange(y, 0, w_, true);
        for (int x = 0; x < w_; ++x) whiteColumns_.AssignRange(x, 0, h_, true);
        CopySourceColumns();
    }

    bool Run();

  private:
    bool FindSeed(int& x, int& y);
    int Grow(int x, int y, int outerRing, int extra);
    void Visit(int px, int py, const uint8_t* s, Colour seed, const uint8_t* seedBgr, int tol,
               SideRun& run);
    void Paint(int x, int y, int r, Colour seed);
    void FloodOrange(int x, int y, Colour seed);
    void SetRegionPixel(int seedX, int seedY, const Bgr& mean, int px, int py);
    bool Hole(int px, int py) const;
    void FillHoles(int x, int y, const Bgr& mean, int minX, int minY, int maxX, int maxY);

    // Every mask write goes through here so that the bit lines follow.
    void SetMask(int px, int py, Colour colour) {
        mask_[static_cast<size_t>(py) * w_ + px] = colour;
        markedRows_.Set(py, px);
        orangeRows_.Assign(py, px, colour == kOrange);
        greenRows_.Assign(py, px, ColourGreen(colour) == kOrangeGreen);
    }
    // A mask pixel whose mark is cleared is white, whatever its colour word.
    void WhitenMaskRow(int py, int from, int to) {
        markedRows_.AssignRange(py, from, to, false);
        orangeRows_.AssignRange(py, from, to, false);
        greenRows_.AssignRange(py, from, to, false);
    }
    void CopySourceColumns();
    bool OutWhite(int px, int py) const { return whiteRows_.Test(py, px); }
    const uint8_t* Source(int px, int py) const { return in_.row(py) + 3 * px; }
    const uint8_t* SourceColumn(int px) const {
        return &sourceColumns_[static_cast<size_t>(px) * h_ * 3];
    }

    const RasterImage& in_;
    RasterImage& out_;
    const RegionPhaseSettings& settings_;
    RenderContext& ctx_;
    const int w_;
    const int h_;
    const bool cartoon_;
    // The mask's colours; a pixel without a mark in markedRows_ is white and
    // its word here is not read (nor initialised).
    std::unique_ptr<Colour[]> mask_;
    // The source column by column (B, G, R of rows 0 .. H - 1 for each column).
    std::unique_ptr<uint8_t[]> sourceColumns_;
    // Out pixels still white, by rows and by columns; mask pixels that are
    // not white, that are orange, and whose green byte is that of orange.
    BitLines whiteRows_;
    BitLines whiteColumns_;
    BitLines markedRows_;
    BitLines orangeRows_;
    BitLines greenRows_;
    std::vector<Point> fillStack_;
    long long painted_ = 0;
};

void RegionPhase::CopySourceColumns() {
    sourceColumns_.reset(new uint8_t[static_cast<size_t>(w_) * h_ * 3]);
    constexpr int kBand = 64;  // columns per task: rows are read in cache-friendly strips
    const int bands = (w_ + kBand - 1) / kBand;
    ParallelRows(0, bands, static_cast<long long>(kBand) * h_, [&](int band) {
        const int x0 = band * kBand;
        const int x1 = std::min(w_, x0 + kBand);
        for (int py = 0; py < h_; ++py) {
            const uint8_t* s = in_.row(py);
            for (int px = x0; px < x1; ++px) {
                uint8_t* d = &sourceColumns_[(static_cast<size_t>(px) * h_ + py) * 3];
                d[0] = s[3 * px];
                d[1] = s[3 * px + 1];
                d[2] = s[3 * px + 2];
            }
        }
    });
}

bool RegionPhase::Run() {
    out_ = RasterImage(w_, h_, PixelFormat::Bgr24);
    out_.Fill(kWhite);
    // The cartoon shows its picture and reports only outside the preview.
    LoopReports regions(ctx_, 1, cartoon_ ? 3 : 1);
    const When shown = cartoon_ ? When::kBusyOutsidePreview : When::kWhileBusy;
    const When reported = cartoon_ ? When::kOutsidePreview : When::kAlways;
    regions.ShowPartial(out_, shown);
    regions.Report(0, kRegionProgressTotal, reported);

    const long long pixels = static_cast<long long>(w_) * h_;
    // Pictures of fewer than 140 (or 100) pixels count coverage in single pixels.
    const long long coverageUnit = std::max(1LL, pixels / kCoverageUnitPixels);
    const long long progressUnit = std::max(1LL, pixels / kProgressUnitPixels);
    const long long maxIterations = (static_cast<long long>(w_) + h_) * kIterationsPerSidePixel + 1;
    const int t2 = settings_.simplification;
    for (long long iter = 0; iter < maxIterations; ++iter) {
        int x = 0;
        int y = 0;
        if (!FindSeed(x, y)) break;
        if (painted_ / coverageUnit > settings_.strength / 2) break;
        const uint8_t* s = Source(x, y);
        const Colour seed = RgbColour(s[2], s[1], s[0]);
        const int outerRing = std::max({x, w_ - x, y, h_ - y});
        // A job that is not busy (a preview) loosens the tolerance faster.
        const long long loosening = ctx_.State().busy ? kBusyLoosening : kPreviewLoosening;
        const int extra = static_cast<int>(iter * (t2 + 1) / loosening);
        const int r = Grow(x, y, outerRing, extra);
        regions.LetEventsRun(When::kOutsidePreview);
        if (regions.CancelRequested()) return false;
        if (r >= kSmallestPaintedRing) {
            Paint(x, y, r, seed);
            if (cartoon_ && regions.CancelRequested()) return false;
        }
        if (Every(iter, kShowEvery)) regions.ShowPartial(out_, shown);
        if (Every(iter, kProgressEvery))
            regions.Report(static_cast<int>(painted_ / progressUnit), kRegionProgressTotal,
                           reported);
    }
    return true;
}

bool RegionPhase::FindSeed(int& x, int& y) {
    PseudoRandom& random = ctx_.Random();
    for (int draw = 0; draw < kSeedDraws; ++draw) {
        x = random.RandomInt(w_ - 1);
        y = random.RandomInt(h_ - 1);
        if (!OutWhite(x, y)) continue;
        const uint8_t* s = Source(x, y);
        if (std::min({s[0], s[1], s[2]}) < kSeedChannelLimit) return true;
    }
    return false;
}

// A pixel whose out pixel is white: accepted or refused.
void RegionPhase::Visit(int px, int py, const uint8_t* s, Colour seed, const uint8_t* seedBgr,
                        int tol, SideRun& run) {
    const int diff =
        std::abs(s[0] - seedBgr[0]) + std::abs(s[1] - seedBgr[1]) + std::abs(s[2] - seedBgr[2]);
    if (diff < tol) {
        SetMask(px, py, seed);
        run.Accept();
    } else {
        run.Refuse();
    }
}

// Rings 1, 2, ... around the seed; returns the ring at which growth stopped
// (the outer ring when it never did). Pixels outside the picture or already
// painted neither extend nor break a run.
int RegionPhase::Grow(int x, int y, int outerRing, int extra) {
    const uint8_t* seedBgr = Source(x, y);
    const Colour seed = RgbColour(seedBgr[2], seedBgr[1], seedBgr[0]);
    const int t2 = settings_.simplification;
    for (int r = 1; r <= outerRing; ++r) {
        const int tol = std::max(t2 / 8, t2 - r) + 1 + extra;
        SideRun sides[4];
        const int left = std::max(0, x - r);
        const int right = std::min(w_ - 1, x + r);
        const int top = std::max(0, y - r);
        const int bottom = std::min(h_ - 1, y + r);
        // Only pixels whose out pixel is white take part, in walking order;
        // the side columns read the source's column-major copy.
        if (y - r >= 0) {
            const uint8_t* row = in_.row(y - r);
            whiteRows_.ForEachSet(y - r, left, right, [&](int px) {
                Visit(px, y - r, row + 3 * px, seed, seedBgr, tol, sides[0]);
            });
        }
        if (y + r <= h_ - 1) {
            const uint8_t* row = in_.row(y + r);
            whiteRows_.ForEachSet(y + r, left, right, [&](int px) {
                Visit(px, y + r, row + 3 * px, seed, seedBgr, tol, sides[1]);
            });
        }
        if (x - r >= 0) {
            const uint8_t* column = SourceColumn(x - r);
            whiteColumns_.ForEachSet(x - r, top, bottom, [&](int py) {
                Visit(x - r, py, column + 3 * py, seed, seedBgr, tol, sides[2]);
            });
        }
        if (x + r <= w_ - 1) {
            const uint8_t* column = SourceColumn(x + r);
            whiteColumns_.ForEachSet(x + r, top, bottom, [&](int py) {
                Visit(x + r, py, column + 3 * py, seed, seedBgr, tol, sides[3]);
            });
        }
        const int runs = sides[0].longest + sides[1].longest + sides[2].longest + sides[3].longest;
        if (runs < (r < kNearRings ? kNearRunsNeeded : kFarRunsNeeded)) return r;
    }
    return outerRing;
}

// Replaces the 4-connected area of the seed colour around (x, y) by orange.
void RegionPhase::FloodOrange(int x, int y, Colour seed) {
    if (seed == kOrange) return;  // the area is orange already
    const auto ofSeed = [&](int py, int px) {
        return markedRows_.Test(py, px) && mask_[static_cast<size_t>(py) * w_ + px] == seed;
    };
    fillStack_.clear();
    fillStack_.push_back({x, y});
    while (!fillStack_.empty()) {
        const Point p = fillStack_.back();
        fillStack_.pop_back();
        Colour* row = &mask_[static_cast<size_t>(p.y) * w_];
        if (!ofSeed(p.y, p.x)) continue;
        int left = p.x;
        int right = p.x + 1;
        while (left > 0 && ofSeed(p.y, left - 1)) --left;
        while (right < w_ && ofSeed(p.y, right)) ++right;
        std::fill(row + left, row + right, kOrange);
        orangeRows_.AssignRange(p.y, left, right, true);
        greenRows_.AssignRange(p.y, left, right, true);
        for (const int ny : {p.y - 1, p.y + 1}) {
            if (ny < 0 || ny >= h_) continue;
            bool inRun = false;
            for (int px = left; px < right; ++px) {
                const bool open = ofSeed(ny, px);
                if (open && !inRun) fillStack_.push_back({px, ny});
                inRun = open;
            }
        }
    }
}

// The region colour at out pixel (px, py): the mean, over the paper for the
// painting styles.
void RegionPhase::SetRegionPixel(int seedX, int seedY, const Bgr& mean, int px, int py) {
    uint8_t* o = out_.row(py) + 3 * px;
    whiteRows_.Clear(py, px);
    whiteColumns_.Clear(px, py);
    if (cartoon_) {
        o[0] = static_cast<uint8_t>(mean.b);
        o[1] = static_cast<uint8_t>(mean.g);
        o[2] = static_cast<uint8_t>(mean.r);
        return;
    }
    const int grain = settings_.paper->Grain(seedX + mean.r + px, seedY + mean.r + py,
                                             2 * settings_.paperStrength);
    o[0] = static_cast<uint8_t>(ClampInt(mean.b + grain, 0, kPaintedMax));
    o[1] = static_cast<uint8_t>(ClampInt(mean.g + grain, 0, kPaintedMax));
    o[2] = static_cast<uint8_t>(ClampInt(mean.r + grain, 0, kPaintedMax));
}

// A white mask pixel surrounded by more than 7 orange-green ones is a hole.
bool RegionPhase::Hole(int px, int py) const {
    int count = 0;
    for (int ny = py - kHoleMargin; ny <= py + kHoleMargin; ++ny)
        count += greenRows_.CountInRange(ny, px - kHoleMargin, px + kHoleMargin);
    return count >= kHoleNeighboursNeeded;
}

// White mask pixels at least 2 pixels inside the region's box with more
// than 7 orange-green pixels around them take the region colour too. Only
// unmarked pixels with an orange-green pixel within 2 places in one of the
// five rows around them are counted, 64 of them tested at a time.
void RegionPhase::FillHoles(int x, int y, const Bgr& mean, int minX, int minY, int maxX, int maxY) {
    const int from = minX + kHoleMargin;
    const int to = maxX - kHoleMargin;
    if (from > to) return;
    for (int py = minY + kHoleMargin; py <= maxY - kHoleMargin; ++py) {
        for (int w = from >> 6; w <= to >> 6; ++w) {
            uint64_t near = 0;
            for (int ny = py - kHoleMargin; ny <= py + kHoleMargin; ++ny)
                near |= greenRows_.NearWord(ny, w);
            const int spanFrom = std::max(from, w * 64) - w * 64;
            const int spanTo = std::min(to, w * 64 + 63) - w * 64 + 1;
            uint64_t candidates =
                near & ~markedRows_.WordAt(py, w) & BitLines::RangeMask(spanFrom, spanTo);
            while (candidates != 0) {
                const int px = w * 64 + std::countr_zero(candidates);
                candidates &= candidates - 1;
                if (Hole(px, py)) SetRegionPixel(x, y, mean, px, py);
            }
        }
    }
}

void RegionPhase::Paint(int x, int y, int r, Colour seed) {
    SetMask(x, y, seed);
    FloodOrange(x, y, seed);

    // Sums over the orange pixels of the box; the count starts at 1.
    long long sum[3] = {0, 0, 0};
    long long count = 1;
    int minX = INT_MAX, minY = INT_MAX, maxX = INT_MIN, maxY = INT_MIN;
    const int boxTop = std::max(0, y - r), boxBottom = std::min(h_ - 1, y + r);
    const int boxLeft = std::max(0, x - r), boxRight = std::min(w_ - 1, x + r);
    for (int py = boxTop; py <= boxBottom; ++py) {
        const uint8_t* s = in_.row(py);
        orangeRows_.ForEachSet(py, boxLeft, boxRight, [&](int px) {
            sum[0] += s[3 * px];
            sum[1] += s[3 * px + 1];
            sum[2] += s[3 * px + 2];
            ++count;
            minX = std::min(minX, px);
            maxX = std::max(maxX, px);
            minY = std::min(minY, py);
            maxY = std::max(maxY, py);
        });
    }

    Bgr mean;
    if (cartoon_) {
        mean = {static_cast<int>(std::min<long long>(sum[0] / count, kPaintedMax)),
                static_cast<int>(std::min<long long>(sum[1] / count, kPaintedMax)),
                static_cast<int>(std::min<long long>(sum[2] / count, kPaintedMax))};
    } else {
        const int jitter = ctx_.Random().RandomInt(kJitterRange) - kJitterOffset;
        mean = {Clamp255(static_cast<int>(sum[0] / count) + jitter),
                Clamp255(static_cast<int>(sum[1] / count) + jitter),
                Clamp255(static_cast<int>(sum[2] / count) + jitter)};
    }

    for (int py = minY; py <= maxY; ++py)
        orangeRows_.ForEachSet(py, minX, maxX, [&](int px) {
            SetRegionPixel(x, y, mean, px, py);
            ++painted_;
        });
    FillHoles(x, y, mean, minX, minY, maxX, maxY);

    // Whiten what this region could have marked: (x - r - 1, y - r - 1) up to,
    // not including, (x + r + 1, y + r + 1).
    const int clearLeft = std::max(0, x - r - 1), clearRight = std::min(w_, x + r + 1);
    for (int py = std::max(0, y - r - 1); py < std::min(h_, y + r + 1); ++py)
        WhitenMaskRow(py, clearLeft, clearRight);
}

}  // namespace

bool RunRegionPhase(const RasterImage& in, RasterImage& out, const RegionPhaseSettings& settings,
                    RenderContext& ctx) {
    RegionPhase phase(in, out, settings, ctx);
    return phase.Run();
}

namespace {

template <bool kOnPaper>
void FillUnpaintedRows(const RasterImage& in, RasterImage& out, const PaperTextureTable* paper,
                       int strength) {
    const int w = in.width();
    ParallelRows(0, in.height(), w, [&](int y) {
        const uint8_t* s = in.row(y);
        uint8_t* o = out.row(y);
        const uint8_t* tableRow = kOnPaper ? paper->RowUnder(y) : nullptr;
        for (int x = 0; x < w; ++x) {
            if (!IsWhite(o + 3 * x)) continue;
            const int grain = kOnPaper ? paper->GrainInRow(tableRow, x, 2 * strength) : 0;
            for (int c = 0; c < 3; ++c)
                o[3 * x + c] = static_cast<uint8_t>(ClampInt(s[3 * x + c] + grain, 0, kPaintedMax));
        }
    });
}

}  // namespace

void FillUnpainted(const RasterImage& in, RasterImage& out, const PaperTextureTable* paper,
                   int paperStrength) {
    if (paper != nullptr)
        FillUnpaintedRows<true>(in, out, paper, paperStrength);
    else
        FillUnpaintedRows<false>(in, out, nullptr, 0);
}

GeneratorJump JumpOf(uint64_t steps) {
    GeneratorJump result;
    GeneratorJump power{PseudoRandom::kMultiplier, 1u};
    for (; steps != 0; steps >>= 1) {
        if (steps & 1u) result = {power.mul * result.mul, power.mul * result.add + power.add};
        power = {power.mul * power.mul, power.mul * power.add + power.add};
    }
    return result;
}

}  // namespace bv::segmentation
