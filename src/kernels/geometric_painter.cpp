// The randomised hill-climbing painters: quadrilaterals of one flat colour
// (code 22) and colour-shaded triangles (code 25). Each candidate is drawn on a
// scratch tile the size of the shape and kept only when it lowers the error
// against the source; the first, largest shapes are laid without a test.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/arith.h"
#include "core/canvas.h"
#include "core/loop_reports.h"
#include "core/tone.h"
#include "kernels/geometric.h"

namespace bv {

namespace {

constexpr int kRampSteps = 7000;  // the attempts per step grow over the last steps
constexpr int kRampDivisor = 1315;
constexpr int kRampDivisorPerIteration = 5;
constexpr int kTileRecreateSteps = 300;  // the tile's memory is released this often
constexpr int kPollSteps = 100;
constexpr int kProgressSteps = 500;
constexpr int kAttemptPoll = 50;
constexpr int kPartialSteps = 250;
constexpr int kPreviewPartialSteps = 1000;
constexpr int kCancelledProgress = 110;
constexpr int kStepsPerSize = 128;
constexpr int kUntestedSize = 1000;  // the size while the untested phase lasts
constexpr int kUntestedPhaseSteps = 2000;
constexpr int kUntestedFromSize = 501;  // shapes this large are drawn without a test
constexpr int kCentreDraws = 76;
constexpr int kCentreUsableDraws = 74;
constexpr int kThresholdStepDivisor = 256;
constexpr int kPolygonSizeMargin = 7;
constexpr int kTriangleInsetDivisor = 16;

enum class PainterShape { Quadrilateral, ShadedTriangle };

struct PainterKind {
    PainterShape shape;
    int base;  // steps beyond iterations * 128
};

constexpr PainterKind kPolygons{PainterShape::Quadrilateral, 4000};
constexpr PainterKind kTriangles{PainterShape::ShadedTriangle, 5000};

int ChannelDistance(const uint8_t* a, const uint8_t* b) {
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

Colour PixelColour(const RasterImage& img, int x, int y) {
    const uint8_t* p = img.row(y) + 3 * x;
    return RgbColour(p[2], p[1], p[0]);
}

struct Box {
    int left, top, right, bottom;  // right and bottom exclusive
};

// One candidate shape: up to four vertices (the centre first) and its colours.
struct Candidate {
    std::array<VectorPoint, 4> v{};
    int count = 0;
    Colour flat = kBlack;            // quadrilaterals
    std::array<Colour, 3> corner{};  // triangles
};

class Painter {
  public:
    Painter(RasterImage& in, RasterImage& out, const PainterSettings& s, const PainterOptions& o,
            RenderContext& ctx, VectorShapes* shapes, PainterKind kind)
        : in_(in),
          out_(out),
          s_(s),
          options_(o),
          ctx_(ctx),
          reports_(ctx, 1, 1),
          shapes_(shapes),
          kind_(kind),
          random_(ctx.Random()),
          w_(in.width()),
          h_(in.height()),
          outCanvas_(out),
          tileCanvas_(tile_) {}

    Status Run();

  private:
    void Prepare();
    bool RunStep(int step, int total, int& f);
    bool FindCentre(int step, int& cx, int& cy);
    Candidate MakeCandidate(int cx, int cy, int sz);
    void DrawCandidate(Canvas& canvas, RasterImage& img, const Candidate& c, int dx, int dy);
    void TestCandidate(const Candidate& c, int sz);
    void CopyOutToTile(const Box& box, int sz);
    void CopyTileToOut(const Box& box);
    int64_t QuadrilateralGain(const Box& box, Colour colour, int64_t& newError) const;
    void Record(const Candidate& c);
    bool CancelledAfterPoll();

    RasterImage& in_;
    RasterImage& out_;
    PainterSettings s_;
    PainterOptions options_;
    RenderContext& ctx_;
    // One phase: progress by step, the drawing shown every 250 steps (in the
    // preview every 500), events and the cancellation poll every 100 steps and
    // every 50 attempts.
    LoopReports reports_;
    VectorShapes* shapes_;
    PainterKind kind_;
    PseudoRandom& random_;
    int w_;
    int h_;
    std::vector<uint8_t> detail_;
    RasterImage tile_;
    Canvas outCanvas_;
    Canvas tileCanvas_;
    int fails_ = 0;
};

void Painter::Prepare() {
    s_.maximumRadius =
        std::max(s_.maximumRadius, s_.minimumRadius);  // the maximum never falls below the minimum
    out_.SetSize(w_, h_);
    out_.Fill(kBlack);
    if (shapes_) shapes_->Start(w_, h_, kBlack);
    random_.SeedRandom(kPainterSeed);
    detail_ = DetailMap(in_);
    const MeanColourRgb mean = options_.sourceMean ? *options_.sourceMean : MeanColour(in_);
    (void)LocalContrast(in_, s_.contrast * 2, mean, &ctx_);
    (void)AdjustBrightness(in_, s_.contrast / 8);
}

Status Painter::Run() {
    if (in_.empty() || in_.format() != PixelFormat::Bgr24)
        return Status::Error("The painter needs a 24-bit picture.");
    Prepare();
    const int total = s_.iterations * kStepsPerSize + kind_.base;
    reports_.Report(0, total);
    int f = 0;
    for (int step = total; step >= 0; --step)
        if (!RunStep(step, total, f)) return Status::Ok();
    return Status::Ok();
}

bool Painter::CancelledAfterPoll() {
    if (reports_.Checkpoint()) return false;
    tile_ = RasterImage();
    reports_.Report(kCancelledProgress, 100);
    return true;
}

// One step of the climb; false when the run ends (cancelled or converged).
bool Painter::RunStep(int step, int total, int& f) {
    if (step < kRampSteps)
        f = (kRampSteps - step) / (kRampDivisor - kRampDivisorPerIteration * s_.iterations);
    if (step % kTileRecreateSteps == 0) {
        tile_ = RasterImage();
        reports_.LetEventsRun();
    }
    if (step % kPollSteps == 0) {
        if (Every(step, kProgressSteps)) reports_.Report(total - step, total);
        if (CancelledAfterPoll()) return false;
    }
    const bool preview = ctx_.PreviewMode();
    const int k = preview ? 0 : (w_ / 102 + h_ / 77) / 20 + 2;
    const int mult = options_.maxIterations ? 3 : 1;
    const int attempts = mult * f * k + 1;
    const int testedSize =
        std::min(step / kStepsPerSize + s_.minimumRadius * 2 + 20, s_.maximumRadius * 2 + 20);
    const int sz =
        step > s_.iterations * kStepsPerSize + kUntestedPhaseSteps ? kUntestedSize : testedSize;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        int cx = 0, cy = 0;
        const bool made = FindCentre(step, cx, cy);
        if (made) {
            const Candidate c = MakeCandidate(cx, cy, sz);
            if (sz >= kUntestedFromSize) {
                DrawCandidate(outCanvas_, out_, c, 0, 0);
                Record(c);
            } else {
                TestCandidate(c, sz);
            }
        }
        if (attempt % kAttemptPoll != 0) continue;
        if (made && step % kPartialSteps == 0) {
            reports_.Report(total - step, total);
            reports_.ShowPartial(out_, When::kOutsidePreview);
            if (Every(step, kPreviewPartialSteps)) reports_.ShowInPreview(out_);
        }
        if (CancelledAfterPoll()) return false;
    }
    return true;
}

// Draws centres until the drawing differs enough from the source there; the
// centre counts only when found within the first 74 draws.
bool Painter::FindCentre(int step, int& cx, int& cy) {
    const int threshold = s_.abstraction - step / kThresholdStepDivisor;
    for (int draws = 1; draws <= kCentreDraws; ++draws) {
        cx = random_.RandomInt(w_);
        cy = random_.RandomInt(h_);
        const int score = ChannelDistance(in_.row(cy) + 3 * cx, out_.row(cy) + 3 * cx) +
                          detail_[static_cast<size_t>(cy) * w_ + cx];
        if (score > threshold) return draws <= kCentreUsableDraws;
    }
    return false;
}

Candidate Painter::MakeCandidate(int cx, int cy, int sz) {
    const int half = sz / 2;
    Candidate c;
    c.v[0] = {cx, cy};
    if (kind_.shape == PainterShape::Quadrilateral) {
        c.count = 4;
        const int x1 = cx + random_.RandomInt(sz) - half;
        const int x2 = cx + random_.RandomInt(sz) - half;
        const int x3 = cx + random_.RandomInt(sz) - half;
        const int y1 = cy + random_.RandomInt(sz - kPolygonSizeMargin) - half;
        const int y2 = cy + random_.RandomInt(sz) - half;
        const int y3 = cy + random_.RandomInt(sz) - half;
        c.v[1] = {x1, y1};
        c.v[2] = {x2, y2};
        c.v[3] = {x3, y3};
    } else {
        c.count = 3;
        const int e = sz / kTriangleInsetDivisor;
        const int x1 = cx + e + random_.RandomInt(sz - e) - half;
        const int x2 = cx + e + random_.RandomInt(sz - e) - half;
        const int y1 = cy + e + random_.RandomInt(sz - e) - half;
        const int y2 = cy + e + random_.RandomInt(sz - e) - half;
        c.v[1] = {x1, y1};
        c.v[2] = {x2, y2};
    }
    if (kind_.shape == PainterShape::ShadedTriangle) {
        // The shaded fill leaves out a triangle's right and bottom edge, so a
        // vertex held to the last pixel could never paint the last column or
        // row and they would stay black. Vertices are held to the picture's far
        // edge instead; each takes the colour of the pixel it touches.
        for (int i = 0; i < 3; ++i) {
            c.v[i].x = ClampInt(c.v[i].x, 0, w_);
            c.v[i].y = ClampInt(c.v[i].y, 0, h_);
            c.corner[i] = PixelColour(in_, std::min(c.v[i].x, w_ - 1), std::min(c.v[i].y, h_ - 1));
        }
        return c;
    }
    for (int i = 1; i < c.count; ++i) {
        c.v[i].x = ClampInt(c.v[i].x, 0, w_ - 1);
        c.v[i].y = ClampInt(c.v[i].y, 0, h_ - 1);
    }
    int r = 0, g = 0, b = 0;
    for (int i = 0; i < 4; ++i) {
        const Colour p = PixelColour(in_, c.v[i].x, c.v[i].y);
        r += ColourRed(p);
        g += ColourGreen(p);
        b += ColourBlue(p);
    }
    c.flat = RgbColour(std::min(r / 4, 255), std::min(g / 4, 255), std::min(b / 4, 255));
    return c;
}

// Draws the candidate with its vertices moved by (-dx, -dy).
void Painter::DrawCandidate(Canvas& canvas, RasterImage& img, const Candidate& c, int dx, int dy) {
    if (kind_.shape == PainterShape::Quadrilateral) {
        std::array<Point, 4> pts;
        for (int i = 0; i < 4; ++i) pts[i] = {c.v[i].x - dx, c.v[i].y - dy};
        canvas.brush.colour = c.flat;
        canvas.pen.colour = c.flat;
        canvas.Polygon(pts);
        return;
    }
    std::array<ShadedVertex, 3> vs;
    for (int i = 0; i < 3; ++i) {
        vs[i] = {c.v[i].x - dx, c.v[i].y - dy, static_cast<float>(ColourRed(c.corner[i])),
                 static_cast<float>(ColourGreen(c.corner[i])),
                 static_cast<float>(ColourBlue(c.corner[i]))};
    }
    // A failed fill abandons only this triangle; the painter goes on.
    (void)ShadedTriangleFill(img, vs);
}

// The tile holds the part of the shape's square that lies on out: only those
// pixels are ever compared or copied back, and clipping the drawing to them
// leaves the pixels inside unchanged.
void Painter::CopyOutToTile(const Box& box, int sz) {
    const int tw = std::min(box.left + sz, w_) - box.left;
    const int th = std::min(box.top + sz, h_) - box.top;
    if (tile_.width() != tw || tile_.height() != th) tile_.SetSize(tw, th);
    const size_t bytes = static_cast<size_t>(tw) * 3;
    for (int y = 0; y < th; ++y)
        std::memcpy(tile_.row(y), out_.row(box.top + y) + 3 * box.left, bytes);
}

void Painter::CopyTileToOut(const Box& box) {
    const size_t bytes = static_cast<size_t>(tile_.width()) * 3;
    for (int y = 0; y < tile_.height(); ++y)
        std::memcpy(out_.row(box.top + y) + 3 * box.left, tile_.row(y), bytes);
}

// Old and new error of a quadrilateral over the box pixels that took its colour.
int64_t Painter::QuadrilateralGain(const Box& box, Colour colour, int64_t& newError) const {
    const uint8_t cb = static_cast<uint8_t>(ColourBlue(colour));
    const uint8_t cg = static_cast<uint8_t>(ColourGreen(colour));
    const uint8_t cr = static_cast<uint8_t>(ColourRed(colour));
    int64_t oldError = 0;
    newError = 0;
    for (int y = box.top; y < box.bottom; ++y) {
        const uint8_t* p = in_.row(y) + 3 * box.left;
        const uint8_t* q = out_.row(y) + 3 * box.left;
        const uint8_t* t = tile_.row(y - box.top);
        for (int x = box.left; x < box.right; ++x, p += 3, q += 3, t += 3) {
            if (t[0] != cb || t[1] != cg || t[2] != cr) continue;
            oldError += ChannelDistance(p, q);
            newError += ChannelDistance(p, t);
        }
    }
    return oldError;
}

void Painter::TestCandidate(const Candidate& c, int sz) {
    const int half = sz / 2;
    const int cx = c.v[0].x, cy = c.v[0].y;
    const Box box{std::max(cx - half, 0), std::max(cy - half, 0), std::min(cx + half, w_),
                  std::min(cy + half, h_)};
    CopyOutToTile(box, sz);
    DrawCandidate(tileCanvas_, tile_, c, box.left, box.top);
    int64_t oldError = 0, newError = 0;
    if (kind_.shape == PainterShape::Quadrilateral) {
        oldError = QuadrilateralGain(box, c.flat, newError);
    } else {
        for (int y = box.top; y < box.bottom; ++y) {
            const uint8_t* p = in_.row(y) + 3 * box.left;
            const uint8_t* q = out_.row(y) + 3 * box.left;
            const uint8_t* t = tile_.row(y - box.top);
            for (int x = box.left; x < box.right; ++x, p += 3, q += 3, t += 3) {
                oldError += ChannelDistance(p, q);
                newError += ChannelDistance(p, t);
            }
        }
        oldError -= static_cast<int64_t>(s_.abstraction / 8) * sz;
    }
    if (newError < oldError) {
        CopyTileToOut(box);
        Record(c);
        fails_ = 0;
        return;
    }
    if (++fails_ >= kConvergedFailures) ctx_.RequestCancel();  // converged
}

void Painter::Record(const Candidate& c) {
    if (!shapes_) return;
    if (kind_.shape == PainterShape::Quadrilateral)
        shapes_->AddPolygon(c.v.data(), 4, c.flat);
    else
        shapes_->AddTriangle({c.v[0], c.v[1], c.v[2]}, c.corner);
}

}  // namespace

std::vector<uint8_t> DetailMap(const RasterImage& in) {
    const int w = in.width(), h = in.height();
    std::vector<uint8_t> map(static_cast<size_t>(std::max(w, 0)) * std::max(h, 0), 0);
    for (int y = 1; y + 1 < h; ++y) {
        const uint8_t* up = in.row(y - 1);
        const uint8_t* mid = in.row(y);
        const uint8_t* down = in.row(y + 1);
        uint8_t* dst = map.data() + static_cast<size_t>(y) * w;
        for (int x = 1; x + 1 < w; ++x) {
            int total = 0;
            for (int ch = 0; ch < 3; ++ch) {
                const int i = 3 * x + ch;
                const int sum = up[i - 3] + up[i] + up[i + 3] + mid[i - 3] + mid[i + 3] +
                                down[i - 3] + down[i] + down[i + 3];
                total += std::abs(mid[i] - (sum >> 3));
            }
            dst[x] = static_cast<uint8_t>(total / 3);
        }
    }
    return map;
}

Status RenderRandomPolygons(RasterImage& in, RasterImage& out, const PainterSettings& s,
                            const PainterOptions& options, RenderContext& ctx,
                            VectorShapes* shapes) {
    return Painter(in, out, s, options, ctx, shapes, kPolygons).Run();
}

Status RenderShadedTriangles(RasterImage& in, RasterImage& out, const PainterSettings& s,
                             const PainterOptions& options, RenderContext& ctx,
                             VectorShapes* shapes) {
    return Painter(in, out, s, options, ctx, shapes, kTriangles).Run();
}

}  // namespace bv
