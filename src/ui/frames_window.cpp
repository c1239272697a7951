/*
 * Edits the session's frame settings in a tool window that stays on top, with a preview of the
 * framed source. The controls are built once; ShowSettings copies the stored settings into them
 * with showing_ set, so their change handlers do not write back. Every later change writes
 * straight into the engine's FrameSettings and restarts a single-shot timer whose delay depends on
 * the kind of change. When the timer fires, PaintPreview asks the previewer for a picture built
 * from the settings, the custom frame and a snapshot of the source; the result comes back through
 * the event loop, and PreviewDone accepts only the request last made. Hiding the window stops the
 * timer and cancels the previewer.
 */
#include "ui/frames_window.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QPixmap>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

#include "document/settings_file.h"
#include "finishing/frames_preview.h"
#include "ui/image_convert.h"
#include "ui/window_texts.h"

namespace bv::ui {

namespace {

// Language rows of the frames window.
constexpr int kFrameStyleRow = 116;
constexpr int kFillColourRow = 117;
constexpr int kLineColourRow = 118;
constexpr int kMarginSizeRow = 119;
constexpr int kPanelSpacingRow = 120;
// KindText maps kind k to row 121 + k for every kind except brushstrokes and custom.
constexpr int kSimpleFrameRow = 121;  // 121..125: simple, lined, realistic, coloured, triptych
constexpr int kRealisticFrameRow = 123;
constexpr int kColouredFrameRow = 124;
// The brushstrokes and custom kinds take their names from rows outside that run.
constexpr int kBrushstrokesRow = 232;
constexpr int kCustomFrameRow = 240;

// Side in pixels of the colour swatch pixmaps and of the swatch buttons' icons.
constexpr int kSwatchSide = 24;
// Maximum number of characters the line edit inside each spin box accepts.
constexpr int kDigitsInFields = 5;

// Only red, green and blue are converted.
QColor ToQColor(Colour c) {
    return QColor(ColourRed(c), ColourGreen(c), ColourBlue(c));
}

Colour FromQColor(const QColor& c) {
    return RgbColour(c.red(), c.green(), c.blue());
}

QIcon SwatchIcon(Colour colour) {
    QPixmap pixmap(kSwatchSide, kSwatchSide);
    pixmap.fill(ToQColor(colour));
    return QIcon(pixmap);
}

QString KindText(int kind) {
    // Names are trimmed, so spaces around the row texts do not reach the list or the label.
    if (kind == kBrushstrokesFrame) return Text(kBrushstrokesRow).trimmed();
    if (kind == kCustomFrame) return Text(kCustomFrameRow).trimmed();
    return Text(kSimpleFrameRow + kind).trimmed();
}

}  // namespace

// Qt::Tool with WindowStaysOnTopHint keeps this window above the main window.
FramesWindow::FramesWindow(DrawingSession& drawing, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint),
      drawing_(drawing),
      previewer_(
          drawing.Job(), &drawing.Engine().Assets(),
          [this](std::function<void()> step) {
              // The step is posted to this window's event loop, so completion work runs on the
              // window's thread rather than on the worker.
              QMetaObject::invokeMethod(this, std::move(step), Qt::QueuedConnection);
          },
          [this](uint64_t id, const Result<RasterImage>& picture) { PreviewDone(id, picture); }) {
    setObjectName("framesWindow");
    setAttribute(Qt::WA_StyledBackground);
    BuildControls();
    ApplyTexts();
    // Set after the controls are built; tests can replace both questions through Ask().
    dialogs_.colour = [this](const QColor& current) -> std::optional<QColor> {
        const QColor chosen = QColorDialog::getColor(current, this);
        // An invalid colour from QColorDialog means the dialog was cancelled.
        if (!chosen.isValid()) return std::nullopt;
        return chosen;
    };
    dialogs_.customFramePng = [this] {
        QFileDialog dialog(this, Text(kCustomFrameRow).trimmed(), {},
                           "Portable Network Graphics (*.png)");
        dialog.setDefaultSuffix("png");
        dialog.setFileMode(QFileDialog::ExistingFile);
        // A cancelled dialog or an empty selection gives an empty path, which LoadCustomFrame
        // treats as no choice.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        return dialog.selectedFiles().first();
    };
    // Being single-shot, each start replaces the pending timeout, so a burst of changes yields one
    // preview after the last delay.
    previewTimer_.setSingleShot(true);
    connect(&previewTimer_, &QTimer::timeout, this, &FramesWindow::PaintPreview);
    // Registered so ImagesChanged is called; the destructor removes the listener.
    drawing_.AddListener(this);
    ShowSettings();
}

FramesWindow::~FramesWindow() {
    drawing_.RemoveListener(this);
}

// The settings live in the engine; the window keeps no copy, so every write here is what the next
// render uses.
FrameSettings& FramesWindow::Settings() {
    return drawing_.Engine().Frames();
}

void FramesWindow::BuildControls() {
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    layout->addLayout(grid);
    int row = 0;

    kindLabel_ = new QLabel(this);
    kindCombo_ = new QComboBox(this);
    kindCombo_->setObjectName("frameKindCombo");
    // One empty entry per kind, so an entry's index equals the frame kind; ApplyTexts names them.
    for (int kind = 0; kind < kFrameKindCount; ++kind) kindCombo_->addItem(QString());
    grid->addWidget(kindLabel_, row, 0);
    grid->addWidget(kindCombo_, row++, 1);
    connect(kindCombo_, &QComboBox::currentIndexChanged, this, [this](int index) {
        // The index is -1 when the list is cleared; such changes and those made by ShowSettings
        // are ignored.
        if (showing_ || index < 0) return;
        Settings().kind = index;
        ShowKindControls();
        RestartPreview(kFramePreviewOnKindMs);
    });

    auto swatch = [this](const char* name) {
        auto* button = new QToolButton(this);
        button->setObjectName(name);
        button->setIconSize(QSize(kSwatchSide, kSwatchSide));
        button->setAutoRaise(false);
        return button;
    };
    fillLabel_ = new QLabel(this);
    fillSwatch_ = swatch("fillSwatch");
    grid->addWidget(fillLabel_, row, 0);
    grid->addWidget(fillSwatch_, row++, 1, Qt::AlignLeft);
    // true selects the fill colour, false the line colour.
    connect(fillSwatch_, &QToolButton::clicked, this, [this] { ChooseColour(true); });

    lineLabel_ = new QLabel(this);
    lineSwatch_ = swatch("lineSwatch");
    swapButton_ = new QToolButton(this);
    swapButton_->setObjectName("swapColours");
    swapButton_->setText(QString::fromUtf8("\u21c5"));
    auto* lineRow = new QHBoxLayout;
    lineRow->addWidget(lineSwatch_);
    lineRow->addWidget(swapButton_);
    lineRow->addStretch();
    grid->addWidget(lineLabel_, row, 0);
    grid->addLayout(lineRow, row++, 1);
    connect(lineSwatch_, &QToolButton::clicked, this, [this] { ChooseColour(false); });
    connect(swapButton_, &QToolButton::clicked, this, &FramesWindow::SwapColours);

    auto field = [this](const char* name, int low, int high) {
        auto* box = new QSpinBox(this);
        box->setObjectName(name);
        box->setRange(low, high);
        // Besides the digit limit, each field is filtered so eventFilter can tell typing from
        // arrows and catch Enter.
        if (auto* edit = box->findChild<QLineEdit*>()) edit->setMaxLength(kDigitsInFields);
        box->installEventFilter(this);
        return box;
    };
    marginLabel_ = new QLabel(this);
    marginBox_ = field("marginBox", kMinFrameMargin, kMaxFrameMargin);
    grid->addWidget(marginLabel_, row, 0);
    grid->addWidget(marginBox_, row++, 1);
    connect(marginBox_, &QSpinBox::valueChanged, this, &FramesWindow::MarginChanged);

    numberLabel_ = new QLabel(this);
    realisticBox_ = field("realisticBox", 1, kRealisticFrameCount);
    colouredBox_ = field("colouredBox", 1, kColouredFrameCount);
    auto* numberRow = new QHBoxLayout;
    numberRow->addWidget(realisticBox_);
    numberRow->addWidget(colouredBox_);
    grid->addWidget(numberLabel_, row, 0);
    grid->addLayout(numberRow, row++, 1);
    // member picks the settings field this box writes; kind and textRow say which list entry is
    // renamed to show the number.
    auto number = [this](QSpinBox* box, int FrameSettings::*member, int kind, int textRow) {
        connect(box, &QSpinBox::valueChanged, this, [this, member, kind, textRow](int v) {
            if (showing_) return;
            Settings().*member = v;
            // The list entry names the frame chosen.
            kindCombo_->setItemText(kind, Text(textRow).trimmed() + " " + QString::number(v));
            // typing_ is read once and then cleared, so only the change caused by that key gets
            // the longer delay.
            RestartPreview(typing_ ? kFramePreviewOnTypingMs : kFramePreviewOnArrowMs);
            typing_ = false;
        });
    };
    number(realisticBox_, &FrameSettings::realisticNumber, kRealisticFrame, kRealisticFrameRow);
    number(colouredBox_, &FrameSettings::colouredNumber, kColouredFrame, kColouredFrameRow);

    tintRow_ = new QWidget(this);
    auto* tintLayout = new QGridLayout(tintRow_);
    tintLayout->setContentsMargins(0, 0, 0, 0);
    const char* tintNames[3] = {"redTint", "greenTint", "blueTint"};
    const QColor markers[3] = {Qt::red, Qt::green, Qt::blue};
    int FrameSettings::*members[3] = {&FrameSettings::redTint, &FrameSettings::greenTint,
                                      &FrameSettings::blueTint};
    for (int i = 0; i < 3; ++i) {
        auto* marker = new QLabel(tintRow_);
        QPixmap dot(10, 10);
        dot.fill(markers[i]);
        marker->setPixmap(dot);
        tints_[i] = new QSlider(Qt::Horizontal, tintRow_);
        tints_[i]->setObjectName(tintNames[i]);
        // Each tint runs from -kMaxFrameTint to kMaxFrameTint, with 0 in the middle.
        tints_[i]->setRange(-kMaxFrameTint, kMaxFrameTint);
        tintLayout->addWidget(marker, i, 0);
        tintLayout->addWidget(tints_[i], i, 1);
        QSlider* slider = tints_[i];
        int FrameSettings::*member = members[i];
        connect(slider, &QSlider::valueChanged, this, [this, slider, member](int v) {
            if (showing_) return;
            Settings().*member = v;
            // The value is shown next to the pointer while the slider moves, since a slider shows
            // no number.
            QToolTip::showText(QCursor::pos(), QString::number(v), slider);
            RestartPreview(kFramePreviewOnTintMs);
        });
    }
    // The tint sliders span both grid columns and are shown only for the coloured kind.
    grid->addWidget(tintRow_, row++, 0, 1, 2);

    spacingLabel_ = new QLabel(this);
    spacingBox_ = field("spacingBox", kMinPanelSpacing, kMaxPanelSpacing);
    grid->addWidget(spacingLabel_, row, 0);
    grid->addWidget(spacingBox_, row++, 1);
    connect(spacingBox_, &QSpinBox::valueChanged, this, [this](int v) {
        if (showing_) return;
        Settings().panelSpacing = v;
        RestartPreview(typing_ ? kFramePreviewOnTypingMs : kFramePreviewOnArrowMs);
        typing_ = false;
    });

    autoFitCheck_ = new QCheckBox(this);
    autoFitCheck_->setObjectName("autoFitCheck");
    customLoadButton_ = new QPushButton(this);
    customLoadButton_->setObjectName("customFrameLoad");
    customResetButton_ = new QPushButton(this);
    customResetButton_->setObjectName("customFrameReset");
    auto* customRow = new QHBoxLayout;
    customRow->addWidget(customLoadButton_);
    customRow->addWidget(customResetButton_);
    grid->addWidget(autoFitCheck_, row, 0);
    grid->addLayout(customRow, row++, 1);
    connect(autoFitCheck_, &QCheckBox::toggled, this, [this](bool on) {
        if (showing_) return;
        Settings().autoFit = on;
        RestartPreview(kFramePreviewOnAutoFitMs);
    });
    connect(customLoadButton_, &QPushButton::clicked, this, &FramesWindow::LoadCustomFrame);
    connect(customResetButton_, &QPushButton::clicked, this, &FramesWindow::ResetCustomFrame);

    preview_ = new QLabel(this);
    preview_->setObjectName("framePreview");
    preview_->setFixedSize(kFramePreviewSize, kFramePreviewSize);
    // A blank white picture fills the preview until the first result arrives.
    QImage blank(kFramePreviewSize, kFramePreviewSize, QImage::Format_RGB32);
    blank.fill(Qt::white);
    preview_->setPixmap(QPixmap::fromImage(blank));
    layout->addWidget(preview_, 0, Qt::AlignHCenter);

    okButton_ = new QPushButton(this);
    okButton_->setObjectName("framesOk");
    okButton_->setDefault(true);
    layout->addWidget(okButton_, 0, Qt::AlignRight);
    // OK only closes; the settings were already written as each control changed.
    connect(okButton_, &QPushButton::clicked, this, &QWidget::close);
}

void FramesWindow::ApplyTexts() {
    setWindowTitle(Text(text_row::kFrameParameters));
    kindLabel_->setText(Text(kFrameStyleRow).trimmed());
    // This puts back the plain kind names, dropping any number a number box appended.
    for (int kind = 0; kind < kFrameKindCount; ++kind)
        kindCombo_->setItemText(kind, KindText(kind));
    fillLabel_->setText(Text(kFillColourRow));
    lineLabel_->setText(Text(kLineColourRow));
    swapButton_->setToolTip(ExtraText("frames.swap", "Swap the two colours"));
    marginLabel_->setText(Text(kMarginSizeRow));
    numberLabel_->setText(ExtraText("frames.number", "Frame number"));
    for (int i = 0; i < 3; ++i)
        tints_[i]->setToolTip(ExtraText("frames.tint", "Tint of the frame picture"));
    spacingLabel_->setText(Text(kPanelSpacingRow));
    autoFitCheck_->setText(ExtraText("frames.autofit", "Autofit"));
    customLoadButton_->setText(ExtraText("frames.custom_load", "Frame picture..."));
    customResetButton_->setText(ExtraText("frames.custom_reset", "Built-in frame"));
    okButton_->setText(ExtraText("window.ok", "OK"));
}

void FramesWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        // showing_ is raised while texts change so any change signal they cause writes no settings
        // and starts no preview; the old value is restored rather than cleared so this works
        // inside ShowSettings too.
        const bool wasShowing = showing_;
        showing_ = true;
        ApplyTexts();
        showing_ = wasShowing;
    }
    QWidget::changeEvent(event);
}

void FramesWindow::SetWindowStyle(int style) {
    // Light text on dark grey with Charcoal; black on a pale pink, the entry
    // under the pointer on pale yellow, with the others.
    const char* charcoal =
        "QAbstractItemView { background: rgb(35, 35, 35); color: rgb(192, 192, 192);"
        " selection-background-color: rgb(95, 95, 95); selection-color: white; }";
    const char* light =
        "QAbstractItemView { background: rgb(255, 250, 255); color: black;"
        " selection-background-color: rgb(255, 233, 150); selection-color: black; }";
    // Only the drop-down list of the kind combo is styled; any style other than Charcoal gets the
    // light colours.
    kindCombo_->view()->setStyleSheet(style == kCharcoalWindowStyle ? charcoal : light);
}

void FramesWindow::ShowSettings() {
    // Restoring the previous value instead of clearing it lets this run from within another
    // guarded section.
    const bool wasShowing = showing_;
    showing_ = true;
    const FrameSettings& s = Settings();
    // A stored kind outside the list is clamped: a negative one shows the first entry, a too-large
    // one the last.
    kindCombo_->setCurrentIndex(std::clamp(s.kind, 0, kFrameKindCount - 1));
    fillSwatch_->setIcon(SwatchIcon(s.fillColour));
    lineSwatch_->setIcon(SwatchIcon(s.lineColour));
    marginBox_->setValue(s.margin);
    realisticBox_->setValue(s.realisticNumber);
    colouredBox_->setValue(s.colouredNumber);
    tints_[0]->setValue(s.redTint);
    tints_[1]->setValue(s.greenTint);
    tints_[2]->setValue(s.blueTint);
    spacingBox_->setValue(s.panelSpacing);
    autoFitCheck_->setChecked(s.autoFit);
    // ShowKindControls reads the combo, so it must come after setCurrentIndex.
    ShowKindControls();
    showing_ = wasShowing;
}

void FramesWindow::ShowKindControls() {
    const int kind = kindCombo_->currentIndex();
    lineLabel_->setVisible(kind == kLinedFrame);
    lineSwatch_->setVisible(kind == kLinedFrame);
    swapButton_->setVisible(kind == kLinedFrame);
    numberLabel_->setVisible(kind == kRealisticFrame || kind == kColouredFrame);
    realisticBox_->setVisible(kind == kRealisticFrame);
    colouredBox_->setVisible(kind == kColouredFrame);
    tintRow_->setVisible(kind == kColouredFrame);
    spacingLabel_->setVisible(kind == kTriptychFrame);
    spacingBox_->setVisible(kind == kTriptychFrame);
    autoFitCheck_->setVisible(kind == kCustomFrame);
    customLoadButton_->setVisible(kind == kCustomFrame);
    customResetButton_->setVisible(kind == kCustomFrame);
    // Reset is enabled only while a non-built-in custom frame is loaded.
    customResetButton_->setEnabled(!drawing_.Engine().CustomFrame().builtIn());
}

void FramesWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The previews work on their own shared image built from the session's source, not on the
    // session's image itself.
    source_ = std::make_shared<const RasterImage>(drawing_.SourceImage());
    ShowSettings();
    RestartPreview(kFramePreviewOnShowMs);
}

// Stopping the timer and cancelling the previewer leave no preview running for a hidden window;
// clearing the awaited id makes PreviewDone drop a result that still arrives.
void FramesWindow::hideEvent(QHideEvent* event) {
    previewTimer_.stop();
    previewer_.Cancel();
    awaitedPreview_ = 0;
    QWidget::hideEvent(event);
    Q_EMIT Hidden();
}

void FramesWindow::ImagesChanged(bool source, bool /*result*/) {
    // Result changes and changes while hidden are ignored; showEvent takes a new snapshot anyway.
    if (!source || !isVisible()) return;
    source_ = std::make_shared<const RasterImage>(drawing_.SourceImage());
    RestartPreview(kFramePreviewOnShowMs);
}

bool FramesWindow::eventFilter(QObject* watched, QEvent* event) {
    const bool inMargin = watched == marginBox_;
    const bool inField =
        inMargin || watched == spacingBox_ || watched == realisticBox_ || watched == colouredBox_;
    // Only the four spin boxes are handled here; events of other objects go straight to the base
    // filter.
    if (!inField) return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Enter closes the window only from the margin and spacing fields; in the number fields it
        // reaches the spin box.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            (inMargin || watched == spacingBox_)) {
            close();
            return true;
        }
        // Typed characters (not the arrows) wait longer before the preview.
        typing_ = !key->text().isEmpty();
    } else if (watched == marginBox_ && event->type() == QEvent::MouseButtonPress) {
        // A press on the margin box starts tracking whether the value changes during the hold.
        marginPressed_ = true;
        marginChangedWhilePressed_ = false;
    } else if (watched == marginBox_ && event->type() == QEvent::MouseButtonRelease) {
        marginPressed_ = false;
        // One preview after release replaces the ones skipped while the arrow was held.
        if (marginChangedWhilePressed_) RestartPreview(kFramePreviewOnStrokeMs);
        marginChangedWhilePressed_ = false;
    }
    // The event is passed on, not consumed, so the spin box still handles the key or click.
    return QWidget::eventFilter(watched, event);
}

void FramesWindow::MarginChanged(int value) {
    if (showing_) return;
    Settings().margin = value;
    const bool typed = typing_;
    typing_ = false;
    // A typed value always gets the typing delay, whatever the frame kind.
    if (typed) return RestartPreview(kFramePreviewOnTypingMs);
    // The brushstrokes preview is slow: it waits until the arrow is released.
    if (Settings().kind == kBrushstrokesFrame && marginPressed_) {
        marginChangedWhilePressed_ = true;
        previewTimer_.stop();
        return;
    }
    RestartPreview(Settings().kind == kBrushstrokesFrame ? kFramePreviewOnStrokeMs
                                                         : kFramePreviewOnArrowMs);
}

void FramesWindow::RestartPreview(int delayMs) {
    previewTimer_.start(delayMs);
}

void FramesWindow::PaintPreview() {
    // Nothing is requested while hidden or before showEvent has taken a source snapshot.
    if (!isVisible() || !source_) return;
    // The swatches are redrawn from the settings so they match what the preview uses.
    fillSwatch_->setIcon(SwatchIcon(Settings().fillColour));
    lineSwatch_->setIcon(SwatchIcon(Settings().lineColour));
    // Storing the new id makes any earlier request's result stale.
    awaitedPreview_ = previewer_.Request({Settings(), drawing_.Engine().CustomFrame(), source_});
}

void FramesWindow::PreviewDone(uint64_t id, const Result<RasterImage>& picture) {
    // Results of superseded requests are dropped without emitting PreviewPainted.
    if (id != awaitedPreview_) return;
    awaitedPreview_ = 0;
    if (!picture.ok()) {
        // On failure the previous preview picture stays in place.
        drawing_.Report(picture.status());
    } else {
        previewPicture_ = ToQImage(*picture);
        preview_->setPixmap(QPixmap::fromImage(previewPicture_));
    }
    // Emitted after errors too, so a waiting caller learns the request has finished.
    Q_EMIT PreviewPainted();
}

void FramesWindow::WaitForPreview() {
    previewer_.WaitIdle();
    // Processing events runs the queued completion step, so PreviewDone has run before this
    // returns.
    QCoreApplication::processEvents();
}

void FramesWindow::ChooseColour(bool fill) {
    // A reference into the settings, written only if a colour is chosen.
    Colour& colour = fill ? Settings().fillColour : Settings().lineColour;
    // The dialog belongs to this window, so it stays above it while shown.
    const std::optional<QColor> chosen = dialogs_.colour(ToQColor(colour));
    if (!chosen) return;
    colour = FromQColor(*chosen);
    (fill ? fillSwatch_ : lineSwatch_)->setIcon(SwatchIcon(colour));
    RestartPreview(kFramePreviewOnColourMs);
}

void FramesWindow::SwapColours() {
    std::swap(Settings().fillColour, Settings().lineColour);
    fillSwatch_->setIcon(SwatchIcon(Settings().fillColour));
    lineSwatch_->setIcon(SwatchIcon(Settings().lineColour));
    RestartPreview(kFramePreviewOnSwapMs);
}

void FramesWindow::LoadCustomFrame() {
    // The render reads the custom frame while it finishes.
    if (drawing_.Busy()) return drawing_.Report(Status::Error(kDocumentBusyMessage));
    const bool wasVisible = isVisible();
    // Hiding runs hideEvent, which cancels any preview and emits Hidden; showing again runs
    // showEvent, which takes a new snapshot and restarts the preview.
    hide();
    const QString path = dialogs_.customFramePng();
    if (!path.isEmpty()) {
        Status loaded = drawing_.Engine().CustomFrame().LoadFile(path.toStdString());
        // A failed load is reported; whatever custom frame the engine held before is not restored
        // here.
        if (!loaded.ok()) drawing_.Report(loaded);
    }
    if (wasVisible) show();
    ShowKindControls();
    // A cancelled dialog starts no preview of its own, though showing again may already have
    // started one.
    if (!path.isEmpty()) RestartPreview(kFramePreviewOnCustomMs);
}

void FramesWindow::ResetCustomFrame() {
    if (drawing_.Busy()) return drawing_.Report(Status::Error(kDocumentBusyMessage));
    // Resetting disables the reset button through ShowKindControls, since the frame is then
    // built-in.
    drawing_.Engine().CustomFrame().UseBuiltIn();
    ShowKindControls();
    RestartPreview(kFramePreviewOnCustomMs);
}

}  // namespace bv::ui
