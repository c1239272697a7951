#pragma once
// What every window of the program works with, and the only thing they share:
// the document's pictures, the drawing parameters, the render and the live
// preview with their progress, the busy state and the failures to tell the
// user. A window keeps a DrawingSession& and listens to it; it never reaches
// into another window.
//
// The session wraps the render job (a worker thread): what the worker says is
// handed to the dispatcher given at construction, which runs it on the thread
// that owns the windows, so that listeners are always called there.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "app/render_job.h"
#include "app/render_session.h"
#include "core/raster_image.h"
#include "core/status.h"
#include "document/document.h"
#include "styles/drawing_parameters.h"
#include "styles/language_rows.h"
#include "styles/run_procedure.h"

namespace bv {

// Runs a step later on the thread that owns the session.
using StepDispatcher = std::function<void(std::function<void()>)>;

// How a new source picture came in.
enum class SourceLoad { Opened, Dropped, Pasted, Argument };

// What a window hears from the session, always on the thread that owns it.
class SessionListener {
  public:
    virtual ~SessionListener() = default;

    // ---- the document ----
    virtual void ImagesChanged(bool /*source*/, bool /*result*/) {}
    virtual void LabelsChanged() {}
    virtual void HistoryCommandsChanged(bool /*undoEnabled*/, bool /*redoEnabled*/) {}
    // A new source picture was loaded (after ImagesChanged).
    virtual void SourceLoaded(SourceLoad /*how*/) {}
    // The drawing parameters were replaced as a whole (a parameter file, the settings).
    virtual void ParametersReplaced() {}

    // ---- the render ----
    // The Draw command was accepted: the render starts once no preview runs.
    virtual void RenderRequested() {}
    virtual void RenderPartial(const RasterImage& /*drawnSoFar*/) {}
    // The same partial picture, shared: a listener that keeps or shows it
    // takes a reference instead of a copy (36 MB at 12 megapixels). The
    // picture is never written again.
    virtual void RenderPartialShared(const std::shared_ptr<const RasterImage>& drawnSoFar) {
        RenderPartial(*drawnSoFar);
    }
    virtual void RenderFinished(const JobOutcome& /*outcome*/) {}
    // A preview was handed to the worker.
    virtual void PreviewStarted() {}
    virtual void PreviewPartial(uint64_t /*id*/, const RasterImage& /*picture*/) {}
    virtual void PreviewFinished(const JobOutcome& /*outcome*/) {}

    // ---- progress ----
    virtual void ProgressStarted() {}
    virtual void ProgressPosition(int /*percent*/) {}
    virtual void ProgressEnded() {}
    virtual void InterruptConfirmed() {}
    virtual void InterruptDeclined() {}
    virtual void StopPercentageChanged(int /*percentage*/) {}
};

class DrawingSession : private DocumentObserver {
  public:
    // runs: the style runs to use (the standard ones unless a test gives its own).
    DrawingSession(Document& document, EngineSession& engine, StepDispatcher dispatch,
                   const RunRegistry& runs = StandardRuns());
    ~DrawingSession() override;
    DrawingSession(const DrawingSession&) = delete;
    DrawingSession& operator=(const DrawingSession&) = delete;

    void AddListener(SessionListener* listener);
    void RemoveListener(SessionListener* listener);

    // ---- the document and the parameters ----
    Document& Doc() { return document_; }
    const Document& Doc() const { return document_; }
    EngineSession& Engine() { return engine_; }
    const RasterImage& SourceImage() const { return document_.SourceImage(); }
    const RasterImage& ResultImage() const { return document_.ResultImage(); }
    // The result has the source's size (row 34 of the style list needs it).
    bool ResultHasSourceSize() const;
    DrawingParameters& Parameters() { return engine_.Parameters(); }
    const DrawingParameters& Parameters() const { return engine_.Parameters(); }
    // Tells every window that the parameters were replaced as a whole.
    void ParametersReplaced();
    // Tells every window that a new source picture came in.
    void SourceLoaded(SourceLoad how);
    // The texts the style names are read from (the language in use); the
    // catalogue's English rows until set. The table must outlive the session.
    void SetTexts(const LanguageTable& texts) { texts_ = &texts; }
    // The selected style's name as the style list shows it, without the padding.
    std::string StyleName() const;

    // ---- the render ----
    // The Draw command: refused (false) while busy. A running preview is
    // cancelled and the render waits until StartRequestedRender starts it.
    bool RequestRender();
    bool RenderRequestPending() const { return renderRequested_; }
    // Starts the requested render on copies of the document and the settings.
    Result<uint64_t> StartRequestedRender();
    // A render on copies of the document and the settings whose outcome goes
    // to done instead of the listeners' RenderFinished: a batch or a script
    // records and saves what it drew itself. Refused while another render is
    // asked for or runs. batchWindowShown: the render belongs to the batch
    // window (the parameters window stays away after an interruption).
    Result<uint64_t> StartOwnRender(std::function<void(const JobOutcome&)> done,
                                    bool batchWindowShown = false);
    // Stops the render without a question, also one still waiting for its start.
    void CancelRender();
    // The interrupt command (escape: the Esc key's form of the question); only
    // while a render runs. The question is asked at once; the render holds at
    // its next report until it is answered.
    void RequestInterrupt(bool escape = false);
    // How the question "Do you really wish to stop the process?" is asked;
    // true for OK. Without it the answer is OK.
    void SetInterruptQuestion(std::function<bool()> ask) { askInterrupt_ = std::move(ask); }
    bool RenderRunning() const { return job_->RenderRunning(); }
    // How many interrupt questions were answered OK so far: a window running
    // many renders tells the user's stop from a stop percentage with it.
    int InterruptsConfirmed() const { return interruptsConfirmed_; }
    // A render was started and its outcome has not been handed on yet.
    bool RenderInFlight() const { return renderInFlight_; }

    // ---- the live preview ----
    // Previews the square region at (originX, originY) of the source at zoom
    // 25..100, pixelScale device pixels per screen point (PreviewSnapshot).
    Result<uint64_t> StartPreview(int zoom, int originX, int originY, int pixelScale = 1);
    // A preview worked out by a window's own task (see PreviewTask); its
    // outcome comes to PreviewFinished like a style preview's.
    Result<uint64_t> StartPreviewTask(PreviewTask task) {
        return job_->StartPreviewTask(std::move(task));
    }
    void CancelPreview() { job_->CancelPreview(); }
    bool PreviewRunning() const { return job_->PreviewRunning(); }

    // The job itself, for tests and for waiting at the end.
    RenderJob& Job() { return *job_; }

    // ---- busy ----
    // A render requested, running or not yet handed on, or a window's own
    // reason (a crop drag, ...): commands are refused meanwhile.
    bool Busy() const;
    // A window's reason to be busy, kept until RemoveBusyConditions(owner).
    void AddBusyCondition(const void* owner, std::function<bool()> busy);
    void RemoveBusyConditions(const void* owner);

    // ---- progress ----
    // The percentage at which the next render stops (1..100).
    void SetStopPercentage(int percentage);
    int StopPercentage() const;

    // ---- failures ----
    // Where failures are told to the user (the main window's message box).
    void SetFailureSink(std::function<void(const Status&)> sink) { failureSink_ = std::move(sink); }
    // Tells the user what went wrong; nothing for an Ok status.
    void Report(const Status& status);

  private:
    RenderSnapshot CurrentSnapshot();
    // DocumentObserver
    void ImagesChanged(bool source, bool result) override;
    void LabelsChanged() override;
    void HistoryCommandsChanged(bool undoEnabled, bool redoEnabled) override;
    void CancelRequested() override;

    RenderJobCallbacks JobCallbacks();
    // Hands a step to the dispatcher; it does nothing once the session is gone.
    void Post(std::function<void()> step);
    void JobFinished(const JobOutcome& outcome);
    void AnswerInterrupt();
    // Calls every listener still registered when its turn comes.
    void Notify(const std::function<void(SessionListener&)>& tell);

    Document& document_;
    EngineSession& engine_;
    StepDispatcher dispatch_;
    std::shared_ptr<DrawingSession*> alive_;
    std::unique_ptr<RenderJob> job_;
    const LanguageTable* texts_;
    std::vector<SessionListener*> listeners_;
    std::vector<std::pair<const void*, std::function<bool()>>> busyConditions_;
    std::function<bool()> askInterrupt_;
    // The newest partial picture from the worker, until the GUI takes it.
    struct WaitingPartial {
        JobKind kind = JobKind::Render;
        uint64_t id = 0;
        std::shared_ptr<const RasterImage> picture;
    };
    std::mutex partialMutex_;
    WaitingPartial waitingPartial_;
    std::function<void(const Status&)> failureSink_;
    bool renderRequested_ = false;
    bool renderInFlight_ = false;
    std::function<void(const JobOutcome&)> ownRenderDone_;
    int interruptsConfirmed_ = 0;
};

}  // namespace bv
