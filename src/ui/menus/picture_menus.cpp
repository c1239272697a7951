/*
 * Connects the context-menu requests of the source and result panels to short menus built on the
 * stack for each request. Their texts therefore always come from the language in use, and nothing
 * is kept between requests. exec blocks until the menu closes, after which the menu is destroyed;
 * a busy window shows no menu at all.
 */
#include "ui/menus/picture_menus.h"

#include <QMenu>

#include "ui/file_commands.h"
#include "ui/main_window.h"
#include "ui/menus/edit_menu.h"
#include "ui/picture_panels.h"
#include "ui/window_texts.h"

namespace bv::ui {

namespace {
// The first entry of the source's menu widens it.
constexpr int kOpenEntryPadding = 30;
}  // namespace

void ConnectPictureMenus(MainWindow& window, FileCommands& files, EditMenu& edit) {
    PicturePanels* panels = window.Panels();
    QObject::connect(panels->SourcePanel(), &PicturePanel::ContextMenuAsked, &window,
                     [&window, &files](QPoint at) {
                         if (window.Busy()) return;
                         QMenu menu(&window);
                         // Only the open entry is padded, which widens the whole menu.
                         menu.addAction(Text(text_row::kOpen) + QString(kOpenEntryPadding, ' '),
                                        &window, [&files] { files.Open(); });
                         menu.addAction(Text(text_row::kPaste), &window,
                                        [&files] { files.Paste(); });
                         menu.exec(at);
                     });
    // The result menu also needs the edit menu for its swap entry.
    QObject::connect(
        panels->ResultPanel(), &PicturePanel::ContextMenuAsked, &window,
        [&window, &files, &edit](QPoint at) {
            if (window.Busy()) return;
            QMenu menu(&window);
            menu.addAction(Text(text_row::kSaveAs), &window, [&files] { files.Save(); });
            menu.addAction(Text(text_row::kCopy), &window, [&files] { files.Copy(); });
            menu.addAction(Text(text_row::kUseDrawingAsSource), &window, [&edit] { edit.Swap(); });
            menu.exec(at);
        });
}

}  // namespace bv::ui
