/*
 * Fills the language submenu from the language table: one checkable entry per language, all in one
 * exclusive action group, each entry's data holding the language name used to find it again.
 * Choosing an entry calls Select, which applies the table, records the current language, checks
 * its entry and emits LanguageApplied. A failed choice puts the check mark back on the current
 * language.
 */
#include "ui/menus/language_menu.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

#include "ui/languages.h"
#include "ui/window_texts.h"

namespace bv::ui {

LanguageMenu::LanguageMenu(QMenu* parent) : QObject(parent), menu_(parent->addMenu(QString())) {
    menu_->setObjectName("languageMenu");
    auto* group = new QActionGroup(menu_);
    for (const LanguageEntry& entry : LanguageEntries()) {
        const QString name = QString::fromLatin1(entry.name);
        QAction* action = menu_->addAction(QString::fromUtf8(entry.caption));
        action->setCheckable(true);
        action->setData(name);
        action->setObjectName("language" + name + "Action");
        group->addAction(action);
        connect(action, &QAction::triggered, this, [this, name] {
            // Refused when the table cannot be read: the mark goes back.
            if (!Select(name)) CheckEntry(current_);
        });
        entries_.push_back(action);
    }
    ApplyTexts();
}

QAction* LanguageMenu::Entry(const QString& language) const {
    for (QAction* action : entries_)
        if (action->data().toString() == language) return action;
    return nullptr;
}

bool LanguageMenu::Select(const QString& language) {
    if (!FindLanguage(language) || !ApplyLanguageTable(language)) return false;
    current_ = language;
    CheckEntry(language);
    Q_EMIT LanguageApplied();
    return true;
}

bool LanguageMenu::ApplyCurrentLanguage() {
    // An unknown or empty current name returns false before Select is reached, leaving texts and
    // marks as they are.
    if (!FindLanguage(current_)) return false;
    return Select(current_);
}

void LanguageMenu::CheckEntry(const QString& language) {
    for (QAction* action : entries_) action->setChecked(action->data().toString() == language);
}

void LanguageMenu::ApplyTexts() {
    menu_->setTitle(Text(text_row::kChangeLanguage));
}

}  // namespace bv::ui
