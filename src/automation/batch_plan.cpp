/*
 * Works out what a batch will do before any picture is drawn. Output names and formats come from
 * the input file names. Conflicts are found by comparing output text and file identity (device and
 * inode). Shares are cut by position from the order SortedUniquePaths gives. Leftover temporaries
 * are found by name beside the planned outputs. Paths are split at '/' only.
 */
#include "automation/batch_plan.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <set>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "io/picture_files.h"

namespace bv {

namespace {

namespace fs = std::filesystem;

// These must match how CreateTemporaryBeside in batch_run.cpp names temporaries (target, ".tmp-",
// six letters or digits), or stale ones are not recognised.
constexpr const char* kTemporaryMark = ".tmp-";
constexpr size_t kTemporarySuffixLength = 6;

std::string FileNameOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Compared lower-cased; any extension not listed here gets ".bmp" appended by BatchOutputName.
bool WrittenAsNamed(const std::string& lowerExtension) {
    return lowerExtension == ".jpg" || lowerExtension == ".jpeg" || lowerExtension == ".png" ||
           lowerExtension == ".bmp";
}

// The identity of an existing file, so that two spellings of one path are one file.
using FileId = std::pair<dev_t, ino_t>;
// stat follows symbolic links, so a link to an input and the input itself get one identity. A path
// that cannot be examined returns false and never conflicts.
bool IdentityOf(const std::string& path, FileId& id) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) return false;
    id = {info.st_dev, info.st_ino};
    return true;
}

bool IsTemporarySuffix(const std::string& suffix) {
    return suffix.size() == kTemporarySuffixLength &&
           std::all_of(suffix.begin(), suffix.end(),
                       [](unsigned char c) { return std::isalnum(c) != 0; });
}

}  // namespace

// The extension comes from the file name only, so a dot in a folder is ignored: "pic.gif" with
// folder "" gives "pic_Brushvale.gif.bmp", and "README" in "out/" gives
// "out/README_Brushvale.bmp".
std::string BatchOutputName(const std::string& inputPath, const std::string& outputFolder) {
    const std::string name = FileNameOf(inputPath);
    const size_t dot = name.find_last_of('.');
    const std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
    const std::string extension = dot == std::string::npos ? "" : name.substr(dot);
    std::string output = stem + kBatchNameSuffix + extension;
    if (!WrittenAsNamed(LowerCaseExtension(output))) output += ".bmp";
    if (outputFolder.empty()) return output;
    return outputFolder.back() == '/' ? outputFolder + output : outputFolder + "/" + output;
}

BatchFormat BatchOutputFormat(const std::string& outputPath) {
    const std::string extension = LowerCaseExtension(outputPath);
    if (extension == ".jpg" || extension == ".jpeg") return BatchFormat::Jpeg;
    if (extension == ".png") return BatchFormat::Png;
    return BatchFormat::Bmp;
}

std::vector<std::string> SortedUniquePaths(std::vector<std::string> paths) {
    std::sort(paths.begin(), paths.end());
    paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
    return paths;
}

std::vector<BatchItem> PlanBatch(const std::vector<std::string>& inputs,
                                 const std::string& outputFolder) {
    // emplace keeps the first spelling of a file met twice, and that spelling is the one the
    // conflict message names.
    std::map<FileId, std::string> inputFiles;
    for (const std::string& input : inputs) {
        FileId id;
        if (IdentityOf(input, id)) inputFiles.emplace(id, input);
    }
    // Keyed by output text, so the first input claiming a name runs and each later one is refused.
    // For example, a/cat.jpg and b/cat.jpg into out both name out/cat_Brushvale.jpg, so the second
    // is refused.
    std::map<std::string, std::string> firstWriter;
    std::vector<BatchItem> items;
    items.reserve(inputs.size());
    for (const std::string& input : inputs) {
        BatchItem item{input, BatchOutputName(input, outputFolder), {}};
        FileId id;
        const auto [writer, first] = firstWriter.emplace(item.output, input);
        if (!first) {
            item.conflict = item.output + " is already the output of " + writer->second +
                            "; rename one of the two inputs";
        } else if (IdentityOf(item.output, id) && inputFiles.count(id) != 0) {
            // Only reached for an output no earlier item claims. With folder "", inputs cat.jpg
            // and cat_Brushvale.jpg make cat.jpg's output the second input, so cat.jpg is refused.
            item.conflict =
                item.output + " is an input of this batch (" + inputFiles[id] + "); it is kept";
        }
        items.push_back(std::move(item));
    }
    return items;
}

// Positions k, k + n, k + 2n and so on: 7 items with k 1 and n 3 give items 1 and 4. An invalid k
// or n gives an empty share, not an error.
std::vector<BatchItem> ShareOf(const std::vector<BatchItem>& items, int k, int n) {
    std::vector<BatchItem> share;
    if (n < 1 || k < 0 || k >= n) return share;
    for (size_t i = static_cast<size_t>(k); i < items.size(); i += static_cast<size_t>(n))
        share.push_back(items[i]);
    return share;
}

// Both parts must be non-empty digit runs, so signs and "-1/3" fail before conversion. "2/4" gives
// k 2 and n 4, while "3/3" and "1/0" fail the range check; a run too long for int fails through
// out_of_range.
Result<BatchShare> ParseBatchShare(const std::string& text) {
    const Status bad =
        Status::Error("--shard takes K/N with 0 <= K < N (K counts from 0), not '" + text + "'");
    const size_t slash = text.find('/');
    if (slash == std::string::npos || slash == 0 || slash + 1 == text.size()) return bad;
    const std::string k = text.substr(0, slash);
    const std::string n = text.substr(slash + 1);
    const auto digits = [](const std::string& part) {
        return std::all_of(part.begin(), part.end(),
                           [](unsigned char c) { return std::isdigit(c) != 0; });
    };
    if (!digits(k) || !digits(n)) return bad;
    BatchShare share;
    try {
        share.k = std::stoi(k);
        share.n = std::stoi(n);
    } catch (const std::out_of_range&) {
        return bad;
    }
    if (share.n < 1 || share.k >= share.n) return bad;
    return share;
}

// Grouped by folder so each folder is listed once. A folder that cannot be read ends its own scan
// quietly, and failed removals are not counted.
size_t RemoveStaleTemporaries(const std::vector<BatchItem>& items) {
    std::map<std::string, std::set<std::string>> outputsByFolder;
    for (const BatchItem& item : items)
        outputsByFolder[FolderOf(item.output)].insert(FileNameOf(item.output));
    size_t removed = 0;
    for (const auto& [folder, outputs] : outputsByFolder) {
        std::error_code error;
        for (fs::directory_iterator it(folder, error), end; !error && it != end;
             it.increment(error)) {
            const std::string name = it->path().filename().string();
            // The last ".tmp-" splits the name: "cat_Brushvale.jpg.tmp-a1B2c3" is removed only if
            // "cat_Brushvale.jpg" is one of these items' outputs in this folder.
            const size_t mark = name.rfind(kTemporaryMark);
            if (mark == std::string::npos || outputs.count(name.substr(0, mark)) == 0) continue;
            if (!IsTemporarySuffix(
                    name.substr(mark + std::char_traits<char>::length(kTemporaryMark))))
                continue;
            std::error_code removeError;
            if (it->is_regular_file(removeError) && fs::remove(it->path(), removeError)) ++removed;
        }
    }
    return removed;
}

}  // namespace bv
