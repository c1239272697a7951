// ShadedTriangleFill: a triangle whose colour is interpolated between its
// three vertices, filled row by row in single precision.

#include <cmath>
#include <utility>

#include "core/arith.h"
#include "kernels/geometric.h"

namespace bv {

namespace {

constexpr float kZeroGuard = 0.001f;  // stands in for a zero height or span

// Every divisor in this file goes through this function: exactly 0 becomes 0.001, and any other
// value, even a negative or tiny one, passes unchanged.
float NonZero(float v) {
    return v == 0.0f ? kZeroGuard : v;
}

// A moving edge: position and colour, and their change per row.
struct Edge {
    float x = 0, r = 0, g = 0, b = 0;
    float dx = 0, dr = 0, dg = 0, db = 0;

    // The steps are the differences divided by rows, so after rows calls to Advance, from's values
    // reach to's.
    Edge(const ShadedVertex& from, const ShadedVertex& to, float rows)
        : x(static_cast<float>(from.x)),
          r(from.red),
          g(from.green),
          b(from.blue),
          dx(static_cast<float>(to.x - from.x) / rows),
          dr((to.red - from.red) / rows),
          dg((to.green - from.green) / rows),
          db((to.blue - from.blue) / rows) {}

    void Advance() {
        x += dx;
        r += dr;
        g += dg;
        b += db;
    }
};

uint8_t Channel(float v) {
    return static_cast<uint8_t>(Clamp255(Trunc(v)));
}

void FillRow(RasterImage& image, int y, const Edge& left, const Edge& right) {
    const int w = image.width();
    // The +1 counts both end columns, and the colour steps spread the two edge colours over that
    // width.
    const float span = NonZero(right.x - left.x + 1.0f);
    const float sr = (right.r - left.r) / span;
    const float sg = (right.g - left.g) / span;
    const float sb = (right.b - left.b) / span;
    int first = 0;
    float r = left.r, g = left.g, b = left.b;
    if (left.x >= 0.0f) {
        first = RoundHalfEven(left.x);
    } else {
        // A left edge that lies off the picture starts at column 0, with its colours stepped over
        // the skipped pixels: left.x = -3 and sr = 2 start red at left.r + 6.
        const float skipped = std::fabs(left.x);
        r = left.r + sr * skipped;
        g = left.g + sg * skipped;
        b = left.b + sb * skipped;
    }
    // The right edge's own column is left out, and an edge beyond the picture is cut to column w -
    // 1.
    const int last =
        right.x - 1.0f <= static_cast<float>(w - 1) ? RoundHalfEven(right.x) - 1 : w - 1;
    uint8_t* p = image.row(y) + 3 * static_cast<size_t>(first);
    for (int x = first; x <= last; ++x, p += 3) {
        p[0] = Channel(b);
        p[1] = Channel(g);
        p[2] = Channel(r);
        r += sr;
        g += sg;
        b += sb;
    }
}

bool Finite(const ShadedVertex& v) {
    return std::isfinite(v.red) && std::isfinite(v.green) && std::isfinite(v.blue);
}

}  // namespace

Status ShadedTriangleFill(RasterImage& image, std::array<ShadedVertex, 3> v) {
    if (image.empty() || image.format() != PixelFormat::Bgr24 || !Finite(v[0]) || !Finite(v[1]) ||
        !Finite(v[2]))
        return Status::Error(kTriangleFillMessage);
    // C: the lowest vertex (largest y); A above B.
    int lowest = 2;
    // C takes the largest y, and a tie keeps the higher index; A and B are then swapped unless A
    // lies strictly above B.
    if (v[1].y > v[lowest].y) lowest = 1;
    if (v[0].y > v[lowest].y) lowest = 0;
    std::swap(v[lowest], v[2]);
    if (!(v[0].y < v[1].y)) std::swap(v[0], v[1]);
    const ShadedVertex &a = v[0], &b = v[1], &c = v[2];

    const float dAC = NonZero(static_cast<float>(c.y - a.y));
    const float dAB = NonZero(static_cast<float>(b.y - a.y));
    // Compares the long edge A-C at B's row with B.x: A(0,0), C(10,10) and B(0,5) give 5, which is
    // not below 0, so the long edge lies on the right.
    const bool longEdgeLeft = static_cast<float>(c.x - a.x) * dAB / dAC + static_cast<float>(a.x) <
                              static_cast<float>(b.x);
    Edge longEdge(a, c, dAC);
    Edge shortEdge(a, b, dAB);
    const int lastRow = image.height() - 1;
    // C's own row is never filled, and rows above the picture only advance the edges.
    for (int y = a.y; y < c.y; ++y) {
        // When A and B share a row, this runs before the first fill, so the guarded A-B edge is
        // never drawn.
        if (y == b.y) shortEdge = Edge(b, c, NonZero(static_cast<float>(c.y - b.y)));
        if (y > lastRow) break;
        if (y >= 0) {
            if (longEdgeLeft)
                FillRow(image, y, longEdge, shortEdge);
            else
                FillRow(image, y, shortEdge, longEdge);
        }
        longEdge.Advance();
        shortEdge.Advance();
    }
    return Status::Ok();
}

}  // namespace bv
