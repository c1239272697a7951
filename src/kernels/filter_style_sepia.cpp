// Code 19, "Vintage photo": darkened corners, a soft blur, an old-paper
// texture, sepia toning and a mix of the toned colour with grey.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/exact_divide.h"
#include "core/parallel_rows.h"
#include "core/row_driver.h"
#include "core/stroke_loop.h"
#include "kernels/filter_style.h"
#include "kernels/filter_style_checks.h"

namespace bv {

namespace {

constexpr int kVignettePenWidth = 2;
// Ring i has grey ((r - 16 i / 10) * 255) / r: black from i = 10 r / 16 on.
constexpr int kVignetteRateNumerator = 16;
constexpr int kVignetteRateDenominator = 10;
constexpr int kBlurPassStep = 10;
constexpr int kInteriorNeighbours = 8;
constexpr int kEdgeNeighbours = 5;
constexpr int kDefectsUnit = 50;
constexpr int kBrightnessPivot = 127;
// Columns of the toning are computed in bands, about this many.
constexpr int kTargetBands = 16;

// Bytes [i0, i1) of the interior of row y (i0 >= 3, i1 at most the first byte
// of the right column): each pixel becomes (its 8 neighbours + w c) / (w + 8),
// left to right, each seeing the new value of its left neighbour and of the
// row above, already done. The sums that need no new value are made first.
void BlurInteriorSpan(RasterImage& img, int y, int i0, int i1, int w, const ExactDivider& divide,
                      std::vector<uint32_t>& partial) {
    const uint8_t* above = img.row(y - 1);
    const uint8_t* below = img.row(y + 1);
    uint8_t* row = img.row(y);
    for (int i = i0; i < i1; ++i) {
        partial[i] = static_cast<uint32_t>(above[i - 3] + above[i] + above[i + 3] + below[i - 3] +
                                           below[i] + below[i + 3] + row[i + 3] + w * row[i]);
    }
    for (int i = i0; i < i1; ++i) row[i] = static_cast<uint8_t>(divide(partial[i] + row[i - 3]));
}

// The interior, rows top to bottom. Each pixel depends on the new values of
// its left neighbour and of the row above, so the pass stays serial (a
// wavefront over threads gives the same pixels but loses far more in hand-overs
// between the rows than it gains on a busy machine).
void BlurInterior(RasterImage& img, int w, const ExactDivider& divide) {
    const int last = 3 * (img.width() - 1);  // first byte of the right column
    std::vector<uint32_t> partial(static_cast<size_t>(3) * img.width());
    for (int y = 1; y <= img.height() - 2; ++y)
        BlurInteriorSpan(img, y, 3, last, w, divide, partial);
}

// The edges of the picture (corners excepted), after the interior: each pixel
// takes its five neighbours inside the picture.
void BlurEdges(RasterImage& img, int w, int divisor) {
    const int width = img.width();
    const int height = img.height();
    auto at = [&](int x, int y) { return img.row(y) + 3 * x; };
    for (int c = 0; c < 3; ++c) {
        for (int x = 1; x <= width - 2; ++x) {  // top row
            const int sum =
                at(x - 1, 0)[c] + at(x + 1, 0)[c] + at(x - 1, 1)[c] + at(x, 1)[c] + at(x + 1, 1)[c];
            at(x, 0)[c] = static_cast<uint8_t>((sum + w * at(x, 0)[c]) / divisor);
        }
        const int b = height - 1;
        for (int x = 1; x <= width - 2; ++x) {  // bottom row
            const int sum = at(x - 1, b)[c] + at(x + 1, b)[c] + at(x - 1, b - 1)[c] +
                            at(x, b - 1)[c] + at(x + 1, b - 1)[c];
            at(x, b)[c] = static_cast<uint8_t>((sum + w * at(x, b)[c]) / divisor);
        }
        for (int y = 1; y <= height - 2; ++y) {  // left column
            const int sum =
                at(0, y - 1)[c] + at(0, y + 1)[c] + at(1, y - 1)[c] + at(1, y)[c] + at(1, y + 1)[c];
            at(0, y)[c] = static_cast<uint8_t>((sum + w * at(0, y)[c]) / divisor);
        }
        const int r = width - 1;
        for (int y = 1; y <= height - 2; ++y) {  // right column
            const int sum = at(r, y - 1)[c] + at(r, y + 1)[c] + at(r - 1, y - 1)[c] +
                            at(r - 1, y)[c] + at(r - 1, y + 1)[c];
            at(r, y)[c] = static_cast<uint8_t>((sum + w * at(r, y)[c]) / divisor);
        }
    }
}

// The rings of the vignette in one row. Ring i is the outline of the ellipse
// inscribed in the box (-i, -i) .. (W + i, H + i), drawn with a pen of width 2:
// the pixels of that ellipse that are not in the ellipse of the box inset by
// the pen width (the ellipse of ring i - 2). A pixel's centre lies in the
// ellipse of box width a and height b when X^2 b^2 + Y^2 a^2 <= a^2 b^2, in
// doubled coordinates about the centre (X = 2x + 1 - W, Y = 2y + 1 - H), so
// the ellipses nest and the rings over a pixel are those from the first
// ellipse k0 holding it to k0 + 1; the last drawn, the darker, shows.
class VignetteRings {
  public:
    VignetteRings(int w, int h, int r, int y) : w_(w), h_(h), r_(r), y_(2 * y + 1 - h) {}

    // The first ellipse holding pixel x (r + 1 for none), by bisection.
    int FirstHolding(int x) const {
        const int64_t X = 2 * static_cast<int64_t>(x) + 1 - w_;
        int lo = -kVignettePenWidth;
        int hi = r_ + 1;
        while (lo < hi) {
            const int mid = lo + (hi - lo) / 2;
            if (Holds(mid, X))
                hi = mid;
            else
                lo = mid + 1;
        }
        return lo;
    }

    // The grey over pixel x of the row; k, the first ellipse holding the
    // previous pixel nearer the middle, moves on to this pixel's.
    int Grey(int x, int& k, const std::vector<uint8_t>& grey) const {
        const int64_t X = 2 * static_cast<int64_t>(x) + 1 - w_;
        while (k <= r_ && !Holds(k, X)) ++k;
        if (k > r_) return 255;  // beyond the last ring (never for r >= 1)
        const int last = std::min(k + 1, r_);
        if (last < 0) return 255;  // well inside: no ring reaches it
        return grey[static_cast<size_t>(last)];
    }

  private:
    bool Holds(int k, int64_t X) const {
        const __int128 a = static_cast<int64_t>(w_) + 2 * static_cast<int64_t>(k);
        const __int128 b = static_cast<int64_t>(h_) + 2 * static_cast<int64_t>(k);
        if (a <= 0 || b <= 0) return false;
        return X * X * b * b + static_cast<__int128>(y_) * y_ * a * a <= a * a * b * b;
    }

    int w_;
    int h_;
    int r_;
    int64_t y_;
};

struct ToningRule {
    int strength;       // T1
    int defects;        // T5
    int sepia;          // T3
    int darkenLighten;  // T4

    void Apply(const uint8_t* p, int paperRed, uint8_t* out) const {
        const int e = ((kOldPaperReference - paperRed) * defects) / kDefectsUnit;
        const int f = Clamp(p[2] + e);
        const int g = Clamp(p[1] + e);
        const int b = Clamp(p[0] + e);
        const int s[3] = {std::min((272 * f + 534 * g + 131 * b) / 1000, 255),
                          std::min((349 * f + 686 * g + 168 * b) / 1000, 255),
                          std::min((420 * f + 769 * g + 189 * b) / 1000, 255)};
        const int v = (f + g + b) / 3;
        const int grey = (v * (255 - sepia)) / 255 + darkenLighten - kBrightnessPivot;
        for (int c = 0; c < 3; ++c) {
            const int toned = (s[c] * strength) / 255 + (p[c] * (255 - strength)) / 255;
            out[c] = static_cast<uint8_t>(Clamp((toned * sepia) / 255 + grey));
        }
    }
    static int Clamp(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }
};

// Columns x0 .. x1 - 1 of every row.
void ToneColumns(const RasterImage& in, RasterImage& out, const RasterImage& paper,
                 const ToningRule& rule, int x0, int x1) {
    const int paperColumns = paper.width() - 1;
    const int paperRows = paper.height() - 1;
    ParallelRows(0, in.height(), x1 - x0, [&](int y) {
        const uint8_t* p = in.row(y);
        const uint8_t* paperRow = paper.row(y % paperRows);
        uint8_t* o = out.row(y);
        int px = x0 % paperColumns;
        for (int x = x0; x < x1; ++x) {
            rule.Apply(p + 3 * x, paperRow[3 * px + 2], o + 3 * x);
            if (++px == paperColumns) px = 0;
        }
    });
}

// The toning runs column after column, letting events run after each one and
// reporting it outside preview mode; it cannot be interrupted. Columns are
// independent, so bands of them are computed together and the calls of a
// band's columns made after it, in order.
RowCadence ToningCadence() {
    RowCadence cadence;
    cadence.eventsFirst = true;
    cadence.report = When::kOutsidePreview;
    cadence.pollEvery = 0;
    return cadence;
}

void ToningLoop(const RasterImage& in, RasterImage& out, const RasterImage& paper,
                const ToningRule& rule, RenderContext& ctx) {
    const int w = in.width();
    RowReports columns(ctx, 2, 2, ToningCadence());
    const int bandWidth = std::max(1, w / kTargetBands);
    for (int x0 = 0; x0 < w; x0 += bandWidth) {
        const int x1 = std::min(w, x0 + bandWidth);
        ToneColumns(in, out, paper, rule, x0, x1);
        for (int x = x0; x < x1; ++x) columns.At(x, RowProgress{x, w - 1});
    }
}

}  // namespace

Status CheckSepiaSettings(const SepiaSettings& s) {
    using filter_style::CheckRange;
    constexpr const char* kName = "RenderSepia";
    if (Status st = CheckRange(kName, "the strength of effect", s.strength, 0, 255); !st) return st;
    if (Status st = CheckRange(kName, "the blur strength", s.blur, 0, 255); !st) return st;
    if (Status st = CheckRange(kName, "the old paper defects", s.paperDefects, 0, 100); !st)
        return st;
    if (Status st = CheckRange(kName, "the sepia colouring", s.sepia, 0, 255); !st) return st;
    return CheckRange(kName, "the darken/lighten value", s.darkenLighten, 0, 255);
}

void ApplyVignette(RasterImage& img) {
    if (img.empty()) return;
    const int w = img.width();
    const int h = img.height();
    const int r = std::max(w, h) / 2;
    // The grey of each ring; a 1 x 1 picture (r = 0) has no rings and stays
    // under the white picture.
    std::vector<uint8_t> grey(static_cast<size_t>(r) + 1, 255);
    for (int i = 0; i <= r && r > 0; ++i) {
        const int a = ((r - (kVignetteRateNumerator * i) / kVignetteRateDenominator) * 255) / r;
        grey[i] = static_cast<uint8_t>(a < 0 ? 0 : a);
    }
    const int bpp = img.bytesPerPixel();
    ParallelRows(0, h, w, [&](int y) {
        const VignetteRings rings(w, h, r, y);
        uint8_t* p = img.row(y);
        // |X| grows from the middle outwards, and with it the ring index.
        int k = rings.FirstHolding(w / 2);
        for (int x = w / 2; x < w; ++x) {
            const int level = r > 0 ? rings.Grey(x, k, grey) : 255;
            for (int xx : {x, w - 1 - x}) {
                uint8_t* q = p + static_cast<size_t>(bpp) * xx;
                q[0] = static_cast<uint8_t>((q[0] * level) / 256);
                q[1] = static_cast<uint8_t>((q[1] * level) / 256);
                q[2] = static_cast<uint8_t>((q[2] * level) / 256);
                if (xx == w - 1 - xx) break;
            }
        }
    });
}

void SepiaBlurPass(RasterImage& img, int w) {
    // A picture of one row or one column has none of the neighbours the blur
    // takes (the edge rule needs a second row or column): it stays as it is.
    if (img.width() < 2 || img.height() < 2) return;
    BlurInterior(img, w, ExactDivider(w + kInteriorNeighbours));
    BlurEdges(img, w, w + kEdgeNeighbours);
}

Status RenderSepia(RasterImage& in, RasterImage& out, const RasterImage& paper,
                   const SepiaSettings& settings, RenderContext& ctx) {
    if (Status st = filter_style::CheckPicture("RenderSepia", "input", in); !st) return st;
    if (Status st = CheckSepiaSettings(settings); !st) return st;
    if (paper.format() != PixelFormat::Bgr24 || paper.width() < 2 || paper.height() < 2)
        return Status::Error(
            "RenderSepia: the old-paper picture must be a Bgr24 image of at least "
            "2 x 2 pixels.");
    ctx.State().busy = true;
    if (!ctx.PreviewMode()) ApplyVignette(in);  // the preview leaves the corners as they are
    out = RasterImage(in.width(), in.height());
    out.Fill(kWhite);

    const int w = 255 - settings.blur;
    const int passes = settings.blur / kBlurPassStep + 1;
    StrokeCadence blurCadence;
    blurCadence.reportEvery = 1;
    blurCadence.eventsEvery = 1;
    blurCadence.pollEvery = 0;
    StrokeLoop blur(ctx, 1, 2, blurCadence);
    blur.Report(0, passes, When::kOutsidePreview);
    for (int k = 0; k < passes; ++k) {
        blur.Step(k, k, passes);
        SepiaBlurPass(in, w);
    }

    LoopReports toning(ctx, 2, 2);
    toning.Report(0, in.width() - 1, When::kOutsidePreview);
    const ToningRule rule{settings.strength, settings.paperDefects, settings.sepia,
                          settings.darkenLighten};
    ToningLoop(in, out, paper, rule, ctx);
    toning.Report(100, 100, When::kOutsidePreview);
    ctx.State().busy = false;
    return Status::Ok();
}

}  // namespace bv
