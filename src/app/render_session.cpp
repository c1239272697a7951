/*
 * Holds one session's generator, job state, reporter, parameters, asset store and user brushes,
 * and runs renders, high-definition repaints and edits with them. Each command builds a
 * RenderContext over the session's state_, random_ and reporter_. Render resets the last outcome,
 * checks the source and style, prepares the paper tile, hands the run the brushes through
 * SupplyStyleInputs and then finishes it with frame and text. Style runs get painted_ through
 * SupplyStyleInputs, and PaintedStrokesSvg and RenderHighDefinition read their recorded strokes
 * back from it. SessionBrushSheets lets a parameter file rebuild the brush set through
 * ClearBrushSet, AppendBrushSheet and SetBrushSetInUse.
 */
#include "app/render_session.h"

#include <chrono>

#include "io/picture_files.h"
#include "io/png_codec.h"
#include "kernels/brushstroke.h"
#include "styles/finishing_tail.h"
#include "styles/run_procedure.h"

namespace bv {

namespace {
// The generator starts from the millisecond part of the clock, as at program start.
uint32_t ClockMilliseconds() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    // The remainder keeps the seed in 0..999: a millisecond count ending in ...4123 gives 123.
    return static_cast<uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now).count() % 1000);
}
}  // namespace

EngineSession::EngineSession(std::string assetFolder)
    : assets_(std::move(assetFolder)), random_(ClockMilliseconds()) {}

Status EngineSession::LoadCustomBrush(const std::string& path) {
    // The extension is compared lower-cased, so ".PNG" is also read with its alpha; every other
    // file goes through LoadPicture, and both paths apply kBrushPictureLimits.
    Result<RasterImage> picture = LowerCaseExtension(path) == ".png"
                                      ? ReadPngWithAlpha(path, kBrushPictureLimits)
                                      : LoadPicture(path, kBrushPictureLimits);
    if (!picture.ok()) return picture.status();
    Result<RasterImage> brush = MakeCustomBrush(*picture);
    if (!brush.ok()) return brush.status();
    // customBrush_ is replaced only after reading and conversion both succeed, so a failing file
    // keeps the previous brush.
    customBrush_ = std::move(*brush);
    return Status::Ok();
}

Status EngineSession::LoadReliefBrush(const std::string& path) {
    // The file is refused by its extension before anything is read.
    if (LowerCaseExtension(path) != ".png")
        return Status::Error("A relief brush must be a transparent .png picture: " + path);
    Result<RasterImage> picture = ReadPngWithAlpha(path, kBrushPictureLimits);
    if (!picture.ok()) return picture.status();
    // Unlike the custom brush, the relief picture is stored as read, with no conversion.
    reliefBrush_ = std::move(*picture);
    return Status::Ok();
}

namespace {
// One file of the user's brush set made into a 512 x 256 brush.
Result<RasterImage> LoadBrushSheetFile(const std::string& path) {
    if (LowerCaseExtension(path) != ".png")
        return Status::Error("A brush must be a transparent .png picture: " + path);
    Result<RasterImage> picture = ReadPngWithAlpha(path);
    // Each message starts with the path, so when several files are loaded the caller can tell
    // which one failed.
    if (!picture.ok()) return Status::Error(path + ": " + picture.message());
    Result<RasterImage> sheet = MakeBrushSheet(*picture);
    if (!sheet.ok()) return Status::Error(path + ": " + sheet.message());
    return sheet;
}
}  // namespace

void SessionBrushSheets::ReleaseSheets() {
    session_.ClearBrushSet();
}

bool SessionBrushSheets::LoadSheet(const std::string& path) {
    // The reason for a failure is dropped; the loader only learns whether the sheet was added.
    return session_.AppendBrushSheet(path).ok();
}

void SessionBrushSheets::SetCustomBrushesInUse(bool inUse) {
    session_.SetBrushSetInUse(inUse);
}

void EngineSession::ClearBrushSet() {
    brushSet_.clear();
    brushSetPaths_.clear();
    // An empty set cannot stay in use.
    brushSetInUse_ = false;
}

Status EngineSession::AppendBrushSheet(const std::string& path) {
    Result<RasterImage> sheet = LoadBrushSheetFile(path);
    if (!sheet.ok()) return sheet.status();
    // brushSet_ and brushSetPaths_ grow together, so index i of each refers to the same file;
    // whether the set is in use is left unchanged.
    brushSet_.push_back(std::move(*sheet));
    brushSetPaths_.push_back(path);
    return Status::Ok();
}

Status EngineSession::LoadBrushSet(const std::vector<std::string>& paths) {
    if (paths.empty()) return Status::Error("No brush file was chosen.");
    // Sheets load into a local vector, so the first failing file returns before the current set,
    // paths or in-use flag are touched.
    std::vector<RasterImage> loaded;
    for (const std::string& path : paths) {
        Result<RasterImage> sheet = LoadBrushSheetFile(path);
        if (!sheet.ok()) return sheet.status();
        loaded.push_back(std::move(*sheet));
    }
    brushSet_ = std::move(loaded);
    brushSetPaths_ = paths;
    brushSetInUse_ = true;
    return Status::Ok();
}

void EngineSession::OptimizeBrushSet() {
    // Every loaded brush is changed in place, whether or not the set is in use.
    for (RasterImage& brush : brushSet_) OptimizeBrush(brush);
}

std::string EngineSession::PaintedStrokesSvg(int sourceWidth, int sourceHeight) const {
    if (painted_.svgLines.empty()) return {};
    return SvgDrawing(painted_.svgLines, sourceWidth, sourceHeight);
}

Status EngineSession::RenderHighDefinition(int sourceWidth, int sourceHeight, double factor,
                                           RasterImage& out) {
    constexpr double kMinFactor = 1.0, kMaxFactor = 10.0;
    // Written as a negated range test so that NaN, for which both comparisons are false, is
    // refused too.
    if (!(factor >= kMinFactor && factor <= kMaxFactor))
        return Status::Error("The high-definition factor must be 1 to 10.");
    if (painted_.strokes.empty())
        return Status::Error("There are no recorded strokes: paint with style 7 first.");
    std::vector<RasterImage> standard;
    std::span<const RasterImage> brushes;
    // The user's set is used only when it is both in use and non-empty; otherwise the standard
    // brushes are copied into standard, which brushes views and which lives until this function
    // returns.
    if (brushSetInUse_ && !brushSet_.empty()) {
        brushes = brushSet_;
    } else {
        for (const char* name : kPainting4BrushAssets) {
            const RasterImage* brush = assets_.PictureWithAlpha(name);
            if (brush == nullptr)
                return Status::Error(std::string("The brush picture ") + name +
                                     " could not be loaded.");
            standard.push_back(*brush);
        }
        brushes = standard;
    }
    RenderContext ctx(state_, random_, &reporter_);
    ctx.SetAssets(&assets_);
    // busy is raised only for the repaint and lowered before either status is returned.
    state_.busy = true;
    const Status painted =
        RenderStrokeListHD(painted_.strokes, sourceWidth, sourceHeight, factor, frames_.fillColour,
                           brushes, params_.Slot(4), ctx, out);
    state_.busy = false;
    return painted;
}

Status EngineSession::Render(const RasterImage& source, RasterImage& result) {
    RenderContext ctx(state_, random_, &reporter_);
    ctx.SetAssets(&assets_);
    // The run's own error comes first; after a successful run the frame's failure takes precedence
    // over the text's, and the text's status is returned last.
    const Status run = Render(RenderRequest{source, result, params_, frames_, text_}, ctx);
    if (!run.ok()) return run;
    if (!lastOutcome_.frame.ok()) return lastOutcome_.frame;
    return lastOutcome_.text;
}

Status EngineSession::Render(const RenderRequest& request, RenderContext& ctx,
                             const RunRegistry& runs) {
    // Cleared first so that a run that fails leaves no outcome from an earlier render.
    lastOutcome_ = FinalizeOutcome{};
    lastWindowRequests_ = WindowRequests{};
    // params is a reference into the request, so the coupling changes the caller's parameters; the
    // first Render overload passes the session's params_.
    DrawingParameters& params = request.params;
    // The styles with a minimum and a maximum brush size draw with the
    // minimum lowered to the maximum, and the sliders show it.
    params.ApplyRenderCoupling();

    ctx.Finishing() = params.finishing;
    // ctx keeps a pointer to this tile, so it has to live through both RunStyle and Finish, which
    // are called within this function.
    RasterImage paperTile;
    Status run = Status::Ok();
    // Checked in order: an empty source, then an unavailable style, then the paper texture; the
    // first failure is the one reported.
    if (request.source.empty())
        run = Status::Error("There is no source picture.");
    else if (!runs.Available(params.code()))
        run = Status::Error(kStyleNotAvailableMessage);
    else
        run = PreparePaperTexture(params.finishing, paperTile, ctx);
    if (run.ok()) {
        // A copy of the result from before the run, so the style can read it while request.result
        // is overwritten.
        const RasterImage previous = request.result;
        RunInputs inputs{request.source, request.result, params, ctx, &previous};
        SupplyStyleInputs(inputs, true);
        run = RunStyle(runs, params.code(), inputs);
    }
    if (!run.ok()) {
        // Reporting one of one ends the progress display, because a failed run never reaches
        // Finish.
        ctx.ReportFinished(1, 1);
        return run;
    }
    Finish(request, ctx);
    return run;
}

Status EngineSession::PreparePaperTexture(const FinishingOptions& finishing, RasterImage& tile,
                                          RenderContext& ctx) {
    // Without the texture option the tile stays untouched and ctx gets no texture.
    if (!finishing.texture) return Status::Ok();
    const RasterImage* sheet = assets_.Picture(kPaperSheetAsset);
    if (!sheet) return Status::Error("The paper textures cannot be read: " + assets_.LastError());
    Result<RasterImage> cut = PaperTextureTile(*sheet, finishing.textureIndex);
    if (!cut.ok()) return cut.status();
    tile = std::move(cut.value());
    ctx.SetPaperTexture(&tile);
    return Status::Ok();
}

void EngineSession::SupplyStyleInputs(RunInputs& inputs, bool keepShapes) {
    // Pointers into the optionals; null when a brush was reset or never loaded.
    inputs.customBrush = customBrush_ ? &*customBrush_ : nullptr;
    inputs.reliefBrush = reliefBrush_ ? &*reliefBrush_ : nullptr;
    inputs.customSheet = customSheet_.SheetInUse();
    inputs.shapes = keepShapes ? &shapes_ : nullptr;
    inputs.strokeCache = &strokeCache_;
    // The brush set is passed only while it is in use, but painted_ always is, so any run can
    // record strokes there.
    inputs.brushSet = brushSetInUse_ ? &brushSet_ : nullptr;
    inputs.paintedStrokes = &painted_;
}

// The finishing of a render: frame and text on the drawing, or only the
// tidying of an interrupted one.
void EngineSession::Finish(const RenderRequest& request, RenderContext& ctx) {
    FinalizeInputs in;
    in.sourceWidth = request.source.width();
    in.sourceHeight = request.source.height();
    in.frames = request.frames;
    in.customFrame = customFrame_.chosen();
    // The brushstrokes frame paints with the random stroke painter.
    in.randomStrokes = &FrameRandomStrokes;
    if (request.params.finishing.addText)
        in.text = TextOverlayStep(request.text, request.params.finishing.addFrame,
                                  request.source.width(), request.source.height());
    std::optional<FinishingWindowSteps> steps;
    // steps is emplaced only when finishing windows are set, and in.events points into it, which
    // stays valid for the Finalize call below.
    if (finishingWindows_) in.events = &steps.emplace(*finishingWindows_);
    state_.busy = true;  // the run has ended; the finishing is still part of the render
    lastOutcome_ = Finalize(request.result, in, ctx);
    // The window requests combine the finishing outcome with the request's window flags.
    lastWindowRequests_ = RequestsAfterFinishing(lastOutcome_, request.batchWindowShown,
                                                 request.parametersWindowMinimised);
}

Status EngineSession::Edit(RasterImage& img, const EditOp& op) {
    // An edit gets a fresh context over the same state, generator and reporter as a render.
    RenderContext ctx(state_, random_, &reporter_);
    ctx.SetAssets(&assets_);
    return ApplyEdit(img, op, ctx);
}

}  // namespace bv
