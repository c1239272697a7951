/*
 * Builds the main tool bar: icon actions for the file, edit, window and help commands, then an
 * expanding spacer and the zoom tools. Each tool is recorded with its icon and its hint row.
 * RefreshIcons uses these lists to retint every icon after a window-style change, and ApplyTexts
 * uses them to relabel every hint after a language change. The retouch and script tools bypass
 * AddTool and get their icons one by one. The constructor adds all tools before the first
 * RefreshIcons and ApplyTexts, which rely on the lists and on zoom100_ being set.
 */
#include "ui/menus/tool_bar.h"

#include <QAction>
#include <QMouseEvent>
#include <QPixmap>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <functional>

#include "app/asset_store.h"
#include "ui/file_commands.h"
#include "ui/main_window.h"
#include "ui/menus/edit_menu.h"
#include "ui/menus/help_menu.h"
#include "ui/picture_panels.h"
#include "ui/print_window.h"
#include "ui/retouch_window.h"
#include "ui/window_style.h"
#include "ui/window_texts.h"
#include "ui/zoom_field.h"

namespace bv::ui {

namespace {

constexpr int kHeldZoomTickMs = 10;
constexpr int kToolIconSide = 32;
constexpr int kDonationHintRow = 29;  // "How about a coffee?"
constexpr int kScriptHintRow = 208;   // "Script"

// A zoom button: held down with any button but the right one it zooms on every
// tick of a timer, the step growing with the tick count; a right click makes
// one large step.
class HeldZoomButton : public QToolButton {
  public:
    HeldZoomButton(QWidget* parent, std::function<void(int tick)> held,
                   std::function<void()> rightClick, std::function<void(bool)> running)
        : QToolButton(parent),
          held_(std::move(held)),
          rightClick_(std::move(rightClick)),
          running_(std::move(running)) {
        timer_.setInterval(kHeldZoomTickMs);
        // Each timeout passes the current tick and then advances it, so after the press's own call
        // with 1 the step callback sees 2, 3, 4 and so on.
        QObject::connect(&timer_, &QTimer::timeout, this, [this] { held_(tick_++); });
    }

  protected:
    void mousePressEvent(QMouseEvent* event) override {
        // A right press only makes the one large step: no down state, no timer and no running
        // callback.
        if (event->button() == Qt::RightButton) {
            rightClick_();
            return;
        }
        // Example: a press calls held(1), leaves tick_ at 2 and starts the timer, whose first
        // timeout calls held(2).
        setDown(true);
        tick_ = 1;
        running_(true);
        held_(tick_++);
        timer_.start();
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        // A right release, or a release with no running timer, changes nothing, so running is
        // reported false once per hold.
        if (event->button() == Qt::RightButton || !timer_.isActive()) return;
        timer_.stop();
        tick_ = 1;
        setDown(false);
        running_(false);
    }

  private:
    std::function<void(int)> held_;
    std::function<void()> rightClick_;
    std::function<void(bool)> running_;
    QTimer timer_;
    // Reset to 1 at every press and release, so each hold starts its step growth anew.
    int tick_ = 1;
};

}  // namespace

QIcon ScriptToolIcon(bool lightOnDark) {
    QIcon icon;
    // Each of the two sizes adds its own pair of pixmaps, so the icon can pick the closer size. A
    // missing or too small sheet is skipped, and if both are skipped the icon is empty.
    for (int side : {kToolIconShowSize, kToolIconDrawSize}) {
        const QString file =
            QString::fromStdString(FindAssetFolder()) + QString("/ui/script_tool_%1.png").arg(side);
        const QPixmap sheet(file);
        // A sheet must be at least two icons wide and two high: enabled on the left, disabled on
        // the right, one row per tint.
        if (sheet.width() < 2 * side || sheet.height() < 2 * side) continue;
        // Light-on-dark icons come from the lower row; for side 32 they are cut at (0, 32) and
        // (32, 32).
        const int row = lightOnDark ? side : 0;
        icon.addPixmap(sheet.copy(0, row, side, side), QIcon::Normal);
        icon.addPixmap(sheet.copy(side, row, side, side), QIcon::Disabled);
    }
    return icon;
}

// Above 100 % it drops by 100 (250 to 150); from 15 to 100 it drops by 10 (40 to 30); at 14 or
// below it stays.
int RightClickZoomOut(int zoom) {
    if (zoom > 100) return zoom - 100;
    if (zoom > 14) return zoom - 10;
    return zoom;
}

int RightClickZoomIn(int zoom) {
    // Up to 900 it rises by 100 (900 to 1000); above 900 it stays.
    return zoom <= 900 ? zoom + 100 : zoom;
}

MainToolBar::MainToolBar(MainWindow& window, QToolBar* bar, FileCommands& files, EditMenu& edit,
                         HelpMenu& help)
    : bar_(bar) {
    bar_->setIconSize(QSize(kToolIconSide, kToolIconSide));
    AddTool(ToolIcon::Open, text_row::kOpen, [&files] { files.Open(); });
    AddTool(ToolIcon::Save, text_row::kSaveAs, [&files] { files.Save(); });
    AddTool(ToolIcon::Copy, text_row::kCopy, [&files] { files.Copy(); });
    AddTool(ToolIcon::Paste, text_row::kPaste, [&files] { files.Paste(); });
    QAction* undo = AddTool(ToolIcon::Undo, text_row::kUndo, [&edit] { edit.Undo(); });
    QAction* redo = AddTool(ToolIcon::Redo, text_row::kRedo, [&edit] { edit.Redo(); });
    // The tool's enabled state follows the edit menu's action each time that action changes.
    QObject::connect(edit.UndoAction(), &QAction::changed, undo,
                     [&edit, undo] { undo->setEnabled(edit.UndoAction()->isEnabled()); });
    QObject::connect(edit.RedoAction(), &QAction::changed, redo,
                     [&edit, redo] { redo->setEnabled(edit.RedoAction()->isEnabled()); });
    AddTool(ToolIcon::Crop, text_row::kCrop, [&window] {
        window.StartCropMode();
    })->setObjectName("cropTool");
    AddTool(ToolIcon::ModifySource, text_row::kModifySource, [&window] {
        if (!window.Busy()) Q_EMIT window.ToolWindowAsked(ToolWindow::SourceModification);
    })->setObjectName("modifySourceTool");
    AddTool(ToolIcon::Parameters, text_row::kDrawingParameters, [&window] {
        window.ShowParameters();
    })->setObjectName("parametersTool");
    AddTool(ToolIcon::AddText, text_row::kAddText, [&window] {
        if (!window.Busy()) Q_EMIT window.ToolWindowAsked(ToolWindow::AddText);
    })->setObjectName("addTextTool");
    AddTool(ToolIcon::Print, text_row::kPrintMenu, [&window] {
        if (!window.Busy()) Q_EMIT window.ToolWindowAsked(ToolWindow::Print);
    })->setObjectName("printTool");
    // Added directly rather than through AddTool, so RefreshIcons sets its icon on its own. Its
    // hint row still joins actionHints_, so ApplyTexts relabels it.
    retouch_ = bar_->addAction(Text(kManualBrushRow));
    retouch_->setObjectName("retouchTool");
    actionHints_.push_back({retouch_, kManualBrushRow});
    QObject::connect(retouch_, &QAction::triggered, bar_, [&window] { window.ToggleRetouch(); });
    script_ = bar_->addAction(Text(kScriptHintRow));
    script_->setObjectName("scriptTool");
    actionHints_.push_back({script_, kScriptHintRow});
    QObject::connect(script_, &QAction::triggered, bar_, [&window] {
        if (!window.Busy()) Q_EMIT window.ToolWindowAsked(ToolWindow::Script);
    });
    AddTool(ToolIcon::About, text_row::kAbout, [&help] { help.ShowAbout(); });
    AddTool(ToolIcon::Help, text_row::kOnlineHelp, [&help] { help.AskOnlineHelp(); });
    AddTool(ToolIcon::Donation, kDonationHintRow, [&help] {
        help.ShowDonation();
    })->setObjectName("donationTool");
    AddZoomTools(window);
    RefreshIcons(window.WindowStyle());
    ApplyTexts();
}

QAction* MainToolBar::AddTool(ToolIcon icon, int hintRow, std::function<void()> slot) {
    // The text starts empty; ApplyTexts sets it and the tool tip from hintRow.
    QAction* action = bar_->addAction(QString());
    QObject::connect(action, &QAction::triggered, bar_, [slot = std::move(slot)] { slot(); });
    actions_.push_back({action, icon});
    actionHints_.push_back({action, hintRow});
    return action;
}

QToolButton* MainToolBar::AddZoomTool(ToolIcon icon, int hintRow, QToolButton* button) {
    button->setAutoRaise(true);
    button->setIconSize(QSize(kToolIconSide, kToolIconSide));
    bar_->addWidget(button);
    buttons_.push_back({button, icon});
    buttonHints_.push_back({button, hintRow});
    return button;
}

void MainToolBar::ApplyTexts() {
    for (const auto& [action, row] : actionHints_) {
        action->setText(Text(row));
        action->setToolTip(Text(row));
    }
    // Zoom buttons get tool tips only; their text is left unset.
    for (const auto& [button, row] : buttonHints_) button->setToolTip(Text(row));
    // Runs after the loop, replacing the plain hint the loop gave the 100 % button.
    zoom100_->setToolTip(Text(text_row::kZoom100) + " " +
                         ExtraText("main.zoom_fit_hint", "(right click: fit)"));
}

void MainToolBar::AddZoomTools(MainWindow& window) {
    PicturePanels* panels = window.Panels();
    auto* spacer = new QWidget(bar_);
    // The expanding spacer pushes the zoom tools to the far end of the bar.
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    bar_->addWidget(spacer);
    // Shared by both held buttons: continuous zoom is on only while one of them is held.
    auto running = [panels](bool on) { panels->SetContinuousZoom(on); };
    AddZoomTool(ToolIcon::ZoomOut, text_row::kZoomOut,
                new HeldZoomButton(
                    bar_, [panels](int n) { panels->SetZoom(ZoomOutStep(panels->Zoom(), n)); },
                    [panels] { panels->SetZoom(RightClickZoomOut(panels->Zoom())); }, running))
        ->setObjectName("zoomOutTool");
    // Its hint tells of the right click too (ApplyTexts).
    zoom100_ = AddZoomTool(ToolIcon::Zoom100, text_row::kZoom100, new QToolButton(bar_));
    QToolButton* fit = zoom100_;
    fit->setObjectName("zoom100Tool");
    // A custom context-menu policy turns the right click into customContextMenuRequested, which
    // fits instead of showing a menu.
    fit->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(fit, &QToolButton::clicked, panels, [panels] {
        panels->SetZoom(100);
        panels->CentreBoth();
    });
    QObject::connect(fit, &QToolButton::customContextMenuRequested, panels,
                     [panels] { panels->FitToPanels(); });
    AddZoomTool(ToolIcon::ZoomIn, text_row::kZoomIn,
                new HeldZoomButton(
                    bar_, [panels](int n) { panels->SetZoom(ZoomInStep(panels->Zoom(), n)); },
                    [panels] { panels->SetZoom(RightClickZoomIn(panels->Zoom())); }, running))
        ->setObjectName("zoomInTool");
    auto* zoomField = new ZoomField(bar_);
    zoomField->setObjectName("zoomField");
    zoomField->setMinimumWidth(80);
    zoomField->setMaximumWidth(90);
    // Shows the zoom at once, before the first ZoomChanged.
    zoomField->ShowZoom(panels->Zoom());
    bar_->addWidget(zoomField);
    // Two-way link: typed values set the panels' zoom, and each zoom change, from any tool, is
    // shown in the field.
    QObject::connect(zoomField, &ZoomField::ZoomTyped, panels, &PicturePanels::SetZoom);
    QObject::connect(panels, &PicturePanels::ZoomChanged, zoomField, &ZoomField::ShowZoom);
}

void MainToolBar::RefreshIcons(int windowStyle) {
    // Dark window styles take the light-stroke icons.
    const bool light = DarkWindowStyle(windowStyle);
    for (const auto& [action, icon] : actions_) action->setIcon(ToolBarIcon(icon, light));
    for (const auto& [button, icon] : buttons_) button->setIcon(ToolBarIcon(icon, light));
    retouch_->setIcon(RetouchToolIcon(light));
    script_->setIcon(ScriptToolIcon(light));
}

}  // namespace bv::ui
