/*
 * Runs the program's styles, render, edit and params commands as a child process in a per-test
 * folder. It checks the exit status, standard output and error, and the pictures, SVG and
 * parameter files each command writes or must leave untouched. Fixtures come from WriteFixture, a
 * PNG whose red channel ramps across, green ramps down and blue steps at half width, so a style
 * that changes anything shows up in the pixels. Outputs are read back with LoadPicture or ReadPng
 * and compared pixel by pixel, or compared byte for byte as text. Refusals share one contract:
 * non-zero status, a single error line naming the cause, and no output file.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cli/cli_test_support.h"
#include "core/raster_image.h"
#include "io/picture_files.h"
#include "io/png_codec.h"
#include "styles/run_procedure.h"

namespace bv {
namespace {

namespace fs = std::filesystem;

using testing_cli::CliRun;

// Returns a file's whole contents as a string. Several tests use it on PNG files too, to compare
// outputs byte for byte.
std::string ReadAll(const fs::path& p) {
    return testing_cli::FileText(p);
}

class CliTest : public testing_cli::CliFolderTest {
  protected:
    // A small picture with gradients and an edge, written as PNG.
    std::string WriteFixture(const std::string& name, int w = 37, int h = 23) {
        // Defaults of 37x23 give odd sizes, so rows and columns are not symmetric about the
        // centre.
        RasterImage img(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                img.SetPixel(x, y, RgbColour(x * 255 / w, y * 255 / h, x < w / 2 ? 40 : 210));
        const std::string path = (dir_ / name).string();
        // EXPECT is used here because the helper returns a path; a failed write then makes the
        // later loads fail.
        EXPECT_TRUE(WritePng(img, path).ok());
        return path;
    }
};

int CountLines(const std::string& s) {
    return static_cast<int>(std::count(s.begin(), s.end(), '\n'));
}

TEST_F(CliTest, StylesListsEveryCodeWithItsEnglishName) {
    CliRun run = Run("styles");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // One line per style code, each as the code, a tab and the English name.
    EXPECT_EQ(CountLines(run.out), 31);
    EXPECT_NE(run.out.find("0\tPencil sketch 1\n"), std::string::npos);
    EXPECT_NE(run.out.find("14\tFrame, texture and text only\n"), std::string::npos);
    EXPECT_NE(run.out.find("27\tPainting 9 (watercolor)\n"), std::string::npos);
}

TEST_F(CliTest, StylesDescribesOneStyleByCodeOrName) {
    CliRun byCode = Run("styles 10");
    ASSERT_EQ(byCode.exitCode, 0) << byCode.err;
    // Position 0 means the description begins with the code line followed by the name line. Each
    // slot line gives the slot number, its label, its range and its default.
    EXPECT_EQ(byCode.out.find("code\t10\nname\tPixelation\n"), 0u) << byCode.out;
    EXPECT_NE(byCode.out.find("slot 4\tMinimum square size\t0..255\tdefault 15\n"),
              std::string::npos)
        << byCode.out;
    CliRun byName = Run("styles pixelation");
    ASSERT_EQ(byName.exitCode, 0) << byName.err;
    // Here the lower-case name gives exactly the same output as code 10.
    EXPECT_EQ(byName.out, byCode.out);
    CliRun unknown = Run("styles 99");
    EXPECT_NE(unknown.exitCode, 0);
    // An unknown style yields one error line and nothing on standard output.
    EXPECT_EQ(CountLines(unknown.err), 1) << unknown.err;
    EXPECT_TRUE(unknown.out.empty());
}

TEST_F(CliTest, StyleFourteenWithoutOptionsReturnsTheSourcePixelForPixel) {
    const std::string in = WriteFixture("in.png");
    // A style may be given by code or by full name; the name is quoted for the shell because it
    // holds spaces and a comma.
    for (const std::string style : {"14", "'Frame, texture and text only'"}) {
        CliRun run = Run("render '" + in + "' -o '" + Path("out.png") + "' --style " + style);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        Result<RasterImage> a = LoadPicture(in);
        Result<RasterImage> b = LoadPicture(Path("out.png"));
        ASSERT_TRUE(a.ok() && b.ok());
        EXPECT_TRUE(a->SamePixels(*b));
    }
}

TEST_F(CliTest, TextureLeavesRowZeroAndColumnZeroAndChangesTheRest) {
    const std::string in = WriteFixture("in.png");
    CliRun run = Run("render '" + in + "' -o '" + Path("out.bmp") +
                     "' --style 14 --texture 3 --texture-strength strong");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    Result<RasterImage> a = LoadPicture(in);
    Result<RasterImage> b = LoadPicture(Path("out.bmp"));
    ASSERT_TRUE(a.ok() && b.ok());
    int changed = 0;
    // The first row and first column must match the source exactly; only pixels from (1,1) on are
    // counted as changed.
    for (int x = 0; x < a->width(); ++x) EXPECT_EQ(a->GetPixel(x, 0), b->GetPixel(x, 0));
    for (int y = 0; y < a->height(); ++y) EXPECT_EQ(a->GetPixel(0, y), b->GetPixel(0, y));
    for (int y = 1; y < a->height(); ++y)
        for (int x = 1; x < a->width(); ++x) changed += a->GetPixel(x, y) != b->GetPixel(x, y);
    // More than half of the remaining pixels must change; for 37x23 that is more than 36 × 22 / 2
    // = 396.
    EXPECT_GT(changed, (a->width() - 1) * (a->height() - 1) / 2);
}

TEST_F(CliTest, FailuresExitNonZeroWithOneLineAndWriteNothing) {
    const std::string in = WriteFixture("in.png");
    {
        std::ofstream bad(Path("corrupt.png"), std::ios::binary);
        // A valid PNG signature followed by junk, so the file is recognised as PNG but cannot be
        // decoded.
        bad << "\x89PNG\r\n\x1a\n garbage";
    }
    // expected is a piece of the single error line. An empty piece, as for the corrupt file,
    // matches any message, since find of an empty string returns 0.
    struct Case {
        std::string args;
        std::string expected;
    } cases[] = {
        {"render '" + Path("missing.png") + "' -o '" + Path("o.png") + "'", "missing.png"},
        {"render '" + Path("corrupt.png") + "' -o '" + Path("o.png") + "'", ""},
        {"render '" + in + "' -o '" + Path("o.tiff") + "'", ".tiff"},
        {"render '" + in + "' -o '" + Path("o.png") + "' --style 99", "99"},
        {"render '" + in + "' -o '" + Path("o.png") + "' --style 'No such style'", "No such style"},
        {"render '" + in + "' -o '" + Path("o.png") + "' --slots 1,2,3", "slots"},
        {"render '" + in + "' -o '" + Path("o.png") + "' --texture 10", "texture"},
        {"render '" + in + "' -o '" + Path("o.png") + "' --canvas-colour 12345G",
         "--canvas-colour"},
        {"render '" + in + "' -o '" + Path("o.png") + "' --frame 9", "9"},
        {"render '" + in + "' -o '" + Path("o.png") + "' --font-size 12", "--text"},
        {"render '" + in + "' -o '" + Path("o.png") + "' --result '" + Path("missing.png") + "'",
         "missing.png"},
        {"render '" + in + "' -o '" + Path("o.png") + "' --result '" +
             WriteFixture("small.png", 5, 5) + "'",
         "size of the source"},
        {"edit '" + in + "' -o '" + Path("o.png") + "' --sharpen 3", "--sharpen"},
        {"edit '" + in + "' -o '" + Path("o.png") + "' --rotate up", "left or right"},
        {"edit '" + in + "' -o '" + Path("o.png") + "' --resize 0x10", "0x10"},
    };
    for (const Case& c : cases) {
        CliRun run = Run(c.args);
        EXPECT_NE(run.exitCode, 0) << c.args;
        EXPECT_EQ(CountLines(run.err), 1) << c.args << "\n" << run.err;
        EXPECT_NE(run.err.find(c.expected), std::string::npos) << c.args << "\n" << run.err;
        // Neither possible output may exist, so every refusal happens before anything is written.
        EXPECT_FALSE(fs::exists(Path("o.png")) || fs::exists(Path("o.tiff"))) << c.args;
    }
}

TEST_F(CliTest, EditOpsRunInTheOrderGiven) {
    const std::string in = WriteFixture("in.png", 37, 23);
    // The ops apply left to right. 37x23 rotated left is 23x37, resized to 40x50, then rotated
    // right to 50x40. Any other order gives other sizes.
    CliRun run = Run("edit '" + in + "' -o '" + Path("o.png") +
                     "' --rotate left --invert --resize 40x50 --rotate right");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    Result<RasterImage> out = LoadPicture(Path("o.png"));
    ASSERT_TRUE(out.ok());
    EXPECT_EQ(out->width(), 50);
    EXPECT_EQ(out->height(), 40);

    // The rotations cancel and the inversions cancel. Each brightness step applies in turn, so the
    // -20 made while the picture was inverted stays, and the =0 step changes nothing.
    run = Run("edit '" + in + "' -o '" + Path("same.png") +
              "' --rotate left --invert --brightness -20 --brightness=0 --rotate right --invert");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    Result<RasterImage> a = LoadPicture(in);
    Result<RasterImage> b = LoadPicture(Path("same.png"));
    ASSERT_TRUE(a.ok() && b.ok());
    ASSERT_EQ(a->width(), b->width());
    // Brightness -20 on the inverted picture darkens it; inverted back, it is lighter.
    EXPECT_GT(ColourRed(b->GetPixel(30, 10)), ColourRed(a->GetPixel(30, 10)));
}

TEST_F(CliTest, RenderTakesStyleAndSlotsFromAParameterFileAndStyleOverridesIt) {
    const std::string in = WriteFixture("in.png");
    const std::string bvp = Path("p.bvp");
    // A parameter file saved with style 14 and no other options should reproduce the source.
    ASSERT_EQ(Run("params save '" + bvp + "' --style 14").exitCode, 0);
    CliRun run = Run("render '" + in + "' -o '" + Path("o.png") + "' --params '" + bvp + "'");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(LoadPicture(in)->SamePixels(*LoadPicture(Path("o.png"))));

    // Looks for the first style code that StandardRuns reports as not available. If every code is
    // available, the rest of the test is skipped by returning.
    int unavailable = -1;
    for (int code = 0; code < kStyleCount && unavailable < 0; ++code)
        if (!StandardRuns().Available(code)) unavailable = code;
    if (unavailable < 0) return;
    ASSERT_EQ(Run("params save '" + bvp + "' --style " + std::to_string(unavailable)).exitCode, 0);
    run = Run("render '" + in + "' -o '" + Path("o2.png") + "' --params '" + bvp + "'");
    // The parameter file's style is used, so a file naming an unavailable style makes render fail.
    EXPECT_NE(run.exitCode, 0) << "the file's style is taken";
    // --style on the command line overrides the file's style, and the same file then renders.
    run = Run("render '" + in + "' -o '" + Path("o2.png") + "' --params '" + bvp + "' --style 14");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    run =
        Run("render '" + in + "' -o '" + Path("o3.png") + "' --params '" + Path("none.bvp") + "'");
    // A missing parameter file is reported as not found; only the message is checked here.
    EXPECT_NE(run.err.find("File not found"), std::string::npos) << run.err;
}

// The frame and the text are drawn after the style: a lined frame of margin
// 20 adds 20 pixels both ways, and text changes pixels of the picture.
TEST_F(CliTest, RenderDrawsFrameAndTextAfterTheStyle) {
    const std::string in = WriteFixture("in.png", 64, 48);
    CliRun framed = Run("render '" + in + "' -o '" + Path("framed.png") +
                        "' --frame lined --frame-margin 20 --frame-fill 102030");
    ASSERT_EQ(framed.exitCode, 0) << framed.err;
    // A margin of 20 adds 20 to each dimension: 64x48 becomes 84x68. Pixel (2,2) lies in the
    // frame, so it holds the fill colour given as RRGGBB hex.
    Result<RasterImage> f = ReadPng(Path("framed.png"));
    ASSERT_TRUE(f.ok());
    EXPECT_EQ(f->width(), 84);
    EXPECT_EQ(f->height(), 68);
    EXPECT_EQ(f->GetPixel(2, 2), RgbColour(0x10, 0x20, 0x30));

    CliRun strokes = Run("render '" + in + "' -o '" + Path("strokes.png") +
                         "' --frame brushstrokes --frame-margin 16");
    ASSERT_EQ(strokes.exitCode, 0) << strokes.err;
    Result<RasterImage> b = ReadPng(Path("strokes.png"));
    ASSERT_TRUE(b.ok());
    // A margin of 16 gives 64 + 16 = 80 by 48 + 16 = 64.
    EXPECT_EQ(b->width(), 80);
    EXPECT_EQ(b->height(), 64);

    CliRun plain = Run("render '" + in + "' -o '" + Path("plain.png") + "'");
    CliRun text = Run("render '" + in + "' -o '" + Path("text.png") +
                      "' --text 'Hi' --font-size 20 --text-colour FF00FF --text-anchor 5");
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    ASSERT_EQ(text.exitCode, 0) << text.err;
    Result<RasterImage> p = ReadPng(Path("plain.png"));
    Result<RasterImage> t = ReadPng(Path("text.png"));
    ASSERT_TRUE(p.ok() && t.ok());
    ASSERT_EQ(t->width(), p->width());
    // Both renders use the default style on the same source, so the pixels that differ are taken
    // as the text's.
    int changed = 0;
    for (int y = 0; y < p->height(); ++y)
        for (int x = 0; x < p->width(); ++x) changed += p->GetPixel(x, y) != t->GetPixel(x, y);
    EXPECT_GT(changed, 20);
}

// A geometric style saves its shapes beside the picture; a style without
// shapes refuses --svg and writes neither file.
TEST_F(CliTest, RenderSavesTheShapesOfAGeometricStyleAsSvg) {
    const std::string in = WriteFixture("in.png", 60, 40);
    CliRun squares = Run("render '" + in + "' -o '" + Path("o.png") +
                         "' --style 10 --seed 7 --svg '" + Path("o.svg") + "'");
    ASSERT_EQ(squares.exitCode, 0) << squares.err;
    const std::string svg = ReadAll(Path("o.svg"));
    EXPECT_NE(svg.find("<svg"), std::string::npos) << svg.substr(0, 80);
    EXPECT_NE(svg.find("<rect"), std::string::npos);
    EXPECT_NE(svg.find("</svg>"), std::string::npos);

    CliRun plain =
        Run("render '" + in + "' -o '" + Path("p.png") + "' --svg '" + Path("p.svg") + "'");
    // The default style keeps no shapes, so --svg is refused, and neither the picture nor the SVG
    // is written.
    EXPECT_NE(plain.exitCode, 0);
    EXPECT_NE(plain.err.find("SVG"), std::string::npos) << plain.err;
    EXPECT_FALSE(fs::exists(Path("p.png")) || fs::exists(Path("p.svg")));
}

// Code 13 blends the source with the current result: given with --result, a
// red result shows through; without it the result is the source itself.
TEST_F(CliTest, RenderBlendsWithTheGivenResult) {
    const std::string in = WriteFixture("in.png", 40, 30);
    // The given result is a plain red picture of the source's size, as --result requires.
    RasterImage current(40, 30);
    current.Fill(RgbColour(255, 0, 0));
    ASSERT_TRUE(WritePng(current, Path("current.png")).ok());
    CliRun blended = Run("render '" + in + "' -o '" + Path("b.png") + "' --style 13 --result '" +
                         Path("current.png") + "'");
    CliRun alone = Run("render '" + in + "' -o '" + Path("a.png") + "' --style 13");
    ASSERT_EQ(blended.exitCode, 0) << blended.err;
    ASSERT_EQ(alone.exitCode, 0) << alone.err;
    Result<RasterImage> b = ReadPng(Path("b.png"));
    Result<RasterImage> a = ReadPng(Path("a.png"));
    ASSERT_TRUE(b.ok() && a.ok());
    int redder = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            redder += ColourRed(b->GetPixel(x, y)) > ColourRed(a->GetPixel(x, y));
    // More than half of the 1200 pixels must be redder with the red result than without it.
    EXPECT_GT(redder, 40 * 30 / 2);
}

// Code 30 paints with a sheet made of the --brush picture; a file that is no
// PNG picture is refused before anything is written.
TEST_F(CliTest, BrushSheetPaintingTakesTheUsersBrushAndRefusesABadFile) {
    const std::string in = WriteFixture("in.png", 60, 44);
    // BRUSHVALE_ASSET_DIR is supplied at build time and points to the brush pictures shipped with
    // the program.
    const std::string brush = std::string(BRUSHVALE_ASSET_DIR) + "/brushes3d/paint_brush_sim.png";
    CliRun run =
        Run("render '" + in + "' -o '" + Path("own.png") + "' --style 30 --brush '" + brush + "'");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    Result<RasterImage> own = LoadPicture(Path("own.png"));
    ASSERT_TRUE(own.ok());
    EXPECT_EQ(own->width(), 60);
    // The output keeps the source's width but not its pixels, so the style was drawn.
    EXPECT_FALSE(own->SamePixels(*LoadPicture(in)));

    const std::string bad = Path("bad.png");
    // A text file under a .png name must be refused by its contents, not its extension.
    std::ofstream(bad) << "not a picture";
    run = Run("render '" + in + "' -o '" + Path("o.png") + "' --style 30 --brush '" + bad + "'");
    EXPECT_NE(run.exitCode, 0);
    // The single error line names the bad brush file's path.
    EXPECT_NE(run.err.find(bad), std::string::npos) << run.err;
    EXPECT_EQ(CountLines(run.err), 1);
    EXPECT_FALSE(fs::exists(Path("o.png")));
}

// A parameter file's brush blocks are loaded as the brushes of --brush are: the
// same picture either way, and a brush file that is gone is named.
TEST_F(CliTest, ParameterFileBringsItsBrushes) {
    const std::string in = WriteFixture("in.png", 60, 44);
    const std::string set = std::string(BRUSHVALE_ASSET_DIR) + "/brushes/painting4_brush2.png";
    const std::string sheet = std::string(BRUSHVALE_ASSET_DIR) + "/brushes3d/paint_brush_sim.png";
    const struct {
        int style;
        std::string block;  // follows the brush set's marker line
        std::string brush;
        bool seededByClock;  // then two renders differ anyway
    } kCases[] = {
        {7, "", set, false},
        {30, "[Custom brushes - Painting 11]\r\n", sheet, true},
    };
    // The file "params save" writes, with the brush block in its place.
    const auto writeParams = [this](int style, const std::string& block) {
        // Each style gets its own file, written by "params save" so that only the brush block
        // differs from a normal file.
        const std::string bvp = Path("s" + std::to_string(style) + ".bvp");
        EXPECT_EQ(Run("params save '" + bvp + "' --style " + std::to_string(style)).exitCode, 0);
        std::string text = ReadAll(bvp);
        // The marker line ends in CRLF, and the block goes right after it. For style 7 the brush
        // path follows it directly; for style 30 a second marker line for Painting 11 comes first.
        const std::string marker = "[Custom brushes - Painting 4]\r\n";
        const size_t at = text.find(marker);
        EXPECT_NE(at, std::string::npos);
        text.insert(at + marker.size(), block);
        // Written in binary mode and truncated, so the CRLF line ends survive and no old text
        // remains.
        std::ofstream(bvp, std::ios::binary | std::ios::trunc) << text;
        return bvp;
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.style);
        const std::string style = std::to_string(c.style);
        const std::string bvp = writeParams(c.style, c.block + c.brush + "\r\n");
        CliRun run = Run("render '" + in + "' -o '" + Path("f.png") + "' --params '" + bvp + "'");
        ASSERT_EQ(run.exitCode, 0) << run.err;
        // Style 30 is seeded by the clock, so two renders would differ anyway and only style 7 is
        // compared byte for byte.
        if (!c.seededByClock) {
            run = Run("render '" + in + "' -o '" + Path("b.png") + "' --style " + style +
                      " --brush '" + c.brush + "'");
            ASSERT_EQ(run.exitCode, 0) << run.err;
            ASSERT_EQ(
                Run("render '" + in + "' -o '" + Path("d.png") + "' --style " + style).exitCode, 0);
            // The file's brush gives the same bytes as --brush, and different bytes from the
            // standard brushes, so the block was really used.
            EXPECT_TRUE(ReadAll(Path("f.png")) == ReadAll(Path("b.png")));
            EXPECT_FALSE(ReadAll(Path("f.png")) == ReadAll(Path("d.png")));
        }

        // gone.png is never created, so loading the parameter file must fail and name that path.
        const std::string gone = Path("gone.png");
        run = Run("render '" + in + "' -o '" + Path("g.png") + "' --params '" +
                  writeParams(c.style, c.block + gone + "\r\n") + "'");
        EXPECT_NE(run.exitCode, 0);
        EXPECT_NE(run.err.find(gone), std::string::npos) << run.err;
        EXPECT_FALSE(fs::exists(Path("g.png")));
    }
}

TEST_F(CliTest, CustomBrushPaintingWritesItsSvgAndHighDefinitionAndTakesABrush) {
    const std::string in = WriteFixture("in.png", 70, 52);
    CliRun run = Run("render '" + in + "' -o '" + Path("p.png") + "' --style 7 --svg '" +
                     Path("p.svg") + "'");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string svg = ReadAll(Path("p.svg"));
    // The SVG must start exactly with this header, with height before width and CRLF line ends,
    // followed by a polygon element.
    EXPECT_EQ(svg.find("<svg xmlns=\"http://www.w3.org/2000/svg\" height=\"52\" width=\"70\">\r\n"
                       "<polygon points=\""),
              0u)
        << svg;
    EXPECT_TRUE(svg.ends_with("\" />\r\n</svg>\r\n"));

    // A factor of 2.5 scales 70x52 to 175x130.
    run = Run("render '" + in + "' -o '" + Path("hd.png") + "' --style 7 --hd 2.5");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    Result<RasterImage> hd = LoadPicture(Path("hd.png"));
    ASSERT_TRUE(hd.ok());
    EXPECT_EQ(hd->width(), 175);
    EXPECT_EQ(hd->height(), 130);

    const std::string brush = std::string(BRUSHVALE_ASSET_DIR) + "/brushes/painting4_brush2.png";
    run = Run("render '" + in + "' -o '" + Path("b.png") + "' --style 7 --brush '" + brush +
              "' --optimize-brushes");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    Result<RasterImage> standard = LoadPicture(Path("p.png"));
    Result<RasterImage> own = LoadPicture(Path("b.png"));
    ASSERT_TRUE(standard.ok() && own.ok());
    // A custom brush with --optimize-brushes gives a picture that differs from the standard
    // brushes' output.
    EXPECT_FALSE(standard->SamePixels(*own));

    const struct {
        std::string args;
        std::string says;
    } kRefused[] = {
        {"--style 7 --hd 11", "factor 1 to 10"},
        {"--style 7 --hd 10 --slots 20,80,0,0,0", "too large"},
        {"--style 5 --hd 2", "--hd"},
        {"--style 7 --brush '" + in + "'", "transparency"},
        {"--style 7 --optimize-brushes", "--optimize-brushes"},
    };
    // 7000x2 at factor 10 would be 70000 pixels wide; that source is used only for the "too large"
    // case.
    const std::string big = WriteFixture("big.png", 7000, 2);
    for (const auto& c : kRefused) {
        SCOPED_TRACE(c.args);
        // Every other refused case uses the small fixture, so the refusal comes from the options
        // alone.
        const std::string source = c.says == "too large" ? big : in;
        run = Run("render '" + source + "' -o '" + Path("no.png") + "' " + c.args);
        EXPECT_NE(run.exitCode, 0);
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        // No refused case may leave no.png behind.
        EXPECT_FALSE(fs::exists(Path("no.png")));
    }
}

// Every edit value is checked against its range before the picture is read;
// the message names the option and its range, never an internal step.
TEST_F(CliTest, EditValuesOutsideTheirRangesAreRefused) {
    const std::string in = WriteFixture("in.png");
    struct Case {
        std::string op;
        std::string expected;  // "" when the value is taken
    };
    for (const Case& c : {
             // Values far outside the range, at and past the 32-bit integer limits, and not
             // numbers at all are each refused, and the message names the option and its range.
             // The range ends themselves are accepted.
             Case{"--median 2147483645", "--median must be from 0 to 9"},
             Case{"--median 46338", "--median must be from 0 to 9"},
             Case{"--median 65535", "--median must be from 0 to 9"},
             Case{"--median -1", "--median must be from 0 to 9"},
             Case{"--median 99999999999", "--median must be from 0 to 9"},
             Case{"--median x", "--median takes a whole number from 0 to 9"},
             Case{"--contrast 2147483647", "--contrast must be from -100 to 100"},
             Case{"--contrast 1000000", "--contrast must be from -100 to 100, not 1000000"},
             Case{"--contrast=-101", "--contrast must be from -100 to 100"},
             Case{"--brightness 101", "--brightness must be from -100 to 100"},
             Case{"--saturation -2147483648", "--saturation must be from -100 to 100"},
             Case{"--blur-sharpen 101", "--blur-sharpen must be from -100 to 100"},
             Case{"--median 9", ""},
             Case{"--median 0", ""},
             Case{"--contrast 100", ""},
             Case{"--contrast -100", ""},
         }) {
        // Removes any output an accepted case left, so the absence check for a refused case is
        // meaningful.
        fs::remove(Path("o.png"));
        const CliRun run = Run("edit '" + in + "' -o '" + Path("o.png") + "' " + c.op);
        if (c.expected.empty()) {
            EXPECT_EQ(run.exitCode, 0) << c.op << ": " << run.err;
            continue;
        }
        // Refused values exit with exactly 1.
        EXPECT_EQ(run.exitCode, 1) << c.op;
        EXPECT_NE(run.err.find(c.expected), std::string::npos) << c.op << ": " << run.err;
        EXPECT_EQ(CountLines(run.err), 1) << run.err;
        EXPECT_FALSE(fs::exists(Path("o.png"))) << c.op;
    }
}

// No command writes over a file it reads, nor writes two outputs to one file:
// the names are compared as files (another spelling or a link is the same file).
TEST_F(CliTest, AnOutputThatIsAnInputIsRefusedAndTheInputKept) {
    const std::string in = WriteFixture("in.png");
    const std::string original = ReadAll(in);
    // A symbolic link, a hard link and a path through "." all name the same file as in.png,
    // spelled differently.
    fs::create_symlink(in, Path("link.png"));
    fs::create_hard_link(in, Path("hard.png"));
    const std::string viaDots = (dir_ / "." / "in.png").string();
    const std::string other = WriteFixture("other.png");
    const std::string svgNamed = Path("picture.svg");  // a PNG under another name
    // A copy of the PNG under an .svg name, so it can serve as the source and as a --svg target at
    // once.
    fs::copy_file(in, svgNamed);
    struct Case {
        std::string args;
        std::string expected;
    };
    for (const Case& c : {
             // In order, the cases are: the output named as the source in four spellings; the
             // source given again as --svg; an output that is a hard link to --result; SVG names
             // that are the picture, empty or without .svg; a style without shapes; and edit
             // outputs that are the input.
             Case{"render '" + in + "' -o '" + in + "' --style 14", "the source picture"},
             Case{"render '" + in + "' -o '" + viaDots + "' --style 14", "the source picture"},
             Case{"render '" + in + "' -o '" + Path("link.png") + "'", "the source picture"},
             Case{"render '" + in + "' -o '" + Path("hard.png") + "'", "the source picture"},
             Case{"render '" + svgNamed + "' -o '" + Path("o.png") + "' --style 10 --svg '" +
                      svgNamed + "'",
                  "the source picture"},
             Case{"render '" + other + "' -o '" + Path("hard.png") + "' --result '" + in + "'",
                  "is --result"},
             Case{"render '" + in + "' -o '" + Path("o.png") + "' --style 10 --svg '" +
                      Path("o.png") + "'",
                  ".svg"},
             Case{"render '" + in + "' -o '" + Path("o.png") + "' --style 10 --svg ''", ".svg"},
             Case{"render '" + in + "' -o '" + Path("o.png") + "' --style 10 --svg '" +
                      Path("o.txt") + "'",
                  ".svg"},
             Case{"render '" + in + "' -o '" + Path("o.png") + "' --style 0 --svg '" +
                      Path("o.svg") + "'",
                  "keeps no shapes"},
             Case{"edit '" + in + "' -o '" + viaDots + "' --invert", "the picture to edit"},
             Case{"edit '" + in + "' -o '" + Path("link.png") + "' --invert",
                  "the picture to edit"},
         }) {
        const CliRun run = Run(c.args);
        EXPECT_EQ(run.exitCode, 1) << c.args;
        EXPECT_NE(run.err.find(c.expected), std::string::npos) << c.args << "\n" << run.err;
        // The source and the copy must keep their bytes after every refusal.
        EXPECT_EQ(ReadAll(in), original) << c.args;
        EXPECT_EQ(ReadAll(svgNamed), original) << c.args;
        EXPECT_FALSE(fs::exists(Path("o.png")) || fs::exists(Path("o.svg"))) << c.args;
    }
    // Two outputs that are one file: the SVG name links to the picture's.
    const std::string earlier = WriteFixture("earlier.png", 5, 5);
    const std::string before = ReadAll(earlier);
    // shapes.svg links to earlier.png, so -o and --svg resolve to one file even though their names
    // differ.
    fs::create_symlink(earlier, Path("shapes.svg"));
    const CliRun both = Run("render '" + in + "' -o '" + earlier + "' --style 10 --svg '" +
                            Path("shapes.svg") + "'");
    EXPECT_EQ(both.exitCode, 1);
    EXPECT_NE(both.err.find("the same file"), std::string::npos) << both.err;
    // The earlier file must be untouched when the two outputs are found to be one file.
    EXPECT_EQ(ReadAll(earlier), before);
}

// A file that is not a parameter file is refused, and every message names it.
TEST_F(CliTest, ParameterFilesThatAreNoneAreRefusedByName) {
    const std::string in = WriteFixture("in.png");
    {
        // Three files that are not parameter files: arbitrary bytes, an empty file and plain
        // numbered lines. missing.bvp is never created.
        std::ofstream(Path("random.bvp"), std::ios::binary)
            << std::string("\x8f\x01q\xff\n\x07", 6);
        std::ofstream(Path("empty.bvp"), std::ios::binary);
        std::ofstream(Path("text.bvp"), std::ios::binary) << "12\n34\n";
    }
    // Each name is tried both as --params to render and with params show, and each message must
    // name the file.
    for (const std::string name : {"random.bvp", "empty.bvp", "text.bvp", "missing.bvp"}) {
        for (const std::string& args :
             {"render '" + in + "' -o '" + Path("o.png") + "' --params '" + Path(name) + "'",
              "params show '" + Path(name) + "'"}) {
            const CliRun run = Run(args);
            EXPECT_EQ(run.exitCode, 1) << args;
            EXPECT_NE(run.err.find(Path(name)), std::string::npos) << args << "\n" << run.err;
            EXPECT_EQ(CountLines(run.err), 1) << run.err;
            EXPECT_FALSE(fs::exists(Path("o.png")));
        }
    }
}

// Devices and pipes state no size: reading is capped by what comes in. Each
// of these ends at once with a message.
TEST_F(CliTest, DevicesGivenAsFilesAreRefusedWithoutReadingForever) {
    const std::string in = WriteFixture("in.png");
    // A named pipe, so "params show" reads a stream that states no size.
    ASSERT_EQ(::mkfifo(Path("pipe.bvp").c_str(), 0600), 0);
    struct Case {
        std::string args;
        std::string expected;
    };
    for (const Case& c : {
             // /dev/zero yields zeros without end, so each reader must stop at its size cap
             // instead of reading forever.
             Case{"render /dev/zero -o '" + Path("o.png") + "'", "/dev/zero"},
             Case{"render '" + in + "' -o '" + Path("o.png") + "' --style 4 --brush /dev/zero",
                  "/dev/zero"},
             Case{"render '" + in + "' -o '" + Path("o.png") + "' --params /dev/zero", "/dev/zero"},
             Case{"params show /dev/zero", "/dev/zero"},
         }) {
        const CliRun run = Run(c.args);
        EXPECT_EQ(run.exitCode, 1) << c.args;
        EXPECT_NE(run.err.find(c.expected), std::string::npos) << c.args << "\n" << run.err;
        EXPECT_FALSE(fs::exists(Path("o.png")));
    }
    // A pipe fed without end: the writer stops when the reader closes it.
    const auto previous = std::signal(SIGPIPE, SIG_IGN);
    std::thread feeder([pipe = Path("pipe.bvp")] {
        // Opening a FIFO for writing blocks until some process opens it for reading.
        const int fd = ::open(pipe.c_str(), O_WRONLY);
        // The buffer holds 65536 '[' characters, written again and again.
        const std::vector<char> zeros(1 << 16, '[');
        // Writes until write fails, which happens once no reader is left.
        while (fd >= 0 && ::write(fd, zeros.data(), zeros.size()) > 0) {
        }
        if (fd >= 0) ::close(fd);
    });
    const CliRun run = Run("params show '" + Path("pipe.bvp") + "'");
    // Should the command not have opened the pipe, this releases the feeder.
    const int unblock = ::open(Path("pipe.bvp").c_str(), O_RDONLY | O_NONBLOCK);
    if (unblock >= 0) ::close(unblock);
    feeder.join();
    std::signal(SIGPIPE, previous);
    EXPECT_EQ(run.exitCode, 1);
    // Reading stops at the size cap and is reported as too large.
    EXPECT_NE(run.err.find("too large"), std::string::npos) << run.err;
}

// Brush pictures have their own size limit, checked from the header; no
// command ends on an uncaught allocation failure.
TEST_F(CliTest, OversizedBrushPicturesAreRefusedBeforeTheyAreRead) {
    const std::string in = WriteFixture("in.png");
    // Each size is refused as too large from the header alone, before the pixels are decoded.
    for (const auto& [w, h] : {std::pair{65500, 1}, {20000, 1}, {4097, 8}}) {
        RasterImage brush(w, h, PixelFormat::Bgra32);
        const std::string name = Path("brush.png");
        ASSERT_TRUE(WritePng(brush, name).ok());
        // Styles 4 and 28 both take --brush, and both must apply the same size limit.
        for (const int style : {4, 28}) {
            const CliRun run = Run("render '" + in + "' -o '" + Path("o.png") + "' --style " +
                                   std::to_string(style) + " --brush '" + name + "'");
            // Refusal exits with 1 rather than ending on an allocation failure.
            EXPECT_EQ(run.exitCode, 1) << w << "x" << h << " style " << style;
            EXPECT_NE(run.err.find("too large"), std::string::npos) << run.err;
            EXPECT_FALSE(fs::exists(Path("o.png")));
        }
    }
}

}  // namespace
}  // namespace bv
