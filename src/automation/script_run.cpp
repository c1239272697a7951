/*
 * Runs a script grid on the document's two pictures. A one-use Run object takes a Bgr24 copy of
 * the source, switches the frame, text and texture options off, and then sends each used row to a
 * handler chosen by its code cell. Codes below 100 select a style row, fill its slots and render.
 * Higher codes change a picture, the stored picture or the options of the next render. After the
 * last line, if any finishing option had been on, the result gets one finishing render, and then
 * the starting source is put back. The stored picture belongs to ScriptRunner, so it lasts from
 * one run to the next.
 */
#include "automation/script_run.h"

#include <new>
#include <string>
#include <utility>

#include "core/geometry.h"
#include "core/tone.h"
#include "document/history.h"
#include "document/text_lines.h"

namespace bv {

namespace {

// The automatic-contrast line: gentler than the main window's command and
// without its colour boost.
constexpr float kScriptEqualizeExponent = 0.23f;
constexpr int kScriptAdaptiveContrast = 25;
// The heading row whose selection gives "Frame, texture and text only".
constexpr int kFinishingPassListRow = 35;
// The fallback for a size cell that is not a number. It falls under the "1 or less" rule, so such
// a line does nothing.
constexpr int kNoSize = 0;

// A decimal integer, or none for text that is not one.
std::optional<int> ParseNumber(const std::string& text) {
    // Two parses with different fallbacks separate a real number from a fallback. For "abc", the
    // calls give 0 and 1, which differ, so the result is none. For "0", both calls give 0, so the
    // result is 0.
    const int a = ParseIntOr(text, 0);
    return a == ParseIntOr(text, 1) ? std::optional<int>(a) : std::nullopt;
}

std::string LineMessage(int row, const std::string& text) {
    return "Script line " + std::to_string(row) + ": " + text;
}

// The three finishing options a run switches off for its style lines.
struct HeldOptions {
    // The user's finishing options as they were when the run started; they are put back by
    // RestoreOptions.
    bool addFrame = false;
    bool addText = false;
    bool texture = false;
    // True when the run owes a finishing pass.
    bool any() const { return addFrame || addText || texture; }
};

// Holds references to the environment and to the runner's stored picture, so stores and retrieves
// reach ScriptRunner.
class Run {
  public:
    Run(ScriptEnvironment& env, std::optional<RasterImage>& stored) : env_(env), stored_(stored) {}

    // A std::bad_alloc thrown anywhere in the lines becomes a Failed outcome with the memory
    // message, not an escaping exception.
    ScriptRunOutcome Execute(const ScriptGrid& grid) {
        ScriptRunOutcome outcome;
        try {
            outcome = Lines(grid);
        } catch (const std::bad_alloc&) {
            outcome.end = ScriptRunEnd::Failed;
            outcome.error = Status::Error(kMemoryFailureMessage);
        }
        // Lines restores the options itself only after its last line, so an early return or an
        // exception leaves that job to this line.
        if (outcome.end != ScriptRunEnd::Completed) RestoreOptions();
        return outcome;
    }

  private:
    ScriptRunOutcome Lines(const ScriptGrid& grid) {
        ScriptRunOutcome outcome;
        // This snapshot is what RestoreSourceBitmap puts back, both at the end of the run and on
        // every restore-source line.
        runStartSource_ = env_.document.SourceImage();
        if (runStartSource_.format() != PixelFormat::Bgr24)
            runStartSource_.SetFormat(PixelFormat::Bgr24);
        FinishingOptions& f = env_.params.finishing;
        // Style lines render without frame, text and texture, so that these are drawn only once,
        // in the finishing pass.
        held_ = HeldOptions{f.addFrame, f.addText, f.texture};
        f.addFrame = f.addText = f.texture = false;

        const int rows = grid.RowCount();
        for (int row = 0; row < rows; ++row) {
            // Row 0 is the header and its code cell is empty, so it is skipped with the empty
            // lines; lastRow is not changed for skipped rows.
            if (!grid.LineUsed(row)) continue;
            // lastRow is set before the stop check, so a run stopped before this line reports this
            // line.
            outcome.lastRow = row;
            if (StopRequested()) {
                outcome.end = ScriptRunEnd::Cancelled;
                return outcome;
            }
            if (env_.lineStarted) env_.lineStarted(row);
            const Status s = Line(grid, row);
            if (!s.ok()) {
                outcome.end = ScriptRunEnd::Failed;
                outcome.error = Status::Error(LineMessage(row, s.message()));
                return outcome;
            }
            // Set by Render when the user's stop is seen after a render; the picture of that
            // render has already been recorded.
            if (cancelled_) {
                outcome.end = ScriptRunEnd::Cancelled;
                return outcome;
            }
        }
        // Read before RestoreOptions clears held_.
        const bool finishing = held_.any();
        // Restored first so that the finishing render sees frame, text and texture switched back
        // on.
        RestoreOptions();
        if (finishing) {
            if (Status s = FinishingPass(); !s.ok()) {
                outcome.end = ScriptRunEnd::Failed;
                outcome.error =
                    Status::Error("The finishing of the script's result: " + s.message());
                return outcome;
            }
            if (cancelled_) {
                outcome.end = ScriptRunEnd::Cancelled;
                return outcome;
            }
        }
        // After the finishing pass the source holds the swapped-in result; this line puts the
        // starting source back, and the result keeps the finished drawing.
        if (Status s = RestoreSourceBitmap(); !s.ok()) {
            outcome.end = ScriptRunEnd::Failed;
            outcome.error = s;
        }
        return outcome;
    }

    bool StopRequested() const { return env_.stopRequested && env_.stopRequested(); }

    // The OR keeps any option switched on during the run and adds the held ones back. Clearing
    // held_ makes a second call add nothing.
    void RestoreOptions() {
        FinishingOptions& f = env_.params.finishing;
        f.addFrame = f.addFrame || held_.addFrame;
        f.addText = f.addText || held_.addText;
        f.texture = f.texture || held_.texture;
        held_ = HeldOptions{};
        // A stop line or "don't erase" line at the end of the script must not reach renders
        // outside the run.
        env_.reporter.SetStopPercentage(ProgressReporter::kDefaultStopPercentage);
        env_.params.dontEraseBackground = false;
    }

    Status Line(const ScriptGrid& grid, int row) {
        // A code cell that is not a number gives 0, which is below 100, so the row runs as a style
        // line with code 0.
        const int code = ScriptLineCode(grid.Cell(kScriptCodeColumn, row));
        if (code < kFirstOperationCode) return StyleLine(grid, row, code);
        Document& doc = env_.document;
        switch (code) {
            case kResizeLeftOp:
                return ResizeLine(grid, row, true);
            case kResizeRightOp:
                return ResizeLine(grid, row, false);
            case kAutoContrastOp:
                return AutomaticContrast();
            case kRotateLeftOp:
                return doc.RotateLeft();
            case kRotateRightOp:
                return doc.RotateRight();
            case kStoreLeftOp:
                // The stored copy replaces any earlier one and stays in ScriptRunner after the run
                // ends.
                stored_ = AsBgr24(doc.SourceImage());
                return Status::Ok();
            case kStoreRightOp:
                stored_ = AsBgr24(doc.ResultImage());
                return Status::Ok();
            case kRetrieveLeftOp:
                return Retrieve(true);
            case kRetrieveRightOp:
                return Retrieve(false);
            case kSwapOp:
                return doc.swapimages();
            case kRestoreSourceOp:
                return RestoreSourceBitmap();
            case kInvertOp:
                // Inverting changes both pictures, so one history entry is saved for each; the
                // first failure ends the line.
                if (Status s = doc.NegativeImages(); !s.ok()) return s;
                if (Status s = doc.SaveToHistory(kSourceEntry); !s.ok()) return s;
                return doc.SaveToHistory(kResultEntry);
            case kDontEraseNextOp:
                env_.params.dontEraseBackground = true;
                return Status::Ok();
            case kStopNextAfterOp:
                return StopLine(grid.Cell(1, row));
            default:
                // An operation nobody knows selects a style row and does nothing else.
                env_.params.SelectListRow(kUnknownOperationListRow, ResultHasSourceSize());
                return Status::Ok();
        }
    }

    // Passed to SelectListRow with every selection.
    bool ResultHasSourceSize() const {
        const RasterImage& s = env_.document.SourceImage();
        const RasterImage& r = env_.document.ResultImage();
        return s.width() == r.width() && s.height() == r.height();
    }

    static RasterImage AsBgr24(const RasterImage& picture) {
        RasterImage copy = picture;
        if (copy.format() != PixelFormat::Bgr24) copy.SetFormat(PixelFormat::Bgr24);
        return copy;
    }

    Status StyleLine(const ScriptGrid& grid, int row, int code) {
        DrawingParameters& params = env_.params;
        // The row is selected before the slots are written, so the cells override the style's
        // values. An empty cell keeps the style's own value.
        params.SelectListRow(getitemnumber(code), ResultHasSourceSize());
        for (int slot = 1; slot <= kSlotCount; ++slot) {
            const std::string& cell = grid.Cell(slot, row);
            if (cell.empty()) continue;
            const std::optional<int> value = ParseNumber(cell);
            if (!value)
                return Status::Error("the value \"" + cell + "\" of slot " + std::to_string(slot) +
                                     " is not a number.");
            params.SetSlot(slot, *value);
        }
        // The reset below runs even when the render failed, so a stop or don't-erase line affects
        // at most the next style line.
        const Status rendered = Render();
        // After every style line the stop percentage and the background
        // option are back at their defaults.
        env_.reporter.SetStopPercentage(ProgressReporter::kDefaultStopPercentage);
        params.dontEraseBackground = false;
        return rendered;
    }

    // One render of the selected style, recorded as a result entry. A render
    // that a stop line ended is kept as far as it got, like any stopped render.
    Status Render() {
        Document& doc = env_.document;
        // The copy starts as the current result, as ScriptRender expects, and replaces it only
        // through RecordRender on success.
        RasterImage result = doc.ResultImage();
        const Status s = env_.render(doc.SourceImage(), result);
        // The idle step after a render: its flags are cleared, so that a stop
        // line's stop does not reach the next line.
        env_.state.OnIdleReset();
        if (!s.ok()) return s;
        const StyleCode code = env_.params.code();
        // The name recorded with the entry comes from env.styleName when it is set, and the
        // English name otherwise.
        std::string name = env_.styleName ? env_.styleName(code) : EnglishStyleName(code);
        if (Status r = doc.RecordRender(std::move(result), std::move(name)); !r.ok()) return r;
        // The check comes after recording, so a render stopped by the user is kept and Lines then
        // ends the run as Cancelled.
        if (StopRequested()) cancelled_ = true;
        return Status::Ok();
    }

    Status ResizeLine(const ScriptGrid& grid, int row, bool left) {
        // For example, cells "640" and "x" give 640 and 0, and the line returns without resizing.
        const int width = ParseIntOr(grid.Cell(1, row), kNoSize);
        const int height = ParseIntOr(grid.Cell(2, row), kNoSize);
        // A size of 1 or less changes nothing.
        if (width <= 1 || height <= 1) return Status::Ok();
        Document& doc = env_.document;
        // A Bgr24 copy is resampled into a new picture of the requested size; the picture is
        // replaced only if resampling succeeds.
        const RasterImage from = AsBgr24(left ? doc.SourceImage() : doc.ResultImage());
        RasterImage to(width, height, PixelFormat::Bgr24);
        if (Status s = ResampleBilinear(from, to); !s.ok()) return s;
        if (left) {
            if (Status s = doc.ReplaceSource(std::move(to)); !s.ok()) return s;
            return doc.SaveToHistory(kSourceEntry);
        }
        if (Status s = doc.ReplaceResult(std::move(to)); !s.ok()) return s;
        return doc.SaveToHistory(kResultEntry);
    }

    Status AutomaticContrast() {
        Document& doc = env_.document;
        RasterImage source = AsBgr24(doc.SourceImage());
        // The busy flag is cleared before any early return, so a failed pass does not leave it
        // set.
        env_.state.busy = true;
        // Equalization and adaptive contrast work in place on the copy; the source is replaced
        // only when both passes succeed.
        Status s = EqualizeHistogram(source, kScriptEqualizeExponent);
        if (s.ok()) s = AdaptiveContrast(source, source, kScriptAdaptiveContrast);
        env_.state.busy = false;
        if (!s.ok()) return s;
        if (Status r = doc.ReplaceSource(std::move(source)); !r.ok()) return r;
        return doc.SaveToHistory(kSourceEntry);
    }

    Status Retrieve(bool left) {
        if (!stored_) return Status::Ok();  // nothing stored: nothing happens
        Document& doc = env_.document;
        if (left) {
            // The stored picture is copied in, so it can be retrieved again later.
            if (Status s = doc.ReplaceSource(*stored_); !s.ok()) return s;
            return doc.SaveToHistory(kSourceEntry);
        }
        if (Status s = doc.ReplaceResult(*stored_); !s.ok()) return s;
        return doc.SaveToHistory(kResultEntry);
    }

    Status StopLine(const std::string& text) {
        const std::optional<int> percent = ParseNumber(text);
        if (!percent) return Status::Error("the stop percentage \"" + text + "\" is not a number.");
        env_.reporter.SetStopPercentage(*percent);
        return Status::Ok();
    }

    // Frame, text and texture once on the final result: it becomes the source
    // of a "Frame, texture and text only" render.
    Status FinishingPass() {
        // The swap puts the final result into the source, which the finishing-only style then
        // draws on.
        if (Status s = env_.document.swapimages(); !s.ok()) return s;
        env_.params.SelectListRow(kFinishingPassListRow, ResultHasSourceSize());
        return Render();
    }

    // Always uses the snapshot from the start of the run, so a restore-source line in the middle
    // of the script also goes back to that start.
    Status RestoreSourceBitmap() {
        Document& doc = env_.document;
        if (Status s = doc.ReplaceSource(runStartSource_); !s.ok()) return s;
        return doc.SaveToHistory(kSourceEntry);
    }

    ScriptEnvironment& env_;
    std::optional<RasterImage>& stored_;
    RasterImage runStartSource_;
    HeldOptions held_;
    bool cancelled_ = false;
};

}  // namespace

// Each call builds a new Run; only stored_ carries over between calls.
ScriptRunOutcome ScriptRunner::Run(const ScriptGrid& grid, ScriptEnvironment& env) {
    return bv::Run(env, stored_).Execute(grid);
}

}  // namespace bv
