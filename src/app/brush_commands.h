#pragma once
// "Load custom brush" and "Reset brush": what the two buttons of the
// parameters window (and --brush on the command line) do for every style
// that paints with a brush the user may choose, by the kind of brush its
// catalogue row reads:
//  - the picture brush of codes 4, 15 and 20: any picture, made into a white
//    square with the picture in its middle;
//  - the relief brush of code 28: a transparent PNG;
//  - the brush set of code 7 (the custom-brush window's set);
//  - the user's brush sheet of code 30: transparent PNGs, one brush each.
// A file that cannot be used gives the reason and leaves the brushes already
// loaded, and whether they are in use, as they were.

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/status.h"
#include "document/parameter_file.h"
#include "kernels/brush_sheet_painting.h"
#include "styles/catalogue.h"

namespace bv {

class EngineSession;

// The user's brush sheet of the brush-sheet style, the files it was made of
// and whether it is in use. Loaded on the GUI thread, read by the worker.
class CustomBrushSheetSlot {
  public:
    // Builds the sheet from the files, in order (at most 240 are placed); on
    // success it is in use. A file that is missing, empty, not a PNG picture
    // or too thin to make a brush of gives its reason and changes nothing.
    Status Load(const std::vector<std::string>& paths);
    void SetInUse(bool inUse);
    bool InUse() const;
    // The sheet while it is in use; null otherwise.
    std::shared_ptr<const BrushSheet> SheetInUse() const;
    // The files of the sheet in use (empty when none is), for parameter files.
    std::vector<std::string> PathsInUse() const;

  private:
    mutable std::mutex mutex_;
    std::shared_ptr<const BrushSheet> sheet_;
    std::vector<std::string> paths_;
    bool inUse_ = false;
};

// "Load custom brush" for a style with the files the user chose; no files:
// the dialog was cancelled (code 30 then stops using its sheet, the others
// keep theirs). A style without a brush of its own is refused.
Status LoadCustomBrushFor(EngineSession& session, StyleCode code,
                          const std::vector<std::string>& files);
// "Reset brush" for a style: codes 4, 15 and 20 go back to the built-in
// brushes; codes 7, 28 and 30 share one button that stops the brush set and
// the brush sheet being used and brings back the built-in relief brush.
void ResetBrushFor(EngineSession& session, StyleCode code);

// The parameter file's side of the user's sheet: saving records the files of
// the sheet in use, loading makes the sheet again from them.
void AddCustomSheetTo(const EngineSession& session, ParameterFileExtras& extras);
void LoadCustomSheetWith(EngineSession& session, ParameterLoadOptions& options);

// The brush blocks of a parameter file, loaded into the session as "Load
// parameters" loads them: the brush set of its "[Custom brushes - Painting 4]"
// block (askOptimize answers "Optimize brushes?" when it is asked) and the own
// sheet of its "[Custom brushes - Painting 11]" block. The session's drawing
// parameters are not touched. A brush file that cannot be loaded is named in
// the error; a file without brush blocks changes nothing.
Status LoadParameterFileBrushes(EngineSession& session, const std::string& path,
                                const std::function<bool()>& askOptimize);

}  // namespace bv
