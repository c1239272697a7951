/*
 * Turns the render command's text options into TextSettings. AddTextOptions stores each option as
 * the string typed. ApplyTextArgs parses each given option into a copy of the settings with the
 * helpers here, checks the placement rules in ApplyPlacement and the whole result with
 * ValidateTextSettings, and only then writes the copy and addText back. Every failure returns a
 * Status whose message names the option and echoes the text typed.
 */
#include "cli/text_args.h"
#include "cli/parse_number.h"

#include <CLI/CLI.hpp>

#include <cctype>
#include <charconv>
#include <sstream>
#include <vector>

namespace bv::cli {

namespace {

// Both bounds are inclusive, and out is left unchanged on failure. For example, "--text-opacity"
// with "300" and the range 0 to 255 returns "--text-opacity takes a whole number 0 to 255, not
// '300'".
Status ParseIntIn(const std::string& option, const std::string& text, int lo, int hi, int& out) {
    int value = 0;
    if (!ParseWholeNumber(text, value) || value < lo || value > hi)
        return Status::Error(option + " takes a whole number " + std::to_string(lo) + " to " +
                             std::to_string(hi) + ", not '" + text + "'");
    out = value;
    return Status::Ok();
}

std::string Lower(std::string text) {
    // Each character goes through unsigned char first, because std::tolower is undefined for
    // negative values other than EOF.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::vector<std::string> SplitCommas(const std::string& text) {
    std::vector<std::string> parts;
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, ',');) parts.push_back(part);
    // getline yields no field after a trailing comma, so one is added. "bold," becomes {"bold",
    // ""}, and the empty part is then rejected by ParseStyle and ParsePosition. An empty text
    // gives no parts at all.
    if (!text.empty() && text.back() == ',') parts.push_back("");
    return parts;
}

Status ParseStyle(const std::string& text, FontStyle& style) {
    // Parsing starts from a default FontStyle, not the current one, so the listed words replace
    // the whole style. "regular" adds nothing, and an empty text leaves the default style.
    FontStyle parsed;
    for (const std::string& raw : SplitCommas(text)) {
        const std::string word = Lower(raw);
        if (word == "bold")
            parsed.bold = true;
        else if (word == "italic")
            parsed.italic = true;
        else if (word == "underline")
            parsed.underline = true;
        else if (word == "strikeout")
            parsed.strikeout = true;
        else if (word != "regular")
            return Status::Error(
                "--font-style takes bold, italic, underline, strikeout or "
                "regular, separated by commas; '" +
                raw + "' is none of them");
    }
    style = parsed;
    return Status::Ok();
}

// RRGGBB in hexadecimal, with or without a leading '#'.
Status ParseColour(const std::string& text, int& colour) {
    // Only one leading '#' is removed.
    const std::string digits = !text.empty() && text[0] == '#' ? text.substr(1) : text;
    int rgb = 0;
    const char* first = digits.data();
    const char* last = first + digits.size();
    // The result must be exactly six characters, all consumed by the base-16 parse. For "#FF8000"
    // the value is 0xFF8000, which splits into red 255, green 128 and blue 0.
    auto [end, ec] = std::from_chars(first, last, rgb, 16);
    if (digits.size() != 6 || ec != std::errc() || end != last)
        return Status::Error("--text-colour takes RRGGBB in hexadecimal (such as FF8000), not '" +
                             text + "'");
    colour = static_cast<int>(RgbColour((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF));
    return Status::Ok();
}

Status ParsePosition(const std::string& text, int& x, int& y) {
    const std::vector<std::string> parts = SplitCommas(text);
    // x can already be written when y fails to parse. The caller then discards its copy, so
    // nothing leaks out.
    if (parts.size() != 2 || !ParseWholeNumber(parts[0], x) || !ParseWholeNumber(parts[1], y) ||
        x < 0 || y < 0)
        return Status::Error("--text-pos takes X,Y, two whole numbers from 0, not '" + text + "'");
    return Status::Ok();
}

Status ParseShadow(const std::string& text, bool& shadow) {
    const std::string word = Lower(text);
    if (word != "on" && word != "off")
        return Status::Error("--text-shadow takes on or off, not '" + text + "'");
    shadow = word == "on";
    return Status::Ok();
}

// The first text option given, for the message when --text is missing.
const char* FirstTextOption(const TextArgs& a) {
    if (a.font) return "--font";
    if (a.fontSize) return "--font-size";
    if (a.fontStyle) return "--font-style";
    if (a.colour) return "--text-colour";
    if (a.anchor) return "--text-anchor";
    if (a.position) return "--text-pos";
    if (a.opacity) return "--text-opacity";
    if (a.shadow) return "--text-shadow";
    return nullptr;
}

Status ApplyPlacement(const TextArgs& args, TextSettings& s) {
    // The anchor is parsed first so the position check below can see it.
    if (args.anchor) {
        if (Status st =
                ParseIntIn("--text-anchor", *args.anchor, 0, kTextAnchorCount - 1, s.anchor);
            !st.ok())
            return st;
    }
    if (args.position) {
        // Three cases: a position with any anchor other than user defined is an error; a position
        // alone forces the user-defined anchor; and the user-defined anchor without a position is
        // an error. So "--text-pos 10,10" alone sets both x, y and the anchor.
        if (args.anchor && s.anchor != static_cast<int>(TextAnchor::UserDefined))
            return Status::Error(
                "--text-pos places the text freely; it goes with --text-anchor 0 "
                "or without --text-anchor");
        if (Status st = ParsePosition(*args.position, s.x, s.y); !st.ok()) return st;
        s.anchor = static_cast<int>(TextAnchor::UserDefined);
    } else if (args.anchor && s.anchor == static_cast<int>(TextAnchor::UserDefined)) {
        return Status::Error("--text-anchor 0 (user defined) needs --text-pos X,Y");
    }
    return Status::Ok();
}

}  // namespace

void AddTextOptions(CLI::App* render, TextArgs& args) {
    // CLI11 keeps every value as the typed string; ranges and words are checked later, in
    // ApplyTextArgs.
    const char* group = "Text";
    render->add_option("--text", args.text, "Write this line of text on the result")->group(group);
    render->add_option("--font", args.font, "Font family (default Tahoma or the closest installed)")
        ->group(group);
    render->add_option("--font-size", args.fontSize, "Font size in points, 1 to 500 (default 12)")
        ->group(group);
    render->add_option("--font-style", args.fontStyle, "bold,italic,underline,strikeout or regular")
        ->group(group);
    render->add_option("--text-colour", args.colour, "Text colour RRGGBB (default FFFFFF)")
        ->group(group);
    render
        ->add_option("--text-anchor", args.anchor,
                     "0 free (with --text-pos), 1 top left, 2 top middle, 3 top right, 4 middle "
                     "left, 5 middle, 6 middle right, 7 bottom left, 8 bottom middle, 9 bottom "
                     "right (default)")
        ->group(group);
    render->add_option("--text-pos", args.position, "X,Y of the text in result pixels")
        ->group(group);
    render->add_option("--text-opacity", args.opacity, "0 to 255 (default 255, opaque)")
        ->group(group);
    render->add_option("--text-shadow", args.shadow, "on or off (default on)")->group(group);
}

Status ApplyTextArgs(const TextArgs& args, TextSettings& settings, bool& addText) {
    // Without --text, the first other text option given is reported as needing it. If no text
    // option is given at all, nothing changes and addText keeps its value.
    if (!args.text) {
        if (const char* option = FirstTextOption(args))
            return Status::Error(std::string(option) + " needs --text");
        return Status::Ok();
    }
    // All parsing goes into this copy, so an early return leaves settings untouched.
    TextSettings s = settings;
    s.text = *args.text;
    if (args.font) s.fontName = *args.font;
    if (args.fontSize) {
        if (Status st = ParseIntIn("--font-size", *args.fontSize, 1, kMaxTextPointSize, s.fontSize);
            !st.ok())
            return st;
    }
    if (args.fontStyle)
        if (Status st = ParseStyle(*args.fontStyle, s.style); !st.ok()) return st;
    if (args.colour)
        if (Status st = ParseColour(*args.colour, s.colour); !st.ok()) return st;
    // The checks run in a fixed order, so when several options are wrong only the first failing
    // one is reported.
    if (Status st = ApplyPlacement(args, s); !st.ok()) return st;
    if (args.opacity) {
        if (Status st = ParseIntIn("--text-opacity", *args.opacity, 0, kOpaqueText, s.opacity);
            !st.ok())
            return st;
    }
    if (args.shadow)
        if (Status st = ParseShadow(*args.shadow, s.shadow); !st.ok()) return st;
    // The last check runs on the combined values, after every single option has passed.
    if (Status st = ValidateTextSettings(s); !st.ok()) return st;
    settings = s;
    addText = true;
    return Status::Ok();
}

}  // namespace bv::cli
