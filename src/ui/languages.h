#pragma once
// The languages of the windows: their names (as the settings file stores
// them), their menu captions, and applying one to every window at once.

#include <QString>
#include <Qt>
#include <array>

namespace bv::ui {

struct LanguageEntry {
    const char* name;     // the language's table, also what the settings file stores
    const char* caption;  // its entry in the language menu
    // Qt's own translations for the standard dialogs, the first that exists;
    // none for a language Qt does not translate.
    std::array<const char*, 2> qtLocales;
};

inline constexpr int kLanguageCount = 25;
inline constexpr const char* kEnglishLanguage = "English";
// The language read from right to left.
inline constexpr const char* kArabicLanguage = "Arab";

// The languages in the order of their menu.
const std::array<LanguageEntry, kLanguageCount>& LanguageEntries();
// The entry of a language name, compared exactly; null for an unknown name.
const LanguageEntry* FindLanguage(const QString& name);

Qt::LayoutDirection ReadingDirection(const QString& language);

// Rewrites every window's texts from a language's table: the table and its
// extra texts are put in use, the application takes the language's reading
// direction, Qt's standard dialogs its translation, and every window gets
// QEvent::LanguageChange before this returns. False, and nothing changes,
// for a name without a table.
bool ApplyLanguageTable(const QString& language);

// The language for the user's locale (LC_ALL, LC_MESSAGES, LANG: "fr_FR.UTF-8"
// gives "French"); English for a locale without a table of its own.
QString DefaultLanguageFromLocale();

}  // namespace bv::ui
