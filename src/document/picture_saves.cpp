// Saving the drawing: the typed extension or the filter's rule, the question before an
// existing file is replaced, and an atomic write (JPEGs carry SourceDpi).

#include <filesystem>
#include <system_error>

#include "document/document.h"
#include "io/picture_files.h"

namespace bv {

namespace {

// The folder of a chosen name; a bare name (a cancelled dialog that still
// holds the proposal) keeps the folder used before.
void RememberFolder(const std::string& fileName, std::string& folder) {
    const std::string parent = std::filesystem::path(fileName).parent_path().string();
    if (!parent.empty()) folder = parent;
}

bool FileExists(const std::string& path) {
    std::error_code error;
    return std::filesystem::exists(path, error);
}

}  // namespace

Result<SaveOutcome> Document::WritePicture(const RasterImage& picture, const SaveChoice& choice,
                                           const OverwriteQuestion& ask, bool remember) {
    if (!choice.accepted) {
        RememberFolder(choice.fileName, saveDirectory_);
        if (remember) resultFileName_ = choice.fileName;
        return SaveOutcome::Cancelled;
    }
    if (choice.fileName.empty()) return Status::Error("No file name was chosen for the drawing.");
    const SaveTarget target = SaveTargetFor(choice.fileName, choice.filter, choice.proposedName);
    const std::string& fileName = target.fileName;
    RememberFolder(fileName, saveDirectory_);
    if (remember) resultFileName_ = fileName;
    if (picture.empty()) return Status::Error("There is no drawing to save.");
    // Without a question to ask, an existing file is never replaced.
    if (FileExists(fileName) && !(ask && ask(fileName))) return SaveOutcome::OverwriteDeclined;
    const int jpegDpi = target.format == SaveFilter::Jpeg ? sourceDpi_ : 0;
    if (Status s = SavePicture(picture, fileName, jpegDpi); !s.ok()) return s;
    return SaveOutcome::Written;
}

Result<SaveOutcome> Document::SaveDrawing(const SaveChoice& choice, const OverwriteQuestion& ask) {
    if (Status s = RefuseWhenBusy(); !s.ok()) return s;
    return WritePicture(result_, choice, ask, true);
}

Result<SaveOutcome> Document::SaveDrawingInProgress(const RasterImage& drawnSoFar,
                                                    const SaveChoice& choice,
                                                    const OverwriteQuestion& ask) {
    return WritePicture(drawnSoFar, choice, ask, false);
}

}  // namespace bv
