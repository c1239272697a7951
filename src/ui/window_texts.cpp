#include "ui/window_texts.h"

#include <QFile>
#include <QHash>
#include <QStringDecoder>
#include <string>
#include <vector>

#include "styles/catalogue.h"

// The tables are built into the UI library, a static library: its resources
// are registered by name before the first read.
static void InitLanguageResources() {
    Q_INIT_RESOURCE(language_tables);
}

namespace bv::ui {

namespace {

constexpr const char* kEnglish = "English";
// Far more than any table needs: a wrong resource costs nothing.
constexpr qint64 kMaxTableBytes = 4 << 20;

// A language name is a plain word; anything else names no resource.
bool PlainName(const QString& language) {
    if (language.isEmpty()) return false;
    for (const QChar c : language)
        if (!c.isLetter()) return false;
    return true;
}

// A resource's text: UTF-8 with an optional byte-order mark, split into
// lines (LF or CR LF). Nothing when it is missing or not UTF-8.
std::optional<QStringList> ReadLines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxTableBytes) return std::nullopt;
    QByteArray bytes = file.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError()) return std::nullopt;
    QStringList lines = text.split('\n');
    // A final line end closes the last row, it does not open one more.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    for (QString& line : lines)
        if (line.endsWith('\r')) line.chop(1);
    return lines;
}

QString TablePath(const QString& language) {
    return ":/lang/" + language + ".txt";
}

struct State {
    LanguageTable table;
    QString language = kEnglish;
    QHash<QString, QString> extras;
};

State& Current() {
    static State state = [] {
        InitLanguageResources();
        State s;
        std::optional<LanguageTable> english = ReadLanguageTable(kEnglish);
        s.table = english ? std::move(*english) : CatalogueEnglishRows();
        return s;
    }();
    return state;
}

// Reads "key=text" lines; a missing table leaves no extras, so every extra
// text shows in English.
QHash<QString, QString> ReadExtras(const QString& language) {
    QHash<QString, QString> extras;
    const std::optional<QStringList> lines = ReadLines(":/lang/extra/" + language + ".txt");
    if (!lines) return extras;
    for (const QString& line : *lines) {
        const qsizetype equals = line.indexOf('=');
        if (equals <= 0 || line.startsWith('#')) continue;
        extras.insert(line.left(equals), line.mid(equals + 1));
    }
    return extras;
}

}  // namespace

const LanguageTable& Texts() {
    return Current().table;
}

QString TextsLanguage() {
    return Current().language;
}

std::optional<LanguageTable> ReadLanguageTable(const QString& language) {
    if (!PlainName(language)) return std::nullopt;
    const std::optional<QStringList> lines = ReadLines(TablePath(language));
    if (!lines) return std::nullopt;
    std::vector<std::string> rows;
    rows.reserve(static_cast<size_t>(lines->size()));
    for (const QString& line : *lines) rows.push_back(line.toStdString());
    return LanguageTable(std::move(rows));
}

bool UseLanguage(const QString& language) {
    std::optional<LanguageTable> table = ReadLanguageTable(language);
    if (!table) return false;
    State& state = Current();
    // The table object stays where it is: the session keeps a reference to it.
    state.table = std::move(*table);
    state.language = language;
    state.extras = ReadExtras(language);
    return true;
}

QString Text(int row) {
    return QString::fromStdString(Texts().Row(row));
}

QString ExtraText(const char* key, const char* english) {
    const QHash<QString, QString>& extras = Current().extras;
    const auto found = extras.constFind(QString::fromLatin1(key));
    return found != extras.constEnd() ? *found : QString::fromUtf8(english);
}

QString DialogFilter(const QString& row) {
    const qsizetype bar = row.indexOf('|');
    if (bar < 0) return row.trimmed();
    const QString description = row.left(bar).trimmed();
    const QString pattern = row.mid(bar + 1).trimmed();
    // The dialogs read the patterns from the parentheses.
    if (description.contains("(" + pattern + ")")) return description;
    return description + " (" + pattern + ")";
}

QString DonationText(const QString& language) {
    static const QStringList kOwnText = {"French",    "Polish",   "Italian", "Spanish",
                                         "Hungarian", "Japanese", "Hangul"};
    const bool own = kOwnText.contains(language);
    for (const QString& name : {own ? language : QString(kEnglish), QString(kEnglish)}) {
        QFile file(":/lang/donation/" + name + ".txt");
        if (file.open(QIODevice::ReadOnly)) return QString::fromUtf8(file.readAll());
    }
    return {};
}

}  // namespace bv::ui
