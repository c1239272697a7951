// brushvale-cli: the command line over the application layer.

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "app/brush_commands.h"
#include "app/picture_commands.h"
#include "app/render_session.h"
#include "app/source_edits.h"
#include "cli/edit_args.h"
#include "cli/frame_args.h"
#include "cli/params_command.h"
#include "cli/render_args.h"
#include "cli/style_texts.h"
#include "cli/terminal_progress.h"
#include "cli/text_args.h"
#include "io/atomic_file.h"
#include "kernels/vector_shapes.h"
#include "styles/catalogue.h"

// fontconfig 2.14 loses a few hundred bytes while parsing its configuration
// files; that is the library's, and would fail every run with --text under
// LeakSanitizer. Only sanitizer builds read this.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

namespace {

using namespace bv;

int Fail(const std::string& message) {
    std::fprintf(stderr, "brushvale-cli: %s\n", message.c_str());
    return 1;
}

struct RenderArgs {
    std::string input;
    std::string output;
    cli::RenderOptions options;
    cli::FrameArgs frame;
    cli::TextArgs text;
    std::string currentResult;  // the current result a style may paint over
    std::string brush;          // the style's picture brush or relief brush
    std::string svg;            // where the shapes of a geometric style go
    std::optional<uint32_t> seed;
};

// The style list, or the declaration of one style.
int RunStyles(const std::string& style) {
    if (style.empty()) {
        std::fputs(cli::StyleListing().c_str(), stdout);
        return 0;
    }
    Result<StyleCode> code = cli::ResolveStyle(style);
    if (!code.ok()) return Fail(code.message());
    std::fputs(cli::StyleDescription(*code).c_str(), stdout);
    return 0;
}

bool ReadsPictureBrush(const StyleDeclaration& s) {
    return s.extras.brush == BrushKind::PictureBrush;
}
bool ReadsReliefBrush(const StyleDeclaration& s) {
    return s.extras.brush == BrushKind::ReliefBrush;
}
bool ReadsBrushSheet(const StyleDeclaration& s) {
    return s.extras.brush == BrushKind::BrushSheet;
}
bool PaintsOnCanvasColour(const StyleDeclaration& s) {
    return s.extras.canvasColour;
}
bool KeepsShapes(const StyleDeclaration& s) {
    return s.extras.keepsShapes;
}
bool OffersDontErase(const StyleDeclaration& s) {
    return s.extras.dontEraseBackground;
}
template <int kSlot>
bool DoublesSlot(const StyleDeclaration& s) {
    return s.extras.doubleSlot == kSlot;
}

int RunRender(const RenderArgs& args) {
    EngineSession session;
    cli::TerminalProgress progress;
    session.Reporter().SetView(&progress);

    DrawingParameters& params = session.Parameters();
    if (Status s = cli::ApplyRenderOptions(args.options, params); !s.ok()) return Fail(s.message());
    if (Status s = cli::ApplyFrameArgs(args.frame, session.Frames(), params.finishing.addFrame);
        !s.ok())
        return Fail(s.message());
    if (Status s = cli::ApplyFramePicture(args.frame, session.CustomFrame()); !s.ok())
        return Fail(s.message());
    if (Status s = cli::ApplyTextArgs(args.text, session.Text(), params.finishing.addText); !s.ok())
        return Fail(s.message());
    if (!args.brush.empty()) {
        const Status loaded = LoadCustomBrushFor(session, params.code(), {args.brush});
        if (!loaded.ok()) return Fail(loaded.message());
    }
    if (Status s = CheckOutputPath(args.output); !s.ok()) return Fail(s.message());

    Result<LoadedPicture> source = LoadSourcePicture(args.input);
    if (!source.ok()) return Fail(source.message());
    if (args.seed) session.Random().SeedRandom(*args.seed);

    // As after opening a picture, the result starts as a copy of the source,
    // unless a current result is given; it must have the source's size.
    RasterImage result = source->image;
    if (!args.currentResult.empty()) {
        Result<LoadedPicture> current = LoadSourcePicture(args.currentResult);
        if (!current.ok()) return Fail(current.message());
        if (current->image.width() != source->image.width() ||
            current->image.height() != source->image.height())
            return Fail("--result must have the size of the source picture (" +
                        std::to_string(source->image.width()) + " x " +
                        std::to_string(source->image.height()) + ").");
        result = std::move(current->image);
    }
    const Status rendered = session.Render(source->image, result);
    progress.ProgressEnded();
    if (!rendered.ok()) return Fail(rendered.message());
    if (!args.svg.empty() && session.Shapes().empty())
        return Fail("This style keeps no shapes to save as SVG (" + cli::CodesWhere(KeepsShapes) +
                    " do).");
    if (Status s = SaveResultPicture(result, args.output, source->dpi); !s.ok())
        return Fail(s.message());
    if (!args.svg.empty()) {
        const std::string svg = SvgDocument(session.Shapes());
        if (Status s = WriteBytesAtomically(args.svg, reinterpret_cast<const uint8_t*>(svg.data()),
                                            svg.size());
            !s.ok())
            return Fail(s.message());
    }
    return 0;
}

int RunEdit(const std::string& input, const std::string& output,
            const std::vector<std::string>& opArgs) {
    Result<std::vector<EditOp>> ops = cli::ParseEditArgs(opArgs);
    if (!ops.ok()) return Fail(ops.message());
    if (Status s = CheckOutputPath(output); !s.ok()) return Fail(s.message());
    Result<LoadedPicture> picture = LoadSourcePicture(input);
    if (!picture.ok()) return Fail(picture.message());
    EngineSession session;
    for (const EditOp& op : *ops) {
        if (Status s = session.Edit(picture->image, op); !s.ok()) return Fail(s.message());
    }
    if (Status s = SaveResultPicture(picture->image, output, picture->dpi); !s.ok())
        return Fail(s.message());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Brushvale: turns a photograph into a drawing or a painting."};
    app.require_subcommand(1);
    app.set_help_all_flag("--help-all", "Show help for every command");

    std::string describedStyle;
    CLI::App* stylesCmd = app.add_subcommand(
        "styles", "List the styles: code, TAB, name; with STYLE, that style's slots and options");
    stylesCmd->add_option("STYLE", describedStyle,
                          "Style code (" + cli::StyleCodeSpan() + ") or English name to describe");

    RenderArgs render;
    CLI::App* renderCmd = app.add_subcommand("render", "Render one style with IN as the source");
    renderCmd->add_option("IN", render.input, "Source picture (.jpg, .jpeg, .png, .bmp, .gif)")
        ->required();
    renderCmd->add_option("-o,--output", render.output, "Output picture (.jpg, .jpeg, .png, .bmp)")
        ->required();
    renderCmd->add_option("--params", render.options.params,
                          "Parameter file (.bvp) whose style and slots are taken first");
    renderCmd->add_option("--style", render.options.style,
                          "Style code (" + cli::StyleCodeSpan() + ") or English name (default " +
                              std::to_string(cli::kDefaultRenderStyle) + ")");
    renderCmd->add_option("--slots", render.options.slots,
                          "The five slot values S1,S2,S3,S4,S5 (their ranges: styles STYLE)");
    renderCmd->add_flag("--soften", render.options.soften, "Soften edges");
    renderCmd->add_option("--texture", render.options.texture, "Paper texture index 0..9");
    renderCmd->add_option("--texture-strength", render.options.textureStrength,
                          "light, normal or strong");
    renderCmd->add_option("--seed", render.seed, "State of the random generator before the run");
    renderCmd->add_option("--canvas-colour", render.options.canvasColour,
                          "Canvas colour RRGGBB of the styles that paint on a canvas (" +
                              cli::CodesWhere(PaintsOnCanvasColour) + ")");
    renderCmd->add_option("--result", render.currentResult,
                          "The current result (same size as IN) for styles that read it");
    renderCmd->add_option(
        "--brush", render.brush,
        "Brush picture: the custom brush of " + cli::CodesWhere(ReadsPictureBrush) +
            ", a transparent .png relief brush for " + cli::CodesWhere(ReadsReliefBrush) +
            ", or a transparent .png brush making the own brush sheet of " +
            cli::CodesWhere(ReadsBrushSheet));
    renderCmd->add_option(
        "--svg", render.svg,
        "Also save the shapes of a geometric style (" + cli::CodesWhere(KeepsShapes) + ") as SVG");
    renderCmd->add_flag("--dont-erase-background", render.options.dontEraseBackground,
                        "Paint over the current result instead of a clean canvas (" +
                            cli::CodesWhere(OffersDontErase) + ")");
    renderCmd->add_flag("--max", render.options.slotMax,
                        "Press the style's MAX button (" + cli::CodesWhere(cli::HasMaxButton) +
                            "): three times the work");
    renderCmd->add_flag("--x2-slot1", render.options.doubleSlot1,
                        "The X 2 box beside slot 1 (" + cli::CodesWhere(DoublesSlot<1>) + ")");
    renderCmd->add_flag("--x2-slot2", render.options.doubleSlot2,
                        "The X 2 box beside slot 2 (" + cli::CodesWhere(DoublesSlot<2>) + ")");
    cli::AddFrameOptions(renderCmd, render.frame);
    cli::AddTextOptions(renderCmd, render.text);

    std::string editIn, editOut;
    CLI::App* editCmd = app.add_subcommand(
        "edit",
        "Edit IN and write OUT; ops run in the order given:\n"
        "  --median V --brightness V --contrast V --saturation V --blur-sharpen V\n"
        "  --auto-contrast --vibrance --invert --rotate left|right --resize WxH");
    editCmd->add_option("IN", editIn, "Picture to edit")->required();
    editCmd->add_option("-o,--output", editOut, "Output picture")->required();
    editCmd->allow_extras();

    cli::AddParamsCommands(app);

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        return Fail(e.what());
    }

    if (app.got_subcommand("params")) return 0;  // its commands ran while parsing
    if (app.got_subcommand(stylesCmd)) return RunStyles(describedStyle);
    if (app.got_subcommand(renderCmd)) return RunRender(render);
    return RunEdit(editIn, editOut, editCmd->remaining());
}
