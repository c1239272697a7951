#pragma once
// `brushvale-cli batch`: one style and its options drawn on many pictures.
//   batch FILES... --out-dir DIR [--overwrite] [drawing options] [--seed N]
//         [--jobs N] [--shard K/N] [--stop-at P]

#include <optional>
#include <string>
#include <vector>

#include "cli/drawing_args.h"

namespace CLI {
class App;
}

namespace bv::cli {

// The exit statuses of a batch, also listed in its --help.
inline constexpr int kBatchAllDone = 0;            // every output written or already there
inline constexpr int kBatchNotStarted = 1;         // an option or the output folder was refused
inline constexpr int kBatchSomeFailed = 2;         // some files could not be read, drawn or written
inline constexpr int kBatchStoppedBySignal = 128;  // plus the signal's number (130 for Ctrl+C)

struct BatchArgs {
    std::vector<std::string> files;
    std::string outDir;
    bool overwrite = false;
    DrawingArgs drawing;
    uint32_t seed = 0;
    std::optional<int> jobs;  // default: the processors this process may use
    std::string shard;        // "K/N"
    int stopAt = 100;         // the stop percentage of every picture
};

CLI::App* AddBatchCommand(CLI::App& app, BatchArgs& args);

// Runs the batch and returns the exit status.
int RunBatchCommand(const BatchArgs& args);

// How many processors this process may run on (its affinity mask, which
// cluster schedulers set), at least 1.
int UsableProcessors();

}  // namespace bv::cli
