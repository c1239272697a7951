/*
 * Checks add-text settings against their ranges and turns unset values into the defaults that
 * drawing uses. The Effective functions do not validate, so callers run ValidateTextSettings first
 * to keep out-of-range values away from drawing.
 */
#include "finishing/text_settings.h"

namespace bv {

// Each check lets kTextUnset pass before testing the range. For example, a font size of -1 is
// accepted, while -2, 0 and 501 are refused.
Status ValidateTextSettings(const TextSettings& s) {
    if (s.anchor != kTextUnset && (s.anchor < 0 || s.anchor >= kTextAnchorCount))
        return Status::Error("the text anchor must be 0 to 9, not " + std::to_string(s.anchor));
    if (s.fontSize != kTextUnset && (s.fontSize < 1 || s.fontSize > kMaxTextPointSize))
        return Status::Error("the font size must be 1 to " + std::to_string(kMaxTextPointSize) +
                             " points, not " + std::to_string(s.fontSize));
    if (s.colour != kTextUnset && (s.colour < 0 || s.colour > static_cast<int>(kWhite)))
        return Status::Error("the text colour must be a 24-bit colour, not " +
                             std::to_string(s.colour));
    // Opacity has no unset value, so -1 is refused here like any other value outside 0..255.
    if (s.opacity < 0 || s.opacity > kOpaqueText)
        return Status::Error("the text opacity must be 0 to 255, not " + std::to_string(s.opacity));
    if (s.fontName.empty()) return Status::Error("the font name is empty");
    // An empty text passes; only a carriage return or a line feed anywhere in it is refused.
    if (s.text.find_first_of("\r\n") != std::string::npos)
        return Status::Error("the text must be a single line");
    return Status::Ok();
}

int EffectiveTextPointSize(const TextSettings& s) {
    return s.fontSize == kTextUnset ? kDefaultTextPointSize : s.fontSize;
}

int EffectiveTextAnchor(const TextSettings& s) {
    return s.anchor == kTextUnset ? kDefaultTextAnchor : s.anchor;
}

Colour EffectiveTextColour(const TextSettings& s) {
    return s.colour == kTextUnset ? kWhite : static_cast<Colour>(s.colour);
}

}  // namespace bv
