#include "ui/menus/menu_action.h"

#include <QAction>
#include <QMenu>

namespace bv::ui {

QAction* AddMenuAction(QMenu* menu, const QString& text, const QKeySequence& key,
                       std::function<void()> slot) {
    QAction* action = menu->addAction(text);
    if (!key.isEmpty()) action->setShortcut(key);
    QObject::connect(action, &QAction::triggered, menu, [slot = std::move(slot)] { slot(); });
    return action;
}

}  // namespace bv::ui
