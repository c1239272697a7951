/*
 * Builds the error Status values the tone operations return: Fail prefixes a message with the
 * operation's name, and CheckBgr24 and CheckRange return Ok or such a failure.
 */
#pragma once
// Argument checks shared by the tone operations' source files.

#include <string>
#include <string_view>

#include "core/raster_image.h"
#include "core/status.h"

namespace bv::tone_internal {

inline Status Fail(std::string_view op, std::string_view what) {
    return Status::Error(std::string(op) + ": " + std::string(what));
}

inline Status CheckBgr24(std::string_view op, const RasterImage& img) {
    if (img.format() != PixelFormat::Bgr24) return Fail(op, "the image must be Bgr24");
    return Status::Ok();
}

inline Status CheckRange(std::string_view op, std::string_view name, long long value, long long lo,
                         long long hi) {
    // Both bounds are inclusive; e.g. Vibrance with v = -101 gets "Vibrance: v must be within
    // -100..10000, got -101".
    if (value >= lo && value <= hi) return Status::Ok();
    return Fail(op, std::string(name) + " must be within " + std::to_string(lo) + ".." +
                        std::to_string(hi) + ", got " + std::to_string(value));
}

}  // namespace bv::tone_internal
