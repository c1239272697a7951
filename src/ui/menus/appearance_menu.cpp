/*
 * Builds the Appearance submenu: one checkable entry per window style, held in an exclusive
 * QActionGroup so that only one shows a mark. Choosing an entry asks the main window to switch to
 * that style. CheckCurrentStyle sets the marks again from the style number stored in each action,
 * which also undoes a click that was refused.
 */
#include "ui/menus/appearance_menu.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

#include "document/settings_file.h"
#include "ui/main_window.h"
#include "ui/menus/menu_action.h"
#include "ui/window_style.h"
#include "ui/window_texts.h"

namespace bv::ui {

AppearanceMenu::AppearanceMenu(MainWindow& window, QMenu* parent)
    : menu_(parent->addMenu(QString())) {
    QMenu* menu = menu_;
    auto* styles = new QActionGroup(menu);
    for (int style : {kCharcoalWindowStyle, kSlateWindowStyle, kObsidianWindowStyle}) {
        QAction* action =
            AddMenuAction(menu, WindowStyleMenuName(style), {}, [this, &window, style] {
                // Refused while busy: the mark goes back.
                if (window.Busy()) return CheckCurrentStyle(window.WindowStyle());
                window.SetWindowStyle(style);
            });
        action->setCheckable(true);
        // The style number that CheckCurrentStyle compares against, so the marks never depend on
        // the entries' texts.
        action->setData(style);
        action->setObjectName(QString("style%1Action").arg(WindowStyleMenuName(style)));
        styles->addAction(action);
        styleActions_.push_back(action);
    }
    ApplyTexts();
}

void AppearanceMenu::ApplyTexts() {
    menu_->setTitle(ExtraText("main.appearance", "Appearance"));
}

void AppearanceMenu::CheckCurrentStyle(int style) {
    // With style set to the slate style, only the entry whose data equals it is checked and every
    // other entry is cleared.
    for (QAction* action : styleActions_) action->setChecked(action->data().toInt() == style);
}

}  // namespace bv::ui
