#pragma once
// The drawing surface of a RasterImage: pen, brush and the non-antialiased
// raster operations the kernels use, like a classic raster graphics API.

#include <span>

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

enum class PenStyle { Solid, Clear };
enum class BrushStyle { Solid, Clear };
// Surface: fill the area of the given colour; Border: fill up to the given colour.
enum class FloodFillMode { Surface, Border };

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
    // Copies sourceRect of source into destRect. Different sizes: pixels are
    // repeated when enlarging; pixels that fall together are combined by a
    // bitwise AND when shrinking. No interpolation.
    void CopyRect(const Rect& destRect, const RasterImage& source, const Rect& sourceRect);
    // Draws a whole image into destRect, repeating or dropping rows and columns.
    void StretchDraw(const Rect& destRect, const RasterImage& image);

    void MoveTo(int x, int y) { penPos_ = {x, y}; }
    // A straight line with the pen, end point excluded; the pen moves to (x, y).
    void LineTo(int x, int y);
    // Outline with the pen, inside with the brush, in the bounding box [left, right) x [top, bottom).
    void Ellipse(const Rect& box);
    void Polygon(std::span<const Point> points);
    // An arc of the ellipse in box, counter-clockwise from the ray through start to the ray through end.
    void Arc(const Rect& box, Point start, Point end);
    void FloodFill(int x, int y, Colour colour, FloodFillMode mode);

    Colour GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Colour colour);

    RasterImage& image() { return image_; }
    Point penPos() const { return penPos_; }

private:
    RasterImage& image_;
    Point penPos_;
};

}  // namespace bv
