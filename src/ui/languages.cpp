#include "ui/languages.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <algorithm>

#include "document/settings_file.h"
#include "ui/window_texts.h"

namespace bv::ui {

namespace {

// Qt's translations of its standard dialogs (file, colour, font, print,
// message-box buttons): one at a time, the chosen language's.
void UseQtTranslation(const LanguageEntry* entry) {
    static QTranslator translator;
    if (!translator.isEmpty()) QCoreApplication::removeTranslator(&translator);
    if (!entry) return;
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (const char* locale : entry->qtLocales) {
        if (!locale) break;
        // Only the exact file: the loader would otherwise fall back on other files.
        const QString file = folder + "/qtbase_" + locale + ".qm";
        if (QFileInfo::exists(file) && translator.load(file)) {
            QCoreApplication::installTranslator(&translator);
            return;
        }
    }
}

}  // namespace

const std::array<LanguageEntry, kLanguageCount>& LanguageEntries() {
    static const std::array<LanguageEntry, kLanguageCount> kEntries = {{
        {"Chinese", "中文(&J)", {"zh_CN", "zh_TW"}},
        {"Afrikaans", "&Afrikaans", {nullptr, nullptr}},
        {kArabicLanguage, "العربية(&Z)", {"ar", nullptr}},
        {"Czech", "Č&eský", {"cs", nullptr}},
        {"Danish", "&Dansk", {"da", nullptr}},
        {"German", "De&utsch", {"de", nullptr}},
        {"Greek", "Ελληνικά", {"el", nullptr}},
        {kEnglishLanguage, "E&nglish", {nullptr, nullptr}},
        {"Spanish", "E&spañol", {"es", nullptr}},
        {"French", "&Français", {"fr", nullptr}},
        {"Italian", "&Italiano", {"it", nullptr}},
        {"Japanese", "日本語(&Y)", {"ja", nullptr}},
        {"Hangul", "한국어/조선말(&X)", {"ko", nullptr}},
        {"Latvian", "&Latviešu valoda", {"lv", nullptr}},
        {"Hungarian", "&Magyar", {"hu", nullptr}},
        {"Dutch", "Nede&rlands", {"nl", nullptr}},
        {"Polish", "&Polski", {"pl", nullptr}},
        // Brazilian where no European Portuguese translation is installed.
        {"Portuguese", "P&ortuguês", {"pt_PT", "pt_BR"}},
        {"Romanian", "Română", {"ro", nullptr}},
        {"Russian", "Русский", {"ru", nullptr}},
        {"Serbian", "Ser&bian", {"sr", nullptr}},
        {"Slovenian", "Slovenian", {"sl", nullptr}},
        {"Finnish", "Suomen", {"fi", nullptr}},
        {"Swedish", "S&venska", {"sv", nullptr}},
        {"Turkish", "&Türkçe", {"tr", nullptr}},
    }};
    return kEntries;
}

const LanguageEntry* FindLanguage(const QString& name) {
    const auto& entries = LanguageEntries();
    const auto found = std::find_if(entries.begin(), entries.end(), [&name](const auto& entry) {
        return name == QLatin1String(entry.name);
    });
    return found != entries.end() ? &*found : nullptr;
}

Qt::LayoutDirection ReadingDirection(const QString& language) {
    return language == QLatin1String(kArabicLanguage) ? Qt::RightToLeft : Qt::LeftToRight;
}

bool ApplyLanguageTable(const QString& language) {
    if (!UseLanguage(language)) return false;
    QGuiApplication::setLayoutDirection(ReadingDirection(language));
    UseQtTranslation(FindLanguage(language));
    // The application passes the event on to every window, and each window to
    // its children; delivered now, so that the texts are in place on return.
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(QCoreApplication::instance(), &change);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    return true;
}

QString DefaultLanguageFromLocale() {
    return QString::fromStdString(DefaultLanguageFromEnvironment());
}

}  // namespace bv::ui
