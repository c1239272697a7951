/*
 * Turns picture limits into a byte bound for reading files and into a check of declared dimensions
 * that gives a readable refusal.
 */
#include "io/picture_limits.h"

#include <cstdio>
#include <string>

namespace bv {

namespace {
std::string FormatMegapixels(int64_t pixels) {
    char text[32];
    // %g drops trailing zeros: 300'000'000 prints as "300" and 16'000'000 as "16".
    std::snprintf(text, sizeof text, "%g", static_cast<double>(pixels) / 1e6);
    return text;
}
}  // namespace

size_t MaxPictureFileBytes(const PictureLimits& limits) {
    constexpr int64_t kBytesPerPixel = 4;
    constexpr int64_t kHeaderBytes = 1 << 20;
    // With the defaults: 300'000'000 * 4 + 1'048'576 = 1'201'048'576 bytes.
    return static_cast<size_t>(limits.maxPixels * kBytesPerPixel + kHeaderBytes);
}

Status CheckPictureSize(int64_t width, int64_t height, const PictureLimits& limits) {
    const std::string size = std::to_string(width) + " x " + std::to_string(height) + " pixels";
    if (width <= 0 || height <= 0) return Status::Error("The picture is empty (" + size + ").");
    // Compare the area by division so that no product can overflow.
    const bool sideTooLarge = width > limits.maxSide || height > limits.maxSide;
    // Because width is an integer and maxPixels / height rounds down, width > maxPixels / height
    // exactly when width * height > maxPixels. Height is positive by this point, so the division
    // cannot be by zero.
    const bool areaTooLarge = width > limits.maxPixels / height;
    if (!sideTooLarge && !areaTooLarge) return Status::Ok();
    return Status::Error("The picture is too large (" + size + "); the largest supported is " +
                         std::to_string(limits.maxSide) + " pixels on a side and " +
                         FormatMegapixels(limits.maxPixels) + " megapixels.");
}

}  // namespace bv
