/*
 * Loads a source picture with its print density, and saves the result only under a .jpg, .jpeg,
 * .png or .bmp name, the extension compared in lower case.
 */
#include "app/picture_commands.h"

#include "io/jpeg_density.h"
#include "io/picture_files.h"

namespace bv {

namespace {
std::string LowerExtension(const std::string& path) {
    return LowerCaseExtension(path);
}
bool IsJpegExtension(const std::string& ext) {
    return ext == ".jpg" || ext == ".jpeg";
}
}  // namespace

Result<LoadedPicture> LoadSourcePicture(const std::string& path) {
    Result<RasterImage> image = LoadPicture(path);
    if (!image.ok()) return image.status();
    LoadedPicture loaded;
    loaded.image = std::move(image.value());
    // Only JPEG files have their density read; every other format keeps the default of 300 dpi.
    if (IsJpegExtension(LowerExtension(path))) loaded.dpi = ReadJpegDensity(path);
    return loaded;
}

Status CheckOutputPath(const std::string& path) {
    const std::string ext = LowerExtension(path);
    if (IsJpegExtension(ext) || ext == ".png" || ext == ".bmp") return Status::Ok();
    return Status::Error("Cannot save '" + path +
                         "': the name must end in .jpg, .jpeg, .png or .bmp.");
}

Status SaveResultPicture(const RasterImage& image, const std::string& path, int dpi) {
    // The name is checked before SavePicture is called, so an unsupported extension writes
    // nothing.
    if (Status s = CheckOutputPath(path); !s.ok()) return s;
    return SavePicture(image, path, dpi);
}

}  // namespace bv
