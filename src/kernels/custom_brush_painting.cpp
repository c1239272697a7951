// Code 7: trial strokes on a reduced working canvas, each kept stroke painted
// with a turned and stretched brush picture onto the full-size canvas.
//
// The scratch picture S is the working canvas as it was where earlier
// proposals restored it, so a proposal counts the box pixels of S that equal
// its colour after its own fill (the fill itself and any equal pixels around
// it). Error sums are 64-bit: a large box times the largest error per pixel
// does not fit 32 bits.

#include "kernels/custom_brush_painting.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <vector>

#include "core/arith.h"
#include "core/geometry.h"
#include "core/loop_reports.h"
#include "io/picture_limits.h"

namespace bv {

namespace {

constexpr double kPi = 3.141592653589793;
// Area of the picture (in pixels) at which the cycle count is as the slot says.
constexpr double kReferenceArea = 275217.0;
// SeedPoint stops sampling as soon as the largest error it has seen exceeds this value, so a
// clearly bad spot ends the search early.
constexpr int kEarlyStopError = 4800;
// A proposal is a candidate only when its gain, integer-divided by its stroke pixel count plus
// one, exceeds this value.
constexpr int kMinGainPerPixel = 96;
// Caps the stroke length used in the first quarter of the cycles on a freshly filled canvas.
constexpr int kLongestFirstStroke = 512;
// syncs starts at 1 and grows by at most one per cycle while it is below kMaxSyncs * k / K_, so
// the working canvas is resampled from full_ at most kMaxSyncs - 1 times.
constexpr int kMaxSyncs = 16;
// Outside interactive mode, the result is redrawn on cycles where k + 2 is a multiple of this
// value, and only in that cycle's first round.
constexpr int kRefreshCycles = 15;
constexpr int kPreviewCycles = 10;

// A picture of w x h resampled from src; empty when either side is 0.
RasterImage Resampled(const RasterImage& src, int w, int h) {
    // A picture in another pixel format is converted on a copy held in holder, so src itself is
    // never changed before the bilinear resample.
    if (w <= 0 || h <= 0 || src.empty()) return RasterImage();
    RasterImage out(w, h);
    RasterImage holder;
    const RasterImage* from = &src;
    if (src.format() != PixelFormat::Bgr24) {
        holder = src;
        holder.SetFormat(PixelFormat::Bgr24);
        from = &holder;
    }
    (void)ResampleBilinear(*from, out);
    return out;
}

// The mean of the three squared channel differences, truncated, in the range 0 to 65025; for
// example (10,20,30) against (0,0,0) gives (900 + 400 + 100) / 3 = 466. The result is symmetric
// and does not depend on channel order.
inline int PixelError(const uint8_t* a, const uint8_t* b) {
    const int db = a[0] - b[0], dg = a[1] - b[1], dr = a[2] - b[2];
    return (dr * dr + dg * dg + db * db) / 3;
}

// Both sizes at a working scale: minS and maxS.
struct StrokeSizes {
    int minS;
    int maxS;
};
// Both sizes are divided by the scale and raised by one, and maxS is forced at least one above
// minS; for example sizes 10 and 10 at scale 4 give 3 and 3, which becomes minS 3 and maxS 4.
StrokeSizes SizesAt(int scale, int t1, int t2) {
    StrokeSizes s{t1 / scale + 1, t2 / scale + 1};
    if (s.maxS < s.minS + 1) s.maxS = s.minS + 1;
    return s;
}

// One turned stamp: the plan of the brush picture turned into its bounding
// box, as the centre turn computes it for a picture of pw x ph.
struct StampPlan {
    int pw, ph, dstW, dstH;
    double s, c;
};

// The angle is negated before it becomes radians, and abs is taken because the sine or cosine can
// be negative. For example, a 40 x 10 picture at 90 degrees gives s = -1 and c near 0, so dstW =
// 10 and dstH = 40.
StampPlan PlanStamp(int pw, int ph, int angle) {
    StampPlan p{pw, ph, 0, 0, 0.0, 0.0};
    const double theta = static_cast<double>(-angle) * std::numbers::pi / 180.0;
    p.s = std::sin(theta);
    p.c = std::cos(theta);
    p.dstW = std::abs(RoundHalfEven(ph * p.s)) + std::abs(RoundHalfEven(pw * p.c));
    p.dstH = std::abs(RoundHalfEven(pw * p.s)) + std::abs(RoundHalfEven(ph * p.c));
    return p;
}

}  // namespace

// h is the half-diagonal and g is the diagonal's angle from the length axis, so the four corners
// lie at g plus or minus the turn, in order around the rectangle. For example, centre (0,0) with
// length 4, width 2 and angle 0 gives h*cos g = 2 and h*sin g = 1, so the corners are (-2,-1),
// (2,-1), (2,1) and (-2,1).
std::array<Point, 4> AngledRectCorners(double x, double y, double length, double width,
                                       double angle) {
    const double e = angle * kPi / 180.0;
    const double h = std::sqrt((length / 2) * (length / 2) + (width / 2) * (width / 2));
    const double g = std::atan(width / length);
    return {{{RoundHalfEven(x - h * std::cos(g + e)), RoundHalfEven(y - h * std::sin(g + e))},
             {RoundHalfEven(x + h * std::cos(g - e)), RoundHalfEven(y - h * std::sin(g - e))},
             {RoundHalfEven(x + h * std::cos(g + e)), RoundHalfEven(y + h * std::sin(g + e))},
             {RoundHalfEven(x - h * std::cos(g - e)), RoundHalfEven(y + h * std::sin(g - e))}}};
}

// The canvas's pen and brush are left set to colour after the call. The returned box is the
// axis-aligned extent p x q around the rounded centre, halved with integer division. For example,
// length 4, width 2 and angle 90 give p = 2 and q = 4, so centre (10,10) yields the box
// (9,8)-(11,12).
Rect FillAngledRect(double x, double y, double length, double width, double angle, Canvas& canvas,
                    Colour colour) {
    const std::array<Point, 4> corners = AngledRectCorners(x, y, length, width, angle);
    canvas.pen = Pen{colour, 1, PenStyle::Solid};
    canvas.brush = Brush{colour, BrushStyle::Solid};
    canvas.Polygon(corners);
    const double e = angle * kPi / 180.0;
    const int p = RoundHalfEven(width * std::fabs(std::sin(e)) + length * std::fabs(std::cos(e)));
    const int q = RoundHalfEven(width * std::fabs(std::cos(e)) + length * std::fabs(std::sin(e)));
    const int cx = RoundHalfEven(x), cy = RoundHalfEven(y);
    return Rect{cx - p / 2, cy - q / 2, cx + p / 2, cy + q / 2};
}

// The opacity is 255 - blending scaled to hundredths: blending 0 gives "1", blending 128 gives
// round(49.8) = 50 and so "0.5", and blending 135 gives 47 and so "0.47".
std::string SvgPolygonLine(double x, double y, double length, double width, double angle,
                           Colour colour, int blending) {
    const std::array<Point, 4> c = AngledRectCorners(x, y, length, width, angle);
    std::string points;
    for (size_t i = 0; i < c.size(); ++i) {
        if (i > 0) points += ',';
        points += std::to_string(c[i].x) + ',' + std::to_string(c[i].y);
    }
    // The opacity in hundredths, written in its shortest form: 1, 0.5, 0.47.
    const int hundredths = RoundHalfEven((255 - blending) / 255.0 * 100.0);
    std::string opacity;
    if (hundredths % 100 == 0) {
        opacity = std::to_string(hundredths / 100);
    } else {
        opacity = std::to_string(hundredths / 100) + '.' + char('0' + (hundredths % 100) / 10);
        if (hundredths % 10 != 0) opacity += char('0' + hundredths % 10);
    }
    return "<polygon points=\"" + points + "\" style=\"fill:rgb(" +
           std::to_string(ColourRed(colour)) + ',' + std::to_string(ColourGreen(colour)) + ',' +
           std::to_string(ColourBlue(colour)) + ")\" fill-opacity=\"" + opacity + "\" />";
}

// Each line, including the opening and closing tags, ends with CR LF, and height is written before
// width.
std::string SvgDrawing(const std::vector<std::string>& lines, int width, int height) {
    constexpr const char* kLineEnd = "\r\n";
    std::string doc = "<svg xmlns=\"http://www.w3.org/2000/svg\" height=\"" +
                      std::to_string(height) + "\" width=\"" + std::to_string(width) + "\">" +
                      kLineEnd;
    for (const std::string& line : lines) doc += line + kLineEnd;
    doc += std::string("</svg>") + kLineEnd;
    return doc;
}

// The whole chain of a stamp in one pass over the turned box: a target pixel
// turns back onto a pixel of the stretched brush, whose column and row are
// those of the nearest-neighbour stretch; its alpha is weakened, its colour
// taken from the stroke, and it is blended in.
void StampBrushStroke(double x, double y, double length, double width, double angle,
                      RasterImage& target, Colour colour, const RasterImage& brush, int blending) {
    // Length and width are floored to whole pixels; a stamp narrower than one pixel, or an empty
    // brush or target, paints nothing.
    const int pw = static_cast<int>(std::floor(length));
    const int ph = static_cast<int>(std::floor(width));
    if (pw < 1 || ph < 1 || brush.empty() || target.empty()) return;
    const StampPlan plan = PlanStamp(pw, ph, static_cast<int>(std::floor(angle)));
    // (ox, oy) is the top-left of the turned box centred on the floored stroke centre, and x0..x1
    // and y0..y1 clip that box to the target so that only the visible part is walked.
    const int ox = static_cast<int>(std::floor(x)) - plan.dstW / 2;
    const int oy = static_cast<int>(std::floor(y)) - plan.dstH / 2;
    const int x0 = std::max(0, -ox), x1 = std::min(plan.dstW, target.width() - ox);
    const int y0 = std::max(0, -oy), y1 = std::min(plan.dstH, target.height() - oy);
    if (x0 >= x1 || y0 >= y1) return;

    // A brush without an alpha channel is treated as fully opaque, with alpha 255 at every pixel.
    const bool alpha = brush.format() == PixelFormat::Bgra32;
    const int bpp = brush.bytesPerPixel();
    // The stretch: brush column of stretched column i, brush row of stretched row j.
    std::vector<int> columns(static_cast<size_t>(pw)), rows(static_cast<size_t>(ph));
    // Column offsets are premultiplied by the brush's bytes per pixel and clamped to the last
    // column. For example, a 100-pixel-wide brush stretched to pw = 40 gives ax = 2.5, so
    // stretched column 39 reads brush column 97.
    const double ax = static_cast<double>(brush.width()) / pw;
    const double ay = static_cast<double>(brush.height()) / ph;
    for (int i = 0; i < pw; ++i)
        columns[i] = std::min(static_cast<int>(std::floor(i * ax)), brush.width() - 1) * bpp;
    for (int j = 0; j < ph; ++j)
        rows[j] = std::min(static_cast<int>(std::floor(j * ay)), brush.height() - 1);
    std::vector<double> dxc(static_cast<size_t>(x1 - x0)), dxs(dxc.size());
    for (int X = x0; X < x1; ++X) {
        // dx and dy are doubled offsets from the box centre, kept odd so that pixel centres fall
        // on half-pixel positions. For example, pw = dstW = 4 at angle 0 gives dx = -3 at X = 0,
        // so u = -3 and sx = 2 + (-4) / 2 = 0; at X = 3, dx = 3 and sx = 3.
        const int dx = (X - (plan.dstW - pw) / 2 - pw / 2) * 2 + 1;
        dxc[X - x0] = dx * plan.c;
        dxs[X - x0] = dx * plan.s;
    }
    // keep is the stroke's opacity out of 255; each brush alpha is scaled by it, so blending 255
    // paints nothing.
    const int keep = 255 - blending;
    const int paint[3] = {ColourBlue(colour), ColourGreen(colour), ColourRed(colour)};
    const int halfW = pw / 2, halfH = ph / 2;
    for (int Y = y0; Y < y1; ++Y) {
        const int dy = (Y - (plan.dstH - ph) / 2 - ph / 2) * 2 + 1;
        const double dys = dy * plan.s, dyc = dy * plan.c;
        uint8_t* t = target.row(oy + Y) + 3 * (ox + x0);
        for (int X = x0; X < x1; ++X, t += 3) {
            const int u = RoundHalfEven(dxc[X - x0] - dys);
            const int v = RoundHalfEven(dxs[X - x0] + dyc);
            // Integer division truncates toward zero, so u = -1 maps to sx = halfW - 1 and u = 1
            // maps to sx = halfW, keeping the two halves symmetric; points that turn back outside
            // the stretched brush are skipped.
            const int sx = halfW + (u - 1) / 2, sy = halfH + (v - 1) / 2;
            if (sx < 0 || sx >= pw || sy < 0 || sy >= ph) continue;
            const uint8_t* b = brush.row(rows[sy]) + columns[sx];
            const int a = ((alpha ? b[3] : 255) * keep) / 255;
            if (a == 0) continue;
            for (int ch = 0; ch < 3; ++ch) {
                // A black brush pixel takes the full stroke channel and a white one takes 0. The
                // result is then mixed with the target by a, so a = 255 replaces the target with
                // p. The target is always addressed as 3 bytes per pixel.
                const int p = ((255 - b[ch]) * paint[ch]) / 255;
                t[ch] = static_cast<uint8_t>(((255 - a) * t[ch] + p * a) / 255);
            }
        }
    }
}

namespace {

// One painting run. It shares the caller's in, work and result images by reference, and rng_ is
// the context's own generator, so seeding it here also changes what ctx.Random() yields
// afterwards.
class Painting4Run {
  public:
    Painting4Run(const RasterImage& source, RasterImage& in, RasterImage& work, RasterImage& result,
                 const CustomBrushPaintingSettings& settings, std::span<const RasterImage> brushes,
                 RenderContext& ctx, CustomBrushPaintingRecord& record)
        : source_(source),
          in_(in),
          work_(work),
          result_(result),
          set_(settings),
          brushes_(brushes),
          ctx_(ctx),
          rng_(ctx.Random()),
          record_(record),
          reports_(ctx, 1, 1) {}

    void Run();

  private:
    // Position, sizes and colour are in working-canvas pixels at the current reduction d_; the
    // angle is in whole degrees from RandomInt(360).
    struct Proposal {
        int x = 0, y = 0, length = 0, width = 0, angle = 0;
        Colour colour = 0;
    };
    void Refine(int k);
    void SeedPoint(int k, int& x, int& y);
    // Fills, scores and restores one proposal; the gain (before - after) and
    // the number of stroke pixels.
    void Score(const Proposal& p, int64_t& gain, int64_t& count);
    void Keep(const Proposal& p);
    void DrawCanvasIntoResult();
    void EndRecords();

    const RasterImage& source_;
    RasterImage& in_;
    RasterImage& work_;
    RasterImage& result_;
    const CustomBrushPaintingSettings& set_;
    std::span<const RasterImage> brushes_;
    RenderContext& ctx_;
    PseudoRandom& rng_;
    CustomBrushPaintingRecord& record_;
    LoopReports reports_;
    // full_ is the full-size canvas that kept strokes are stamped onto. scratch_ has the same
    // size, which is larger than in_, and takes the trial fills that Score makes.
    RasterImage full_, scratch_;
    StrokeList strokes_;
    // d_ is the current reduction factor, and K_ is the last cycle index, since the main loop runs
    // k = 0 through K_ inclusive.
    int d_ = 1, K_ = 1;
    StrokeSizes sizes_{1, 2};
};

// The seed starts as one random point, then up to 8k/K_ + 1 more points are sampled and the one
// with the largest error between in_ and work_ is kept. For example, K_ = 100 and k = 50 gives 5
// samples. If no sample has a positive error, the first point stays.
void Painting4Run::SeedPoint(int k, int& x, int& y) {
    const int w = in_.width(), h = in_.height();
    x = rng_.RandomInt(w - 2) + 2;
    y = rng_.RandomInt(h - 2) + 2;
    int largest = 0;
    const int samples = (8 * k) / K_ + 1;
    for (int i = 0; i < samples; ++i) {
        const int u = rng_.RandomInt(w - 2) + 2, v = rng_.RandomInt(h - 2) + 2;
        const int e = PixelError(in_.row(v) + 3 * u, work_.row(v) + 3 * u);
        if (e > largest) {
            largest = e;
            x = u;
            y = v;
        }
        if (largest > kEarlyStopError) break;
    }
}

// The target factor falls with k as (100 - 100k/K_) / 20, so it is 5 at k = 0 and, for K_ = 100
// and k = 30, it is 3. When it differs from d_, in_ is rebuilt from the source and the old working
// canvas is carried over stretched, or refilled when it was empty. Once d_ reaches 1, nothing more
// changes. The caller's in and work images are replaced in place.
void Painting4Run::Refine(int k) {
    if (d_ <= 1) return;
    const int v = std::max(1, (100 - (100 * k) / K_) / 20);
    if (v == d_) return;
    in_ = Resampled(source_, source_.width() / v, source_.height() / v);
    RasterImage newWork;
    if (!in_.empty()) {
        newWork = RasterImage(in_.width(), in_.height());
        if (!work_.empty()) {
            const RasterImage enlarged = Resampled(work_, full_.width(), full_.height());
            Canvas(newWork).StretchDraw(Rect{0, 0, in_.width(), in_.height()}, enlarged);
        } else {
            newWork.Fill(set_.canvasColour);
        }
    }
    work_ = std::move(newWork);
    d_ = v;
    // Brush sizes follow the new factor, so stroke lengths stay in proportion to the full picture.
    sizes_ = SizesAt(d_, set_.minBrushSize, set_.maxBrushSize);
}

// The polygon is filled on scratch_, and its box is clamped to in_ as inclusive bounds. Only box
// pixels of scratch_ that exactly match the stroke colour are counted, with the error of work_
// taken as before and the error of the flat colour taken as after, both measured against in_.
void Painting4Run::Score(const Proposal& p, int64_t& gain, int64_t& count) {
    Canvas s(scratch_);
    Rect box = FillAngledRect(p.x, p.y, p.length, p.width, p.angle, s, p.colour);
    const int w = in_.width(), h = in_.height();
    box.left = std::max(box.left, 0);
    box.top = std::max(box.top, 0);
    box.right = std::min(box.right, w - 1);
    box.bottom = std::min(box.bottom, h - 1);
    const uint8_t cb = static_cast<uint8_t>(ColourBlue(p.colour));
    const uint8_t cg = static_cast<uint8_t>(ColourGreen(p.colour));
    const uint8_t cr = static_cast<uint8_t>(ColourRed(p.colour));
    const uint8_t paint[3] = {cb, cg, cr};
    int64_t before = 0, after = 0, n = 0;
    for (int yy = box.top; yy <= box.bottom; ++yy) {
        const uint8_t* sr = scratch_.row(yy);
        const uint8_t* ir = in_.row(yy);
        const uint8_t* wr = work_.row(yy);
        for (int xx = box.left; xx <= box.right; ++xx) {
            const uint8_t* sp = sr + 3 * xx;
            if (sp[0] != cb || sp[1] != cg || sp[2] != cr) continue;
            ++n;
            before += PixelError(wr + 3 * xx, ir + 3 * xx);
            after += PixelError(paint, ir + 3 * xx);
        }
    }
    // The scratch takes the working canvas back over the box grown by one
    // pixel up and left (its last row and column excluded, as a rectangle
    // copy takes them).
    const Rect restore{box.left - 1, box.top - 1, box.right, box.bottom};
    const int rx0 = std::max(restore.left, 0), ry0 = std::max(restore.top, 0);
    const int rx1 = std::min(restore.right, w), ry1 = std::min(restore.bottom, h);
    for (int yy = ry0; yy < ry1; ++yy)
        std::copy(work_.row(yy) + 3 * rx0, work_.row(yy) + 3 * rx1, scratch_.row(yy) + 3 * rx0);
    // A positive gain means the flat stroke would bring work_ closer to in_.
    gain = before - after;
    count = n;
}

// A random brush is chosen for each kept stroke and stored with it for a later high-definition
// replay. The flat fill goes onto work_, so later proposals are scored against it, and the
// textured stamp goes onto full_ at d_ times the stroke's coordinates. The extra RandomInt call
// shifts every later random draw.
void Painting4Run::Keep(const Proposal& p) {
    const int brush = rng_.RandomInt(static_cast<int>(brushes_.size()));
    Canvas wc(work_);
    const Rect box = FillAngledRect(p.x, p.y, p.length, p.width, p.angle, wc, p.colour);
    TAngledRect rec;
    rec.x = p.x;
    rec.y = p.y;
    rec.length = p.length;
    rec.width = p.width;
    rec.angle = p.angle;
    rec.colour = static_cast<int>(p.colour);
    rec.left = box.left;
    rec.right = box.right;
    rec.top = box.top;
    rec.bottom = box.bottom;
    rec.scale = d_;
    rec.brush = brush;
    strokes_.push_back(rec);
    StampBrushStroke(static_cast<double>(d_) * p.x, static_cast<double>(d_) * p.y,
                     static_cast<double>(d_) * p.length, static_cast<double>(d_) * p.width, p.angle,
                     full_, p.colour, brushes_[static_cast<size_t>(brush)], set_.blending);
}

// Copies the full-size canvas into the result at its origin, then shows it.
void Painting4Run::DrawCanvasIntoResult() {
    Canvas(result_).Draw(0, 0, full_);
    ctx_.ShowPartial(result_);
}

// Interactive runs record nothing. Each SVG polygon is scaled by the factor stored with its
// stroke, since d_ can change during a run. The stroke list is replaced unless the run paints over
// an earlier one, in which case it is appended.
void Painting4Run::EndRecords() {
    if (set_.interactive) return;
    for (const TAngledRect& r : strokes_) {
        const double s = r.scale;
        record_.svgLines.push_back(SvgPolygonLine(s * r.x, s * r.y, s * r.length, s * r.width,
                                                  r.angle, static_cast<Colour>(r.colour),
                                                  set_.blending));
    }
    if (!set_.paintOver) record_.strokes.clear();
    record_.strokes.insert(record_.strokes.end(), strokes_.begin(), strokes_.end());
}

void Painting4Run::Run() {
    // The generator is reseeded with a fixed value, so the same inputs and settings give the same
    // strokes.
    rng_.SeedRandom(kCustomBrushPaintingSeed);
    const bool preview = ctx_.PreviewMode();
    if (!preview && !set_.paintOver) record_.svgLines.clear();
    reports_.Report(0, 100);

    d_ = std::max(1, set_.scale);
    sizes_ = SizesAt(d_, set_.minBrushSize, set_.maxBrushSize);
    // in is the source reduced by d; its sides are taken from the source so
    // that a side reduced to nothing still sizes the canvas.
    const int w0 = source_.width() / d_, h0 = source_.height() / d_;
    {
        // K_ is the cycle count scaled by the square root of the area ratio, kept to two decimals,
        // floored, and raised by one. For example, an area equal to kReferenceArea with
        // strokeCount 10 gives 81 cycles and K_ = 82, while four times that area gives 163.
        const double area = static_cast<double>(d_) * d_ * w0 * h0;
        const int cycles = 8 * set_.strokeCount + 1;
        K_ = static_cast<int>(std::floor(std::sqrt(area / kReferenceArea) * 100.0 * cycles)) / 100 +
             1;
    }
    // full_ carries one extra d_ on each side beyond d_ times the reduced size.
    full_ = RasterImage(d_ + d_ * w0, d_ + d_ * h0);
    scratch_ = RasterImage(full_.width(), full_.height());
    scratch_.Fill(kWhite);
    // When painting over, work_ keeps the caller's content and full_ starts from the earlier
    // result.
    if (!set_.paintOver) {
        full_.Fill(set_.canvasColour);
        work_.Fill(set_.canvasColour);
    } else if (!result_.empty()) {
        Canvas(full_).Draw(0, 0, result_);
    }
    strokes_.reserve(512);
    int syncs = 1;
    bool cancelled = false;
    // Each cycle first refines, then runs cyclesLeft + 1 rounds, which is 2 rounds at k = 0 and 17
    // at k = K_. The first quarter tries precision + 2 proposals per round, and later cycles try 7
    // * precision + 2.
    for (int k = 0; k <= K_ && !cancelled; ++k) {
        Refine(k);
        const int w = in_.width(), h = in_.height();
        // A seed needs two pixels left and above it: smaller pictures take no strokes.
        const bool paintable = w >= 3 && h >= 3;
        const int cyclesLeft = (15 * k) / K_ + 1;
        const int proposals = (k <= K_ / 4 ? set_.precision : 7 * set_.precision) + 2;
        for (int r = 0; r <= cyclesLeft && !cancelled; ++r) {
            int64_t best = 0;
            bool won = false;
            Proposal winner;
            for (int i = 0; i < proposals; ++i) {
                // An interactive non-preview run whose retouch window is closed requests a cancel,
                // which the check below catches at once.
                if (set_.interactive && !preview && !set_.retouchWindowOpen) ctx_.RequestCancel();
                if (ctx_.CancelRequested()) {
                    cancelled = true;
                    break;
                }
                if (!paintable) break;
                Proposal p;
                SeedPoint(k, p.x, p.y);
                // Early strokes on a fresh canvas are long, at least a tenth of the larger side or
                // three times maxS, and never above the cap. Otherwise the random span shrinks
                // with (K_ - k) / K_, so lengths drift toward minS near the end.
                if (k < K_ / 4 && !set_.paintOver) {
                    p.length = std::min(std::max(std::max(w, h) / 10, 3 * sizes_.maxS),
                                        kLongestFirstStroke);
                } else {
                    p.length = rng_.RandomInt((K_ - k) * sizes_.maxS) / K_ + sizes_.minS;
                }
                const int l = p.length;
                // The extra width depends on the phase of the run: l/2 before 30 percent of K_,
                // l/16 before 50 percent, l/3 before 70 percent, l/12 before 80 percent, and l/5
                // after that. A stroke can therefore be wider than it is long.
                int extra = l / 5;
                if (k < (3 * K_) / 10)
                    extra = l / 2;
                else if (k < (5 * K_) / 10)
                    extra = l / 16;
                else if (k < (7 * K_) / 10)
                    extra = l / 3;
                else if (k < (8 * K_) / 10)
                    extra = l / 12;
                p.width = rng_.RandomInt(l) + 1 + extra;
                // The colour comes from the seed pixel of in_, whose bytes are stored blue, green,
                // red.
                const uint8_t* c = in_.row(p.y) + 3 * p.x;
                p.colour = RgbColour(c[2], c[1], c[0]);
                p.angle = rng_.RandomInt(360);
                int64_t gain = 0, n = 0;
                Score(p, gain, n);
                // best starts at 0, so a winner always has a positive gain. For example, a gain of
                // 10000 over 99 pixels gives 100 and passes, while over 104 pixels it gives 95 and
                // fails.
                if (gain / (n + 1) > kMinGainPerPixel && gain > best) {
                    best = gain;
                    winner = p;
                    won = true;
                }
                reports_.LetEventsRun();
            }
            if (cancelled) break;
            // A round keeps at most one stroke: the proposal with the largest gain.
            if (won) Keep(winner);
            if (set_.interactive && k % kPreviewCycles == 0 && r % kPreviewCycles == 0)
                ctx_.ShowInPreview(full_);
            if (!set_.interactive && (k + 2) % kRefreshCycles == 0 && r == 0)
                DrawCanvasIntoResult();
            reports_.Report((100 * k) / K_, 100);
            reports_.LetEventsRun();
        }
        // The working canvas is replaced by full_ reduced to its size, so that scoring sees the
        // textured stamps rather than only the flat fills.
        if (!cancelled && syncs < (kMaxSyncs * k) / K_ && !work_.empty()) {
            ++syncs;
            work_ = Resampled(full_, work_.width(), work_.height());
        }
    }
    if (!cancelled) {
        if (!set_.interactive) {
            DrawCanvasIntoResult();
        } else {
            ctx_.ShowInPreview(full_);
            if (!result_.empty()) Canvas(result_).Draw(0, 0, full_);
        }
        // With the retouch window open, the full canvas is drawn into work_ at its origin.
        if (set_.retouchWindowOpen && !work_.empty()) Canvas(work_).Draw(0, 0, full_);
    }
    // The records are written even after a cancel, so the strokes kept so far are saved.
    EndRecords();
    if (cancelled) reports_.Finish();
}

}  // namespace

// Rejects an empty brush set, an empty brush, an input larger than the source, and a working
// canvas whose size differs from the input's, before any painting starts.
Status RenderPainting4(const RasterImage& source, RasterImage& in, RasterImage& work,
                       RasterImage& result, const CustomBrushPaintingSettings& settings,
                       std::span<const RasterImage> brushes, RenderContext& ctx,
                       CustomBrushPaintingRecord& record) {
    if (brushes.empty())
        return Status::Error("The custom-brush painting has no brush to paint with.");
    for (const RasterImage& b : brushes)
        if (b.empty()) return Status::Error("A brush of the custom-brush painting is empty.");
    if (in.width() > source.width() || in.height() > source.height())
        return Status::Error("The custom-brush painting's input is larger than its source.");
    if (in.width() != work.width() || in.height() != work.height())
        return Status::Error(
            "The custom-brush painting needs a working canvas of the input's size.");
    Painting4Run run(source, in, work, result, settings, brushes, ctx, record);
    run.Run();
    return Status::Ok();
}

Status RenderStrokeListHD(const StrokeList& strokes, int sourceWidth, int sourceHeight,
                          double factor, Colour background, std::span<const RasterImage> brushes,
                          int blending, RenderContext& ctx, RasterImage& out) {
    if (brushes.empty()) return Status::Error("There is no brush to paint the strokes with.");
    // The output size is the source size times factor, rounded, and is checked before anything is
    // allocated.
    const int64_t fullW = RoundHalfEven64(sourceWidth * factor);
    const int64_t fullH = RoundHalfEven64(sourceHeight * factor);
    if (Status s = CheckPictureSize(fullW, fullH, {}); !s.ok())
        return Status::Error("The high-definition picture would be too large: " + s.message());
    const int n = static_cast<int>(strokes.size());
    LoopReports reports(ctx, 1, 1);
    reports.Report(0, n);
    RasterImage half(std::max<int>(1, static_cast<int>(fullW / 2)),
                     std::max<int>(1, static_cast<int>(fullH / 2)));
    half.Fill(background);
    RasterImage full;
    const auto enlarge = [&] {
        full = RasterImage(static_cast<int>(fullW), static_cast<int>(fullH));
        (void)ResampleBilinear(half, full);
        half = RasterImage();
    };
    // The first tenth of the strokes is stamped on a half-size canvas, which is then enlarged
    // bilinearly; the rest go onto the full canvas. For example, 25 strokes paint strokes 0 and 1
    // at half size, while fewer than 10 strokes paint none at half size.
    const int halfSized = n / 10;
    for (int i = 0; i < n; ++i) {
        reports.Report(i, n);
        reports.LetEventsRun();
        const TAngledRect& r = strokes[static_cast<size_t>(i)];
        // A stored brush index outside the current set is replaced by a random one from the
        // context's generator.
        int b = r.brush;
        if (b < 0 || b >= static_cast<int>(brushes.size()))
            b = ctx.Random().RandomInt(static_cast<int>(brushes.size()));
        const bool atHalf = i < halfSized;
        if (!atHalf && full.empty()) enlarge();
        // The stroke's own stored scale, times factor, converts its working-canvas coordinates to
        // output pixels, and the value is halved on the half-size canvas.
        const double m = atHalf ? r.scale * factor / 2 : r.scale * factor;
        StampBrushStroke(r.x * m, r.y * m, r.length * m, r.width * m, r.angle, atHalf ? half : full,
                         static_cast<Colour>(r.colour), brushes[static_cast<size_t>(b)], blending);
        if (!atHalf && i % 50 == 0) ctx.ShowPartial(full);
        reports.LetEventsRun();
        // A cancel still succeeds and returns the picture painted so far, at half size if
        // enlargement has not yet happened.
        if (ctx.CancelRequested()) {
            out = full.empty() ? std::move(half) : std::move(full);
            reports.Finish();
            return Status::Ok();
        }
    }
    if (full.empty()) enlarge();
    out = std::move(full);
    reports.Finish();
    return Status::Ok();
}

// ---- The user's brush set ----

Result<RasterImage> MakeBrushSheet(const RasterImage& loaded) {
    // The picture must reach the minimum size, is converted to 32-bit with alpha, and must have at
    // least one pixel whose alpha is below 255. All four bytes of its first pixel are then cleared
    // before it is scaled, nearest-neighbour, to the fixed sheet size.
    if (loaded.width() < kMinBrushPictureWidth || loaded.height() < kMinBrushPictureHeight)
        return Status::Error(
            "A brush picture must be at least " + std::to_string(kMinBrushPictureWidth) + " x " +
            std::to_string(kMinBrushPictureHeight) + " pixels; this one is " +
            std::to_string(loaded.width()) + " x " + std::to_string(loaded.height()) + ".");
    RasterImage picture = loaded;
    if (picture.format() != PixelFormat::Bgra32) picture.SetFormat(PixelFormat::Bgra32);
    bool transparent = false;
    for (int y = 0; y < picture.height() && !transparent; ++y) {
        const uint8_t* row = picture.row(y);
        for (int x = 0; x < picture.width(); ++x)
            if (row[4 * x + 3] != 255) {
                transparent = true;
                break;
            }
    }
    if (!transparent)
        return Status::Error(
            "A brush picture needs transparency: its alpha channel holds the brush's shape.");
    std::fill(picture.row(0), picture.row(0) + 4, uint8_t{0});
    picture.SetAlphaMark(true);
    RasterImage sheet(kUserBrushWidth, kUserBrushHeight, PixelFormat::Bgra32);
    if (Status s = ScaleNearestBgra(picture, sheet); !s.ok()) return s;
    sheet.SetAlphaMark(true);
    return sheet;
}

// Alpha is summed per row and per column. top is the first row from row 1 toward h/2 whose sum
// exceeds 2499, falling back to 0, and bottom is the first from h-2 back toward h/2+1, falling
// back to h-1. Columns are handled the same way. For example, a row with ten pixels at alpha 255
// sums to 2550 and qualifies.
Rect BrushContentCrop(const RasterImage& turned) {
    const int w = turned.width(), h = turned.height();
    constexpr int kQualifyingSum = 2499;
    std::vector<int> rowSum(static_cast<size_t>(h), 0), columnSum(static_cast<size_t>(w), 0);
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = turned.row(y);
        for (int x = 0; x < w; ++x) {
            rowSum[y] += row[4 * x + 3];
            columnSum[x] += row[4 * x + 3];
        }
    }
    const auto first = [](const std::vector<int>& sums, int from, int to, int step, int none) {
        for (int i = from; step > 0 ? i <= to : i >= to; i += step)
            if (sums[static_cast<size_t>(i)] > kQualifyingSum) return i;
        return none;
    };
    const int top = first(rowSum, 1, h / 2, 1, 0);
    const int bottom = first(rowSum, h - 2, h / 2 + 1, -1, h - 1);
    const int left = first(columnSum, 1, w / 2, 1, 0);
    const int right = first(columnSum, w - 2, w / 2 + 1, -1, w - 1);
    // abs keeps the extents non-negative even when the two searches cross.
    return Rect{left, top, left + std::abs(right - left), top + std::abs(bottom - top)};
}

namespace {

// The brush turned by angle, cropped to its content and stretched to the
// sheet size; empty when the crop holds nothing.
RasterImage StraightenedAt(const RasterImage& brush, int angle) {
    // A failed rotation or an empty crop yields an empty picture, which OptimizeBrush scores as
    // zero.
    RasterImage turned;
    if (!RotateBgraAboutCentre(brush, turned, angle).ok()) return RasterImage();
    const Rect crop = BrushContentCrop(turned);
    if (crop.width() <= 0 || crop.height() <= 0) return RasterImage();
    RasterImage cut(crop.width(), crop.height(), PixelFormat::Bgra32);
    for (int y = 0; y < crop.height(); ++y) {
        const uint8_t* from = turned.row(crop.top + y) + 4 * crop.left;
        std::copy(from, from + 4 * crop.width(), cut.row(y));
    }
    cut.SetAlphaMark(true);
    RasterImage sheet(kUserBrushWidth, kUserBrushHeight, PixelFormat::Bgra32);
    (void)ScaleNearestBgra(cut, sheet);
    sheet.SetAlphaMark(true);
    return sheet;
}

// Counts the pixels whose alpha is above 200.
int OpaqueCount(const RasterImage& sheet) {
    constexpr int kOpaqueAlpha = 200;
    int count = 0;
    for (int y = 0; y < sheet.height(); ++y) {
        const uint8_t* row = sheet.row(y);
        for (int x = 0; x < sheet.width(); ++x) count += row[4 * x + 3] > kOpaqueAlpha;
    }
    return count;
}

}  // namespace

// Tries 90 turns at 0, 2, and so on up to 178 degrees, and keeps the one whose straightened sheet
// has the most opaque pixels. The strict comparison keeps the earlier angle on ties, and bestCount
// starting at -1 makes angle 0 the choice when every count is 0. The brush is replaced only when
// the chosen turn straightens to a non-empty sheet, and the angle is returned either way.
int OptimizeBrush(RasterImage& brush) {
    constexpr int kTurns = 90;
    constexpr int kStepDegrees = 2;
    int bestAngle = 0, bestCount = -1;
    for (int j = 0; j < kTurns; ++j) {
        const RasterImage candidate = StraightenedAt(brush, kStepDegrees * j);
        const int count = candidate.empty() ? 0 : OpaqueCount(candidate);
        if (count > bestCount) {
            bestCount = count;
            bestAngle = kStepDegrees * j;
        }
    }
    RasterImage straightened = StraightenedAt(brush, bestAngle);
    if (!straightened.empty()) brush = std::move(straightened);
    return bestAngle;
}

}  // namespace bv
