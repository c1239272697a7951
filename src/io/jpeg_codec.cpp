#include "io/jpeg_codec.h"

// clang-format off
#include <cstdio>
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <new>

#include "io/atomic_file.h"
#include "io/codec_support.h"

namespace bv {

namespace {

constexpr int kMinQuality = 1;
constexpr int kMaxQuality = 100;
constexpr int kMaxDensity = 65535;
constexpr int kCmykChannels = 4;

// libjpeg calls error_exit on a fatal error and would end the process by default;
// ours keeps the text and jumps back to the setjmp of the running phase.
struct JpegErrorManager {
    jpeg_error_mgr pub;
    jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void OnJpegError(j_common_ptr cinfo) {
    auto* manager = reinterpret_cast<JpegErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, manager->message);
    longjmp(manager->jump, 1);
}

// libjpeg-turbo reports scan data that ends early or is corrupt only as a
// warning and fills the missing part with grey; such a file is refused. Other
// warnings (extraneous bytes between markers and the like) leave a usable picture.
bool ScanDataBroken(int code) {
    return code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER || code == JWRN_MUST_RESYNC ||
           code == JWRN_HUFF_BAD_CODE;
}

void OnJpegMessage(j_common_ptr cinfo, int level) {
    if (level < 0 && ScanDataBroken(cinfo->err->msg_code)) OnJpegError(cinfo);
}

void InstallErrorManager(JpegErrorManager& manager) {
    jpeg_std_error(&manager.pub);
    manager.pub.error_exit = OnJpegError;
    manager.pub.emit_message = OnJpegMessage;
    manager.message[0] = '\0';
}

Status JpegError(const JpegErrorManager& manager) {
    return Status::Error(std::string("JPEG error: ") + manager.message);
}

// ---- decoding ----

// The methods that call libjpeg each hold their own setjmp and keep only
// trivially destructible locals, so a jump skips no destructor.
class JpegDecoder {
  public:
    explicit JpegDecoder(const PictureLimits& limits) : limits_(limits) {
        InstallErrorManager(error_);
        cinfo_.err = &error_.pub;
    }
    ~JpegDecoder() {
        if (created_) jpeg_destroy_decompress(&cinfo_);
    }
    JpegDecoder(const JpegDecoder&) = delete;
    JpegDecoder& operator=(const JpegDecoder&) = delete;

    Status error() const {
        // libjpeg's own refusal of a side over 65500 is phrased like ours.
        if (error_.pub.msg_code == JERR_IMAGE_TOO_BIG && cinfo_.image_width > 0) {
            Status size = CheckPictureSize(cinfo_.image_width, cinfo_.image_height, limits_);
            if (!size) return size;
        }
        return JpegError(error_);
    }

    bool ReadHeader(const uint8_t* data, size_t size) {
        if (setjmp(error_.jump)) return false;
        jpeg_create_decompress(&cinfo_);
        created_ = true;
        jpeg_mem_src(&cinfo_, data, static_cast<unsigned long>(size));
        jpeg_read_header(&cinfo_, TRUE);
        return true;
    }

    bool isCmyk() const {
        return cinfo_.jpeg_color_space == JCS_CMYK || cinfo_.jpeg_color_space == JCS_YCCK;
    }
    // Adobe writes CMYK inverted: 255 means no ink.
    bool invertedCmyk() const { return cinfo_.saw_Adobe_marker; }
    int width() const { return static_cast<int>(cinfo_.image_width); }

    // Whether the file is long enough for its picture. Every MCU holds a block
    // at least, and a Huffman-coded scan spends one bit at least on the DC value
    // of every block (the sequential code, and the first DC scan of a
    // progressive file): a file of N bytes holds at most 8 N MCUs. Arithmetic
    // coding has no such floor and is held to the size limits only.
    bool LongEnoughFor(size_t size) const {
        if (cinfo_.arith_code) return true;
        const uint64_t mcuWidth = uint64_t{DCTSIZE} * std::max(cinfo_.max_h_samp_factor, 1);
        const uint64_t mcuHeight = uint64_t{DCTSIZE} * std::max(cinfo_.max_v_samp_factor, 1);
        const uint64_t mcus = ((cinfo_.image_width + mcuWidth - 1) / mcuWidth) *
                              ((cinfo_.image_height + mcuHeight - 1) / mcuHeight);
        return mcus <= uint64_t{size} * 8;
    }
    int height() const { return static_cast<int>(cinfo_.image_height); }

    bool Start() {
        if (setjmp(error_.jump)) return false;
        cinfo_.out_color_space = isCmyk() ? JCS_CMYK : JCS_EXT_BGR;
        jpeg_start_decompress(&cinfo_);
        return true;
    }

    // Scanlines go straight into the picture, or through cmykRow when converting.
    bool ReadRows(RasterImage* image, uint8_t* cmykRow) {
        if (setjmp(error_.jump)) return false;
        while (cinfo_.output_scanline < cinfo_.output_height) {
            const int y = static_cast<int>(cinfo_.output_scanline);
            JSAMPROW target = cmykRow ? cmykRow : image->row(y);
            jpeg_read_scanlines(&cinfo_, &target, 1);
            if (cmykRow) CmykRowToBgr(cmykRow, image->row(y));
        }
        jpeg_finish_decompress(&cinfo_);
        return true;
    }

  private:
    void CmykRowToBgr(const uint8_t* cmyk, uint8_t* bgr) const {
        const bool inverted = invertedCmyk();
        for (int x = 0; x < width(); ++x, cmyk += kCmykChannels, bgr += 3) {
            const int k = inverted ? cmyk[3] : 255 - cmyk[3];
            for (int c = 0; c < 3; ++c) {
                const int ink = inverted ? cmyk[c] : 255 - cmyk[c];
                bgr[2 - c] = static_cast<uint8_t>((ink * k + 127) / 255);
            }
        }
    }

    PictureLimits limits_;
    JpegErrorManager error_{};
    jpeg_decompress_struct cinfo_{};
    bool created_ = false;
};

// ---- encoding ----

// Owns the buffer libjpeg allocates for in-memory output.
struct MemoryDestination {
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    ~MemoryDestination() { std::free(buffer); }
};

class JpegEncoder {
  public:
    JpegEncoder() {
        InstallErrorManager(error_);
        cinfo_.err = &error_.pub;
    }
    ~JpegEncoder() {
        if (created_) jpeg_destroy_compress(&cinfo_);
    }
    JpegEncoder(const JpegEncoder&) = delete;
    JpegEncoder& operator=(const JpegEncoder&) = delete;

    Status error() const { return JpegError(error_); }

    bool Create(std::FILE* file, MemoryDestination* memory) {
        if (setjmp(error_.jump)) return false;
        jpeg_create_compress(&cinfo_);
        created_ = true;
        if (file) {
            jpeg_stdio_dest(&cinfo_, file);
        } else {
            jpeg_mem_dest(&cinfo_, &memory->buffer, &memory->size);
        }
        return true;
    }

    bool Encode(const RasterImage& image, int quality, int dpi) {
        if (setjmp(error_.jump)) return false;
        cinfo_.image_width = static_cast<JDIMENSION>(image.width());
        cinfo_.image_height = static_cast<JDIMENSION>(image.height());
        cinfo_.input_components = image.bytesPerPixel();
        cinfo_.in_color_space = image.format() == PixelFormat::Bgr24 ? JCS_EXT_BGR : JCS_EXT_BGRX;
        jpeg_set_defaults(&cinfo_);
        jpeg_set_quality(&cinfo_, quality, TRUE);
        cinfo_.write_JFIF_header = TRUE;
        if (dpi > 0) {
            cinfo_.density_unit = 1;
            cinfo_.X_density = static_cast<UINT16>(dpi);
            cinfo_.Y_density = static_cast<UINT16>(dpi);
        }
        jpeg_start_compress(&cinfo_, TRUE);
        while (cinfo_.next_scanline < cinfo_.image_height) {
            // libjpeg takes non-const rows but only reads them.
            JSAMPROW row = const_cast<uint8_t*>(image.row(static_cast<int>(cinfo_.next_scanline)));
            jpeg_write_scanlines(&cinfo_, &row, 1);
        }
        jpeg_finish_compress(&cinfo_);
        return true;
    }

  private:
    JpegErrorManager error_{};
    jpeg_compress_struct cinfo_{};
    bool created_ = false;
};

Status CheckEncodeSettings(const RasterImage& image, int quality, int dpi) {
    if (image.empty()) return EmptyPictureEncodeError();
    if (quality < kMinQuality || quality > kMaxQuality) {
        return Status::Error("The JPEG quality must be between 1 and 100 (got " +
                             std::to_string(quality) + ").");
    }
    if (dpi < 0 || dpi > kMaxDensity) {
        return Status::Error("The JPEG density must be between 1 and 65535 dots per inch (got " +
                             std::to_string(dpi) + ").");
    }
    return Status::Ok();
}

Status EncodeTo(const RasterImage& image, int quality, int dpi, std::FILE* file,
                MemoryDestination* memory) {
    JpegEncoder encoder;
    if (!encoder.Create(file, memory) || !encoder.Encode(image, quality, dpi)) {
        return encoder.error();
    }
    return Status::Ok();
}

}  // namespace

Result<RasterImage> DecodeJpeg(const uint8_t* data, size_t size, const PictureLimits& limits) {
    if (size == 0) return EmptyPictureDataError();
    JpegDecoder decoder(limits);
    if (!decoder.ReadHeader(data, size)) return decoder.error();
    Status fits = CheckPictureSize(decoder.width(), decoder.height(), limits);
    if (!fits) return fits;
    if (!decoder.LongEnoughFor(size))
        return Status::Error("JPEG error: the file is too short for a picture of " +
                             std::to_string(decoder.width()) + " x " +
                             std::to_string(decoder.height()) + " pixels");
    if (!decoder.Start()) return decoder.error();
    RasterImage image(decoder.width(), decoder.height());
    std::vector<uint8_t> cmykRow;
    if (decoder.isCmyk()) cmykRow.resize(static_cast<size_t>(decoder.width()) * kCmykChannels);
    if (!decoder.ReadRows(&image, cmykRow.empty() ? nullptr : cmykRow.data())) {
        return decoder.error();
    }
    return image;
}

Result<RasterImage> DecodeJpeg(const std::vector<uint8_t>& bytes, const PictureLimits& limits) {
    return DecodeJpeg(bytes.data(), bytes.size(), limits);
}

Result<RasterImage> ReadJpeg(const std::string& path, const PictureLimits& limits) {
    return DecodePictureFile(
        path, MaxPictureFileBytes(limits),
        [&](const uint8_t* data, size_t size) { return DecodeJpeg(data, size, limits); });
}

Result<std::vector<uint8_t>> EncodeJpeg(const RasterImage& image, int quality, int dpi) {
    Status settings = CheckEncodeSettings(image, quality, dpi);
    if (!settings) return settings;
    MemoryDestination memory;
    Status status = EncodeTo(image, quality, dpi, nullptr, &memory);
    if (!status) return status;
    return std::vector<uint8_t>(memory.buffer, memory.buffer + memory.size);
}

Status WriteJpeg(const RasterImage& image, const std::string& path, int quality, int dpi) {
    Status settings = CheckEncodeSettings(image, quality, dpi);
    if (!settings) return settings;
    return WriteStreamAtomically(path, [&](std::FILE* file) {
        Status status = EncodeTo(image, quality, dpi, file, nullptr);
        if (!status) return Status::Error("Cannot write \"" + path + "\": " + status.message());
        return status;
    });
}

}  // namespace bv
