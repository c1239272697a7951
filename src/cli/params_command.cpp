/*
 * Adds the "params" command with "save" and "show" to a CLI11 app. Each subcommand binds its
 * options into its own shared ParamsArgs and does its work in the callback while the line is
 * parsed. Save builds default DrawingParameters, passes --style and --slots through
 * ApplyRenderOptions when either is given, writes the file and prints the path SaveParameterFile
 * returns. Show loads a file into defaults, warns when its style row was ignored, and prints
 * FormatParameterTable.
 */
#include "cli/params_command.h"

#include <cstdio>
#include <memory>
#include <optional>

#include "cli/render_args.h"
#include "cli/style_texts.h"
#include "document/parameter_file.h"
#include "styles/catalogue.h"

namespace bv::cli {

namespace {

struct ParamsArgs {
    std::string file;
    std::optional<std::string> style;
    std::string slots;
};

[[noreturn]] void Throw(const std::string& message) {
    throw CLI::RuntimeError(message, 1);
}

void RunSave(const ParamsArgs& args) {
    DrawingParameters params;
    if (args.style || !args.slots.empty()) {
        RenderOptions options;
        // With only --slots, the current code is passed as the style text so ApplyRenderOptions
        // keeps the default selection. An empty style would instead select kDefaultRenderStyle,
        // and the slots would then be checked against that style's ranges.
        options.style = args.style.value_or(std::to_string(params.code()));
        options.slots = args.slots;
        if (Status s = ApplyRenderOptions(options, params); !s.ok()) Throw(s.message());
    }
    Result<std::string> written = SaveParameterFile(args.file, params);
    if (!written) Throw(written.message());
    std::printf("%s\n", written->c_str());
}

void RunShow(const ParamsArgs& args) {
    DrawingParameters params;
    Result<ParameterLoadReport> report = LoadParameterFile(args.file, params);
    // NamingTheFile adds the path only to the not-found message.
    if (!report) Throw(NamingTheFile(report.status(), args.file).message());
    // A row outside the list does not fail the load; the table is still printed after this
    // warning.
    if (!report->styleRowApplied)
        std::fprintf(stderr, "brushvale-cli: style row %d is outside the list; ignored\n",
                     report->styleRow);
    std::fputs(FormatParameterTable(params).c_str(), stdout);
}

}  // namespace

std::string FormatParameterTable(const DrawingParameters& params) {
    std::string out = "selected";
    for (const std::string& field :
         {std::to_string(params.listRow()), std::to_string(params.code()),
          EnglishStyleName(params.code())})
        out.append("\t").append(field);
    out += "\n";
    const StyleParameterTable& memory = params.StyleParameterMemory();
    // Every style code is listed, not only the selected one; memory is indexed by code, then by
    // slot minus one.
    for (StyleCode code = 0; code < kStyleCount; ++code) {
        out += std::to_string(code);
        for (int slot = 1; slot <= kSlotCount; ++slot)
            out.append("\t").append(std::to_string(memory[static_cast<size_t>(code)][slot - 1]));
        out += "\n";
    }
    return out;
}

void AddParamsCommands(CLI::App& app) {
    CLI::App* params = app.add_subcommand("params", "Save or show drawing-parameter files (.bvp)");
    params->require_subcommand(1);

    // The shared pointer keeps the arguments alive for the callback after this function returns.
    auto save = std::make_shared<ParamsArgs>();
    CLI::App* saveCmd = params->add_subcommand(
        "save", "Write the default parameters, or those of --style and --slots, to FILE");
    saveCmd->add_option("FILE", save->file, "Parameter file; \".bvp\" is added unless it ends so")
        ->required();
    saveCmd->add_option("--style", save->style,
                        "Style code (" + StyleCodeSpan() + ") or English name to select");
    saveCmd->add_option("--slots", save->slots, "The five slot values S1,S2,S3,S4,S5");
    saveCmd->callback([save] { RunSave(*save); });

    auto show = std::make_shared<ParamsArgs>();
    CLI::App* showCmd = params->add_subcommand(
        "show", "Print the selected row, code and name, then code TAB slots 1..5 per style");
    showCmd->add_option("FILE", show->file, "Parameter file")->required();
    showCmd->callback([show] { RunShow(*show); });
}

}  // namespace bv::cli
