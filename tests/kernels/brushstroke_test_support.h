#pragma once
// Fixtures shared by the brushstroke tests: pictures made in code, the brush
// sheet, a paper table and an asset provider serving them.

#include <map>
#include <memory>
#include <string>

#include "core/raster_image.h"
#include "core/render_context.h"
#include "io/png_codec.h"
#include "kernels/brushstroke.h"
#include "kernels/paper_texture_tables.h"

namespace bv::testing_brush {

inline std::string AssetPath(const std::string& name) {
    return std::string(BRUSHVALE_ASSET_DIR) + "/" + name;
}

// The committed brush sheet, read once.
inline const RasterImage& BrushSheet() {
    static const RasterImage sheet = [] {
        Result<RasterImage> r = ReadPng(AssetPath(kBrushSheetAsset));
        return r ? std::move(*r) : RasterImage();
    }();
    return sheet;
}

// The committed sample photograph, read once (empty when missing).
inline const RasterImage& SamplePhoto() {
    static const RasterImage photo = [] {
        Result<RasterImage> r = ReadPng(AssetPath("samples/source.png"));
        return r ? std::move(*r) : RasterImage();
    }();
    return photo;
}

// A w x h crop of the sample photograph from (x, y).
inline RasterImage PhotoCrop(int x, int y, int w, int h) {
    const RasterImage& photo = SamplePhoto();
    RasterImage crop(w, h);
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
            crop.SetPixel(i, j, photo.GetPixel((x + i) % photo.width(), (y + j) % photo.height()));
    return crop;
}

// Random pixels with some smooth structure (so that edges and flat parts both occur).
inline RasterImage RandomPicture(int w, int h, uint32_t seed) {
    PseudoRandom rnd(seed);
    RasterImage img(w, h);
    for (int y = 0; y < h; ++y) {
        uint8_t* p = img.row(y);
        for (int x = 0; x < w; ++x, p += 3) {
            const bool block = ((x / 9) + (y / 7)) % 3 == 0;
            p[0] = static_cast<uint8_t>(block ? 40 + rnd.RandomInt(30) : 150 + rnd.RandomInt(100));
            p[1] = static_cast<uint8_t>((x * 255) / std::max(1, w - 1));
            p[2] = static_cast<uint8_t>(rnd.RandomInt(256));
        }
    }
    return img;
}

// A paper grain picture of 1024 x 768 made in code.
inline const PaperTextureTable& TestPaperTable() {
    static const PaperTextureTable table = [] {
        RasterImage paper(kPaperTableWidth, kPaperTableHeight);
        for (int y = 0; y < paper.height(); ++y)
            for (int x = 0; x < paper.width(); ++x) {
                const int v = 128 + ((x * 7 + y * 13) % 37) - 18;
                paper.SetPixel(x, y, RgbColour(v, v, v));
            }
        return *BuildPaperTextureTable(paper);
    }();
    return table;
}

// Serves the brush sheet and a made watercolour paper to the run procedures.
class TestAssets : public AssetProvider {
  public:
    const RasterImage* Picture(std::string_view name) override {
        if (name == kBrushSheetAsset) return BrushSheet().empty() ? nullptr : &BrushSheet();
        if (name == kWatercolourPaperAsset) return &Paper();
        return nullptr;
    }
    const RasterImage* PictureWithAlpha(std::string_view) override { return nullptr; }

  private:
    const RasterImage& Paper() {
        if (paper_.empty()) {
            paper_ = RasterImage(kPaperTableWidth, kPaperTableHeight);
            for (int y = 0; y < paper_.height(); ++y)
                for (int x = 0; x < paper_.width(); ++x) {
                    const int v = 120 + (x * 3 + y * 5) % 17;
                    paper_.SetPixel(x, y, RgbColour(v, v, v));
                }
        }
        return paper_;
    }
    RasterImage paper_;
};

// Number of pixels that differ between two images of the same size.
inline int DifferingPixels(const RasterImage& a, const RasterImage& b) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) n += a.GetPixel(x, y) != b.GetPixel(x, y);
    return n;
}

}  // namespace bv::testing_brush
