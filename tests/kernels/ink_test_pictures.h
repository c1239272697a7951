#pragma once
// Small pictures for the ink kernels' tests: noise, smooth noise, flat greys
// and a piece of the sample photograph.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/geometry.h"
#include "core/raster_image.h"
#include "io/png_codec.h"

namespace bv::ink_test {

inline RasterImage Flat(int w, int h, int r, int g, int b) {
    RasterImage img(w, h);
    img.Fill(RgbColour(r, g, b));
    return img;
}

// Independent random bytes: strong gradients everywhere.
inline RasterImage Noise(int w, int h, uint32_t seed) {
    RasterImage img(w, h);
    uint32_t s = seed * 2654435761u + 1u;
    for (int y = 0; y < h; ++y) {
        uint8_t* p = img.row(y);
        for (int i = 0; i < 3 * w; ++i) {
            s = s * 1664525u + 1013904223u;
            p[i] = static_cast<uint8_t>(s >> 24);
        }
    }
    return img;
}

// Random blobs of colour with soft transitions: mostly flat pixels with some edges.
inline RasterImage SmoothNoise(int w, int h, uint32_t seed) {
    RasterImage img(w, h);
    uint32_t s = seed * 2246822519u + 7u;
    auto next = [&s] {
        s = s * 1664525u + 1013904223u;
        return static_cast<int>(s >> 24);
    };
    const int cell = 12;
    const int cw = w / cell + 2, ch = h / cell + 2;
    std::vector<int> lattice(static_cast<size_t>(cw) * ch * 3);
    for (int& v : lattice) v = next();
    for (int y = 0; y < h; ++y) {
        uint8_t* p = img.row(y);
        for (int x = 0; x < w; ++x, p += 3) {
            const int cx = x / cell, cy = y / cell, fx = x % cell, fy = y % cell;
            for (int c = 0; c < 3; ++c) {
                auto at = [&](int i, int j) {
                    return lattice[(static_cast<size_t>(j) * cw + i) * 3 + c];
                };
                const int top = at(cx, cy) * (cell - fx) + at(cx + 1, cy) * fx;
                const int bottom = at(cx, cy + 1) * (cell - fx) + at(cx + 1, cy + 1) * fx;
                p[c] = static_cast<uint8_t>((top * (cell - fy) + bottom * fy) / (cell * cell));
            }
        }
    }
    return img;
}

// The sample photograph scaled down to w x h.
inline RasterImage SamplePhoto(int w, int h) {
    Result<RasterImage> img = ReadPng(std::string(BRUSHVALE_ASSET_DIR) + "/samples/source.png");
    EXPECT_TRUE(img.ok()) << img.message();
    RasterImage small(w, h);
    if (img.ok()) {
        EXPECT_TRUE(ResampleBilinear(*img, small).ok());
    }
    return small;
}

}  // namespace bv::ink_test
