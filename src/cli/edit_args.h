#pragma once
// Parses the edit operations of `brushvale-cli edit`, in the order given.

#include <string>
#include <vector>

#include "app/source_edits.h"
#include "core/status.h"

namespace bv::cli {

Result<std::vector<EditOp>> ParseEditArgs(const std::vector<std::string>& args);

}  // namespace bv::cli
