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
    return static_cast<uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now).count() % 1000);
}
}  // namespace

EngineSession::EngineSession(std::string assetFolder)
    : assets_(std::move(assetFolder)), random_(ClockMilliseconds()) {
    // The brushstrokes frame paints with the random stroke painter.
    RegisterRandomStrokes(&FrameRandomStrokes);
}

Status EngineSession::LoadCustomBrush(const std::string& path) {
    Result<RasterImage> picture =
        LowerCaseExtension(path) == ".png" ? ReadPngWithAlpha(path) : LoadPicture(path);
    if (!picture.ok()) return picture.status();
    Result<RasterImage> brush = MakeCustomBrush(*picture);
    if (!brush.ok()) return brush.status();
    customBrush_ = std::move(*brush);
    return Status::Ok();
}

Status EngineSession::LoadReliefBrush(const std::string& path) {
    if (LowerCaseExtension(path) != ".png")
        return Status::Error("A relief brush must be a transparent .png picture: " + path);
    Result<RasterImage> picture = ReadPngWithAlpha(path);
    if (!picture.ok()) return picture.status();
    reliefBrush_ = std::move(*picture);
    return Status::Ok();
}

Status EngineSession::Render(const RasterImage& source, RasterImage& result) {
    if (source.empty()) return Status::Error("There is no source picture.");
    if (!StandardRuns().Available(params_.code())) return Status::Error(kStyleNotAvailableMessage);

    // The styles with a minimum and a maximum brush size draw with the
    // minimum lowered to the maximum, and the sliders show it.
    if (params_.code() == 7 || params_.code() == 15 || params_.code() == 16)
        params_.LowerSlot1ToSlot2();

    RenderContext ctx(state_, random_, &reporter_);
    ctx.SetAssets(&assets_);
    ctx.Finishing() = params_.finishing;
    RasterImage paperTile;
    if (params_.finishing.texture) {
        const RasterImage* sheet = assets_.Picture(kPaperSheetAsset);
        if (!sheet)
            return Status::Error("The paper textures cannot be read: " + assets_.LastError());
        Result<RasterImage> tile = PaperTextureTile(*sheet, params_.finishing.textureIndex);
        if (!tile.ok()) return tile.status();
        paperTile = std::move(tile.value());
        ctx.SetPaperTexture(&paperTile);
    }
    const RasterImage previous = result;
    RunInputs inputs{source, result, params_, ctx, &previous};
    inputs.customBrush = customBrush_ ? &*customBrush_ : nullptr;
    inputs.reliefBrush = reliefBrush_ ? &*reliefBrush_ : nullptr;
    inputs.shapes = &shapes_;
    if (Status run = RunStyle(params_.code(), inputs); !run.ok()) return run;
    return Finish(source, result, ctx);
}

// The finishing of a render: frame and text on the drawing, or only the
// tidying of an interrupted one.
Status EngineSession::Finish(const RasterImage& source, RasterImage& result, RenderContext& ctx) {
    FinalizeInputs in;
    in.sourceWidth = source.width();
    in.sourceHeight = source.height();
    in.frames = frames_;
    in.customFrame = customFrame_.chosen();
    if (params_.finishing.addText)
        in.text = TextOverlayStep(text_, params_.finishing.addFrame, source.width(), source.height());
    state_.busy = true;  // the run has ended; the finishing is still part of the render
    lastOutcome_ = Finalize(result, in, ctx);
    if (!lastOutcome_.frame.ok()) return lastOutcome_.frame;
    return lastOutcome_.text;
}

Status EngineSession::Edit(RasterImage& img, const EditOp& op) {
    RenderContext ctx(state_, random_, &reporter_);
    ctx.SetAssets(&assets_);
    return ApplyEdit(img, op, ctx);
}

}  // namespace bv
