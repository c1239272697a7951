#pragma once
// The generators' PNG writer for pictures with their own alpha: 8-bit RGBA,
// straight alpha, as the brush loaders read them.

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "core/raster_image.h"

namespace bv::proc {

// 8-bit RGBA PNG with the picture's own alpha.
inline bool WriteRgbaPng(const bv::RasterImage& image, const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, image.width(), image.height(), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<uint8_t> line(static_cast<size_t>(image.width()) * 4);
    for (int y = 0; y < image.height(); ++y) {
        const uint8_t* src = image.row(y);
        for (int x = 0; x < image.width(); ++x) {
            line[4 * x] = src[4 * x + 2];
            line[4 * x + 1] = src[4 * x + 1];
            line[4 * x + 2] = src[4 * x];
            line[4 * x + 3] = src[4 * x + 3];
        }
        png_write_row(png, line.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0;
}

}  // namespace bv::proc
