// Code 30, brush-sheet painting.
//
// A try is judged without building the trial image: the trial differs from
// the painting only where the turned brush has paint, so the difference of
// the two error sums is taken over those pixels alone. The error sum carries
// the value of the last pixel it computed into the columns of the square that
// lie outside the picture (and its last column); those carried terms are added
// per row from the row's last computed pixel, so the difference stays exact.

#include "kernels/brush_sheet_painting.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/arith.h"
#include "core/canvas.h"
#include "core/filters.h"
#include "core/geometry.h"

namespace bv {

namespace {

// Painting runs the levels from 1000 down to 0, with one freshly prepared brush per level.
constexpr int kTopLevel = 1000;
constexpr int kDoubleSizeLevels = 999;  // levels 1000 and 999 may use the double size
constexpr int kFreeSpotsAbove = 970;    // above it spots are drawn without comparing
// BrushSide halves its size at each level that is a multiple of 100.
constexpr int kHalvingLevels = 100;
constexpr int kLargestBrush = 512;
constexpr int kRepetitionSide = 200;
constexpr int kMaxRepetitions = 25;
constexpr int kTurnDegrees = 360;
constexpr int kSheetChoiceStep = 90;
constexpr int kCrosshatchChoice = 1;
constexpr int kPastelChoice = 2;
constexpr int kAbstractionBase = 300;
constexpr int kTriesDivisor = 50;
constexpr int kTriesSide = 256;
constexpr int kThresholdDivisor = 5;
constexpr int kEdgeWeight = 3;
// 3 * 255; Score adds this minus three times the sketch's red value, so the edge term is never
// negative.
constexpr int kFullScore = 765;
constexpr int kEdgeThreshold = 4;
constexpr int kEdgeLengthBias = 180;
constexpr int kEdgeStrength = 20;
constexpr int64_t kEventsAfterMs = 500;
constexpr int64_t kDisplayEveryMs = 1500;
constexpr int64_t kFirstLag = 1200;
constexpr int64_t kPreviewLag = 1000;
constexpr int kMaxDistanceSquared = 3 * 255 * 255;

// Round(sqrt(n)) for every sum of three squared channel differences. A square
// root of an integer never lies exactly halfway, so the rounding is plain.
const std::vector<uint16_t>& RoundedRoots() {
    // One entry per possible sum, 195076 in all, built once on first use.
    static const std::vector<uint16_t> roots = [] {
        std::vector<uint16_t> r(kMaxDistanceSquared + 1);
        for (int n = 0; n <= kMaxDistanceSquared; ++n)
            r[n] = static_cast<uint16_t>(RoundHalfEven(std::sqrt(static_cast<double>(n))));
        return r;
    }();
    return roots;
}

// n div 255 for 0 <= n < 65535.
constexpr int Div255(int n) {
    // Exact over the stated range. Examples: n = 254 gives 0, n = 255 gives (256 + 0) >> 8 = 1,
    // and n = 65279 gives (65280 + 254) >> 8 = 255.
    return (n + 1 + (n >> 8)) >> 8;
}

// A premultiplied channel p of alpha a over the target channel t.
inline int Over(int p, int a, int t) {
    // The target keeps (255 - a) / 255 of its value, rounded by the +127. Example: p = 100, a =
    // 128, t = 200 gives 100 + Div255(25527) = 200. The largest argument, 255 * 255 + 127, stays
    // within Div255's range.
    return p + Div255(t * (255 - a) + 127);
}

// The turned brush of a level: its alpha plane, the columns that hold paint
// in each row, its larger side and the margin a try must gain.
struct TurnedBrush {
    int width = 0;
    int height = 0;
    // The larger of width and height; Paint centres tries on it and Gain's square derives from it.
    int side = 0;
    // Computed from the side before turning: side 61 gives 61 * 61 / 5 = 744.
    int threshold = 0;
    // Row-major, width bytes per row, taken from the turned picture's alpha.
    std::vector<uint8_t> alpha;
    std::vector<int> first, end;  // per row: [first, end) spans the non-zero alpha

    // No bounds check; callers keep x and y inside width and height.
    uint8_t At(int x, int y) const { return alpha[static_cast<size_t>(y) * width + x]; }
};

class SheetPainter {
  public:
    SheetPainter(const RasterImage& in, RasterImage& out, const BrushSheetPaintingSettings& s,
                 const PaintingBrushSheets& sheets, RenderContext& ctx)
        : in_(in),
          out_(out),
          s_(s),
          sheets_(sheets),
          ctx_(ctx),
          w_(in.width()),
          h_(in.height()),
          roots_(RoundedRoots()) {}

    Status Paint();

  private:
    int64_t Now() const;
    int BrushSide(int level, double& s) const;
    Status PrepareBrush(int side);
    void ChooseSpot(int level, int& x, int& y);
    int Score(int x, int y) const;
    // The index is at most 3 * 255 * 255, the table's last entry.
    int Distance(const uint8_t* a, int b0, int b1, int b2) const {
        const int d0 = a[0] - b0, d1 = a[1] - b1, d2 = a[2] - b2;
        return roots_[d0 * d0 + d1 * d1 + d2 * d2];
    }
    // The error of the painting and of the trial at one pixel of the square.
    void PixelErrors(int x, int y, int ox, int oy, int& before, int& after) const;
    int64_t Gain(int ox, int oy) const;
    void Stamp(int ox, int oy);

    const RasterImage& in_;
    RasterImage& out_;
    const BrushSheetPaintingSettings& s_;
    const PaintingBrushSheets& sheets_;
    RenderContext& ctx_;
    const int w_, h_;
    const std::vector<uint16_t>& roots_;
    // A sketch drawn on white; Score reads only its red channel.
    RasterImage edges_;
    TurnedBrush brush_;
    int colour_[3] = {0, 0, 0};  // B, G, R of the try
    // Set in Paint before the first brush is prepared; ChooseSpot divides by it, and PrepareBrush
    // scales the sheet choice by it.
    int abstraction_ = 1;
};

int64_t SheetPainter::Now() const {
    // A supplied stopwatch replaces the steady clock. Only differences between calls of Now() are
    // used, so the clock's epoch does not matter.
    if (s_.stopwatch) return s_.stopwatch();
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The brush size of a level before turning; s is halved every 100 levels.
int SheetPainter::BrushSide(int level, double& s) const {
    // s belongs to Paint and carries over between levels, so every level after a halving uses the
    // halved value. Levels 1000 and 999 use twice the largest size, at most 512, or with
    // eraseBoxChecked s plus the smallest size. Example: largest 105 and smallest 9 give 105 + 9 =
    // 114 at level 998. At level 900, s becomes 52.5, and the size is 52 + 9 = 61.
    const BrushSheetSizes sizes = BrushSheetSizesFor(s_.minBrushSize, s_.maxBrushSize);
    int z = 0;
    if (level >= kDoubleSizeLevels) {
        z = s_.eraseBoxChecked ? RoundHalfEven(s) + sizes.smallest
                               : std::min(2 * sizes.largest, kLargestBrush);
    } else {
        if (level % kHalvingLevels == 0) s /= 2;
        z = RoundHalfEven(s) + sizes.smallest;
    }
    // The half-side caps come last, so a small picture can push the size below smallest, down to 0
    // for a picture one pixel wide.
    z = std::max(z, sizes.smallest);
    z = std::min(z, w_ / 2);
    return std::min(z, h_ / 2);
}

// Picks the sheet and the brush, cuts, scales, fades and turns it.
Status SheetPainter::PrepareBrush(int side) {
    PseudoRandom& random = ctx_.Random();
    BrushSheetView sheet = sheets_.custom;
    if (!sheet.usable()) {
        // Without a usable custom sheet, o is drawn from abstraction_ / 90 + 3 values. Value 1
        // picks crosshatch, 2 picks pastel, and every other value picks the default sheet, so a
        // larger abstraction_ favours the default sheet.
        const int o = random.RandomInt(abstraction_ / kSheetChoiceStep + 3);
        sheet = o == kCrosshatchChoice ? sheets_.crosshatch
                : o == kPastelChoice   ? sheets_.pastel
                                       : sheets_.defaults;
    }
    const int pick = random.RandomInt(sheet.count + 1);
    brush_.threshold = side * side / kThresholdDivisor;
    // A zero side still draws a turn angle, so later draws stay in step with the sequence a real
    // brush would use. With no rows, Gain returns 0 and Stamp draws nothing.
    if (side <= 0) {
        random.RandomInt(kTurnDegrees);
        brush_ = TurnedBrush{0, 0, 0, brush_.threshold, {}, {}, {}};
        return Status::Ok();
    }
    RasterImage scaled(side, side, PixelFormat::Bgra32);
    if (Status st = ScaleNearestBgra(BrushSheetPick(*sheet.picture, pick), scaled); !st) return st;
    // Every alpha becomes alpha * (255 - blending) / 256, so even blending 0 turns 255 into 254.
    const int keep = 255 - s_.blending;
    for (int y = 0; y < side; ++y) {
        uint8_t* p = scaled.row(y);
        for (int x = 0; x < side; ++x)
            p[4 * x + 3] = static_cast<uint8_t>(p[4 * x + 3] * keep / 256);
    }
    RasterImage turned;
    if (Status st = RotateBgraAboutCentre(scaled, turned, random.RandomInt(kTurnDegrees)); !st)
        return st;
    TurnedBrush& b = brush_;
    b.width = turned.width();
    b.height = turned.height();
    b.side = std::max(b.width, b.height);
    b.alpha.resize(static_cast<size_t>(b.width) * b.height);
    b.first.assign(b.height, 0);
    b.end.assign(b.height, 0);
    for (int y = 0; y < b.height; ++y) {
        const uint8_t* p = turned.row(y);
        uint8_t* a = b.alpha.data() + static_cast<size_t>(y) * b.width;
        // first starts at width and end at 0, so a row without paint is detected below.
        int first = b.width, end = 0;
        for (int x = 0; x < b.width; ++x) {
            a[x] = p[4 * x + 3];
            if (a[x] != 0) {
                first = std::min(first, x);
                end = x + 1;
            }
        }
        b.first[y] = first;
        // For a row without paint, first and end are both width, so every loop over [first, end)
        // runs zero times.
        b.end[y] = std::max(first, end);
    }
    return Status::Ok();
}

// Draws a coordinate as the spot rules do; a picture too small for the rule's
// range still draws (with range 0) and the spot is held inside the picture.
int DrawCoordinate(PseudoRandom& random, int size, int margin, int offset) {
    const int v = random.RandomInt(std::max(size - margin, 0)) + offset;
    // The cap at size - 1 keeps the spot a valid row and column for in_.row, Score and the colour
    // lookup in Paint.
    return std::min(v, size - 1);
}

void SheetPainter::ChooseSpot(int level, int& x, int& y) {
    PseudoRandom& random = ctx_.Random();
    // Above level 970 the first spot drawn is used as is, without any scoring.
    if (level > kFreeSpotsAbove) {
        x = DrawCoordinate(random, w_, 2, 1);
        y = DrawCoordinate(random, h_, 2, 1);
        return;
    }
    // The number of candidates grows as the level falls. With abstraction_ 100, level 970 gives 30
    // / 100 + 1 = 1 and level 0 gives 11.
    const int candidates = (kTopLevel - level) / abstraction_ + 1;
    int best = -1;
    for (int k = 0; k < candidates; ++k) {
        const int cx = DrawCoordinate(random, w_, 6, 5);
        const int cy = DrawCoordinate(random, h_, 6, 5);
        const int score = Score(cx, cy);
        // Score is never negative, so the start value -1 makes the first candidate set x and y. On
        // ties the earlier candidate stays.
        if (score > best) {
            best = score;
            x = cx;
            y = cy;
        }
    }
}

// How far the painting is from the photograph around a spot, and how dark
// the edge sketch is there; pixels past the picture count nothing.
int SheetPainter::Score(int x, int y) const {
    int sum = 0;
    for (int yy = std::max(y - 1, 0); yy <= std::min(y + 1, h_ - 1); ++yy) {
        const uint8_t* a = in_.row(yy);
        const uint8_t* b = out_.row(yy);
        for (int xx = std::max(x - 1, 0); xx <= std::min(x + 1, w_ - 1); ++xx)
            for (int c = 0; c < 3; ++c) sum += std::abs(a[3 * xx + c] - b[3 * xx + c]);
    }
    // A black sketch pixel adds 765 and a white one adds nothing, so dark edges draw spots toward
    // them.
    return sum + kFullScore - kEdgeWeight * edges_.row(y)[3 * x + 2];
}

void SheetPainter::PixelErrors(int x, int y, int ox, int oy, int& before, int& after) const {
    const uint8_t* a = in_.row(y) + 3 * x;
    const uint8_t* o = out_.row(y) + 3 * x;
    before = Distance(a, o[0], o[1], o[2]);
    after = before;
    const int px = x - ox, py = y - oy;
    if (px < 0 || py < 0 || px >= brush_.width || py >= brush_.height) return;
    const int al = brush_.At(px, py);
    // Where the brush has no paint, after stays equal to before.
    if (al == 0) return;
    // colour_ * al >> 8 premultiplies the try's colour by alpha, dividing by 256.
    after = Distance(a, Over(colour_[0] * al >> 8, al, o[0]), Over(colour_[1] * al >> 8, al, o[1]),
                     Over(colour_[2] * al >> 8, al, o[2]));
}

// before - after over the square at (ox, oy): rows 0 .. H - 2 are summed,
// columns 0 .. W - 2 computed, the other columns of a summed row repeat the
// last value computed before them.
int64_t SheetPainter::Gain(int ox, int oy) const {
    // The compared square's side is the brush's larger side rounded down to even: 61 gives 60.
    const int q = brush_.side / 2 * 2;
    // The computed columns run from c0 up to c1, which never reaches column w_ - 1, so that column
    // is one of the carried ones.
    const int c0 = std::max(ox, 0), c1 = std::min(ox + q, w_ - 1);
    // These are the square's columns left of the picture: ox = -5 and q = 60 give min(55, 0) + 5 =
    // 5.
    const int left = std::max(0, std::min(ox + q, 0) - ox);
    // These are the columns from w_ - 1 onward: w_ = 100, ox = 70 and q = 60 give 130 - 99 = 31.
    const int right = std::max(0, ox + q - std::max(w_ - 1, ox));
    int64_t gain = 0;
    int lastBefore = 0, lastAfter = 0;
    const int r1 = std::min(oy + q, h_ - 1);
    for (int y = std::max(oy, 0); y < r1; ++y) {
        // The left columns repeat the last pixel computed in the row before. Before the first
        // summed row, that value is 0.
        gain += static_cast<int64_t>(left) * (lastBefore - lastAfter);
        if (c1 > c0) {
            const int py = y - oy;
            // q can exceed the brush's height, so rows of the square below the brush add no
            // computed terms but still carry values.
            if (py < brush_.height) {
                const uint8_t* al = brush_.alpha.data() + static_cast<size_t>(py) * brush_.width;
                const uint8_t* a = in_.row(y);
                const uint8_t* o = out_.row(y);
                // Only the row's painted span is visited; every other pixel has before equal to
                // after.
                const int x0 = std::max(c0, ox + brush_.first[py]);
                const int x1 = std::min(c1, ox + brush_.end[py]);
                int rowGain = 0;
                for (int x = x0; x < x1; ++x) {
                    const int alpha = al[x - ox];
                    if (alpha == 0) continue;
                    const uint8_t* ap = a + 3 * x;
                    const uint8_t* op = o + 3 * x;
                    const int t0 = Over(colour_[0] * alpha >> 8, alpha, op[0]);
                    const int t1 = Over(colour_[1] * alpha >> 8, alpha, op[1]);
                    const int t2 = Over(colour_[2] * alpha >> 8, alpha, op[2]);
                    rowGain += Distance(ap, op[0], op[1], op[2]) - Distance(ap, t0, t1, t2);
                }
                gain += rowGain;
            }
            // The pixel at c1 - 1 is the row's last computed one. Its before - after is repeated
            // for this row's right columns and for the next row's left columns. When c1 <= c0, the
            // previous values carry on.
            PixelErrors(c1 - 1, y, ox, oy, lastBefore, lastAfter);
        }
        gain += static_cast<int64_t>(right) * (lastBefore - lastAfter);
    }
    return gain;
}

// The brush in the try's colour drawn onto the painting at (ox, oy).
void SheetPainter::Stamp(int ox, int oy) {
    // The whole turned brush is drawn, clipped to the picture, along each row's [first, end) span.
    const int y0 = std::max(oy, 0), y1 = std::min(oy + brush_.height, h_);
    for (int y = y0; y < y1; ++y) {
        const int py = y - oy;
        const uint8_t* al = brush_.alpha.data() + static_cast<size_t>(py) * brush_.width;
        uint8_t* o = out_.row(y);
        const int x0 = std::max(ox + brush_.first[py], 0);
        const int x1 = std::min(ox + brush_.end[py], w_);
        for (int x = x0; x < x1; ++x) {
            const int alpha = al[x - ox];
            if (alpha == 0) continue;
            uint8_t* op = o + 3 * x;
            for (int c = 0; c < 3; ++c)
                op[c] = static_cast<uint8_t>(Over(colour_[c] * alpha >> 8, alpha, op[c]));
        }
    }
}

Status SheetPainter::Paint() {
    // Seeding comes before any draw from ctx_.Random() in this painting.
    ctx_.Random().SeedRandom(s_.seed);
    int64_t start = Now();
    int64_t lag = kFirstLag;
    const BrushSheetSizes sizes = BrushSheetSizesFor(s_.minBrushSize, s_.maxBrushSize);
    const int strokeFactor = s_.strokes / 10;
    abstraction_ = kAbstractionBase - s_.abstraction;
    // One extra round of tries per 200 pixels of the longer side, capped at 25. A 1000 x 600
    // picture gives 5, run as r = 0..5, so 6 rounds.
    const int repetitions = std::min(std::max(w_, h_) / kRepetitionSide, kMaxRepetitions);

    ctx_.ReportProgress(0, kTopLevel, 1, 1);
    // With paintOver, out_ keeps its picture, except in preview mode, where the canvas colour
    // always replaces it.
    if (!s_.paintOver || ctx_.PreviewMode()) out_.Fill(s_.canvasColour);
    edges_ = RasterImage(w_, h_);
    edges_.Fill(kWhite);
    EdgeStrokeSketch(in_, edges_, kEdgeThreshold, kEdgeLengthBias, kEdgeStrength, ctx_);

    double s = sizes.largest;
    for (int level = kTopLevel; level >= 0; --level) {
        if (Status st = PrepareBrush(BrushSide(level, s)); !st) return st;
        const int z = brush_.side;
        for (int r = 0; r <= repetitions; ++r) {
            // Strokes 50 give a factor of 5, so brush side 61 gets 5 * 195 / 50 + 1 = 20 tries. A
            // brush of side 256 or more gets a single try.
            const int tries = std::max(0, strokeFactor * (kTriesSide - z) / kTriesDivisor) + 1;
            for (int t = 0; t < tries; ++t) {
                int x = 0, y = 0;
                ChooseSpot(level, x, y);
                // The try's colour is the photograph's pixel at the spot, and the brush is centred
                // on that spot.
                const uint8_t* c = in_.row(y) + 3 * x;
                colour_[0] = c[0];
                colour_[1] = c[1];
                colour_[2] = c[2];
                const int ox = x - z / 2, oy = y - z / 2;
                if (Gain(ox, oy) >= brush_.threshold) Stamp(ox, oy);
                if (ctx_.CancelRequested()) {
                    // Progress is reported past the end and Ok is returned, and the strokes drawn
                    // so far stay in out_.
                    ctx_.ReportProgress(kTopLevel + 1, kTopLevel, 2, 2);
                    return Status::Ok();
                }
            }
            const int64_t now = Now();
            if (now - start > kEventsAfterMs) ctx_.LetEventsRun();
            // The first display comes once more than 300 ms have passed (1500 - 1200). Later ones
            // come every 1500 ms, or after 500 ms when a preview was just shown, since lag becomes
            // 1000.
            if (now - start > kDisplayEveryMs - lag) {
                start = now;
                lag = 0;
                if (ctx_.PreviewMode()) {
                    ctx_.ShowInPreview(out_);
                    lag = kPreviewLag;
                } else if (ctx_.State().busy && level < kTopLevel) {
                    ctx_.ShowPartial(out_);
                    ctx_.LetEventsRun();
                    ctx_.ReportProgress(kTopLevel - level, kTopLevel, 2, 2);
                }
            }
        }
    }
    ctx_.ReportProgress(kTopLevel + 1, kTopLevel, 1, 1);
    return Status::Ok();
}

}  // namespace

BrushSheetSizes BrushSheetSizesFor(int minBrushSize, int maxBrushSize) {
    BrushSheetSizes sizes;
    // Example: sizes 2 and 50 give smallest 9 and largest 105; a maximum of 300 gives 605, cut to
    // 512. Largest is finally raised to smallest when the sizes are given reversed.
    sizes.smallest = std::min(2 * std::min(minBrushSize, maxBrushSize) + 5, kLargestBrush);
    sizes.largest = 2 * maxBrushSize + 5;
    if (sizes.largest >= kLargestBrush) sizes.largest = kLargestBrush;
    sizes.largest = std::max(sizes.largest, sizes.smallest);
    return sizes;
}

RasterImage BrushSheetPick(const RasterImage& sheet, int pick) {
    constexpr int kCut = kSheetCellSide + 1;
    RasterImage cell(kCut, kCut, PixelFormat::Bgra32);
    cell.SetAlphaMark(true);
    // Cells are laid out row by row, kSheetCellColumns to a row, as BuildCustomBrushSheet places
    // them.
    const int left = kSheetCellSide * (pick % kSheetCellColumns);
    const int top = kSheetCellSide * (pick / kSheetCellColumns);
    const int bpp = sheet.bytesPerPixel();
    // The cut is one pixel larger than a cell on each axis, so it takes in the next cell's first
    // row and column. Pixels past the sheet's edge are left untouched.
    for (int y = 0; y < kCut && top + y < sheet.height(); ++y) {
        const uint8_t* src = sheet.row(top + y);
        uint8_t* dst = cell.row(y);
        for (int x = 0; x < kCut && left + x < sheet.width(); ++x) {
            const uint8_t* p = src + static_cast<size_t>(left + x) * bpp;
            uint8_t* q = dst + 4 * x;
            q[0] = p[0];
            q[1] = p[1];
            q[2] = p[2];
            // A sheet without alpha gives fully opaque brush pixels.
            q[3] = bpp == 4 ? p[3] : 255;
        }
    }
    return cell;
}

Status RenderBrushSheetPainting(const RasterImage& in, RasterImage& out,
                                const BrushSheetPaintingSettings& settings,
                                const PaintingBrushSheets& sheets, RenderContext& ctx) {
    if (in.empty()) return Status::Error("There is no picture to paint.");
    if (in.format() != PixelFormat::Bgr24 || out.format() != PixelFormat::Bgr24 ||
        out.width() != in.width() || out.height() != in.height())
        return Status::Error("The painting must be a colour picture of the source's size.");
    // PrepareBrush chooses among the three built-in sheets whenever the custom one is not usable,
    // so those three must then all be usable.
    if (!sheets.custom.usable() &&
        !(sheets.defaults.usable() && sheets.crosshatch.usable() && sheets.pastel.usable()))
        return Status::Error("The brush sheets could not be loaded.");
    SheetPainter painter(in, out, settings, sheets, ctx);
    return painter.Paint();
}

FittedSize FitBrushInCell(int width, int height) {
    if (width <= 0 || height <= 0) return {};
    const double w = width, h = height;
    // The longer side is scaled to kSheetCellSide and the other in proportion, so a very thin
    // picture can round to 0 on its short side.
    const double f = h > w ? h / kSheetCellSide : w / kSheetCellSide;
    return {RoundHalfEven(w / f), RoundHalfEven(h / f)};
}

Result<BrushSheet> BuildCustomBrushSheet(std::span<const RasterImage> brushes) {
    if (brushes.empty()) return Status::Error("No brush picture was given.");
    const int n = static_cast<int>(std::min<size_t>(brushes.size(), kMaxCustomBrushes));
    // The number of rows follows the count: below the maximum, n / kSheetCellColumns + 1,
    // otherwise exactly the maximum divided by the columns.
    const int rows =
        n < kMaxCustomBrushes ? n / kSheetCellColumns + 1 : kMaxCustomBrushes / kSheetCellColumns;
    BrushSheet sheet{RasterImage(kSheetPaintingWidth, rows * kSheetCellSide, PixelFormat::Bgra32),
                     n};
    sheet.picture.SetAlphaMark(true);
    Canvas canvas(sheet.picture);
    for (int i = 0; i < n; ++i) {
        const RasterImage& brush = brushes[static_cast<size_t>(i)];
        const std::string which = "Brush picture " + std::to_string(i + 1);
        if (brush.empty()) return Status::Error(which + " is empty.");
        const FittedSize fit = FitBrushInCell(brush.width(), brush.height());
        const int fw = fit.width, fh = fit.height;
        if (fw <= 0 || fh <= 0)
            return Status::Error(which + " (" + std::to_string(brush.width()) + " x " +
                                 std::to_string(brush.height()) +
                                 ") is too thin to make a brush of it.");
        RasterImage fitted(fw, fh, PixelFormat::Bgra32);
        // The scaling works on a Bgra32 copy, so the caller's brush is left as it is.
        RasterImage withAlpha = brush;
        if (withAlpha.format() != PixelFormat::Bgra32) withAlpha.SetFormat(PixelFormat::Bgra32);
        withAlpha.SetAlphaMark(true);
        if (Status st = ScaleNearestBgra(withAlpha, fitted); !st) return st;
        fitted.SetAlphaMark(true);
        const int cellX = kSheetCellSide * (i % kSheetCellColumns);
        const int cellY = kSheetCellSide * (i / kSheetCellColumns);
        // Each fitted brush is centred in its cell.
        canvas.Draw(cellX + (kSheetCellSide - fw) / 2, cellY + (kSheetCellSide - fh) / 2, fitted);
    }
    return sheet;
}

}  // namespace bv
