/*
 * Writes one line of text onto the result while the user edits it. The constructor gives LiveText
 * two things: a poster that queues its steps on this window's event loop, and Shown, which
 * receives each drawn picture. Every control writes straight into the session's TextSettings and
 * calls Edited, which passes them to LiveText unless showing_ is raised; the window raises
 * showing_ while it pushes values into its own controls, so those values are not echoed back.
 * showEvent starts the live drawing on the current result. Accept stores the drawn picture and a
 * history entry, Cancel and closing drop it, and End clears the live picture and emits Ended.
 */
#include "ui/add_text_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QCoreApplication>
#include <QFontDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

#include "document/history.h"
#include "ui/image_convert.h"
#include "ui/window_texts.h"

namespace bv::ui {

namespace {

// Language rows of the add-text window.
constexpr int kAddTextRow = 138;
constexpr int kEnterTextRow = 139;
constexpr int kFontRow = 140;
constexpr int kColourRow = 141;
constexpr int kFirstAnchorRow = 142;  // 142..151: user defined, then the nine anchors
constexpr int kShadowRow = 152;

// On the first show, the window is placed 120 pixels right of and below the parent's top-left
// corner.
constexpr int kPlaceOffset = 120;

QColor ToQColor(Colour c) {
    return QColor(ColourRed(c), ColourGreen(c), ColourBlue(c));
}

}  // namespace

AddTextWindow::AddTextWindow(DrawingSession& drawing, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint),
      drawing_(drawing),
      live_(
          drawing.Job(),
          [this](std::function<void()> step) {
              // A queued invoke runs the step on this window's thread once control returns to its
              // event loop, even when LiveText posts it from another thread.
              QMetaObject::invokeMethod(this, std::move(step), Qt::QueuedConnection);
          },
          [this](const LiveTextPicture& picture) { Shown(picture); }) {
    setObjectName("addTextWindow");
    setAttribute(Qt::WA_StyledBackground);
    BuildControls();
    ApplyTexts();
    // These can be replaced through Ask(). A nullopt answer makes ChooseFont and ChooseColour
    // return without touching the settings.
    dialogs_.font = [this](const QFont& current) -> std::optional<QFont> {
        bool ok = false;
        const QFont chosen = QFontDialog::getFont(&ok, current, this);
        if (!ok) return std::nullopt;
        return chosen;
    };
    dialogs_.colour = [this](const QColor& current) -> std::optional<QColor> {
        const QColor chosen = QColorDialog::getColor(current, this);
        if (!chosen.isValid()) return std::nullopt;
        return chosen;
    };
    // The window registers as a listener here and unregisters in the destructor, so the session
    // never calls a destroyed window.
    drawing_.AddListener(this);
}

AddTextWindow::~AddTextWindow() {
    drawing_.RemoveListener(this);
}

TextSettings& AddTextWindow::Settings() {
    // Returns the engine's own settings by reference, so every write below changes the session
    // directly; there is no local copy to commit.
    return drawing_.Engine().Text();
}

TextFrameInfo AddTextWindow::FrameInfo() const {
    return {drawing_.Parameters().finishing.addFrame, drawing_.SourceImage().width(),
            drawing_.SourceImage().height()};
}

void AddTextWindow::BuildControls() {
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    layout->addLayout(grid);
    int row = 0;

    textLabel_ = new QLabel(this);
    textEdit_ = new QLineEdit(this);
    textEdit_->setObjectName("textEdit");
    grid->addWidget(textLabel_, row, 0);
    grid->addWidget(textEdit_, row++, 1, 1, 2);
    // textEdited fires only on user edits, not on setText, so ShowSettings filling the field does
    // not come back here.
    connect(textEdit_, &QLineEdit::textEdited, this, [this](const QString& text) {
        Settings().text = text.toStdString();
        Edited();
    });

    fontButton_ = new QPushButton(this);
    fontButton_->setObjectName("fontButton");
    colourButton_ = new QPushButton(this);
    colourButton_->setObjectName("colourButton");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(fontButton_);
    buttons->addWidget(colourButton_);
    buttons->addStretch();
    grid->addLayout(buttons, row++, 1, 1, 2);
    connect(fontButton_, &QPushButton::clicked, this, &AddTextWindow::ChooseFont);
    connect(colourButton_, &QPushButton::clicked, this, &AddTextWindow::ChooseColour);

    anchorCombo_ = new QComboBox(this);
    anchorCombo_->setObjectName("anchorCombo");
    for (int i = 0; i < kTextAnchorCount; ++i) anchorCombo_->addItem(QString());
    grid->addWidget(anchorCombo_, row++, 1, 1, 2);
    connect(anchorCombo_, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (showing_ || index < 0) return;
        Settings().anchor = index;
        Edited();
    });

    auto position = [this, grid, &row](const char* scrollName, const char* boxName,
                                       Qt::Orientation orientation, QLabel*& label,
                                       QScrollBar*& scroll, QSpinBox*& box) {
        label = new QLabel(this);
        scroll = new QScrollBar(orientation, this);
        scroll->setObjectName(scrollName);
        box = new QSpinBox(this);
        box->setObjectName(boxName);
        grid->addWidget(label, row, 0);
        grid->addWidget(scroll, row, 1);
        grid->addWidget(box, row++, 2);
        // Compares the address of the reference parameter with the member, so only the call that
        // passes xScroll_ itself builds the horizontal row.
        const bool horizontal = &scroll == &xScroll_;
        // The scroll bar and the spin box both report through PositionEdited; when Shown syncs
        // them, showing_ turns those reports into no-ops.
        connect(scroll, &QScrollBar::valueChanged, this,
                [this, horizontal](int v) { PositionEdited(horizontal, v); });
        connect(box, &QSpinBox::valueChanged, this,
                [this, horizontal](int v) { PositionEdited(horizontal, v); });
    };
    position("xScroll", "xBox", Qt::Horizontal, xLabel_, xScroll_, xBox_);
    position("yScroll", "yBox", Qt::Horizontal, yLabel_, yScroll_, yBox_);

    shadowCheck_ = new QCheckBox(this);
    shadowCheck_->setObjectName("shadowCheck");
    grid->addWidget(shadowCheck_, row++, 1, 1, 2);
    connect(shadowCheck_, &QCheckBox::toggled, this, [this](bool on) {
        if (showing_) return;
        Settings().shadow = on;
        Edited();
    });

    opacityLabel_ = new QLabel(this);
    opacitySlider_ = new QSlider(Qt::Horizontal, this);
    opacitySlider_->setObjectName("opacitySlider");
    opacitySlider_->setRange(0, kOpaqueText);
    grid->addWidget(opacityLabel_, row, 0);
    grid->addWidget(opacitySlider_, row++, 1, 1, 2);
    connect(opacitySlider_, &QSlider::valueChanged, this, [this](int v) {
        if (showing_) return;
        Settings().opacity = v;
        opacitySlider_->setToolTip(QString::number(v));
        Edited();
    });

    okButton_ = new QPushButton(this);
    okButton_->setObjectName("textOk");
    okButton_->setDefault(true);
    cancelButton_ = new QPushButton(this);
    cancelButton_->setObjectName("textCancel");
    auto* endRow = new QHBoxLayout;
    endRow->addStretch();
    endRow->addWidget(okButton_);
    endRow->addWidget(cancelButton_);
    layout->addLayout(endRow);
    connect(okButton_, &QPushButton::clicked, this, &AddTextWindow::Accept);
    connect(cancelButton_, &QPushButton::clicked, this, &AddTextWindow::Cancel);
}

void AddTextWindow::ApplyTexts() {
    setWindowTitle(Text(kAddTextRow));
    textLabel_->setText(Text(kEnterTextRow).trimmed());
    fontButton_->setText(Text(kFontRow).trimmed());
    colourButton_->setText(Text(kColourRow).trimmed());
    // The combo's signals are blocked while its items are renamed, so no anchor change reaches the
    // settings.
    const QSignalBlocker blocker(anchorCombo_);
    for (int i = 0; i < kTextAnchorCount; ++i)
        anchorCombo_->setItemText(i, Text(kFirstAnchorRow + i));
    xLabel_->setText(ExtraText("text.x", "x"));
    yLabel_->setText(ExtraText("text.y", "y"));
    shadowCheck_->setText(Text(kShadowRow));
    opacityLabel_->setText(ExtraText("text.opacity", "Opacity"));
    okButton_->setText(ExtraText("window.ok", "OK"));
    cancelButton_->setText(Text(text_row::kCancel));
}

void AddTextWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) ApplyTexts();
    QWidget::changeEvent(event);
}

void AddTextWindow::ShowSettings() {
    // Saves the guard and restores it instead of clearing it, so a caller that already raised
    // showing_ keeps it raised.
    const bool wasShowing = showing_;
    showing_ = true;
    const TextSettings& s = Settings();
    textEdit_->setText(QString::fromStdString(s.text));
    anchorCombo_->setCurrentIndex(EffectiveTextAnchor(s));
    shadowCheck_->setChecked(s.shadow);
    opacitySlider_->setValue(s.opacity);
    showing_ = wasShowing;
}

void AddTextWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The first time, over the source picture, leaving the result to look at.
    if (!placed_ && parentWidget()) {
        placed_ = true;
        move(parentWidget()->geometry().topLeft() + QPoint(kPlaceOffset, kPlaceOffset));
    }
    // If the live drawing is already running, a repeated show leaves it and the controls as they
    // are.
    if (live_.Active()) return;
    ShowSettings();
    // The controls are filled under the guard first; the live drawing then starts once, with the
    // complete settings.
    live_.Activate(drawing_.ResultImage(), Settings(), FrameInfo());
    textEdit_->setFocus();
}

void AddTextWindow::Edited() {
    if (showing_) return;
    live_.Change(Settings());
}

void AddTextWindow::PositionEdited(bool horizontal, int value) {
    if (showing_) return;
    // Moving the text sets it free of its anchor.
    TextSettings& s = Settings();
    (horizontal ? s.x : s.y) = value;
    // Setting a position switches the anchor to UserDefined so the typed position counts. The
    // combo is updated with its signals blocked, so its handler does not write the anchor a second
    // time.
    if (s.anchor != static_cast<int>(TextAnchor::UserDefined)) {
        s.anchor = static_cast<int>(TextAnchor::UserDefined);
        const QSignalBlocker blocker(anchorCombo_);
        anchorCombo_->setCurrentIndex(s.anchor);
    }
    Edited();
}

void AddTextWindow::Shown(const LiveTextPicture& picture) {
    // An error is reported, but a non-empty picture delivered with it is still shown.
    if (!picture.status.ok()) drawing_.Report(picture.status);
    if (!picture.picture.empty()) {
        livePicture_ = ToQImage(picture.picture);
        Q_EMIT LivePictureChanged(livePicture_);
    }
    // The scroll bars follow the text's size and show where it went.
    const bool wasShowing = showing_;
    showing_ = true;
    // The ranges are set before the values, so a new position is not clamped to the old range.
    xScroll_->setRange(picture.xRange.min, picture.xRange.max);
    yScroll_->setRange(picture.yRange.min, picture.yRange.max);
    xBox_->setRange(picture.xRange.min, picture.xRange.max);
    yBox_->setRange(picture.yRange.min, picture.yRange.max);
    // Only after a successful draw is the drawn position copied into the settings; for an anchored
    // text, this stores where the anchor put it.
    if (picture.status.ok()) {
        xScroll_->setValue(picture.x);
        yScroll_->setValue(picture.y);
        xBox_->setValue(picture.x);
        yBox_->setValue(picture.y);
        Settings().x = picture.x;
        Settings().y = picture.y;
    }
    showing_ = wasShowing;
}

void AddTextWindow::ChooseFont() {
    TextSettings& s = Settings();
    QFont current(QString::fromStdString(s.fontName), EffectiveTextPointSize(s));
    current.setBold(s.style.bold);
    current.setItalic(s.style.italic);
    current.setUnderline(s.style.underline);
    current.setStrikeOut(s.style.strikeout);
    const std::optional<QFont> chosen = dialogs_.font(current);
    if (!chosen) return;
    s.fontName = chosen->family().toStdString();
    // pointSize() is -1 for a font sized in pixels; the stored size is then kept. Otherwise it is
    // capped at kMaxTextPointSize.
    if (chosen->pointSize() > 0) s.fontSize = std::min(chosen->pointSize(), kMaxTextPointSize);
    s.style = {chosen->bold(), chosen->italic(), chosen->underline(), chosen->strikeOut()};
    Edited();
}

void AddTextWindow::ChooseColour() {
    TextSettings& s = Settings();
    const std::optional<QColor> chosen = dialogs_.colour(ToQColor(EffectiveTextColour(s)));
    if (!chosen) return;
    s.colour = static_cast<int>(RgbColour(chosen->red(), chosen->green(), chosen->blue()));
    Edited();
}

void AddTextWindow::Accept() {
    // With no live drawing there is nothing to write, so the window just ends.
    if (!live_.Active()) return End();
    Result<RasterImage> written = live_.Accept();
    if (written.ok()) {
        // While this flag is up, ImagesChanged ignores changes, so the picture being recorded does
        // not restart the live text.
        recording_ = true;
        Status replaced = drawing_.Doc().ReplaceResult(std::move(*written));
        // The history entry is saved only if the replace succeeded; whichever step fails is
        // reported, and End runs in every case.
        if (replaced.ok()) replaced = drawing_.Doc().SaveToHistory(kResultEntry);
        recording_ = false;
        drawing_.Report(replaced);
    } else {
        drawing_.Report(written.status());
    }
    End();
}

void AddTextWindow::Cancel() {
    live_.Cancel();
    End();
}

void AddTextWindow::End() {
    livePicture_ = QImage();
    Q_EMIT Ended();
    hide();
}

void AddTextWindow::closeEvent(QCloseEvent* event) {
    // Does the same as Cancel followed by End, except that closing already hides the window.
    if (live_.Active()) live_.Cancel();
    livePicture_ = QImage();
    Q_EMIT Ended();
    QWidget::closeEvent(event);
}

void AddTextWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) return Cancel();
    QWidget::keyPressEvent(event);
}

void AddTextWindow::ImagesChanged(bool source, bool result) {
    // Does nothing while the window is recording its own result, when there is no live drawing, or
    // when neither picture changed.
    if (recording_ || !live_.Active() || (!source && !result)) return;
    // Another command changed the pictures: the text goes on the new result.
    live_.Activate(drawing_.ResultImage(), Settings(), FrameInfo());
}

void AddTextWindow::RenderRequested() {
    // The render reads the result as it was, and writes the text itself when asked.
    if (live_.Active()) Cancel();
}

void AddTextWindow::WaitForLiveText() {
    // After the worker is idle, processing events runs the queued steps and Shown callbacks, so
    // LivePicture matches the controls.
    live_.WaitIdle();
    QCoreApplication::processEvents();
}

}  // namespace bv::ui
