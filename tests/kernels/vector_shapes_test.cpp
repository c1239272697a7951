/*
 * Checks how VectorShapes becomes SVG text. Start records the picture size and background, the Add
 * calls append shapes, and SvgLines turns each into one element line, with the background
 * rectangle first. SvgDocument wraps those lines in an svg tag and ends each line with CR LF;
 * after Clear, both give nothing. The last test renders with four styles that hand shapes out and
 * matches each line against its element pattern.
 */
#include "kernels/vector_shapes.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "core/pseudo_random.h"
#include "kernels/geometric.h"

namespace bv {
namespace {

TEST(SvgElement, WritesEachShapeKindInItsExactForm) {
    VectorShapes shapes;
    shapes.Start(40, 30, kBlack);
    // The rectangle is given by its corners, so (3,4)-(13,14) is written as width 10, height 10.
    shapes.AddRectangle(3, 4, 13, 14, RgbColour(12, 34, 56));
    // A radius of 6 is written as r="5.5".
    shapes.AddCircle(10, 11, 6, RgbColour(200, 100, 0), RgbColour(190, 90, 0));
    const VectorPoint quad[] = {{1, 2}, {30, 2}, {28, 25}, {0, 29}};
    shapes.AddPolygon(quad, 4, RgbColour(7, 8, 9));
    // The triangle is filled with the per-channel mean of its corner colours: (0 + 30 + 255) / 3 =
    // 95, (0 + 60 + 255) / 3 = 105, (0 + 90 + 255) / 3 = 115.
    shapes.AddTriangle({VectorPoint{5, 5}, {20, 5}, {5, 20}},
                       {RgbColour(0, 0, 0), RgbColour(30, 60, 90), RgbColour(255, 255, 255)});
    const std::vector<std::string> lines = SvgLines(shapes);
    const std::vector<std::string> expected = {
        R"x(<rect x="0" y="0" width="40" height="30" style="fill:rgb(0,0,0)" />)x",
        R"x(<rect x="3" y="4" width="10" height="10" style="fill:rgb(12,34,56)" />)x",
        R"x(<circle cx="10" cy="11" r="5.5" style="fill:rgb(200,100,0);stroke:rgb(190,90,0);stroke-width:1" />)x",
        R"x(<polygon points="1,2,30,2,28,25,0,29" style="fill:rgb(7,8,9);stroke:rgb(7,8,9);stroke-width:1" />)x",
        R"x(<polygon points="5,5,20,5,5,20" style="fill:rgb(95,105,115)" />)x",
    };
    EXPECT_EQ(lines, expected);
}

TEST(SvgDocument, WrapsTheLinesWithTheSvgTagAndCrLf) {
    VectorShapes shapes;
    shapes.Start(7, 5, kWhite);
    shapes.AddRectangle(0, 0, 2, 2, kBlack);
    EXPECT_EQ(
        SvgDocument(shapes),
        "<svg xmlns=\"http://www.w3.org/2000/svg\" height=\"5\" width=\"7\">\r\n"
        "<rect x=\"0\" y=\"0\" width=\"7\" height=\"5\" style=\"fill:rgb(255,255,255)\" />\r\n"
        "<rect x=\"0\" y=\"0\" width=\"2\" height=\"2\" style=\"fill:rgb(0,0,0)\" />\r\n"
        "</svg>\r\n");
    shapes.Clear();
    EXPECT_TRUE(SvgDocument(shapes).empty());
    EXPECT_TRUE(SvgLines(shapes).empty());
}

RasterImage Noise(int w, int h) {
    // A fixed seed of 3 gives the same noise bytes on every run, so each render sees the same
    // input.
    PseudoRandom random(3);
    RasterImage img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < 3 * w; ++x) img.row(y)[x] = static_cast<uint8_t>(random.RandomInt(256));
    return img;
}

// A small render's document: one well-formed element per shape between the tags.
TEST(SvgDocument, SmallRendersGiveOneWellFormedElementPerShape) {
    const RasterImage source = Noise(32, 24);
    struct Case {
        const char* name;
        std::regex element;
    };
    const std::string rgb = R"x(rgb\(\d{1,3},\d{1,3},\d{1,3}\))x";
    const std::regex rect(R"x(<rect x="-?\d+" y="-?\d+" width="\d+" height="\d+" style="fill:)x" +
                          rgb + R"x(" />)x");
    const std::regex circle(R"x(<circle cx="\d+" cy="\d+" r="\d+\.5" style="fill:)x" + rgb +
                            ";stroke:" + rgb + R"x(;stroke-width:1" />)x");
    const std::regex quad(R"x(<polygon points="\d+,\d+,\d+,\d+,\d+,\d+,\d+,\d+" style="fill:)x" +
                          rgb + ";stroke:" + rgb + R"x(;stroke-width:1" />)x");
    const std::regex tri(R"x(<polygon points="\d+,\d+,\d+,\d+,\d+,\d+" style="fill:)x" + rgb +
                         R"x(" />)x");
    for (int code : {10, 11, 22, 25}) {
        SCOPED_TRACE(code);
        VectorShapes shapes;
        RenderContext ctx;
        RasterImage in = source, out;
        const ShapeSettings s{65, 100, 55, 15, 180};
        const PainterSettings p{100, 0, 30, 25, 130};
        if (code == 10) {
            ASSERT_TRUE(RenderColouredSquares(in, out, s, ctx, &shapes).ok());
        }
        if (code == 11) {
            ASSERT_TRUE(RenderColouredCircles(in, out, s, ctx, &shapes).ok());
        }
        if (code == 22) {
            ASSERT_TRUE(RenderRandomPolygons(in, out, p, {}, ctx, &shapes).ok());
        }
        if (code == 25) {
            ASSERT_TRUE(RenderShadedTriangles(in, out, p, {}, ctx, &shapes).ok());
        }
        ASSERT_FALSE(shapes.shapes.empty());
        const std::regex& element = code == 10   ? rect
                                    : code == 11 ? circle
                                    : code == 22 ? quad
                                                 : tri;

        std::istringstream doc(SvgDocument(shapes));
        std::vector<std::string> lines;
        for (std::string line; std::getline(doc, line);) {
            ASSERT_FALSE(line.empty());
            ASSERT_EQ(line.back(), '\r');
            line.pop_back();
            lines.push_back(line);
        }
        // One line each for the opening tag, the background rectangle and the closing tag, plus
        // one per shape. For 4 shapes that is 7 lines.
        ASSERT_EQ(lines.size(), shapes.shapes.size() + 3);
        EXPECT_EQ(lines.front(),
                  R"x(<svg xmlns="http://www.w3.org/2000/svg" height="24" width="32">)x");
        EXPECT_TRUE(std::regex_match(lines[1], rect)) << lines[1];
        for (size_t i = 2; i + 1 < lines.size(); ++i)
            ASSERT_TRUE(std::regex_match(lines[i], element)) << lines[i];
        EXPECT_EQ(lines.back(), "</svg>");
    }
}

}  // namespace
}  // namespace bv
