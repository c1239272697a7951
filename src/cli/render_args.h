#pragma once
// The style and finishing options of `brushvale-cli render`, checked against the catalogue.

#include <optional>
#include <string>

#include "core/status.h"
#include "styles/drawing_parameters.h"

namespace bv::cli {

// Without --style and --params the style is "Frame, texture and text only".
inline constexpr StyleCode kDefaultRenderStyle = kNoEffectCode;

struct RenderOptions {
    std::string params;  // a parameter file whose style and slots are taken first
    std::string style;   // a style code or an English list name; overrides the file's
    std::string slots;   // "S1,S2,S3,S4,S5", empty for the catalogue defaults
    bool soften = false;
    std::optional<int> texture;        // 0..9
    std::string textureStrength;       // light, normal or strong; empty for light
    std::string canvasColour;          // RRGGBB, empty for the parameters' colour
    bool dontEraseBackground = false;  // paint over the current result
    bool doubleSlot1 = false;          // the "X 2" box beside slot 1
    bool doubleSlot2 = false;          // the "X 2" box beside slot 2
    bool slotMax = false;              // the style's "MAX" button
};

// A style code from its number or its English list name (case and padding blanks ignored).
Result<StyleCode> ResolveStyle(const std::string& text);

// A parameter file's load failure as the command line says it: "File not
// found" gains the file's name (the other messages hold it already).
Status NamingTheFile(const Status& loadFailure, const std::string& path);

// Takes the parameter file, then selects the style and sets slots and
// finishing options on params.
Status ApplyRenderOptions(const RenderOptions& options, DrawingParameters& params);

}  // namespace bv::cli
