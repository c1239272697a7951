#pragma once
// The file names the save dialog proposes for the drawing, and the extension
// each of its three filters insists on.

#include <array>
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

}  // namespace bv
