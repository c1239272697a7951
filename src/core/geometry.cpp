/*
 * Scales, turns and cuts raster images, and each public operation checks its input and returns a
 * Status. Readable supplies the pixels to read, copying the source when its format differs or when
 * it is the target itself, so that writing the target cannot disturb the reads. The centre turns
 * share one plan, CentreTurn, which holds the sizes and per-column products that the row kernels
 * read from parallel column tiles. RotateAboutCentre adds render-context checkpoints between
 * 50-row bands, worked from the bottom up.
 */
#include "core/geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <numbers>
#include <vector>

#include "core/arith.h"
#include "core/canvas.h"
#include "core/parallel_rows.h"
#include "core/row_driver.h"

namespace bv {

namespace {

// One whole source pixel in ResampleBilinear's fixed point; the mask keeps the fraction bits of a
// position.
constexpr int kResampleOne = 1 << kResampleShift;
constexpr int kResampleMask = kResampleOne - 1;
// RotateAboutCentre lets events run on every row whose index is a multiple of this.
constexpr int kRotateEventRows = 50;
// The one angle at which RotateAboutCentre grows its target to the bounding box and reports
// progress as phase 1; its negative reports as phase 3.
constexpr int kGrowingAngle = 30;
// Side of the square tiles that QuarterTurnTiles walks; a tile of 64 output columns reads at most
// 64 source rows.
constexpr int kQuarterTile = 64;
// Column width of the tiles that TurnRows hands to threads.
constexpr int kTurnTile = 64;

// Rounds halves to even exactly like std::nearbyint in the default rounding
// mode, for |v| < 2^51, without a library call: adding 1.5 * 2^52 leaves no
// fraction bits, so the addition itself rounds.
inline double RoundHalfEvenFast(double v) {
    constexpr double kShifter = 6755399441055744.0;
    return (v + kShifter) - kShifter;
}

// The image to read from: src itself, or a converted copy when src has another
// format or is also the target.
const RasterImage& Readable(const RasterImage& src, const RasterImage& dst, PixelFormat format,
                            RasterImage& holder) {
    // When src is dst, the target would be overwritten while it is still being read, so a copy is
    // taken even if the format already matches. The returned reference may point into holder,
    // which must outlive its use.
    if (src.format() == format && &src != &dst) return src;
    holder = src;
    holder.SetFormat(format);
    return holder;
}

// ---- Turning about the centre (RotateAboutCentre, RotateBgraAboutCentre) ----

struct CentreTurn {
    // Source and target sizes, plus the sine and cosine of the negated angle, which map each
    // target pixel back onto the source.
    int srcW, srcH, dstW, dstH;
    double s, c;
    // dx * c and dx * s for every target column.
    std::vector<double> dxc, dxs;
};

CentreTurn PlanCentreTurn(int w, int h, int angle, bool grow) {
    CentreTurn t{w, h, w, h, 0.0, 0.0, {}, {}};
    const double theta = static_cast<double>(-angle) * std::numbers::pi / 180.0;
    t.s = std::sin(theta);
    t.c = std::cos(theta);
    if (grow) {
        t.dstW = std::abs(RoundHalfEven(h * t.s)) + std::abs(RoundHalfEven(w * t.c));
        t.dstH = std::abs(RoundHalfEven(w * t.s)) + std::abs(RoundHalfEven(h * t.c));
    }
    t.dxc.resize(t.dstW);
    t.dxs.resize(t.dstW);
    for (int x = 0; x < t.dstW; ++x) {
        // Doubled offset of the column centre from the source centre once the source is centred in
        // the target; doubling keeps the half-pixel centres whole. For w = dstW = 4, the columns
        // give -3, -1, 1 and 3.
        const int dx = (x - (t.dstW - w) / 2 - w / 2) * 2 + 1;
        t.dxc[x] = dx * t.c;
        t.dxs[x] = dx * t.s;
    }
    return t;
}

// Target pixels [x0, x1) of row y: each copies the source pixel its doubled
// offset from the centre turns back onto, or gets `uncovered` in all its bytes.
template <int Bpp>
void TurnRowPart(const RasterImage& in, RasterImage& out, const CentreTurn& t, int y, int x0,
                 int x1, uint8_t uncovered) {
    // The same doubled offset for the row; u and v below turn (dx, dy) by the stored angle, back
    // onto the source.
    const int dy = (y - (t.dstH - t.srcH) / 2 - t.srcH / 2) * 2 + 1;
    const double dys = dy * t.s;
    const double dyc = dy * t.c;
    const int halfW = t.srcW / 2;
    const int halfH = t.srcH / 2;
    uint8_t* o = out.row(y) + static_cast<size_t>(x0) * Bpp;
    for (int x = x0; x < x1; ++x, o += Bpp) {
        const int u = static_cast<int>(RoundHalfEvenFast(t.dxc[x] - dys));
        const int v = static_cast<int>(RoundHalfEvenFast(t.dxs[x] + dyc));
        // For odd u, (u - 1) / 2 undoes the doubling exactly: at angle 0 with w = 4, column 0 has
        // u = -3 and sx = 2 - 2 = 0, so an unturned image is copied in place.
        const int sx = halfW + (u - 1) / 2;
        const int sy = halfH + (v - 1) / 2;
        if (sx >= 0 && sx < t.srcW && sy >= 0 && sy < t.srcH) {
            std::memcpy(o, in.row(sy) + static_cast<size_t>(sx) * Bpp, Bpp);
        } else {
            std::memset(o, uncovered, Bpp);
        }
    }
}

// Target rows [y0, y1) in column tiles, so that the source pixels one tile
// reads lie close together (a turned row alone crosses a new source row every
// pixel or two). Tiles are independent and go to all cores.
template <int Bpp>
void TurnRows(const RasterImage& in, RasterImage& out, const CentreTurn& t, int y0, int y1,
              uint8_t uncovered) {
    // Ceiling division: 130 columns make three tiles, the last one two columns wide.
    const int tiles = (t.dstW + kTurnTile - 1) / kTurnTile;
    // A turned pixel costs about two plain filter pixels (two roundings, a gather).
    ParallelRows(0, tiles, 2LL * kTurnTile * (y1 - y0), [&](int tile) {
        const int x0 = tile * kTurnTile;
        const int x1 = std::min(t.dstW, x0 + kTurnTile);
        for (int y = y1 - 1; y >= y0; --y) TurnRowPart<Bpp>(in, out, t, y, x0, x1, uncovered);
    });
}

void TurnRowsAnyFormat(const RasterImage& in, RasterImage& out, const CentreTurn& t, int y0, int y1,
                       uint8_t uncovered) {
    // Four bytes per pixel take the 4-byte kernel; every other format is treated as three bytes.
    if (in.bytesPerPixel() == 4) {
        TurnRows<4>(in, out, t, y0, y1, uncovered);
    } else {
        TurnRows<3>(in, out, t, y0, y1, uncovered);
    }
}

// Rows from the bottom up in bands that end just above each row that is a
// multiple of 50. Each band starts with the checkpoint (outside preview mode)
// and the cancellation poll, so a cancelled turn leaves whole rows untouched.
void TurnWithCheckpoints(const RasterImage& in, RasterImage& out, const CentreTurn& t, int angle,
                         RenderContext& ctx) {
    // Outside preview mode every row that is a multiple of 50 reports (the turn
    // by the growing angle as phase 1 of 3, the turn back as phase 3, other
    // turns not at all) and lets events run.
    const int phase = angle == kGrowingAngle ? 1 : (angle == -kGrowingAngle ? 3 : 0);
    // Progress is reported only for the phases the growing angle defines, while events run every
    // 50 rows at every angle; both happen only outside preview mode.
    RowCadence cadence;
    cadence.reportEvery = phase != 0 ? kRotateEventRows : 0;
    cadence.report = When::kOutsidePreview;
    cadence.eventsEvery = kRotateEventRows;
    cadence.events = When::kOutsidePreview;
    RowReports checkpoints(ctx, phase, 3, cadence);
    const int height = t.dstH;
    // Progress rises as rows go up: for height 500, row 450 gives 500 - 270 = 230 of 500, and row
    // 0 gives 500 of 500.
    const auto progress = [height](int row) {
        return RowProgress{height - (row * 6) / 10, height};
    };
    int y = t.dstH - 1;
    while (y >= 0) {
        // The gate is asked before the band is drawn; any answer but kRun returns at once and
        // leaves this band and all bands above it unwritten.
        if (checkpoints.At(y, progress) != RowGate::kRun) return;
        // This row and those above the next multiple of 50 below it.
        const int low = y > 0 ? ((y - 1) / kRotateEventRows) * kRotateEventRows + 1 : 0;
        // 0xFF sets every byte of an uncovered pixel, which gives white.
        TurnRowsAnyFormat(in, out, t, low, y + 1, 0xFF);
        // With y = 499, the band is 451..499 and the next y is 450; y = 50 gives the band 1..50,
        // and then y = 0 forms a band of its own.
        y = low - 1;
    }
}

// ---- Quarter turns ----

template <int Bpp>
void QuarterTurnTiles(const RasterImage& in, RasterImage& out, bool clockwise) {
    const int outW = out.width();
    const int outH = out.height();
    const int inW = in.width();
    const int inH = in.height();
    const int strips = (outH + kQuarterTile - 1) / kQuarterTile;
    // Strips of 64 output rows run in parallel, and each strip walks its rows in 64-column tiles.
    ParallelRows(0, strips, static_cast<long long>(outW) * kQuarterTile, [&](int strip) {
        const int y0 = strip * kQuarterTile;
        const int y1 = std::min(outH, y0 + kQuarterTile);
        for (int x0 = 0; x0 < outW; x0 += kQuarterTile) {
            const int x1 = std::min(outW, x0 + kQuarterTile);
            for (int y = y0; y < y1; ++y) {
                uint8_t* o = out.row(y) + static_cast<size_t>(x0) * Bpp;
                // Clockwise: new(X, Y) = old(Y, H - 1 - X); otherwise old(W - 1 - Y, X).
                const size_t column = static_cast<size_t>(clockwise ? y : inW - 1 - y) * Bpp;
                for (int x = x0; x < x1; ++x, o += Bpp) {
                    const int sourceRow = clockwise ? inH - 1 - x : x;
                    std::memcpy(o, in.row(sourceRow) + column, Bpp);
                }
            }
        }
    });
}

}  // namespace

Status ResampleBilinear(const RasterImage& src, RasterImage& dst) {
    if (src.empty() || dst.empty())
        return Status::Error("Bilinear resampling needs a source and a target of at least 1 x 1.");
    if (src.format() != PixelFormat::Bgr24 || dst.format() != PixelFormat::Bgr24)
        return Status::Error("Bilinear resampling works on 24-bit images only.");
    RasterImage holder;
    // Both images are Bgr24 by this point, so a copy is made only when src is dst.
    const RasterImage& in = Readable(src, dst, PixelFormat::Bgr24, holder);
    const int w = in.width();
    const int h = in.height();
    const int outW = dst.width();
    const int outH = dst.height();
    // Steps in 1/32768 of a pixel; positions are j * ay, the same as adding ay
    // row after row (positions stay below (H - 1) * 32768, no overflow).
    const int64_t ax = (static_cast<int64_t>(w - 1) << kResampleShift) / outW;
    // For w = 3 and outW = 4, ax = 65536 / 4 = 16384, so the columns sample 0, 0.5, 1 and 1.5. The
    // last one blends columns 1 and 2, and c0 + 1 never passes w - 1.
    const int64_t ay = (static_cast<int64_t>(h - 1) << kResampleShift) / outH;
    // A one-pixel-wide source blends each column with itself instead of reading past it; row1 does
    // the same for a one-row source.
    const int nextColumn = w > 1 ? 3 : 0;
    ParallelRows(0, outH, outW, [&](int j) {
        const int64_t sy = j * ay;
        const int r0 = static_cast<int>(sy >> kResampleShift);
        const uint32_t fy = static_cast<uint32_t>(sy & kResampleMask);
        const uint32_t gy = kResampleOne - fy;
        const uint8_t* row0 = in.row(r0);
        const uint8_t* row1 = in.row(h > 1 ? r0 + 1 : r0);
        uint8_t* o = dst.row(j);
        int64_t sx = 0;
        for (int i = 0; i < outW; ++i, sx += ax, o += 3) {
            const size_t c0 = static_cast<size_t>(sx >> kResampleShift) * 3;
            const uint32_t fx = static_cast<uint32_t>(sx & kResampleMask);
            // The weights are about fx(1 - fy), the rest of gy, fx fy and the rest of fy, and they
            // sum to exactly 32768. A flat area therefore stays flat, and the shifted sum never
            // exceeds 255, so no clamp is needed.
            const uint32_t m = (fx * gy) >> kResampleShift;
            const uint32_t wo = gy - m;
            const uint32_t r = (fx * fy) >> kResampleShift;
            const uint32_t l = fy - r;
            const uint8_t* p00 = row0 + c0;
            const uint8_t* p10 = p00 + nextColumn;
            const uint8_t* p01 = row1 + c0;
            const uint8_t* p11 = p01 + nextColumn;
            for (int ch = 0; ch < 3; ++ch)
                o[ch] = static_cast<uint8_t>(
                    (p00[ch] * wo + p10[ch] * m + p01[ch] * l + p11[ch] * r) >> kResampleShift);
        }
    });
    return Status::Ok();
}

Status UpscaleBilinear(const RasterImage& src, RasterImage& dst) {
    if (src.empty() || dst.empty())
        return Status::Error("Bilinear scaling needs a source and a target of at least 1 x 1.");
    RasterImage holder;
    const RasterImage& in = Readable(src, dst, PixelFormat::Bgr24, holder);
    // Reformatting dst comes after Readable, so when src is dst the copy still holds the original
    // pixels.
    dst.SetFormat(PixelFormat::Bgr24);
    const int w = in.width();
    const int h = in.height();
    // With a single row or column there is nothing to blend with along it: that
    // position stays 0 and the row (column) is replicated.
    const float a = w > 1 ? static_cast<float>(dst.width()) / static_cast<float>(w - 1) : 0.0f;
    const float b = h > 1 ? static_cast<float>(dst.height()) / static_cast<float>(h - 1) : 0.0f;
    for (int j = 0; j < dst.height(); ++j) {
        const float sy = h > 1 ? static_cast<float>(j) / b : 0.0f;
        // The min caps r0 at h - 2, so r0 + 1 stays inside the source whatever sy is.
        const int r0 = std::min(Trunc(sy), std::max(h - 2, 0));
        const float fy = sy - static_cast<float>(r0);
        const uint8_t* row0 = in.row(r0);
        const uint8_t* row1 = in.row(h > 1 ? r0 + 1 : r0);
        uint8_t* o = dst.row(j);
        for (int i = 0; i < dst.width(); ++i, o += 3) {
            // sx = i (w - 1) / W': for w = 3 and a 4-wide target, a = 2 and the columns sample 0,
            // 0.5, 1 and 1.5.
            const float sx = w > 1 ? static_cast<float>(i) / a : 0.0f;
            const int c0 = std::min(Trunc(sx), std::max(w - 2, 0));
            const float fx = sx - static_cast<float>(c0);
            const int c1 = w > 1 ? c0 + 1 : c0;
            const float w00 = (1.0f - fx) * (1.0f - fy);
            const float w01 = (1.0f - fx) * fy;
            const float w10 = fx * (1.0f - fy);
            const float w11 = fx * fy;
            for (int ch = 0; ch < 3; ++ch) {
                const float v = w00 * row0[3 * c0 + ch] + w01 * row1[3 * c0 + ch] +
                                w10 * row0[3 * c1 + ch] + w11 * row1[3 * c1 + ch];
                o[ch] = static_cast<uint8_t>(Clamp255(static_cast<int>(std::nearbyint(v))));
            }
        }
    }
    return Status::Ok();
}

Status ScaleNearestBgra(const RasterImage& src, RasterImage& dst) {
    if (src.empty() || dst.empty())
        return Status::Error("Nearest scaling needs a source and a target of at least 1 x 1.");
    RasterImage holder;
    const RasterImage& in = Readable(src, dst, PixelFormat::Bgra32, holder);
    // Read before dst is reformatted, since src and dst may be the same image.
    const bool marked = src.format() == PixelFormat::Bgra32 && src.alphaMarked();
    dst.SetFormat(PixelFormat::Bgra32);
    const double a = static_cast<double>(in.width()) / dst.width();
    const double b = static_cast<double>(in.height()) / dst.height();
    std::vector<int> columns(dst.width());
    for (int i = 0; i < dst.width(); ++i)
        columns[i] = std::min(static_cast<int>(std::floor(i * a)), in.width() - 1);
    for (int j = 0; j < dst.height(); ++j) {
        const int sy = std::min(static_cast<int>(std::floor(j * b)), in.height() - 1);
        const uint8_t* row = in.row(sy);
        uint8_t* o = dst.row(j);
        for (int i = 0; i < dst.width(); ++i, o += 4)
            std::memcpy(o, row + static_cast<size_t>(columns[i]) * 4, 4);
    }
    dst.SetAlphaMark(marked);
    return Status::Ok();
}

Status RotateAboutCentre(const RasterImage& src, RasterImage& dst, int angle, RenderContext& ctx) {
    if (src.empty()) return Status::Error("There is no picture to turn.");
    try {
        RasterImage holder;
        const RasterImage& in = Readable(src, dst, src.format(), holder);
        // Only angle 30 grows; at every other angle the target keeps the source size and the
        // turned corners are cut off.
        const CentreTurn t = PlanCentreTurn(in.width(), in.height(), angle, angle == kGrowingAngle);
        // An existing dst of the right size and format is drawn over in place, which is why the
        // rows a cancelled turn never reaches keep their old pixels.
        if (dst.width() != t.dstW || dst.height() != t.dstH || dst.format() != in.format())
            dst = RasterImage(t.dstW, t.dstH, in.format());
        TurnWithCheckpoints(in, dst, t, angle, ctx);
    } catch (const std::bad_alloc&) {
        ctx.RequestCancel();
        ctx.ReportFinished(1, 1);
        return Status::Error(kMemoryFailureMessage);
    }
    return Status::Ok();
}

Status RotateBgraAboutCentre(const RasterImage& src, RasterImage& dst, int angle) {
    if (src.empty()) return Status::Error("There is no picture to turn.");
    RasterImage holder;
    const RasterImage& in = Readable(src, dst, PixelFormat::Bgra32, holder);
    const CentreTurn t = PlanCentreTurn(in.width(), in.height(), angle, true);
    // Drawn into a fresh image that is moved into dst when complete, in one pass over all rows
    // with no checkpoints or cancellation.
    RasterImage out(t.dstW, t.dstH, PixelFormat::Bgra32);
    TurnRows<4>(in, out, t, 0, t.dstH, 0);
    out.SetAlphaMark(true);
    dst = std::move(out);
    return Status::Ok();
}

Status ParallelogramRotate(RasterImage& img, float angle, bool grow, Colour fill) {
    if (img.empty()) return Status::Error("There is no picture to turn.");
    const int w = img.width();
    const int h = img.height();
    const float radians = angle * std::numbers::pi_v<float> / 180.0f;
    const double c = std::cos(radians);
    const double s = std::sin(radians);
    int outW = w;
    int outH = h;
    if (grow) {
        outW = std::max(1, RoundHalfEven(w * std::fabs(c) + h * std::fabs(s)));
        outH = std::max(1, RoundHalfEven(w * std::fabs(s) + h * std::fabs(c)));
    }
    // x0 and y0 put the turned picture's centre on the target's centre: the source centre (w/2,
    // h/2) maps to x0 + (w c - h s) / 2 = outW / 2.
    const double x0 = (outW - w * c + h * s) / 2;
    const double y0 = (outH - w * s - h * c) / 2;
    // Where the top-left, top-right and bottom-left corners land.
    const Point p0{RoundHalfEven(x0), RoundHalfEven(y0)};
    const Point p1{RoundHalfEven(x0 + w * c), RoundHalfEven(y0 + w * s)};
    const Point p2{RoundHalfEven(x0 - h * s), RoundHalfEven(y0 + h * c)};

    RasterImage out(outW, outH, img.format());
    out.Fill(fill);
    out.SetAlphaMark(img.alphaMarked());
    // Inverse of (u, v) -> p0 + u/W (p1 - p0) + v/H (p2 - p0), at pixel centres.
    const double ex = p1.x - p0.x, ey = p1.y - p0.y;
    const double fx = p2.x - p0.x, fy = p2.y - p0.y;
    // u and v below solve q = (u/W) e + (v/H) f by Cramer's rule. det is 0 only when the rounded
    // edges e and f are parallel, and then every pixel keeps fill.
    const double det = ex * fy - ey * fx;
    if (det != 0) {
        const double ku = w / det;
        const double kv = h / det;
        const int bpp = img.bytesPerPixel();
        ParallelRows(0, outH, outW, [&](int y) {
            const double qy = y + 0.5 - p0.y;
            uint8_t* o = out.row(y);
            for (int x = 0; x < outW; ++x, o += bpp) {
                const double qx = x + 0.5 - p0.x;
                const double u = (qx * fy - qy * fx) * ku;
                const double v = (ex * qy - ey * qx) * kv;
                // Pixels that map outside the source keep fill. At angle 0 on a 4 x 2 image, det =
                // 8, and pixel (1, 1) gives u = v = 1.5, which reads source (1, 1).
                if (u < 0 || v < 0 || u >= w || v >= h) continue;
                const int sx = std::min(static_cast<int>(u), w - 1);
                const int sy = std::min(static_cast<int>(v), h - 1);
                std::memcpy(o, img.row(sy) + static_cast<size_t>(sx) * bpp, bpp);
            }
        });
    }
    img = std::move(out);
    return Status::Ok();
}

Status QuarterTurn(RasterImage& img, int angle) {
    if (img.empty()) return Status::Error("There is no picture to turn.");
    // The pixels go to a new image that is moved into img, so img is read intact throughout.
    RasterImage out(img.height(), img.width(), img.format());
    out.SetAlphaMark(img.alphaMarked());
    if (img.bytesPerPixel() == 4) {
        QuarterTurnTiles<4>(img, out, angle == 90);
    } else {
        QuarterTurnTiles<3>(img, out, angle == 90);
    }
    img = std::move(out);
    return Status::Ok();
}

Status SheetCell(const RasterImage& sheet, RasterImage& dst, int w, int h, int column, int row) {
    if (w <= 0 || h <= 0) return Status::Error("A sheet cell needs a positive size.");
    if (dst.width() < w || dst.height() < h)
        return Status::Error("The target is smaller than one cell of the picture sheet.");
    // The products are 64-bit so that a large column or row cannot overflow; w = 32 with column 3
    // gives left = 96. Only a cell wholly outside the sheet is refused.
    const int64_t left = static_cast<int64_t>(w) * column;
    const int64_t top = static_cast<int64_t>(h) * row;
    if (left + w <= 0 || top + h <= 0 || left >= sheet.width() || top >= sheet.height())
        return Status::Error("The cell lies outside the picture sheet.");
    RasterImage holder;
    // The source for the copy is a Bgr24 copy of sheet when sheet has another format or is dst
    // itself.
    const RasterImage& in = Readable(sheet, dst, PixelFormat::Bgr24, holder);
    Canvas canvas(dst);
    const int l = static_cast<int>(left);
    const int t = static_cast<int>(top);
    canvas.CopyRect({0, 0, w, h}, in, {l, t, l + w, t + h});
    return Status::Ok();
}

Status FixedPointRotate(const RasterImage& src, RasterImage& dst, int angle, Colour fill) {
    if (src.empty()) return Status::Error("There is no picture to turn.");
    RasterImage holder;
    const RasterImage& in = Readable(src, dst, PixelFormat::Bgra32, holder);
    while (angle > 180) angle -= 360;
    while (angle < -180) angle += 360;
    // After angle is brought into -180..180, theta is its negation in radians.
    const double theta = static_cast<double>(-angle) * std::numbers::pi / 180.0;
    // Sine and cosine in 1/65536: at 45 degrees, sn = -46340 and cs = 46340, so a 200 x 200 source
    // gives outW = outH = 18536000 >> 16 = 282.
    const int64_t sn = Trunc(std::sin(theta) * (1 << kRotateShift));
    const int64_t cs = Trunc(std::cos(theta) * (1 << kRotateShift));
    const int w = in.width();
    const int h = in.height();
    const int outW =
        std::max<int64_t>(1, (w * std::llabs(cs) + h * std::llabs(sn)) >> kRotateShift);
    const int outH =
        std::max<int64_t>(1, (w * std::llabs(sn) + h * std::llabs(cs)) >> kRotateShift);
    RasterImage out(outW, outH, PixelFormat::Bgra32);
    out.Fill(fill);
    // g and h0 are the target's centre column and row; at angles 0 and -90 (for g) or 0 and 90
    // (for h0), an even size moves the centre back by one. At angle 0 with even w and h, this
    // gives m = x - w/2, so sx = x, and fromBottom = h - 1 - y, which reads row y: an exact copy.
    const int g = outW / 2 - ((angle == 0 || angle == -90) && outW % 2 == 0 ? 1 : 0);
    const int h0 = outH / 2 - ((angle == 0 || angle == 90) && outH % 2 == 0 ? 1 : 0);
    for (int y = 0; y < outH; ++y) {
        const int64_t k = h0 - y;
        uint8_t* o = out.row(y);
        for (int x = 0; x < outW; ++x, o += 4) {
            const int64_t m = g - (outW - 1 - x);
            const int64_t sx = w / 2 + ((cs * m - sn * k) >> kRotateShift);
            // The source row is counted up from the bottom and turned into a top-down index when
            // read; >> on negative products rounds toward minus infinity.
            const int64_t fromBottom = h / 2 + ((cs * k + sn * m) >> kRotateShift);
            if (sx < 0 || sx >= w || fromBottom < 0 || fromBottom >= h) continue;
            std::memcpy(o, in.row(static_cast<int>(h - 1 - fromBottom)) + sx * 4, 4);
        }
    }
    dst = std::move(out);
    return Status::Ok();
}

bool RotationSelfTest(PseudoRandom& random) {
    constexpr int kSide = 200;
    constexpr int kSamples = 100;
    constexpr int kMaxWidthGap = 6;
    constexpr int kMaxDiffering = 6;
    RasterImage a(kSide, kSide, PixelFormat::Bgra32);
    a.Fill(kWhite);
    Canvas canvas(a);
    canvas.brush.colour = RgbColour(255, 0, 0);
    // A red bar on white: the blue byte, 0 inside the bar and 255 outside, tells the two apart,
    // and the samples compare that byte.
    canvas.FillRect({10, 50, 190, 150});
    RasterImage b(kSide, kSide, PixelFormat::Bgra32);
    b.Fill(kWhite);
    if (!FixedPointRotate(a, b, 45, kWhite).ok()) return false;
    // b is turned by FixedPointRotate at 45 degrees and a in place by ParallelogramRotate at -45
    // with grow; if either call fails, the test fails.
    if (!ParallelogramRotate(a, -45.0f, true, kWhite).ok()) return false;
    if (std::abs(a.width() - b.width()) >= kMaxWidthGap) return false;
    int differing = 0;
    for (int i = 0; i < kSamples; ++i) {
        const int x = random.RandomInt(a.width() - 1);
        const int y = random.RandomInt(a.height() - 1);
        // Samples are drawn within a's size, and one that falls outside b counts as differing; up
        // to five differing samples out of 100 still pass.
        const bool inB = x < b.width() && y < b.height();
        if (!inB || a.row(y)[4 * x] != b.row(y)[4 * x]) ++differing;
    }
    return differing < kMaxDiffering;
}

}  // namespace bv
