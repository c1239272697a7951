#pragma once
// One entry of a menu: its text, its key and what it does.

#include <QKeySequence>
#include <QString>
#include <functional>

class QAction;
class QMenu;

namespace bv::ui {

QAction* AddMenuAction(QMenu* menu, const QString& text, const QKeySequence& key,
                       std::function<void()> slot);

}  // namespace bv::ui
