/*
 * Range and picture checks that return an error Status whose message names the kernel and the
 * argument, plus a clamped lookup table for shifting byte levels.
 */
#pragma once
// Argument checks shared by the filter-based style kernels.

#include <string>
#include <string_view>

#include "core/raster_image.h"
#include "core/status.h"

namespace bv::filter_style {

// Both bounds are inclusive; a failure reads like "RenderAlphaBlend: the multiplication must be
// within 0..255, got 300."
inline Status CheckRange(std::string_view kernel, std::string_view what, int value, int lo,
                         int hi) {
    if (value >= lo && value <= hi) return Status::Ok();
    return Status::Error(std::string(kernel) + ": " + std::string(what) + " must be within " +
                         std::to_string(lo) + ".." + std::to_string(hi) + ", got " +
                         std::to_string(value) + ".");
}

inline Status CheckPicture(std::string_view kernel, std::string_view what, const RasterImage& img) {
    // The format is tested before emptiness, so an empty picture of another format reports the
    // format error.
    if (img.format() != PixelFormat::Bgr24)
        return Status::Error(std::string(kernel) + ": the " + std::string(what) +
                             " picture must be a Bgr24 image.");
    if (img.empty())
        return Status::Error(std::string(kernel) + ": the " + std::string(what) +
                             " picture is empty.");
    return Status::Ok();
}

// Adds a signed shift to a byte, clamped, as a 256-entry table.
struct ShiftTable {
    uint8_t level[256];
    explicit ShiftTable(int shift) {
        for (int c = 0; c < 256; ++c) {
            // With shift -13, level 5 becomes -8 and is stored as 0, while level 250 with shift
            // +13 becomes 263 and is stored as 255.
            const int v = c + shift;
            level[c] = static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
        }
    }
};

}  // namespace bv::filter_style
