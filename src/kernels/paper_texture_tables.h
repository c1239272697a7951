#pragma once
// The two paper grains the watercolour and impasto styles lay on what they
// paint: byte tables of 1024 x 768 taken from the red channel of the paper
// pictures, with their means. Built once per picture and kept.

#include <array>
#include <cstdint>
#include <vector>

#include "core/raster_image.h"
#include "core/render_context.h"
#include "core/status.h"

namespace bv {

inline constexpr int kPaperTableWidth = 1024;
inline constexpr int kPaperTableHeight = 768;
// The grain repeats every 1023 columns and 767 rows of a picture: the table's
// last column and row are never read.
inline constexpr int kPaperRepeatWidth = kPaperTableWidth - 1;
inline constexpr int kPaperRepeatHeight = kPaperTableHeight - 1;
inline constexpr const char* kWatercolourPaperAsset = "papers/watercolour_texture.png";
inline constexpr const char* kImpastoPaperAsset = "papers/impasto_texture.png";

struct PaperTextureTable {
    std::vector<uint8_t> values;  // row-major, kPaperTableWidth per row
    uint8_t mean = 0;             // (sum of all bytes) div 786432

    // The value at column x and row y (0..1023, 0..767).
    uint8_t At(int x, int y) const {
        return values[static_cast<size_t>(y) * kPaperTableWidth + static_cast<size_t>(x)];
    }

    // The table row that lies under picture row y (y >= 0).
    const uint8_t* RowUnder(int y) const {
        return &values[static_cast<size_t>(y % kPaperRepeatHeight) * kPaperTableWidth];
    }
    // What the grain adds to each channel at picture column x (x >= 0) of the
    // row `tableRow` (from RowUnder), at the given strength: the texel's
    // distance below the mean, scaled by strength / 255 and truncated.
    int GrainInRow(const uint8_t* tableRow, int x, int strength) const {
        return ((mean - tableRow[x % kPaperRepeatWidth]) * strength) / 255;
    }
    // The same at picture pixel (x, y).
    int Grain(int x, int y, int strength) const { return GrainInRow(RowUnder(y), x, strength); }
};

// The table of a 1024 x 768 picture (red byte of each pixel). Another size
// is refused with a message.
Result<PaperTextureTable> BuildPaperTextureTable(const RasterImage& picture);

// The watercolour and impasto tables from the context's pictures, built on
// first use and kept while the pictures live; an error when a picture cannot
// be had or has the wrong size.
Result<const PaperTextureTable*> WatercolourTextureTable(const RenderContext& ctx);
Result<const PaperTextureTable*> ImpastoTextureTable(const RenderContext& ctx);

}  // namespace bv
