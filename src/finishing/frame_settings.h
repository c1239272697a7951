#pragma once
// The frames window's settings: which of the seven frame kinds, its colours,
// margin, frame picture number, tint, panel spacing and auto-fit, with their
// defaults and ranges. FrameStep reads them; the settings file stores them.

#include <string>
#include <string_view>

#include "core/raster_image.h"
#include "core/status.h"

namespace bv {

// The frame list's entries, by index.
enum FrameKind : int {
    kSimpleFrame = 0,
    kLinedFrame = 1,
    kRealisticFrame = 2,
    kColouredFrame = 3,
    kTriptychFrame = 4,
    kBrushstrokesFrame = 5,
    kCustomFrame = 6,
};
inline constexpr int kFrameKindCount = 7;

inline constexpr int kMinFrameMargin = 0;
inline constexpr int kMaxFrameMargin = 5000;
inline constexpr int kDefaultFrameMargin = 150;
inline constexpr int kRealisticFrameCount = 12;
inline constexpr int kColouredFrameCount = 5;
inline constexpr int kMaxFrameTint = 255;
inline constexpr int kMinPanelSpacing = 0;
inline constexpr int kMaxPanelSpacing = 500;
inline constexpr int kDefaultPanelSpacing = 75;
inline constexpr int kFramePictureCount = 13;

struct FrameSettings {
    // The selected entry of the frame list; a negative index (nothing
    // selected yet) draws a margin only, like the simple frame.
    int kind = kLinedFrame;
    Colour fillColour = kBlack;  // FrameFillColour
    Colour lineColour = kWhite;  // FrameLineColour
    int margin = kDefaultFrameMargin;
    int realisticNumber = 1;  // 1..12
    int colouredNumber = 1;   // 1..5
    int redTint = 0;          // -255..255 each
    int greenTint = 0;
    int blueTint = 0;
    int panelSpacing = kDefaultPanelSpacing;
    bool autoFit = true;
    int hiddenNumber = 1;  // stored with the settings, never shown, draws nothing (1..5)
};

// Says which value is out of its range; Ok when all are in range.
Status ValidateFrameSettings(const FrameSettings& settings);

// The frame picture (1..13) of realistic frame n and of coloured frame n; a
// number outside 1..12 (1..5) takes picture 1.
int RealisticFramePicture(int n);
int ColouredFramePicture(int n);
// "frames/frame01.jpg" .. "frames/frame13.jpg".
std::string FramePictureAssetName(int picture);
inline constexpr std::string_view kCustomFrameAsset = "frames/custom_frame.png";
inline constexpr std::string_view kCheckerboardAsset = "ui/checkerboard.png";

// The English text of a frame list entry ("Simple frame", ...), empty outside 0..6.
std::string_view EnglishFrameName(int kind);

// True when every character is a decimal digit 0-9; also for an empty text.
bool IsNumber(std::string_view text);

}  // namespace bv
