#pragma once
// The file names the save dialog proposes for the drawing, the extension each
// of its three filters insists on, and the format a chosen name is written in.

#include <array>
#include <optional>
#include <string>

namespace bv {

// The save dialog's filters, numbered as the dialog numbers them.
enum class SaveFilter { Jpeg = 1, Png = 2, Bmp = 3 };

inline constexpr int kSaveNameSlotCount = 5;
using SaveNameSlots = std::array<int, kSaveNameSlotCount>;

// Whether the source came from a named file: set and not "Brushvale image".
bool IsNamedSource(const std::string& sourceName);

// The name the save dialog proposes. Short form: stem + "_Brushvale.jpg" (stem
// = the source name without its last four characters). Long form adds the style
// name and the five slot values.
std::string ProposedSaveName(const std::string& sourceName, bool longFileNames,
                             const std::string& styleName, const SaveNameSlots& slots);

// The name proposed while a render runs, with the progress position.
std::string ProposedInProgressSaveName(const std::string& sourceName, int progressPosition);

// The name with the filter's extension appended unless it already ends in it
// (any case): ".jpg" or ".jpeg" for JPEG, ".png", ".bmp".
std::string FileNameForFilter(const std::string& fileName, SaveFilter filter);

// The picture format a name's extension stands for (".jpg", ".jpeg", ".png",
// ".bmp", any case); none for other names.
std::optional<SaveFilter> FormatOfExtension(const std::string& fileName);

// Where a save writes and in which format.
struct SaveTarget {
    std::string fileName;
    SaveFilter format = SaveFilter::Jpeg;
    bool operator==(const SaveTarget&) const = default;
};

// The name chosen in the save dialog and its filter give the file written. A
// name the user typed ending in a picture extension we write is written under
// that name in that format, whatever the filter, so that the extension never
// lies about the content. The proposed name left as it was (proposedName: the
// bare file name the dialog proposed) and names without such an extension
// follow the filter: its format, its extension appended unless present.
SaveTarget SaveTargetFor(const std::string& fileName, SaveFilter filter,
                         const std::string& proposedName);

}  // namespace bv
