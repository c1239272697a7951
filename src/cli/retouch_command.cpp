/*
 * Implements "retouch": one retouch-brush stroke, given as points, painted over an existing
 * result. RunRetouch checks the stroke text and output path first, then builds an EngineSession,
 * applies the style options, checks that the style can be painted, loads the source and the
 * current result and reads the brush picture. It starts a RetouchStroke sized to the result, feeds
 * each point to Paint and prepares the paper texture. Render then draws into the result from the
 * source, and the result is saved with the source's dpi.
 */
#include "cli/retouch_command.h"

#include <memory>
#include <optional>

#include "app/picture_commands.h"
#include "app/render_session.h"
#include "automation/retouch_brush.h"
#include "cli/parse_number.h"
#include "cli/render_args.h"
#include "cli/terminal_progress.h"

namespace bv::cli {

namespace {

// Filled by the command's options. Brush takes --size, --strength and --x2 directly, and seed
// stays empty unless --seed is given.
struct RetouchArgs {
    std::string input;
    std::string result;
    std::string output;
    RenderOptions options;
    std::string stroke;
    RetouchBrushSettings brush;
    std::optional<uint32_t> seed;
};

[[noreturn]] void Throw(const std::string& message) {
    throw CLI::RuntimeError(message, 1);
}

void RunRetouch(const RetouchArgs& args) {
    // Both argument checks come before any picture is read, so a bad stroke or output path fails
    // at once.
    Result<std::vector<std::pair<int, int>>> points = ParseStrokePoints(args.stroke);
    if (!points) Throw(points.message());
    if (Status s = CheckOutputPath(args.output); !s.ok()) Throw(s.message());

    EngineSession session;
    TerminalProgress progress;
    session.Reporter().SetView(&progress);
    DrawingParameters& params = session.Parameters();
    // The style is known only after the options are applied, so the availability check must follow
    // them.
    if (Status s = ApplyRenderOptions(args.options, params); !s.ok()) Throw(s.message());
    if (!StandardRuns().Available(params.code()))
        Throw("The retouch brush cannot paint \"" + EnglishStyleName(params.code()) + "\" (style " +
              std::to_string(params.code()) + "): " + kStyleNotAvailableMessage + ".");

    Result<LoadedPicture> source = LoadSourcePicture(args.input);
    if (!source) Throw(source.message());
    Result<LoadedPicture> current = LoadSourcePicture(args.result);
    if (!current) Throw(current.message());
    RasterImage& result = current->image;
    // A larger result is allowed, as a frame makes it; a result smaller in either direction is
    // refused.
    if (result.width() < source->image.width() || result.height() < source->image.height())
        Throw("--result must be at least as large as the source picture (" +
              std::to_string(source->image.width()) + " x " +
              std::to_string(source->image.height()) + ").");
    const RasterImage* brushPicture = session.Assets().Picture(kRetouchBrushAsset);
    if (brushPicture == nullptr)
        Throw("The retouch brush picture cannot be read: " + session.Assets().LastError());
    // Seeding happens before the stroke starts and renders, so both draw from the seeded state.
    if (args.seed) session.Random().SeedRandom(*args.seed);

    Result<RetouchStroke> stroke =
        RetouchStroke::Start(*brushPicture, args.brush, result.width(), result.height());
    if (!stroke) Throw(stroke.message());
    // The marks of the dabs go on a shown copy; the stroke's end starts again
    // from the clean result.
    RasterImage shown = result;
    for (const auto& [x, y] : *points) stroke->Paint(shown, x, y);

    // The context shares the session's state, random generator and reporter, and the session's
    // assets are attached to it as well.
    RenderContext ctx(session.State(), session.Random(), &session.Reporter());
    ctx.SetAssets(&session.Assets());
    RasterImage paperTile;
    // A texture failure stops the command before Render changes the result.
    if (Status s = session.PreparePaperTexture(params.finishing, paperTile, ctx); !s.ok())
        Throw(s.message());
    const RetouchOffset offset = RetouchSourceOffset(
        result.width(), result.height(), source->image.width(), source->image.height(), 100);
    const ManualBrushInputs inputs{params, ctx};
    const Status rendered = stroke->Render(source->image, result, offset, inputs);
    // The progress line is closed before the render's status is checked, so it ends even when
    // Render fails.
    progress.ProgressEnded();
    if (!rendered.ok()) Throw(rendered.message());
    if (Status s = SaveResultPicture(result, args.output, source->dpi); !s.ok()) Throw(s.message());
}

}  // namespace

// Splits on every comma. The loop also runs when start equals the length, so "" or a trailing
// comma yields an empty item, which ParseWholeNumber rejects. An odd count fails: "10,20,30" gives
// three numbers, while "10,20,30,40" gives the points (10,20) and (30,40).
Result<std::vector<std::pair<int, int>>> ParseStrokePoints(const std::string& text) {
    std::vector<int> numbers;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t comma = text.find(',', start);
        const std::string item =
            text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        int value = 0;
        if (!ParseWholeNumber(item, value))
            return Status::Error("--stroke: \"" + item + "\" is not a whole number.");
        numbers.push_back(value);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    if (numbers.size() % 2 != 0)
        return Status::Error("--stroke needs pairs x,y: " + std::to_string(numbers.size()) +
                             " numbers were given.");
    std::vector<std::pair<int, int>> points;
    for (size_t i = 0; i < numbers.size(); i += 2) points.emplace_back(numbers[i], numbers[i + 1]);
    return points;
}

void AddRetouchCommand(CLI::App& app) {
    // Shared so that the callback still holds the arguments after this function returns.
    auto args = std::make_shared<RetouchArgs>();
    CLI::App* cmd = app.add_subcommand(
        "retouch",
        "Paint one retouch-brush stroke over the result R and write OUT: the style is rendered\n"
        "from IN under the painted area and blended in as strongly as each pixel was painted.");
    cmd->add_option("IN", args->input, "Source picture")->required();
    cmd->add_option("--result", args->result,
                    "The current result (the source's size, or larger with a frame)")
        ->required();
    cmd->add_option("-o,--output", args->output, "Output picture (.jpg, .jpeg, .png, .bmp)")
        ->required();
    cmd->add_option("--style", args->options.style, "Style code or English name")->required();
    cmd->add_option("--slots", args->options.slots, "The five slot values S1,S2,S3,S4,S5");
    cmd->add_option("--stroke", args->stroke,
                    "The dabs' centres x1,y1,x2,y2,... in result pixels; the last is the release")
        ->required();
    // CLI::Range refuses a size or strength outside the limits while the line is parsed.
    cmd->add_option("--size", args->brush.size, "Brush size 5..199 (default 99)")
        ->check(CLI::Range(kRetouchMinSize, kRetouchMaxSize));
    cmd->add_option("--strength", args->brush.strength, "Strength 5..100 percent (default 100)")
        ->check(CLI::Range(kRetouchMinStrength, kRetouchMaxStrength));
    cmd->add_flag("--x2", args->brush.doubleSize, "The \"X 2\" box: a brush of twice the size");
    cmd->add_flag("--soften", args->options.soften, "Soften edges");
    cmd->add_option("--texture", args->options.texture, "Paper texture index 0..9");
    cmd->add_option("--seed", args->seed, "State of the random generator before the stroke");
    cmd->callback([args] { RunRetouch(*args); });
}

}  // namespace bv::cli
