#pragma once
// `brushvale-cli retouch`: one stroke of the retouch brush, given as points.
//   retouch IN --result R.png -o OUT --style CODE --stroke x1,y1,x2,y2,...
//           [--size S --strength P --x2 --slots S1,...]

#include <CLI/CLI.hpp>

#include <string>
#include <utility>
#include <vector>

#include "core/status.h"

namespace bv::cli {

// Adds the "retouch" command; it runs while the command line is parsed, a
// failure is thrown as CLI::RuntimeError with its message (exit code 1).
void AddRetouchCommand(CLI::App& app);

// The points of "x1,y1,x2,y2,...": whole numbers, an even count, at least one point.
Result<std::vector<std::pair<int, int>>> ParseStrokePoints(const std::string& text);

}  // namespace bv::cli
