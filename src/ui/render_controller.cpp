/*
 * Connects a DrawingSession to Qt. The constructor builds the session with a dispatcher that
 * queues each worker step onto this object's thread and installs a message box as the interrupt
 * question. It also registers a Relay that repeats each listener call as the matching signal. The
 * destructor detaches the relay before the session is destroyed.
 */
#include "ui/render_controller.h"

#include <QApplication>
#include <QMessageBox>
#include <QMetaMethod>
#include <QMetaObject>

#include "ui/image_convert.h"
#include "ui/window_texts.h"

namespace bv::ui {

namespace {

// Asks over the active window with Cancel as the default button; any answer other than OK
// declines.
bool AskInterruptInMessageBox() {
    QWidget* parent = QApplication::activeWindow();
    return QMessageBox::question(parent, Text(text_row::kInterrupt), Text(text_row::kStopQuestion),
                                 QMessageBox::Ok | QMessageBox::Cancel,
                                 QMessageBox::Cancel) == QMessageBox::Ok;
}

}  // namespace

// The session's news as the controller's signals.
class RenderController::Relay : public SessionListener {
  public:
    explicit Relay(RenderController& controller) : c_(controller) {}

    void ProgressStarted() override { Q_EMIT c_.ProgressStarted(); }
    void ProgressPosition(int percent) override { Q_EMIT c_.ProgressPosition(percent); }
    void ProgressEnded() override { Q_EMIT c_.ProgressEnded(); }
    void InterruptConfirmed() override { Q_EMIT c_.InterruptConfirmed(); }
    void InterruptDeclined() override { Q_EMIT c_.InterruptDeclined(); }
    void RenderFinished(const JobOutcome& outcome) override { Q_EMIT c_.RenderFinished(outcome); }
    void PreviewFinished(const JobOutcome& outcome) override { Q_EMIT c_.PreviewFinished(outcome); }
    // The pictures are converted only for a receiver.
    void RenderPartial(const RasterImage& drawnSoFar) override {
        // isSignalConnected skips the ToQImage conversion of a partial picture when nothing is
        // connected to receive it.
        if (c_.isSignalConnected(QMetaMethod::fromSignal(&RenderController::RenderPartial)))
            Q_EMIT c_.RenderPartial(ToQImage(drawnSoFar));
    }
    void PreviewPartial(uint64_t id, const RasterImage& picture) override {
        if (c_.isSignalConnected(QMetaMethod::fromSignal(&RenderController::PreviewPartial)))
            Q_EMIT c_.PreviewPartial(id, ToQImage(picture));
    }

  private:
    RenderController& c_;
};

RenderController::RenderController(Document& document, EngineSession& session,
                                   const RunRegistry& runs, QObject* parent)
    : QObject(parent) {
    // The registration lets JobOutcome travel through queued signal connections.
    qRegisterMetaType<bv::JobOutcome>("bv::JobOutcome");
    // The worker's news wait in this object's queue: once it is gone they are dropped.
    auto dispatch = [this](std::function<void()> step) {
        QMetaObject::invokeMethod(this, std::move(step), Qt::QueuedConnection);
    };
    drawing_ = std::make_unique<DrawingSession>(document, session, dispatch, runs);
    drawing_->SetInterruptQuestion(&AskInterruptInMessageBox);
    relay_ = std::make_unique<Relay>(*this);
    drawing_->AddListener(relay_.get());
}

RenderController::~RenderController() {
    // The relay is removed first so the session can no longer call it. relay_ is declared after
    // drawing_, so without this explicit reset it would be destroyed before the session.
    drawing_->RemoveListener(relay_.get());
    drawing_.reset();
}

void RenderController::SetInterruptAsker(std::function<bool()> ask) {
    drawing_->SetInterruptQuestion(std::move(ask));
}

}  // namespace bv::ui
