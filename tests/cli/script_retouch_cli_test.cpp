// `brushvale-cli script` and `brushvale-cli retouch`, run as the program.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "automation/script_model.h"
#include "cli/cli_test_support.h"
#include "cli/retouch_command.h"
#include "core/tone.h"
#include "io/picture_files.h"
#include "io/png_codec.h"

namespace bv {
namespace {

namespace fs = std::filesystem;

using testing_cli::CliRun;
using testing_cli::FileText;

// Runs the `script` and `retouch` subcommands as a separate process, each test in its own folder
// from CliFolderTest, and checks exit codes, error text and the pictures written. The fixture
// writes input pictures as PNG and scripts through SaveScriptFile. Outputs are read back with
// LoadPicture and compared pixel by pixel with pictures built in the test. Every failure case
// points -o at the same file and checks that it never appears. The last test calls the
// stroke-point parser directly.
class ScriptRetouchCli : public testing_cli::CliFolderTest {
  protected:
    std::string WritePicture(const std::string& name, const RasterImage& img) {
        const std::string path = Path(name);
        EXPECT_TRUE(WritePng(img, path).ok());
        return path;
    }

    static RasterImage Gradient(int w, int h) {
        RasterImage img(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                img.SetPixel(x, y, RgbColour(x * 255 / w, y * 255 / h, x < w / 2 ? 40 : 210));
        return img;
    }

    std::string WriteScript(const std::string& name, const ScriptGrid& grid) {
        EXPECT_TRUE(SaveScriptFile(grid, Path(name)).ok());
        return Path(name);
    }
};

TEST_F(ScriptRetouchCli, ScriptShowAndRun) {
    ScriptGrid grid;
    // Row 1 applies style 14, which keeps the picture as it is, and row 2 inverts the colours.
    // Running the script should therefore equal inversion alone, which is checked below.
    grid.AddCurrentEffect(1, "Frame, texture and text only", {}, 14);
    grid.SetOperation(2, "Invert colors", kInvertOp);
    const std::string script = WriteScript("s.bvs", grid);
    CliRun show = Run("script show '" + script + "'");
    EXPECT_EQ(show.exitCode, 0) << show.err;
    // show prints the grid size, then one line per filled row with these tab-separated fields: row
    // number, code, name and five empty slot cells. Row 2's operation is listed with the number
    // 112.
    EXPECT_EQ(show.out,
              "columns\t7\trows\t50\n"
              "1\t14\tFrame, texture and text only\t\t\t\t\t\n"
              "2\t112\tInvert colors\t\t\t\t\t\n");

    const RasterImage picture = Gradient(31, 17);
    const std::string in = WritePicture("in.png", picture);
    CliRun run = Run("script run '" + script + "' '" + in + "' -o '" + Path("out.png") + "'");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    Result<RasterImage> out = LoadPicture(Path("out.png"));
    ASSERT_TRUE(out.ok());
    RasterImage inverted = picture;
    ASSERT_TRUE(InvertColours(inverted).ok());
    EXPECT_TRUE(out->SamePixels(inverted));
}

TEST_F(ScriptRetouchCli, FailuresSayWhyAndWriteNothing) {
    const std::string in = WritePicture("in.png", Gradient(20, 12));
    ScriptGrid badSlot;
    badSlot.AddCurrentEffect(1, "Pencil", {}, 1);
    // Slot 2 of row 1 gets a non-number, which the run reports with both the line and the slot.
    badSlot.SetCell(2, 1, "lots");
    const std::string bad = WriteScript("bad.bvs", badSlot);
    // The bytes are not text, so the reader reports binary data. The explicit length of 7 keeps
    // the embedded zero bytes, which a plain string literal would cut off.
    std::ofstream(Path("binary.bvs"), std::ios::binary) << std::string("\x89PNG\0\0\x01", 7);
    // Only the opening lines of a script are written, so both run and show report it as cut short.
    std::ofstream(Path("short.bvs"), std::ios::binary) << "7\r\n50\r\nAction\r\n";
    const std::string out = " -o '" + Path("o.png") + "'";
    const struct {
        std::string args;
        std::string expected;
    } cases[] = {
        {"script run '" + bad + "' '" + in + "'" + out, "line 1: the value \"lots\" of slot 2"},
        {"script run '" + Path("binary.bvs") + "' '" + in + "'" + out, "binary data"},
        {"script run '" + Path("short.bvs") + "' '" + in + "'" + out, "cut short"},
        {"script show '" + Path("short.bvs") + "'", "cut short"},
        {"retouch '" + in + "' --result '" + in + "'" + out + " --style 31 --stroke 5,5",
         "unknown style 31"},
        {"retouch '" + in + "' --result '" + in + "'" + out + " --style 1 --stroke 5,5,6",
         "pairs x,y"},
        {"retouch '" + in + "' --result '" + in + "'" + out + " --style 1 --stroke 5,5 --size 300",
         "--size"},
        {"retouch '" + in + "' --result '" + WritePicture("small.png", Gradient(5, 5)) + "'" + out +
             " --style 1 --stroke 5,5",
         "at least as large"},
    };
    // Every case must exit with 1, name its cause on stderr and leave o.png absent. Since all
    // cases share that path, one that wrote it would also make the later cases fail.
    for (const auto& c : cases) {
        CliRun run = Run(c.args);
        EXPECT_EQ(run.exitCode, 1) << c.args;
        EXPECT_NE(run.err.find(c.expected), std::string::npos) << c.args << "\n" << run.err;
        EXPECT_FALSE(fs::exists(Path("o.png"))) << c.args;
    }
}

// "Frame, texture and text only" under the brush is the source itself: the
// core of the dab shows the source, the untouched rest keeps the result.
TEST_F(ScriptRetouchCli, RetouchStrokeBlendsTheStyleWhereItWasPainted) {
    const RasterImage picture = Gradient(60, 40);
    // The source is a gradient and the result is all black, so any pixel taken from the source
    // stands out against the black.
    RasterImage black(60, 40);
    black.Fill(kBlack);
    const std::string in = WritePicture("in.png", picture);
    const std::string result = WritePicture("result.png", black);
    CliRun run = Run("retouch '" + in + "' --result '" + result + "' -o '" + Path("o.png") +
                     "' --style 14 --stroke 20,20,30,20 --size 11");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    Result<RasterImage> out = LoadPicture(Path("o.png"));
    ASSERT_TRUE(out.ok());
    // The stroke runs from (20,20) to (30,20) with size 11. Both end points show the source, while
    // (2,2) and (55,35), far from the stroke, keep the black result.
    EXPECT_EQ(out->GetPixel(20, 20), picture.GetPixel(20, 20));
    EXPECT_EQ(out->GetPixel(30, 20), picture.GetPixel(30, 20));
    EXPECT_EQ(out->GetPixel(2, 2), kBlack);
    EXPECT_EQ(out->GetPixel(55, 35), kBlack);
}

TEST(StrokePoints, ParsedAsPairs) {
    Result<std::vector<std::pair<int, int>>> points = cli::ParseStrokePoints("1,2,-3,40");
    ASSERT_TRUE(points.ok());
    EXPECT_EQ(*points, (std::vector<std::pair<int, int>>{{1, 2}, {-3, 40}}));
    // Refused inputs: empty text, an odd count of numbers, a trailing comma, a doubled comma,
    // letters and a decimal point.
    for (const char* bad : {"", "1", "1,2,", "1,,2", "a,b", "1.5,2"})
        EXPECT_FALSE(cli::ParseStrokePoints(bad).ok()) << bad;
}

}  // namespace
}  // namespace bv
