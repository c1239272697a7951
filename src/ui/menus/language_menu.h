#pragma once
// The language menu of the Help menu: one entry per language, one radio
// group, the current language checked. It holds the current language of the
// main window, which the settings file stores.

#include <QObject>
#include <QString>
#include <vector>

class QAction;
class QMenu;

namespace bv::ui {

class LanguageMenu : public QObject {
    Q_OBJECT
  public:
    // Adds the menu to parent.
    explicit LanguageMenu(QMenu* parent);

    QMenu* Menu() const { return menu_; }
    // The entry of a language; null for an unknown name.
    QAction* Entry(const QString& language) const;

    // The current language: empty until one is set or applied.
    const QString& Current() const { return current_; }
    // Sets the current language without applying it (the settings file's).
    void SetCurrent(const QString& language) { current_ = language; }
    // The selector of a language (its menu entry): the language becomes the
    // current one, its table is applied and its entry checked. False, and
    // nothing changes, for a language without a table.
    bool Select(const QString& language);
    // Applies the current language and checks its entry. A name that is no
    // language applies nothing: the windows keep their texts.
    bool ApplyCurrentLanguage();

    void ApplyTexts();

  Q_SIGNALS:
    // A language was applied: every window has its texts.
    void LanguageApplied();

  private:
    void CheckEntry(const QString& language);

    QMenu* menu_;
    std::vector<QAction*> entries_;
    QString current_;
};

}  // namespace bv::ui
