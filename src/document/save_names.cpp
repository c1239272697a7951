/*
 * Builds the file names the save dialog proposes from the source name, the style name and the slot
 * values, and turns the name finally chosen into a path and a format. Every proposal ends in
 * ".jpg" and is built from the source name minus its last four characters. SaveTargetFor lets a
 * typed picture extension override the filter unless the bare name is still the proposal;
 * otherwise FileNameForFilter appends the filter's extension.
 */
#include "document/save_names.h"

#include <algorithm>
#include <cctype>

namespace bv {

namespace {

constexpr const char* kUnnamed = "Brushvale image";
constexpr const char* kSaveSuffix = "_Brushvale";
constexpr const char* kLongPrefix = "Brushvale_";
constexpr const char* kInProgressPrefix = "Brushvale ";
constexpr const char* kJpegExtension = ".jpg";
// Source names are taken to end in a three-letter extension with its dot.
constexpr size_t kExtensionLength = 4;

// Names shorter than four characters give an empty stem, and "photo.jpeg" gives "photo." because
// exactly four characters are cut.
std::string Stem(const std::string& name) {
    return name.substr(0, name.size() - std::min(name.size(), kExtensionLength));
}

bool EndsWithNoCase(const std::string& text, const std::string& ending) {
    if (text.size() < ending.size()) return false;
    // Compared through unsigned char so that bytes above 127 never reach tolower as negative
    // values.
    return std::equal(ending.begin(), ending.end(), text.end() - ending.size(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) ==
               std::tolower(static_cast<unsigned char>(b));
    });
}

// Style "Oil" with slots {1,2,3,4,5} gives "_Oil_1_2_3_4_5".
std::string StyleAndSlots(const std::string& styleName, const SaveNameSlots& slots) {
    std::string text = "_";
    text += styleName;
    for (int value : slots) {
        text += '_';
        text += std::to_string(value);
    }
    return text;
}

}  // namespace

bool IsNamedSource(const std::string& sourceName) {
    return !sourceName.empty() && sourceName != kUnnamed;
}

std::string ProposedSaveName(const std::string& sourceName, bool longFileNames,
                             const std::string& styleName, const SaveNameSlots& slots) {
    const bool named = IsNamedSource(sourceName);
    if (!longFileNames) {
        return named ? Stem(sourceName) + kSaveSuffix + kJpegExtension
                     : std::string(kUnnamed) + kJpegExtension;
    }
    const std::string tail = StyleAndSlots(styleName, slots) + kJpegExtension;
    // Source "cat.png" with that example gives "Brushvale_cat_Oil_1_2_3_4_5.jpg".
    if (named) return kLongPrefix + Stem(sourceName) + tail;
    return std::string(kUnnamed) + kJpegExtension + tail;
}

std::string ProposedInProgressSaveName(const std::string& sourceName, int progressPosition) {
    const std::string position = std::to_string(progressPosition);
    if (IsNamedSource(sourceName)) {
        // Source "cat.png" at position 37 gives "Brushvale 37 cat.jpg"; an unnamed source gives
        // "Brushvale image 37.jpg".
        return kInProgressPrefix + position + " " + Stem(sourceName) + kJpegExtension;
    }
    return std::string(kUnnamed) + " " + position + kJpegExtension;
}

std::string FileNameForFilter(const std::string& fileName, SaveFilter filter) {
    switch (filter) {
        case SaveFilter::Jpeg:
            if (EndsWithNoCase(fileName, ".jpg") || EndsWithNoCase(fileName, ".jpeg")) {
                return fileName;
            }
            return fileName + kJpegExtension;
        case SaveFilter::Png:
            return EndsWithNoCase(fileName, ".png") ? fileName : fileName + ".png";
        case SaveFilter::Bmp:
            return EndsWithNoCase(fileName, ".bmp") ? fileName : fileName + ".bmp";
    }
    // Reached only by a value outside the three filters, which leaves the name unchanged.
    return fileName;
}

std::optional<SaveFilter> FormatOfExtension(const std::string& fileName) {
    if (EndsWithNoCase(fileName, ".jpg") || EndsWithNoCase(fileName, ".jpeg"))
        return SaveFilter::Jpeg;
    if (EndsWithNoCase(fileName, ".png")) return SaveFilter::Png;
    if (EndsWithNoCase(fileName, ".bmp")) return SaveFilter::Bmp;
    return std::nullopt;
}

SaveTarget SaveTargetFor(const std::string& fileName, SaveFilter filter,
                         const std::string& proposedName) {
    const size_t slash = fileName.find_last_of('/');
    const std::string bareName = slash == std::string::npos ? fileName : fileName.substr(slash + 1);
    // Only the part after the last "/" is compared. A typed "/pics/a.png" under the JPEG filter
    // stays "/pics/a.png" as PNG, while the untouched proposal "/pics/cat_Brushvale.jpg" under the
    // PNG filter becomes "/pics/cat_Brushvale.jpg.png".
    if (bareName != proposedName) {
        if (const std::optional<SaveFilter> typed = FormatOfExtension(bareName))
            return {fileName, *typed};
    }
    return {FileNameForFilter(fileName, filter), filter};
}

}  // namespace bv
