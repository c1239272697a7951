#pragma once
// The drawing surface of a RasterImage: pen, brush and the non-antialiased
// raster operations the kernels use, like a classic raster graphics API.
//
// Coverage rules (shared by the drawing and by kernels that test coverage):
// - A pixel belongs to a shape when its centre (x + 0.5, y + 0.5) lies inside
//   it; a centre exactly on the boundary counts as inside, so shapes that are
//   symmetric come out symmetric.
// - Ellipse: the ellipse inscribed in the box [left, right) x [top, bottom).
// - Polygon: the even-odd (alternate) rule over the closed outline.

#include <span>
#include <vector>

#include "core/raster_image.h"

namespace bv {

struct Point {
    int x = 0;
    int y = 0;
};

// [left, right) x [top, bottom)
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
};

// The pixels [x0, x1) of row y.
struct Span {
    int y = 0;
    int x0 = 0;
    int x1 = 0;
    friend bool operator==(const Span&, const Span&) = default;
};

// The spans covered by the ellipse inscribed in box, one per covered row, rows
// ascending. A box given with right < left or bottom < top is normalised.
// Not clipped: coordinates may lie outside any image.
void EllipseSpans(const Rect& box, std::vector<Span>& spans);
// The spans covered by the polygon (even-odd rule), rows ascending and spans
// ascending and disjoint within a row. Fewer than three points cover nothing.
void PolygonSpans(std::span<const Point> points, std::vector<Span>& spans);

enum class PenStyle { Solid, Clear };
enum class BrushStyle { Solid, Clear };
// Surface: fill the area of the given colour; Border: fill up to the given colour.
enum class FloodFillMode { Surface, Border };

// A pen wider than one pixel draws round: every pixel (x, y) it passes stamps a
// disc of diameter width, the ellipse of the box [x - width/2, x - width/2 + width)
// (likewise in y), so lines get round caps and joins; even widths lean to the
// top left by half a pixel.
struct Pen {
    Colour colour = kBlack;
    int width = 1;
    PenStyle style = PenStyle::Solid;
};

struct Brush {
    Colour colour = kWhite;
    BrushStyle style = BrushStyle::Solid;
};

class Canvas {
  public:
    explicit Canvas(RasterImage& image) : image_(image) {}

    Pen pen;
    Brush brush;

    // Fills [left, right) x [top, bottom) with the brush colour, clipped.
    void FillRect(const Rect& rect);
    // Copies another image onto this one at (x, y), clipped. A Bgra32 image with
    // its alpha mark is blended source-over by its alpha; otherwise copied opaquely.
    void Draw(int x, int y, const RasterImage& image);
    // Copies sourceRect of source into destRect, no interpolation. Target
    // column i (0 <= i < destRect width dw, sw the source width) takes the source
    // columns [floor(i*sw/dw), floor((i+1)*sw/dw)), at least one column; rows
    // likewise. So enlarging repeats pixels, and shrinking combines the pixels
    // that fall together by a bitwise AND of their colour values. Target pixels
    // outside this image are skipped; source pixels outside source are left
    // out of the AND (a target pixel with none left keeps its value). Empty or
    // reversed rectangles copy nothing.
    void CopyRect(const Rect& destRect, const RasterImage& source, const Rect& sourceRect);
    // Draws a whole image into destRect, repeating or dropping whole rows and
    // columns: target column i takes source column floor(i*W/dw). Marked Bgra32
    // images are blended by their alpha, as in Draw.
    void StretchDraw(const Rect& destRect, const RasterImage& image);

    void MoveTo(int x, int y) { penPos_ = {x, y}; }
    // A straight line with the pen, end point excluded; the pen moves to (x, y).
    // The pixels are those of a Bresenham walk along the major axis, the minor
    // coordinate rounded with halves away from the start.
    void LineTo(int x, int y);
    // Ellipse inscribed in box: the covered pixels (EllipseSpans) are filled
    // with the brush; the pen draws a ring of pen-width pixels just inside the
    // boundary (the covered pixels not covered by the box inset by the pen width).
    void Ellipse(const Rect& box);
    // Polygon: PolygonSpans filled with the brush, then the closed outline
    // drawn with the pen, edge by edge.
    void Polygon(std::span<const Point> points);
    // An arc of the ellipse in box, counter-clockwise (as seen on screen) from the
    // ray through start to the ray through end: the pen ring of Ellipse limited
    // to that sector. Rays in the same direction give the whole ellipse.
    void Arc(const Rect& box, Point start, Point end);
    // Fills with the brush the 4-connected area around (x, y): Surface fills the
    // pixels of the given colour, Border the pixels that are not of it.
    void FloodFill(int x, int y, Colour colour, FloodFillMode mode);

    Colour GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Colour colour);

    RasterImage& image() { return image_; }
    Point penPos() const { return penPos_; }

  private:
    void FillSpan(int y, int x0, int x1, Colour colour);
    void FillSpans(std::span<const Span> spans, Colour colour);
    void ThinLine(Point from, Point to);
    void WideLine(Point from, Point to);
    void PenRing(const Rect& box);
    void StretchCopy(const Rect& destRect, const RasterImage& source, const Rect& sourceRect,
                     bool combineByAnd, bool blend);
    void CopySameSize(const Rect& destRect, const RasterImage& source, const Rect& sourceRect);

    RasterImage& image_;
    Point penPos_;
    // Scratch space reused between calls, so strokes allocate nothing.
    std::vector<Span> spans_;
    std::vector<Span> innerSpans_;
    std::vector<Span> ringSpans_;
    std::vector<Span> discSpans_;
    std::vector<int> rowMin_;
    std::vector<int> rowMax_;
};

}  // namespace bv
