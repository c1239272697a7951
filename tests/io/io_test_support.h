#pragma once
// Helpers for the picture-file tests: a scratch folder and pictures built in code.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/raster_image.h"

namespace bv::testing_io {

// A fresh folder under the system temporary folder, removed with its content.
class ScratchFolder {
  public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }
    // Names of the entries in the folder, sorted.
    std::vector<std::string> Entries() const;

  private:
    std::string path_;
};

// A picture with smooth gradients, hard edges and some noise, like a small photograph.
RasterImage MakePhotoLike(int width, int height, uint32_t seed = 1,
                          PixelFormat format = PixelFormat::Bgr24);

std::vector<uint8_t> ReadAll(const std::string& path);
void WriteAll(const std::string& path, const std::vector<uint8_t>& bytes);

// Largest difference of any channel between two pictures of the same size.
int MaxChannelDifference(const RasterImage& a, const RasterImage& b);

void AppendBigEndian16(std::vector<uint8_t>& out, uint32_t value);
void AppendBigEndian32(std::vector<uint8_t>& out, uint32_t value);
void AppendLittleEndian16(std::vector<uint8_t>& out, uint32_t value);
void AppendLittleEndian32(std::vector<uint8_t>& out, uint32_t value);

}  // namespace bv::testing_io
