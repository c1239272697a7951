/*
 * Holds the checks and the grey plane shared by the ink kernels. CheckSlots tests slots 1 to 5
 * against their ranges, and CheckBgr24 tests the pixel format; each returns an error whose message
 * starts with the kernel's name. LuminancePlane computes one grey byte per pixel, with the rows
 * spread over parallel workers.
 */
#include "kernels/ink_common.h"

#include "core/grey.h"
#include "core/parallel_rows.h"

namespace bv::ink_detail {

namespace {
constexpr int kLevelMax = 255;
constexpr int kStrokeLengthMax = 100;

bool InRange(int v, int hi) {
    return v >= 0 && v <= hi;
}
}  // namespace

Status CheckSlots(const SlotValues& slots, const char* kernel) {
    // Slot 3 is the only slot capped at 100; a negative value in any slot fails.
    if (InRange(slots[1], kLevelMax) && InRange(slots[2], kLevelMax) &&
        InRange(slots[3], kStrokeLengthMax) && InRange(slots[4], kLevelMax) &&
        InRange(slots[5], kLevelMax))
        return Status::Ok();
    return Status::Error(std::string(kernel) +
                         ": the slot values must lie in 0..255 (slot 3 in 0..100).");
}

Status CheckBgr24(const RasterImage& img, const char* kernel, const char* what) {
    if (img.format() == PixelFormat::Bgr24) return Status::Ok();
    return Status::Error(std::string(kernel) + " needs a 24-bit " + what + " picture.");
}

std::vector<uint8_t> LuminancePlane(const RasterImage& src) {
    const int w = src.width();
    // Holds w * height bytes, so row y starts at offset y * w.
    std::vector<uint8_t> lum(static_cast<size_t>(w) * src.height());
    ParallelRows(0, src.height(), w, [&](int y) {
        const uint8_t* p = src.row(y);
        uint8_t* out = lum.data() + static_cast<size_t>(y) * w;
        // p steps three bytes per pixel, so src must be a three-byte format; nothing here checks
        // it.
        for (int x = 0; x < w; ++x, p += 3) out[x] = static_cast<uint8_t>(GreyLuma(p));
    });
    return lum;
}

}  // namespace bv::ink_detail
