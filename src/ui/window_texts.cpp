#include "ui/window_texts.h"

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
    return true;
}

QString Text(int row) {
    return QString::fromStdString(Texts().Row(row));
}

}  // namespace bv::ui
