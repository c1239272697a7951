/*
 * Lets the user pick a render size on a slider and runs the high-definition render of the
 * drawing's source, showing its progress. Every slider change goes through PercentChanged, which
 * holds the value to LimitHighDefinitionPercent and refreshes the percent and size labels. OK
 * calls Render, which snapshots the engine's inputs and starts the HighDefinitionJob. The job's
 * callbacks are called off the GUI thread and queue ShowProgress and Finished onto this window.
 * While rendering_ is true the window is a busy condition of the session and its controls are
 * disabled; a close then only cancels the job, and Finished records the picture and closes.
 */
#include "ui/high_definition_window.h"

#include <QCloseEvent>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>
#include <string>

#include "app/drawing_session.h"
#include "ui/window_texts.h"

namespace bv::ui {

namespace {

// Single and page steps of the slider and its tick spacing, all in percent.
constexpr int kSliderStep = 10;
constexpr int kSliderPage = 50;
constexpr int kSliderTicks = 50;

}  // namespace

HighDefinitionWindow::HighDefinitionWindow(DrawingSession& drawing, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), drawing_(drawing) {
    setObjectName("highDefinitionWindow");
    setWindowModality(Qt::ApplicationModal);
    slider_ = new QSlider(Qt::Horizontal, this);
    slider_->setObjectName("percentSlider");
    slider_->setRange(kMinHighDefinitionPercent, kMaxHighDefinitionPercent);
    slider_->setSingleStep(kSliderStep);
    slider_->setPageStep(kSliderPage);
    slider_->setTickInterval(kSliderTicks);
    slider_->setTickPosition(QSlider::TicksBelow);
    // The window's arrow keys step by one percent; the slider keeps no focus to take them.
    slider_->setFocusPolicy(Qt::NoFocus);
    percentLabel_ = new QLabel(this);
    percentLabel_->setObjectName("percentLabel");
    // Wide enough for a four-digit percent plus a margin, so the slider's row keeps its width as
    // the value changes.
    percentLabel_->setMinimumWidth(fontMetrics().horizontalAdvance("1000%") + 8);
    sizeLabel_ = new QLabel(this);
    sizeLabel_->setObjectName("sizeLabel");
    progress_ = new QProgressBar(this);
    progress_->setTextVisible(false);
    progressLabel_ = new QLabel(this);
    progressLabel_->setObjectName("progressLabel");
    okButton_ = new QPushButton(this);
    okButton_->setObjectName("okButton");
    // As the default button, OK is pressed by Return in the window.
    okButton_->setDefault(true);
    cancelButton_ = new QPushButton(this);
    cancelButton_->setObjectName("cancelButton");

    auto* layout = new QVBoxLayout(this);
    auto* sliderRow = new QHBoxLayout;
    sliderRow->addWidget(slider_, 1);
    sliderRow->addWidget(percentLabel_);
    layout->addLayout(sliderRow);
    layout->addWidget(sizeLabel_);
    auto* progressRow = new QHBoxLayout;
    progressRow->addWidget(progress_, 1);
    progressRow->addWidget(progressLabel_);
    layout->addLayout(progressRow);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(okButton_);
    buttons->addWidget(cancelButton_);
    layout->addLayout(buttons);
    setMinimumWidth(360);

    // Every change of value, by the user or by setValue in this class, passes through
    // PercentChanged, which keeps the limit.
    connect(slider_, &QSlider::valueChanged, this, &HighDefinitionWindow::PercentChanged);
    connect(okButton_, &QPushButton::clicked, this, &HighDefinitionWindow::Render);
    // Cancel closes the window through closeEvent, so during a render it cancels the job instead
    // of closing.
    connect(cancelButton_, &QPushButton::clicked, this, &QWidget::close);

    HighDefinitionJob::Callbacks callbacks;
    // Runs on the job's worker thread. It only stores into the atomics and queues ShowProgress
    // onto the window's thread, at most once until ShowProgress clears progressPosted_.
    callbacks.progress = [this](int done, int total) {
        done_ = done;
        total_ = total;
        // One waiting update at a time: the GUI shows the newest values.
        if (!progressPosted_.exchange(true))
            QMetaObject::invokeMethod(
                this, [this] { ShowProgress(); }, Qt::QueuedConnection);
    };
    // Also called from the worker; the outcome is moved into the queued call, so Finished receives
    // it on the GUI thread.
    callbacks.finished = [this](HighDefinitionOutcome outcome) {
        QMetaObject::invokeMethod(
            this, [this, o = std::move(outcome)]() mutable { Finished(std::move(o)); },
            Qt::QueuedConnection);
    };
    // The callbacks hold this, so the job must not outlive the window; the destructor resets it
    // before the members go.
    job_ = std::make_unique<HighDefinitionJob>(drawing_.Job(), std::move(callbacks));
    // Starts at the default percent; ApplyTexts then fills the labels even when the value did not
    // change.
    slider_->setValue(kDefaultHighDefinitionPercent);
    ApplyTexts();
}

HighDefinitionWindow::~HighDefinitionWindow() {
    // The busy condition reads rendering_ through this, so it is removed before the window's
    // members are destroyed.
    drawing_.RemoveBusyConditions(this);
    job_.reset();  // stops the render and waits for it while the window still exists
}

void HighDefinitionWindow::ApplyTexts() {
    setWindowTitle(ExtraText("hd.title", "High-definition render"));
    okButton_->setText(ExtraText("hd.ok", "OK"));
    cancelButton_->setText(Text(text_row::kCancel));
    slider_->setToolTip(ExtraText("hd.percent", "Size of the picture, in percent of the source"));
    // The size label is built from translated width and height texts, so it is rebuilt with the
    // other texts.
    PercentChanged(slider_->value());
}

void HighDefinitionWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) ApplyTexts();
}

void HighDefinitionWindow::Open() {
    // Resets what a former render left: the progress, its label, and the controls that Render
    // disabled.
    progress_->setValue(0);
    progressLabel_->clear();
    slider_->setEnabled(true);
    okButton_->setEnabled(true);
    slider_->setValue(kDefaultHighDefinitionPercent);
    // Called by hand because setValue emits nothing when the slider already stands at the default.
    PercentChanged(slider_->value());
    show();
    raise();
    activateWindow();
}

int HighDefinitionWindow::Percent() const {
    return slider_->value();
}

// Goes through valueChanged, so the same limit applies; an equal value emits nothing and changes
// nothing.
void HighDefinitionWindow::SetPercent(int percent) {
    slider_->setValue(percent);
}

PictureSize HighDefinitionWindow::ShownSize() const {
    const RasterImage& source = drawing_.SourceImage();
    return HighDefinitionSize(source.width(), source.height(), Percent());
}

// If the limit lowers 800 to 600, setValue(600) re-enters with 600, the limit returns it
// unchanged, and only that inner call writes the labels. A limit under the slider's minimum is not
// applied, and the value stays as it is.
void HighDefinitionWindow::PercentChanged(int percent) {
    const RasterImage& source = drawing_.SourceImage();
    const int limited = LimitHighDefinitionPercent(percent, source.width(), source.height());
    if (limited != percent && limited >= slider_->minimum()) {
        slider_->setValue(limited);  // comes back here with the lowered value
        return;
    }
    // ShownSize reads the slider, which here equals percent.
    const PictureSize size = ShownSize();
    percentLabel_->setText(QString::number(Percent()) + "%");
    sizeLabel_->setText(Text(text_row::kWidth).trimmed() + ": " + QString::number(size.width) +
                        "   " + Text(text_row::kHeight).trimmed() + ": " +
                        QString::number(size.height));
}

void HighDefinitionWindow::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Right:
            // One percent per key; setValue clamps to the slider's range and PercentChanged
            // applies the limit. Ignored during a render, when the slider is disabled.
            if (!rendering_) slider_->setValue(Percent() + 1);
            return;
        case Qt::Key_Left:
            if (!rendering_) slider_->setValue(Percent() - 1);
            return;
        case Qt::Key_Escape:
            // Escape also goes through closeEvent, so it cancels a running render.
            close();
            return;
        default:
            QWidget::keyPressEvent(event);
    }
}

bool HighDefinitionWindow::Rendering() const {
    return rendering_;
}

void HighDefinitionWindow::Render() {
    // Nothing starts twice, nor while the session reports itself busy.
    if (rendering_ || drawing_.Busy()) return;
    const RasterImage& source = drawing_.SourceImage();
    Result<HighDefinitionInputs> inputs =
        HighDefinitionSnapshot(drawing_.Engine(), source.width(), source.height(), Percent());
    if (!inputs.ok()) {
        drawing_.Report(inputs.status());
        return;
    }
    // The render takes the generator and the brushes: no preview may use them
    // meanwhile. A running one stops; the render waits for it on the worker.
    drawing_.CancelPreview();
    // If the job refuses to start, nothing is marked busy and the controls stay enabled.
    if (Status s = job_->Start(std::move(*inputs)); !s.ok()) {
        drawing_.Report(s);
        return;
    }
    rendering_ = true;
    // Registered only once the job runs; Finished and the destructor remove it. Cancel stays
    // enabled so the render can be stopped.
    drawing_.AddBusyCondition(this, [this] { return rendering_; });
    slider_->setEnabled(false);
    okButton_->setEnabled(false);
}

void HighDefinitionWindow::ShowProgress() {
    // Cleared first, so progress that arrives while this runs queues a fresh update instead of
    // being dropped.
    progressPosted_ = false;
    const int total = total_;
    // A total of zero would give QProgressBar an empty range, which it shows as a busy indicator.
    // The total is read once so the range and the label agree.
    progress_->setRange(0, std::max(1, total));
    progress_->setValue(done_);
    progressLabel_->setText(QString::number(done_) + "/" + QString::number(total));
}

void HighDefinitionWindow::Finished(HighDefinitionOutcome outcome) {
    // Joins the worker before its outcome is used, so the job no longer runs when the window
    // reacts.
    job_->Wait();
    rendering_ = false;
    // With rendering_ false from here on, the close below is accepted.
    drawing_.RemoveBusyConditions(this);
    // The generator goes on from where the render left it, as if it had run here.
    drawing_.Engine().Random() = outcome.random;
    progressLabel_->setText("100 %");
    if (!outcome.status.ok()) {
        drawing_.Report(outcome.status);
    } else if (!outcome.picture.empty()) {
        Document& doc = drawing_.Doc();
        // For a source named rose and a 4000x3000 result, the label reads rose_HD - 4000x3000.
        const std::string label = doc.SourceName() + "_HD - " +
                                  std::to_string(outcome.picture.width()) + "x" +
                                  std::to_string(outcome.picture.height());
        drawing_.Report(doc.RecordRender(std::move(outcome.picture), label));
        // Rendered follows even when the recording's status is a failure.
        Q_EMIT Rendered();
    }
    close();
}

void HighDefinitionWindow::closeEvent(QCloseEvent* event) {
    // Cancel during the render stops it; the window closes once the painted
    // part has become the result.
    if (rendering_) {
        // Cancel only asks the job to stop; the ignored close keeps the window open until Finished
        // arrives and closes it again.
        job_->Cancel();
        event->ignore();
        return;
    }
    event->accept();
    // Closed is emitted only for a close that is accepted.
    Q_EMIT Closed();
}

}  // namespace bv::ui
