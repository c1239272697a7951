#pragma once
// Drawing-parameter files (.bvp): the remembered five slots of every style,
// the selected style-list row, the custom brush sheets in use and the names
// of the source picture and of the last saved drawing.
//
// Lines, in order: for each style s = 0..30 the header "[s]" and its five
// slots; the style-list row; "[Custom brushes - Painting 4]" and one path per
// brush sheet; while the brush-sheet style's own sheet is in use,
// "[Custom brushes - Painting 11]" and the brush files it was made of; "[Source and result
// filenames]"; the source path; the result file name.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/status.h"
#include "styles/drawing_parameters.h"

namespace bv {

inline constexpr std::string_view kParameterFileExtension = ".bvp";
inline constexpr std::string_view kDefaultParameterFileName = "Params.bvp";
inline constexpr std::string_view kCustomBrushesMarker = "[Custom brushes - Painting 4]";
inline constexpr std::string_view kCustomSheetMarker = "[Custom brushes - Painting 11]";
inline constexpr std::string_view kSourceAndResultMarker = "[Source and result filenames]";
inline constexpr std::string_view kOptimizeBrushesQuestion = "                Optimize brushes?";
inline constexpr std::string_view kOptimizeBrushesCaption = "Brushvale";
inline constexpr std::string_view kFileNotFoundMessage = "File not found";

// The name a chosen file is saved under: ".bvp" is appended unless the name
// already ends in exactly ".bvp" (so "Mine.BVP" becomes "Mine.BVP.bvp").
std::string WithParameterFileExtension(const std::string& chosenName);

// What a parameter file holds besides the drawing parameters.
struct ParameterFileExtras {
    std::vector<std::string> customBrushPaths;  // in load order
    std::string sourcePath;                     // empty when none
    std::string resultFileName;                 // empty when none
    // The files of the brush-sheet style's own sheet in use (none: not in use).
    std::vector<std::string> customSheetPaths = {};
};

std::vector<std::string> ParameterFileLines(const DrawingParameters& params,
                                            const ParameterFileExtras& extras);
// Writes the file under WithParameterFileExtension(chosenName), replacing an
// existing file without asking; returns the name written.
Result<std::string> SaveParameterFile(const std::string& chosenName,
                                      const DrawingParameters& params,
                                      const ParameterFileExtras& extras = {});

// The custom-brush side of loading, supplied by the custom-brush painting style.
class BrushSheetLoader {
  public:
    virtual ~BrushSheetLoader() = default;
    // Empties the custom-brush list and releases the loaded sheets.
    virtual void ReleaseSheets() = 0;
    // Loads one more sheet as the custom-brush window loads a chosen file;
    // false when it cannot be loaded.
    virtual bool LoadSheet(const std::string& path) = 0;
    virtual void SetCustomBrushesInUse(bool inUse) = 0;
};

struct ParameterLoadOptions {
    // Ctrl held: the source and result paths are read too.
    bool readSourceAndResult = false;
    // Whether the result has the source's size (style row 34 needs it).
    bool resultHasSourceSize = true;
    // Null: the brush paths are only collected.
    BrushSheetLoader* brushes = nullptr;
    // Asked with kOptimizeBrushesQuestion after two or more sheets were
    // loaded; true for Yes. Unset: not asked.
    std::function<bool()> askOptimizeBrushes;
    // Makes the brush-sheet style's own sheet from the files of its block (an
    // empty block: the sheet is not in use); a failure leaves the sheet as it
    // was. Unset: the files are only collected.
    std::function<Status(const std::vector<std::string>&)> customSheet;
};

struct ParameterLoadReport {
    int blocksRead = 0;            // styles 0..blocksRead-1 took the file's slots
    int styleRow = 0;              // the style-row line as a number
    bool styleRowApplied = false;  // false: outside the list, the current style was kept
    bool customBrushBlock = false;
    // The custom-brush list after loading: the sheets loaded, or without a
    // loader every path of the block.
    std::vector<std::string> customBrushPaths;
    std::optional<std::string> failedBrushPath;  // the sheet that ended the load
    std::optional<bool> optimizeBrushes;         // the answer to the question, when asked
    bool customSheetBlock = false;
    std::vector<std::string> customSheetPaths;  // the files of the sheet's block
    Status customSheet = Status::Ok();          // how making the sheet went
    // Read only with readSourceAndResult, when the names' marker was reached.
    std::optional<std::string> sourcePath;
    std::optional<std::string> resultPath;
};

// Applies the lines of a parameter file to params (and the brush loader).
ParameterLoadReport ApplyParameterLines(std::vector<std::string> lines, DrawingParameters& params,
                                        const ParameterLoadOptions& options = {});
// Reads and applies a file. A missing file gives kFileNotFoundMessage, an
// unreadable one its reason; params are then untouched.
Result<ParameterLoadReport> LoadParameterFile(const std::string& path, DrawingParameters& params,
                                              const ParameterLoadOptions& options = {});
// The slots and the style of a file, without brushes or pictures.
Status LoadParameterFileInto(const std::string& path, DrawingParameters& params);

}  // namespace bv
