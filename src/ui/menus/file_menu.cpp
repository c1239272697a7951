/*
 * Builds the File drop-down of the main window: open, save, print and, after a separator, quit.
 * Each entry takes its text from a language row, so ApplyTexts can relabel it later. The save
 * entry is kept so that its shortcut can be handed to another holder. The menu belongs to the
 * window through its Qt parent.
 */
#include "ui/menus/file_menu.h"

#include <QAction>
#include <QMenu>

#include "ui/file_commands.h"
#include "ui/main_window.h"
#include "ui/menus/menu_action.h"
#include "ui/print_window.h"
#include "ui/window_texts.h"

namespace bv::ui {

namespace {
// The first entry widens the drop-down.
constexpr int kFileMenuPadding = 50;
}  // namespace

FileMenu::FileMenu(MainWindow& window, FileCommands& files) : menu_(new QMenu(&window)) {
    QAction* open =
        AddMenuAction(menu_, text_row::kOpen, QKeySequence("Ctrl+O"), [&files] { files.Open(); });
    open->setObjectName("openAction");
    SetTextPadding(open, kFileMenuPadding);
    saveAction_ =
        AddMenuAction(menu_, text_row::kSaveAs, QKeySequence::Save, [&files] { files.Save(); });
    saveAction_->setObjectName("saveAction");
    AddMenuAction(menu_, text_row::kPrintMenu, QKeySequence::Print, [&window] {
        if (!window.Busy()) Q_EMIT window.ToolWindowAsked(ToolWindow::Print);
    })->setObjectName("printAction");
    menu_->addSeparator();
    AddMenuAction(menu_, text_row::kQuit, QKeySequence("Ctrl+Q"), [&window] { window.close(); });
    ApplyTexts();
}

void FileMenu::ApplyTexts() {
    // The leading & makes the title's first letter its Alt mnemonic.
    menu_->setTitle("&" + Text(text_row::kFileMenu));
    ApplyRowTexts(menu_);
}

}  // namespace bv::ui
