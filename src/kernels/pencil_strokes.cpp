// Code 16: an oil pastel drawing. Pencil patches coloured with the local mean
// are stamped at random places and kept only where they bring the drawing
// closer to the (contrast-raised) picture; the stamp shrinks by a tenth each
// time its share of the stroke budget is used up.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/arith.h"
#include "core/canvas.h"
#include "core/filters.h"
#include "core/geometry.h"
#include "core/loop_reports.h"
#include "core/parallel_rows.h"
#include "core/prefetch.h"
#include "kernels/pencil_kernels.h"

namespace bv {

namespace {

constexpr int kContrast = 10;
constexpr int64_t kBudgetLimit = 5000000000LL;
constexpr int kStampLimit = 250;  // stamp pixels have red below this
constexpr int kTurnInterval = 500;
constexpr int kEventInterval = 10000;
constexpr int kPreviewInterval = 25000;
constexpr int kPositionTriesPerPixel = 16;
constexpr int kPositionTriesMinimum = 1024;

// A stamp pixel: its place in the stamp and its red, which weighs the patch
// against the local mean.
struct StampPixel {
    int i;
    int j;
    int red;
};

struct Stamp {
    RasterImage p;  // the stamp: pencil strokes, red below 250 where it marks
    RasterImage q;  // the patch of the drawing under the stamp
    int hw = 0;
    int hh = 0;
    std::vector<StampPixel> marks;  // the pixels of p with red below 250, row by row

    void Resize(int size) {
        p.SetSize(size, size);
        q.SetSize(size, size);
        hw = size / 2;
        hh = size / 2;
    }

    void FindMarks() {
        marks.clear();
        for (int j = 0; j < p.height(); ++j) {
            const uint8_t* row = p.row(j);
            for (int i = 0; i < p.width(); ++i)
                if (row[3 * i + 2] < kStampLimit) marks.push_back({i, j, row[3 * i + 2]});
        }
    }
};

// A new turned stamp: the pencil picture scaled to the stamp, turned by a
// random angle and cut back to the stamp's size (one pixel smaller).
Status TurnStamp(const RasterImage& pencilImage, Stamp& st, RenderContext& ctx) {
    Status s = ResampleBilinear(pencilImage, st.p);
    if (!s.ok()) return s;
    s = RotateAboutCentre(st.p, st.q, ctx.Random().RandomInt(360), ctx);
    if (!s.ok()) return s;
    const int pw = st.p.width(), ph = st.p.height();
    const int qw = st.q.width(), qh = st.q.height();
    Canvas(st.p).CopyRect({0, 0, pw - 1, ph - 1}, st.q,
                          {(qw - pw) / 2, (qh - ph) / 2, (qw + pw) / 2, (qh + ph) / 2});
    if (qw != pw || qh != ph) st.q.SetSize(pw, ph);
    st.FindMarks();
    return Status::Ok();
}

int ChannelDistance(const uint8_t* a, const uint8_t* b) {
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

// What the picture and the drawing hold under the stamp before it is laid:
// the mean colour of the picture and the drawing's error, both over the stamp
// pixels strictly inside the picture (the error over those of the 2hw x 2hh
// block only).
struct UnderStamp {
    std::array<int, 3> mean{0, 0, 0};
    int64_t errOld = 0;
};

UnderStamp Measure(const RasterImage& src, const RasterImage& dst, const Stamp& st, int x, int y) {
    const int w = src.width(), h = src.height();
    int64_t sum[3] = {0, 0, 0};
    int64_t count = 0;
    UnderStamp u;
    for (const StampPixel& m : st.marks) {
        const int X = x + m.i - st.hw, Y = y + m.j - st.hh;
        if (X <= 0 || X >= w - 1 || Y <= 0 || Y >= h - 1) continue;
        const uint8_t* sp = src.row(Y) + 3 * X;
        for (int ch = 0; ch < 3; ++ch) sum[ch] += sp[ch];
        ++count;
        if (m.i < 2 * st.hw && m.j < 2 * st.hh) u.errOld += ChannelDistance(sp, dst.row(Y) + 3 * X);
    }
    if (count > 0)
        for (int ch = 0; ch < 3; ++ch) u.mean[ch] = static_cast<int>(sum[ch] / count);
    return u;
}

// Tints the inner stamp pixels of the patch towards the mean by the stamp's
// red and returns the error the patch would leave under the stamp.
int64_t TintAndMeasure(const RasterImage& src, Stamp& st, const std::array<int, 3>& mean, int x,
                       int y) {
    const int w = src.width(), h = src.height();
    const int qw = st.q.width(), qh = st.q.height();
    int64_t err = 0;
    for (const StampPixel& m : st.marks) {
        uint8_t* qp = st.q.row(m.j) + 3 * m.i;
        if (m.i > 0 && m.i < qw - 1 && m.j > 0 && m.j < qh - 1)
            for (int ch = 0; ch < 3; ++ch)
                qp[ch] = static_cast<uint8_t>((qp[ch] * m.red + mean[ch] * (255 - m.red)) >> 8);
        const int X = x + m.i - st.hw, Y = y + m.j - st.hh;
        if (X <= 0 || X >= w - 1 || Y <= 0 || Y >= h - 1) continue;
        err += ChannelDistance(src.row(Y) + 3 * X, qp);
    }
    return err;
}

// Draws positions until one differs from the drawing by at least `differ` in
// red; false when the bounded search found none.
bool DrawPosition(const RasterImage& src, const RasterImage& dst, int differ, PseudoRandom& random,
                  int& x, int& y) {
    const long long limit = PencilStrokesPositionLimit(src.width(), src.height());
    for (long long tries = 0; tries < limit; ++tries) {
        x = random.RandomInt(src.width());
        y = random.RandomInt(src.height());
        if (std::abs(src.row(y)[3 * x + 2] - dst.row(y)[3 * x + 2]) >= differ) return true;
    }
    return false;
}

// The next stroke starts by drawing positions from the generator's state as
// it stands now until one differs enough from the drawing. That search is
// foreseen on the drawing as it is (the stroke being laid rarely changes the
// outcome, and a wrong guess costs only time): the block under the foreseen
// position is fetched ahead, and so are the pixels the tries after it test,
// which the next foresight reads.
void PrefetchNextStroke(const RasterImage& src, const RasterImage& dst, const Stamp& st, int differ,
                        const PseudoRandom& random) {
    constexpr int kTriesForeseen = 8;
    constexpr int kTriesFetched = 8;
    PseudoRandom ahead = random;
    for (int t = 0; t < kTriesForeseen; ++t) {
        const int x = ahead.RandomInt(src.width());
        const int y = ahead.RandomInt(src.height());
        if (std::abs(src.row(y)[3 * x + 2] - dst.row(y)[3 * x + 2]) < differ) continue;
        const int size = st.p.width();
        PrefetchBlock(src, x - st.hw, y - st.hh, size, size);
        PrefetchBlock(dst, x - st.hw, y - st.hh, size, size);
        break;
    }
    for (int t = 0; t < kTriesFetched; ++t) {
        const int x = ahead.RandomInt(src.width());
        const int y = ahead.RandomInt(src.height());
        PrefetchLine(src.row(y) + 3 * x + 2);
        PrefetchLine(dst.row(y) + 3 * x + 2);
    }
}

// The end step: darkening by the difference to the picture and the edge strokes.
void DarkenByDifference(const RasterImage& src, const RasterImage& edges, RasterImage& dst,
                        int strength) {
    const int w = src.width();
    ParallelRows(0, src.height() - 1, w, [&](int y) {
        const uint8_t* s = src.row(y);
        const uint8_t* k = edges.row(y);
        uint8_t* o = dst.row(y);
        for (int x = 0; x <= w - 2; ++x) {
            int d = 0;
            for (int ch = 2; ch >= 0; --ch)
                d += (std::abs(o[3 * x + ch] - s[3 * x + ch]) + 2 * (255 - k[3 * x + ch])) / 3;
            d /= 3;
            for (int ch = 0; ch < 3; ++ch)
                o[3 * x + ch] = static_cast<uint8_t>(Clamp255(o[3 * x + ch] - d * strength / 300));
        }
    });
}

}  // namespace

void CopyUnderStamp(const RasterImage& drawing, int left, int top, int span, RasterImage& patch) {
    const int size = patch.width();
    // Patch pixel k takes drawing pixel left + k, or left + max(0, k - 1) when
    // the block is one pixel narrower than the patch (the first one repeats).
    const int shift = size - span;
    const int w = drawing.width(), h = drawing.height();
    for (int j = 0; j < patch.height(); ++j) {
        const int sy = top + std::max(0, j - shift);
        if (sy < 0 || sy >= h) continue;
        const uint8_t* in = drawing.row(sy);
        uint8_t* out = patch.row(j);
        // Patch columns [k0, k1) whose drawing column lies inside the drawing.
        if (shift == 1 && left >= 0 && left < w) std::memcpy(out, in + 3 * left, 3);
        const int k0 = std::max(shift, shift - left);
        const int k1 = std::min(size, w - left + shift);
        if (k0 < k1)
            std::memcpy(out + 3 * k0, in + 3 * (left + k0 - shift),
                        static_cast<size_t>(k1 - k0) * 3);
    }
}

long long PencilStrokesPositionLimit(int width, int height) {
    return std::max<long long>(kPositionTriesMinimum,
                               static_cast<long long>(width) * height * kPositionTriesPerPixel);
}

Status RenderPencilStrokes(RasterImage& src, RasterImage& dst, PencilStrokesSettings& settings,
                           const RasterImage& pencilImage, RenderContext& ctx) {
    if (src.empty() || src.format() != PixelFormat::Bgr24)
        return Status::Error("The oil pastel sketch needs a 24-bit picture.");
    if (pencilImage.empty() || pencilImage.format() != PixelFormat::Bgr24)
        return Status::Error("The pencil strokes picture is missing.");
    Status status = LocalContrast(src, kContrast, settings.sourceMeanColour, &ctx);
    if (!status.ok()) return status;
    const int a = (settings.filterPrecision * 150) / 100 + 640;
    const int differ = (255 - settings.filterPrecision) / 10;
    const int startSize = settings.maximumStrokeSize + 6;
    if (settings.minimumStrokeSize >= settings.maximumStrokeSize)
        settings.minimumStrokeSize = settings.maximumStrokeSize;
    const int64_t w = src.width(), h = src.height();
    const int64_t budget =
        std::min(((w * h / 2) * settings.iterations /
                  ((settings.maximumStrokeSize - settings.minimumStrokeSize) / 100 + 1)) *
                     2,
                 kBudgetLimit);
    int64_t perSize = budget / (static_cast<int64_t>(startSize) * startSize);

    dst = RasterImage(src.width(), src.height(), PixelFormat::Bgr24);
    dst.Fill(settings.canvasColour);
    RasterImage edges(src.width(), src.height(), PixelFormat::Bgr24);
    edges.Fill(kWhite);
    EdgeStrokeSketch(src, edges, 4, 180, 20, ctx);

    Stamp st;
    st.Resize(startSize);
    st.p.Fill(kWhite);
    Canvas(st.p).StretchDraw({0, 0, startSize, startSize}, pencilImage);
    st.FindMarks();
    st.q.Fill(kWhite);

    // The strokes report as phase 2 of 2: progress by stamp size when the stamp
    // turns, events every 10000 strokes, the preview every 25000.
    LoopReports strokes(ctx, 2, 2);
    int size = startSize;
    int64_t n = 0;
    Canvas drawing(dst);
    while (size >= settings.minimumStrokeSize + 5) {
        ++n;
        if (strokes.CancelRequested()) {
            ctx.ReportFinished(1, 1);
            ctx.State().busy = false;
            return Status::Ok();
        }
        int x = 0, y = 0;
        if (!DrawPosition(src, dst, differ, ctx.Random(), x, y)) break;
        if (n >= perSize) {
            size = size * 90 / 100;
            perSize = budget / (static_cast<int64_t>(size) * size);
            st.Resize(size);
            n = 0;
        }
        if (n % kTurnInterval == 0) {
            status = TurnStamp(pencilImage, st, ctx);
            if (!status.ok()) return status;
            strokes.LetEventsRun();
            strokes.Report(startSize - size, startSize - settings.minimumStrokeSize,
                           When::kOutsidePreview);
        }
        PrefetchNextStroke(src, dst, st, differ, ctx.Random());
        const UnderStamp under = Measure(src, dst, st, x, y);
        CopyUnderStamp(dst, x - st.hw, y - st.hh, 2 * st.hw, st.q);
        const int64_t errNew = TintAndMeasure(src, st, under.mean, x, y);
        if (errNew < (under.errOld >> 10) * a) drawing.Draw(x - st.hw, y - st.hh, st.q);
        if (Every(n, kEventInterval)) {
            if (Every(n, kPreviewInterval)) strokes.ShowInPreview(dst);
            strokes.LetEventsRun();
        }
    }
    strokes.Report(startSize, startSize);
    DarkenByDifference(src, edges, dst, settings.edgeIntensity);
    edges = RasterImage();
    status = AdjustSaturation(dst, kContrast, ctx);
    if (status.ok()) status = LocalContrast(dst, kContrast, settings.sourceMeanColour, &ctx);
    ctx.State().busy = false;
    return status;
}

}  // namespace bv
