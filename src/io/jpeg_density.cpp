/*
 * Reads and rewrites the density stored in a JPEG's JFIF segment without decoding the picture.
 * FindJfifMarker looks for the JFIF identifier within the first kJfifSearchLength bytes and
 * accepts it only when the density fields after it are present. The readers turn those bytes into
 * a dpi within kMinJpegDpi..kMaxJpegDpi. The writers overwrite the units and both densities in
 * place, either in a buffer or in a file with pwrite and fsync.
 */
#include "io/jpeg_density.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace bv {

namespace {

constexpr uint8_t kJfifMarker[] = {'J', 'F', 'I', 'F', 0};
// After "JFIF\0" come two version bytes, then the units at 7 and the densities at 8 and 10.
constexpr size_t kUnitsOffset = 7;    // from the "J"
constexpr size_t kDensityOffset = 8;  // horizontal, then vertical at + 2
// The patch is the units byte plus two big-endian 16-bit densities.
constexpr size_t kDensityPatchLength = 5;
// Long enough to hold an identifier found at the last searchable position together with its
// density fields.
constexpr size_t kHeaderReadLength = kJfifSearchLength + kDensityOffset + 4;
constexpr uint8_t kUnitsDotsPerInch = 1;
constexpr int kMaxStoredDensity = 65535;

// Reads up to length bytes from offset 0, retrying short reads.
ssize_t ReadStart(int fd, uint8_t* out, size_t length) {
    size_t done = 0;
    while (done < length) {
        // pread at an explicit offset leaves the file position alone. EINTR is retried, and end of
        // file stops early with what has been read.
        const ssize_t got = pread(fd, out + done, length - done, static_cast<off_t>(done));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return -1;
        if (got == 0) break;
        done += static_cast<size_t>(got);
    }
    return static_cast<ssize_t>(done);
}

// Both densities get the same big-endian value. For example, 300 dpi gives the bytes 1, 1, 44, 1,
// 44.
void FillPatch(uint8_t* patch, int dpi) {
    patch[0] = kUnitsDotsPerInch;
    patch[1] = patch[3] = static_cast<uint8_t>(dpi >> 8);
    patch[2] = patch[4] = static_cast<uint8_t>(dpi & 0xFF);
}

Status FileError(const std::string& path, int error) {
    return Status::Error("Cannot write the density of \"" + path + "\": " + std::strerror(error) +
                         ".");
}

}  // namespace

// Returns the offset of the first identifier, or -1. A match whose density bytes run past size
// gives -1 instead of continuing the search.
int FindJfifMarker(const uint8_t* data, size_t size) {
    const size_t searched = std::min(size, kJfifSearchLength);
    const size_t needed = kDensityOffset + 4;  // the density fields must be present
    for (size_t p = 0; p + sizeof kJfifMarker <= searched; ++p) {
        if (std::memcmp(data + p, kJfifMarker, sizeof kJfifMarker) == 0) {
            return p + needed <= size ? static_cast<int>(p) : -1;
        }
    }
    return -1;
}

int JpegDensityFromBytes(const uint8_t* data, size_t size) {
    const int p = FindJfifMarker(data, size);
    if (p < 0) return kDefaultJpegDpi;
    const uint8_t* density = data + p + kDensityOffset;
    // The horizontal density alone gives the result. For example, the bytes 0x00 0x48 give 72.
    int dpi = (density[0] << 8) | density[1];
    // A value below the minimum, such as 0, becomes the default instead of being raised to the
    // minimum.
    if (dpi < kMinJpegDpi) dpi = kDefaultJpegDpi;
    return std::clamp(dpi, kMinJpegDpi, kMaxJpegDpi);
}

int ReadJpegDensity(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    // A failure to open or read gives the default, not an error.
    if (fd < 0) return kDefaultJpegDpi;
    uint8_t header[kHeaderReadLength];
    const ssize_t got = ReadStart(fd, header, sizeof header);
    close(fd);
    return got <= 0 ? kDefaultJpegDpi : JpegDensityFromBytes(header, static_cast<size_t>(got));
}

bool PatchJpegDensity(uint8_t* data, size_t size, int dpi) {
    const int p = FindJfifMarker(data, size);
    // The data stays untouched when there is no JFIF segment or dpi does not fit 16 bits.
    if (p < 0 || dpi < 1 || dpi > kMaxStoredDensity) return false;
    FillPatch(data + p + kUnitsOffset, dpi);
    return true;
}

Status WriteJpegDensity(const std::string& path, int dpi) {
    if (dpi < 1 || dpi > kMaxStoredDensity) {
        return Status::Error("The density must be between 1 and 65535 dots per inch (got " +
                             std::to_string(dpi) + ").");
    }
    const int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return FileError(path, errno);
    uint8_t header[kHeaderReadLength];
    const ssize_t got = ReadStart(fd, header, sizeof header);
    const int p = got < 0 ? -1 : FindJfifMarker(header, static_cast<size_t>(got));
    // A file without a JFIF segment is left as it is and reported as success.
    if (got < 0 || p < 0) {
        // errno is saved before close, which may change it.
        const int error = errno;
        close(fd);
        return got < 0 ? FileError(path, error) : Status::Ok();
    }
    uint8_t patch[kDensityPatchLength];
    FillPatch(patch, dpi);
    const off_t at = static_cast<off_t>(p + kUnitsOffset);
    ssize_t written;
    do {
        written = pwrite(fd, patch, sizeof patch, at);
    } while (written < 0 && errno == EINTR);
    bool ok = written == static_cast<ssize_t>(sizeof patch);
    // A short write sets no errno of its own, so it is reported as EIO.
    int error = ok ? 0 : (written < 0 ? errno : EIO);
    // fsync makes the in-place change reach the disk before success is reported.
    if (ok && fsync(fd) != 0) {
        ok = false;
        error = errno;
    }
    close(fd);
    return ok ? Status::Ok() : FileError(path, error);
}

}  // namespace bv
