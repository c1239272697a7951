#pragma once
// The grey value of a pixel, from a pointer to its blue byte (B, G, R order).
// Two weightings are in use, each by its own styles: keep the one a style has.

#include <cstdint>

namespace bv {

// The plain mean of the three channels, truncated (also for channels held as ints).
template <typename Channel>
constexpr int GreyMean(const Channel* bgr) {
    return (int{bgr[0]} + int{bgr[1]} + int{bgr[2]}) / 3;
}

// The luminance weighting (30 R + 59 G + 11 B) / 100, truncated.
inline constexpr int kLumaRedWeight = 30;
inline constexpr int kLumaGreenWeight = 59;
inline constexpr int kLumaBlueWeight = 11;
inline constexpr int kLumaScale = 100;
constexpr int GreyLuma(const uint8_t* bgr) {
    return (kLumaRedWeight * bgr[2] + kLumaGreenWeight * bgr[1] + kLumaBlueWeight * bgr[0]) /
           kLumaScale;
}

}  // namespace bv
