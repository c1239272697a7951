#pragma once
// Loading a picture as the source and saving the drawing, with the print
// density carried from an opened JPEG into every saved JPEG.

#include <string>

#include "core/raster_image.h"
#include "core/status.h"

namespace bv {

inline constexpr int kDefaultSourceDpi = 300;

struct LoadedPicture {
    RasterImage image;
    int dpi = kDefaultSourceDpi;
};

// Any picture the program reads, as a Bgr24 image; a JPEG's density is read too.
Result<LoadedPicture> LoadSourcePicture(const std::string& path);
// Whether the path names a format the drawing can be saved in (.jpg, .jpeg, .png, .bmp).
Status CheckOutputPath(const std::string& path);
// Saves by extension (JPEG quality 95 with the density, PNG, BMP), atomically.
Status SaveResultPicture(const RasterImage& image, const std::string& path, int dpi);

}  // namespace bv
