// Every style of the catalogue painted on one small photograph and compared,
// byte for byte, with its expected picture.
//
// The fixture, tests/data/golden/fixture.png (96 x 72), is a block of
// assets/samples/source.png shrunk by 4 (tests/data/golden/make_fixture.py
// makes it again). Each style runs with its default slots, the finishing
// options off, the committed assets, a generator seeded with kGoldenSeed and
// the ticking clock of style_run_support.h (code 30 seeds from the clock);
// the result starts as the fixture mirrored left to right, the drawing an
// earlier render left (the merge style blends with it).
//
// On a difference the drawn picture and a difference picture are written to
// the output folder (BRUSHVALE_GOLDEN_OUT, or brushvale_golden in the temporary
// folder) and the test fails. A style without an expected picture fails too:
// the picture it drew is written there for a person to look at and, when it
// shows the style right, to copy to tests/data/golden/style_NN.png (an
// intended change of a style is taken the same way: remove its expected
// picture, run, look). Codes that have no run yet must be refused as not
// available.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "io/png_codec.h"
#include "style_run_support.h"

namespace bv {
namespace {

namespace fs = std::filesystem;

constexpr uint32_t kGoldenSeed = 20231;

fs::path GoldenFolder() {
    return fs::path(BRUSHVALE_TEST_DATA_DIR) / "golden";
}

fs::path OutputFolder() {
    const char* chosen = std::getenv("BRUSHVALE_GOLDEN_OUT");
    const fs::path folder =
        chosen && *chosen ? fs::path(chosen) : fs::temp_directory_path() / "brushvale_golden";
    fs::create_directories(folder);
    return folder;
}

std::string PictureName(StyleCode code, const char* suffix = "") {
    return std::string("style_") + (code < 10 ? "0" : "") + std::to_string(code) + suffix + ".png";
}

const RasterImage& Fixture() {
    static const RasterImage fixture = [] {
        Result<RasterImage> read = ReadPng((GoldenFolder() / "fixture.png").string());
        EXPECT_TRUE(read.ok()) << read.message();
        return read.ok() ? std::move(read.value()) : RasterImage();
    }();
    return fixture;
}

RasterImage Mirrored(const RasterImage& img) {
    RasterImage out(img.width(), img.height());
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            out.SetPixel(img.width() - 1 - x, y, img.GetPixel(x, y));
    return out;
}

// Equal pixels are shown faded towards white; a differing pixel is red, the
// brighter the larger its largest channel difference.
RasterImage DifferencePicture(const RasterImage& expected, const RasterImage& actual, int& count) {
    RasterImage diff(expected.width(), expected.height());
    count = 0;
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x) {
            const Colour e = expected.GetPixel(x, y), a = actual.GetPixel(x, y);
            const int largest = std::max({std::abs(ColourRed(e) - ColourRed(a)),
                                          std::abs(ColourGreen(e) - ColourGreen(a)),
                                          std::abs(ColourBlue(e) - ColourBlue(a))});
            if (largest == 0) {
                const int grey = (ColourRed(e) + ColourGreen(e) + ColourBlue(e)) / 3;
                const int faded = 192 + grey / 4;
                diff.SetPixel(x, y, RgbColour(faded, faded, faded));
            } else {
                ++count;
                diff.SetPixel(x, y, RgbColour(std::min(255, 96 + 2 * largest), 0, 0));
            }
        }
    return diff;
}

std::string Written(const RasterImage& img, const fs::path& path) {
    const Status s = WritePng(img, path.string());
    return s.ok() ? path.string() : "(not written: " + s.message() + ")";
}

class GoldenStyle : public testing::TestWithParam<StyleCode> {};

TEST_P(GoldenStyle, PaintsItsExpectedPicture) {
    const StyleCode code = GetParam();
    ASSERT_TRUE(IsStyleCode(code));
    const RasterImage& fixture = Fixture();
    ASSERT_FALSE(fixture.empty());
    const fs::path expectedPath = GoldenFolder() / PictureName(code);

    test::StyleRun run(code, kGoldenSeed);
    // The run reads the catalogue's defaults.
    for (int slot = 1; slot <= kSlotCount; ++slot)
        ASSERT_EQ(run.params.Slot(slot), SlotDefault(code, slot)) << "slot " << slot;
    RasterImage result = Mirrored(fixture);
    const Status status = run.Go(fixture, result);

    if (!StandardRuns().Available(code)) {
        EXPECT_FALSE(status.ok());
        EXPECT_EQ(status.message(), kStyleNotAvailableMessage);
        EXPECT_TRUE(result.SamePixels(Mirrored(fixture)));
        EXPECT_FALSE(fs::exists(expectedPath))
            << expectedPath << " is kept for a style that has no run";
        return;
    }
    ASSERT_TRUE(status.ok()) << status.message();
    EXPECT_FALSE(run.state.busy);
    ASSERT_EQ(result.format(), PixelFormat::Bgr24);

    const fs::path out = OutputFolder();
    if (!fs::exists(expectedPath)) {
        FAIL() << "No expected picture " << expectedPath << ". The picture drawn now is "
               << Written(result, out / PictureName(code))
               << ": look at it and, if it shows the style right, copy it there.";
    }
    Result<RasterImage> expected = ReadPng(expectedPath.string());
    ASSERT_TRUE(expected.ok()) << expectedPath << ": " << expected.message();
    if (expected->width() != result.width() || expected->height() != result.height()) {
        FAIL() << "Drawn " << result.width() << " x " << result.height() << ", expected "
               << expected->width() << " x " << expected->height() << "; the drawn picture is "
               << Written(result, out / PictureName(code, "_actual"));
    }
    if (!result.SamePixels(*expected)) {
        int differing = 0;
        const RasterImage diff = DifferencePicture(*expected, result, differing);
        ADD_FAILURE() << differing << " of " << result.width() * result.height()
                      << " pixels differ from " << expectedPath
                      << ".\n  drawn:      " << Written(result, out / PictureName(code, "_actual"))
                      << "\n  difference: " << Written(diff, out / PictureName(code, "_diff"));
    }
}

INSTANTIATE_TEST_SUITE_P(Catalogue, GoldenStyle, testing::Range(StyleCode{0}, kStyleCount),
                         [](const testing::TestParamInfo<StyleCode>& info) {
                             return test::CodeName(info.param, '_');
                         });

}  // namespace
}  // namespace bv
