/*
 * Connects the session's brushes to parameter-file loading and saving. The load points its options
 * at a brush adapter over the session and reads the file once; the save copies the session's
 * brush-set paths and sheet into the extras.
 */
#include "app/parameter_file_brushes.h"

#include <utility>

#include "app/brush_commands.h"
#include "app/render_session.h"

namespace bv {

Result<ParameterLoadReport> LoadParametersAndBrushes(EngineSession& session,
                                                     const std::string& path,
                                                     bool resultHasSourceSize,
                                                     const std::function<bool()>& askOptimize) {
    // options holds only a pointer to brushSet, which stays in scope until LoadParameterFile has
    // returned.
    SessionBrushSheets brushSet(session);
    ParameterLoadOptions options;
    options.resultHasSourceSize = resultHasSourceSize;
    options.brushes = &brushSet;
    options.askOptimizeBrushes = askOptimize;
    LoadCustomSheetWith(session, options);
    return LoadParameterFile(path, session.Parameters(), options);
}

Status BrushBlocksStatus(const ParameterLoadReport& report, const std::string& path) {
    // A failed brush takes precedence; otherwise the custom sheet's status is returned as it is.
    if (report.failedBrushPath)
        return Status::Error("The brush \"" + *report.failedBrushPath + "\" of \"" + path +
                             "\" could not be loaded.");
    return report.customSheet;
}

void AddBrushBlocksTo(const EngineSession& session, ParameterFileExtras& extras) {
    extras.customBrushPaths = session.BrushSetPaths();
    AddCustomSheetTo(session, extras);
}

}  // namespace bv
