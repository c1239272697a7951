#include "ui/parameters/finishing_options.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QSpinBox>
#include <algorithm>

#include "styles/catalogue.h"
#include "styles/drawing_parameters.h"
#include "ui/window_texts.h"
#include "ui_parameters_window.h"

namespace bv::ui {

namespace {
constexpr int kStrengthRows = 3;  // light, medium, strong
}  // namespace

FinishingOptions::FinishingOptions(Ui::ParametersWindow& ui, DrawingParameters& params,
                                   QObject* parent)
    : QObject(parent), ui_(ui), params_(params) {
    for (int i = 0; i < kStrengthRows; ++i) ui_.textureStrengthCombo->addItem(QString());
    ApplyTexts();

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
    option(ui_.eraseBackgroundCheck,
           [](DrawingParameters& p, bool on) { p.dontEraseBackground = on; });
    connect(ui_.textureIndexBox, &QSpinBox::valueChanged, this, [this](int v) {
        if (showing_) return;
        params_.finishing.textureIndex = v - 1;
        Q_EMIT Edited();
    });
    connect(ui_.textureStrengthCombo, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (showing_) return;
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
    ui_.eraseBackgroundCheck->setVisible(ExtraOptionsFor(p.code()).dontEraseBackground);
    showing_ = wasShowing;
}

bool FinishingOptions::KeepsUpDown(const QWidget* focused) const {
    auto within = [focused](const QWidget* control) {
        return focused && (focused == control || control->isAncestorOf(focused));
    };
    return within(ui_.textureIndexBox) || within(ui_.textureStrengthCombo);
}

}  // namespace bv::ui
