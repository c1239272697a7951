#include "ui/render_controller.h"

#include <QApplication>
#include <QMessageBox>
#include <QMetaObject>

#include "ui/image_convert.h"
#include "ui/window_texts.h"

namespace bv::ui {

RenderController::RenderController(EngineSession& session, const RunRegistry& runs, QObject* parent)
    : QObject(parent), session_(session) {
    qRegisterMetaType<bv::JobOutcome>("bv::JobOutcome");
    RenderJobCallbacks cb;
    cb.progressStarted = [this] { Post([this] { Q_EMIT ProgressStarted(); }); };
    cb.progressPosition = [this](int p) { Post([this, p] { Q_EMIT ProgressPosition(p); }); };
    cb.progressEnded = [this] { Post([this] { Q_EMIT ProgressEnded(); }); };
    cb.interruptQuestion = [this] { Post([this] { AskInterrupt(); }); };
    cb.interruptConfirmed = [this] { Post([this] { Q_EMIT InterruptConfirmed(); }); };
    cb.interruptDeclined = [this] { Post([this] { Q_EMIT InterruptDeclined(); }); };
    cb.partial = [this](JobKind kind, uint64_t id, const RasterImage& image) {
        QImage picture = ToQImage(image);
        if (kind == JobKind::Render)
            Post([this, picture] { Q_EMIT RenderPartial(picture); });
        else
            Post([this, id, picture] { Q_EMIT PreviewPartial(id, picture); });
    };
    cb.finished = [this](JobOutcome outcome) {
        auto shared = std::make_shared<JobOutcome>(std::move(outcome));
        Post([this, shared] {
            if (shared->kind == JobKind::Render) {
                renderInFlight_ = false;
                Q_EMIT RenderFinished(*shared);
            } else {
                Q_EMIT PreviewFinished(*shared);
            }
        });
    };
    job_ = std::make_unique<RenderJob>(session_, std::move(cb), runs);
}

RenderController::~RenderController() {
    job_.reset();
}

Result<uint64_t> RenderController::StartRender(RenderSnapshot snapshot) {
    Result<uint64_t> id = job_->StartRender(std::move(snapshot));
    if (id.ok()) renderInFlight_ = true;
    return id;
}

Result<uint64_t> RenderController::StartPreview(PreviewSnapshot snapshot) {
    return job_->StartPreview(std::move(snapshot));
}

void RenderController::Post(std::function<void()> step) {
    QMetaObject::invokeMethod(this, std::move(step), Qt::QueuedConnection);
}

void RenderController::AskInterrupt() {
    bool ok = true;
    if (ask_) {
        ok = ask_();
    } else {
        QWidget* parent = QApplication::activeWindow();
        ok = QMessageBox::question(
                 parent, Text(text_row::kInterrupt), Text(text_row::kStopQuestion),
                 QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel) == QMessageBox::Ok;
    }
    job_->AnswerInterrupt(ok);
}

}  // namespace bv::ui
