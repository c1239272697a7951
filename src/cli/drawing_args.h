#pragma once
// What every drawing command takes: the style and its slots, the finishing
// options, the user's brush, the frame and the text, registered on a command
// once and applied to an engine session once.

#include <string>

#include "app/render_session.h"
#include "cli/frame_args.h"
#include "cli/render_args.h"
#include "cli/text_args.h"
#include "core/status.h"

namespace CLI {
class App;
}

namespace bv::cli {

struct DrawingArgs {
    RenderOptions options;
    FrameArgs frame;
    TextArgs text;
    std::string brush;             // the style's picture brush, relief brush or brush set
    bool optimizeBrushes = false;  // the answer to "Optimize brushes?" for a brush set
};

// --params, --style, --slots, the finishing options, --brush, and the frame and text options.
void AddDrawingOptions(CLI::App* command, DrawingArgs& args);

// Sets the options on session; the first option that cannot be used gives the message.
Status ApplyDrawingArgs(const DrawingArgs& args, EngineSession& session);

// Whether a style keeps the shapes of its drawing (for --svg).
bool KeepsShapes(const StyleDeclaration& style);

// Whether a style paints with a brush set and keeps its strokes (for --svg and --hd).
bool ReadsBrushSet(const StyleDeclaration& style);

}  // namespace bv::cli
