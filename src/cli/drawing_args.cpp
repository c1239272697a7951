/*
 * Registers the drawing options shared by the drawing commands and applies them to an engine
 * session. The small predicates over a style declaration are passed to CodesWhere, so each help
 * text and message names the styles an option concerns. ApplyDrawingArgs sets the render options
 * first, because the style they choose decides which brush kind the later checks and loaders
 * expect. The frame, its picture and the text come next, and the brushes last.
 */
#include "cli/drawing_args.h"

#include <CLI/CLI.hpp>

#include "app/brush_commands.h"
#include "cli/style_texts.h"
#include "styles/catalogue.h"

namespace bv::cli {

namespace {

// Each predicate tests one field of a style's extra options and is used as an argument to
// CodesWhere.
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
bool OffersDontErase(const StyleDeclaration& s) {
    return s.extras.dontEraseBackground;
}
// kSlot is the slot number, 1 or 2, whose X 2 box the style shows.
template <int kSlot>
bool DoublesSlot(const StyleDeclaration& s) {
    return s.extras.doubleSlot == kSlot;
}

// Every option binds straight to a field of options; nothing is checked here, only later when the
// options are applied.
void AddStyleOptions(CLI::App* command, RenderOptions& options) {
    command->add_option("--params", options.params,
                        "Parameter file (.bvp) whose style and slots are taken first");
    command->add_option("--style", options.style,
                        "Style code (" + StyleCodeSpan() + ") or English name (default " +
                            std::to_string(kDefaultRenderStyle) + ")");
    command->add_option("--slots", options.slots,
                        "The five slot values S1,S2,S3,S4,S5 (their ranges: styles STYLE)");
    command->add_flag("--soften", options.soften, "Soften edges");
    command->add_option("--texture", options.texture, "Paper texture index 0..9");
    command->add_option("--texture-strength", options.textureStrength, "light, normal or strong");
    command->add_option("--canvas-colour", options.canvasColour,
                        "Canvas colour RRGGBB of the styles that paint on a canvas (" +
                            CodesWhere(PaintsOnCanvasColour) + ")");
    command->add_flag("--dont-erase-background", options.dontEraseBackground,
                      "Paint over the current result instead of a clean canvas (" +
                          CodesWhere(OffersDontErase) + ")");
    command->add_flag(
        "--max", options.slotMax,
        "Press the style's MAX button (" + CodesWhere(HasMaxButton) + "): three times the work");
    command->add_flag("--x2-slot1", options.doubleSlot1,
                      "The X 2 box beside slot 1 (" + CodesWhere(DoublesSlot<1>) + ")");
    command->add_flag("--x2-slot2", options.doubleSlot2,
                      "The X 2 box beside slot 2 (" + CodesWhere(DoublesSlot<2>) + ")");
}

}  // namespace

bool KeepsShapes(const StyleDeclaration& style) {
    return style.extras.keepsShapes;
}

bool ReadsBrushSet(const StyleDeclaration& style) {
    return style.extras.brush == BrushKind::BrushSet;
}

// Values are only stored here; ApplyDrawingArgs checks them.
void AddDrawingOptions(CLI::App* command, DrawingArgs& args) {
    AddStyleOptions(command, args.options);
    command->add_option(
        "--brush", args.brush,
        "Brush picture: the custom brush of " + CodesWhere(ReadsPictureBrush) +
            ", a transparent .png relief brush for " + CodesWhere(ReadsReliefBrush) +
            ", a transparent .png brush of the brush set of " + CodesWhere(ReadsBrushSet) +
            ", or a transparent .png brush making the own brush sheet of " +
            CodesWhere(ReadsBrushSheet));
    command->add_flag("--optimize-brushes", args.optimizeBrushes,
                      "Answer Yes to \"Optimize brushes?\": straighten the --brush brushes (" +
                          CodesWhere(ReadsBrushSet) + ")");
    AddFrameOptions(command, args.frame);
    AddTextOptions(command, args.text);
}

// Steps run in this order, and the first failing one returns its status; whatever the earlier
// steps already set on the session stays set.
Status ApplyDrawingArgs(const DrawingArgs& args, EngineSession& session) {
    DrawingParameters& params = session.Parameters();
    // This must run first, because params.code() below reads the style it sets.
    if (Status s = ApplyRenderOptions(args.options, params); !s.ok()) return s;
    if (Status s = ApplyFrameArgs(args.frame, session.Frames(), params.finishing.addFrame); !s.ok())
        return s;
    if (Status s = ApplyFramePicture(args.frame, session.CustomFrame()); !s.ok()) return s;
    if (Status s = ApplyTextArgs(args.text, session.Text(), params.finishing.addText); !s.ok())
        return s;
    // The brush kind of the style now chosen, whether it came from --style or from the parameter
    // file.
    const BrushKind brushKind = ExtraOptionsFor(params.code()).brush;
    const bool loadsBrushes = !args.brush.empty() || !args.options.params.empty();
    // Example: --optimize-brushes with a brush-set style but neither --brush nor --params is
    // refused, and so is --optimize-brushes with a style of any other brush kind.
    if (args.optimizeBrushes && (brushKind != BrushKind::BrushSet || !loadsBrushes))
        return Status::Error(
            "--optimize-brushes straightens a brush set loaded with --brush or --params (" +
            CodesWhere(ReadsBrushSet) + ")");
    // The parameter file's own brushes first; --brush then replaces them.
    if (!args.options.params.empty())
        if (Status s = LoadParameterFileBrushes(session, args.options.params,
                                                [&args] { return args.optimizeBrushes; });
            !s.ok())
            return s;
    // Without --brush, the parameter file's brushes, if any, are the ones kept.
    if (args.brush.empty()) return Status::Ok();
    // The style code is passed with the file, since --brush stands for a different kind of brush
    // depending on the style's brush kind.
    if (Status s = LoadCustomBrushFor(session, params.code(), {args.brush}); !s.ok()) return s;
    // Reached only for a brush-set style, because of the check above; straightens the brushes just
    // loaded from --brush.
    if (args.optimizeBrushes) session.OptimizeBrushSet();
    return Status::Ok();
}

}  // namespace bv::cli
