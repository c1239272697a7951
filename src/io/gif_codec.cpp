/*
 * Decodes the first frame of a GIF held in memory through giflib. DecodeGif opens the data with a
 * read callback over MemoryInput and walks the records. ReadExtension records the transparent
 * index from any graphics control block seen before the first image descriptor. DecodeFrame then
 * checks the sizes, fills a white canvas the size of the logical screen (enlarged if needed to
 * hold the frame) and writes the frame's rows at its offset in the order RowOrder gives. GifReader
 * closes the giflib handle on every return path.
 */
#include "io/gif_codec.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "io/codec_support.h"

namespace bv {

namespace {

// No GIF index is negative, so with this value PutRow skips no pixel as transparent.
constexpr int kNoTransparency = -1;
// A graphics control block holds flags, two delay bytes and the transparent index, so the index is
// block[4] after the length byte.
constexpr int kGraphicsControlLength = 4;
constexpr uint8_t kTransparencyFlag = 0x01;

struct MemoryInput {
    const uint8_t* data;
    size_t size;
    // Counts the bytes already handed to giflib; it never passes size, so size - position cannot
    // wrap.
    size_t position;
};

// The giflib read callback copies at most length bytes and fewer at the end of the data. For
// example, with 10 bytes left and a length of 16 it returns 10. A negative length is treated as 0.
int ReadFromMemory(GifFileType* gif, GifByteType* out, int length) {
    auto* input = static_cast<MemoryInput*>(gif->UserData);
    const size_t count =
        std::min(static_cast<size_t>(std::max(length, 0)), input->size - input->position);
    std::memcpy(out, input->data + input->position, count);
    input->position += count;
    return static_cast<int>(count);
}

Status GifError(int code) {
    const char* text = GifErrorString(code);
    return Status::Error(std::string("GIF error: ") + (text ? text : "unknown error"));
}

class GifReader {
  public:
    // DGifOpen keeps input as UserData, so input must outlive the reader; on failure gif_ stays
    // null and the code lands in openError_.
    explicit GifReader(MemoryInput* input) { gif_ = DGifOpen(input, ReadFromMemory, &openError_); }
    ~GifReader() {
        int ignored = 0;
        if (gif_) DGifCloseFile(gif_, &ignored);
    }
    GifReader(const GifReader&) = delete;
    GifReader& operator=(const GifReader&) = delete;

    GifFileType* get() const { return gif_; }
    // Before a handle exists, only the open error code is available.
    Status error() const { return GifError(gif_ ? gif_->Error : openError_); }

  private:
    GifFileType* gif_ = nullptr;
    int openError_ = 0;
};

// Reads the extensions before the first image; returns the transparent colour
// index of its graphics control block, if any.
bool ReadExtension(GifFileType* gif, int* transparent) {
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) return false;
    while (block) {
        // block[0] is the sub-block length; a graphics control block shorter than four bytes is
        // skipped instead of being read past its end. A later block replaces the index from an
        // earlier one.
        if (code == GRAPHICS_EXT_FUNC_CODE && block[0] >= kGraphicsControlLength) {
            *transparent = (block[1] & kTransparencyFlag) ? block[4] : kNoTransparency;
        }
        // Every sub-block must be consumed so that the next record type is read from the right
        // place.
        if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return false;
    }
    return true;
}

// Order in which the rows of an interlaced frame arrive.
std::vector<int> RowOrder(int height, bool interlaced) {
    std::vector<int> order;
    order.reserve(height);
    if (!interlaced) {
        for (int y = 0; y < height; ++y) order.push_back(y);
        return order;
    }
    // These are the four GIF interlace passes. For a height of 5 they give the order 0, 4, 2, 1,
    // 3.
    const int starts[] = {0, 4, 2, 1};
    const int steps[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass) {
        for (int y = starts[pass]; y < height; y += steps[pass]) order.push_back(y);
    }
    return order;
}

void PutRow(const GifByteType* indices, const GifImageDesc& desc, const ColorMapObject& map,
            int transparent, uint8_t* out) {
    for (int x = 0; x < desc.Width; ++x) {
        const int index = indices[x];
        if (index == transparent) continue;  // stays white
        // desc.Left offsets into the screen-wide row; DecodeFrame has made the canvas wide enough.
        uint8_t* p = out + static_cast<size_t>(desc.Left + x) * 3;
        // An index past the colour table gives black instead of reading beyond Colors.
        if (index >= map.ColorCount) {
            p[0] = p[1] = p[2] = 0;
            continue;
        }
        const GifColorType& c = map.Colors[index];
        p[0] = c.Blue;
        p[1] = c.Green;
        p[2] = c.Red;
    }
}

Result<RasterImage> DecodeFrame(GifFileType* gif, int transparent, const PictureLimits& limits) {
    if (DGifGetImageDesc(gif) == GIF_ERROR) return GifError(gif->Error);
    const GifImageDesc desc = gif->Image;
    Status frameFits = CheckPictureSize(desc.Width, desc.Height, limits);
    if (!frameFits) return frameFits;
    // The canvas is the logical screen, widened if the frame reaches past it. For example, a
    // screen 100 wide and a frame 50 wide at Left 80 give 130. The int64 sums cannot overflow.
    const int64_t width = std::max<int64_t>(gif->SWidth, int64_t{desc.Left} + desc.Width);
    const int64_t height = std::max<int64_t>(gif->SHeight, int64_t{desc.Top} + desc.Height);
    Status screenFits = CheckPictureSize(width, height, limits);
    if (!screenFits) return screenFits;
    // A local colour table takes precedence over the global one.
    const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
    if (!map) return Status::Error("GIF error: the picture has no colour table");

    RasterImage image(static_cast<int>(width), static_cast<int>(height));
    // White becomes the colour of the transparent pixels and of the screen area the frame does not
    // cover.
    FillRows(image, kWhite);
    std::vector<GifByteType> indices(desc.Width);
    // Lines come from giflib in file order, and RowOrder maps each one to its row within the
    // frame.
    for (int y : RowOrder(desc.Height, desc.Interlace)) {
        if (DGifGetLine(gif, indices.data(), desc.Width) == GIF_ERROR) return GifError(gif->Error);
        PutRow(indices.data(), desc, *map, transparent, image.row(desc.Top + y));
    }
    return image;
}

}  // namespace

// The loop ends at the first image descriptor, so later frames are never read.
Result<RasterImage> DecodeGif(const uint8_t* data, size_t size, const PictureLimits& limits) {
    if (size == 0) return EmptyPictureDataError();
    MemoryInput input{data, size, 0};
    GifReader reader(&input);
    GifFileType* gif = reader.get();
    if (!gif) return reader.error();
    // Kept across extension records so that the graphics control block before the image applies to
    // it.
    int transparent = kNoTransparency;
    for (;;) {
        GifRecordType record = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif, &record) == GIF_ERROR) return reader.error();
        switch (record) {
            case IMAGE_DESC_RECORD_TYPE:
                return DecodeFrame(gif, transparent, limits);
            case EXTENSION_RECORD_TYPE:
                if (!ReadExtension(gif, &transparent)) return reader.error();
                break;
            case TERMINATE_RECORD_TYPE:
                // A file that ends before any image has no frame to return.
                return Status::Error("GIF error: the file holds no picture");
            default:
                return Status::Error("GIF error: unexpected record in the file");
        }
    }
}

// The limits also cap how many bytes are read from the file.
Result<RasterImage> ReadGif(const std::string& path, const PictureLimits& limits) {
    return DecodePictureFile(
        path, MaxPictureFileBytes(limits),
        [&](const uint8_t* data, size_t size) { return DecodeGif(data, size, limits); });
}

}  // namespace bv
