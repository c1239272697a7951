/*
 * Runs the resize dialog, in which four text fields, two scroll bars and two check boxes all feed
 * one ResizeFields model. After each change made by the user, ShowFields copies the model's texts
 * and chosen sizes back into every control. The constructor builds the model for 1 by 1, and
 * Prepare rebuilds it from the current source image size, so Prepare belongs before each showing.
 * OK passes the chosen width and height to ResizeSourceAndResult. On success the dialog closes and
 * emits Resized; on failure it reports the status and stays open.
 */
#include "ui/resize_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>

#include "app/drawing_session.h"
#include "ui/window_texts.h"

namespace bv::ui {

namespace {

// The language rows of this window.
constexpr int kResizeSourceRow = 153;
constexpr int kKeepRatioRow = 156;
constexpr int kDesktopSizeRow = 157;

constexpr int kFieldWidth = 70;
constexpr int kPercentWidth = 48;
constexpr int kBarWidth = 220;

}  // namespace

ResizeWindow::ResizeWindow(DrawingSession& drawing, QWidget* parent)
    : QDialog(parent), drawing_(drawing), fields_(std::make_unique<ResizeFields>(1, 1)) {
    setObjectName("resizeWindow");
    // The desktop size comes from the screen the dialog is on, else from the primary screen, else
    // it is an empty size.
    desktop_ = [this] {
        const QScreen* shown = screen() ? screen() : QApplication::primaryScreen();
        return shown ? shown->geometry().size() : QSize();
    };
    BuildLayout();
    ApplyTexts();
}

ResizeWindow::~ResizeWindow() = default;

void ResizeWindow::BuildLayout() {
    auto field = [this](const char* name, int width) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(name);
        edit->setFixedWidth(width);
        edit->setAlignment(Qt::AlignRight);
        return edit;
    };
    width_ = field("widthField", kFieldWidth);
    height_ = field("heightField", kFieldWidth);
    widthPercent_ = field("widthPercentField", kPercentWidth);
    heightPercent_ = field("heightPercentField", kPercentWidth);
    widthBar_ = new QScrollBar(Qt::Horizontal, this);
    heightBar_ = new QScrollBar(Qt::Horizontal, this);
    // Each scroll bar keeps a width of at least 220 pixels in the grid's middle column.
    for (QScrollBar* bar : {widthBar_, heightBar_}) bar->setMinimumWidth(kBarWidth);
    widthLabel_ = new QLabel(this);
    heightLabel_ = new QLabel(this);

    auto* grid = new QGridLayout;
    grid->addWidget(widthLabel_, 0, 0);
    grid->addWidget(width_, 0, 1);
    grid->addWidget(widthBar_, 0, 2);
    grid->addWidget(widthPercent_, 0, 3);
    grid->addWidget(new QLabel("%", this), 0, 4);
    grid->addWidget(heightLabel_, 1, 0);
    grid->addWidget(height_, 1, 1);
    grid->addWidget(heightBar_, 1, 2);
    grid->addWidget(heightPercent_, 1, 3);
    grid->addWidget(new QLabel("%", this), 1, 4);

    keepRatio_ = new QCheckBox(this);
    desktopSize_ = new QCheckBox(this);
    auto* boxes = new QHBoxLayout;
    boxes->addWidget(keepRatio_);
    boxes->addWidget(desktopSize_);
    boxes->addStretch(1);

    ok_ = new QPushButton(this);
    cancel_ = new QPushButton(this);
    ok_->setObjectName("okButton");
    ok_->setDefault(true);  // Enter in any field
    ok_->setAutoDefault(true);
    // Cancel is not an auto-default button, so giving it focus does not take Enter away from OK.
    cancel_->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(boxes);
    layout->addLayout(buttons);
    // SetFixedSize makes the dialog take its layout's size, and the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // textEdited fires only for typing, not for the setText calls in ShowFields, so these handlers
    // need no showing_ guard. The text is trimmed before the model's typing method, chosen by
    // member pointer, receives it.
    auto typed = [this](QLineEdit* edit, void (ResizeFields::*type)(const std::string&)) {
        connect(edit, &QLineEdit::textEdited, this, [this, type](const QString& text) {
            (fields_.get()->*type)(text.trimmed().toStdString());
            ShowFields();
        });
    };
    typed(width_, &ResizeFields::TypeWidth);
    typed(height_, &ResizeFields::TypeHeight);
    typed(widthPercent_, &ResizeFields::TypeWidthPercent);
    typed(heightPercent_, &ResizeFields::TypeHeightPercent);
    connect(widthBar_, &QScrollBar::valueChanged, this, [this](int value) {
        // The setValue and setChecked calls in ShowFields emit these signals too; showing_ stops
        // them from feeding back into the model.
        if (showing_) return;
        fields_->ScrollWidth(value);
        ShowFields();
    });
    connect(heightBar_, &QScrollBar::valueChanged, this, [this](int value) {
        if (showing_) return;
        fields_->ScrollHeight(value);
        ShowFields();
    });
    connect(keepRatio_, &QCheckBox::toggled, this, [this](bool on) {
        if (showing_) return;
        fields_->SetKeepRatio(on);
        ShowFields();
    });
    connect(desktopSize_, &QCheckBox::toggled, this, [this](bool on) {
        // Only ticking the box acts; unticking it leaves the model unchanged.
        if (showing_ || !on) return;
        const QSize desktop = desktop_();
        fields_->UseDesktopSize(desktop.width(), desktop.height());
        ShowFields();
    });
    connect(ok_, &QPushButton::clicked, this, &ResizeWindow::Resize);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

void ResizeWindow::ApplyTexts() {
    setWindowTitle(Text(kResizeSourceRow));
    widthLabel_->setText(Text(text_row::kWidth).trimmed());
    heightLabel_->setText(Text(text_row::kHeight).trimmed());
    keepRatio_->setText(Text(kKeepRatioRow).trimmed());
    desktopSize_->setText(Text(kDesktopSizeRow).trimmed());
    ok_->setText(ExtraText("resize.ok", "OK"));
    cancel_->setText(Text(text_row::kCancel));
}

void ResizeWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) ApplyTexts();
    QDialog::changeEvent(event);
}

void ResizeWindow::Prepare() {
    const RasterImage& source = drawing_.SourceImage();
    // The model is rebuilt for the current source size each time, so a different source image
    // resets every field.
    fields_ = std::make_unique<ResizeFields>(source.width(), source.height());
    ShowFields();
    // The width percent field gets focus with its text selected, so typing replaces that text.
    widthPercent_->setFocus();
    widthPercent_->selectAll();
}

void ResizeWindow::ShowFields() {
    showing_ = true;
    const ResizeFieldTexts& t = fields_->Texts();
    // A field keeps its cursor where its text did not change.
    auto show = [](QLineEdit* edit, const std::string& text) {
        const QString shown = QString::fromStdString(text);
        if (edit->text() != shown) edit->setText(shown);
    };
    show(width_, t.width);
    show(height_, t.height);
    show(widthPercent_, t.widthPercent);
    show(heightPercent_, t.heightPercent);
    // The ranges are set before the values, so a new value is not clamped to the previous range.
    widthBar_->setRange(1, fields_->MaxWidth());
    heightBar_->setRange(1, fields_->MaxHeight());
    widthBar_->setValue(fields_->ChosenWidth());
    heightBar_->setValue(fields_->ChosenHeight());
    keepRatio_->setChecked(t.keepRatio);
    desktopSize_->setChecked(t.desktopSize);
    showing_ = false;
}

void ResizeWindow::Resize() {
    // Nothing happens while a drawing is running.
    if (drawing_.Busy()) return;
    // The wait cursor covers only the resize and is restored before any report.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const Status status =
        ResizeSourceAndResult(drawing_.Doc(), fields_->ChosenWidth(), fields_->ChosenHeight());
    QApplication::restoreOverrideCursor();
    // On failure the status is reported and the dialog stays open with its fields as they are.
    if (!status.ok()) {
        drawing_.Report(status);
        return;
    }
    // accept closes the dialog before Resized is emitted.
    accept();
    Q_EMIT Resized();
}

}  // namespace bv::ui
