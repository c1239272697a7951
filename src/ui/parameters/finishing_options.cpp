/*
 * Connects the finishing controls of the parameters window to the drawing parameters in both
 * directions. The check boxes, the texture index box and the strength combo write into the shared
 * DrawingParameters and emit Edited when the user changes them. Show writes a parameter set back
 * into the controls with showing_ set, so the handlers ignore the changes it causes and send
 * nothing. The frame and text check boxes each get a "..." button placed in the check box's own
 * grid cell. The three strength items are created once, empty, and ApplyTexts names them, so it
 * can be called again at any time.
 */
#include "ui/parameters/finishing_options.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QSpinBox>
#include <QToolButton>
#include <algorithm>

#include "styles/catalogue.h"
#include "styles/drawing_parameters.h"
#include "ui/window_texts.h"
#include "ui_parameters_window.h"

namespace bv::ui {

namespace {
// The combo holds exactly these rows, named by three consecutive text rows starting at
// kLightTexture.
constexpr int kStrengthRows = 3;  // light, medium, strong
constexpr int kDetailsButtonWidth = 18;

// Puts a "..." button beside the option's check box; a click checks the option.
QToolButton* AddDetailsButton(QGridLayout* grid, QCheckBox* option, const char* name) {
    // The cell and span are read before the box leaves the grid, so the new row of box and button
    // lands in the same place.
    int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
    grid->getItemPosition(grid->indexOf(option), &row, &column, &rowSpan, &columnSpan);
    grid->removeWidget(option);
    auto* cell = new QHBoxLayout;
    cell->setSpacing(0);
    auto* button = new QToolButton(option->parentWidget());
    button->setObjectName(name);
    button->setText("...");
    // Narrow, so that the window keeps its width.
    button->setAutoRaise(true);
    button->setFixedWidth(kDetailsButtonWidth);
    cell->addWidget(option);
    cell->addWidget(button);
    grid->addLayout(cell, row, column, rowSpan, columnSpan);
    // The box's own toggled handler then writes the option, as a click on the box would; an
    // already checked box sends no toggle.
    QObject::connect(button, &QToolButton::clicked, option, [option] { option->setChecked(true); });
    return button;
}
}  // namespace

FinishingOptions::FinishingOptions(Ui::ParametersWindow& ui, DrawingParameters& params,
                                   QObject* parent)
    : QObject(parent), ui_(ui), params_(params) {
    // Empty items first, so that ApplyTexts only sets their texts, now or later.
    for (int i = 0; i < kStrengthRows; ++i) ui_.textureStrengthCombo->addItem(QString());
    ApplyTexts();

    // Hooks one check box: apply writes its state into the parameters. The showing_ test drops the
    // toggles that Show causes.
    auto option = [this](QCheckBox* box, auto apply) {
        connect(box, &QCheckBox::toggled, this, [this, apply](bool on) {
            if (showing_) return;
            apply(params_, on);
            Q_EMIT Edited();
        });
    };
    option(ui_.softenCheck, [](DrawingParameters& p, bool on) { p.finishing.softenEdges = on; });
    option(ui_.textureCheck, [](DrawingParameters& p, bool on) { p.finishing.texture = on; });
    option(ui_.frameCheck, [](DrawingParameters& p, bool on) { p.finishing.addFrame = on; });
    option(ui_.textCheck, [](DrawingParameters& p, bool on) { p.finishing.addText = on; });
    // This option is a field of the parameters themselves, not of finishing.
    option(ui_.eraseBackgroundCheck,
           [](DrawingParameters& p, bool on) { p.dontEraseBackground = on; });
    frameDetails_ = AddDetailsButton(ui_.optionsLayout, ui_.frameCheck, "frameDetailsButton");
    textDetails_ = AddDetailsButton(ui_.optionsLayout, ui_.textCheck, "textDetailsButton");

    // The box counts from 1 and the parameters from 0: a box value of 3 stores textureIndex 2, and
    // Show adds the 1 back.
    connect(ui_.textureIndexBox, &QSpinBox::valueChanged, this, [this](int v) {
        if (showing_) return;
        params_.finishing.textureIndex = v - 1;
        Q_EMIT Edited();
    });
    connect(ui_.textureStrengthCombo, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (showing_) return;
        // The combo reports -1 when it has no current item; max keeps the stored strength at 0 or
        // more.
        params_.finishing.textureStrength = std::max(0, i);
        Q_EMIT Edited();
    });
}

void FinishingOptions::ApplyTexts() {
    ui_.optionsGroup->setTitle(ExtraText("parameters.finishing", "Finishing"));
    ui_.softenCheck->setText(Text(text_row::kSoftenEdges));
    ui_.textureCheck->setText(Text(text_row::kTexture));
    ui_.textureIndexBox->setPrefix(Text(text_row::kTexture).trimmed() + " ");
    ui_.frameCheck->setText(Text(text_row::kAddFrame));
    ui_.textCheck->setText(Text(text_row::kAddText));
    ui_.eraseBackgroundCheck->setText(Text(text_row::kDontEraseBackground));
    for (int i = 0; i < kStrengthRows; ++i)
        ui_.textureStrengthCombo->setItemText(i, Text(text_row::kLightTexture + i));
}

void FinishingOptions::Show(const DrawingParameters& p) {
    // Restoring the old flag, rather than clearing it, keeps it set when Show runs inside another
    // Show.
    const bool wasShowing = showing_;
    showing_ = true;
    ui_.softenCheck->setChecked(p.finishing.softenEdges);
    ui_.textureCheck->setChecked(p.finishing.texture);
    ui_.textureIndexBox->setValue(p.finishing.textureIndex + 1);
    ui_.textureStrengthCombo->setCurrentIndex(
        std::clamp(p.finishing.textureStrength, 0, kStrengthRows - 1));
    ui_.frameCheck->setChecked(p.finishing.addFrame);
    ui_.textCheck->setChecked(p.finishing.addText);
    ui_.eraseBackgroundCheck->setChecked(p.dontEraseBackground);
    // For styles without the option the box is hidden, but its checked state is still set from p.
    ui_.eraseBackgroundCheck->setVisible(ExtraOptionsFor(p.code()).dontEraseBackground);
    showing_ = wasShowing;
}

bool FinishingOptions::KeepsUpDown(const QWidget* focused) const {
    auto within = [focused](const QWidget* control) {
        // Also true when focus is on a widget inside the control, such as the spin box's text
        // field.
        return focused && (focused == control || control->isAncestorOf(focused));
    };
    return within(ui_.textureIndexBox) || within(ui_.textureStrengthCombo);
}

}  // namespace bv::ui
