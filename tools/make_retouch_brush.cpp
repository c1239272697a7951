// Makes the retouch brush picture: a 200 x 200 grey dab on white, black in a
// central disc and fading smoothly to white towards the square's edge, so that
// a stroke lays the full style in its core and less and less towards its rim.
// Only the red channel is read; the picture is grey so the three are equal.
//
// Usage: make-retouch-brush [asset folder]   (default: the repo's assets)

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "core/raster_image.h"
#include "io/png_codec.h"
#include "procedural.h"

namespace {

constexpr int kSide = 200;
constexpr double kCoreRadius = 40.0;  // black inside this
constexpr double kRimRadius = 99.0;   // white from here on

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path folder =
        argc > 1 ? std::filesystem::path(argv[1]) : bv::proc::DefaultAssetFolder();
    bv::RasterImage dab(kSide, kSide);
    const double centre = (kSide - 1) / 2.0;
    for (int y = 0; y < kSide; ++y) {
        uint8_t* p = dab.row(y);
        for (int x = 0; x < kSide; ++x, p += 3) {
            const double d = std::hypot(x - centre, y - centre);
            const double t = bv::proc::SmoothStep(kCoreRadius, kRimRadius, d);
            const auto grey = static_cast<uint8_t>(std::lround(255.0 * t));
            p[0] = p[1] = p[2] = grey;
        }
    }
    std::error_code ec;
    std::filesystem::create_directories(folder / "retouch", ec);
    const std::string path = (folder / "retouch" / "retouch_brush.png").string();
    if (const bv::Status written = bv::WritePng(dab, path); !written) {
        std::fprintf(stderr, "make-retouch-brush: %s\n", written.message().c_str());
        return 1;
    }
    std::printf("wrote %s\n", path.c_str());
    return 0;
}
