/*
 * Opens pages through a replaceable callback, and loads addresses from the asset and settings
 * folders with the platform's opener.
 */
#include "ui/web_links.h"

#include <filesystem>

#include "app/asset_store.h"
#include "document/settings_file.h"
#include "ui/platform/web_page.h"

namespace bv::ui {

bool WebLinks::Open(const std::string& address) const {
    // An unset callback returns false without being called.
    if (address.empty() || !open) return false;
    return open(QString::fromStdString(address));
}

WebLinks LoadWebLinks() {
    const Result<std::string> settingsPath = SettingsFilePath();
    const std::string settingsFolder =
        settingsPath.ok() ? std::filesystem::path(*settingsPath).parent_path().string() : "";
    return {LoadWebAddresses(FindAssetFolder(), settingsFolder), &OpenWebPage};
}

}  // namespace bv::ui
