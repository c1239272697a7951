#pragma once
// The dots-per-inch value carried in the JFIF segment of a JPEG file.

#include <cstdint>
#include <string>

#include "core/status.h"

namespace bv {

constexpr int kDefaultJpegDpi = 300;
constexpr int kMinJpegDpi = 72;
constexpr int kMaxJpegDpi = 2400;
// Only this many bytes at the start of a file are searched for the JFIF marker.
constexpr size_t kJfifSearchLength = 50;

// Offset of the "J" of "JFIF\0" within the first 50 bytes, with room for the
// density fields after it; -1 when there is none.
int FindJfifMarker(const uint8_t* data, size_t size);

// The horizontal density of the JFIF segment whatever its units (dots per
// centimetre are taken as dots per inch): below 72 gives 300, then clamped to
// 72..2400. Without a JFIF segment, or when the file cannot be read: 300.
int ReadJpegDensity(const std::string& path);
int JpegDensityFromBytes(const uint8_t* data, size_t size);

// Sets units 1 (dots per inch) and both densities to dpi (big-endian). Without a
// JFIF segment nothing is changed and Ok is returned; dpi must fit 1..65535.
// The file is patched in place: the five bytes lie within its first 57 bytes, in
// its first disk sector, and go out in a single write, so a crash leaves either
// the old or the new values and the file keeps its identity (links, owner, mode).
Status WriteJpegDensity(const std::string& path, int dpi);
// The same on bytes in memory; false when there is no JFIF segment.
bool PatchJpegDensity(uint8_t* data, size_t size, int dpi);

}  // namespace bv
