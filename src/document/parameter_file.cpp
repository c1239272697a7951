#include "document/parameter_file.h"

#include <sys/stat.h>

#include <utility>

#include "document/text_lines.h"

namespace bv {

namespace {

constexpr int kMinSheetsForQuestion = 2;

std::string BlockHeader(StyleCode code) {
    std::string header = "[";
    header += std::to_string(code);
    header += ']';
    return header;
}

// Blocks are taken in order whatever number their header holds; a line that
// does not begin with "[" ends them early and is the style-row line.
const std::string& ReadBlocks(LineReader& in, DrawingParameters& params,
                              ParameterLoadReport& report) {
    for (StyleCode code = 0; code < kStyleCount; ++code) {
        const std::string& header = in.Next();
        if (!header.starts_with('[')) return header;
        for (int slot = 1; slot <= kSlotCount; ++slot)
            params.SetRemembered(code, slot, ParseIntOr(in.Next(), 0));
        report.blocksRead = code + 1;
    }
    return in.Next();
}

// A row outside the list keeps the current style; its sliders take the
// values just read.
void SelectStyleRow(const std::string& line, DrawingParameters& params,
                    const ParameterLoadOptions& options, ParameterLoadReport& report) {
    report.styleRow = ParseIntOr(line, 0);
    report.styleRowApplied = report.styleRow >= 0 && report.styleRow < kStyleListRowCount;
    params.SelectListRow(report.styleRowApplied ? report.styleRow : params.listRow(),
                         options.resultHasSourceSize);
}

// Reads brush paths up to the names' marker or the end of the file. Returns
// false when a sheet could not be loaded: the load then ends at once.
bool ReadCustomBrushes(LineReader& in, const ParameterLoadOptions& options,
                       ParameterLoadReport& report) {
    report.customBrushBlock = true;
    if (options.brushes) options.brushes->ReleaseSheets();
    while (!in.AtEnd()) {
        const std::string& path = in.Next();
        if (path == kSourceAndResultMarker || path == kCustomSheetMarker) break;
        if (options.brushes) {
            if (!options.brushes->LoadSheet(path)) {
                report.failedBrushPath = path;
                return false;
            }
            options.brushes->SetCustomBrushesInUse(true);
        }
        report.customBrushPaths.push_back(path);
    }
    if (options.brushes && options.askOptimizeBrushes &&
        report.customBrushPaths.size() >= kMinSheetsForQuestion)
        report.optimizeBrushes = options.askOptimizeBrushes();
    return true;
}

// The files of the brush-sheet style's own sheet, up to the names' marker or
// the end of the file; the sheet is made from all of them at once.
void ReadCustomSheet(LineReader& in, const ParameterLoadOptions& options,
                     ParameterLoadReport& report) {
    report.customSheetBlock = true;
    while (!in.AtEnd()) {
        const std::string& path = in.Next();
        if (path == kSourceAndResultMarker) break;
        report.customSheetPaths.push_back(path);
    }
    if (options.customSheet) report.customSheet = options.customSheet(report.customSheetPaths);
}

}  // namespace

std::string WithParameterFileExtension(const std::string& chosenName) {
    if (chosenName.ends_with(kParameterFileExtension)) return chosenName;
    return chosenName + std::string(kParameterFileExtension);
}

std::vector<std::string> ParameterFileLines(const DrawingParameters& params,
                                            const ParameterFileExtras& extras) {
    std::vector<std::string> lines;
    const StyleParameterTable& memory = params.StyleParameterMemory();
    for (StyleCode code = 0; code < kStyleCount; ++code) {
        lines.push_back(BlockHeader(code));
        for (int slot = 1; slot <= kSlotCount; ++slot)
            lines.push_back(std::to_string(memory[static_cast<size_t>(code)][slot - 1]));
    }
    lines.push_back(std::to_string(params.listRow()));
    lines.emplace_back(kCustomBrushesMarker);
    lines.insert(lines.end(), extras.customBrushPaths.begin(), extras.customBrushPaths.end());
    // The brush-sheet style's block only while its own sheet is in use: files
    // without it leave the sheet as it is.
    if (!extras.customSheetPaths.empty()) {
        lines.emplace_back(kCustomSheetMarker);
        lines.insert(lines.end(), extras.customSheetPaths.begin(), extras.customSheetPaths.end());
    }
    lines.emplace_back(kSourceAndResultMarker);
    lines.push_back(extras.sourcePath);
    lines.push_back(extras.resultFileName);
    return lines;
}

Result<std::string> SaveParameterFile(const std::string& chosenName,
                                      const DrawingParameters& params,
                                      const ParameterFileExtras& extras) {
    const std::string path = WithParameterFileExtension(chosenName);
    if (Status s = WriteTextLines(path, ParameterFileLines(params, extras)); !s.ok()) return s;
    return path;
}

ParameterLoadReport ApplyParameterLines(std::vector<std::string> lines, DrawingParameters& params,
                                        const ParameterLoadOptions& options) {
    ParameterLoadReport report;
    LineReader in(std::move(lines));
    SelectStyleRow(ReadBlocks(in, params, report), params, options, report);
    if (options.brushes) options.brushes->SetCustomBrushesInUse(false);
    if (in.Next() == kCustomBrushesMarker && !ReadCustomBrushes(in, options, report)) return report;
    if (in.Last() == kCustomSheetMarker) ReadCustomSheet(in, options, report);
    if (options.readSourceAndResult && in.Last() == kSourceAndResultMarker) {
        report.sourcePath = in.Next();
        report.resultPath = in.Next();
    }
    return report;
}

Result<ParameterLoadReport> LoadParameterFile(const std::string& path, DrawingParameters& params,
                                              const ParameterLoadOptions& options) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) return Status::Error(std::string(kFileNotFoundMessage));
    Result<std::vector<std::string>> lines = ReadTextLines(path);
    if (!lines) return lines.status();
    // Ours begin with the header of a style's block, "[0]" as we write them;
    // an empty file or any other content is not taken for the default style.
    if (lines->empty() || !lines->front().starts_with('[') || !lines->front().ends_with(']'))
        return Status::Error("\"" + path + "\" is not a Brushvale parameter file.");
    return ApplyParameterLines(std::move(*lines), params, options);
}

Status LoadParameterFileInto(const std::string& path, DrawingParameters& params) {
    Result<ParameterLoadReport> report = LoadParameterFile(path, params);
    return report ? Status::Ok() : report.status();
}

}  // namespace bv
