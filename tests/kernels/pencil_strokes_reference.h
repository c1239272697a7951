#pragma once
// The oil pastel kernel (code 16) written plainly, step by step: every stamp
// pixel is tested against the stamp picture and the picture's border, and the
// patch under the stamp is taken with the canvas rectangle copy. The kernel
// in src/kernels is a faster formulation that must give the same pixels.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>

#include "core/arith.h"
#include "core/canvas.h"
#include "core/filters.h"
#include "core/geometry.h"
#include "core/parallel_rows.h"
#include "kernels/pencil_kernels.h"

namespace bv::pencil_reference {

namespace plain {

constexpr int kContrast = 10;
constexpr int64_t kBudgetLimit = 5000000000LL;
constexpr int kStampLimit = 250;  // stamp pixels have red below this
constexpr int kTurnInterval = 500;
constexpr int kEventInterval = 10000;
constexpr int kPreviewInterval = 25000;
constexpr int kPositionTriesPerPixel = 16;
constexpr int kPositionTriesMinimum = 1024;

struct Stamp {
    RasterImage p;  // the stamp: pencil strokes, red below 250 where it marks
    RasterImage q;  // the patch of the drawing under the stamp
    int hw = 0;
    int hh = 0;

    void Resize(int size) {
        p.SetSize(size, size);
        q.SetSize(size, size);
        hw = size / 2;
        hh = size / 2;
    }
};

// A new turned stamp: the pencil picture scaled to the stamp, turned by a
// random angle and cut back to the stamp's size (one pixel smaller).
inline Status TurnStamp(const RasterImage& pencilImage, Stamp& st, RenderContext& ctx) {
    Status s = ResampleBilinear(pencilImage, st.p);
    if (!s.ok()) return s;
    s = RotateAboutCentre(st.p, st.q, ctx.Random().RandomInt(360), ctx);
    if (!s.ok()) return s;
    const int pw = st.p.width(), ph = st.p.height();
    const int qw = st.q.width(), qh = st.q.height();
    Canvas(st.p).CopyRect({0, 0, pw - 1, ph - 1}, st.q,
                          {(qw - pw) / 2, (qh - ph) / 2, (qw + pw) / 2, (qh + ph) / 2});
    if (qw != pw || qh != ph) st.q.SetSize(pw, ph);
    return Status::Ok();
}

// The mean source colour under the stamp at (x, y), over positions strictly inside.
inline std::array<int, 3> StampMean(const RasterImage& src, const Stamp& st, int x, int y) {
    const int w = src.width(), h = src.height();
    int64_t sum[3] = {0, 0, 0};
    int64_t count = 0;
    for (int j = 0; j < st.p.height(); ++j) {
        const int Y = y + j - st.hh;
        if (Y <= 0 || Y >= h - 1) continue;
        const uint8_t* pr = st.p.row(j);
        const uint8_t* sr = src.row(Y);
        for (int i = 0; i < st.p.width(); ++i) {
            if (pr[3 * i + 2] >= kStampLimit) continue;
            const int X = x + i - st.hw;
            if (X <= 0 || X >= w - 1) continue;
            for (int ch = 0; ch < 3; ++ch) sum[ch] += sr[3 * X + ch];
            ++count;
        }
    }
    std::array<int, 3> m{0, 0, 0};
    if (count > 0)
        for (int ch = 0; ch < 3; ++ch) m[ch] = static_cast<int>(sum[ch] / count);
    return m;
}

// Tints the inner stamp pixels of the patch towards the mean by the stamp's red.
inline void TintPatch(Stamp& st, const std::array<int, 3>& m) {
    const int qw = st.q.width(), qh = st.q.height();
    for (int j = 1; j < qh - 1; ++j) {
        const uint8_t* pr = st.p.row(j);
        uint8_t* qr = st.q.row(j);
        for (int i = 1; i < qw - 1; ++i) {
            const int a = pr[3 * i + 2];
            if (a >= kStampLimit) continue;
            for (int ch = 0; ch < 3; ++ch)
                qr[3 * i + ch] =
                    static_cast<uint8_t>((qr[3 * i + ch] * a + m[ch] * (255 - a)) >> 8);
        }
    }
}

inline int ChannelDistance(const uint8_t* a, const uint8_t* b) {
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

// The error of the drawing under the stamp before the patch is laid.
inline int64_t ErrorBefore(const RasterImage& src, const RasterImage& dst, const Stamp& st, int x,
                           int y) {
    const int w = src.width(), h = src.height();
    int64_t err = 0;
    for (int Y = y - st.hh; Y <= y + st.hh - 1; ++Y) {
        if (Y <= 0 || Y >= h - 1) continue;
        const uint8_t* pr = st.p.row(Y - y + st.hh);
        const uint8_t* sr = src.row(Y);
        const uint8_t* dr = dst.row(Y);
        for (int X = x - st.hw; X <= x + st.hw - 1; ++X) {
            if (X <= 0 || X >= w - 1) continue;
            if (pr[3 * (X - x + st.hw) + 2] >= kStampLimit) continue;
            err += ChannelDistance(sr + 3 * X, dr + 3 * X);
        }
    }
    return err;
}

// The error the patch would leave under the stamp.
inline int64_t ErrorAfter(const RasterImage& src, const Stamp& st, int x, int y) {
    const int w = src.width(), h = src.height();
    int64_t err = 0;
    for (int j = 0; j < st.p.height(); ++j) {
        const int Y = y + j - st.hh;
        if (Y <= 0 || Y >= h - 1) continue;
        const uint8_t* pr = st.p.row(j);
        const uint8_t* qr = st.q.row(j);
        const uint8_t* sr = src.row(Y);
        for (int i = 0; i < st.p.width(); ++i) {
            if (pr[3 * i + 2] >= kStampLimit) continue;
            const int X = x + i - st.hw;
            if (X <= 0 || X >= w - 1) continue;
            err += ChannelDistance(sr + 3 * X, qr + 3 * i);
        }
    }
    return err;
}

// Draws positions until one differs from the drawing by at least `differ` in
// red; false when the bounded search found none.
inline bool DrawPosition(const RasterImage& src, const RasterImage& dst, int differ,
                         PseudoRandom& random, int& x, int& y) {
    const long long limit = PencilStrokesPositionLimit(src.width(), src.height());
    for (long long tries = 0; tries < limit; ++tries) {
        x = random.RandomInt(src.width());
        y = random.RandomInt(src.height());
        if (std::abs(src.row(y)[3 * x + 2] - dst.row(y)[3 * x + 2]) >= differ) return true;
    }
    return false;
}

// The end step: darkening by the difference to the picture and the edge strokes.
inline void DarkenByDifference(const RasterImage& src, const RasterImage& edges, RasterImage& dst,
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

}  // namespace plain

using namespace plain;

inline Status PlainPencilStrokes(RasterImage& src, RasterImage& dst,
                                 PencilStrokesSettings& settings, const RasterImage& pencilImage,
                                 RenderContext& ctx) {
    if (src.empty() || src.format() != PixelFormat::Bgr24)
        return Status::Error("The oil pastel sketch needs a 24-bit picture.");
    if (pencilImage.empty() || pencilImage.format() != PixelFormat::Bgr24)
        return Status::Error("The pencil strokes picture is missing.");
    PencilSlots& s = settings.slots;
    Status status = LocalContrast(src, kContrast, settings.sourceMeanColour, &ctx);
    if (!status.ok()) return status;
    const int a = (s[4] * 150) / 100 + 640;
    const int differ = (255 - s[4]) / 10;
    const int startSize = s[1] + 6;
    if (s[0] >= s[1]) s[0] = s[1];
    const int64_t w = src.width(), h = src.height();
    const int64_t budget =
        std::min(((w * h / 2) * s[2] / ((s[1] - s[0]) / 100 + 1)) * 2, kBudgetLimit);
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
    st.q.Fill(kWhite);

    int size = startSize;
    int64_t n = 0;
    Canvas drawing(dst);
    while (size >= s[0] + 5) {
        ++n;
        if (ctx.CancelRequested()) {
            ctx.ReportProgress(101, 100, 1, 1);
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
            ctx.LetEventsRun();
            if (!ctx.PreviewMode()) ctx.ReportProgress(startSize - size, startSize - s[0], 2, 2);
        }
        const std::array<int, 3> m = StampMean(src, st, x, y);
        Canvas(st.q).CopyRect({0, 0, st.q.width(), st.q.height()}, dst,
                              {x - st.hw, y - st.hh, x + st.hw, y + st.hh});
        TintPatch(st, m);
        const int64_t errOld = ErrorBefore(src, dst, st, x, y);
        const int64_t errNew = ErrorAfter(src, st, x, y);
        if (errNew < (errOld >> 10) * a) drawing.Draw(x - st.hw, y - st.hh, st.q);
        if (n % kEventInterval == 0) {
            if (ctx.PreviewMode() && n % kPreviewInterval == 0) ctx.ShowInPreview(dst);
            ctx.LetEventsRun();
        }
    }
    ctx.ReportProgress(startSize, startSize, 2, 2);
    DarkenByDifference(src, edges, dst, s[3]);
    edges = RasterImage();
    status = AdjustSaturation(dst, kContrast, ctx);
    if (status.ok()) status = LocalContrast(dst, kContrast, settings.sourceMeanColour, &ctx);
    ctx.State().busy = false;
    return status;
}

}  // namespace bv::pencil_reference
