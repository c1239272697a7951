#include "ui/menus/file_menu.h"

#include <QAction>
#include <QMenu>

#include "ui/file_commands.h"
#include "ui/main_window.h"
#include "ui/menus/menu_action.h"
#include "ui/print_window.h"
#include "ui/window_texts.h"

namespace bv::ui {

FileMenu::FileMenu(MainWindow& window, FileCommands& files)
    : menu_(new QMenu("&" + Text(text_row::kFileMenu), &window)) {
    AddMenuAction(menu_, Text(text_row::kOpen), QKeySequence("Ctrl+O"), [&files] {
        files.Open();
    })->setObjectName("openAction");
    saveAction_ = AddMenuAction(menu_, Text(text_row::kSaveAs), QKeySequence::Save,
                                [&files] { files.Save(); });
    saveAction_->setObjectName("saveAction");
    AddMenuAction(menu_, Text(text_row::kPrintMenu), QKeySequence::Print, [&window] {
        if (!window.Busy()) Q_EMIT window.ToolWindowAsked(ToolWindow::Print);
    })->setObjectName("printAction");
    menu_->addSeparator();
    AddMenuAction(menu_, Text(text_row::kQuit), QKeySequence("Ctrl+Q"),
                  [&window] { window.close(); });
}

}  // namespace bv::ui
