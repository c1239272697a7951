#pragma once
// The GUI side of the render job: everything the worker says is posted to
// the GUI thread as a signal, and the interrupt question is asked there.

#include <QImage>
#include <QObject>
#include <functional>
#include <memory>

#include "app/render_job.h"
#include "app/render_session.h"

namespace bv::ui {

class RenderController : public QObject {
    Q_OBJECT
  public:
    // runs: the style runs to use (the standard ones unless a test gives its own).
    explicit RenderController(EngineSession& session, const RunRegistry& runs = StandardRuns(),
                              QObject* parent = nullptr);
    ~RenderController() override;

    EngineSession& Session() { return session_; }
    RenderJob& Job() { return *job_; }

    // The question "Do you really wish to stop the process?"; true for OK.
    // Replaced by tests; the default is a message box.
    void SetInterruptAsker(std::function<bool()> ask) { ask_ = std::move(ask); }

    // A render was started and its outcome has not been handled yet.
    bool RenderInFlight() const { return renderInFlight_; }
    Result<uint64_t> StartRender(RenderSnapshot snapshot);
    Result<uint64_t> StartPreview(PreviewSnapshot snapshot);

  Q_SIGNALS:
    void ProgressStarted();
    void ProgressPosition(int percent);
    void ProgressEnded();
    void RenderPartial(const QImage& picture);
    void PreviewPartial(quint64 id, const QImage& picture);
    void RenderFinished(const bv::JobOutcome& outcome);
    void PreviewFinished(const bv::JobOutcome& outcome);
    void InterruptConfirmed();
    void InterruptDeclined();

  private:
    void Post(std::function<void()> step);
    void AskInterrupt();

    EngineSession& session_;
    std::unique_ptr<RenderJob> job_;
    std::function<bool()> ask_;
    bool renderInFlight_ = false;
};

}  // namespace bv::ui
