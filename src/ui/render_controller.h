#pragma once
// The GUI side of the drawing session: it makes the session with a
// dispatcher that runs the worker's news on the GUI thread, asks the
// interrupt question in a message box, and repeats the session's news as Qt
// signals for whoever wants them as signals.

#include <QImage>
#include <QObject>
#include <functional>
#include <memory>

#include "app/drawing_session.h"
#include "app/render_job.h"
#include "app/render_session.h"

namespace bv::ui {

class RenderController : public QObject {
    Q_OBJECT
  public:
    // runs: the style runs to use (the standard ones unless a test gives its own).
    RenderController(Document& document, EngineSession& session,
                     const RunRegistry& runs = StandardRuns(), QObject* parent = nullptr);
    ~RenderController() override;

    DrawingSession& Drawing() { return *drawing_; }
    EngineSession& Session() { return drawing_->Engine(); }
    RenderJob& Job() { return drawing_->Job(); }

    // The question "Do you really wish to stop the process?"; true for OK.
    // Replaced by tests; the default is a message box.
    void SetInterruptAsker(std::function<bool()> ask);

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
    class Relay;

    std::unique_ptr<DrawingSession> drawing_;
    std::unique_ptr<Relay> relay_;
};

}  // namespace bv::ui
