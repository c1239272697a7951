#pragma once
// The add-text settings: what is written, in which font, where and how. Kept
// for the whole run and stored in the settings file; -1 marks an unset value
// that takes its default when the text is drawn.

#include <string>

#include "core/raster_image.h"
#include "core/status.h"

namespace bv {

inline constexpr int kTextUnset = -1;
inline constexpr int kDefaultTextPointSize = 12;
inline constexpr int kDefaultTextAnchor = 9;  // bottom right
inline constexpr int kMaxTextPointSize = 500;
inline constexpr int kOpaqueText = 255;
inline constexpr const char* kDefaultText = "Brushvale";
inline constexpr const char* kDefaultFontName = "Tahoma";

struct FontStyle {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeout = false;
    bool operator==(const FontStyle&) const = default;
};

// The nine anchors and the free position, as listed in the anchor box.
enum class TextAnchor {
    UserDefined = 0,
    TopLeft = 1,
    TopMiddle = 2,
    TopRight = 3,
    MiddleLeft = 4,
    Middle = 5,
    MiddleRight = 6,
    BottomLeft = 7,
    BottomMiddle = 8,
    BottomRight = 9,
};
inline constexpr int kTextAnchorCount = 10;

struct TextSettings {
    std::string text = kDefaultText;  // one line, UTF-8
    int anchor = kTextUnset;          // 0..9; unset is bottom right
    int x = kTextUnset;               // the free position, used with anchor 0
    int y = kTextUnset;
    std::string fontName = kDefaultFontName;  // a family name, resolved through fontconfig
    int fontSize = kTextUnset;                // points; unset is 12
    FontStyle style;
    int colour = kTextUnset;    // a Colour (red in the low byte); unset is white
    bool shadow = true;         // black copy one pixel right and down, drawn first
    int opacity = kOpaqueText;  // 0..255, 255 opaque
    bool operator==(const TextSettings&) const = default;
};

// Says what is wrong with a value out of its range (unset values are fine).
Status ValidateTextSettings(const TextSettings& settings);

// The values drawing uses, with the defaults of unset ones applied.
int EffectiveTextPointSize(const TextSettings& settings);
int EffectiveTextAnchor(const TextSettings& settings);
Colour EffectiveTextColour(const TextSettings& settings);

}  // namespace bv
