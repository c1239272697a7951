/*
 * Converts the frame and text settings between their stored form and the finishing steps'
 * settings. Reading checks each stored frame value against its range, and each stored text value
 * through the overlay's validation, falling back field by field, so one bad value does not discard
 * the rest. Writing copies the fields back, with colours masked to 24 bits and margins and
 * spacings written as decimal text, forms the reading side accepts again.
 */
#include "document/finishing_settings.h"

#include <algorithm>
#include <optional>
#include <string>

namespace bv {

namespace {

// Five digits keep std::stoi within int range, and the digit check means it cannot throw.
constexpr size_t kMaxTypedDigits = 5;

// A margin or spacing as typed: up to five decimal digits within [low, high].
std::optional<int> TypedNumber(const std::string& text, int low, int high) {
    // Example: "007" gives 7, while "-5", "12a" and "123456" give nothing, so the caller's default
    // stays.
    if (text.empty() || text.size() > kMaxTypedDigits) return std::nullopt;
    if (!std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    const int value = std::stoi(text);
    if (value < low || value > high) return std::nullopt;
    return value;
}

int InRangeOr(int value, int low, int high, int fallback) {
    return value >= low && value <= high ? value : fallback;
}

Colour StoredColour(int stored, Colour fallback) {
    // Only 24-bit RGB values are taken; a negative number or one above 0xFFFFFF keeps the
    // fallback.
    return stored >= 0 && stored <= 0xFFFFFF ? static_cast<Colour>(stored) : fallback;
}

}  // namespace

FrameSettings FrameSettingsFromStored(const FrameWindowSettings& stored) {
    FrameSettings f;
    // A negative index (nothing chosen yet) is kept: it draws a margin only.
    f.kind = stored.frameIndex < kFrameKindCount ? stored.frameIndex : f.kind;
    f.fillColour = StoredColour(stored.fillColour, f.fillColour);
    f.lineColour = StoredColour(stored.lineColour, f.lineColour);
    f.margin = TypedNumber(stored.marginText, kMinFrameMargin, kMaxFrameMargin).value_or(f.margin);
    f.panelSpacing = TypedNumber(stored.panelSpacingText, kMinPanelSpacing, kMaxPanelSpacing)
                         .value_or(f.panelSpacing);
    // Frame numbers count from 1: anything outside 1 to the count falls back to 1, and tints
    // outside the symmetric range fall back to 0.
    f.realisticNumber = InRangeOr(stored.realisticFrame, 1, kRealisticFrameCount, 1);
    f.colouredNumber = InRangeOr(stored.colouredFrame, 1, kColouredFrameCount, 1);
    f.hiddenNumber = InRangeOr(stored.unusedFrame, 1, 5, 1);
    f.redTint = InRangeOr(stored.redTint, -kMaxFrameTint, kMaxFrameTint, 0);
    f.greenTint = InRangeOr(stored.greenTint, -kMaxFrameTint, kMaxFrameTint, 0);
    f.blueTint = InRangeOr(stored.blueTint, -kMaxFrameTint, kMaxFrameTint, 0);
    return f;
}

void StoreFrameSettings(const FrameSettings& frames, FrameWindowSettings& stored) {
    stored.frameIndex = frames.kind;
    stored.realisticFrame = frames.realisticNumber;
    stored.colouredFrame = frames.colouredNumber;
    stored.unusedFrame = frames.hiddenNumber;
    stored.redTint = frames.redTint;
    stored.greenTint = frames.greenTint;
    stored.blueTint = frames.blueTint;
    // Masked to 24 bits so StoredColour accepts the value when it is read back.
    stored.fillColour = static_cast<int>(frames.fillColour & 0xFFFFFF);
    stored.lineColour = static_cast<int>(frames.lineColour & 0xFFFFFF);
    // Written as decimal text for TypedNumber, so a margin within range and of at most five digits
    // reads back unchanged.
    stored.marginText = std::to_string(frames.margin);
    stored.panelSpacingText = std::to_string(frames.panelSpacing);
}

TextSettings TextSettingsFromStored(const TextWindowSettings& stored, const TextSettings& current) {
    // Starts from current so that fields which are not stored keep its values.
    TextSettings t = current;
    // An empty stored font name means the default font; the style flags are taken as stored,
    // without checks.
    t.fontName = stored.fontName.empty() ? std::string(kDefaultFontName) : stored.fontName;
    t.style = {stored.style.bold, stored.style.italic, stored.style.underline,
               stored.style.strikeout};
    // candidate holds all the stored values; t takes them over one field at a time below.
    TextSettings candidate = t;
    candidate.text = stored.text;
    candidate.anchor = stored.anchor;
    candidate.x = stored.x;
    candidate.y = stored.y;
    candidate.fontSize = stored.fontSize;
    candidate.colour = stored.colour;
    // Each stored number is taken only when the overlay accepts it.
    auto accept = [&](auto TextSettings::*field) {
        // Each probe changes one field of t as it stands, so a field is validated together with
        // the stored values already accepted, and the order of the calls below matters.
        TextSettings probe = t;
        probe.*field = candidate.*field;
        if (ValidateTextSettings(probe).ok()) t.*field = candidate.*field;
    };
    accept(&TextSettings::text);
    accept(&TextSettings::anchor);
    accept(&TextSettings::x);
    accept(&TextSettings::y);
    accept(&TextSettings::fontSize);
    accept(&TextSettings::colour);
    return t;
}

void StoreTextSettings(const TextSettings& text, TextWindowSettings& stored) {
    stored.text = text.text;
    stored.anchor = text.anchor;
    stored.x = text.x;
    stored.y = text.y;
    stored.fontName = text.fontName;
    stored.fontSize = text.fontSize;
    stored.style = {text.style.bold, text.style.italic, text.style.underline, text.style.strikeout};
    stored.colour = text.colour;
}

}  // namespace bv
