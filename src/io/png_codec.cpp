/*
 * Decodes PNG data in memory through libpng, either to Bgra32 or to Bgr24 composited on white, and
 * encodes 8-bit RGBA to a growing buffer or to an open stream. PngReader and PngWriter own the
 * libpng structs. Each of their phases sets its own setjmp, so an error raised inside libpng makes
 * that phase return false, and the caller takes the text kept in PngErrorState. Decoding runs in
 * order: header, size check, compressed-size check, transforms, then rows. The path-based readers
 * hand file bytes to the same decoder through DecodePictureFile.
 */
#include "io/png_codec.h"

#include <png.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

#include "io/atomic_file.h"
#include "io/codec_support.h"

namespace bv {

namespace {

constexpr int kPngCompressionLevel = 3;
constexpr int kOutputChannels = 4;  // every row is expanded to B, G, R, A
// Deflate writes at most 258 bytes for a match coded in two bits at best: no
// stream inflates to more than 1032 times its own size.
constexpr uint64_t kMaxDeflateRatio = 1032;
// Chunk walking in IdatBytes starts after the signature.
constexpr size_t kSignatureSize = 8;
constexpr size_t kChunkOverhead = 12;  // length, type and check sum

// libpng reports errors through this callback; it keeps the text and jumps back
// to the setjmp of the phase that is running.
struct PngErrorState {
    // The callback fills this array just before png_longjmp; snprintf cuts longer texts to 255
    // characters.
    char message[256] = "";
};

// Must not return to libpng: png_longjmp hands control back to the setjmp of whichever phase is
// running, and that phase returns false.
[[noreturn]] void OnPngError(png_structp png, png_const_charp text) {
    auto* state = static_cast<PngErrorState*>(png_get_error_ptr(png));
    std::snprintf(state->message, sizeof state->message, "%s", text);
    png_longjmp(png, 1);
}

// Warnings are dropped; only errors stop decoding or encoding.
void OnPngWarning(png_structp, png_const_charp) {}

Status PngError(const PngErrorState& state) {
    return Status::Error(std::string("PNG error: ") + state.message);
}

// ---- reading ----

uint32_t Be32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

// The compressed pixel bytes the file really holds: the IDAT chunks' data, cut
// where the file ends.
uint64_t IdatBytes(const uint8_t* data, size_t size) {
    // Each chunk is a 4-byte length, a 4-byte type, the data and a 4-byte check sum. A chunk whose
    // data runs past the end counts only what is present, and the walk then stops. Example: size
    // 100 and a chunk at 33 with length 1000 give 100 - 41 = 59 bytes, and 1012 > 67 ends the
    // loop.
    uint64_t total = 0;
    // at + 8 <= size guarantees that the length and type can be read and that size - body cannot
    // underflow.
    for (size_t at = kSignatureSize; at + 8 <= size;) {
        const uint64_t length = Be32(data + at);
        const size_t body = at + 8;
        const uint64_t present = std::min<uint64_t>(length, size - body);
        if (std::memcmp(data + at + 4, "IDAT", 4) == 0) total += present;
        // length is a 32-bit value held in 64 bits, so adding 12 cannot overflow. The test also
        // keeps at from moving past size.
        if (length + kChunkOverhead > size - at) break;
        at += static_cast<size_t>(length) + kChunkOverhead;
    }
    return total;
}

struct MemoryInput {
    const uint8_t* data;
    size_t size;
    size_t position;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t length) {
    auto* input = static_cast<MemoryInput*>(png_get_io_ptr(png));
    // The check compares against the bytes left, so position + length cannot overflow. png_error
    // longjmps, so the memcpy is never reached on a short read.
    if (length > input->size - input->position) png_error(png, "the file is truncated");
    std::memcpy(out, input->data + input->position, length);
    input->position += length;
}

class PngReader {
  public:
    // Either allocation may fail, so created() must be checked before any phase runs. &error_ is
    // registered as the error pointer, so OnPngError writes into this object's member.
    PngReader() {
        png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, &error_, OnPngError, OnPngWarning);
        if (png_) info_ = png_create_info_struct(png_);
    }
    // Frees both structs; this also runs when creation stopped partway.
    ~PngReader() { png_destroy_read_struct(&png_, &info_, nullptr); }
    PngReader(const PngReader&) = delete;
    PngReader& operator=(const PngReader&) = delete;

    bool created() const { return png_ && info_; }
    Status error() const { return PngError(error_); }

    // Reads the header and asks libpng for 8-bit B, G, R, A rows whatever the file
    // holds. Only trivially destructible locals live in the setjmp frames below.
    bool ReadHeader(MemoryInput* input) {
        // setjmp is taken in this frame, which stays live while libpng runs. A jump into a frame
        // that has already returned would be undefined, which is why every phase sets its own.
        if (setjmp(png_jmpbuf(png_))) return false;
        png_set_read_fn(png_, input, ReadFromMemory);
        // png_read_info reads the signature and the chunks up to the image data; a file cut short
        // reaches the png_error in ReadFromMemory.
        png_read_info(png_, info_);
        width_ = png_get_image_width(png_, info_);
        height_ = png_get_image_height(png_, info_);
        return true;
    }

    // The bytes the filtered rows take before compression, at the least (an
    // interlaced picture takes a few more).
    uint64_t FilteredBytes() const {
        // This is called before PrepareTransforms, so channels and depth are the file's own. Each
        // row takes one filter byte plus its bits rounded up to whole bytes. Example: 100 x 10 RGB
        // at 8 bits gives 10 * (1 + 300) = 3010 bytes; a 9-pixel row of 1-bit grey takes 1 + 2
        // bytes.
        const uint64_t bitsPerPixel =
            uint64_t{png_get_channels(png_, info_)} * png_get_bit_depth(png_, info_);
        return uint64_t{height_} * (1 + (uint64_t{width_} * bitsPerPixel + 7) / 8);
    }

    bool PrepareTransforms() {
        if (setjmp(png_jmpbuf(png_))) return false;
        // Together these give 8-bit B, G, R, A for every colour type. Palette and low-depth grey
        // are expanded and transparency chunks become alpha. 16-bit samples are scaled down and
        // grey is copied to three channels. The order is swapped to BGR, and an opaque 0xFF alpha
        // is added where the file has none.
        png_set_expand(png_);
        png_set_scale_16(png_);
        png_set_gray_to_rgb(png_);
        png_set_bgr(png_);
        png_set_filler(png_, 0xFF, PNG_FILLER_AFTER);
        // The pass count decides below between reading row by row and reading the whole image.
        passes_ = png_set_interlace_handling(png_);
        png_read_update_info(png_, info_);
        // The row buffers below hold exactly 4 bytes a pixel, so any other layout is refused as an
        // error.
        if (png_get_rowbytes(png_, info_) != static_cast<size_t>(width_) * kOutputChannels) {
            png_error(png_, "unexpected row layout");
        }
        return true;
    }

    // On a non-interlaced file, each call yields the next final row from top to bottom.
    bool ReadRow(uint8_t* row) {
        if (setjmp(png_jmpbuf(png_))) return false;
        png_read_row(png_, row, nullptr);
        return true;
    }

    bool ReadImage(uint8_t** rows) {
        if (setjmp(png_jmpbuf(png_))) return false;
        png_read_image(png_, rows);
        return true;
    }

    uint32_t width() const { return width_; }
    uint32_t height() const { return height_; }
    bool interlaced() const { return passes_ > 1; }

  private:
    PngErrorState error_;
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
    uint32_t width_ = 0;
    uint32_t height_ = 0;
    int passes_ = 1;
};

void CompositeRowOnWhite(const uint8_t* bgra, uint8_t* bgr, int width) {
    // Channel order is kept and only the alpha byte is dropped. Example: channel 0 with alpha 128
    // gives (0 + 255 * 127 + 127) / 255 = 127.
    for (int x = 0; x < width; ++x, bgra += 4, bgr += 3) {
        const int alpha = bgra[3];
        bgr[0] = CompositeOnWhite(bgra[0], alpha);
        bgr[1] = CompositeOnWhite(bgra[1], alpha);
        bgr[2] = CompositeOnWhite(bgra[2], alpha);
    }
}

// Decodes into Bgra32 directly, or row by row through one buffer into Bgr24
// composited on white. Interlaced files need every row at once.
Result<RasterImage> DecodePngAs(const uint8_t* data, size_t size, const PictureLimits& limits,
                                bool keepAlpha) {
    // Empty data never reaches libpng.
    if (size == 0) return EmptyPictureDataError();
    PngReader reader;
    if (!reader.created()) return Status::Error(kMemoryFailureMessage);
    MemoryInput input{data, size, 0};
    if (!reader.ReadHeader(&input)) return reader.error();
    // The size is checked on the declared header values, before any pixel memory exists.
    Status fits = CheckPictureSize(reader.width(), reader.height(), limits);
    if (!fits) return fits;
    // A picture that its compressed data cannot hold is refused before the
    // pixels are allocated.
    if (reader.FilteredBytes() > IdatBytes(data, size) * kMaxDeflateRatio)
        return Status::Error("PNG error: the file is too short for a picture of " +
                             std::to_string(reader.width()) + " x " +
                             std::to_string(reader.height()) + " pixels");
    // The transforms come after the checks because FilteredBytes must see the file's untransformed
    // channels and depth.
    if (!reader.PrepareTransforms()) return reader.error();

    const int width = static_cast<int>(reader.width());
    const int height = static_cast<int>(reader.height());
    // Interlaced pixels arrive spread over several passes, so every row must exist at once. For an
    // opaque result, that costs a Bgra32 image plus the Bgr24 copy. Other files reuse one
    // 4-byte-a-pixel row buffer.
    if (keepAlpha || reader.interlaced()) {
        RasterImage bgra(width, height, PixelFormat::Bgra32);
        // libpng writes straight into the image's rows through these pointers.
        std::vector<uint8_t*> rows(height);
        for (int y = 0; y < height; ++y) rows[y] = bgra.row(y);
        if (!reader.ReadImage(rows.data())) return reader.error();
        if (keepAlpha) {
            bgra.SetAlphaMark(true);
            return bgra;
        }
        RasterImage bgr(width, height);
        for (int y = 0; y < height; ++y) CompositeRowOnWhite(bgra.row(y), bgr.row(y), width);
        return bgr;
    }
    RasterImage bgr(width, height);
    // The buffer is sized to the row bytes that PrepareTransforms confirmed.
    std::vector<uint8_t> buffer(static_cast<size_t>(width) * kOutputChannels);
    for (int y = 0; y < height; ++y) {
        if (!reader.ReadRow(buffer.data())) return reader.error();
        CompositeRowOnWhite(buffer.data(), bgr.row(y), width);
    }
    return bgr;
}

// ---- writing ----

// Where encoded bytes go: a growing buffer or an open file.
struct PngSink {
    // WriteToSink writes to file whenever it is non-null, and otherwise appends to bytes, so
    // exactly one of the two is set.
    std::vector<uint8_t>* bytes = nullptr;
    std::FILE* file = nullptr;
    int writeError = 0;  // errno of a failed file write
};

void WriteToSink(png_structp png, png_bytep data, png_size_t length) {
    auto* sink = static_cast<PngSink*>(png_get_io_ptr(png));
    if (sink->file) {
        if (std::fwrite(data, 1, length, sink->file) != length) {
            // A failed write that leaves errno at 0 is recorded as EIO, so writeError is non-zero
            // after every failed write.
            sink->writeError = errno != 0 ? errno : EIO;
            png_error(png, "write failed");
        }
        return;
    }
    bool stored = true;
    // The exception is caught first and png_error is called after the try block, so the longjmp
    // never leaves from inside a handler.
    try {
        sink->bytes->insert(sink->bytes->end(), data, data + length);
    } catch (const std::bad_alloc&) {
        stored = false;
    }
    if (!stored) png_error(png, "out of memory");
}

// WritePngToStream flushes once after encoding, so libpng's flush requests do nothing.
void FlushSink(png_structp) {}

class PngWriter {
  public:
    PngWriter() {
        png_ = png_create_write_struct(PNG_LIBPNG_VER_STRING, &error_, OnPngError, OnPngWarning);
        if (png_) info_ = png_create_info_struct(png_);
    }
    ~PngWriter() { png_destroy_write_struct(&png_, &info_); }
    PngWriter(const PngWriter&) = delete;
    PngWriter& operator=(const PngWriter&) = delete;

    bool created() const { return png_ && info_; }
    Status error() const { return PngError(error_); }

    bool WriteHeader(PngSink* sink, int width, int height) {
        if (setjmp(png_jmpbuf(png_))) return false;
        png_set_write_fn(png_, sink, WriteToSink, FlushSink);
        // 8-bit RGBA, never interlaced, so each row can be written as soon as it is converted.
        png_set_IHDR(png_, info_, width, height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_set_compression_level(png_, kPngCompressionLevel);
        png_write_info(png_, info_);
        return true;
    }

    bool WriteRow(const uint8_t* rgba) {
        if (setjmp(png_jmpbuf(png_))) return false;
        png_write_row(png_, rgba);
        return true;
    }

    bool Finish() {
        if (setjmp(png_jmpbuf(png_))) return false;
        // Writes the closing chunk; without it the output is not a complete PNG.
        png_write_end(png_, nullptr);
        return true;
    }

  private:
    PngErrorState error_;
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
};

// Reads B, G, R from the first three bytes of each pixel and steps by bytesPerPixel, so Bgr24 and
// Bgra32 both work, and every alpha becomes 255.
void ToOpaqueRgba(const uint8_t* in, int bytesPerPixel, int width, uint8_t* rgba) {
    for (int x = 0; x < width; ++x, in += bytesPerPixel, rgba += 4) {
        rgba[0] = in[2];
        rgba[1] = in[1];
        rgba[2] = in[0];
        rgba[3] = 255;
    }
}

Status EncodePngTo(const RasterImage& image, PngSink* sink) {
    if (image.empty()) return EmptyPictureEncodeError();
    PngWriter writer;
    if (!writer.created()) return Status::Error(kMemoryFailureMessage);
    // One RGBA row buffer is reused for every row.
    std::vector<uint8_t> rgba(static_cast<size_t>(image.width()) * 4);
    if (!writer.WriteHeader(sink, image.width(), image.height())) return writer.error();
    for (int y = 0; y < image.height(); ++y) {
        ToOpaqueRgba(image.row(y), image.bytesPerPixel(), image.width(), rgba.data());
        if (!writer.WriteRow(rgba.data())) return writer.error();
    }
    if (!writer.Finish()) return writer.error();
    return Status::Ok();
}

}  // namespace

Result<RasterImage> DecodePng(const uint8_t* data, size_t size, const PictureLimits& limits) {
    return DecodePngAs(data, size, limits, false);
}

Result<RasterImage> DecodePngWithAlpha(const uint8_t* data, size_t size,
                                       const PictureLimits& limits) {
    return DecodePngAs(data, size, limits, true);
}

Result<RasterImage> ReadPng(const std::string& path, const PictureLimits& limits) {
    return DecodePictureFile(
        path, MaxPictureFileBytes(limits),
        [&](const uint8_t* data, size_t size) { return DecodePng(data, size, limits); });
}

Result<RasterImage> ReadPngWithAlpha(const std::string& path, const PictureLimits& limits) {
    return DecodePictureFile(
        path, MaxPictureFileBytes(limits),
        [&](const uint8_t* data, size_t size) { return DecodePngWithAlpha(data, size, limits); });
}

Result<std::vector<uint8_t>> EncodePng(const RasterImage& image) {
    std::vector<uint8_t> bytes;
    // The encoder appends to bytes, which is returned only when encoding succeeded.
    PngSink sink{&bytes, nullptr};
    Status status = EncodePngTo(image, &sink);
    if (!status) return status;
    return bytes;
}

Status WritePngToStream(const RasterImage& image, std::FILE* stream) {
    PngSink sink{nullptr, stream};
    // writeError is tested before status: a failed write also makes status an error, but its text
    // would be libpng's "write failed" rather than the system's reason.
    Status status = EncodePngTo(image, &sink);
    // A failed write says why, as the system reports it (a full disk, ...).
    if (sink.writeError != 0)
        return Status::Error(std::string(std::strerror(sink.writeError)) + ".");
    // Flushing happens only after a successful encode; errno is read straight after fflush fails.
    if (status && std::fflush(stream) != 0)
        return Status::Error(std::string(std::strerror(errno)) + ".");
    return status;
}

Status WritePng(const RasterImage& image, const std::string& path) {
    // An empty image is refused before WriteStreamAtomically is called.
    if (image.empty()) return EmptyPictureEncodeError();
    return WriteStreamAtomically(path, [&](std::FILE* file) {
        Status status = WritePngToStream(image, file);
        // Stream errors gain the path as a prefix, as in: Cannot write "a.png": No space left on
        // device.
        if (!status) return Status::Error("Cannot write \"" + path + "\": " + status.message());
        return status;
    });
}

}  // namespace bv
