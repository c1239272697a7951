/*
 * Provides the tool window that adjusts the source picture with five sliders and four check boxes,
 * and previews the result on a small region of the source. Each change cancels the running preview
 * and restarts one single-shot timer, whose timeout renders the region with a snapshot of the
 * adjustments as a session preview task. PreviewFinished shows only the answer whose id matches
 * lastId_. Dragging on the preview moves origin_ and shows the raw region until a release triggers
 * a new preview. Apply writes the adjustments into the document and closes the window, while the
 * vibrancy button changes the source directly and leaves the window open.
 */
#include "ui/source_modification_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/image_convert.h"
#include "ui/window_texts.h"

namespace bv::ui {

namespace {

// The language rows of this window.
constexpr int kSourceModificationsRow = 158;
constexpr int kLuminosityRow = 159;
constexpr int kContrastRow = 160;
constexpr int kSaturationRow = 161;
constexpr int kBlurSharpenRow = 162;
constexpr int kMedianRow = 163;
constexpr int kResetValuesRow = 164;
constexpr int kApplyChangesRow = 165;
constexpr int kAutomaticVibrancyRow = 242;

// Side in pixels of the square vibrancy icon, used both for the pixmap and for the button's icon
// size.
constexpr int kVibrancyIconSide = 40;

struct ControlRange {
    int minimum;
    int maximum;
};
// Indexed like rows_ and the slider names: luminosity, contrast and saturation share the tone
// limit, blur/sharpen runs from -limit to +limit, and median runs only from 0 up.
constexpr std::array<ControlRange, SourceModificationWindow::kControlCount> kRanges{{
    {-kToneAdjustmentLimit, kToneAdjustmentLimit},
    {-kToneAdjustmentLimit, kToneAdjustmentLimit},
    {-kToneAdjustmentLimit, kToneAdjustmentLimit},
    {-kBlurSharpenLimit, kBlurSharpenLimit},
    {0, kMedianLimit},
}};

// The vibrancy button's picture: a band of the hues, pale at the bottom.
QIcon VibrancyIcon() {
    QPixmap pixmap(kVibrancyIconSide, kVibrancyIconSide);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient hues(0, 0, kVibrancyIconSide, 0);
    constexpr int kStops = 6;
    // Seven stops with hues i*359/6: 0, 59, 119, 179, 239, 299 and 359.
    for (int i = 0; i <= kStops; ++i)
        hues.setColorAt(static_cast<double>(i) / kStops,
                        QColor::fromHsv(i * 359 / kStops, 230, 250));
    painter.setBrush(hues);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRectF(2, 2, kVibrancyIconSide - 4, kVibrancyIconSide - 4));
    // A white wash, fully transparent at the top and reaching alpha 170 at the bottom, is painted
    // over the same 2-pixel-inset circle.
    QLinearGradient pale(0, 0, 0, kVibrancyIconSide);
    pale.setColorAt(0, QColor(255, 255, 255, 0));
    pale.setColorAt(1, QColor(255, 255, 255, 170));
    painter.setBrush(pale);
    painter.drawEllipse(QRectF(2, 2, kVibrancyIconSide - 4, kVibrancyIconSide - 4));
    return QIcon(pixmap);
}

}  // namespace

SourceModificationWindow::SourceModificationWindow(DrawingSession& drawing, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), drawing_(drawing) {
    setObjectName("sourceModificationWindow");
    BuildLayout();
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &SourceModificationWindow::RunPreview);
    drawing_.AddListener(this);
    ApplyTexts();
}

SourceModificationWindow::~SourceModificationWindow() {
    drawing_.RemoveListener(this);
}

void SourceModificationWindow::BuildLayout() {
    auto* sliders = new QGridLayout;
    for (int i = 0; i < kControlCount; ++i) {
        SliderRow& row = rows_[i];
        row.name = new QLabel(this);
        row.slider = new QSlider(Qt::Horizontal, this);
        row.slider->setRange(kRanges[i].minimum, kRanges[i].maximum);
        row.slider->setValue(0);
        row.slider->setMinimumWidth(180);
        row.value = new QLabel("0", this);
        row.value->setMinimumWidth(32);
        row.value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        sliders->addWidget(row.name, i, 0);
        sliders->addWidget(row.slider, i, 1);
        sliders->addWidget(row.value, i, 2);
        // Sliders report themselves to Changed as controls 1..5; the check boxes report as 0.
        connect(row.slider, &QSlider::valueChanged, this, [this, i](int value) {
            rows_[i].value->setText(QString::number(value));
            Changed(i + 1);
        });
        // Releasing a slider leaves the focus on the command that applies it.
        connect(row.slider, &QSlider::sliderReleased, this, [this] { apply_->setFocus(); });
    }
    static constexpr std::array<const char*, kControlCount> kNames{
        "luminositySlider", "contrastSlider", "saturationSlider", "blurSharpenSlider",
        "medianSlider"};
    for (int i = 0; i < kControlCount; ++i) rows_[i].slider->setObjectName(kNames[i]);

    automatic_ = new QCheckBox(this);
    invert_ = new QCheckBox(this);
    rotateLeft_ = new QCheckBox(this);
    rotateRight_ = new QCheckBox(this);
    for (QCheckBox* box : {automatic_, invert_, rotateLeft_, rotateRight_})
        connect(box, &QCheckBox::toggled, this, [this] { Changed(0); });
    // At most one of the two turns.
    connect(rotateLeft_, &QCheckBox::toggled, this, [this](bool on) {
        if (on) rotateRight_->setChecked(false);
    });
    connect(rotateRight_, &QCheckBox::toggled, this, [this](bool on) {
        if (on) rotateLeft_->setChecked(false);
    });
    auto* boxes = new QGridLayout;
    boxes->addWidget(automatic_, 0, 0);
    boxes->addWidget(invert_, 0, 1);
    boxes->addWidget(rotateLeft_, 1, 0);
    boxes->addWidget(rotateRight_, 1, 1);

    preview_ = new QLabel(this);
    preview_->setObjectName("modificationPreview");
    preview_->setFixedSize(kModificationPreviewSide, kModificationPreviewSide);
    preview_->setCursor(Qt::OpenHandCursor);
    // Mouse events on the preview go to eventFilter, which pans the region.
    preview_->installEventFilter(this);
    vibrancy_ = new QToolButton(this);
    vibrancy_->setObjectName("vibrancyButton");
    vibrancy_->setIcon(VibrancyIcon());
    vibrancy_->setIconSize(QSize(kVibrancyIconSide, kVibrancyIconSide));
    vibrancy_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    vibrancy_->setAutoRaise(true);
    connect(vibrancy_, &QToolButton::clicked, this, &SourceModificationWindow::ApplyVibrancy);
    auto* right = new QVBoxLayout;
    right->addWidget(preview_, 0, Qt::AlignHCenter);
    right->addWidget(vibrancy_, 0, Qt::AlignHCenter);
    right->addStretch(1);

    auto* left = new QVBoxLayout;
    left->addLayout(sliders);
    left->addSpacing(6);
    left->addLayout(boxes);
    left->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addLayout(left, 1);
    top->addSpacing(8);
    top->addLayout(right);

    reset_ = new QPushButton(this);
    apply_ = new QPushButton(this);
    cancel_ = new QPushButton(this);
    reset_->setObjectName("resetValuesButton");
    apply_->setObjectName("applyChangesButton");
    cancel_->setObjectName("cancelButton");
    // Enter triggers Apply.
    apply_->setDefault(true);
    connect(reset_, &QPushButton::clicked, this, &SourceModificationWindow::ResetValues);
    connect(apply_, &QPushButton::clicked, this, &SourceModificationWindow::ApplyChanges);
    // Cancel only closes, so closeEvent stops the timer and the preview, and the source is left
    // unchanged.
    connect(cancel_, &QPushButton::clicked, this, &QWidget::close);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(reset_);
    buttons->addStretch(1);
    buttons->addWidget(apply_);
    buttons->addWidget(cancel_);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addSpacing(6);
    layout->addLayout(buttons);
    // The window takes the size of its contents and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void SourceModificationWindow::ApplyTexts() {
    setWindowTitle(Text(kSourceModificationsRow));
    static constexpr std::array<int, kControlCount> kRows{
        kLuminosityRow, kContrastRow, kSaturationRow, kBlurSharpenRow, kMedianRow};
    for (int i = 0; i < kControlCount; ++i) rows_[i].name->setText(Text(kRows[i]).trimmed());
    automatic_->setText(ExtraText("modify.automatic_contrast", "Automatic contrast"));
    invert_->setText(Text(text_row::kInvertColours));
    rotateLeft_->setText(Text(text_row::kRotateLeft));
    rotateRight_->setText(Text(text_row::kRotateRight));
    preview_->setToolTip(ExtraText("modify.preview_hint", "Drag to move over the picture"));
    vibrancy_->setText(Text(kAutomaticVibrancyRow));
    vibrancy_->setToolTip(ExtraText("modify.vibrancy_hint", "Color vibrancy!"));
    reset_->setText(Text(kResetValuesRow));
    apply_->setText(Text(kApplyChangesRow));
    cancel_->setText(Text(text_row::kCancel));
}

void SourceModificationWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) ApplyTexts();
    QWidget::changeEvent(event);
}

SourceAdjustments SourceModificationWindow::Adjustments() const {
    SourceAdjustments a;
    a.luminosity = Slider(Control::Luminosity)->value();
    a.contrast = Slider(Control::Contrast)->value();
    a.saturation = Slider(Control::Saturation)->value();
    a.blurSharpen = Slider(Control::BlurSharpen)->value();
    a.median = Slider(Control::Median)->value();
    a.automaticContrast = automatic_->isChecked();
    a.invert = invert_->isChecked();
    // Left counts as -1 quarter turn and right as +1; the two boxes are never both checked.
    a.quarterTurns = rotateLeft_->isChecked() ? -1 : rotateRight_->isChecked() ? 1 : 0;
    return a;
}

void SourceModificationWindow::Changed(int control, int delayMs) {
    // Set during ResetValues so the nine widget changes produce a single Changed call.
    if (resetting_) return;
    // -1 means a reset, 0 a check box and 1..5 a slider.
    lastChanged_ = control;
    drawing_.CancelPreview();
    // Restarting the single-shot timer merges quick changes into one preview delayMs after the
    // last of them.
    timer_.start(delayMs);
}

void SourceModificationWindow::ResetValues() {
    resetting_ = true;
    for (SliderRow& row : rows_) row.slider->setValue(0);
    for (QCheckBox* box : {automatic_, invert_, rotateLeft_, rotateRight_}) box->setChecked(false);
    resetting_ = false;
    // One preview request for the whole reset.
    Changed(-1);
}

void SourceModificationWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Every show starts from the preview's start point with all values at zero.
    origin_ = QPoint(kModificationPreviewStartX, kModificationPreviewStartY);
    ResetValues();
    SourceChanged();
}

void SourceModificationWindow::closeEvent(QCloseEvent* event) {
    timer_.stop();
    drawing_.CancelPreview();
    QWidget::closeEvent(event);
    // Closed is emitted only when the close was accepted.
    if (event->isAccepted()) Q_EMIT Closed();
}

void SourceModificationWindow::SourceChanged() {
    const RasterImage& source = drawing_.SourceImage();
    // The mean colour is computed once per source and handed to every preview task.
    sourceMean_ = MeanColour(source);
    // The origin is clamped again because the new source may be smaller.
    origin_ = QPoint(ClampModificationOrigin(origin_.x(), source.width()),
                     ClampModificationOrigin(origin_.y(), source.height()));
    // The region as it is, until the preview comes.
    ShowPicture(ToQImage(ModificationRegion(source, origin_.x(), origin_.y())));
    drawing_.CancelPreview();
    timer_.start(kModificationPreviewMs);
}

// Only source changes matter, and only while the window is shown.
void SourceModificationWindow::ImagesChanged(bool source, bool /*result*/) {
    if (source && isVisible()) SourceChanged();
}

void SourceModificationWindow::RunPreview() {
    // Stopped explicitly so a direct call also leaves no pending timeout.
    timer_.stop();
    if (!isVisible()) return;
    // A slider still held: the preview waits until the button is up.
    if (QApplication::mouseButtons() & Qt::LeftButton) {
        timer_.start(kModificationPreviewMs);
        return;
    }
    RasterImage region = ModificationRegion(drawing_.SourceImage(), origin_.x(), origin_.y());
    // No task is started when the region is empty.
    if (region.empty()) return;
    Result<uint64_t> id =
        drawing_.StartPreviewTask([region = std::move(region), adjustments = Adjustments(),
                                   mean = sourceMean_](RenderContext& ctx, RasterImage& picture) {
            return MakeModificationPreview(region, adjustments, mean, ctx, picture);
        });
    // lastId_ changes only when the task started, so a refused start keeps waiting for the
    // previous id.
    if (id.ok()) lastId_ = *id;
}

void SourceModificationWindow::PreviewFinished(const JobOutcome& outcome) {
    // Outcomes of superseded or cancelled tasks are dropped.
    if (outcome.id != lastId_ || outcome.cancelled) return;
    if (!outcome.status.ok()) {
        // An error replaces the picture in the label with its message.
        preview_->setText(QString::fromStdString(outcome.status.message()));
        return;
    }
    ShowPicture(ToQImage(outcome.picture));
}

void SourceModificationWindow::ShowPicture(const QImage& picture) {
    // The shown picture is also kept in picture_.
    picture_ = picture;
    preview_->setPixmap(QPixmap::fromImage(picture));
}

void SourceModificationWindow::PanPreview(QPoint delta) {
    const RasterImage& source = drawing_.SourceImage();
    // The origin moves against the drag, so the picture follows the hand: at (100, 80), a drag of
    // (+10, -5) gives (90, 85) before clamping.
    const QPoint moved(ClampModificationOrigin(origin_.x() - delta.x(), source.width()),
                       ClampModificationOrigin(origin_.y() - delta.y(), source.height()));
    // A drag blocked at the picture's edge changes nothing.
    if (moved == origin_) return;
    origin_ = moved;
    // The region follows the mouse at once; the adjusted picture comes on release.
    drawing_.CancelPreview();
    ShowPicture(ToQImage(ModificationRegion(source, origin_.x(), origin_.y())));
}

bool SourceModificationWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched != preview_) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
        // A press stops any pending or running preview and is consumed.
        case QEvent::MouseButtonPress:
            timer_.stop();
            drawing_.CancelPreview();
            panning_ = true;
            lastMouse_ = static_cast<QMouseEvent*>(event)->position().toPoint();
            preview_->setCursor(Qt::ClosedHandCursor);
            return true;
        case QEvent::MouseMove: {
            // Without a press on the preview, moves are not consumed.
            if (!panning_) return false;
            const QPoint now = static_cast<QMouseEvent*>(event)->position().toPoint();
            PanPreview(now - lastMouse_);
            lastMouse_ = now;
            return true;
        }
        case QEvent::MouseButtonRelease:
            panning_ = false;
            preview_->setCursor(Qt::OpenHandCursor);
            // A release asks for the adjusted picture of the new region.
            timer_.start(kModificationPreviewMs);
            return true;
        default:
            return false;
    }
}

void SourceModificationWindow::ApplyChanges() {
    // Ignored while the session is busy.
    if (drawing_.Busy()) return;
    timer_.stop();
    drawing_.CancelPreview();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The apply is synchronous, under a wait cursor that is restored before the result is looked
    // at.
    const Status status = ApplyAdjustmentsToSource(drawing_.Doc(), Adjustments());
    QApplication::restoreOverrideCursor();
    if (!status.ok()) {
        // On failure the window stays open with its values, so the user can retry.
        drawing_.Report(status);
        return;
    }
    lastChanged_ = -1;
    // close runs closeEvent, which emits Closed.
    close();
}

void SourceModificationWindow::ApplyVibrancy() {
    if (drawing_.Busy()) return;
    drawing_.CancelPreview();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const Status status = ApplyVibranceToSource(drawing_.Doc());
    QApplication::restoreOverrideCursor();
    // The status goes to Report whether it succeeded or not.
    drawing_.Report(status);
    // After a successful change the preview is rebuilt from the new source after
    // kModificationAfterVibrancyMs; the sliders are not touched.
    if (status.ok()) timer_.start(kModificationAfterVibrancyMs);
}

}  // namespace bv::ui
