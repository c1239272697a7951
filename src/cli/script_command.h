#pragma once
// `brushvale-cli script`: scripts (.bvs) from the command line.
//   script run FILE.bvs IN -o OUT [--seed N]
//   script show FILE.bvs

#include <CLI/CLI.hpp>

#include <string>

#include "automation/script_model.h"

namespace bv::cli {

// Adds the "script" command with "run" and "show". Both run while the
// command line is parsed; a failure is thrown as CLI::RuntimeError with its
// message (exit code 1).
void AddScriptCommands(CLI::App& app);

// What "script show" prints: the grid's size, then one line per used row:
// the row, the code, what the run does there, and columns 1 to 5, TAB-separated.
std::string FormatScript(const ScriptGrid& grid);

}  // namespace bv::cli
