#pragma once
// The text options of `brushvale-cli render`: one line of text written onto the
// finished picture, as the add-text window would.

#include <optional>
#include <string>

#include "core/status.h"
#include "finishing/text_settings.h"

namespace CLI {
class App;
}

namespace bv::cli {

// The options as typed; each is checked by ApplyTextArgs.
struct TextArgs {
    std::optional<std::string> text;
    std::optional<std::string> font;
    std::optional<std::string> fontSize;
    std::optional<std::string> fontStyle;
    std::optional<std::string> colour;
    std::optional<std::string> anchor;
    std::optional<std::string> position;
    std::optional<std::string> opacity;
    std::optional<std::string> shadow;
};

// --text, --font, --font-size, --font-style, --text-colour, --text-anchor,
// --text-pos, --text-opacity, --text-shadow.
void AddTextOptions(CLI::App* render, TextArgs& args);

// Checks the options and sets them on settings; addText tells whether --text
// was given. The other options need --text. On an error settings and addText
// are left as they were.
Status ApplyTextArgs(const TextArgs& args, TextSettings& settings, bool& addText);

}  // namespace bv::cli
