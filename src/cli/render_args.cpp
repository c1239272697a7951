/*
 * Turns the render options' text into settings on DrawingParameters in a fixed order: the
 * parameter file, then the style, then the slots, then the finishing options, the MAX button and
 * the three boxes. Slots come after the style because their ranges depend on the selected code.
 * Each step returns on its first error, so params may keep the changes made by earlier steps.
 */
#include "cli/render_args.h"

#include "cli/frame_args.h"
#include "cli/parse_number.h"
#include "cli/style_texts.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <sstream>
#include <vector>

#include "document/parameter_file.h"
#include "styles/finishing_tail.h"

namespace bv::cli {

namespace {

// Lowercases and drops trailing blanks only, so "AbC  " becomes "abc", while a leading blank still
// makes a name differ.
std::string Normalised(const std::string& text) {
    std::string out;
    for (unsigned char c : text) out.push_back(static_cast<char>(std::tolower(c)));
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

// All five values are parsed and range-checked before any is set, so a bad value leaves the slots
// as they were.
Status ApplySlots(const std::string& text, DrawingParameters& params) {
    std::vector<std::string> parts;
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, ',');) parts.push_back(part);
    if (parts.size() != kSlotCount)
        return Status::Error("--slots takes five values S1,S2,S3,S4,S5, not '" + text + "'");
    std::array<int, kSlotCount> values{};
    for (int k = 1; k <= kSlotCount; ++k) {
        int& value = values[k - 1];
        if (!ParseWholeNumber(parts[k - 1], value))
            return Status::Error("--slots: slot " + std::to_string(k) + " is not a whole number");
        // The range is that of the style selected at this point.
        const SlotRange range = params.Range(k);
        if (value < range.min || value > range.max)
            return Status::Error("--slots: slot " + std::to_string(k) + " of style " +
                                 std::to_string(params.code()) + " must be " +
                                 std::to_string(range.min) + " to " + std::to_string(range.max));
    }
    // Slot 5 first, so that a coupling that holds while setting (a slot kept
    // at most a later one) judges the lower slot against the new upper one.
    for (int k = kSlotCount; k >= 1; --k) params.SetSlot(k, values[k - 1]);
    return Status::Ok();
}

}  // namespace

Result<StyleCode> ResolveStyle(const std::string& text) {
    int code = 0;
    // A number is always taken as a code, never as a name; "-1" or a code past the last gives the
    // unknown-style error with the range.
    if (ParseWholeNumber(text, code)) {
        if (!IsStyleCode(code))
            return Status::Error("unknown style " + text + " (codes are 0 to " +
                                 std::to_string(kStyleCount - 1) + ")");
        return code;
    }
    const std::string wanted = Normalised(text);
    // The first code whose normalised English name equals the normalised text wins.
    for (int c = 0; c < kStyleCount; ++c)
        if (Normalised(EnglishStyleName(c)) == wanted) return c;
    return Status::Error("unknown style '" + text + "' (see brushvale-cli styles)");
}

Status NamingTheFile(const Status& loadFailure, const std::string& path) {
    // Only an exact match of the not-found message is changed; other failures pass through as they
    // are.
    if (loadFailure.message() == kFileNotFoundMessage)
        return Status::Error(std::string(kFileNotFoundMessage) + ": \"" + path + "\".");
    return loadFailure;
}

Status ApplyRenderOptions(const RenderOptions& options, DrawingParameters& params) {
    if (!options.params.empty())
        if (Status s = LoadParameterFileInto(options.params, params); !s.ok())
            return NamingTheFile(s, options.params);
    // With a file and no --style, the file's selection stands; with neither, kDefaultRenderStyle
    // is selected.
    if (!options.style.empty() || options.params.empty()) {
        Result<StyleCode> code = options.style.empty() ? Result<StyleCode>(kDefaultRenderStyle)
                                                       : ResolveStyle(options.style);
        if (!code.ok()) return code.status();
        params.SelectCode(*code);
    }
    if (!options.slots.empty())
        if (Status s = ApplySlots(options.slots, params); !s.ok()) return s;

    // Soften and the three boxes below are always written, so false here clears a value the file
    // had set.
    params.finishing.softenEdges = options.soften;
    if (options.texture) {
        // Indexes run from 0 to kPaperTextureCount minus one.
        if (*options.texture < 0 || *options.texture >= kPaperTextureCount)
            return Status::Error("--texture takes an index 0 to 9, not " +
                                 std::to_string(*options.texture));
        params.finishing.texture = true;
        params.finishing.textureIndex = *options.texture;
    }
    if (!options.textureStrength.empty()) {
        if (!options.texture) return Status::Error("--texture-strength needs --texture");
        // The position in this list is the stored value: light 0, normal 1, strong 2. "Strong "
        // matches too, through Normalised.
        static const char* const kStrengths[] = {"light", "normal", "strong"};
        const auto* found = std::find(std::begin(kStrengths), std::end(kStrengths),
                                      Normalised(options.textureStrength));
        if (found == std::end(kStrengths))
            return Status::Error("--texture-strength takes light, normal or strong, not '" +
                                 options.textureStrength + "'");
        params.finishing.textureStrength = static_cast<int>(found - std::begin(kStrengths));
    }
    if (!options.canvasColour.empty()) {
        Result<Colour> colour = ParseHexColour(options.canvasColour);
        if (!colour.ok()) return Status::Error("--canvas-colour: " + colour.message());
        params.canvasColour = *colour;
    }
    if (options.slotMax) {
        bool pressed = false;
        // Slots are tried from 1 upward, and the first one SetSlotToMax accepts ends the loop. If
        // none accepts, the error lists the codes for which HasMaxButton holds.
        for (int slot = 1; slot <= kSlotCount && !pressed; ++slot)
            pressed = params.SetSlotToMax(slot);
        if (!pressed)
            return Status::Error("--max: style " + std::to_string(params.code()) +
                                 " has no MAX button (" + CodesWhere(HasMaxButton) + " have one)");
    }
    params.dontEraseBackground = options.dontEraseBackground;
    params.doubleSlot1 = options.doubleSlot1;
    params.doubleSlot2 = options.doubleSlot2;
    return Status::Ok();
}

}  // namespace bv::cli
