/*
 * Loads and resets the user's brushes by the brush kind each style's catalogue row reads, and
 * keeps the user's brush sheet in a slot guarded by a mutex. The slot's Load builds everything
 * into locals and swaps it in under the lock only on success. So a bad file leaves the previous
 * sheet, its paths and its in-use flag as they were. The worker gets a shared_ptr copy from
 * SheetInUse, so a sheet replaced mid-render stays alive for as long as that copy is held.
 */
#include "app/brush_commands.h"

#include <algorithm>
#include <cstddef>

#include "app/render_session.h"
#include "io/png_codec.h"
#include "styles/run_procedure.h"

namespace bv {

namespace {

// One brush of the user's sheet: a PNG read with its alpha.
Result<RasterImage> ReadSheetBrush(const std::string& path) {
    // The error wraps the path around the PNG reader's own message.
    Result<RasterImage> picture = ReadPngWithAlpha(path);
    if (!picture.ok())
        return Status::Error(
            "The brush \"" + path +
            "\" cannot be used (a transparent .png picture is needed): " + picture.message());
    // A picture whose fitted size in its cell comes to zero in either direction is refused.
    const FittedSize fit = FitBrushInCell(picture->width(), picture->height());
    if (fit.width <= 0 || fit.height <= 0)
        return Status::Error("The brush \"" + path + "\" (" + std::to_string(picture->width()) +
                             " x " + std::to_string(picture->height()) +
                             ") is too thin to make a brush of it.");
    return picture;
}

}  // namespace

Status CustomBrushSheetSlot::Load(const std::vector<std::string>& paths) {
    std::vector<RasterImage> brushes;
    // Files beyond kMaxCustomBrushes are ignored, not refused, and only the placed paths are kept,
    // so a saved parameter file names exactly the brushes in the sheet.
    const size_t placed = std::min<size_t>(paths.size(), kMaxCustomBrushes);
    brushes.reserve(placed);
    for (size_t i = 0; i < placed; ++i) {
        Result<RasterImage> brush = ReadSheetBrush(paths[i]);
        // The first failing file returns before the lock is taken, leaving the slot unchanged.
        if (!brush.ok()) return brush.status();
        brushes.push_back(std::move(*brush));
    }
    Result<BrushSheet> built = BuildCustomBrushSheet(brushes);
    if (!built.ok()) return built.status();
    // The sheet is read and built outside the lock, so the worker's reads are not held up by file
    // loading.
    auto sheet = std::make_shared<const BrushSheet>(std::move(*built));
    std::lock_guard lock(mutex_);
    sheet_ = std::move(sheet);
    paths_.assign(paths.begin(), paths.begin() + static_cast<std::ptrdiff_t>(placed));
    inUse_ = true;
    return Status::Ok();
}

void CustomBrushSheetSlot::SetInUse(bool inUse) {
    std::lock_guard lock(mutex_);
    // A slot with no sheet stays off: SetInUse(true) before any successful Load has no effect.
    inUse_ = inUse && sheet_ != nullptr;
}

bool CustomBrushSheetSlot::InUse() const {
    std::lock_guard lock(mutex_);
    return inUse_;
}

std::shared_ptr<const BrushSheet> CustomBrushSheetSlot::SheetInUse() const {
    std::lock_guard lock(mutex_);
    // Switched off, the sheet is kept but hidden, so SetInUse(true) later brings the same sheet
    // back without reloading.
    return inUse_ ? sheet_ : nullptr;
}

std::vector<std::string> CustomBrushSheetSlot::PathsInUse() const {
    std::lock_guard lock(mutex_);
    return inUse_ ? paths_ : std::vector<std::string>{};
}

// The one table of the two buttons: what each kind of brush does.
Status LoadCustomBrushFor(EngineSession& session, StyleCode code,
                          const std::vector<std::string>& files) {
    // A code that is not a style code is treated as None and refused below.
    const BrushKind kind = IsStyleCode(code) ? ExtraOptionsFor(code).brush : BrushKind::None;
    const bool takesSeveral = kind == BrushKind::BrushSet || kind == BrushKind::BrushSheet;
    // A one-picture kind given several files is refused rather than silently loading the first.
    if (kind != BrushKind::None && !takesSeveral && files.size() > 1)
        return Status::Error("This style paints with one brush picture; choose one file.");
    switch (kind) {
        case BrushKind::PictureBrush:
            // No files means the dialog was cancelled, and the current brush is kept.
            return files.empty() ? Status::Ok() : session.LoadCustomBrush(files.front());
        case BrushKind::ReliefBrush:
            return files.empty() ? Status::Ok() : session.LoadReliefBrush(files.front());
        case BrushKind::BrushSet:
            return files.empty() ? Status::Ok() : session.LoadBrushSet(files);
        case BrushKind::BrushSheet:
            // For the sheet, a cancel switches it off but keeps the loaded sheet for a later
            // SetInUse(true).
            if (files.empty()) {
                session.CustomSheet().SetInUse(false);
                return Status::Ok();
            }
            return session.CustomSheet().Load(files);
        case BrushKind::None:
            break;
    }
    // Only BrushKind::None reaches this.
    return Status::Error("This style paints with no brush of the user's.");
}

void ResetBrushFor(EngineSession& session, StyleCode code) {
    const BrushKind kind = IsStyleCode(code) ? ExtraOptionsFor(code).brush : BrushKind::None;
    switch (kind) {
        case BrushKind::PictureBrush:
            session.ResetCustomBrush();
            return;
        case BrushKind::ReliefBrush:
        // These three kinds share one reset, and all three steps run whichever kind it is.
        case BrushKind::BrushSet:
        case BrushKind::BrushSheet:
            session.CustomSheet().SetInUse(false);
            session.ResetBrushSet();
            session.ResetReliefBrush();
            return;
        case BrushKind::None:
            return;
    }
}

void AddCustomSheetTo(const EngineSession& session, ParameterFileExtras& extras) {
    extras.customSheetPaths = session.CustomSheet().PathsInUse();
}

void LoadCustomSheetWith(EngineSession& session, ParameterLoadOptions& options) {
    // The callback holds session by reference, so options must not outlive the session.
    options.customSheet = [&session](const std::vector<std::string>& paths) {
        if (paths.empty()) {
            session.CustomSheet().SetInUse(false);
            return Status::Ok();
        }
        return session.CustomSheet().Load(paths);
    };
}

Status LoadParameterFileBrushes(EngineSession& session, const std::string& path,
                                const std::function<bool()>& askOptimize) {
    // Parameters are applied to a copy, so only the brush side effects reach the session: the set
    // through SessionBrushSheets and the sheet through the customSheet callback.
    DrawingParameters scratch = session.Parameters();
    SessionBrushSheets brushSet(session);
    ParameterLoadOptions options;
    options.brushes = &brushSet;
    options.askOptimizeBrushes = askOptimize;
    LoadCustomSheetWith(session, options);
    Result<ParameterLoadReport> report = LoadParameterFile(path, scratch, options);
    // The checks run in order: the file itself, then a brush that failed, then the sheet.
    // Optimizing runs only after all three pass, and only when the report carries a yes.
    if (!report) return report.status();
    if (report->failedBrushPath)
        return Status::Error("The brush \"" + *report->failedBrushPath + "\" of \"" + path +
                             "\" could not be loaded.");
    if (!report->customSheet.ok()) return report->customSheet;
    if (report->optimizeBrushes.value_or(false)) session.OptimizeBrushSet();
    return Status::Ok();
}

}  // namespace bv
