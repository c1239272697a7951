// Code 23: strokes of a pencil line, turned along the local edge direction
// where the edge is strong and laid as two-direction hatching elsewhere.

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <thread>

#include "core/arith.h"
#include "core/canvas.h"
#include "core/centred_block.h"
#include "core/filters.h"
#include "core/geometry.h"
#include "core/grey.h"
#include "core/loop_reports.h"
#include "core/parallel_rows.h"
#include "core/prefetch.h"
#include "kernels/pencil_kernels.h"

namespace bv {

namespace {

constexpr int kMilestoneStep = 60;     // the cache build lets events run every 60 entries
constexpr int kThickStrokeEvery = 3;   // every third entry uses the thickening stroke
constexpr int kStampLight = 240;       // stamp pixels lighter than this in any channel are skipped
constexpr int kDecaySteps = 20;        // the stroke length decays 20 times over the render
constexpr int kShortestDecaying = 10;  // ... while it is longer than this
constexpr int kMinimumStroke = 7;
constexpr double kRightAngle = 1.5708;
constexpr int kDegreesPerRadian = 57;
constexpr int kHatchA = 38;   // hatching directions, in degrees, by row
constexpr int kHatchB = 325;  // ...
constexpr int kHatchRowPeriod = 5;
constexpr int kEdgeKeep = 4;   // an edge stroke keeps 4/5 of the drawing
constexpr int kHatchKeep = 5;  // hatching keeps 5/6
// Strokes drawn ahead of laying them, at most (a milestone lays them sooner).
constexpr int kBatchLimit = 4096;

// The picture a stamp is laid with: N' weighs the drawing against the stamp,
// t shifts by the source colour, and v mixes the drawing with the blend.
struct LayTone {
    int weight = 0;          // N'
    std::array<int, 3> t{};  // per channel shift, blue green red
    int keep = 4;            // v = (keep * d + w) / (keep + 1)
};

LayTone ToneFor(const uint8_t* c, int weight, int intensity, int offset, int divisor, int keep) {
    LayTone tone;
    tone.weight = weight;
    tone.keep = keep;
    for (int ch = 0; ch < 3; ++ch)
        tone.t[ch] = ((intensity * c[ch] + (255 - intensity) * weight) / 255 - offset) / divisor;
    return tone;
}

int Heavy(const uint8_t* p) {
    return (2 * (p[0] + p[1] + p[2])) / 3;
}

struct Gradient {
    int magnitude = 0;
    double angle = 0.0;
};

Gradient GradientAt(const RasterImage& src, int x, int y) {
    const uint8_t* a = src.row(y - 1);
    const uint8_t* m = src.row(y);
    const uint8_t* b = src.row(y + 1);
    const int l = 3 * (x - 1), c = 3 * x, r = 3 * (x + 1);
    const int gx = GreyMean(a + l) + Heavy(m + l) + GreyMean(b + l) - GreyMean(a + r) -
                   Heavy(m + r) - GreyMean(b + r);
    const int gy = GreyMean(a + l) + Heavy(a + c) + GreyMean(a + r) - GreyMean(b + l) -
                   Heavy(b + c) - GreyMean(b + r);
    Gradient g;
    g.magnitude = (std::abs(gx) + std::abs(gy)) / 8;
    if (gx != 0) g.angle = std::atan(static_cast<double>(gy) / gx) + kRightAngle;
    return g;
}

bool Inked(const uint8_t* p) {
    return p[0] <= kStampLight || p[1] <= kStampLight || p[2] <= kStampLight;
}

std::vector<uint8_t> InkNearMap(const RasterImage& entry) {
    const int w = entry.width(), h = entry.height();
    std::vector<uint8_t> map(static_cast<size_t>(w) * h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            bool near = false;
            for (int dy = 0; dy <= 1 && y + dy < h; ++dy)
                for (int dx = 0; dx <= 1 && x + dx < w; ++dx)
                    near = near || Inked(entry.row(y + dy) + 3 * (x + dx));
            map[static_cast<size_t>(y) * w + x] = near;
        }
    return map;
}

// Scales a cache entry to a size x size stamp, bilinear in 15-bit fixed point
// exactly as ResampleBilinear does, and lays it at (x, y), on the rows
// [rowBegin, rowEnd) only. Only stamp pixels whose four source pixels include
// a dark one are computed: the others come out lighter than 240 in some
// channel and would be skipped anyway. Keep is the constant of v = (Keep * d +
// w) / (Keep + 1), a template argument so that the division is by a constant.
template <int Keep>
void ScaleAndLay(const RotatedStrokeCache& cache, int entry, int size, int x, int y,
                 const LayTone& tone, int rowBegin, int rowEnd, RasterImage& dst) {
    constexpr int kShift = kResampleShift;
    constexpr uint32_t kOne = 1u << kShift;
    constexpr uint32_t kMask = kOne - 1;
    const RasterImage& src = cache.Entry(entry);
    const std::vector<uint8_t>& near = cache.InkNear(entry);
    const int w = src.width(), h = src.height();
    const int64_t ax = (static_cast<int64_t>(w - 1) << kShift) / size;
    const int64_t ay = (static_cast<int64_t>(h - 1) << kShift) / size;
    const int left = x - size / 2, top = y - size / 2;
    const int nw = tone.weight;
    const int firstRow = std::max({0, rowBegin, top});
    const int endRow = std::min({dst.height() - 1, rowEnd, top + size});
    for (int Y = firstRow; Y < endRow; ++Y) {
        const int j = Y - top;
        const int64_t sy = j * ay;
        const int r0 = static_cast<int>(sy >> kShift);
        const uint32_t fy = static_cast<uint32_t>(sy & kMask);
        const uint32_t gy = kOne - fy;
        const uint8_t* row0 = src.row(r0);
        const uint8_t* row1 = src.row(r0 + 1 < h ? r0 + 1 : r0);
        const uint8_t* nearRow = near.data() + static_cast<size_t>(r0) * w;
        uint8_t* out = dst.row(Y);
        for (int i = 0; i < size; ++i) {
            const int64_t sx = i * ax;
            const int c = static_cast<int>(sx >> kShift);
            if (!nearRow[c]) continue;
            const int X = left + i;
            if (X < 0 || X >= dst.width() - 1) continue;
            const uint32_t fx = static_cast<uint32_t>(sx & kMask);
            const uint32_t m = (fx * gy) >> kShift;
            const uint32_t wo = gy - m;
            const uint32_t r = (fx * fy) >> kShift;
            const uint32_t l = fy - r;
            const uint8_t* p00 = row0 + 3 * c;
            const uint8_t* p10 = p00 + 3;
            const uint8_t* p01 = row1 + 3 * c;
            const uint8_t* p11 = p01 + 3;
            uint8_t p[3];
            for (int ch = 0; ch < 3; ++ch)
                p[ch] = static_cast<uint8_t>(
                    (p00[ch] * wo + p10[ch] * m + p01[ch] * l + p11[ch] * r) >> kShift);
            if (p[0] > kStampLight || p[1] > kStampLight || p[2] > kStampLight) continue;
            uint8_t* d = out + 3 * X;
            for (int ch = 0; ch < 3; ++ch) {
                const int wv = (nw * d[ch] + (256 - nw) * p[ch]) / 256;
                const int v = (Keep * d[ch] + wv) / (Keep + 1);
                d[ch] = static_cast<uint8_t>(Clamp255(v + tone.t[ch]));
            }
        }
    }
}

// A stroke as the generator drew it: where, which turned line, how big and
// with which tone. The draws depend on the picture only, never on the
// drawing, so all of them can be made before a stroke is laid.
struct PlannedStroke {
    int x = 0;
    int y = 0;
    int entry = 0;
    int size = 0;
    LayTone tone;
};

void Lay(const RotatedStrokeCache& cache, const PlannedStroke& st, int rowBegin, int rowEnd,
         RasterImage& dst) {
    if (st.tone.keep == kEdgeKeep)
        ScaleAndLay<kEdgeKeep>(cache, st.entry, st.size, st.x, st.y, st.tone, rowBegin, rowEnd,
                               dst);
    else
        ScaleAndLay<kHatchKeep>(cache, st.entry, st.size, st.x, st.y, st.tone, rowBegin, rowEnd,
                                dst);
}

// Asks for the drawing rows a stroke will be laid on, within [rowBegin, rowEnd).
void PrefetchStamp(const PlannedStroke& st, int rowBegin, int rowEnd, const RasterImage& dst) {
    const int left = st.x - st.size / 2, top = st.y - st.size / 2;
    const int first = std::max(top, rowBegin);
    const int end = std::min({top + st.size, rowEnd, dst.height() - 1});
    if (first < end) PrefetchBlock(dst, left, first, st.size, end - first);
}

struct StrokeDraws {
    const RasterImage& src;
    const NewPencilSketchSettings& s;
    PseudoRandom& random;
};

PlannedStroke EdgeStroke(const StrokeDraws& run, int x, int y, int length, const Gradient& g,
                         int k) {
    const uint8_t* c = run.src.row(y) + 3 * x;
    const int n0 = GreyMean(c);
    const int r = run.random.RandomInt(length);
    const int size = (length * g.magnitude) / 170 + r / 2 + kMinimumStroke;
    return {x, y, k, size, ToneFor(c, n0, run.s.colourIntensity, 130, 3, kEdgeKeep)};
}

// False when the hatching draws decide against a stroke here.
bool HatchStroke(const StrokeDraws& run, int x, int y, int length, PlannedStroke& out) {
    const uint8_t* c = run.src.row(y) + 3 * x;
    const int n0 = GreyMean(c);
    const int r1 = run.random.RandomInt(256 - n0);
    const int r2 = run.random.RandomInt(run.s.abstraction * 8);
    if (r2 > r1) return false;
    const int n1 = n0 * 108 / 100;
    const int size = run.random.RandomInt(length) + kMinimumStroke;
    int entry;
    if (run.random.RandomInt(100) < 15) {
        entry = run.random.RandomInt(5) + c[2] * 138 / 100;
    } else if (y % kHatchRowPeriod == 0) {
        entry = run.random.RandomInt(2) + kHatchA;
    } else {
        entry = run.random.RandomInt(2) + kHatchB;
    }
    out = {x, y, entry, size, ToneFor(c, n1, run.s.colourIntensity, 115, 4, kHatchKeep)};
    return true;
}

// Lays batches of planned strokes, in their order, with the rows of the
// drawing split into bands, one per core. A pixel is changed only by the
// strokes that cover it, each reading what the one before left there, so a
// band that lays every stroke of the batch clipped to its own rows gives the
// pixels of laying the strokes one after the other.
class BandPainter {
  public:
    BandPainter(const RotatedStrokeCache& cache, RasterImage& dst) : cache_(cache), dst_(dst) {
        const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
        const long long pixels = static_cast<long long>(dst.width()) * dst.height();
        const int bands = pixels < kParallelMinPixels ? 1 : static_cast<int>(cores);
        const int rows = std::max(0, dst.height() - 1);
        for (int b = 0; b <= bands; ++b) bandEdges_.push_back(rows * b / bands);
        for (int b = 1; b < bands; ++b) helpers_.emplace_back([this, b] { Serve(b); });
    }
    ~BandPainter() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        for (std::thread& t : helpers_) t.join();
    }
    BandPainter(const BandPainter&) = delete;
    BandPainter& operator=(const BandPainter&) = delete;

    void Paint(const std::vector<PlannedStroke>& batch) {
        if (batch.empty()) return;
        if (helpers_.empty()) {
            LayBand(batch, 0);
            return;
        }
        {
            std::lock_guard lock(mutex_);
            batch_ = &batch;
            pending_ = static_cast<int>(helpers_.size());
            ++round_;
        }
        wake_.notify_all();
        LayBand(batch, 0);
        std::unique_lock lock(mutex_);
        done_.wait(lock, [this] { return pending_ == 0; });
        batch_ = nullptr;
    }

  private:
    void LayBand(const std::vector<PlannedStroke>& batch, int band) {
        const int begin = bandEdges_[static_cast<size_t>(band)];
        const int end = bandEdges_[static_cast<size_t>(band) + 1];
        const auto inBand = [&](const PlannedStroke& st) {
            return st.y + st.size >= begin && st.y - st.size < end;
        };
        // A stroke lands at a random place: the rows of the stroke a few
        // places ahead are asked for while this one is laid.
        constexpr size_t kAhead = 3;
        for (size_t i = 0; i < batch.size(); ++i) {
            if (i + kAhead < batch.size() && inBand(batch[i + kAhead]))
                PrefetchStamp(batch[i + kAhead], begin, end, dst_);
            if (inBand(batch[i])) Lay(cache_, batch[i], begin, end, dst_);
        }
    }

    void Serve(int band) {
        long long seen = 0;
        for (;;) {
            const std::vector<PlannedStroke>* batch = nullptr;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [&] { return stopping_ || round_ != seen; });
                if (stopping_) return;
                seen = round_;
                batch = batch_;
            }
            LayBand(*batch, band);
            {
                std::lock_guard lock(mutex_);
                --pending_;
            }
            done_.notify_one();
        }
    }

    const RotatedStrokeCache& cache_;
    RasterImage& dst_;
    std::vector<int> bandEdges_;
    std::vector<std::thread> helpers_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    const std::vector<PlannedStroke>* batch_ = nullptr;
    long long round_ = 0;
    int pending_ = 0;
    bool stopping_ = false;
};

}  // namespace

RotatedStrokeCache::RotatedStrokeCache()
    : entries_(kRotatedStrokeCount),
      inkNear_(kRotatedStrokeCount),
      built_(kRotatedStrokeCount, false) {}

bool RotatedStrokeCache::Complete() const {
    std::lock_guard lock(mutex_);
    return builtCount_ == kRotatedStrokeCount;
}

Status RotatedStrokeCache::BuildMissing(const RasterImage& stroke, const RasterImage& stroke2,
                                        RenderContext& ctx) {
    for (const RasterImage* s : {&stroke, &stroke2})
        if (s->width() != kPencilStrokeSize || s->height() != kPencilStrokeSize ||
            s->format() != PixelFormat::Bgr24)
            return Status::Error("The pencil stroke pictures must be 100 x 100.");
    std::lock_guard lock(mutex_);
    if (builtCount_ == kRotatedStrokeCount) return Status::Ok();
    RasterImage work(kPencilStrokeSize, kPencilStrokeSize);
    RasterImage turned;
    // The turns run without events or progress, so that nothing can stop one halfway.
    RenderContext quiet;
    for (int i = 0; i < kRotatedStrokeCount; ++i) {
        if (built_[i]) continue;
        if (i > 0 && i % kMilestoneStep == 0) ctx.LetEventsRun();
        // A cancellation asked for while the cache is built is dropped: it is always built whole.
        ctx.State().cancelRequested = false;
        Status status = ResampleBilinear(i % kThickStrokeEvery == 0 ? stroke2 : stroke, work);
        if (status.ok()) status = RotateAboutCentre(work, turned, i, quiet);
        if (!status.ok()) return status;
        if (i % 2 == 0) BoxBlur(turned);
        work.Fill(kWhite);
        DrawCentred(work, turned);
        entries_[i] = work;
        inkNear_[i] = InkNearMap(work);
        built_[i] = true;
        ++builtCount_;
    }
    return Status::Ok();
}

Status RenderNewPencilSketch(const RasterImage& src, RasterImage& dst,
                             const NewPencilSketchSettings& settings, RotatedStrokeCache& cache,
                             const RasterImage& stroke, const RasterImage& stroke2,
                             RenderContext& ctx) {
    if (src.empty() || src.format() != PixelFormat::Bgr24)
        return Status::Error("The pencil sketch needs a 24-bit picture.");
    const int w = src.width(), h = src.height();
    dst = RasterImage(w, h, PixelFormat::Bgr24);
    dst.Fill(kWhite);
    // One phase of strokes: the picture is shown at random milestones, about one
    // stroke in 500, and a cancellation is polled after every stroke.
    LoopReports strokes(ctx, 1, 1);
    strokes.ShowInPreview(dst);
    PseudoRandom& random = ctx.Random();
    random.SeedRandom(kPencilSeed);
    const int64_t strokesPerPass = static_cast<int64_t>(w) * h / 200;
    strokes.Report(0, static_cast<int>(strokesPerPass * settings.iterations),
                   When::kOutsidePreview);
    Status status = cache.BuildMissing(stroke, stroke2, ctx);
    if (!status.ok()) return status;

    StrokeDraws run{src, settings, random};
    BandPainter painter(cache, dst);
    std::vector<PlannedStroke> batch;
    batch.reserve(kBatchLimit);
    int length = settings.strokeLength;
    const int64_t total = strokesPerPass * (settings.iterations + settings.strokeLength / 2);
    const int64_t interval = total / kDecaySteps;
    // The 3 x 3 neighbourhood of every stroke position must lie inside the picture.
    const int64_t last = (w >= 3 && h >= 3) ? total : -1;
    // The strokes are drawn in batches and laid whenever the drawing is looked
    // at (a milestone, a cancellation, the end) or the batch is full.
    for (int64_t n = 0; n <= last; ++n) {
        if (interval > 0 && n % interval == 0 && length > kShortestDecaying)
            length = length * 95 / 100;
        const int x = random.RandomInt(w - 2) + 1;
        const int y = random.RandomInt(h - 2) + 1;
        const Gradient g = GradientAt(src, x, y);
        const int k =
            static_cast<int>(std::floor(g.angle * kDegreesPerRadian + random.RandomInt(2)));
        PlannedStroke planned;
        if (g.magnitude >= settings.threshold) {
            batch.push_back(EdgeStroke(run, x, y, length, g, k));
        } else if (settings.abstraction < 255 && HatchStroke(run, x, y, length, planned)) {
            batch.push_back(planned);
        }
        if (strokes.CancelRequested()) {
            painter.Paint(batch);
            strokes.Finish();
            return Status::Ok();
        }
        const bool milestone = random.RandomInt(1000) > 997;
        if (milestone || static_cast<int>(batch.size()) == kBatchLimit) {
            painter.Paint(batch);
            batch.clear();
        }
        if (milestone) {
            if (Every(n, 2))
                strokes.Report(static_cast<int>(n), static_cast<int>(total), When::kOutsidePreview);
            strokes.ShowPartial(dst, When::kOutsidePreview);
            strokes.ShowInPreview(dst);
            strokes.LetEventsRun();
        }
    }
    painter.Paint(batch);
    strokes.Finish();
    strokes.ShowInPreview(dst);
    return Status::Ok();
}

}  // namespace bv
