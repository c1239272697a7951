#pragma once
// Argument checks and the exact divider shared by the tone operations' source files.

#include <array>
#include <cstdint>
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
    if (value >= lo && value <= hi) return Status::Ok();
    return Fail(op, std::string(name) + " must be within " + std::to_string(lo) + ".." +
                        std::to_string(hi) + ", got " + std::to_string(value));
}

// Exact n / d for 0 <= n <= kSmallDivMaxNumerator and 1 <= d <= kSmallDivMaxDivisor,
// as a multiply by ceil(2^40 / d) and a shift. With n = q * d + r the product gives
// q + r / d + n * e / (d * 2^40), e = ceil(2^40 / d) * d - 2^40 < d; the last term
// stays below 1 / d because n * e < 65535 * 510 is far below 2^40, so the floor is q.
inline constexpr int kSmallDivMaxNumerator = 65535;
inline constexpr int kSmallDivMaxDivisor = 510;
inline constexpr int kSmallDivShift = 40;

inline constexpr std::array<uint64_t, kSmallDivMaxDivisor + 1> kSmallDivMultipliers = [] {
    std::array<uint64_t, kSmallDivMaxDivisor + 1> m{};
    for (uint64_t d = 1; d <= kSmallDivMaxDivisor; ++d)
        m[d] = ((uint64_t{1} << kSmallDivShift) + d - 1) / d;
    return m;
}();

inline int DivSmall(int n, int d) {
    return static_cast<int>((static_cast<uint64_t>(n) * kSmallDivMultipliers[d]) >> kSmallDivShift);
}

}  // namespace bv::tone_internal
