#pragma once
// `brushvale-cli params`: drawing-parameter files from the command line.
//   params save FILE.bvp [--style CODE|NAME] [--slots S1,S2,S3,S4,S5]
//   params show FILE.bvp

#include <CLI/CLI.hpp>

#include <string>

#include "styles/drawing_parameters.h"

namespace bv::cli {

// Adds the "params" command with "save" and "show". Both run while the
// command line is parsed; a failure is thrown as CLI::RuntimeError with its
// message (exit code 1).
void AddParamsCommands(CLI::App& app);

// What "params show" prints: "selected", the style-list row, the style code and
// its English name, TAB-separated; then one line per style: code and its five
// remembered slots.
std::string FormatParameterTable(const DrawingParameters& params);

}  // namespace bv::cli
