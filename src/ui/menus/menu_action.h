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
// An entry whose text is a language row: set now, and again by
// ApplyRowTexts whenever the language changes.
QAction* AddMenuAction(QMenu* menu, int row, const QKeySequence& key, std::function<void()> slot);
// The entry's text is followed by this many spaces, which widens its menu.
void SetTextPadding(QAction* action, int spaces);
// The texts of menu's entries that were made from a language row, from the table in use.
void ApplyRowTexts(QMenu* menu);

}  // namespace bv::ui
