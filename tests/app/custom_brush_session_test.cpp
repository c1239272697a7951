// The custom-brush painting through the session: the user's brush set
// loaded from files (bad files refused, the set in place kept), the SVG
// drawing rasterised by a real SVG renderer, and the brush block of a
// parameter file saved and loaded again.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../io/io_test_support.h"
#include "app/render_session.h"
#include "core/geometry.h"
#include "document/parameter_file.h"
#include "io/png_codec.h"

namespace bv {
namespace {

namespace fs = std::filesystem;

std::string Asset(const char* name) {
    return std::string(BRUSHVALE_ASSET_DIR) + "/" + name;
}

RasterImage Fixture(int enlarge = 1) {
    Result<RasterImage> f = ReadPng(std::string(BRUSHVALE_TEST_DATA_DIR) + "/golden/fixture.png");
    EXPECT_TRUE(f.ok());
    if (!f.ok() || enlarge == 1) return f.ok() ? *f : RasterImage();
    RasterImage big(f->width() * enlarge, f->height() * enlarge);
    EXPECT_TRUE(ResampleBilinear(*f, big).ok());
    return big;
}

// The brushes of the set in use, pixel by pixel.
bool SameSet(const std::vector<RasterImage>& a, const std::vector<RasterImage>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!a[i].SamePixels(b[i])) return false;
    return true;
}

TEST(CustomBrushSession, BadBrushFilesAreRefusedAndTheLoadedSetStays) {
    testing_io::ScratchFolder folder;
    const std::string good1 = folder.File("one.png"), good2 = folder.File("two.png");
    fs::copy_file(Asset(kPainting4BrushAssets[0]), good1);
    fs::copy_file(Asset(kPainting4BrushAssets[2]), good2);
    EngineSession session(BRUSHVALE_ASSET_DIR);
    ASSERT_TRUE(session.LoadBrushSet({good1, good2}).ok());
    ASSERT_TRUE(session.BrushSetInUse());
    const std::vector<RasterImage> loaded = session.BrushSet();
    ASSERT_EQ(loaded.size(), 2u);

    const std::vector<uint8_t> png = testing_io::ReadAll(good1);
    testing_io::WriteAll(folder.File("empty.png"), {});
    testing_io::WriteAll(folder.File("text.png"), {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'});
    testing_io::WriteAll(folder.File("cut.png"),
                         std::vector<uint8_t>(png.begin(), png.begin() + png.size() / 2));
    RasterImage opaque(64, 32);
    opaque.Fill(kBlack);
    ASSERT_TRUE(WritePng(opaque, folder.File("opaque.png")).ok());
    ASSERT_TRUE(WritePng(RasterImage(6, 4), folder.File("tiny.png")).ok());
    fs::copy_file(good1, folder.File("brush.jpg"));
    const struct {
        const char* file;
        const char* says;
    } kBad[] = {{"empty.png", "empty.png"},      {"text.png", "text.png"},
                {"cut.png", "cut.png"},          {"opaque.png", "transparency"},
                {"tiny.png", "at least 16 x 8"}, {"brush.jpg", "transparent .png"},
                {"missing.png", "missing.png"}};
    for (const auto& bad : kBad) {
        SCOPED_TRACE(bad.file);
        // The bad file last, after a good one: nothing of the new set is taken.
        const Status s = session.LoadBrushSet({good2, folder.File(bad.file)});
        ASSERT_FALSE(s.ok());
        EXPECT_NE(s.message().find(bad.says), std::string::npos) << s.message();
        EXPECT_TRUE(SameSet(session.BrushSet(), loaded));
        EXPECT_EQ(session.BrushSetPaths(), (std::vector<std::string>{good1, good2}));
        EXPECT_TRUE(session.BrushSetInUse());
    }
}

struct BlockDifference {
    double largest = 0;  // of the blocks
    double mean = 0;     // over the blocks
};

// Per 16 x 16 block (partial blocks at the edges included), the difference
// of the two pictures' mean colours, averaged over the three channels.
BlockDifference CompareBlocks(const RasterImage& a, const RasterImage& b) {
    constexpr int kBlock = 16;
    BlockDifference d;
    int blocks = 0;
    for (int by = 0; by < a.height(); by += kBlock)
        for (int bx = 0; bx < a.width(); bx += kBlock) {
            double sum[3] = {}, n = 0;
            for (int y = by; y < std::min(by + kBlock, a.height()); ++y)
                for (int x = bx; x < std::min(bx + kBlock, a.width()); ++x) {
                    const Colour p = a.GetPixel(x, y), q = b.GetPixel(x, y);
                    sum[0] += ColourRed(p) - ColourRed(q);
                    sum[1] += ColourGreen(p) - ColourGreen(q);
                    sum[2] += ColourBlue(p) - ColourBlue(q);
                    ++n;
                }
            const double block =
                (std::fabs(sum[0]) + std::fabs(sum[1]) + std::fabs(sum[2])) / (3 * n);
            d.largest = std::max(d.largest, block);
            d.mean += block;
            ++blocks;
        }
    d.mean /= std::max(1, blocks);
    return d;
}

// The SVG drawing rasterised by rsvg-convert looks like the painting: the
// polygons are flat where the painting has bristle marks, so they agree in
// the mean colour of each 16 x 16 block, not pixel by pixel. Measured on this
// picture (288 x 216): largest block difference 17.9, mean over the blocks
// 3.5; the painting mirrored left to right gives 179.5 and 70.6.
TEST(CustomBrushSession, TheSvgDrawingRendersLikeThePainting) {
    constexpr double kLargestBlockBound = 24.0;
    constexpr double kMeanBlockBound = 6.0;
    const RasterImage source = Fixture(3);
    EngineSession session(BRUSHVALE_ASSET_DIR);
    session.Random().SeedRandom(1);
    ASSERT_TRUE(session.Parameters().SelectCode(7));
    RasterImage result = source;
    ASSERT_TRUE(session.Render(source, result).ok());
    const std::string svg = session.PaintedStrokesSvg(source.width(), source.height());
    ASSERT_FALSE(svg.empty());
    EXPECT_EQ(session.PaintedStrokes().svgLines.size(), session.PaintedStrokes().strokes.size());

    testing_io::ScratchFolder folder;
    const std::string svgPath = folder.File("drawing.svg"), pngPath = folder.File("drawing.png");
    std::ofstream(svgPath, std::ios::binary) << svg;
    const std::string command =
        "rsvg-convert --background-color=white -o '" + pngPath + "' '" + svgPath + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command << " (rsvg-convert: librsvg2-bin)";
    Result<RasterImage> drawn = ReadPng(pngPath);
    ASSERT_TRUE(drawn.ok()) << drawn.message();
    ASSERT_EQ(drawn->width(), source.width());
    ASSERT_EQ(drawn->height(), source.height());
    const BlockDifference svgToPainting = CompareBlocks(*drawn, result);
    RasterImage mirrored(result.width(), result.height());
    for (int y = 0; y < result.height(); ++y)
        for (int x = 0; x < result.width(); ++x)
            mirrored.SetPixel(x, y, result.GetPixel(result.width() - 1 - x, y));
    const BlockDifference svgToMirrored = CompareBlocks(*drawn, mirrored);
    EXPECT_LT(svgToPainting.largest, kLargestBlockBound);
    EXPECT_LT(svgToPainting.mean, kMeanBlockBound);
    // The bounds tell the painting from a wrong one: the same painting mirrored.
    EXPECT_GT(svgToMirrored.mean, 4 * kMeanBlockBound);
}

TEST(CustomBrushSession, ParameterFilesKeepTheBrushSet) {
    testing_io::ScratchFolder folder;
    std::vector<std::string> paths;
    for (int i : {1, 3}) {
        paths.push_back(folder.File("brush" + std::to_string(i) + ".png"));
        fs::copy_file(Asset(kPainting4BrushAssets[static_cast<size_t>(i)]), paths.back());
    }
    EngineSession saved(BRUSHVALE_ASSET_DIR);
    ASSERT_TRUE(saved.LoadBrushSet(paths).ok());
    ASSERT_TRUE(saved.Parameters().SelectCode(7));
    ParameterFileExtras extras;
    extras.customBrushPaths = saved.BrushSetPaths();
    Result<std::string> file =
        SaveParameterFile(folder.File("brushes"), saved.Parameters(), extras);
    ASSERT_TRUE(file.ok()) << file.message();

    for (bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "optimized" : "as loaded");
        EngineSession loaded(BRUSHVALE_ASSET_DIR);
        SessionBrushSheets sheets(loaded);
        ParameterLoadOptions options;
        options.brushes = &sheets;
        int asked = 0;
        options.askOptimizeBrushes = [&] {
            ++asked;
            return yes;
        };
        Result<ParameterLoadReport> report = LoadParameterFile(*file, loaded.Parameters(), options);
        ASSERT_TRUE(report.ok()) << report.message();
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(loaded.Parameters().code(), 7);
        EXPECT_EQ(loaded.BrushSetPaths(), paths);
        EXPECT_TRUE(loaded.BrushSetInUse());
        if (report->optimizeBrushes.value_or(false)) loaded.OptimizeBrushSet();
        EXPECT_EQ(SameSet(loaded.BrushSet(), saved.BrushSet()), !yes);
        EXPECT_EQ(loaded.BrushSet().size(), 2u);
    }

    // A brush that can no longer be read ends the load; the brushes before it stay.
    fs::remove(paths[1]);
    EngineSession partial(BRUSHVALE_ASSET_DIR);
    SessionBrushSheets sheets(partial);
    ParameterLoadOptions options;
    options.brushes = &sheets;
    Result<ParameterLoadReport> report = LoadParameterFile(*file, partial.Parameters(), options);
    ASSERT_TRUE(report.ok());
    EXPECT_EQ(report->failedBrushPath, paths[1]);
    EXPECT_EQ(partial.BrushSetPaths(), std::vector<std::string>{paths[0]});
    EXPECT_TRUE(partial.BrushSetInUse());
}

}  // namespace
}  // namespace bv
