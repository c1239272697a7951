#pragma once
// Fixtures of the brushstroke painting tests: the committed assets, pictures
// made in code and a context that counts event calls.

#include <cstdint>
#include <string>

#include "app/asset_store.h"
#include "core/pseudo_random.h"
#include "core/raster_image.h"
#include "core/render_context.h"
#include "io/png_codec.h"

namespace bv::painting_test {

// The repository's asset folder, shared by every test of the file.
inline AssetStore& Assets() {
    static AssetStore store(BRUSHVALE_ASSET_DIR);
    return store;
}

// A context that serves the committed assets.
struct TestContext {
    RenderContext ctx;
    TestContext() { ctx.SetAssets(&Assets()); }
};

// Smooth colour ramps, a dark disc and a band of noise: gradients of every
// direction, flat areas and sharp edges in one small picture.
inline RasterImage TestPicture(int w, int h, uint32_t seed = 7) {
    RasterImage img(w, h);
    PseudoRandom random(seed);
    for (int y = 0; y < h; ++y) {
        uint8_t* row = img.row(y);
        for (int x = 0; x < w; ++x) {
            int r = 40 + (180 * x) / (w > 1 ? w - 1 : 1);
            int g = 60 + (150 * y) / (h > 1 ? h - 1 : 1);
            int b = 200 - (120 * (x + y)) / (w + h);
            const int dx = x - w / 3, dy = y - h / 2;
            if (dx * dx + dy * dy < (w * w) / 25) r = g = b = 30;
            if (y > (2 * h) / 3 && y < (2 * h) / 3 + h / 8) {
                r = random.RandomInt(256);
                g = random.RandomInt(256);
                b = random.RandomInt(256);
            }
            row[3 * x] = static_cast<uint8_t>(b);
            row[3 * x + 1] = static_cast<uint8_t>(g);
            row[3 * x + 2] = static_cast<uint8_t>(r);
        }
    }
    return img;
}

// Every pixel random.
inline RasterImage NoisePicture(int w, int h, uint32_t seed) {
    RasterImage img(w, h);
    PseudoRandom random(seed);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < 3 * w; ++x) img.row(y)[x] = static_cast<uint8_t>(random.RandomInt(256));
    return img;
}

// A w x h crop of the sample photograph from (x, y).
inline RasterImage PhotoCrop(int x, int y, int w, int h) {
    const RasterImage* photo = Assets().Picture("samples/source.png");
    RasterImage crop(w, h);
    if (photo == nullptr) return crop;
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) crop.SetPixel(c, r, photo->GetPixel(x + c, y + r));
    return crop;
}

inline bool AllWhite(const RasterImage& img) {
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.GetPixel(x, y) != kWhite) return false;
    return true;
}

inline int CountEqual(const RasterImage& a, const RasterImage& b) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) n += a.GetPixel(x, y) == b.GetPixel(x, y);
    return n;
}

}  // namespace bv::painting_test
