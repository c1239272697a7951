#pragma once
// The frame options of `brushvale-cli render`: --frame KIND and the settings
// of that kind, checked and applied to the frame settings.

#include <optional>
#include <string>

#include "core/status.h"
#include "finishing/frame_settings.h"
#include "finishing/frames.h"

namespace CLI {
class App;
}

namespace bv::cli {

struct FrameArgs {
    std::string
        kind;  // 0..6 or simple, lined, realistic, colored/coloured, triptych, brushstrokes, custom
    std::optional<int> margin;
    std::string fill;  // RRGGBB
    std::string line;  // RRGGBB
    std::optional<int> number;
    std::string tint;  // R,G,B
    std::optional<int> spacing;
    std::string picture;  // PNG with transparency
    std::string autofit;  // on or off
};

void AddFrameOptions(CLI::App* render, FrameArgs& args);

// The frame kind from its number or English name (case ignored).
Result<int> ResolveFrameKind(const std::string& text);
// A colour from six hexadecimal digits RRGGBB (a leading '#' allowed).
Result<Colour> ParseHexColour(const std::string& text);

// Applies the options to settings; addFrame is set when --frame is given.
// Options of another kind than the one chosen, and values out of range, are
// refused with a message and leave settings and addFrame as they were.
Status ApplyFrameArgs(const FrameArgs& args, FrameSettings& settings, bool& addFrame);

// Loads the --frame-picture file into picture, if one is given.
Status ApplyFramePicture(const FrameArgs& args, CustomFramePicture& picture);

}  // namespace bv::cli
