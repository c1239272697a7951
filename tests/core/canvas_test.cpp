/*
 * Checks the Canvas drawing operations and the EllipseSpans and PolygonSpans span generators on
 * small RasterImages. Each test makes its own white image with White, draws through a Canvas
 * wrapped around it, and reads the pixels back. It reads them either one by one or through
 * Drawing, which turns the image into one text row per pixel row. The expected picture is written
 * with Lines in the same layout, so whole pictures compare as strings and a failure prints both.
 * The cases cover CopyRect and StretchDraw scaling, lines and pens, ellipse and polygon spans and
 * fills, arcs, and both flood fill modes.
 */
#include "core/canvas.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace bv {
namespace {

// A third recognisable colour for Drawing ('r'), so a brush fill can be told apart from a black
// pen outline.
constexpr Colour kRed = RgbColour(255, 0, 0);

// The background every drawing test starts from; Drawing prints each of its pixels as '.'.
RasterImage White(int w, int h) {
    RasterImage img(w, h);
    img.Fill(kWhite);
    return img;
}

// The image as text, one line per row: '.' white, '#' black, 'r' red, '?' anything else.
std::string Drawing(const RasterImage& img) {
    std::string text;
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            const Colour c = img.GetPixel(x, y);
            // Any colour other than the three known ones prints '?', so an unexpected shade shows
            // in the failure text instead of passing as one of them.
            text += c == kWhite ? '.' : c == kBlack ? '#' : c == kRed ? 'r' : '?';
        }
        // Every row, the last one included, ends in a newline, which is exactly what Lines
        // produces.
        text += '\n';
    }
    return text;
}

// Appends a newline after each row, giving the same text layout as Drawing so EXPECT_EQ can
// compare whole pictures.
std::string Lines(std::initializer_list<const char*> rows) {
    std::string text;
    for (const char* r : rows) text += std::string(r) + '\n';
    return text;
}

// ---- CopyRect and StretchDraw ----

TEST(CanvasCopyRect, RepeatsWhenEnlargingAndAndsWhenShrinking) {
    // One table row: the source is a single row of colours, dest and sourceRect go straight to
    // CopyRect, and expected is the target row afterwards.
    struct Case {
        const char* what;
        std::vector<Colour> source;  // one row
        Rect dest;
        Rect sourceRect;
        std::vector<Colour> expected;  // row 0 of a 4 x 1 white target
    };
    // Colours whose bitwise ANDs differ from each of them, so a shrink that combines pixels shows
    // up as a new value, e.g. a & b = 0x303030 and c & d = 0x0F00FF.
    const Colour a = 0xF0F0F0, b = 0x3C3C3C, c = 0xFF00FF, d = 0x0F0FFF;
    // In the clipped-target case the dest starts at -1, so a would land off the image and b, c
    // land on 0 and 1. In the outside-source case target pixels 0 and 3 map to source -1 and 2,
    // which do not exist, so those two stay white.
    const Case cases[] = {
        {"same size", {a, b, c, d}, {0, 0, 4, 1}, {0, 0, 4, 1}, {a, b, c, d}},
        {"enlarge repeats", {a, b}, {0, 0, 4, 1}, {0, 0, 2, 1}, {a, a, b, b}},
        {"shrink by two ANDs pairs",
         {a, b, c, d},
         {0, 0, 2, 1},
         {0, 0, 4, 1},
         {a & b, c & d, kWhite, kWhite}},
        // Target 0 takes [0, 1), target 1 takes [1, 3).
        {"shrink three to two", {a, b, c}, {0, 0, 2, 1}, {0, 0, 3, 1}, {a, b & c, kWhite, kWhite}},
        {"target clipped on the left",
         {a, b, c},
         {-1, 0, 2, 1},
         {0, 0, 3, 1},
         {b, c, kWhite, kWhite}},
        {"source pixels outside leave the target",
         {a, b},
         {0, 0, 4, 1},
         {-1, 0, 3, 1},
         {kWhite, a, b, kWhite}},
        {"an empty source copies nothing",
         {a, b},
         {0, 0, 4, 1},
         {1, 0, 1, 1},
         {kWhite, kWhite, kWhite, kWhite}},
    };
    // Each case builds its source from the row and copies it onto a fresh 4 x 1 white target.
    // Every target pixel is then compared, so pixels the copy does not reach must still be white.
    // k.what and x name the failing pixel.
    for (const Case& k : cases) {
        RasterImage source(static_cast<int>(k.source.size()), 1);
        for (int x = 0; x < source.width(); ++x) source.SetPixel(x, 0, k.source[x]);
        RasterImage target = White(4, 1);
        Canvas(target).CopyRect(k.dest, source, k.sourceRect);
        for (int x = 0; x < 4; ++x) EXPECT_EQ(target.GetPixel(x, 0), k.expected[x]) << k.what << x;
    }
}

// The same image serves as source and target, first for a 2 x 2 to 1 x 1 shrink and then for a
// shift of row 0 one pixel to the right.
TEST(CanvasCopyRect, CombinesRowsAndColumnsAndMayCopyWithinOneImage) {
    RasterImage img = White(4, 4);
    img.SetPixel(0, 0, 0x0000FF);
    img.SetPixel(1, 1, 0x00FF00);
    Canvas canvas(img);
    // The 2 x 2 block shrinks onto (3, 3): 0x0000FF & 0xFFFFFF & 0xFFFFFF & 0x00FF00 = 0.
    canvas.CopyRect({3, 3, 4, 4}, img, {0, 0, 2, 2});
    EXPECT_EQ(img.GetPixel(3, 3), kBlack);
    // Overlapping copy within the same image reads the picture as it was.
    canvas.CopyRect({1, 0, 4, 1}, img, {0, 0, 3, 1});
    // Before the shift, row 0 held 0x0000FF, white, white. If the copy read back pixels it had
    // already written, x = 2 would also come out 0x0000FF instead of white.
    EXPECT_EQ(img.GetPixel(1, 0), 0x0000FFu);
    EXPECT_EQ(img.GetPixel(2, 0), kWhite);
}

// A 4 x 2 source drawn into a 2 x 4 area at x = 1: the width halves and the height doubles. Unlike
// CopyRect, whole columns are dropped rather than ANDed together.
TEST(CanvasStretchDraw, RepeatsOrDropsWholeRowsAndColumns) {
    RasterImage source(4, 2);
    const Colour colours[] = {0x000001, 0x000002, 0x000003, 0x000004,
                              0x000005, 0x000006, 0x000007, 0x000008};
    // i % 4 and i / 4 lay the eight distinct values out row by row, so every target pixel names
    // the source pixel it came from.
    for (int i = 0; i < 8; ++i) source.SetPixel(i % 4, i / 4, colours[i]);
    RasterImage target = White(3, 4);
    Canvas(target).StretchDraw({1, 0, 3, 4}, source);
    // Columns 0 and 2 of the source, each row twice; column 0 untouched.
    const Colour expected[4][3] = {{kWhite, 0x000001, 0x000003},
                                   {kWhite, 0x000001, 0x000003},
                                   {kWhite, 0x000005, 0x000007},
                                   {kWhite, 0x000005, 0x000007}};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(target.GetPixel(x, y), expected[y][x]) << x << y;

    // A 1 x 1 Bgra32 stamp whose alpha byte, index 3 of the pixel, is zero, stretched over the
    // whole target.
    RasterImage stamp(1, 1, PixelFormat::Bgra32);
    stamp.row(0)[3] = 0;  // fully transparent black
    // With the alpha mark set, the test expects the zero alpha to leave the white underneath
    // untouched.
    stamp.SetAlphaMark(true);
    Canvas(target).StretchDraw({0, 0, 3, 4}, stamp);
    EXPECT_EQ(target.GetPixel(0, 0), kWhite);
}

// ---- Lines ----

TEST(CanvasLineTo, ExcludesTheEndPointAndStepsOnePixelPerMajorStep) {
    // The segments are horizontal, shallow and steep in both directions, diagonal, zero-length at
    // (5, 5), and one that runs right to left.
    const Point ends[][2] = {{{1, 1}, {9, 1}}, {{8, 8}, {1, 3}}, {{2, 9}, {4, 0}},
                             {{0, 0}, {7, 7}}, {{5, 5}, {5, 5}}, {{9, 2}, {0, 3}}};
    for (const auto& e : ends) {
        RasterImage img = White(10, 10);
        Canvas canvas(img);
        canvas.MoveTo(e[0].x, e[0].y);
        canvas.LineTo(e[1].x, e[1].y);
        // After LineTo the pen position is the end point, whether or not anything was drawn.
        EXPECT_EQ(canvas.penPos().x, e[1].x);
        EXPECT_EQ(canvas.penPos().y, e[1].y);
        // The number of black pixels expected is the longer of |dx| and |dy|, since the end point
        // is left out. For example, (8, 8) to (1, 3) gives max(7, 5) = 7.
        const int steps = std::max(std::abs(e[1].x - e[0].x), std::abs(e[1].y - e[0].y));
        int drawn = 0;
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x) drawn += img.GetPixel(x, y) == kBlack;
        EXPECT_EQ(drawn, steps) << e[0].x << "," << e[0].y;
        EXPECT_EQ(img.GetPixel(e[1].x, e[1].y), kWhite) << "end point excluded";
        // The zero-length segment draws nothing, so its start is checked only when there are
        // steps.
        if (steps > 0) {
            EXPECT_EQ(img.GetPixel(e[0].x, e[0].y), kBlack) << "start drawn";
        }
    }
}

// From (0, 0) to (4, 2) y rises by 0.5 per column. At x = 1 the tie 0.5 goes to row 1 and at x = 3
// the value 1.5 goes to row 2, while the end (4, 2) is left out.
TEST(CanvasLineTo, RoundsTiesAwayFromTheStartAndHonoursThePen) {
    RasterImage img = White(5, 3);
    Canvas canvas(img);
    canvas.LineTo(4, 2);  // from (0, 0); y at x = 1 is exactly 0.5
    EXPECT_EQ(Drawing(img), Lines({"#....", ".##..", "...#."}));

    // With a Clear pen the stroke back to (0, 0) leaves the picture as it was, yet penPos still
    // moves.
    canvas.pen.style = PenStyle::Clear;
    canvas.LineTo(0, 0);
    EXPECT_EQ(Drawing(img), Lines({"#....", ".##..", "...#."}));
    EXPECT_EQ(canvas.penPos().x, 0) << "a clear pen still moves";
}

// The 3-wide line covers pixels x = 2..5 of row 1, each widened to a 3 x 3 square, so black spans
// columns 1 to 6 and rows 0 to 2.
TEST(CanvasLineTo, WidePensDrawRoundCapsAroundEveryPixel) {
    RasterImage img = White(9, 7);
    Canvas canvas(img);
    canvas.pen.width = 3;  // a 3 x 3 disc is a full square
    canvas.MoveTo(2, 1);
    canvas.LineTo(6, 1);
    // With an even width there is no centre pixel. The expected rows put the disc for pixel (2, 4)
    // over columns 0..3 and rows 2..5, minus its four corners. Red is drawn last, so it covers the
    // black in row 2.
    canvas.pen.width = 4;  // a 4 x 4 disc loses its corners, centred on the pixel's corner
    canvas.pen.colour = kRed;
    canvas.MoveTo(2, 4);
    canvas.LineTo(4, 4);
    EXPECT_EQ(Drawing(img), Lines({
                                ".######..",
                                ".######..",
                                ".rrr###..",
                                "rrrrr....",
                                "rrrrr....",
                                ".rrr.....",
                                ".........",
                            }));
}

// ---- Ellipses ----

TEST(EllipseSpans, CoverageIsSymmetricAndInsideTheBox) {
    // The boxes include a single pixel, corners given in reverse order ({7, 9, 1, -20}), negative
    // coordinates, a very flat box and a very tall one.
    const Rect boxes[] = {{0, 0, 1, 1},   {3, 4, 5, 6},         {-5, 2, 10, 9}, {0, 0, 40, 3},
                          {7, 9, 1, -20}, {-100, -60, 101, 61}, {2, 2, 3, 30}};
    std::vector<Span> spans;
    for (const Rect& raw : boxes) {
        EllipseSpans(raw, spans);
        // The box is normalised before the checks, so reversed corners must produce the same spans
        // as ordered ones.
        const Rect box{std::min(raw.left, raw.right), std::min(raw.top, raw.bottom),
                       std::max(raw.left, raw.right), std::max(raw.top, raw.bottom)};
        ASSERT_FALSE(spans.empty());
        // Every row of these boxes is covered, and nothing outside them.
        ASSERT_EQ(static_cast<int>(spans.size()), box.height()) << box.left << "," << box.top;
        int widest = 0;
        for (size_t i = 0; i < spans.size(); ++i) {
            const Span& s = spans[i];
            const Span& mirror = spans[spans.size() - 1 - i];
            EXPECT_EQ(s.y, box.top + static_cast<int>(i));
            EXPECT_GE(s.x0, box.left);
            EXPECT_LE(s.x1, box.right);
            EXPECT_LT(s.x0, s.x1);
            EXPECT_EQ(s.x0 - box.left, box.right - s.x1) << "left-right symmetry";
            EXPECT_EQ(s.x0, mirror.x0) << "top-bottom symmetry";
            EXPECT_EQ(s.x1, mirror.x1);
            widest = std::max(widest, s.x1 - s.x0);
        }
        // The widest span fills the full box width, so the ellipse touches both sides.
        EXPECT_EQ(widest, box.width());
    }
    // A zero-width box yields no spans at all.
    EllipseSpans({0, 0, 0, 5}, spans);
    EXPECT_TRUE(spans.empty());
}

TEST(EllipseSpans, PixelCentresInsideTheInscribedEllipse) {
    // Circle of diameter 100: the top row holds the centres within the circle,
    // |x + 0.5 - 50| <= sqrt(50^2 - 49.5^2) = 7.05, i.e. 14 pixels.
    std::vector<Span> spans;
    EllipseSpans({0, 0, 100, 100}, spans);
    // Spans are {y, x0, x1} with x1 excluded: row 0 holds x 43..56, which is 14 pixels, and the
    // middle row fills the whole box.
    EXPECT_EQ(spans.front(), (Span{0, 43, 57}));
    EXPECT_EQ(spans[50], (Span{50, 0, 100}));
    // A 7 x 5 ellipse drawn out: the top row's centres are 2 rows above the
    // middle, where the half width is 3.5 * sqrt(1 - (2 / 2.5)^2) = 2.1.
    RasterImage img = White(9, 7);
    Canvas canvas(img);
    // A black brush and a Clear pen show only the fill. The top row's centre x = 4.5 ± 2.1 reaches
    // pixel centres 2.5 to 6.5, so columns 2 to 6 are filled.
    canvas.brush.colour = kBlack;
    canvas.pen.style = PenStyle::Clear;
    canvas.Ellipse({1, 1, 8, 6});
    EXPECT_EQ(Drawing(img), Lines({
                                ".........",
                                "..#####..",
                                ".#######.",
                                ".#######.",
                                ".#######.",
                                "..#####..",
                                ".........",
                            }));
}

// The default pen rings the ellipse in black and the red brush fills the inside.
TEST(CanvasEllipse, FillsWithTheBrushAndRingsWithThePen) {
    RasterImage img = White(12, 12);
    Canvas canvas(img);
    canvas.brush.colour = kRed;
    canvas.Ellipse({1, 1, 11, 11});
    EXPECT_EQ(Drawing(img), Lines({
                                "............",
                                "....####....",
                                "..##rrrr##..",
                                "..#rrrrrr#..",
                                ".#rrrrrrrr#.",
                                ".#rrrrrrrr#.",
                                ".#rrrrrrrr#.",
                                ".#rrrrrrrr#.",
                                "..#rrrrrr#..",
                                "..##rrrr##..",
                                "....####....",
                                "............",
                            }));
    // A clear brush leaves the inside alone; the ring is the same.
    RasterImage ring = White(12, 12);
    Canvas ringCanvas(ring);
    // Every pixel that was red in the first picture must now be white and every other pixel must
    // match, so the ring does not depend on the brush.
    ringCanvas.brush.style = BrushStyle::Clear;
    ringCanvas.Ellipse({1, 1, 11, 11});
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            EXPECT_EQ(ring.GetPixel(x, y),
                      img.GetPixel(x, y) == kRed ? kWhite : img.GetPixel(x, y));
}

// ---- Polygons ----

TEST(PolygonSpans, RectanglesDiamondsAndTheEvenOddRule) {
    // The rectangle from (2, 1) to (6, 4) fills rows 1 to 3 and columns 2 to 5: the right and
    // bottom edges are excluded.
    std::vector<Span> spans;
    const Point rectangle[] = {{2, 1}, {6, 1}, {6, 4}, {2, 4}};
    PolygonSpans(rectangle, spans);
    EXPECT_EQ(spans, (std::vector<Span>{{1, 2, 6}, {2, 2, 6}, {3, 2, 6}}));

    // Centres on the slanted edges count as inside, so the diamond stays symmetric.
    const Point diamond[] = {{4, 0}, {8, 4}, {4, 8}, {0, 4}};
    PolygonSpans(diamond, spans);
    // Row 0 has its centres at y = 0.5, where the diamond's half width is 0.5, so the centres 3.5
    // and 4.5, which lie on the edges, give {0, 3, 5}. At row 3 the half width is 3.5, giving the
    // full span 0 to 8.
    ASSERT_EQ(spans.size(), 8u);
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(spans[i].x0, 8 - spans[i].x1) << i;
        EXPECT_EQ(spans[i].x0, spans[7 - i].x0) << i;
    }
    EXPECT_EQ(spans[0], (Span{0, 3, 5}));
    EXPECT_EQ(spans[3], (Span{3, 0, 8}));

    // A five-pointed star drawn in one stroke: its centre crosses the outline twice.
    const Point star[] = {{10, 0}, {16, 19}, {0, 7}, {20, 7}, {4, 19}};
    PolygonSpans(star, spans);
    bool centreCovered = false, armCovered = false;
    for (const Span& s : spans) {
        // The point (10, 10) lies in the star's inner pentagon, which the even-odd rule leaves
        // empty, while (1, 7) lies inside an arm.
        centreCovered |= s.y == 10 && s.x0 <= 10 && 10 < s.x1;
        armCovered |= s.y == 7 && s.x0 <= 1 && 1 < s.x1;
        EXPECT_GE(s.x0, 0);
        EXPECT_LE(s.x1, 20);
    }
    EXPECT_FALSE(centreCovered);
    EXPECT_TRUE(armCovered);

    // Two points enclose no area, so no spans result.
    const Point line[] = {{0, 0}, {5, 5}};
    PolygonSpans(line, spans);
    EXPECT_TRUE(spans.empty());
}

// The outline covers columns 1 to 6 and rows 1 to 5 even though each line leaves out its end
// point, because that end point starts the next edge of the closed outline.
TEST(CanvasPolygon, FillsAndOutlinesAlongTheEdges) {
    RasterImage img = White(8, 7);
    Canvas canvas(img);
    canvas.brush.colour = kRed;
    const Point square[] = {{1, 1}, {6, 1}, {6, 5}, {1, 5}};
    canvas.Polygon(square);
    EXPECT_EQ(Drawing(img), Lines({
                                "........",
                                ".######.",
                                ".#rrrr#.",
                                ".#rrrr#.",
                                ".#rrrr#.",
                                ".######.",
                                "........",
                            }));
}

// ---- Arcs ----

TEST(CanvasArc, DrawsThePartOfTheRingCounterClockwiseFromStartToEnd) {
    // The full outline of the same box, with a clear brush, is the ring that each arc must be a
    // part of.
    const Rect box{0, 0, 20, 20};
    RasterImage ring = White(20, 20);
    Canvas ringCanvas(ring);
    ringCanvas.brush.style = BrushStyle::Clear;
    ringCanvas.Ellipse(box);
    struct Case {
        const char* what;
        Point start, end;
        // The part of the box each case's arc may cover, as a plain predicate on pixel
        // coordinates.
        bool (*inSector)(int x, int y);
    };
    // Start and end are rays from the centre (10, 10) and need not lie on the ellipse: (30, 10)
    // points east and (10, -5) points north. (0, 0) and (5, 5) lie on the same diagonal through
    // the centre, so that case draws the whole ring.
    const Case cases[] = {
        {"east to north: upper right",
         {30, 10},
         {10, -5},
         [](int x, int y) { return x >= 10 && y <= 9; }},
        {"north to east: three quarters",
         {10, -5},
         {30, 10},
         [](int x, int y) { return x <= 9 || y >= 10; }},
        {"same ray: whole ellipse", {0, 0}, {5, 5}, [](int, int) { return true; }},
    };
    for (const Case& c : cases) {
        RasterImage img = White(20, 20);
        Canvas(img).Arc(box, c.start, c.end);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x) {
                // A pixel must be black exactly when it is on the ring and inside the sector.
                const bool expected = ring.GetPixel(x, y) == kBlack && c.inSector(x, y);
                EXPECT_EQ(img.GetPixel(x, y) == kBlack, expected) << c.what << " " << x << "," << y;
            }
    }
}

// ---- Flood fill ----

TEST(CanvasFloodFill, SurfaceFillsTheColourAndBorderFillsUpToIt) {
    const std::string start = Lines({
        "..#.....",
        "..#.rr..",
        "###.....",
        "...#####",
        "..#.....",
    });
    // Parses the text rows back into an 8 x 5 image: '.' white, '#' black, anything else red.
    auto load = [&](const std::string& text) {
        RasterImage img(8, 5);
        int x = 0, y = 0;
        for (char ch : text) {
            if (ch == '\n') {
                ++y;
                x = 0;
                continue;
            }
            img.SetPixel(x++, y, ch == '.' ? kWhite : ch == '#' ? kBlack : kRed);
        }
        return img;
    };
    // Surface: the white area 4-connected to (5, 0); diagonal gaps do not leak.
    RasterImage surface = load(start);
    Canvas s(surface);
    s.brush.colour = kRed;
    // The red pixels are not the surface colour, so they bound the fill; they stay red only
    // because the brush is also red.
    s.FloodFill(5, 0, kWhite, FloodFillMode::Surface);
    EXPECT_EQ(Drawing(surface), Lines({
                                    "..#rrrrr",
                                    "..#rrrrr",
                                    "###rrrrr",
                                    "...#####",
                                    "..#.....",
                                }));
    // Border: everything up to black, red pixels included.
    RasterImage border = load(start);
    Canvas b(border);
    b.brush.colour = kBlack;
    // Border mode stops only at black, so the red pixels are filled over. The white pocket at the
    // top left stays, walled off by column 2 and row 2.
    b.FloodFill(7, 0, kBlack, FloodFillMode::Border);
    EXPECT_EQ(Drawing(border), Lines({
                                   "..######",
                                   "..######",
                                   "########",
                                   "...#####",
                                   "..#.....",
                               }));
    // Filling with the colour being filled ends; a start outside the colour does nothing.
    RasterImage same = load(start);
    Canvas w(same);
    w.brush.colour = kWhite;
    // (0, 4) is white and the brush is white, which must terminate without changing anything; (2,
    // 0) is black, so nothing is filled there.
    w.FloodFill(0, 4, kWhite, FloodFillMode::Surface);
    w.FloodFill(2, 0, kWhite, FloodFillMode::Surface);
    EXPECT_EQ(Drawing(same), start);
}

}  // namespace
}  // namespace bv
