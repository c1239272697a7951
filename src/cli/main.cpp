// brushvale-cli: the command line over the application layer.

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "app/brush_commands.h"
#include "app/picture_commands.h"
#include "app/render_session.h"
#include "app/source_edits.h"
#include "cli/batch_command.h"
#include "cli/drawing_args.h"
#include "cli/edit_args.h"
#include "cli/frame_args.h"
#include "cli/params_command.h"
#include "cli/render_args.h"
#include "cli/retouch_command.h"
#include "cli/script_command.h"
#include "cli/style_texts.h"
#include "cli/terminal_progress.h"
#include "cli/text_args.h"
#include "io/atomic_file.h"
#include "io/picture_files.h"
#include "io/picture_limits.h"
#include "kernels/vector_shapes.h"
#include "styles/catalogue.h"

// fontconfig 2.14 loses a few hundred bytes while parsing its configuration
// files; that is the library's, and would fail every run with --text under
// LeakSanitizer. Only sanitizer builds read this.
extern "C" const char* __lsan_default_suppressions() {
    // LeakSanitizer reads this string of suppression rules; each line names a library whose leaks
    // go unreported.
    return "leak:libfontconfig.so\n";
}

namespace {

using namespace bv;

// Every refusal in this file goes through here, so each one exits with status 1 and prints one
// prefixed line on standard error.
int Fail(const std::string& message) {
    std::fprintf(stderr, "brushvale-cli: %s\n", message.c_str());
    return 1;
}

// Holds the values bound to the render command's options; the optional fields tell an option left
// out from one given empty.
struct RenderArgs {
    std::string input;
    std::string output;
    cli::DrawingArgs drawing;
    std::string currentResult;       // the current result a style may paint over
    std::optional<std::string> svg;  // where the shapes or strokes go as SVG
    std::optional<double> hd;        // the factor of a high-definition render of the strokes
    std::optional<uint32_t> seed;
};

// The style list, or the declaration of one style.
int RunStyles(const std::string& style) {
    // Without STYLE every style is listed; otherwise the name or code is resolved, and an unknown
    // one exits with 1.
    if (style.empty()) {
        std::fputs(cli::StyleListing().c_str(), stdout);
        return 0;
    }
    Result<StyleCode> code = cli::ResolveStyle(style);
    if (!code.ok()) return Fail(code.message());
    std::fputs(cli::StyleDescription(*code).c_str(), stdout);
    return 0;
}

// --svg names a .svg file, and only for a style that keeps its shapes or its
// strokes: both are known before the render.
Status CheckSvgOutput(const RenderArgs& args, StyleCode code) {
    if (!args.svg) return Status::Ok();
    // --svg given with an empty name is refused here rather than left to the writer.
    if (args.svg->empty()) return Status::Error("--svg needs a file name ending in .svg.");
    if (LowerCaseExtension(*args.svg) != ".svg")
        return Status::Error("Cannot save the shapes as '" + *args.svg +
                             "': the name must end in .svg.");
    // Example: a style that neither keeps shapes nor paints with a brush set is refused, before
    // any picture is read.
    if (!ExtraOptionsFor(code).keepsShapes && ExtraOptionsFor(code).brush != BrushKind::BrushSet)
        return Status::Error("This style keeps no shapes to save as SVG (" +
                             cli::CodesWhere(cli::KeepsShapes) + " and " +
                             cli::CodesWhere(cli::ReadsBrushSet) + " do).");
    return Status::Ok();
}

// The files written must not be a file read, nor each other: writing would
// replace the user's picture.
Status CheckNoOutputIsAnInput(const RenderArgs& args) {
    // -o is always checked; --svg only when given.
    std::vector<std::pair<const char*, std::string>> outputs = {{"-o", args.output}};
    if (args.svg) outputs.emplace_back("--svg", *args.svg);
    const std::pair<const char*, std::string> inputs[] = {
        {"the source picture", args.input},
        {"--result", args.currentResult},
        {"--brush", args.drawing.brush},
        {"--frame-picture", args.drawing.frame.picture},
        {"--params", args.drawing.options.params}};
    // Inputs left empty are skipped. Each output is compared with each input, and the first clash
    // is reported.
    for (const auto& [option, output] : outputs)
        for (const auto& [what, input] : inputs)
            if (!input.empty() && SameFile(output, input))
                return Status::Error(std::string(option) + " '" + output + "' is " + what +
                                     "; choose another file to write.");
    // -o and --svg naming one file are refused too, since the second write would replace the
    // first.
    if (args.svg && SameFile(args.output, *args.svg))
        return Status::Error("-o and --svg name the same file '" + args.output + "'.");
    return Status::Ok();
}

// Every check that can refuse the arguments runs before the source picture is read, and the source
// is read before any painting.
int RunRender(const RenderArgs& args) {
    EngineSession session;
    cli::TerminalProgress progress;
    // The session reports its progress to the terminal view for the whole run.
    session.Reporter().SetView(&progress);

    // This must come first, because the style it sets decides the --hd and --svg checks below.
    if (Status s = cli::ApplyDrawingArgs(args.drawing, session); !s.ok()) return Fail(s.message());
    const DrawingParameters& params = session.Parameters();
    const bool keepsStrokes = ExtraOptionsFor(params.code()).brush == BrushKind::BrushSet;
    // --hd repaints recorded strokes, which only brush-set styles keep.
    if (args.hd && !keepsStrokes)
        return Fail("--hd paints the strokes of " + cli::CodesWhere(cli::ReadsBrushSet) + " again");
    if (Status s = CheckOutputPath(args.output); !s.ok()) return Fail(s.message());
    if (Status s = CheckSvgOutput(args, params.code()); !s.ok()) return Fail(s.message());
    if (Status s = CheckNoOutputIsAnInput(args); !s.ok()) return Fail(s.message());

    Result<LoadedPicture> source = LoadSourcePicture(args.input);
    if (!source.ok()) return Fail(source.message());
    // Seeded after the options are applied and the source is loaded, just before painting.
    if (args.seed) session.Random().SeedRandom(*args.seed);
    if (args.hd) {
        // Refused before anything is painted or allocated.
        const double f = *args.hd;
        // Written negated so that a NaN factor also fails.
        if (!(f >= 1.0 && f <= 10.0)) return Fail("--hd takes a factor 1 to 10");
        // Example: a 4000 x 3000 source at --hd 2.5 is checked as 10000 x 7500 before anything is
        // allocated.
        if (Status s = CheckPictureSize(std::llround(source->image.width() * f),
                                        std::llround(source->image.height() * f), {});
            !s.ok())
            return Fail("--hd " + std::to_string(f) + ": " + s.message());
    }

    // As after opening a picture, the result starts as a copy of the source,
    // unless a current result is given; it must have the source's size.
    RasterImage result = source->image;
    // The current result is read like a source picture, then checked against the source's size.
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
    // Paints into result; the source stays untouched and is used again for the size and the DPI.
    const Status rendered = session.Render(source->image, result);
    // Ends the progress display whether or not the render succeeded, before any message is
    // printed.
    progress.ProgressEnded();
    if (!rendered.ok()) return Fail(rendered.message());
    const int width = source->image.width(), height = source->image.height();
    if (args.hd) {
        RasterImage big;
        // Repaints the kept strokes at hd times the source size; big then replaces the normal
        // result as the picture that is saved.
        if (Status s = session.RenderHighDefinition(width, height, *args.hd, big); !s.ok())
            return Fail(s.message());
        progress.ProgressEnded();
        result = std::move(big);
    }
    // Brush-set styles write their strokes as SVG. The picture is saved first, so a failed SVG
    // write still leaves the picture written, and the run exits with 1.
    if (keepsStrokes && args.svg) {
        if (Status s = SaveResultPicture(result, args.output, source->dpi); !s.ok())
            return Fail(s.message());
        const std::string svg = session.PaintedStrokesSvg(width, height);
        if (Status s = WriteBytesAtomically(*args.svg, reinterpret_cast<const uint8_t*>(svg.data()),
                                            svg.size());
            !s.ok())
            return Fail(s.message());
        return 0;
    }
    // This is checked after rendering, because only then is it known whether shapes were kept;
    // nothing is saved in that case.
    if (args.svg && session.Shapes().empty())
        return Fail("This style keeps no shapes to save as SVG (" +
                    cli::CodesWhere(cli::KeepsShapes) + " do).");
    if (Status s = SaveResultPicture(result, args.output, source->dpi); !s.ok())
        return Fail(s.message());
    if (args.svg) {
        // The shapes SVG is written only after the picture was saved.
        const std::string svg = SvgDocument(session.Shapes());
        if (Status s = WriteBytesAtomically(*args.svg, reinterpret_cast<const uint8_t*>(svg.data()),
                                            svg.size());
            !s.ok())
            return Fail(s.message());
    }
    return 0;
}

// Parsing the operations and checking the output come before reading the picture, so a bad
// argument costs no load.
int RunEdit(const std::string& input, const std::string& output,
            const std::vector<std::string>& opArgs) {
    Result<std::vector<EditOp>> ops = cli::ParseEditArgs(opArgs);
    if (!ops.ok()) return Fail(ops.message());
    if (Status s = CheckOutputPath(output); !s.ok()) return Fail(s.message());
    if (SameFile(output, input))
        return Fail("-o '" + output + "' is the picture to edit; choose another file to write.");
    Result<LoadedPicture> picture = LoadSourcePicture(input);
    if (!picture.ok()) return Fail(picture.message());
    EngineSession session;
    // Operations change the picture in place in the order given; the first failure stops the run
    // with nothing written.
    for (const EditOp& op : *ops) {
        if (Status s = session.Edit(picture->image, op); !s.ok()) return Fail(s.message());
    }
    // The source's DPI is carried over to the output.
    if (Status s = SaveResultPicture(picture->image, output, picture->dpi); !s.ok())
        return Fail(s.message());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Brushvale: turns a photograph into a drawing or a painting."};
    // Exactly one command must be given, so the chain of checks after parsing ends with edit as
    // the only one left.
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
    renderCmd->add_option("--seed", render.seed, "State of the random generator before the run");
    renderCmd->add_option("--result", render.currentResult,
                          "The current result (same size as IN) for styles that read it");
    renderCmd->add_option("--hd", render.hd,
                          "Paint the recorded strokes again at FACTOR (1..10) times the source "
                          "size into the output (" +
                              cli::CodesWhere(cli::ReadsBrushSet) + ")");
    renderCmd->add_option("--svg", render.svg,
                          "Also save the shapes of a geometric style (" +
                              cli::CodesWhere(cli::KeepsShapes) + ") or the strokes of " +
                              cli::CodesWhere(cli::ReadsBrushSet) + " as SVG");
    cli::AddDrawingOptions(renderCmd, render.drawing);

    std::string editIn, editOut;
    CLI::App* editCmd = app.add_subcommand(
        "edit",
        "Edit IN and write OUT; ops run in the order given:\n"
        "  --median V --brightness V --contrast V --saturation V --blur-sharpen V\n"
        "  --auto-contrast --vibrance --invert --rotate left|right --resize WxH");
    editCmd->add_option("IN", editIn, "Picture to edit")->required();
    editCmd->add_option("-o,--output", editOut, "Output picture")->required();
    // The edit operations are not registered options; the unmatched words are kept for remaining()
    // and read by ParseEditArgs.
    editCmd->allow_extras();

    cli::AddParamsCommands(app);
    cli::AddScriptCommands(app);
    cli::AddRetouchCommand(app);
    cli::BatchArgs batch;
    // batch is filled by parsing and read after it, just as render is.
    CLI::App* batchCmd = cli::AddBatchCommand(app, batch);
    // An interrupted save leaves no temporary file behind.
    InstallTemporaryCleanupOnSignals();

    // Running short of memory anywhere is reported, not an abort.
    try {
        try {
            // This runs inside the bad_alloc handler, so commands whose work happens during
            // parsing are covered as well.
            app.parse(argc, argv);
        } catch (const CLI::CallForHelp& e) {
            // A help request prints the help and exits with the status CLI11 gives it.
            return app.exit(e);
        } catch (const CLI::CallForAllHelp& e) {
            return app.exit(e);
        } catch (const CLI::ParseError& e) {
            // Any other parse error is printed like every other refusal, with status 1.
            return Fail(e.what());
        }

        if (app.got_subcommand("params")) return 0;  // its commands ran while parsing
        // These commands get no further work here and exit with 0.
        if (app.got_subcommand("script") || app.got_subcommand("retouch")) return 0;
        if (app.got_subcommand(stylesCmd)) return RunStyles(describedStyle);
        if (app.got_subcommand(renderCmd)) return RunRender(render);
        if (app.got_subcommand(batchCmd)) return cli::RunBatchCommand(batch);
        // This is the only command left, given require_subcommand(1); remaining() holds the
        // operation words.
        return RunEdit(editIn, editOut, editCmd->remaining());
    } catch (const std::bad_alloc&) {
        // Reached when any command, during parsing or after it, runs out of memory.
        return Fail(kMemoryFailureMessage);
    }
}
