/*
 * Parses key=address lines into a WebAddresses value, layering the user's settings file over the
 * shipped asset file. Each accepted line replaces one field of the value passed in. Fields a file
 * does not mention keep what the earlier file gave.
 */
#include "app/web_addresses.h"

#include <fstream>
#include <sstream>

namespace bv {

namespace {

// A settings file of a few lines; anything larger is not ours.
constexpr std::streamsize kMaxFileBytes = 64 * 1024;

std::string Trimmed(const std::string& text) {
    // Carriage returns are trimmed too, so files with CRLF line ends parse the same as others.
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

bool IsWebAddress(const std::string& value) {
    const bool scheme = value.rfind("https://", 0) == 0 || value.rfind("http://", 0) == 0;
    return scheme && value.find_first_of(" \t\"<>") == std::string::npos;
}

}  // namespace

WebAddresses ReadWebAddresses(const std::string& path, WebAddresses base) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return base;
    std::string text(static_cast<size_t>(kMaxFileBytes) + 1, '\0');
    file.read(text.data(), kMaxFileBytes + 1);
    // Reading one byte past the limit detects an oversized file, which is ignored whole, and base
    // is returned.
    if (file.gcount() > kMaxFileBytes) return base;
    text.resize(static_cast<size_t>(file.gcount()));
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        line = Trimmed(line);
        const auto equals = line.find('=');
        if (line.empty() || line[0] == '#' || equals == std::string::npos) continue;
        const std::string key = Trimmed(line.substr(0, equals));
        // The value starts after the first '=', so an address may itself contain '='. A later line
        // with the same key overrides an earlier one.
        const std::string value = Trimmed(line.substr(equals + 1));
        if (!IsWebAddress(value)) continue;
        if (key == "site") base.site = value;
        if (key == "help") base.help = value;
        if (key == "donation") base.donation = value;
        if (key == "translations") base.translations = value;
    }
    return base;
}

WebAddresses LoadWebAddresses(const std::string& assetFolder, const std::string& settingsFolder) {
    const std::string name(kWebAddressesFileName);
    WebAddresses addresses = ReadWebAddresses(assetFolder + "/" + name, {});
    if (!settingsFolder.empty())
        addresses = ReadWebAddresses(settingsFolder + "/" + name, std::move(addresses));
    return addresses;
}

}  // namespace bv
