/*
 * Checks a FrameSettings against its ranges and maps frame numbers to picture numbers, asset file
 * names and the English texts of the frame list. ValidateFrameSettings runs a table of range
 * checks in order and returns the first failure, so a call reports at most one bad value. The
 * picture lookups fall back to picture 1 for a number out of range.
 */
#include "finishing/frame_settings.h"

#include <array>
#include <cstdio>

namespace bv {

namespace {

// Both ends are inclusive, and the message names the range: a margin of 6000 gives "The frame
// margin must be 0 to 5000, not 6000".
Status CheckRange(const char* what, int value, int lo, int hi) {
    if (value >= lo && value <= hi) return Status::Ok();
    return Status::Error(std::string(what) + " must be " + std::to_string(lo) + " to " +
                         std::to_string(hi) + ", not " + std::to_string(value));
}

// Pictures of the coloured frames 1..5.
constexpr std::array<int, kColouredFrameCount> kColouredPictures = {1, 2, 13, 6, 7};

constexpr std::array<std::string_view, kFrameKindCount> kFrameNames = {
    "Simple frame",        "Lined frame",  "Realistic frame", "Colored frame",
    "Horizontal triptych", "Brushstrokes", "Custom frame"};

}  // namespace

Status ValidateFrameSettings(const FrameSettings& s) {
    // The kind may also be -1 (nothing selected) besides 0..6, and the hidden number is held to
    // the coloured frame count, 1..5.
    const struct {
        const char* what;
        int value, lo, hi;
    } checks[] = {
        {"The frame kind", s.kind, -1, kFrameKindCount - 1},
        {"The frame margin", s.margin, kMinFrameMargin, kMaxFrameMargin},
        {"The realistic frame number", s.realisticNumber, 1, kRealisticFrameCount},
        {"The coloured frame number", s.colouredNumber, 1, kColouredFrameCount},
        {"The red tint", s.redTint, -kMaxFrameTint, kMaxFrameTint},
        {"The green tint", s.greenTint, -kMaxFrameTint, kMaxFrameTint},
        {"The blue tint", s.blueTint, -kMaxFrameTint, kMaxFrameTint},
        {"The panel spacing", s.panelSpacing, kMinPanelSpacing, kMaxPanelSpacing},
        {"The hidden frame number", s.hiddenNumber, 1, kColouredFrameCount},
    };
    for (const auto& c : checks)
        if (Status st = CheckRange(c.what, c.value, c.lo, c.hi); !st.ok()) return st;
    // Both colours are tested at once through their bitwise OR against kWhite.
    if ((s.fillColour | s.lineColour) > kWhite)
        return Status::Error("A frame colour must be a 24-bit colour");
    return Status::Ok();
}

int RealisticFramePicture(int n) {
    return n >= 1 && n <= kRealisticFrameCount ? n : 1;
}

int ColouredFramePicture(int n) {
    // Coloured frame n takes the n-th entry of kColouredPictures, so coloured frame 3 shows
    // picture 13, while realistic frame n is simply picture n.
    return n >= 1 && n <= kColouredFrameCount ? kColouredPictures[n - 1] : 1;
}

std::string FramePictureAssetName(int picture) {
    char name[32];
    // %02d pads to two digits, so picture 7 gives "frames/frame07.jpg"; snprintf truncates to the
    // 32-byte buffer.
    std::snprintf(name, sizeof name, "frames/frame%02d.jpg", picture);
    return name;
}

std::string_view EnglishFrameName(int kind) {
    // Kind -1, the unselected list, also gives the empty view.
    return kind >= 0 && kind < kFrameKindCount ? kFrameNames[kind] : std::string_view();
}

bool IsNumber(std::string_view text) {
    // An empty text has no character to reject and passes; signs, spaces and decimal points fail.
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

}  // namespace bv
