// The languages of the windows: every table, every window's texts in every
// language, the reading direction, the choice from the locale, the language
// kept in the settings file, and a glyph for every character of every table.

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSet>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTextLayout>
#include <algorithm>
#include <cstdlib>

#include "app/language_table.h"
#include "document/settings_file.h"
#include "ui/languages.h"
#include "ui/menus/help_menu.h"
#include "ui/menus/language_menu.h"
#include "ui/startup.h"
#include "ui/window_texts.h"
#include "ui_fixture.h"

using namespace bv;
using namespace bv::ui;
using namespace bv::uitest;

namespace {

// Names are read as Latin-1, while captions are read as UTF-8 where they are compared.
QString Name(const LanguageEntry& entry) {
    return QString::fromLatin1(entry.name);
}

// The four named tables have their own row counts. Every other table must have exactly the English
// row count.
int ExpectedRows(const QString& language) {
    if (language == "Dutch") return 237;
    if (language == "Romanian") return 238;
    if (language == "Arab") return 240;
    if (language == "Danish") return 243;
    return kEnglishRowCount;
}

// A text as the user reads it: without accelerator marks and the blanks around it.
QString Shown(QString text) {
    // For example " &Open " becomes "Open". A literal ampersand in a text is dropped too.
    return text.remove('&').trimmed();
}

// Every text a window and its children show: titles, labels, buttons, hints,
// list items, menu entries and tool-bar actions.
QSet<QString> ShownTexts(QWidget& window) {
    // findChildren searches recursively but leaves out the window itself, so the window is
    // appended to the list by hand.
    QSet<QString> texts;
    QList<QWidget*> widgets = window.findChildren<QWidget*>();
    widgets << &window;
    for (QWidget* w : widgets) {
        texts << Shown(w->windowTitle()) << Shown(w->toolTip());
        if (auto* button = qobject_cast<QAbstractButton*>(w)) texts << Shown(button->text());
        if (auto* label = qobject_cast<QLabel*>(w)) texts << Shown(label->text());
        if (auto* group = qobject_cast<QGroupBox*>(w)) texts << Shown(group->title());
        if (auto* menu = qobject_cast<QMenu*>(w)) texts << Shown(menu->title());
        if (auto* spin = qobject_cast<QSpinBox*>(w)) texts << Shown(spin->prefix());
        if (auto* combo = qobject_cast<QComboBox*>(w))
            for (int i = 0; i < combo->count(); ++i) texts << Shown(combo->itemText(i));
        for (const QAction* action : w->actions())
            texts << Shown(action->text()) << Shown(action->toolTip());
    }
    // Widgets without a title or tool tip add an empty string, which is removed here so it cannot
    // match anything.
    texts.remove(QString());
    return texts;
}

// The English texts that must not show in a language: those of the rows it
// translates, less any text that the language itself uses for some row.
QSet<QString> UntranslatedEnglish(const LanguageTable& english, const LanguageTable& table) {
    // If English row 5 is "Open" and French row 5 is "Ouvrir", then "Open" becomes forbidden for
    // French. Rows where both texts are equal, or where the English text is empty, add nothing.
    // Subtracting the used texts keeps an English word allowed when the language itself uses that
    // same text on some row.
    QSet<QString> forbidden;
    QSet<QString> used;
    for (int row = 0; row < kEnglishRowCount; ++row) {
        const QString e = Shown(QString::fromStdString(english.Row(row)));
        const QString t = Shown(QString::fromStdString(table.Row(row)));
        used << t;
        if (!e.isEmpty() && e != t) forbidden << e;
    }
    return forbidden - used;
}

// A language's extra texts (our own texts without a row), by key.
QHash<QString, QString> ExtraTexts(const QString& language) {
    // Reads a Qt resource, and a missing file gives an empty hash. Each line is split at its first
    // '='. Lines with no '=' or with '=' in the first place are skipped. Only the value goes
    // through Shown, not the key.
    QHash<QString, QString> texts;
    QFile file(":/lang/extra/" + language + ".txt");
    if (!file.open(QIODevice::ReadOnly)) return texts;
    for (const QString& line : QString::fromUtf8(file.readAll()).split('\n')) {
        const qsizetype equals = line.indexOf('=');
        if (equals > 0) texts.insert(line.left(equals), Shown(line.mid(equals + 1)));
    }
    return texts;
}

// The same for the extra texts: English ones the language translates.
QSet<QString> UntranslatedExtras(const QString& language) {
    // Applies the same rule as for the rows, matched by key. An English value is forbidden when
    // the language has a different text under that key, unless the language uses that text for
    // some key of its own.
    const QHash<QString, QString> english = ExtraTexts(kEnglishLanguage);
    const QHash<QString, QString> translated = ExtraTexts(language);
    QSet<QString> forbidden;
    for (auto it = translated.begin(); it != translated.end(); ++it)
        if (!english.value(it.key()).isEmpty() && english.value(it.key()) != it.value())
            forbidden << english.value(it.key());
    for (const QString& text : translated) forbidden.remove(text);
    return forbidden;
}

// The language menu's action for a language name, or null if there is none; the tests check for
// null.
QAction* Entry(Program& p, const QString& language) {
    return p.window.Help().Languages().Entry(language);
}

// Sets an environment variable for the life of the object.
class ScopedEnv {
  public:
    // The old value is copied into a std::string because the storage getenv returns may change
    // after setenv. setenv and unsetenv are POSIX calls.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old, hadOld_ = true;
        setenv(name, value, 1);
    }
    ~ScopedEnv() {
        if (hadOld_)
            setenv(name_, old_.c_str(), 1);
        else
            unsetenv(name_);
    }

  private:
    // Only the pointer is kept, so the name must outlive the object. Every caller passes a string
    // literal.
    const char* name_;
    std::string old_;
    bool hadOld_ = false;
};

}  // namespace

// Several tests switch the global language. The cleanup slot puts English back between them.
class LanguagesTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void cleanup();
    void EveryTableLoadsWithItsRowCount();
    void EveryWindowTextChangesWithTheLanguage();
    void ArabicMirrorsTheWindowsAndOthersRestore();
    void QtDialogsSpeakTheLanguage();
    void TheLocaleChoosesTheLanguage();
    void ParametersWindowStaysOpenWithTheNewTexts();
    void TheLanguageRoundTripsThroughTheSettingsFile();
    void EveryCharacterOfEveryTableHasAGlyph();
};

// QtTest runs cleanup after every test function, so each test starts from English whatever
// language the previous one left.
void LanguagesTest::cleanup() {
    // The next tests read the English texts.
    QVERIFY(ApplyLanguageTable(kEnglishLanguage));
}

void LanguagesTest::EveryTableLoadsWithItsRowCount() {
    // Exactly 25 languages are listed, and each must load with its expected row count and no
    // carriage returns.
    QCOMPARE(LanguageEntries().size(), size_t{25});
    for (const LanguageEntry& entry : LanguageEntries()) {
        const std::optional<LanguageTable> table = ReadLanguageTable(Name(entry));
        QVERIFY2(table, entry.name);
        QVERIFY2(table->size() == ExpectedRows(Name(entry)), entry.name);
        // Rows keep their trailing blanks but not the line ends.
        for (int row = 0; row < table->size(); ++row)
            QVERIFY2(!QString::fromStdString(table->Row(row)).contains('\r'), entry.name);
    }
    // A row past the end of a shorter table reads empty.
    QVERIFY(UseLanguage("Dutch"));
    QCOMPARE(TextsLanguage(), QString("Dutch"));
    // Dutch has 237 rows, so row 236 is its last text and every row from 237 up to the English
    // count reads empty.
    QVERIFY(!Text(236).isEmpty());
    for (int row = 237; row < kEnglishRowCount; ++row) QVERIFY(Text(row).isEmpty());
    // Names that are no table: the texts stay.
    for (const char* name : {"Klingon", "../lang/English", "", "English.txt"}) {
        QVERIFY2(!ReadLanguageTable(name), name);
        QVERIFY2(!UseLanguage(name), name);
    }
    QCOMPARE(TextsLanguage(), QString("Dutch"));
    QVERIFY(UseLanguage(kEnglishLanguage));
    QCOMPARE(Text(text_row::kOpen), QString("Open a picture"));
    // DialogFilter turns the "name|*.ext" form of a table row into Qt's "name (*.ext)" form; the
    // French example shows the same for accented text.
    QCOMPARE(DialogFilter(Text(text_row::kParameterFilesFilter)),
             QString("Brushvale parameter files (*.bvp)"));
    QCOMPARE(DialogFilter("Fichiers de paramètres|*.bvp"),
             QString("Fichiers de paramètres (*.bvp)"));

    // The donation text: seven languages have their own, Hangul the Korean one.
    const QString englishDonation = DonationText(kEnglishLanguage);
    QVERIFY(!englishDonation.isEmpty());
    for (const char* own : {"French", "Polish", "Italian", "Spanish", "Hungarian", "Japanese"})
        QVERIFY2(!DonationText(own).isEmpty() && DonationText(own) != englishDonation, own);
    // At least one character of the Hangul text must fall in the Hangul syllables block, U+AC00 to
    // U+D7A3.
    const QString korean = DonationText("Hangul");
    QVERIFY(std::any_of(korean.begin(), korean.end(),
                        [](QChar c) { return c.unicode() >= 0xAC00 && c.unicode() <= 0xD7A3; }));
    // These names, an unknown one included, must get the English donation text.
    for (const char* other : {"German", "Arab", "Slovenian", "Klingon"})
        QCOMPARE(DonationText(other), englishDonation);
}

// For every language, triggering its menu entry must make it current, check the entry, and replace
// the texts of the main and parameters windows.
void LanguagesTest::EveryWindowTextChangesWithTheLanguage() {
    Program p;
    p.Parameters()->ShowNextToMain();
    const LanguageTable english = *ReadLanguageTable(kEnglishLanguage);
    for (const LanguageEntry& entry : LanguageEntries()) {
        const QString language = Name(entry);
        QAction* action = Entry(p, language);
        QVERIFY2(action, entry.name);
        QCOMPARE(action->text(), QString::fromUtf8(entry.caption));
        action->trigger();
        QCOMPARE(p.window.Help().Languages().Current(), language);
        QVERIFY2(action->isChecked(), entry.name);
        const LanguageTable table = *ReadLanguageTable(language);
        const auto row = [&table](int r) { return QString::fromStdString(table.Row(r)); };
        // Some texts by their place, with the run of spaces that widens the menus.
        QCOMPARE(p.window.menuBar()->actions().first()->text(), "&" + row(text_row::kFileMenu));
        QCOMPARE(p.Action("openAction")->text(), row(text_row::kOpen) + QString(50, ' '));
        QCOMPARE(p.Action("undoAction")->text(), row(text_row::kUndo) + QString(75, ' '));
        QCOMPARE(p.Parameters()->windowTitle(), row(text_row::kDrawingParameters));
        // No English text is left where the language has its own.
        const QSet<QString> forbidden =
            UntranslatedEnglish(english, table) + UntranslatedExtras(language);
        for (QWidget* window :
             {static_cast<QWidget*>(&p.window), static_cast<QWidget*>(p.Parameters())}) {
            // Intersects what the window shows with the forbidden texts. Any left over are listed
            // in the failure message, joined by " | ".
            const QSet<QString> left = ShownTexts(*window) & forbidden;
            QVERIFY2(
                left.isEmpty(),
                qPrintable(language + " still shows: " + QStringList(left.values()).join(" | ")));
        }
    }
}

// The message box is created fresh on each call, so it shows the direction that new widgets take.
// The application's own direction must match as well.
void LanguagesTest::ArabicMirrorsTheWindowsAndOthersRestore() {
    Program p;
    p.Parameters()->ShowNextToMain();
    const auto direction = [&p](Qt::LayoutDirection expected) {
        QMessageBox box;
        for (const QWidget* w :
             {static_cast<const QWidget*>(&p.window), static_cast<const QWidget*>(p.Parameters()),
              static_cast<const QWidget*>(p.window.menuBar()),
              static_cast<const QWidget*>(p.window.Help().Menu()),
              static_cast<const QWidget*>(&box)})
            if (w->layoutDirection() != expected) return false;
        return QGuiApplication::layoutDirection() == expected;
    };
    QVERIFY(p.window.Help().Languages().Select("Arab"));
    QVERIFY(Entry(p, "Arab")->isChecked());
    QVERIFY(direction(Qt::RightToLeft));
    // Alternating with Arabic checks that each left-to-right language restores the direction and
    // that Arabic mirrors it again.
    for (const char* other : {"German", "English", "Chinese"}) {
        QVERIFY(p.window.Help().Languages().Select(other));
        QVERIFY2(direction(Qt::LeftToRight), other);
        QVERIFY(p.window.Help().Languages().Select("Arab"));
        QVERIFY(direction(Qt::RightToLeft));
    }
}

void LanguagesTest::QtDialogsSpeakTheLanguage() {
    Program p;
    // A new message box is built on each call, so the Cancel text comes from whatever Qt
    // translation is installed at that moment.
    const auto cancelText = [] {
        QMessageBox box;
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        return Shown(box.button(QMessageBox::Cancel)->text());
    };
    QCOMPARE(cancelText(), QString("Cancel"));
    struct Case {
        const char* language;
        const char* cancel;
    };
    for (const Case& c : {Case{"German", "Abbrechen"}, Case{"French", "Annuler"},
                          Case{"Russian", "Отмена"}, Case{"Japanese", "キャンセル"}}) {
        QVERIFY(p.window.Help().Languages().Select(c.language));
        QCOMPARE(cancelText(), QString::fromUtf8(c.cancel));
    }
    // A language Qt does not translate shows Qt's English, not the last language's.
    QVERIFY(p.window.Help().Languages().Select("Afrikaans"));
    QCOMPARE(cancelText(), QString("Cancel"));
}

void LanguagesTest::TheLocaleChoosesTheLanguage() {
    struct Case {
        const char* locale;
        const char* language;
    };
    // Only the language part of the locale is expected to matter: de_AT gives German. sl_SI and
    // the C locale are both expected to give English.
    const Case cases[] = {
        {"sl_SI.UTF-8", "English"},    {"fr_FR.UTF-8", "French"}, {"de_AT.UTF-8", "German"},
        {"ar_EG.UTF-8", "Arab"},       {"ko_KR.UTF-8", "Hangul"}, {"zh_TW.UTF-8", "Chinese"},
        {"pt_BR.UTF-8", "Portuguese"}, {"C.UTF-8", "English"},
    };
    for (const Case& c : cases) {
        // The variable is restored at the end of each iteration, so one case's locale never
        // reaches the next.
        const ScopedEnv locale("LC_ALL", c.locale);
        QCOMPARE(DefaultLanguageFromLocale(), QString(c.language));
    }
    // A first start (no settings file) opens in the locale's language.
    const ScopedEnv noUpdateCheck("BRUSHVALE_NO_UPDATE_CHECK", "1");
    // Only the first two cases are started for real: one that falls back to English and one that
    // gives French.
    for (const Case& c : {cases[0], cases[1]}) {
        const ScopedEnv locale("LC_ALL", c.locale);
        QTemporaryDir dir;
        Program p;
        // The settings path lies in a new, empty temporary folder, so no settings file exists and
        // the start counts as a first start.
        StartupOnFirstIdle(p.window, dir.filePath("Brushvale.ini").toStdString(), "");
        QCOMPARE(p.window.Help().Languages().Current(), QString(c.language));
        QVERIFY(Entry(p, c.language)->isChecked());
        QCOMPARE(p.Action("saveAction")->text(),
                 QString::fromStdString(ReadLanguageTable(c.language)->Row(text_row::kSaveAs)));
    }
}

// Switching language while the window shows must hide and show it exactly once and keep its
// position, and it must come back with the new language's texts.
void LanguagesTest::ParametersWindowStaysOpenWithTheNewTexts() {
    Program p;
    ParametersWindow& w = *p.Parameters();
    w.ShowNextToMain();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QPoint place = w.pos();
    int hidden = 0;
    int shown = 0;
    struct Counter : QObject {
        int& hidden;
        int& shown;
        Counter(int& h, int& s) : hidden(h), shown(s) {}
        // Returning false lets the events still reach the window, so the filter only counts them.
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Hide) ++hidden;
            if (e->type() == QEvent::Show) ++shown;
            return false;
        }
    } counter(hidden, shown);
    w.installEventFilter(&counter);
    Entry(p, "French")->trigger();
    // The filter is removed straight after the switch, so later events are not counted into the
    // stack-held counters.
    w.removeEventFilter(&counter);
    QVERIFY(w.isVisible());
    QCOMPARE(hidden, 1);
    QCOMPARE(shown, 1);
    QCOMPARE(w.pos(), place);
    const LanguageTable french = *ReadLanguageTable("French");
    QCOMPARE(w.windowTitle(), QString::fromStdString(french.Row(text_row::kDrawingParameters)));
    QCOMPARE(w.findChild<QPushButton*>("drawButton")->text(),
             QString::fromStdString(french.Row(text_row::kDraw)));
    // A hidden window stays hidden.
    w.hide();
    // Switching language while the window is hidden must not show it.
    Entry(p, "German")->trigger();
    QVERIFY(!w.isVisible());
}

// With the C locale the default language is English, so any other language after a restart can
// only come from the settings file. The path's subfolder is never created by the test.
void LanguagesTest::TheLanguageRoundTripsThroughTheSettingsFile() {
    const ScopedEnv noUpdateCheck("BRUSHVALE_NO_UPDATE_CHECK", "1");
    const ScopedEnv locale("LC_ALL", "C.UTF-8");
    QTemporaryDir dir;
    const std::string path = dir.filePath("Brushvale/Brushvale.ini").toStdString();
    {
        Program p;
        p.window.SetSettings(DefaultSettings({10, 20, 900, 600}), path);
        Entry(p, "Russian")->trigger();
        // Closing the window is what writes the settings. Each block ends the Program before the
        // file is read.
        p.window.close();
    }
    QCOMPARE(ReadSettingsFile(path, {0, 0, 800, 600}, {}).settings.language,
             std::string("Russian"));
    {
        Program p;
        StartupOnFirstIdle(p.window, path, "");
        QCOMPARE(p.window.Help().Languages().Current(), QString("Russian"));
        QVERIFY(Entry(p, "Russian")->isChecked());
        // The first menu title is compared with row 0 of the Russian table.
        QCOMPARE(p.window.menuBar()->actions().first()->text(),
                 "&" + QString::fromStdString(ReadLanguageTable("Russian")->Row(0)));
        Entry(p, "Hangul")->trigger();
        p.window.close();
    }
    QCOMPARE(ReadSettingsFile(path, {0, 0, 800, 600}, {}).settings.language, std::string("Hangul"));
    // Hangul stays applied after the last window closes, and the next start expects the English
    // "&File".
    QVERIFY(ApplyLanguageTable(kEnglishLanguage));

    // A name that is no language applies nothing, and is kept.
    SettingsFile unknown = DefaultSettings({10, 20, 900, 600});
    // An unknown language in the file must leave English in effect with no entry checked, and
    // closing must write the name back unchanged.
    unknown.language = "Klingon";
    QVERIFY(WriteSettingsFile(path, unknown).ok());
    {
        Program p;
        StartupOnFirstIdle(p.window, path, "");
        QCOMPARE(p.window.menuBar()->actions().first()->text(), QString("&File"));
        for (const LanguageEntry& entry : LanguageEntries())
            QVERIFY(!Entry(p, Name(entry))->isChecked());
        p.window.close();
    }
    QCOMPARE(ReadSettingsFile(path, {0, 0, 800, 600}, {}).settings.language,
             std::string("Klingon"));
}

// Lays the text out in one line with the window's font, font fallback included. Any glyph index 0
// in any run counts as a missing character.
void LanguagesTest::EveryCharacterOfEveryTableHasAGlyph() {
    Program p;
    // The glyphs the text engine finds for a text in the window's font, with
    // the font fallback; glyph 0 is the empty box of a missing character.
    const auto missing = [&p](const QString& text) {
        QTextLayout layout(text, p.window.font());
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        for (const QGlyphRun& run : layout.glyphRuns())
            if (run.glyphIndexes().contains(0)) return true;
        return false;
    };
    // The check sees a character that no installed font has.
    QVERIFY(missing(QString::fromUcs4(U"a\U00013000b")));
    for (const LanguageEntry& entry : LanguageEntries()) {
        const LanguageTable table = *ReadLanguageTable(Name(entry));
        for (int row = 0; row < table.size(); ++row) {
            const QString text = QString::fromStdString(table.Row(row));
            // The failure message names the language, the row number and the text.
            QVERIFY2(!missing(text),
                     qPrintable(QString("%1 row %2: %3").arg(entry.name).arg(row).arg(text)));
        }
        // Captions are checked as well, since they show in the language menu in their own script.
        QVERIFY2(!missing(QString::fromUtf8(entry.caption)), entry.caption);
    }
}

BV_UI_TEST(LanguagesTest);

#include "languages_test.moc"
