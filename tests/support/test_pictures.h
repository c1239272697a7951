#pragma once
// Pictures and assets the engine tests share.

#include <cstdint>

#include "app/asset_store.h"
#include "core/pseudo_random.h"
#include "core/raster_image.h"

namespace bv::test {

// Every byte drawn from the program's generator, row by row.
inline RasterImage RandomPicture(int w, int h, uint32_t seed,
                                 PixelFormat format = PixelFormat::Bgr24) {
    RasterImage img(w, h, format);
    PseudoRandom random(seed);
    for (int y = 0; y < h; ++y) {
        uint8_t* p = img.row(y);
        for (int i = 0; i < w * img.bytesPerPixel(); ++i)
            p[i] = static_cast<uint8_t>(random.RandomInt(256));
    }
    return img;
}

// A colour ramp across, bands down and a pattern of blocks: flat areas and
// hard edges at once.
inline RasterImage BandedPicture(int w, int h) {
    RasterImage img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.SetPixel(x, y,
                         RgbColour(x * 200 / w + 20, (y / 9) % 2 ? 200 : 60,
                                   ((x / 12 + y / 10) % 3) * 70 + 10));
    return img;
}

// The committed assets.
inline AssetStore& CommittedAssets() {
    static AssetStore store(BRUSHVALE_ASSET_DIR);
    return store;
}

}  // namespace bv::test
