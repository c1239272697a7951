/*
 * Connects the document, the engine and the windows. The constructor creates the render job with
 * callbacks that send every worker event through Post to the dispatcher. It also registers the
 * session as the document's observer, render-state holder and style-name source; the destructor
 * undoes this after stopping the job. Listeners hear events through Notify on the dispatcher's
 * thread. renderRequested_ and renderInFlight_ follow a render from RequestRender through
 * StartRequestedRender or StartOwnRender to JobFinished, and with the engine's busy flag and the
 * windows' conditions they decide Busy. Partial pictures pass through a one-slot mailbox under
 * partialMutex_ that the worker's callback and the GUI step share.
 */
#include "app/drawing_session.h"

#include <algorithm>

#include "styles/catalogue.h"

namespace bv {

namespace {

// The six C whitespace characters; Trimmed strips them from both ends.
constexpr std::string_view kBlanks = " \t\r\n\v\f";

// Empty when the text is all blanks; for "  Oil  " first is 2 and last is 4, so substr(2, 3) gives
// "Oil".
std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string::npos) return {};
    const size_t last = text.find_last_not_of(kBlanks);
    return text.substr(first, last - first + 1);
}

}  // namespace

DrawingSession::DrawingSession(Document& document, EngineSession& engine, StepDispatcher dispatch,
                               const RunRegistry& runs)
    : document_(document),
      engine_(engine),
      dispatch_(std::move(dispatch)),
      alive_(std::make_shared<DrawingSession*>(this)),
      texts_(&CatalogueEnglishRows()) {
    // The job is created once engine_, dispatch_ and alive_ exist, since its callbacks post
    // through them.
    job_ = std::make_unique<RenderJob>(engine_, JobCallbacks(), runs);
    // From here the document calls this session's observer methods, holds the engine's state and
    // asks the session for the style name; the destructor clears all three.
    document_.SetObserver(this);
    document_.AttachRenderState(&engine_.State());
    document_.SetStyleNameSource([this] { return StyleName(); });
}

DrawingSession::~DrawingSession() {
    // The worker stops first: whatever it still hands on is dropped below.
    job_.reset();
    // Once alive_ is reset, every step still waiting in the dispatcher finds its weak pointer
    // expired and does nothing.
    alive_.reset();
    document_.SetObserver(nullptr);
    document_.AttachRenderState(nullptr);
    document_.SetStyleNameSource({});
}

// Each worker event becomes a step handed to Post, so listeners only run on the dispatcher's
// thread and never after the session is destroyed.
RenderJobCallbacks DrawingSession::JobCallbacks() {
    RenderJobCallbacks cb;
    cb.progressStarted = [this] {
        Post([this] { Notify([](SessionListener& l) { l.ProgressStarted(); }); });
    };
    cb.progressPosition = [this](int percent) {
        Post([this, percent] {
            Notify([percent](SessionListener& l) { l.ProgressPosition(percent); });
        });
    };
    cb.progressEnded = [this] {
        Post([this] { Notify([](SessionListener& l) { l.ProgressEnded(); }); });
    };
    // The question is asked on the dispatcher's thread, and AnswerInterrupt sends the answer back
    // to the job.
    cb.interruptQuestion = [this] { Post([this] { AnswerInterrupt(); }); };
    cb.interruptConfirmed = [this] {
        Post([this] { Notify([](SessionListener& l) { l.InterruptConfirmed(); }); });
    };
    cb.interruptDeclined = [this] {
        Post([this] { Notify([](SessionListener& l) { l.InterruptDeclined(); }); });
    };
    cb.partial = [this](JobKind kind, uint64_t id, const RasterImage& image) {
        // Only the newest partial picture waits for the GUI: one that arrives
        // while another is still queued replaces it, so that a GUI slower than
        // the worker never falls behind by more than one picture.
        // The copy is made here, on the worker; the GUI only shares it.
        auto picture = std::make_shared<const RasterImage>(image);
        {
            std::lock_guard lock(partialMutex_);
            // If a picture was already waiting, a step to take it is already posted, so this call
            // only replaces the picture. Three partials before the GUI runs give one step, and
            // that step shows the third.
            const bool queued = waitingPartial_.picture != nullptr;
            waitingPartial_ = {kind, id, std::move(picture)};
            if (queued) return;
        }
        Post([this] {
            WaitingPartial partial;
            {
                // Emptying the slot under the lock lets the next partial post a step of its own.
                std::lock_guard lock(partialMutex_);
                partial = std::move(waitingPartial_);
                waitingPartial_ = {};
            }
            if (!partial.picture) return;
            const RasterImage& picture = *partial.picture;
            // Render partials go out shared so a listener can keep them; previews go by reference
            // together with their id.
            if (partial.kind == JobKind::Render)
                Notify([&partial](SessionListener& l) { l.RenderPartialShared(partial.picture); });
            else
                Notify([&partial, &picture](SessionListener& l) {
                    l.PreviewPartial(partial.id, picture);
                });
        });
    };
    cb.finished = [this](JobOutcome outcome) {
        // The outcome is held in a shared_ptr that the posted step keeps until JobFinished runs.
        auto shared = std::make_shared<JobOutcome>(std::move(outcome));
        Post([this, shared] { JobFinished(*shared); });
    };
    return cb;
}

void DrawingSession::Post(std::function<void()> step) {
    // Steps hold a weak pointer, not the session: after the destructor resets alive_, lock() fails
    // and the step is skipped.
    std::weak_ptr<DrawingSession*> alive = alive_;
    dispatch_([alive, step = std::move(step)] {
        if (alive.lock()) step();
    });
}

// The in-flight flag is cleared first, so Busy and StartOwnRender see the render as over inside
// the handlers. An own render's callback is moved out and cleared before it is called, so done may
// start another own render. Its outcome reaches done only, never the listeners' RenderFinished.
void DrawingSession::JobFinished(const JobOutcome& outcome) {
    if (outcome.kind == JobKind::Render) {
        renderInFlight_ = false;
        if (ownRenderDone_) {
            const std::function<void(const JobOutcome&)> done = std::move(ownRenderDone_);
            ownRenderDone_ = nullptr;
            done(outcome);
            return;
        }
        Notify([&outcome](SessionListener& l) { l.RenderFinished(outcome); });
    } else {
        Notify([&outcome](SessionListener& l) { l.PreviewFinished(outcome); });
    }
}

void DrawingSession::AnswerInterrupt() {
    // With no question installed, the interrupt is always accepted.
    const bool ok = askInterrupt_ ? askInterrupt_() : true;
    job_->AnswerInterrupt(ok);
}

void DrawingSession::AddListener(SessionListener* listener) {
    // Adding the same listener twice has no effect, so each listener hears each event once.
    if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
        listeners_.push_back(listener);
}

void DrawingSession::RemoveListener(SessionListener* listener) {
    std::erase(listeners_, listener);
}

void DrawingSession::Notify(const std::function<void(SessionListener&)>& tell) {
    // A listener may leave (a window closed) while an earlier one is told.
    const std::vector<SessionListener*> listeners = listeners_;
    // The loop walks a copy, and each listener is checked against the live list before it is told.
    // A listener added during the loop does not hear this event.
    for (SessionListener* listener : listeners)
        if (std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end())
            tell(*listener);
}

// Only width and height are compared.
bool DrawingSession::ResultHasSourceSize() const {
    return SourceImage().width() == ResultImage().width() &&
           SourceImage().height() == ResultImage().height();
}

void DrawingSession::ParametersReplaced() {
    Notify([](SessionListener& l) { l.ParametersReplaced(); });
}

void DrawingSession::SourceLoaded(SourceLoad how) {
    Notify([how](SessionListener& l) { l.SourceLoaded(how); });
}

std::string DrawingSession::StyleName() const {
    // Reads the current parameters' style-list row from the table set by SetTexts.
    return Trimmed(StyleListText(Parameters().listRow(), *texts_));
}

bool DrawingSession::RequestRender() {
    // Returns false and changes nothing while Busy.
    if (Busy()) return false;
    CancelPreview();
    renderRequested_ = true;
    Notify([](SessionListener& l) { l.RenderRequested(); });
    return true;
}

// The pictures, parameters and finishing settings a render starts from, copied.
RenderSnapshot DrawingSession::CurrentSnapshot() {
    RenderSnapshot snapshot;
    snapshot.source = SourceImage();
    snapshot.result = ResultImage();
    snapshot.params = Parameters();
    snapshot.frames = engine_.Frames();
    snapshot.text = engine_.Text();
    return snapshot;
}

Result<uint64_t> DrawingSession::StartRequestedRender() {
    // The request flag is cleared even if the job refuses to start; renderInFlight_ is set only
    // when the start is accepted, and JobFinished clears it.
    renderRequested_ = false;
    Result<uint64_t> id = job_->StartRender(CurrentSnapshot());
    if (id.ok()) renderInFlight_ = true;
    return id;
}

Result<uint64_t> DrawingSession::StartOwnRender(std::function<void(const JobOutcome&)> done,
                                                bool batchWindowShown) {
    // Only the session's own render flags are checked, not Busy, so window busy conditions and the
    // engine's busy flag do not block a batch or script render.
    if (renderRequested_ || renderInFlight_) return Status::Error(kDocumentBusyMessage);
    RenderSnapshot snapshot = CurrentSnapshot();
    snapshot.batchWindowShown = batchWindowShown;
    Result<uint64_t> id = job_->StartRender(std::move(snapshot));
    if (id.ok()) {
        renderInFlight_ = true;
        ownRenderDone_ = std::move(done);
    }
    return id;
}

void DrawingSession::CancelRender() {
    // Clearing the flag drops a requested render that has not started yet; the job stops a running
    // one.
    renderRequested_ = false;
    job_->CancelRender();
}

void DrawingSession::RequestInterrupt(bool escape) {
    // The question shows at once; the render holds at its next report until
    // it is answered, and the answer is applied there.
    if (!job_->RenderRunning() || !job_->OpenInterruptQuestion()) return;
    const bool ok = askInterrupt_ ? askInterrupt_() : true;
    // Only OK answers are counted, so a count that rises during a render marks a stop by the user.
    if (ok) ++interruptsConfirmed_;
    job_->CloseInterruptQuestion(ok, escape);
}

Result<uint64_t> DrawingSession::StartPreview(int zoom, int originX, int originY, int pixelScale) {
    PreviewSnapshot snapshot;
    snapshot.source = SourceImage();
    snapshot.result = ResultImage();
    snapshot.params = Parameters();
    snapshot.zoom = zoom;
    snapshot.originX = originX;
    snapshot.originY = originY;
    snapshot.pixelScale = pixelScale;
    Result<uint64_t> id = job_->StartPreview(std::move(snapshot));
    // PreviewStarted is sent only when the job accepts the preview.
    if (id.ok()) Notify([](SessionListener& l) { l.PreviewStarted(); });
    return id;
}

bool DrawingSession::Busy() const {
    // The session flags and the engine's busy state are checked first; the windows' conditions are
    // then called in the order added, stopping at the first true.
    if (renderRequested_ || renderInFlight_ || engine_.State().busy) return true;
    return std::any_of(busyConditions_.begin(), busyConditions_.end(),
                       [](const auto& condition) { return condition.second(); });
}

void DrawingSession::AddBusyCondition(const void* owner, std::function<bool()> busy) {
    // An owner may add several conditions, and RemoveBusyConditions removes all of them at once.
    busyConditions_.emplace_back(owner, std::move(busy));
}

void DrawingSession::RemoveBusyConditions(const void* owner) {
    std::erase_if(busyConditions_, [owner](const auto& c) { return c.first == owner; });
}

void DrawingSession::SetStopPercentage(int percentage) {
    // The engine's reporter holds the percentage; listeners are told after it is set.
    engine_.Reporter().SetStopPercentage(percentage);
    Notify([percentage](SessionListener& l) { l.StopPercentageChanged(percentage); });
}

int DrawingSession::StopPercentage() const {
    return engine_.Reporter().StopPercentage();
}

void DrawingSession::Report(const Status& status) {
    // An Ok status is dropped, and so is any status while no sink is set.
    if (!status.ok() && failureSink_) failureSink_(status);
}

void DrawingSession::ImagesChanged(bool source, bool result) {
    Notify([source, result](SessionListener& l) { l.ImagesChanged(source, result); });
}

void DrawingSession::LabelsChanged() {
    Notify([](SessionListener& l) { l.LabelsChanged(); });
}

void DrawingSession::HistoryCommandsChanged(bool undoEnabled, bool redoEnabled) {
    Notify([undoEnabled, redoEnabled](SessionListener& l) {
        l.HistoryCommandsChanged(undoEnabled, redoEnabled);
    });
}

void DrawingSession::CancelRequested() {
    // A cancel from the document stops only the preview; a render keeps running.
    CancelPreview();
}

}  // namespace bv
