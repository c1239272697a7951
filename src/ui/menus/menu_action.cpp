/*
 * Adds menu entries and stores two dynamic properties on each action: the language row and the
 * trailing padding its text was built from. ApplyRowTexts uses them to rebuild every row-based
 * text after a language change. Entries made from plain text carry no row property and are left
 * alone.
 */
#include "ui/menus/menu_action.h"

#include <QAction>
#include <QMenu>

#include "ui/window_texts.h"

namespace bv::ui {

namespace {
constexpr const char* kRowProperty = "bvTextRow";
constexpr const char* kPaddingProperty = "bvTextPadding";

QString RowText(const QAction* action) {
    const int padding = action->property(kPaddingProperty).toInt();
    // An unset padding reads as 0; a row text Open with padding 50 becomes Open followed by 50
    // spaces.
    return Text(action->property(kRowProperty).toInt()) + QString(padding, ' ');
}
}  // namespace

QAction* AddMenuAction(QMenu* menu, const QString& text, const QKeySequence& key,
                       std::function<void()> slot) {
    QAction* action = menu->addAction(text);
    if (!key.isEmpty()) action->setShortcut(key);
    QObject::connect(action, &QAction::triggered, menu, [slot = std::move(slot)] { slot(); });
    return action;
}

QAction* AddMenuAction(QMenu* menu, int row, const QKeySequence& key, std::function<void()> slot) {
    QAction* action = AddMenuAction(menu, Text(row), key, std::move(slot));
    action->setProperty(kRowProperty, row);
    return action;
}

void SetTextPadding(QAction* action, int spaces) {
    action->setProperty(kPaddingProperty, spaces);
    if (action->property(kRowProperty).isValid()) action->setText(RowText(action));
}

void ApplyRowTexts(QMenu* menu) {
    for (QAction* action : menu->actions())
        if (action->property(kRowProperty).isValid()) action->setText(RowText(action));
}

}  // namespace bv::ui
