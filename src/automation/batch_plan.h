#pragma once
// What a batch will do before it runs: the name and format of every output,
// the items that must not run (two inputs writing one output, an output that
// is an input of the batch), the shares of a batch spread over several
// machines, and the temporaries an interrupted earlier run left behind.

#include <cstddef>
#include <string>
#include <vector>

#include "core/status.h"

namespace bv {

// Put between an input's file name and its extension to name its output.
inline constexpr const char* kBatchNameSuffix = "_Brushvale";

// The output of inputPath: its file name without the extension, "_Brushvale"
// and the extension with its dot, in outputFolder ("/" put between when the
// folder is not empty and does not end in one; an empty folder names a file in
// the current folder). cat.jpg in out gives out/cat_Brushvale.jpg. An
// extension that names none of the formats written (.gif, .tif, none at all)
// is followed by ".bmp", since such an output is written as BMP.
std::string BatchOutputName(const std::string& inputPath, const std::string& outputFolder);

enum class BatchFormat { Jpeg, Png, Bmp };
// By the lower-case extension: .jpg and .jpeg JPEG, .png PNG, anything else BMP.
BatchFormat BatchOutputFormat(const std::string& outputPath);

struct BatchItem {
    std::string input;
    std::string output;
    // Why the item is refused instead of run; empty for an item that runs.
    std::string conflict;
};

// The paths sorted byte by byte, each once: the order every share is cut from.
std::vector<std::string> SortedUniquePaths(std::vector<std::string> paths);

// One item per input, in the inputs' order. An item whose output is the output
// of an earlier item, or is (as a file) one of the inputs, gets a conflict:
// it would silently replace a drawing or a picture still to be read.
std::vector<BatchItem> PlanBatch(const std::vector<std::string>& inputs,
                                 const std::string& outputFolder);

// Share k of n (0 <= k < n): the items at the positions i with i mod n = k.
std::vector<BatchItem> ShareOf(const std::vector<BatchItem>& items, int k, int n);

// A share written as "K/N" with 0 <= K < N.
struct BatchShare {
    int k = 0;
    int n = 1;
};
Result<BatchShare> ParseBatchShare(const std::string& text);

// Removes from the output folder the temporaries that an interrupted writer
// left for these items' outputs ("<output>.tmp-" and six letters or digits).
// Only the items' own outputs are looked at, so that other machines writing
// their shares into the same folder keep theirs. Returns how many were removed.
size_t RemoveStaleTemporaries(const std::vector<BatchItem>& items);

}  // namespace bv
