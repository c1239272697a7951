#pragma once
// Small arithmetic helpers shared by every kernel. Channel values are bytes,
// intermediate arithmetic is signed 32-bit, divisions truncate toward zero.

#include <cmath>
#include <cstdint>

namespace bv {

// Clamps an intermediate value to the byte range 0..255.
constexpr int Clamp255(int v) {
    return v < 0 ? 0 : (v > 255 ? 255 : v);
}

constexpr int ClampInt(int v, int lo, int hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}

// Rounds to the nearest integer, halves to even (the default rounding mode).
inline int RoundHalfEven(double v) {
    return static_cast<int>(std::nearbyint(v));
}
inline int64_t RoundHalfEven64(double v) {
    return static_cast<int64_t>(std::nearbyint(v));
}

// Integer division truncating toward zero, spelled out where a shift would be tempting.
constexpr int DivTrunc(int a, int b) {
    return a / b;
}

// Truncation of a real toward zero.
inline int Trunc(double v) {
    return static_cast<int>(v);
}

}  // namespace bv
