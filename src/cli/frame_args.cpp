/*
 * Registers the --frame options and turns them into frame settings. ApplyFrameArgs resolves the
 * kind from a number or a name and checks the margin and fill that every kind reads.
 * ApplyKindOptions then refuses each kind-specific option given with another kind and range-checks
 * the rest. All of this works on a copy, which replaces the caller's settings only once
 * ValidateFrameSettings also accepts it. The custom frame's picture is checked against the kind
 * there but loaded separately by ApplyFramePicture.
 */
#include "cli/frame_args.h"

#include <CLI/CLI.hpp>

#include <array>
#include <cctype>
#include <charconv>
#include <sstream>
#include <vector>

namespace bv::cli {

namespace {

// A leading '+' is skipped, and the whole text must be consumed: "12px", "" and "+" alone are
// refused, while "-3" parses.
bool ParseInt(const std::string& text, int& out) {
    const char* first = text.data();
    const char* last = first + text.size();
    if (first != last && *first == '+') ++first;
    auto [end, ec] = std::from_chars(first, last, out);
    return ec == std::errc() && end == last && first != last;
}

// Each byte goes through unsigned char, so tolower gets a valid argument for bytes above 127.
std::string Lower(const std::string& text) {
    std::string out;
    for (unsigned char c : text) out.push_back(static_cast<char>(std::tolower(c)));
    return out;
}

struct KindName {
    const char* name;
    int kind;
};
// Both spellings map to the coloured kind; these names are tried before the English frame names.
constexpr std::array<KindName, 8> kKindNames = {{{"simple", kSimpleFrame},
                                                 {"lined", kLinedFrame},
                                                 {"realistic", kRealisticFrame},
                                                 {"colored", kColouredFrame},
                                                 {"coloured", kColouredFrame},
                                                 {"triptych", kTriptychFrame},
                                                 {"brushstrokes", kBrushstrokesFrame},
                                                 {"custom", kCustomFrame}}};

Status OutOfRange(const char* option, int value, int lo, int hi) {
    return Status::Error(std::string(option) + " takes " + std::to_string(lo) + " to " +
                         std::to_string(hi) + ", not " + std::to_string(value));
}

// An option that only the given kind reads.
Status OnlyFor(const char* option, int kind, int wanted, const char* kindName) {
    if (kind == wanted) return Status::Ok();
    return Status::Error(std::string(option) + " applies only to the " + kindName +
                         " frame (--frame " + kindName + ")");
}

Status ParseTint(const std::string& text, FrameSettings& s) {
    std::vector<std::string> parts;
    std::stringstream in(text);
    // Example: "10,-20,30" splits into three parts, while "10,20" gives two and is refused.
    for (std::string part; std::getline(in, part, ',');) parts.push_back(part);
    std::array<int, 3> values{};
    if (parts.size() != values.size())
        return Status::Error("--frame-tint takes three values R,G,B, not '" + text + "'");
    for (size_t i = 0; i < values.size(); ++i) {
        if (!ParseInt(parts[i], values[i]))
            return Status::Error("--frame-tint takes three whole numbers R,G,B, not '" + text +
                                 "'");
        // Each part must lie within plus or minus kMaxFrameTint.
        if (values[i] < -kMaxFrameTint || values[i] > kMaxFrameTint)
            return OutOfRange("--frame-tint", values[i], -kMaxFrameTint, kMaxFrameTint);
    }
    // The tints are stored only after all three have passed, so a bad blue value leaves red and
    // green untouched.
    s.redTint = values[0];
    s.greenTint = values[1];
    s.blueTint = values[2];
    return Status::Ok();
}

// One option serves two kinds: the number is checked against that kind's count and stored in that
// kind's own field.
Status ApplyNumber(int number, FrameSettings& s) {
    if (s.kind == kRealisticFrame) {
        if (number < 1 || number > kRealisticFrameCount)
            return OutOfRange("--frame-number", number, 1, kRealisticFrameCount);
        s.realisticNumber = number;
        return Status::Ok();
    }
    if (s.kind == kColouredFrame) {
        if (number < 1 || number > kColouredFrameCount)
            return OutOfRange("--frame-number", number, 1, kColouredFrameCount);
        s.colouredNumber = number;
        return Status::Ok();
    }
    return Status::Error(
        "--frame-number applies to the realistic and coloured frames (--frame realistic or "
        "coloured)");
}

// Runs after s.kind is set. Each option is checked only when it was given, in this order, and the
// first failure is returned.
Status ApplyKindOptions(const FrameArgs& args, FrameSettings& s) {
    if (!args.line.empty()) {
        if (Status st = OnlyFor("--frame-line", s.kind, kLinedFrame, "lined"); !st.ok()) return st;
        Result<Colour> line = ParseHexColour(args.line);
        if (!line.ok()) return Status::Error("--frame-line: " + line.message());
        s.lineColour = *line;
    }
    if (args.number)
        if (Status st = ApplyNumber(*args.number, s); !st.ok()) return st;
    if (!args.tint.empty()) {
        if (Status st = OnlyFor("--frame-tint", s.kind, kColouredFrame, "coloured"); !st.ok())
            return st;
        if (Status st = ParseTint(args.tint, s); !st.ok()) return st;
    }
    if (args.spacing) {
        if (Status st = OnlyFor("--frame-spacing", s.kind, kTriptychFrame, "triptych"); !st.ok())
            return st;
        if (*args.spacing < kMinPanelSpacing || *args.spacing > kMaxPanelSpacing)
            return OutOfRange("--frame-spacing", *args.spacing, kMinPanelSpacing, kMaxPanelSpacing);
        s.panelSpacing = *args.spacing;
    }
    // Only the kind is checked here; ApplyFramePicture reads the file itself.
    if (!args.picture.empty())
        if (Status st = OnlyFor("--frame-picture", s.kind, kCustomFrame, "custom"); !st.ok())
            return st;
    if (!args.autofit.empty()) {
        if (Status st = OnlyFor("--frame-autofit", s.kind, kCustomFrame, "custom"); !st.ok())
            return st;
        // Case is ignored, so "ON" and "Off" are accepted.
        const std::string value = Lower(args.autofit);
        if (value != "on" && value != "off")
            return Status::Error("--frame-autofit takes on or off, not '" + args.autofit + "'");
        s.autoFit = value == "on";
    }
    return Status::Ok();
}

// Covers every --frame-... option except --frame itself; used to refuse them when no kind is
// chosen.
bool AnyFrameSetting(const FrameArgs& a) {
    return a.margin || !a.fill.empty() || !a.line.empty() || a.number || !a.tint.empty() ||
           a.spacing || !a.picture.empty() || !a.autofit.empty();
}

}  // namespace

// Stores the raw strings and numbers; all checking happens in ApplyFrameArgs.
void AddFrameOptions(CLI::App* render, FrameArgs& args) {
    render->add_option("--frame", args.kind,
                       "Add a frame: 0..6 or simple, lined, realistic, coloured, triptych, "
                       "brushstrokes, custom");
    render->add_option("--frame-margin", args.margin, "Frame margin in pixels, 0..5000 (150)");
    render->add_option("--frame-fill", args.fill, "Frame fill colour RRGGBB (000000)");
    render->add_option("--frame-line", args.line, "Line colour of the lined frame RRGGBB (FFFFFF)");
    render->add_option("--frame-number", args.number,
                       "Frame picture: realistic 1..12, coloured 1..5 (1)");
    render->add_option("--frame-tint", args.tint,
                       "Tint of the coloured frame R,G,B, each -255..255 (0,0,0)");
    render->add_option("--frame-spacing", args.spacing, "Triptych panel spacing 0..500 (75)");
    render->add_option("--frame-picture", args.picture,
                       "PNG frame with a transparent opening for the custom frame");
    render->add_option("--frame-autofit", args.autofit,
                       "Custom frame: fit its opening to the picture, on or off (on)");
}

Result<int> ResolveFrameKind(const std::string& text) {
    int kind = 0;
    // A number is taken as the kind itself: "7" or "-1" fall outside 0 to kFrameKindCount-1 and
    // are refused without trying any names.
    if (ParseInt(text, kind)) {
        if (kind < 0 || kind >= kFrameKindCount)
            return Status::Error("--frame takes a kind 0 to 6, not " + text);
        return kind;
    }
    const std::string wanted = Lower(text);
    for (const KindName& k : kKindNames)
        if (wanted == k.name) return k.kind;
    // Last come each kind's English names, compared in lower case.
    for (int k = 0; k < kFrameKindCount; ++k)
        if (wanted == Lower(std::string(EnglishFrameName(k)))) return k;
    return Status::Error("unknown frame '" + text +
                         "' (0..6 or simple, lined, realistic, coloured, triptych, brushstrokes, "
                         "custom)");
}

Result<Colour> ParseHexColour(const std::string& text) {
    std::string digits = text;
    // One leading '#' is dropped, so "#FF8000" and "FF8000" read the same.
    if (!digits.empty() && digits[0] == '#') digits.erase(0, 1);
    unsigned value = 0;
    const char* first = digits.data();
    const char* last = first + digits.size();
    auto [end, ec] = std::from_chars(first, last, value, 16);
    // Exactly six digits are required and all of them must be used: "FFF" and "FF8000AA" are
    // refused.
    if (digits.size() != 6 || ec != std::errc() || end != last)
        return Status::Error("a colour is six hexadecimal digits RRGGBB, not '" + text + "'");
    // Example: 0xFF8000 gives red 255, green 128 and blue 0.
    return RgbColour(static_cast<int>(value >> 16), static_cast<int>((value >> 8) & 0xFF),
                     static_cast<int>(value & 0xFF));
}

Status ApplyFrameArgs(const FrameArgs& args, FrameSettings& settings, bool& addFrame) {
    // Without --frame nothing is applied and addFrame stays as it was, but any other frame option
    // is then an error.
    if (args.kind.empty()) {
        if (AnyFrameSetting(args))
            return Status::Error("the --frame-... options need --frame KIND");
        return Status::Ok();
    }
    // Works on a copy, so any refusal below leaves the caller's settings unchanged.
    FrameSettings s = settings;
    Result<int> kind = ResolveFrameKind(args.kind);
    if (!kind.ok()) return kind.status();
    s.kind = *kind;
    if (args.margin) {
        if (*args.margin < kMinFrameMargin || *args.margin > kMaxFrameMargin)
            return OutOfRange("--frame-margin", *args.margin, kMinFrameMargin, kMaxFrameMargin);
        s.margin = *args.margin;
    }
    if (!args.fill.empty()) {
        Result<Colour> fill = ParseHexColour(args.fill);
        if (!fill.ok()) return Status::Error("--frame-fill: " + fill.message());
        s.fillColour = *fill;
    }
    if (Status st = ApplyKindOptions(args, s); !st.ok()) return st;
    // The assembled settings are checked as a whole before they replace the caller's.
    if (Status st = ValidateFrameSettings(s); !st.ok()) return st;
    settings = s;
    addFrame = true;
    return Status::Ok();
}

Status ApplyFramePicture(const FrameArgs& args, CustomFramePicture& picture) {
    // Asking for no picture is not an error; picture is then left as it is.
    if (args.picture.empty()) return Status::Ok();
    return picture.LoadFile(args.picture);
}

}  // namespace bv::cli
