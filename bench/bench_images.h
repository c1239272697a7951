#pragma once
// Test pictures for benchmarks. In the benchmark program (which defines
// BRUSHVALE_BENCH_PHOTO_DIR) a real photograph when bench/photos.sh has made them
// (BRUSHVALE_BENCH_PHOTOS names their folder, default build/photos of the build
// tree; BRUSHVALE_BENCH_PHOTO the photograph, default LadyBird), cropped to the
// asked aspect and scaled to the asked size. Without them a synthetic picture
// (smooth gradients, hard edges, fine noise) stands in, and the benchmark output
// says so: synthetic content hides the real cost of the content-driven styles.
// Tests that include this header always get the synthetic picture.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "core/raster_image.h"

#ifdef BRUSHVALE_BENCH_PHOTO_DIR
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "core/centred_block.h"
#include "core/geometry.h"
#include "io/picture_files.h"
#endif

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
inline RasterImage MakeSyntheticImage(int width, int height) {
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

#ifndef BRUSHVALE_BENCH_PHOTO_DIR
inline RasterImage MakeBenchImage(int width, int height) {
    return MakeSyntheticImage(width, height);
}
#else
namespace detail {

inline std::string EnvOr(const char* name, const char* fallback) {
    const char* v = std::getenv(name);
    return v != nullptr && *v != '\0' ? v : fallback;
}

// The photograph files, one per size class (1, 4 and 12 megapixels).
inline std::string PhotoPath(int megapixels) {
    return EnvOr("BRUSHVALE_BENCH_PHOTOS", BRUSHVALE_BENCH_PHOTO_DIR) + "/" +
           EnvOr("BRUSHVALE_BENCH_PHOTO", "LadyBird") + "_" + std::to_string(megapixels) + "mp.png";
}

inline bool PhotosPresent() {
    return std::filesystem::exists(PhotoPath(12));
}

// Said once per benchmark program, in the context block at the top of its output.
inline const bool kPicturesNoted = [] {
    benchmark::AddCustomContext(
        "bench_pictures", PhotosPresent()
                              ? "real photograph " + PhotoPath(12) + " (and its 1 and 4 MP sizes)"
                              : "SYNTHETIC picture: no photographs at " + PhotoPath(12) +
                                    " (run bench/photos.sh or set BRUSHVALE_BENCH_PHOTOS)");
    return true;
}();

// The photograph of the smallest size class that holds width x height pixels,
// loaded once per program; an empty picture when it cannot be read.
inline const RasterImage& LoadedPhoto(long long pixels) {
    static std::mutex mutex;
    static std::map<int, RasterImage> loaded;
    const int megapixels = pixels <= 1'100'000 ? 1 : (pixels <= 4'400'000 ? 4 : 12);
    const std::lock_guard<std::mutex> lock(mutex);
    auto it = loaded.find(megapixels);
    if (it == loaded.end()) {
        Result<RasterImage> photo = LoadPicture(PhotoPath(megapixels));
        if (!photo.ok())
            std::fprintf(stderr, "bench: %s: %s\n", PhotoPath(megapixels).c_str(),
                         photo.status().message().c_str());
        it = loaded.emplace(megapixels, photo.ok() ? std::move(*photo) : RasterImage()).first;
    }
    return it->second;
}

}  // namespace detail

// The standard benchmark picture of width x height pixels: the photograph cut to
// that aspect around its centre and scaled, or the synthetic picture without it.
inline RasterImage MakeBenchImage(int width, int height) {
    if (!detail::PhotosPresent()) return MakeSyntheticImage(width, height);
    const RasterImage& photo = detail::LoadedPhoto(static_cast<long long>(width) * height);
    if (photo.empty()) return MakeSyntheticImage(width, height);
    // The largest centred part of the photograph with the asked aspect.
    int cropW = photo.width();
    int cropH = static_cast<int>(static_cast<long long>(cropW) * height / width);
    if (cropH > photo.height()) {
        cropH = photo.height();
        cropW = static_cast<int>(static_cast<long long>(cropH) * width / height);
    }
    const RasterImage crop = CentredBlock(photo, std::max(1, cropW), std::max(1, cropH), kBlack);
    if (crop.width() == width && crop.height() == height) return crop;
    RasterImage img(width, height);
    if (!ResampleBilinear(crop, img).ok()) return MakeSyntheticImage(width, height);
    return img;
}
#endif

}  // namespace bv::bench
