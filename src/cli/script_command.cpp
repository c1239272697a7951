/*
 * Adds "script run" and "script show". Run loads the script grid, checks the output path, loads
 * the source and starts a Document on it, tied to an unattended EngineSession. It hands
 * ScriptRunner an environment with the document, parameters, reporter, state, a render callback
 * and a stop test. A Ctrl+C handler is in place only around the run, and the outcome then decides
 * between an error, a cancel message and saving the document's result. Show prints FormatScript's
 * table of the grid.
 */
#include "cli/script_command.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>

#include "app/picture_commands.h"
#include "app/render_session.h"
#include "automation/script_run.h"
#include "cli/terminal_progress.h"
#include "document/document.h"
#include "styles/catalogue.h"

namespace bv::cli {

namespace {

// Show uses only file.
struct ScriptArgs {
    std::string file;
    std::string input;
    std::string output;
    std::optional<uint32_t> seed;
};

[[noreturn]] void Throw(const std::string& message) {
    throw CLI::RuntimeError(message, 1);
}

// Ctrl+C stops the render under way and the script after it.
std::atomic<bool> gInterrupted{false};
// Points at the session's cancel flag only while the script runs and is null otherwise, so the
// handler writes to that flag only during the run.
std::atomic<bool>* gRenderCancel = nullptr;
// gInterrupted is what env.stopRequested returns, while the cancel flag reaches the render under
// way.
extern "C" void OnInterrupt(int) {
    gInterrupted = true;
    if (gRenderCancel) *gRenderCancel = true;
}

void RunScript(const ScriptArgs& args) {
    Result<ScriptGrid> grid = LoadScriptFile(args.file);
    if (!grid) Throw(grid.message());
    if (Status s = CheckOutputPath(args.output); !s.ok()) Throw(s.message());
    Result<LoadedPicture> source = LoadSourcePicture(args.input);
    if (!source) Throw(source.message());

    EngineSession session;
    TerminalProgress progress;
    session.Reporter().SetView(&progress);
    // A stop line ends its render without asking anyone.
    session.Reporter().SetUnattended(true);
    if (args.seed) session.Random().SeedRandom(*args.seed);

    Document document;
    document.AttachRenderState(&session.State());
    if (Status s = document.Start(source->image, source->image); !s.ok()) Throw(s.message());

    ScriptEnvironment env{document, session.Parameters(), session.Reporter(), session.State(),
                          [&session](const RasterImage& src, RasterImage& result) {
                              const Status s = session.Render(src, result);
                              return s;
                          }};
    env.stopRequested = [] { return gInterrupted.load(); };
    // The pointer is set before the handler is installed, and it is cleared only after the
    // previous handler is back.
    gRenderCancel = &session.State().cancelRequested;
    const auto previous = std::signal(SIGINT, OnInterrupt);
    ScriptRunner runner;
    const ScriptRunOutcome outcome = runner.Run(*grid, env);
    std::signal(SIGINT, previous);
    gRenderCancel = nullptr;
    progress.ProgressEnded();

    // Failed reports the line's error, and Cancelled names the last row reached; in both cases
    // nothing is saved. Any other end saves the document's result with the source's dpi.
    if (outcome.end == ScriptRunEnd::Failed) Throw(outcome.error.message());
    if (outcome.end == ScriptRunEnd::Cancelled)
        Throw("The script was stopped at line " + std::to_string(outcome.lastRow) + "; " +
              args.output + " was not written.");
    if (Status s = SaveResultPicture(document.ResultImage(), args.output, source->dpi); !s.ok())
        Throw(s.message());
}

void ShowScript(const ScriptArgs& args) {
    Result<ScriptGrid> grid = LoadScriptFile(args.file);
    if (!grid) Throw(grid.message());
    std::fputs(FormatScript(*grid).c_str(), stdout);
}

// What running a line does, in words.
std::string LineMeaning(int code) {
    // Codes below kFirstOperationCode select a style: the code goes through getitemnumber and
    // CodeForListRow to a style code, whose English name is shown.
    if (code < kFirstOperationCode) return EnglishStyleName(CodeForListRow(getitemnumber(code)));
    const std::string caption = OperationCaption(code, CatalogueEnglishRows());
    // An operation code without a caption is shown as unknown, naming the style of
    // kUnknownOperationListRow.
    if (!caption.empty()) return caption;
    return "(unknown: selects " + EnglishStyleName(CodeForListRow(kUnknownOperationListRow)) +
           ", nothing runs)";
}

}  // namespace

std::string FormatScript(const ScriptGrid& grid) {
    std::string out = "columns\t" + std::to_string(grid.ColumnCount()) + "\trows\t" +
                      std::to_string(grid.RowCount()) + "\n";
    // Row 0 is skipped and unused lines are left out. Each printed line holds the row, code,
    // meaning and the raw cells of columns 1 to 5.
    for (int row = 1; row < grid.RowCount(); ++row) {
        if (!grid.LineUsed(row)) continue;
        const int code = ScriptLineCode(grid.Cell(kScriptCodeColumn, row));
        out += std::to_string(row) + "\t" + std::to_string(code) + "\t" + LineMeaning(code);
        for (int column = 1; column <= kSlotCount; ++column)
            out.append("\t").append(grid.Cell(column, row));
        out += "\n";
    }
    return out;
}

void AddScriptCommands(CLI::App& app) {
    CLI::App* script = app.add_subcommand("script", "Run or show script files (.bvs)");
    // One subcommand, run or show, must follow.
    script->require_subcommand(1);

    // Run and show each get their own argument set.
    auto run = std::make_shared<ScriptArgs>();
    CLI::App* runCmd = script->add_subcommand(
        "run",
        "Run the script with IN as the source picture and write the final result to OUT.\n"
        "A line that fails ends the run with its message and writes nothing (exit 1).");
    runCmd->add_option("FILE", run->file, "Script file (.bvs)")->required();
    runCmd->add_option("IN", run->input, "Source picture")->required();
    runCmd->add_option("-o,--output", run->output, "Output picture (.jpg, .jpeg, .png, .bmp)")
        ->required();
    runCmd->add_option("--seed", run->seed, "State of the random generator before the run");
    runCmd->callback([run] { RunScript(*run); });

    auto show = std::make_shared<ScriptArgs>();
    CLI::App* showCmd = script->add_subcommand(
        "show", "Print the grid's size, then row, code, what runs and columns 1..5 per line");
    showCmd->add_option("FILE", show->file, "Script file (.bvs)")->required();
    showCmd->callback([show] { ShowScript(*show); });
}

}  // namespace bv::cli
