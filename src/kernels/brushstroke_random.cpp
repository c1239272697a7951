// Code 15 and the brushstrokes frame: random brush stamps from large to small,
// each kept only when it brings the canvas closer to the photograph.
//
// A stroke is judged without per-pixel bounds checks: the columns and rows of
// the stamp whose picture pixels lie strictly inside are worked out once per
// stroke, each stamp row is walked only over its span of painted pixels, the
// mean colour and the difference before the stroke share one pass, and the
// difference after it stops as soon as it reaches the limit (it only grows).
// The work square Q keeps its content from stroke to stroke exactly as a
// rectangle copy leaves it, since its uncovered part reaches the canvas.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <optional>
#include <vector>

#include "core/arith.h"
#include "core/canvas.h"
#include "core/filters.h"
#include "core/geometry.h"
#include "core/loop_reports.h"
#include "core/parallel_rows.h"
#include "kernels/brushstroke.h"

namespace bv {

namespace {

constexpr int kRandomSeed = 1969;
constexpr int kStampLimit = 250;  // stamp red below this carries paint
constexpr int64_t kMaxStrokeBudget = 700000000;
constexpr int kBudgetTripling = 3;
constexpr int kUnderpaintBefore = 300000;  // practically every underpainting stroke stays
constexpr int kUnderpaintDrawChance = 15;  // RandomInt(100) <= 15 counts a stroke
constexpr int kBrushChangeStrokes = 500;
constexpr int kEventStrokes = 2000;
constexpr int kPreviewStrokes = 25000;
constexpr int kSeedRedraws = 1000;
constexpr int kShrinkPercent = 90;
constexpr int kRotationDegrees = 360;
constexpr int kEdgeThreshold = 4;
constexpr int kEdgeLengthBias = 180;
constexpr int kEdgeStrength = 20;
constexpr int kLocalContrast = 10;

// A new image of w x h holding the top-left part of img (white elsewhere).
void ResizeKeepingTopLeft(RasterImage& img, int w, int h) {
    if (img.width() == w && img.height() == h) return;
    RasterImage resized(w, h);
    resized.Fill(kWhite);
    Canvas(resized).Draw(0, 0, img);
    img = std::move(resized);
}

class RandomStrokePainter {
  public:
    RandomStrokePainter(RasterImage& in, RasterImage& out, const RasterImage& sheet,
                        const RasterImage* custom, RenderContext& ctx)
        : in_(in),
          out_(out),
          sheet_(sheet),
          custom_(custom),
          ctx_(ctx),
          w_(in.width()),
          h_(in.height()) {}

    Status Paint(int minSize, int maxSize, int strokes, int edgeStrength, int precision,
                 bool underpaint, bool doubleStart, bool triple);

  private:
    const RasterImage& Cell(int k);
    void StampChanged();
    Status NewBrush();
    void SeedPoint(int& x, int& y);
    bool Differs(int x, int y) const {
        const size_t i = static_cast<size_t>(y) * w_ + x;
        return (differs_[i >> 3] >> (i & 7)) & 1;
    }
    void MarkDifferences(int x0, int x1, int y0, int y1);
    void DrawQ(int x, int y);
    void Stroke(int x, int y);
    void CopyIntoQ(int x, int y);
    void FinalPass(const RasterImage& edges, int edgeStrength);

    RasterImage& in_;
    RasterImage& out_;
    const RasterImage& sheet_;
    const RasterImage* custom_;
    RenderContext& ctx_;
    const int w_, h_;
    std::vector<std::optional<RasterImage>> cells_ =
        std::vector<std::optional<RasterImage>>(kBrushCount);

    RasterImage k_, q_;
    int size_ = 0, cx_ = 0, cy_ = 0;
    std::vector<uint8_t> red_;              // K's red channel
    std::vector<int> spanBegin_, spanEnd_;  // per K row: the columns with red below 250
    std::vector<int> rowMap_;               // Q row -> row of the copied rectangle
    // One bit per pixel: whether the red of the canvas and of the picture differ
    // by at least seedDiff (the seed test), kept up to date as strokes are drawn.
    std::vector<uint8_t> differs_;
    bool underpaint_ = false;
    int precision_ = 0, accept_ = 0, seedDiff_ = 0;
};

const RasterImage& RandomStrokePainter::Cell(int k) {
    if (!cells_[k]) cells_[k] = std::move(*BrushSheetCell(sheet_, k));
    return *cells_[k];
}

// Tables of the stamp K after it changed (new brush or new size).
void RandomStrokePainter::StampChanged() {
    size_ = k_.width();
    cx_ = k_.width() / 2;
    cy_ = k_.height() / 2;
    red_.resize(static_cast<size_t>(size_) * size_);
    spanBegin_.assign(size_, 0);
    spanEnd_.assign(size_, 0);
    for (int v = 0; v < size_; ++v) {
        const uint8_t* row = k_.row(v);
        int first = size_, last = -1;
        for (int u = 0; u < size_; ++u) {
            const uint8_t red = row[3 * u + 2];
            red_[static_cast<size_t>(v) * size_ + u] = red;
            if (red < kStampLimit) {
                first = std::min(first, u);
                last = u;
            }
        }
        spanBegin_[v] = last < 0 ? 0 : first;
        spanEnd_[v] = last < 0 ? 0 : last + 1;
    }
    // The copy of the 2cx x 2cy rectangle into the size x size square Q
    // repeats a column (row) when size is odd.
    rowMap_.resize(size_);
    for (int i = 0; i < size_; ++i) {
        rowMap_[i] = static_cast<int>(static_cast<int64_t>(i) * (2 * cy_) / size_);
    }
}

Status RandomStrokePainter::NewBrush() {
    underpaint_ = false;
    const RasterImage& brush = custom_ ? *custom_ : Cell(ctx_.Random().RandomInt(kBrushCount));
    if (Status s = ResampleBilinear(brush, k_); !s) return s;
    const int angle = ctx_.Random().RandomInt(kRotationDegrees);
    if (Status s = RotateAboutCentre(k_, q_, angle, ctx_); !s) return s;
    Canvas(k_).CopyRect({0, 0, size_ - 1, size_ - 1}, q_, {0, 0, q_.width(), q_.height()});
    ResizeKeepingTopLeft(q_, k_.width(), k_.height());
    StampChanged();
    return Status::Ok();
}

// A point where the canvas still differs from the picture; after 1000 redraws
// that fail the test one more point is taken as it comes.
void RandomStrokePainter::SeedPoint(int& x, int& y) {
    PseudoRandom& rnd = ctx_.Random();
    x = rnd.RandomInt(w_);
    y = rnd.RandomInt(h_);
    int redraws = 0;
    while (!Differs(x, y)) {
        x = rnd.RandomInt(w_);
        y = rnd.RandomInt(h_);
        if (++redraws > kSeedRedraws) break;
    }
}

void RandomStrokePainter::MarkDifferences(int x0, int x1, int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
        const uint8_t* a = in_.row(y);
        const uint8_t* b = out_.row(y);
        const size_t rowStart = static_cast<size_t>(y) * w_;
        auto differs = [&](int x) {
            return static_cast<unsigned>(std::abs(a[3 * x + 2] - b[3 * x + 2]) >= seedDiff_);
        };
        int x = x0;
        // Single bits up to a byte boundary, then whole bytes, then the rest.
        for (; x < x1 && ((rowStart + x) & 7) != 0; ++x) {
            const size_t i = rowStart + x;
            const uint8_t bit = static_cast<uint8_t>(1u << (i & 7));
            differs_[i >> 3] =
                static_cast<uint8_t>(differs(x) ? differs_[i >> 3] | bit : differs_[i >> 3] & ~bit);
        }
        for (; x + 8 <= x1; x += 8) {
            unsigned byte = 0;
            for (int k = 0; k < 8; ++k) byte |= differs(x + k) << k;
            differs_[(rowStart + x) >> 3] = static_cast<uint8_t>(byte);
        }
        for (; x < x1; ++x) {
            const size_t i = rowStart + x;
            const uint8_t bit = static_cast<uint8_t>(1u << (i & 7));
            differs_[i >> 3] =
                static_cast<uint8_t>(differs(x) ? differs_[i >> 3] | bit : differs_[i >> 3] & ~bit);
        }
    }
}

// Draws Q onto the canvas at (x - cx, y - cy), clipped, and updates the seed bits.
void RandomStrokePainter::DrawQ(int x, int y) {
    const int x0 = std::max(0, x - cx_), x1 = std::min(w_, x - cx_ + size_);
    const int y0 = std::max(0, y - cy_), y1 = std::min(h_, y - cy_ + size_);
    if (x0 >= x1) return;
    for (int row = y0; row < y1; ++row)
        std::copy_n(q_.row(row - y + cy_) + 3 * (x0 - x + cx_), 3 * (x1 - x0),
                    out_.row(row) + 3 * x0);
    MarkDifferences(x0, x1, y0, y1);
}

// Q := the canvas rectangle (x - cx, y - cy)..(x + cx, y + cy) copied into the
// whole of Q; pixels whose source lies off the canvas keep their content.
void RandomStrokePainter::CopyIntoQ(int x, int y) {
    // Q column u takes rectangle column colMap[u]: u itself when size is even,
    // max(0, u - 1) when it is odd (column 0 repeated).
    const int shift = (2 * cx_ == size_) ? 0 : 1;
    const int left = x - cx_;
    for (int v = 0; v < size_; ++v) {
        const int sy = y - cy_ + rowMap_[v];
        if (sy < 0 || sy >= h_) continue;
        const uint8_t* src = out_.row(sy);
        uint8_t* dst = q_.row(v);
        int u0 = shift;
        if (shift == 1 && left >= 0 && left < w_) std::copy_n(src + 3 * left, 3, dst);
        // Columns u >= u0 read canvas column left + u - shift.
        const int first = std::max(u0, shift - left), last = std::min(size_, w_ - left + shift);
        if (first < last)
            std::copy_n(src + 3 * (left + first - shift), 3 * (last - first), dst + 3 * first);
    }
}

void RandomStrokePainter::Stroke(int x, int y) {
    // Stamp columns u (rows v) whose picture pixel lies strictly inside.
    const int ua = std::max(0, cx_ - x + 1), ub = std::min(size_, w_ - 1 - x + cx_);
    const int va = std::max(0, cy_ - y + 1), vb = std::min(size_, h_ - 1 - y + cy_);
    // Mean colour of the picture under the stamp, and the difference before the stroke.
    int sum[3] = {0, 0, 0}, n = 0, before = 0;
    for (int v = va; v < vb; ++v) {
        const uint8_t* kr = &red_[static_cast<size_t>(v) * size_];
        const int u0 = std::max(ua, spanBegin_[v]), u1 = std::min(ub, spanEnd_[v]);
        const uint8_t* pi = in_.row(y + v - cy_) + 3 * (x - cx_);
        const uint8_t* po = out_.row(y + v - cy_) + 3 * (x - cx_);
        const bool countRow = v < 2 * cy_;
        const int uEnd = std::min(u1, 2 * cx_);
        for (int u = u0; u < u1; ++u) {
            if (kr[u] >= kStampLimit) continue;
            const uint8_t* a = pi + 3 * u;
            sum[0] += a[0];
            sum[1] += a[1];
            sum[2] += a[2];
            ++n;
            if (countRow && u < uEnd) {
                const uint8_t* b = po + 3 * u;
                before += std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
            }
        }
    }
    const int mean[3] = {n ? sum[0] / n : 0, n ? sum[1] / n : 0, n ? sum[2] / n : 0};
    before += underpaint_ ? kUnderpaintBefore : (precision_ - 255) * cx_;
    if (before < 0) before = 0;
    const int limit = (before / 1024) * accept_;

    CopyIntoQ(x, y);
    for (int v = 1; v < size_ - 1; ++v) {
        const uint8_t* kr = &red_[static_cast<size_t>(v) * size_];
        uint8_t* q = q_.row(v);
        const int u0 = std::max(1, spanBegin_[v]), u1 = std::min(size_ - 1, spanEnd_[v]);
        for (int u = u0; u < u1; ++u) {
            const int b = kr[u];
            if (b >= kStampLimit) continue;
            uint8_t* c = q + 3 * u;
            c[0] = static_cast<uint8_t>((b * c[0] + mean[0] * (255 - b)) >> 8);
            c[1] = static_cast<uint8_t>((b * c[1] + mean[1] * (255 - b)) >> 8);
            c[2] = static_cast<uint8_t>((b * c[2] + mean[2] * (255 - b)) >> 8);
        }
    }

    int after = 0;
    const int vEnd = std::min(vb, 2 * cy_);
    for (int v = va; v < vEnd; ++v) {
        const uint8_t* kr = &red_[static_cast<size_t>(v) * size_];
        const int u0 = std::max(ua, spanBegin_[v]), u1 = std::min({ub, spanEnd_[v], 2 * cx_});
        const uint8_t* pi = in_.row(y + v - cy_) + 3 * (x - cx_);
        const uint8_t* q = q_.row(v);
        for (int u = u0; u < u1; ++u) {
            if (kr[u] >= kStampLimit) continue;
            const uint8_t* a = pi + 3 * u;
            const uint8_t* b = q + 3 * u;
            after += std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
        }
        if (after >= limit) return;  // the sum only grows: the stroke cannot stay
    }
    if (after < limit) DrawQ(x, y);
}

void RandomStrokePainter::FinalPass(const RasterImage& edges, int edgeStrength) {
    ParallelRows(0, std::max(0, h_ - 1), w_, [&](int y) {
        uint8_t* o = out_.row(y);
        const uint8_t* i = in_.row(y);
        const uint8_t* e = edges.row(y);
        for (int x = 0; x < w_ - 1; ++x) {
            int t = 0;
            for (int c = 0; c < 3; ++c)
                t += (std::abs(o[3 * x + c] - i[3 * x + c]) + 2 * (255 - e[3 * x + c])) / 3;
            const int d = (t / 3) * edgeStrength / 300;
            for (int c = 0; c < 3; ++c)
                o[3 * x + c] = static_cast<uint8_t>(Clamp255(o[3 * x + c] - d));
        }
    });
}

Status RandomStrokePainter::Paint(int minSize, int maxSize, int strokes, int edgeStrength,
                                  int precision, bool underpaint, bool doubleStart, bool triple) {
    PseudoRandom& rnd = ctx_.Random();
    rnd.SeedRandom(kRandomSeed);
    underpaint_ = underpaint;
    precision_ = precision;
    accept_ = 2 * precision + 514;
    seedDiff_ = (255 - precision) / 10;
    const int size0 = doubleStart ? maxSize * 194 / 100 + 5 : maxSize + 6;
    if (minSize >= maxSize) minSize = maxSize;
    int64_t budget = (static_cast<int64_t>(w_) * h_ / 2) * strokes;
    budget = (budget / ((maxSize - minSize) / 100 + 1)) * 4;
    budget = std::min(budget, kMaxStrokeBudget);
    if (triple) budget *= kBudgetTripling;
    int size = size0;
    auto quotaOf = [&](int s) {
        return s > 0 ? static_cast<int>(budget / (static_cast<int64_t>(s) * s)) : 0;
    };
    int quota = quotaOf(size);

    differs_.assign((static_cast<size_t>(w_) * h_ + 7) / 8, 0);
    MarkDifferences(0, w_, 0, h_);
    RasterImage edges(w_, h_);
    edges.Fill(kWhite);
    // With progress suppressed (the brushstrokes frame) there is no edge sketch
    // and no progress of the sizes.
    if (!ctx_.State().progressSuppressed)
        EdgeStrokeSketch(in_, edges, kEdgeThreshold, kEdgeLengthBias, kEdgeStrength, ctx_);
    LoopReports sizes(ctx_, 2, 2);

    k_ = RasterImage(size, size);
    k_.Fill(kWhite);
    Canvas(k_).StretchDraw({0, 0, size, size}, Cell(0));
    q_ = RasterImage(size, size);
    q_.Fill(kWhite);
    StampChanged();
    int j = 1;
    for (;;) {
        if (size < minSize + 5) break;
        if (underpaint_) {
            if (rnd.RandomInt(100) <= kUnderpaintDrawChance) ++j;
        } else {
            ++j;
        }
        if (sizes.CancelRequested()) {
            ctx_.ReportFinished(1, 1);  // a cancellation ends the progress display
            return Status::Ok();
        }
        int x, y;
        SeedPoint(x, y);
        if (j >= quota) {
            underpaint_ = false;
            size = size * kShrinkPercent / 100;
            quota = quotaOf(size);
            if (size < 1) break;  // nothing left to paint with
            ResizeKeepingTopLeft(k_, size, size);
            ResizeKeepingTopLeft(q_, size, size);
            StampChanged();
            j = 0;
        }
        if (Every(j, kBrushChangeStrokes)) {
            if (Status s = NewBrush(); !s) return s;
            sizes.LetEventsRun();
            if (!ctx_.State().progressSuppressed)
                sizes.Report(size0 - size, size0 - minSize, When::kOutsidePreview);
        }
        Stroke(x, y);
        if (Every(j, kEventStrokes)) sizes.LetEventsRun();
        if (Every(j, kPreviewStrokes)) sizes.ShowInPreview(out_);
    }
    sizes.Report(size0, size0);
    FinalPass(edges, edgeStrength);
    ctx_.State().busy = false;
    return Status::Ok();
}

}  // namespace

Status RenderRandomStrokes(const RasterImage& in, RasterImage& out, int minSize, int maxSize,
                           int strokes, int edgeStrength, int precision, Colour canvasColour,
                           const RasterImage* customBrush, RenderContext& ctx,
                           const RandomStrokeOptions& options) {
    LoopReports start(ctx, 1, 2);
    if (start.Holds(When::kInPreview) && ctx.State().progressSuppressed) return Status::Ok();
    if (minSize < 0 || maxSize < 0 || strokes < 0 || precision < 0 || precision > 255)
        return Status::Error(
            "Brush sizes and stroke numbers cannot be negative, and the precision lies in 0..255.");
    const RasterImage* sheet =
        options.brushSheet ? options.brushSheet : ctx.Asset(kBrushSheetAsset);
    if (!sheet) return Status::Error("The brush sheet is missing.");
    if (sheet->width() < kBrushSheetWidth || sheet->height() < kBrushSheetHeight)
        return Status::Error("The brush sheet must be at least 1250 x 2000 pixels.");
    if (customBrush && customBrush->empty()) return Status::Error("The custom brush is empty.");
    try {
        start.Report(0, 10);
        RasterImage work = in;
        work.SetFormat(PixelFormat::Bgr24);
        const MeanColourRgb mean = options.sourceMean ? *options.sourceMean : MeanColour(work);
        if (Status s = LocalContrast(work, kLocalContrast, mean, &ctx); !s) return s;
        std::optional<RasterImage> custom;
        if (customBrush) {
            custom = *customBrush;
            custom->SetFormat(PixelFormat::Bgr24);
        }
        out.SetSize(work.width(), work.height());
        out.SetFormat(PixelFormat::Bgr24);
        out.Fill(canvasColour);
        if (work.empty()) return Status::Ok();
        RandomStrokePainter painter(work, out, *sheet, custom ? &*custom : nullptr, ctx);
        return painter.Paint(minSize, maxSize, strokes, edgeStrength, precision, options.underpaint,
                             options.doubleStartSize, options.tripleBudget);
    } catch (const std::bad_alloc&) {
        return Status::Error(kMemoryFailureMessage);
    }
}

}  // namespace bv
