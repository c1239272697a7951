// Lines, ellipses, polygons, arcs and flood fill of the canvas, and the span
// rules that decide which pixels a shape covers.

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "core/canvas.h"

namespace bv {

namespace {

using Wide = __int128;

// floor(a / b) and ceil(a / b) for b > 0.
int64_t FloorDiv(int64_t a, int64_t b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}
int64_t CeilDiv(int64_t a, int64_t b) {
    return -FloorDiv(-a, b);
}

Rect Normalised(const Rect& box) {
    return {std::min(box.left, box.right), std::min(box.top, box.bottom),
            std::max(box.left, box.right), std::max(box.top, box.bottom)};
}

// Largest x >= 0 with x*x <= limit.
int64_t IntSqrt(Wide limit) {
    int64_t x = static_cast<int64_t>(std::sqrt(static_cast<long double>(limit)));
    while (x > 0 && static_cast<Wide>(x) * x > limit) --x;
    while (static_cast<Wide>(x + 1) * (x + 1) <= limit) ++x;
    return x;
}

// Calls fn(x, y) for every pixel of the line from `from` to `to`, end excluded:
// one pixel per step along the major axis, the minor coordinate rounded with
// halves away from the start.
template <typename Fn>
void WalkLine(Point from, Point to, Fn&& fn) {
    const int dx = std::abs(to.x - from.x);
    const int dy = std::abs(to.y - from.y);
    const int sx = to.x >= from.x ? 1 : -1;
    const int sy = to.y >= from.y ? 1 : -1;
    const bool xMajor = dx >= dy;
    const int64_t major = xMajor ? dx : dy;
    const int64_t minor = xMajor ? dy : dx;
    int x = from.x;
    int y = from.y;
    int64_t err = major;  // 2*k*minor + major, reduced modulo 2*major
    for (int64_t k = 0; k < major; ++k) {
        fn(x, y);
        err += 2 * minor;
        if (err >= 2 * major) {
            err -= 2 * major;
            if (xMajor) {
                y += sy;
            } else {
                x += sx;
            }
        }
        if (xMajor) {
            x += sx;
        } else {
            y += sy;
        }
    }
}

// The pen disc: the ellipse of a width x width box around the origin.
Rect DiscBox(int width) {
    return {-width / 2, -width / 2, width - width / 2, width - width / 2};
}

// A vector in doubled coordinates with y pointing up, for the arc's sector test.
struct Vec {
    int64_t x;
    int64_t y;
};
int64_t Cross(Vec a, Vec b) {
    return a.x * b.y - a.y * b.x;
}
int64_t Dot(Vec a, Vec b) {
    return a.x * b.x + a.y * b.y;
}

// 0 when v lies at an angle in [0, pi) counter-clockwise from s, 1 for [pi, 2 pi).
int HalfTurn(Vec s, Vec v) {
    const int64_t c = Cross(s, v);
    return c > 0 || (c == 0 && Dot(s, v) > 0) ? 0 : 1;
}

// Whether the counter-clockwise angle from s to a is at most the one from s to b.
bool AngleNotAfter(Vec s, Vec a, Vec b) {
    const int ha = HalfTurn(s, a);
    const int hb = HalfTurn(s, b);
    if (ha != hb) return ha < hb;
    return Cross(a, b) >= 0;
}

}  // namespace

void EllipseSpans(const Rect& boxIn, std::vector<Span>& spans) {
    spans.clear();
    const Rect box = Normalised(boxIn);
    const int64_t a = box.width();
    const int64_t b = box.height();
    if (a <= 0 || b <= 0) return;
    // Doubled coordinates about the centre: X = 2x + 1 - (left + right), likewise Y.
    // A pixel is covered when X^2 b^2 + Y^2 a^2 <= a^2 b^2. X has the parity of a + 1.
    const int64_t sumX = static_cast<int64_t>(box.left) + box.right;
    const int64_t sumY = static_cast<int64_t>(box.top) + box.bottom;
    const int parity = static_cast<int>((a + 1) & 1);
    for (int y = box.top; y < box.bottom; ++y) {
        const int64_t yy = 2 * static_cast<int64_t>(y) + 1 - sumY;
        const Wide room = static_cast<Wide>(a) * a * (static_cast<Wide>(b) * b - yy * yy);
        // X^2 <= room / b^2 for an integer X is X^2 <= floor(room / b^2).
        int64_t xMax = IntSqrt(room / (static_cast<Wide>(b) * b));
        if ((xMax & 1) != parity) --xMax;
        if (xMax < 0) continue;
        spans.push_back({y, static_cast<int>((sumX - 1 - xMax) / 2),
                         static_cast<int>((sumX - 1 + xMax) / 2 + 1)});
    }
}

void PolygonSpans(std::span<const Point> points, std::vector<Span>& spans) {
    spans.clear();
    const size_t n = points.size();
    if (n < 3) return;
    int top = INT_MAX;
    int bottom = INT_MIN;
    for (const Point& p : points) {
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    // A crossing of the scan line y + 0.5 at x = c, kept exactly as
    // 2c - 1 = num / den (den > 0). Scan lines never pass through a vertex.
    struct Crossing {
        int64_t num;
        int64_t den;
    };
    std::vector<Crossing> crossings;
    for (int y = top; y < bottom; ++y) {
        crossings.clear();
        for (size_t i = 0; i < n; ++i) {
            Point p = points[i];
            Point q = points[(i + 1) % n];
            if (p.y == q.y) continue;
            if (p.y > q.y) std::swap(p, q);
            if (y < p.y || y >= q.y) continue;
            const int64_t den = static_cast<int64_t>(q.y) - p.y;
            const int64_t num = (2 * static_cast<int64_t>(p.x) - 1) * den +
                                (2 * static_cast<int64_t>(y) + 1 - 2 * static_cast<int64_t>(p.y)) *
                                    (static_cast<int64_t>(q.x) - p.x);
            crossings.push_back({num, den});
        }
        std::sort(crossings.begin(), crossings.end(), [](const Crossing& l, const Crossing& r) {
            return static_cast<Wide>(l.num) * r.den < static_cast<Wide>(r.num) * l.den;
        });
        const size_t rowStart = spans.size();
        for (size_t k = 0; k + 1 < crossings.size(); k += 2) {
            // Pixel centres with c_k <= x + 0.5 <= c_k+1.
            const int x0 = static_cast<int>(CeilDiv(crossings[k].num, 2 * crossings[k].den));
            const int x1 =
                static_cast<int>(FloorDiv(crossings[k + 1].num, 2 * crossings[k + 1].den) + 1);
            if (x0 >= x1) continue;
            if (spans.size() > rowStart && x0 <= spans.back().x1) {
                spans.back().x1 = std::max(spans.back().x1, x1);
            } else {
                spans.push_back({y, x0, x1});
            }
        }
    }
}

void Canvas::LineTo(int x, int y) {
    const Point from = penPos_;
    penPos_ = {x, y};
    if (pen.style == PenStyle::Clear) return;
    if (pen.width <= 1) {
        ThinLine(from, penPos_);
    } else {
        WideLine(from, penPos_);
    }
}

void Canvas::ThinLine(Point from, Point to) {
    const Colour colour = pen.colour;
    WalkLine(from, to, [&](int x, int y) { FillSpan(y, x, x + 1, colour); });
}

void Canvas::WideLine(Point from, Point to) {
    if (from.x == to.x && from.y == to.y) return;
    EllipseSpans(DiscBox(pen.width), discSpans_);
    // Rows the discs can reach, limited to the image; per row the union of the
    // disc spans is one run, since each disc row contains its centre column and
    // consecutive centres are neighbours.
    const int reachUp = -pen.width / 2;
    const int reachDown = pen.width - pen.width / 2;
    const int firstRow = std::max(std::min(from.y, to.y) + reachUp, 0);
    const int endRow = std::min(std::max(from.y, to.y) + reachDown, image_.height());
    if (firstRow >= endRow) return;
    rowMin_.assign(endRow - firstRow, INT_MAX);
    rowMax_.assign(endRow - firstRow, INT_MIN);
    WalkLine(from, to, [&](int cx, int cy) {
        for (const Span& d : discSpans_) {
            const int row = cy + d.y;
            if (row < firstRow || row >= endRow) continue;
            int& lo = rowMin_[row - firstRow];
            int& hi = rowMax_[row - firstRow];
            lo = std::min(lo, cx + d.x0);
            hi = std::max(hi, cx + d.x1);
        }
    });
    for (int row = firstRow; row < endRow; ++row) {
        if (rowMin_[row - firstRow] < rowMax_[row - firstRow])
            FillSpan(row, rowMin_[row - firstRow], rowMax_[row - firstRow], pen.colour);
    }
}

void Canvas::PenRing(const Rect& boxIn) {
    const Rect box = Normalised(boxIn);
    const int w = std::max(pen.width, 1);
    EllipseSpans(box, spans_);
    ringSpans_.clear();
    const Rect inner{box.left + w, box.top + w, box.right - w, box.bottom - w};
    if (inner.width() <= 0 || inner.height() <= 0) {
        ringSpans_ = spans_;
        return;
    }
    EllipseSpans(inner, innerSpans_);
    // The inner ellipse is nested in the outer one (same centre, shorter axes).
    size_t k = 0;
    for (const Span& s : spans_) {
        while (k < innerSpans_.size() && innerSpans_[k].y < s.y) ++k;
        if (k < innerSpans_.size() && innerSpans_[k].y == s.y) {
            ringSpans_.push_back({s.y, s.x0, innerSpans_[k].x0});
            ringSpans_.push_back({s.y, innerSpans_[k].x1, s.x1});
        } else {
            ringSpans_.push_back(s);
        }
    }
}

void Canvas::Ellipse(const Rect& box) {
    if (brush.style == BrushStyle::Solid) {
        EllipseSpans(box, spans_);
        FillSpans(spans_, brush.colour);
    }
    if (pen.style == PenStyle::Solid) {
        PenRing(box);
        FillSpans(ringSpans_, pen.colour);
    }
}

void Canvas::Polygon(std::span<const Point> points) {
    if (brush.style == BrushStyle::Solid) {
        PolygonSpans(points, spans_);
        FillSpans(spans_, brush.colour);
    }
    if (pen.style == PenStyle::Clear || points.empty()) return;
    for (size_t i = 0; i < points.size(); ++i) {
        const Point from = points[i];
        const Point to = points[(i + 1) % points.size()];
        if (pen.width <= 1) {
            ThinLine(from, to);
        } else {
            WideLine(from, to);
        }
    }
}

void Canvas::Arc(const Rect& boxIn, Point start, Point end) {
    if (pen.style == PenStyle::Clear) return;
    const Rect box = Normalised(boxIn);
    PenRing(box);
    const int64_t sumX = static_cast<int64_t>(box.left) + box.right;
    const int64_t sumY = static_cast<int64_t>(box.top) + box.bottom;
    auto toVec = [&](int64_t x2, int64_t y2) { return Vec{x2 - sumX, sumY - y2}; };
    Vec s = toVec(2 * static_cast<int64_t>(start.x), 2 * static_cast<int64_t>(start.y));
    Vec e = toVec(2 * static_cast<int64_t>(end.x), 2 * static_cast<int64_t>(end.y));
    // A ray from the centre through the centre itself points east.
    if (s.x == 0 && s.y == 0) s = {1, 0};
    if (e.x == 0 && e.y == 0) e = {1, 0};
    const bool whole = Cross(s, e) == 0 && Dot(s, e) > 0;
    for (const Span& span : ringSpans_) {
        for (int x = span.x0; x < span.x1; ++x) {
            const Vec p =
                toVec(2 * static_cast<int64_t>(x) + 1, 2 * static_cast<int64_t>(span.y) + 1);
            const bool inSector = whole || (p.x == 0 && p.y == 0) || AngleNotAfter(s, p, e);
            if (inSector) FillSpan(span.y, x, x + 1, pen.colour);
        }
    }
}

void Canvas::FloodFill(int x, int y, Colour colour, FloodFillMode mode) {
    const int w = image_.width();
    const int h = image_.height();
    if (brush.style == BrushStyle::Clear || x < 0 || y < 0 || x >= w || y >= h) return;
    const int bpp = image_.bytesPerPixel();
    const Colour key = colour & 0xFFFFFF;
    auto colourAt = [&](int px, int py) {
        const uint8_t* p = image_.row(py) + static_cast<size_t>(px) * bpp;
        return RgbColour(p[2], p[1], p[0]);
    };
    auto wanted = [&](int px, int py) {
        return (colourAt(px, py) == key) == (mode == FloodFillMode::Surface);
    };
    // Filled pixels are marked visited, so the brush colour never matters to the walk.
    std::vector<uint8_t> visited(static_cast<size_t>(w) * h, 0);
    auto open = [&](int px, int py) {
        return !visited[static_cast<size_t>(py) * w + px] && wanted(px, py);
    };
    if (!open(x, y)) return;
    std::vector<Point> seeds{{x, y}};
    while (!seeds.empty()) {
        const Point seed = seeds.back();
        seeds.pop_back();
        if (!open(seed.x, seed.y)) continue;
        int left = seed.x;
        int right = seed.x + 1;
        while (left > 0 && open(left - 1, seed.y)) --left;
        while (right < w && open(right, seed.y)) ++right;
        std::fill_n(visited.begin() + static_cast<size_t>(seed.y) * w + left, right - left, 1);
        FillSpan(seed.y, left, right, brush.colour);
        for (int ny : {seed.y - 1, seed.y + 1}) {
            if (ny < 0 || ny >= h) continue;
            bool inRun = false;
            for (int px = left; px < right; ++px) {
                const bool o = open(px, ny);
                if (o && !inRun) seeds.push_back({px, ny});
                inRun = o;
            }
        }
    }
}

}  // namespace bv
