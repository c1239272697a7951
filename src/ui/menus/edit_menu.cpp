/*
 * Builds the Edit drop-down and routes its entries three ways. Document commands go through Run,
 * which drops them while the window is busy and hands the returned Status to the window's Report.
 * Tool-window entries emit ToolWindowAsked only when not busy. Clipboard and wallpaper calls go to
 * FileCommands. The undo and redo actions are kept so HistoryCommandsChanged can enable them. The
 * copy, paste and rotation keys are stored with their actions so SuspendTypingKeys can clear them
 * and put the same keys back.
 */
#include "ui/menus/edit_menu.h"

#include <QAction>
#include <QMenu>
#include <algorithm>

#include "document/document.h"
#include "ui/file_commands.h"
#include "ui/main_window.h"
#include "ui/menus/menu_action.h"
#include "ui/retouch_window.h"
#include "ui/window_texts.h"

namespace bv::ui {

namespace {
// The first entry widens the drop-down.
constexpr int kEditMenuPadding = 75;
// Passed to AddMenuAction in the place of a text_row constant.
constexpr int kBatchProcessingRow = 19;
constexpr int kScriptRow = 208;
constexpr int kAddTextMenuRow = 21;
}  // namespace

EditMenu::EditMenu(MainWindow& window, FileCommands& files)
    : window_(window), menu_(new QMenu(&window)) {
    undoAction_ = AddMenuAction(menu_, text_row::kUndo, QKeySequence("Ctrl+Z"), [this] { Undo(); });
    SetTextPadding(undoAction_, kEditMenuPadding);
    redoAction_ =
        AddMenuAction(menu_, text_row::kRedo, QKeySequence("Ctrl+Alt+Z"), [this] { Redo(); });
    // The desktop's usual Redo keys too; the menu shows the first.
    redoAction_->setShortcuts(
        {QKeySequence("Ctrl+Alt+Z"), QKeySequence("Ctrl+Y"), QKeySequence("Ctrl+Shift+Z")});
    undoAction_->setObjectName("undoAction");
    redoAction_->setObjectName("redoAction");
    menu_->addSeparator();
    QAction* copy =
        AddMenuAction(menu_, text_row::kCopy, QKeySequence("Ctrl+C"), [&files] { files.Copy(); });
    QAction* paste =
        AddMenuAction(menu_, text_row::kPaste, QKeySequence("Ctrl+V"), [&files] { files.Paste(); });
    // Swap, the turns and the tone commands all pass through Run, so they share its busy refusal.
    AddMenuAction(menu_, text_row::kUseDrawingAsSource, QKeySequence("F12"), [this] { Swap(); });
    AddMenuAction(menu_, text_row::kWallpaper, QKeySequence("Ctrl+W"),
                  [&files] { files.Wallpaper(); });
    menu_->addSeparator();
    AddMenuAction(menu_, text_row::kModifySource, QKeySequence("F9"), [&window] {
        // These entries emit the signal directly rather than going through Run, so each one checks
        // Busy itself.
        if (!window.Busy()) Q_EMIT window.ToolWindowAsked(ToolWindow::SourceModification);
    })->setObjectName("modifySourceAction");
    AddMenuAction(menu_, text_row::kResizeSource, QKeySequence("Ctrl+R"), [&window] {
        if (!window.Busy()) Q_EMIT window.ToolWindowAsked(ToolWindow::ResizeSource);
    })->setObjectName("resizeSourceAction");
    QAction* right =
        AddMenuAction(menu_, text_row::kRotateRight, QKeySequence("R"), [this] { RotateRight(); });
    QAction* left =
        AddMenuAction(menu_, text_row::kRotateLeft, QKeySequence("L"), [this] { RotateLeft(); });
    // Copy, paste, R and L are the shortcuts that typed text could fire. shortcut() returns the
    // first key set above, and that key is stored now so a later restore puts back exactly this
    // key.
    for (QAction* action : {copy, paste, right, left})
        typingKeys_.emplace_back(action, action->shortcut());
    AddMenuAction(menu_, text_row::kAutomaticContrast, QKeySequence("Ctrl+A"),
                  [this] { AutomaticContrast(); });
    AddMenuAction(menu_, text_row::kInvertColours, QKeySequence("Ctrl+I"),
                  [this] { InvertImages(); });
    menu_->addSeparator();
    AddMenuAction(menu_, text_row::kDrawingParametersMenu, QKeySequence("F10"),
                  [&window] { window.ShowParameters(); });
    AddMenuAction(menu_, kBatchProcessingRow, QKeySequence("Ctrl+B"), [&window] {
        if (!window.Busy()) Q_EMIT window.ToolWindowAsked(ToolWindow::Batch);
    })->setObjectName("batchAction");
    AddMenuAction(menu_, kScriptRow, QKeySequence("F5"), [&window] {
        if (!window.Busy()) Q_EMIT window.ToolWindowAsked(ToolWindow::Script);
    })->setObjectName("scriptAction");
    AddMenuAction(menu_, kManualBrushRow, QKeySequence("F8"), [&window] {
        window.ToggleRetouch();
    })->setObjectName("retouchAction");
    AddMenuAction(menu_, kAddTextMenuRow, QKeySequence("Ctrl+T"), [&window] {
        if (!window.Busy()) Q_EMIT window.ToolWindowAsked(ToolWindow::AddText);
    })->setObjectName("addTextAction");
    AddMenuAction(menu_, text_row::kFrameParameters, QKeySequence(), [&window] {
        if (!window.Busy()) Q_EMIT window.ToolWindowAsked(ToolWindow::Frames);
    })->setObjectName("framesAction");
    // Called last so that the title and the row texts are set once every action exists.
    ApplyTexts();
}

void EditMenu::ApplyTexts() {
    // The leading ampersand gives the menu title its Alt-key mnemonic.
    menu_->setTitle("&" + Text(text_row::kEditMenu));
    ApplyRowTexts(menu_);
}

void EditMenu::SuspendTypingKeys(bool suspended) {
    // The count tracks nested suspensions. If two windows suspend, it reaches 2. After one gives
    // its keys back it is 1 and the keys stay off; after the second it is 0 and they return. An
    // extra give-back is clamped at 0, so the count never goes negative.
    typingKeysSuspended_ = std::max(0, typingKeysSuspended_ + (suspended ? 1 : -1));
    // Assigning an empty QKeySequence removes the shortcut while keeping the action in the menu.
    for (const auto& [action, key] : typingKeys_)
        action->setShortcut(typingKeysSuspended_ > 0 ? QKeySequence() : key);
}

void EditMenu::HistoryCommandsChanged(bool undoEnabled, bool redoEnabled) {
    undoAction_->setEnabled(undoEnabled);
    redoAction_->setEnabled(redoEnabled);
}

void EditMenu::Run(const std::function<Status(Document&)>& command) {
    // A command refused while busy is dropped silently: nothing reaches Report.
    if (window_.Busy()) return;
    // Report receives the Status of every command that ran, whether it succeeded or failed.
    window_.Report(command(window_.Doc()));
}

void EditMenu::Undo() {
    Run([](Document& doc) { return doc.undo(); });
}

void EditMenu::Redo() {
    Run([](Document& doc) { return doc.redo(); });
}

void EditMenu::Swap() {
    Run([](Document& doc) { return doc.Swap(); });
}

void EditMenu::RotateLeft() {
    Run([](Document& doc) { return doc.RotateLeft(); });
}

void EditMenu::RotateRight() {
    Run([](Document& doc) { return doc.RotateRight(); });
}

void EditMenu::AutomaticContrast() {
    Run([](Document& doc) { return doc.AutomaticContrast(); });
}

void EditMenu::InvertImages() {
    Run([](Document& doc) { return doc.InvertImages(); });
}

}  // namespace bv::ui
