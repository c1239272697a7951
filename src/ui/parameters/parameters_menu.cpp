/*
 * Builds the parameters tool button with its drop-down menu and carries out its entries. Load is
 * handed to a ParameterFileLoader child made in the constructor and found again with findChild.
 * Save writes the current parameters with the source path, the result name and the brush blocks,
 * and reset restores the defaults. Both a load and a reset emit ParametersChanged. The "%" entry
 * asks through the caller's StopPercentageQuestion and stores the parsed percentage in the
 * session.
 */
#include "ui/parameters/parameters_menu.h"

#include <QFileDialog>
#include <QMenu>
#include <QToolButton>
#include <algorithm>

#include "app/drawing_session.h"
#include "app/parameter_file_brushes.h"
#include "document/parameter_file.h"
#include "ui/parameters/parameter_file_loader.h"
#include "ui/window_texts.h"

namespace bv::ui {

namespace {
constexpr int kLowestStopPercentage = 1;
constexpr int kHighestStopPercentage = 100;
}  // namespace

int StopPercentageFromText(const QString& text) {
    bool number = false;
    // Examples: " 42 " gives 42, "0" gives 1, "250" gives 100, and "abc" or an empty text gives
    // 100.
    const int value = text.trimmed().toInt(&number);
    if (!number) return kHighestStopPercentage;
    return std::clamp(value, kLowestStopPercentage, kHighestStopPercentage);
}

ParametersMenu::ParametersMenu(DrawingSession& drawing, QWidget* window,
                               const StopPercentageQuestion& ask)
    : QObject(window), drawing_(drawing), window_(window), ask_(ask) {
    button_ = new QToolButton(window);
    button_->setObjectName("parametersMenuButton");
    button_->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(button_);
    loadAction_ = menu->addAction(QString(), this, &ParametersMenu::Load);
    saveAction_ = menu->addAction(QString(), this, &ParametersMenu::Save);
    resetAction_ = menu->addAction(QString(), this, &ParametersMenu::Reset);
    // The stop percentage: a bare "%" at the end of the menu, also reached with the % key.
    menu->addSeparator();
    stopPercentageAction_ = menu->addAction("%", this, &ParametersMenu::AskStopPercentage);
    stopPercentageAction_->setObjectName("stopPercentageAction");
    stopPercentageAction_->setShortcut(QKeySequence("%"));
    // A window shortcut works wherever focus is inside the window, not only while the menu is
    // open.
    stopPercentageAction_->setShortcutContext(Qt::WindowShortcut);
    // The entry reads "%" alone: its key, the same sign, is not written beside it.
    stopPercentageAction_->setShortcutVisibleInContextMenu(false);
    // The menu is hidden most of the time, so the action is also added to the window for its key
    // to work there.
    window->addAction(stopPercentageAction_);
    button_->setMenu(menu);
    // Load parameters: the file's slots, style and brushes.
    auto* loader = new ParameterFileLoader(drawing_, window, this);
    // The loader is a child of this menu, so it lives and dies with it.
    connect(loader, &ParameterFileLoader::Loaded, this, &ParametersMenu::ParametersChanged);
    ApplyTexts();
}

void ParametersMenu::ApplyTexts() {
    button_->setText(ExtraText("parameters.menu", "Parameters"));
    loadAction_->setText(Text(text_row::kLoadParameters));
    saveAction_->setText(Text(text_row::kSaveParameters));
    resetAction_->setText(Text(text_row::kResetParameters));
}

void ParametersMenu::Load() {
    // Finds the loader made in the constructor among this object's children.
    if (auto* loader = findChild<ParameterFileLoader*>()) loader->Load();
}

void ParametersMenu::Save() {
    const QString path = QFileDialog::getSaveFileName(
        window_, Text(text_row::kSaveParameters),
        QString::fromUtf8(kDefaultParameterFileName.data(), kDefaultParameterFileName.size()),
        DialogFilter(Text(text_row::kParameterFilesFilter)));
    if (path.isEmpty()) return;
    ParameterFileExtras extras;
    extras.sourcePath = drawing_.Doc().SourcePath();
    extras.resultFileName = drawing_.Doc().ResultFileName();
    // Adds the engine's brushes to extras, so that the saved file names them.
    AddBrushBlocksTo(drawing_.Engine(), extras);
    Result<std::string> saved =
        SaveParameterFile(path.toStdString(), drawing_.Parameters(), extras);
    // Only a failure is reported; a successful save says nothing.
    if (!saved.ok()) drawing_.Report(saved.status());
}

void ParametersMenu::Reset() {
    // The running preview is cancelled before the parameters it was started with are reset.
    drawing_.CancelPreview();
    drawing_.Parameters().ResetParameters(drawing_.ResultHasSourceSize());
    Q_EMIT ParametersChanged();
}

void ParametersMenu::AskStopPercentage() {
    const QString typed = ask_(
        ExtraText("parameters.stop_title", "Maximum percentage of completion for current effect"),
        ExtraText("parameters.stop_hint", "Enter a value between 1 and 100"),
        QString::number(drawing_.StopPercentage()));
    // A cancelled question returns the prefilled current value, which leaves the percentage as it
    // was.
    drawing_.SetStopPercentage(StopPercentageFromText(typed));
}

}  // namespace bv::ui
