#include "ui/window_texts.h"

#include <QFile>
#include <QHash>

#include "app/asset_store.h"
#include "app/language_table.h"
#include "styles/catalogue.h"

namespace bv::ui {

namespace {

LanguageTable& Current() {
    static LanguageTable table = [] {
        Result<LanguageTable> english = LoadLanguageTable(FindAssetFolder() + "/lang/English.txt");
        return english.ok() ? std::move(english.value()) : CatalogueEnglishRows();
    }();
    return table;
}

QHash<QString, QString>& Extras() {
    static QHash<QString, QString> extras;
    return extras;
}

// Reads "key=text" lines; an unreadable or missing file leaves no extras, so
// every extra text shows in English.
QHash<QString, QString> LoadExtras(const QString& path) {
    QHash<QString, QString> extras;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return extras;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        QString line = QString::fromUtf8(raw);
        if (line.endsWith('\r')) line.chop(1);
        const qsizetype equals = line.indexOf('=');
        if (equals <= 0 || line.startsWith('#')) continue;
        extras.insert(line.left(equals), line.mid(equals + 1));
    }
    return extras;
}

}  // namespace

const LanguageTable& Texts() {
    return Current();
}

bool UseLanguage(const QString& language) {
    if (language.isEmpty() || language.contains('/')) return false;
    Result<LanguageTable> table =
        LoadLanguageTable(FindAssetFolder() + "/lang/" + language.toStdString() + ".txt");
    if (!table.ok()) return false;
    Current() = std::move(table.value());
    Extras() =
        LoadExtras(QString::fromStdString(FindAssetFolder()) + "/lang/extra/" + language + ".txt");
    return true;
}

QString Text(int row) {
    return QString::fromStdString(Texts().Row(row));
}

QString ExtraText(const char* key, const char* english) {
    const auto found = Extras().constFind(QString::fromLatin1(key));
    return found != Extras().constEnd() ? *found : QString::fromUtf8(english);
}

}  // namespace bv::ui
