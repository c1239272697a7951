#pragma once
// The web addresses the program opens: the product site, its help page, the
// donation page and the page of the translations. They are settings, not part
// of the code: web_addresses.txt in the asset folder holds the shipped ones,
// and the same file in the user's settings folder overrides them line by line.

#include <string>
#include <string_view>

namespace bv {

inline constexpr std::string_view kWebAddressesFileName = "web_addresses.txt";

struct WebAddresses {
    std::string site;          // the product's home page
    std::string help;          // the online help
    std::string donation;      // the payment service's donation page
    std::string translations;  // where the translations and their contributors are listed
};

// Reads "key=address" lines (site, help, donation, translations) over base.
// Blank lines, "#" comments, unknown keys and values that are not http or
// https addresses are skipped; a missing or unreadable file leaves base.
WebAddresses ReadWebAddresses(const std::string& path, WebAddresses base);

// The shipped file of assetFolder, then the user's file in settingsFolder.
WebAddresses LoadWebAddresses(const std::string& assetFolder, const std::string& settingsFolder);

}  // namespace bv
