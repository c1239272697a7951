/*
 * Records shapes as vectors and turns them into SVG text. Start sets the size and background and
 * drops old shapes. The Add methods then append fixed-size VectorShape records in drawing order.
 * SvgElement turns one record into one element line through the quoting, colour and point helpers.
 * SvgLines and SvgDocument put the background rectangle ahead of the shapes, and both give nothing
 * when width or height is zero or negative.
 */
#include "kernels/vector_shapes.h"

#include <algorithm>

namespace bv {

namespace {

// Writes an integer as a quoted attribute value, so 7 becomes "7" with its quotes.
std::string Quoted(int v) {
    return "\"" + std::to_string(v) + "\"";
}

// Each channel is written as a decimal integer, for example rgb(12,34,56).
std::string RgbText(Colour c) {
    return "rgb(" + std::to_string(ColourRed(c)) + "," + std::to_string(ColourGreen(c)) + "," +
           std::to_string(ColourBlue(c)) + ")";
}

std::string FillStyle(Colour c) {
    return " style=\"fill:" + RgbText(c) + "\"";
}

std::string FillAndStrokeStyle(Colour fill, Colour stroke) {
    return " style=\"fill:" + RgbText(fill) + ";stroke:" + RgbText(stroke) + ";stroke-width:1\"";
}

// Writes only the first pointCount points as x,y pairs, all separated by commas, so (1,2),(3,4)
// gives "1,2,3,4" in quotes.
std::string PointsText(const VectorShape& shape) {
    std::string text;
    for (int i = 0; i < shape.pointCount; ++i) {
        if (i > 0) text += ",";
        text += std::to_string(shape.points[i].x) + "," + std::to_string(shape.points[i].y);
    }
    return "\"" + text + "\"";
}

// SVG has no colour shading across a triangle: the flat mean of its corners stands in.
Colour MeanColour3(const std::array<Colour, 3>& c) {
    // Integer division truncates: red corners of 10, 20 and 31 sum to 61, and 61 / 3 gives 20.
    const int r = (ColourRed(c[0]) + ColourRed(c[1]) + ColourRed(c[2])) / 3;
    const int g = (ColourGreen(c[0]) + ColourGreen(c[1]) + ColourGreen(c[2])) / 3;
    const int b = (ColourBlue(c[0]) + ColourBlue(c[1]) + ColourBlue(c[2])) / 3;
    return RgbColour(r, g, b);
}

// Takes a width and a height, not a right and bottom corner, so callers must subtract first.
std::string RectangleElement(int left, int top, int width, int height, Colour colour) {
    return "<rect x=" + Quoted(left) + " y=" + Quoted(top) + " width=" + Quoted(width) +
           " height=" + Quoted(height) + FillStyle(colour) + " />";
}

// The raster circle covers the pixel centres inside radius r and rings its
// outermost pixel in the pen colour: a circle of radius r - 0.5 with a stroke
// of width 1 covers the same band.
std::string CircleElement(const VectorShape& shape) {
    // Builds the text from r - 1 and ".5", giving r - 0.5 without floating-point formatting; r = 5
    // yields "4.5".
    const std::string radius = std::to_string(shape.radius - 1) + ".5";
    return "<circle cx=" + Quoted(shape.points[0].x) + " cy=" + Quoted(shape.points[0].y) +
           " r=\"" + radius + "\"" + FillAndStrokeStyle(shape.fill, shape.stroke) + " />";
}

}  // namespace

// Besides emptying the vector, shrink_to_fit asks it to release its storage; afterwards empty() is
// true because width and height are 0.
void VectorShapes::Clear() {
    width = 0;
    height = 0;
    background = kWhite;
    shapes.clear();
    shapes.shrink_to_fit();
}

void VectorShapes::Start(int drawingWidth, int drawingHeight, Colour drawingBackground) {
    // Clearing first drops any shapes left from the previous drawing.
    Clear();
    width = drawingWidth;
    height = drawingHeight;
    background = drawingBackground;
}

void VectorShapes::AddRectangle(int left, int top, int right, int bottom, Colour colour) {
    VectorShape s;
    s.kind = VectorShapeKind::Rectangle;
    s.points[0] = {left, top};
    s.points[1] = {right, bottom};
    s.pointCount = 2;
    s.fill = colour;
    shapes.push_back(s);
}

void VectorShapes::AddCircle(int cx, int cy, int r, Colour fillColour, Colour ringColour) {
    VectorShape s;
    s.kind = VectorShapeKind::Circle;
    s.points[0] = {cx, cy};
    s.pointCount = 1;
    s.radius = r;
    s.fill = fillColour;
    s.stroke = ringColour;
    shapes.push_back(s);
}

void VectorShapes::AddPolygon(const VectorPoint* vertices, int count, Colour colour) {
    VectorShape s;
    s.kind = VectorShapeKind::Polygon;
    // Clamps the count to 0..4, the capacity of points: extra vertices are dropped, a negative
    // count gives no points, and std::copy reads only that many.
    s.pointCount = std::clamp(count, 0, static_cast<int>(s.points.size()));
    std::copy(vertices, vertices + s.pointCount, s.points.begin());
    s.fill = colour;
    // The outline takes the fill colour, so the fill-and-stroke style draws the edge in the same
    // colour.
    s.stroke = colour;
    shapes.push_back(s);
}

void VectorShapes::AddTriangle(const std::array<VectorPoint, 3>& vertices,
                               const std::array<Colour, 3>& colours) {
    VectorShape s;
    s.kind = VectorShapeKind::Triangle;
    std::copy(vertices.begin(), vertices.end(), s.points.begin());
    s.pointCount = 3;
    // The corner colours are kept on the record, but the SVG output uses only the mean held in
    // fill.
    s.vertexColours = colours;
    s.fill = MeanColour3(colours);
    shapes.push_back(s);
}

std::string SvgElement(const VectorShape& shape) {
    switch (shape.kind) {
        case VectorShapeKind::Rectangle:
            // Width and height are right minus left and bottom minus top; corners (3,4) and
            // (13,14) give a 10 by 10 rect.
            return RectangleElement(shape.points[0].x, shape.points[0].y,
                                    shape.points[1].x - shape.points[0].x,
                                    shape.points[1].y - shape.points[0].y, shape.fill);
        case VectorShapeKind::Circle:
            return CircleElement(shape);
        case VectorShapeKind::Polygon:
            return "<polygon points=" + PointsText(shape) +
                   FillAndStrokeStyle(shape.fill, shape.stroke) + " />";
        case VectorShapeKind::Triangle:
            // Triangles get a fill only, without the stroke that polygons carry.
            return "<polygon points=" + PointsText(shape) + FillStyle(shape.fill) + " />";
    }
    // Reached only when kind holds a value outside the four enumerators; the result is an empty
    // string.
    return {};
}

std::string SvgBackground(const VectorShapes& shapes) {
    return RectangleElement(0, 0, shapes.width, shapes.height, shapes.background);
}

std::vector<std::string> SvgLines(const VectorShapes& shapes) {
    std::vector<std::string> lines;
    if (shapes.empty()) return lines;
    // Reserves room for the background plus one line per shape. The background comes first so
    // every shape paints over it.
    lines.reserve(shapes.shapes.size() + 1);
    lines.push_back(SvgBackground(shapes));
    for (const VectorShape& s : shapes.shapes) lines.push_back(SvgElement(s));
    return lines;
}

std::string SvgDocument(const VectorShapes& shapes) {
    if (shapes.empty()) return {};
    // Every line, including the opening tag and the closing tag, ends in CR LF.
    constexpr const char* kLineEnd = "\r\n";
    std::string doc = std::string("<svg xmlns=\"") + kSvgNamespace +
                      "\" height=" + Quoted(shapes.height) + " width=" + Quoted(shapes.width) +
                      ">" + kLineEnd;
    doc += SvgBackground(shapes) + kLineEnd;
    for (const VectorShape& s : shapes.shapes) doc += SvgElement(s) + kLineEnd;
    doc += std::string("</svg>") + kLineEnd;
    return doc;
}

}  // namespace bv
