#pragma once
// The shapes of the last geometric render (squares, circles, quadrilaterals,
// shaded triangles) kept as vectors, so the drawing can be saved as an SVG file.
// The element text is made from the shapes on demand; the same document
// function serves the command line and the GUI save.

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "core/raster_image.h"

namespace bv {

enum class VectorShapeKind {
    Rectangle,  // points[0] top-left, points[1] bottom-right (exclusive)
    Circle,     // points[0] centre, radius; filled, 1-pixel ring just inside
    Polygon,    // pointCount vertices, one flat colour, outlined in the same colour
    Triangle,   // three vertices, each with its own colour (shaded)
};

struct VectorPoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const VectorPoint&, const VectorPoint&) = default;
};

struct VectorShape {
    VectorShapeKind kind = VectorShapeKind::Rectangle;
    std::array<VectorPoint, 4> points{};
    int pointCount = 0;
    int radius = 0;
    Colour fill = kBlack;
    Colour stroke = kBlack;                 // circles only
    std::array<Colour, 3> vertexColours{};  // triangles only
};

struct VectorShapes {
    int width = 0;  // the drawing's size (the source picture's)
    int height = 0;
    Colour background = kWhite;
    std::vector<VectorShape> shapes;  // in drawing order: later shapes cover earlier ones

    // No drawing: nothing to save.
    bool empty() const { return width <= 0 || height <= 0; }
    void Clear();
    // A new drawing of that size on that background, without shapes.
    void Start(int drawingWidth, int drawingHeight, Colour drawingBackground);

    void AddRectangle(int left, int top, int right, int bottom, Colour colour);
    void AddCircle(int cx, int cy, int r, Colour fillColour, Colour ringColour);
    void AddPolygon(const VectorPoint* vertices, int count, Colour colour);
    void AddTriangle(const std::array<VectorPoint, 3>& vertices,
                     const std::array<Colour, 3>& colours);
};

// The SVG namespace written into the opening tag.
inline constexpr const char* kSvgNamespace = "http://www.w3.org/2000/svg";

// One SVG element line for a shape (no line end), for example
// <rect x="3" y="4" width="10" height="10" style="fill:rgb(12,34,56)" />.
std::string SvgElement(const VectorShape& shape);
// The background rectangle covering the whole drawing.
std::string SvgBackground(const VectorShapes& shapes);
// The element lines: the background first, then one line per shape.
std::vector<std::string> SvgLines(const VectorShapes& shapes);
// The whole document: the opening svg tag with xmlns, height and width, the
// element lines and "</svg>", each line ended by CR LF. Empty when there is
// no drawing.
std::string SvgDocument(const VectorShapes& shapes);

}  // namespace bv
