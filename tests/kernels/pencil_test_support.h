/*
 * Builds the pictures the pencil-style tests share. Uniform gives one flat colour, and Scene gives
 * a synthetic view with a vertical sky gradient, a dark rectangle and a bright disc. LoadAsset
 * reads a PNG from the asset directory and converts it to Bgr24, so its rows can be copied byte by
 * byte. AllPixels checks a half-open rectangle against one colour.
 */
#pragma once
// Small pictures and the committed pencil assets for the pencil style tests.

#include <gtest/gtest.h>

#include <string>

#include "core/pseudo_random.h"
#include "core/raster_image.h"
#include "io/png_codec.h"
#include "kernels/pencil_kernels.h"
#include "support/test_pictures.h"

namespace bv::pencil_test {

using test::RandomPicture;

inline RasterImage Uniform(int w, int h, Colour colour) {
    RasterImage img(w, h);
    img.Fill(colour);
    return img;
}

// A photograph-like scene: a sky gradient, a dark square, a bright disc.
inline RasterImage Scene(int w, int h) {
    RasterImage img(w, h);
    for (int y = 0; y < h; ++y) {
        uint8_t* p = img.row(y);
        for (int x = 0; x < w; ++x, p += 3) {
            // Red and green grow down the picture and blue falls across it. For example, w = h =
            // 100 gives (130, 160, 190) at x = y = 50 outside the shapes.
            int r = 80 + 100 * y / h, g = 120 + 80 * y / h, b = 220 - 60 * x / w;
            if (x > w / 2 && x < 4 * w / 5 && y > h / 3 && y < 3 * h / 4) r = 40, g = 30, b = 35;
            const int dx = x - w / 3, dy = y - h / 3;
            // The disc is tested after the square, so it wins where the two overlap.
            if (dx * dx + dy * dy < (h / 5) * (h / 5)) r = 250, g = 230, b = 160;
            // Bytes go blue, green, red, the Bgr24 order the pixel rows use.
            p[0] = static_cast<uint8_t>(b);
            p[1] = static_cast<uint8_t>(g);
            p[2] = static_cast<uint8_t>(r);
        }
    }
    return img;
}

inline RasterImage LoadAsset(const char* name) {
    Result<RasterImage> img = ReadPng(std::string(BRUSHVALE_ASSET_DIR) + "/" + name);
    EXPECT_TRUE(img.ok()) << name << ": " << img.message();
    // Returns an empty image on failure so callers go on and fail on their own checks.
    if (!img.ok()) return RasterImage();
    img->SetFormat(PixelFormat::Bgr24);
    return std::move(img.value());
}

inline bool AllPixels(const RasterImage& img, int x0, int y0, int x1, int y1, Colour colour) {
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (img.GetPixel(x, y) != colour) return false;
    return true;
}

}  // namespace bv::pencil_test
