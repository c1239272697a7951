// Code 3: pen and ink. Each pixel's tone, lowered on edges, picks two
// neighbouring hatch tiles and a blend between them; the tiles repeat over the
// picture. With T4 > 0 the source colours are laid over the hatching.

#include <cstdlib>

#include "core/arith.h"
#include "core/finishing_steps.h"
#include "core/geometry.h"
#include "core/grey.h"
#include "core/row_driver.h"
#include "core/tone.h"
#include "kernels/block_contrast.h"
#include "kernels/ink.h"
#include "kernels/ink_common.h"

namespace bv {

namespace {

constexpr int kToneBand = 26;  // tones per hatch level
constexpr int kWhiteLevel = 10;
constexpr int kHlsMax = 240;
constexpr int kDarkLightness = 30;  // below it the colour's saturation fades out
constexpr TextureStrengths kPenTextureStrengths{128, 200, 400};

// The tile index of a hatch level; kHatchTileCount (none) stands for white paper.
constexpr int TileOfLevel(int level) {
    return level <= 7 ? level : (level == 8 ? 7 : (level == 9 ? 8 : kHatchTileCount));
}

// The hatch picture of one output row: for every pixel the tone v, from the
// pixel's grey and its differences to the pixels above and to the left.
void HatchRow(const RasterImage& work, RasterImage& out, const HatchTiles& tiles,
              const PenAndInkSettings& settings, int y) {
    const int w = work.width();
    const uint8_t* cur = work.row(y);
    const uint8_t* above = work.row(y > 0 ? y - 1 : 0);
    uint8_t* o = out.row(y);
    const int ty = y % kHatchTileHeight;
    const uint8_t* tileRows[kHatchTileCount];
    for (int i = 0; i < kHatchTileCount; ++i) tileRows[i] = tiles[i].row(ty);
    static const uint8_t kWhiteRow[3] = {255, 255, 255};
    for (int x = 0; x < w; ++x) {
        const uint8_t* p = cur + 3 * x;
        int g = 0;
        if (x > 0) {
            const uint8_t* u = above + 3 * x;
            const uint8_t* l = p - 3;
            g = (std::abs(p[2] - u[2]) + std::abs(p[1] - u[1]) + std::abs(p[0] - u[0]) +
                 std::abs(p[2] - l[2]) + std::abs(p[1] - l[1]) + std::abs(p[0] - l[0])) /
                2;
            if (g < settings.edgeThreshold) g = 0;
        }
        const int v = Clamp255(GreyMean(p) - (g * settings.edgeIntensity) / 128 +
                               settings.darkenLighten - 128);
        const int level = v / kToneBand, rest = v % kToneBand;
        const int tx = 3 * (x % kHatchTileWidth);
        const int ia = TileOfLevel(level), ib = TileOfLevel(level + 1);
        const uint8_t* a = ia < kHatchTileCount ? tileRows[ia] + tx : kWhiteRow;
        const uint8_t* b = ib < kHatchTileCount ? tileRows[ib] + tx : kWhiteRow;
        uint8_t* q = o + 3 * x;
        for (int c = 0; c < 3; ++c)
            q[c] = static_cast<uint8_t>((b[c] * rest) / kToneBand +
                                        ((kToneBand - rest) * a[c]) / kToneBand);
    }
}

// The source colour laid over the hatching: the input's hue and (reduced)
// saturation at the hatching's lightness raised by a tenth of that saturation.
void ColourRow(const RasterImage& work, RasterImage& out, int t4, int y) {
    const uint8_t* in = work.row(y);
    uint8_t* o = out.row(y);
    for (int x = 0; x < work.width(); ++x, in += 3, o += 3) {
        const Hls src = RgbToHls(in[2], in[1], in[0]);
        int s = src.s * 9 / 10;
        if (s > kHlsMax) s = kHlsMax;
        if (src.l < kDarkLightness) s = s * src.l / kDarkLightness;
        const Hls drawn = RgbToHls(o[2], o[1], o[0]);
        int l = drawn.l + s / 10;
        if (l > kHlsMax) l = kHlsMax;
        const Rgb c = HlsToRgb(src.h, s, l);
        o[2] = static_cast<uint8_t>(((255 - t4) * o[2] + t4 * c.r) / 255);
        o[1] = static_cast<uint8_t>(((255 - t4) * o[1] + t4 * c.g) / 255);
        o[0] = static_cast<uint8_t>(((255 - t4) * o[0] + t4 * c.b) / 255);
    }
}

}  // namespace

Result<HatchTiles> CutHatchTiles(const RasterImage& sheet) {
    if (sheet.width() < kHatchColumns * kHatchTileWidth ||
        sheet.height() < (kHatchTileCount / kHatchColumns) * kHatchTileHeight)
        return Status::Error("The hatch sheet is smaller than 300 x 600 pixels.");
    HatchTiles tiles;
    for (int i = 0; i < kHatchTileCount; ++i) {
        tiles[i] = RasterImage(kHatchTileWidth, kHatchTileHeight);
        if (Status s = SheetCell(sheet, tiles[i], kHatchTileWidth, kHatchTileHeight,
                                 i % kHatchColumns, i / kHatchColumns);
            !s)
            return s;
    }
    return tiles;
}

Status RenderPenAndInk(RasterImage& work, RasterImage& out, const PenAndInkSettings& settings,
                       const HatchTiles& tiles, RenderContext& ctx) {
    if (Status s = ink_detail::CheckBgr24(work, "RenderPenAndInk", "work"); !s) return s;
    if (Status s = ink_detail::CheckSlots(settings.Slots(), "RenderPenAndInk"); !s) return s;
    for (const RasterImage& tile : tiles) {
        if (tile.width() != kHatchTileWidth || tile.height() != kHatchTileHeight ||
            tile.format() != PixelFormat::Bgr24)
            return Status::Error("RenderPenAndInk needs nine 100 x 200 hatch tiles.");
    }
    ctx.Random().SeedRandom(kInkSeed);
    ctx.ReportProgress(0, 1, 1, 3);
    if (settings.blockContrast > 0) {
        if (Status s = BlockContrastPass(work, settings.blockContrast, ctx); !s) return s;
    }
    ctx.ReportProgress(0, 1, 2, 3);

    const int w = work.width(), h = work.height();
    out = RasterImage(w, h);
    out.Fill(kWhite);
    RowCadence cadence;
    cadence.events = When::kOutsidePreview;
    RowReports reports(ctx, 3, 3, cadence);
    const bool done = ReportedRows(
        reports, 0, h, w,
        [h](int y) {
            return RowProgress{y - 1, h - 2};
        },
        [&](int y) { HatchRow(work, out, tiles, settings, y); });
    if (!done) return Status::Ok();

    if (settings.colourIntensity > 0)
        ParallelRows(0, h, w, [&](int y) { ColourRow(work, out, settings.colourIntensity, y); });
    ApplySoftenAndTexture(out, ctx, kPenTextureStrengths);
    return Status::Ok();
}

}  // namespace bv
