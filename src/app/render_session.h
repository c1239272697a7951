#pragma once
// The application without a GUI: the generator, the job state, the progress
// reporter, the drawing parameters and the built-in pictures of one session,
// and the commands that render a style or edit a picture with them.

#include <optional>
#include <string>
#include <vector>

#include "app/asset_store.h"
#include "app/brush_commands.h"
#include "app/finishing_windows.h"
#include "app/source_edits.h"
#include "core/progress.h"
#include "core/pseudo_random.h"
#include "core/render_state.h"
#include "core/status.h"
#include "document/parameter_file.h"
#include "finishing/finalize.h"
#include "finishing/frame_settings.h"
#include "finishing/frames.h"
#include "finishing/text_settings.h"
#include "kernels/custom_brush_painting.h"
#include "kernels/pencil_kernels.h"
#include "kernels/vector_shapes.h"
#include "styles/drawing_parameters.h"
#include "styles/run_procedure.h"

namespace bv {

// What one render works on: the pictures and the settings it was started
// with (a snapshot when it runs on a worker thread).
struct RenderRequest {
    const RasterImage& source;
    RasterImage& result;  // the current result, replaced by the drawing
    DrawingParameters& params;
    const FrameSettings& frames;
    const TextSettings& text;
    bool batchWindowShown = false;
    // The drawing-parameters window is minimised to its thumbnail.
    bool parametersWindowMinimised = false;
};

class EngineSession;

// The brush side of loading a parameter file, over a session's brush set.
class SessionBrushSheets : public BrushSheetLoader {
  public:
    explicit SessionBrushSheets(EngineSession& session) : session_(session) {}
    void ReleaseSheets() override;
    bool LoadSheet(const std::string& path) override;
    void SetCustomBrushesInUse(bool inUse) override;

  private:
    EngineSession& session_;
};

class EngineSession {
  public:
    explicit EngineSession(std::string assetFolder = {});

    DrawingParameters& Parameters() { return params_; }
    PseudoRandom& Random() { return random_; }
    RenderState& State() { return state_; }
    ProgressReporter& Reporter() { return reporter_; }
    AssetStore& Assets() { return assets_; }
    // The frames window's and the add-text window's settings, and the custom
    // frame the user chose.
    FrameSettings& Frames() { return frames_; }
    CustomFramePicture& CustomFrame() { return customFrame_; }
    TextSettings& Text() { return text_; }

    // The user's brush pictures. The custom brush (BrushKind::PictureBrush)
    // is made from any picture; the relief brush (BrushKind::ReliefBrush) is
    // a PNG whose alpha is the relief. A file that cannot be used gives the reason and keeps the
    // brush in use; the resets go back to the built-in brushes.
    Status LoadCustomBrush(const std::string& path);
    void ResetCustomBrush() { customBrush_.reset(); }
    Status LoadReliefBrush(const std::string& path);
    void ResetReliefBrush() { reliefBrush_.reset(); }
    // The user's brush sheet (BrushKind::BrushSheet) and whether it is in use.
    CustomBrushSheetSlot& CustomSheet() { return customSheet_; }
    const CustomBrushSheetSlot& CustomSheet() const { return customSheet_; }
    // The shapes of the last geometric render, for the SVG save.
    const VectorShapes& Shapes() const { return shapes_; }

    // The custom-brush painting's brush set. LoadBrushSet loads the PNG files
    // (in order) as the user's set and puts it in use; a file that cannot be
    // used gives the reason and leaves the set and its use as they were.
    // OptimizeBrushSet straightens every brush of the set; ResetBrushSet
    // goes back to the four standard brushes (the set stays loaded).
    Status LoadBrushSet(const std::vector<std::string>& paths);
    // The parameter file's way: the set emptied, then brushes added one by
    // one (a file that cannot be used is refused and the set kept).
    void ClearBrushSet();
    Status AppendBrushSheet(const std::string& path);
    void OptimizeBrushSet();
    void ResetBrushSet() { brushSetInUse_ = false; }
    void SetBrushSetInUse(bool inUse) { brushSetInUse_ = inUse && !brushSet_.empty(); }
    bool BrushSetInUse() const { return brushSetInUse_; }
    const std::vector<RasterImage>& BrushSet() const { return brushSet_; }
    const std::vector<std::string>& BrushSetPaths() const { return brushSetPaths_; }
    // The strokes and SVG lines of the last custom-brush paintings.
    const CustomBrushPaintingRecord& PaintedStrokes() const { return painted_; }
    // The SVG drawing of those strokes for a source of that size; empty when
    // no custom-brush painting was made.
    std::string PaintedStrokesSvg(int sourceWidth, int sourceHeight) const;
    // The recorded strokes painted again at factor (1..10) times the source
    // size, on the frame fill colour.
    Status RenderHighDefinition(int sourceWidth, int sourceHeight, double factor, RasterImage& out);

    // Renders the selected style with the drawing parameters and finishes
    // the drawing (frame and text when asked): source is the source picture,
    // result the current result (replaced by the drawing). A frame or text
    // that cannot be drawn is an error; the drawing is then kept without it.
    Status Render(const RasterImage& source, RasterImage& result);
    // The same render on a context the caller made (its state, hooks and
    // reporter) with the request's settings. Returns how the style's run
    // went; how the frame and the text went is in LastOutcome(). A run that
    // fails ends the progress display.
    Status Render(const RenderRequest& request, RenderContext& ctx,
                  const RunRegistry& runs = StandardRuns());
    // Cuts the paper tile of the texture option and hands it to ctx; tile
    // must outlive the run.
    Status PreparePaperTexture(const FinishingOptions& finishing, RasterImage& tile,
                               RenderContext& ctx);
    // Gives a run the user's brushes and, when keepShapes, the store for the
    // shapes of a geometric render (previews keep none).
    void SupplyStyleInputs(RunInputs& inputs, bool keepShapes);
    // How the finishing of the last render went, and what it asks of the windows.
    const FinalizeOutcome& LastOutcome() const { return lastOutcome_; }
    const WindowRequests& LastWindowRequests() const { return lastWindowRequests_; }
    // The windows that show the finishing's steps (null: none); they must
    // outlive the renders.
    void SetFinishingWindows(FinishingWindows* windows) { finishingWindows_ = windows; }
    // One picture edit, reporting to this session.
    Status Edit(RasterImage& img, const EditOp& op);

  private:
    void Finish(const RenderRequest& request, RenderContext& ctx);

    AssetStore assets_;
    PseudoRandom random_;
    RenderState state_;
    ProgressReporter reporter_{state_};
    DrawingParameters params_;
    FrameSettings frames_;
    CustomFramePicture customFrame_;
    TextSettings text_;
    FinalizeOutcome lastOutcome_;
    WindowRequests lastWindowRequests_;
    FinishingWindows* finishingWindows_ = nullptr;
    std::optional<RasterImage> customBrush_;
    std::optional<RasterImage> reliefBrush_;
    CustomBrushSheetSlot customSheet_;
    VectorShapes shapes_;
    std::vector<RasterImage> brushSet_;
    std::vector<std::string> brushSetPaths_;
    bool brushSetInUse_ = false;
    CustomBrushPaintingRecord painted_;
    RotatedStrokeCache strokeCache_;
};

}  // namespace bv
