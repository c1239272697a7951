#pragma once
// The in-memory picture every operation works on: Bgr24 for working images,
// Bgra32 for brush and stroke stamps whose alpha decides how they are laid down.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace bv {

enum class PixelFormat { Bgr24, Bgra32 };

// A colour as the canvas takes it: red in the low byte, then green, then blue.
using Colour = uint32_t;

constexpr Colour kBlack = 0x000000;
constexpr Colour kWhite = 0xFFFFFF;

constexpr Colour RgbColour(int r, int g, int b) {
    return static_cast<Colour>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int ColourRed(Colour c) {
    return static_cast<int>(c & 0xFF);
}
constexpr int ColourGreen(Colour c) {
    return static_cast<int>((c >> 8) & 0xFF);
}
constexpr int ColourBlue(Colour c) {
    return static_cast<int>((c >> 16) & 0xFF);
}

constexpr int BytesPerPixel(PixelFormat f) {
    return f == PixelFormat::Bgr24 ? 3 : 4;
}

class RasterImage {
  public:
    RasterImage() = default;
    // A new image of the given size; its pixels are black (alpha 0 for Bgra32).
    RasterImage(int width, int height, PixelFormat format = PixelFormat::Bgr24);

    // Copies are deep (the pixel buffer is a value).
    RasterImage(const RasterImage&) = default;
    RasterImage& operator=(const RasterImage&) = default;
    RasterImage(RasterImage&&) noexcept = default;
    RasterImage& operator=(RasterImage&&) noexcept = default;

    int width() const { return width_; }
    int height() const { return height_; }
    PixelFormat format() const { return format_; }
    int bytesPerPixel() const { return BytesPerPixel(format_); }
    // Bytes from one row to the next: the row length rounded up to a multiple of 4.
    size_t stride() const { return stride_; }
    bool empty() const { return width_ <= 0 || height_ <= 0; }

    uint8_t* row(int y) { return data_.data() + static_cast<size_t>(y) * stride_; }
    const uint8_t* row(int y) const { return data_.data() + static_cast<size_t>(y) * stride_; }

    // Gives the image a new size; the content afterwards is black.
    void SetSize(int width, int height);
    // Converts the pixels to another format (Bgr24 -> Bgra32 gives alpha 255).
    void SetFormat(PixelFormat format);

    // Whether the fourth byte of a Bgra32 image is alpha to blend with.
    bool alphaMarked() const { return alphaMarked_; }
    void SetAlphaMark(bool marked) { alphaMarked_ = marked; }

    void Fill(Colour colour);
    // Single-pixel access for set-up code and tests; kernels use row().
    Colour GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Colour colour);
    uint8_t Alpha(int x, int y) const;

    bool SamePixels(const RasterImage& other) const;

  private:
    int width_ = 0;
    int height_ = 0;
    PixelFormat format_ = PixelFormat::Bgr24;
    size_t stride_ = 0;
    bool alphaMarked_ = false;
    std::vector<uint8_t> data_;
};

}  // namespace bv
