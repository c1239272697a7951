#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "core/raster_image.h"
#include "io/jpeg_codec.h"
#include "io/png_codec.h"

namespace bv {
namespace {

std::string AssetPath(const std::string& name) {
    return std::string(BRUSHVALE_ASSET_DIR) + "/" + name;
}

std::string FrameFile(int number) {
    char name[32];
    std::snprintf(name, sizeof name, "frames/frame%02d.jpg", number);
    return name;
}

// Colour number B * 65536 + G * 256 + R of at least 13 824 000.
bool Light(const RasterImage& img, int x, int y) {
    const uint8_t* p = img.row(y) + 3 * x;
    return p[0] * 65536 + p[1] * 256 + p[2] >= 13824000;
}

// One line through the picture (the middle row or the middle column).
struct Line {
    const RasterImage* img;
    bool row;
    int length() const { return row ? img->width() : img->height(); }
    bool Light(int i) const {
        return row ? bv::Light(*img, i, img->height() / 2) : bv::Light(*img, img->width() / 2, i);
    }
};

// From the quarter points outwards the light run must end at the frame, and
// the frame must hold no light pixel at all; gives a reason when it does not.
std::string CheckLine(const Line& line, int& frameBefore, int& frameAfter) {
    const int n = line.length(), q = n / 4;
    if (!line.Light(q) || !line.Light(n - q)) return "a quarter point is not in the opening";
    int first = q, last = n - q;
    while (first > 0 && line.Light(first - 1)) --first;
    while (last < n - 1 && line.Light(last + 1)) ++last;
    for (int i = first; i <= last; ++i)
        if (!line.Light(i)) return "dark pixel in the opening at " + std::to_string(i);
    for (int i = 0; i < n; ++i)
        if ((i < first || i > last) && line.Light(i))
            return "light pixel on the frame at " + std::to_string(i);
    frameBefore = first;
    frameAfter = n - 1 - last;
    return {};
}

struct FrameCase {
    int number;
    int width;
    int height;
};

constexpr FrameCase kFrames[] = {
    {1, 1500, 1125},  {2, 1500, 1125},  {3, 1500, 1125}, {4, 1500, 1125}, {5, 1500, 1125},
    {6, 2551, 1945},  {7, 892, 600},    {8, 1800, 1453}, {9, 1796, 1496}, {10, 1800, 1475},
    {11, 1800, 1514}, {12, 1800, 1466}, {13, 799, 598},
};

TEST(FramePictureAssets, HaveTheirSizesAndALightOpeningInsideADarkFrame) {
    for (const FrameCase& c : kFrames) {
        SCOPED_TRACE(FrameFile(c.number));
        Result<RasterImage> img = ReadJpeg(AssetPath(FrameFile(c.number)));
        ASSERT_TRUE(img.ok()) << img.message();
        ASSERT_EQ(img->width(), c.width);
        ASSERT_EQ(img->height(), c.height);
        for (bool row : {true, false}) {
            SCOPED_TRACE(row ? "middle row" : "middle column");
            int before = 0, after = 0;
            EXPECT_EQ(CheckLine({&*img, row}, before, after), "");
            // A real frame on both sides: at least 5 % of the length, and
            // nearly the same on both sides.
            const int n = row ? c.width : c.height;
            EXPECT_GE(before, n / 20);
            EXPECT_NEAR(before, after, 3);
        }
    }
}

// The coloured frames add a tint to every channel, so their pictures are
// close to grey and neither near black nor near white.
TEST(FramePictureAssets, TintedFramesAreNearNeutralMidTones) {
    for (int number : {1, 2, 13, 6, 7}) {
        SCOPED_TRACE(FrameFile(number));
        Result<RasterImage> img = ReadJpeg(AssetPath(FrameFile(number)));
        ASSERT_TRUE(img.ok()) << img.message();
        double sum = 0.0, spread = 0.0;
        long long count = 0;
        for (int y = 0; y < img->height(); ++y) {
            for (int x = 0; x < img->width(); ++x) {
                if (Light(*img, x, y)) continue;
                const uint8_t* p = img->row(y) + 3 * x;
                sum += (p[0] + p[1] + p[2]) / 3.0;
                spread += std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]});
                ++count;
            }
        }
        ASSERT_GT(count, 0);
        EXPECT_GT(sum / count, 80.0);
        EXPECT_LT(sum / count, 200.0);
        EXPECT_LT(spread / count, 14.0) << "mean channel spread";
    }
}

TEST(CustomFrameAsset, IsAnOpaqueFrameAroundATransparentRectangleThatAutoFitFinds) {
    Result<RasterImage> img = ReadPngWithAlpha(AssetPath("frames/custom_frame.png"));
    ASSERT_TRUE(img.ok()) << img.message();
    ASSERT_EQ(img->width(), 1500);
    ASSERT_EQ(img->height(), 1516);
    ASSERT_EQ(img->format(), PixelFormat::Bgra32);
    const int w = img->width(), h = img->height();
    // Every pixel is either fully opaque frame or fully transparent opening,
    // the opening being the rectangle the middle row and column cross.
    int left = w / 2, right = w / 2, top = h / 2, bottom = h / 2;
    while (left > 0 && img->Alpha(left - 1, h / 2) == 0) --left;
    while (right < w - 1 && img->Alpha(right + 1, h / 2) == 0) ++right;
    while (top > 0 && img->Alpha(w / 2, top - 1) == 0) --top;
    while (bottom < h - 1 && img->Alpha(w / 2, bottom + 1) == 0) ++bottom;
    int wrong = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const bool inside = x >= left && x <= right && y >= top && y <= bottom;
            if (img->Alpha(x, y) != (inside ? 0 : 255)) ++wrong;
        }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_NEAR(left, w - 1 - right, 1);
    EXPECT_NEAR(top, h - 1 - bottom, 1);
    EXPECT_GT(left, w / 20);
    EXPECT_GT(top, h / 20);

    // The auto-fit measure: outwards from 10 pixels off the centre, each side
    // ends one pixel past the first opaque pixel (alpha 254 and up).
    auto opaque = [&](int x, int y) { return img->Alpha(x, y) >= 254; };
    int l = 0, r = 0, t = 0, b = 0;
    for (int x = w / 2 - 10; x >= 1; --x) {
        l = x - 1;
        if (opaque(x, h / 2)) break;
    }
    for (int x = w / 2 + 10; x <= w - 2; ++x) {
        r = x + 1;
        if (opaque(x, h / 2)) break;
    }
    for (int y = h / 2 - 10; y >= 1; --y) {
        t = y - 1;
        if (opaque(w / 2, y)) break;
    }
    for (int y = h / 2 + 10; y <= h - 2; ++y) {
        b = y + 1;
        if (opaque(w / 2, y)) break;
    }
    EXPECT_EQ(l, left - 2);
    EXPECT_EQ(r, right + 2);
    EXPECT_EQ(t, top - 2);
    EXPECT_EQ(b, bottom + 2);
}

TEST(CheckerboardAsset, IsWhiteAndLightGreySquaresOfEightPixelsFillingThePreviewBox) {
    Result<RasterImage> img = ReadPng(AssetPath("ui/checkerboard.png"));
    ASSERT_TRUE(img.ok()) << img.message();
    ASSERT_EQ(img->width(), 200);
    ASSERT_EQ(img->height(), 200);
    int wrong = 0;
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 200; ++x) {
            const Colour expected = ((x / 8 + y / 8) % 2 == 0) ? kWhite : RgbColour(191, 191, 191);
            if (img->GetPixel(x, y) != expected) ++wrong;
        }
    }
    EXPECT_EQ(wrong, 0);
}

}  // namespace
}  // namespace bv
