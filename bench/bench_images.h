#pragma once
// Test pictures for benchmarks: photograph-like content (smooth gradients, hard
// edges, fine noise) made deterministically at the standard sizes.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "core/raster_image.h"

namespace bv::bench {

struct BenchSize {
    int width;
    int height;
};

// 1, 4 and 12 megapixels at 4:3.
inline constexpr std::array<BenchSize, 3> kBenchSizes = {{{1155, 866}, {2309, 1732}, {4000, 3000}}};

// One run per standard size as Args({width, height}):
// BENCHMARK(BM_Something)->Apply(bv::bench::AddBenchSizes).
template <typename Benchmark>
void AddBenchSizes(Benchmark* b) {
    for (const BenchSize& s : kBenchSizes) b->Args({s.width, s.height});
}

namespace detail {
// A small integer hash: the same noise for the same (x, y) on every run.
inline uint32_t NoiseHash(uint32_t x, uint32_t y) {
    uint32_t h = x * 374761393u + y * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}
inline uint8_t ToLevel(double v) {
    return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
}
}  // namespace detail

// A Bgr24 picture: a sky-like gradient above a textured ground, a bright disc and a
// dark rectangle with hard edges, and +-8 levels of noise everywhere.
inline RasterImage MakeBenchImage(int width, int height) {
    RasterImage img(width, height);
    const double cx = 0.35 * width, cy = 0.4 * height, radius = 0.18 * std::min(width, height);
    for (int y = 0; y < height; ++y) {
        uint8_t* p = img.row(y);
        const double fy = height > 1 ? static_cast<double>(y) / (height - 1) : 0.0;
        for (int x = 0; x < width; ++x, p += 3) {
            const double fx = width > 1 ? static_cast<double>(x) / (width - 1) : 0.0;
            double r, g, b;
            if (fy < 0.55 + 0.05 * std::sin(fx * 9.0)) {  // sky
                r = 90 + 80 * fy;
                g = 140 + 60 * fy;
                b = 230 - 40 * fx;
            } else {  // ground with soft stripes
                const double t = 0.5 + 0.5 * std::sin(fx * 40.0 + fy * 7.0);
                r = 70 + 60 * t;
                g = 110 + 50 * t - 30 * fy;
                b = 40 + 20 * t;
            }
            const double dx = x - cx, dy = y - cy;
            if (dx * dx + dy * dy < radius * radius) r = 250, g = 230, b = 170;
            if (fx > 0.62 && fx < 0.8 && fy > 0.3 && fy < 0.75) r = 35, g = 30, b = 45;
            const int noise = static_cast<int>(detail::NoiseHash(x, y) % 17) - 8;
            p[0] = detail::ToLevel(b + noise);
            p[1] = detail::ToLevel(g + noise);
            p[2] = detail::ToLevel(r + noise);
        }
    }
    return img;
}

}  // namespace bv::bench
