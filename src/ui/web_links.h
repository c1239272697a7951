#pragma once
// The web pages the windows open: their addresses (settings, see
// app/web_addresses.h) and the way a page is opened, which tests replace.

#include <QString>
#include <functional>
#include <string>

#include "app/web_addresses.h"

namespace bv::ui {

struct WebLinks {
    WebAddresses addresses;
    // Opens a page in the browser; false when it could not be opened.
    std::function<bool(const QString& url)> open;

    // Opens address; false (and nothing opens) when the setting is empty.
    bool Open(const std::string& address) const;
};

// The shipped addresses with the user's own over them, opened in the browser.
WebLinks LoadWebLinks();

}  // namespace bv::ui
