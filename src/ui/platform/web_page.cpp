/*
 * Opens a URL in the default browser only when it parses in strict mode and uses http or https;
 * otherwise returns false without opening anything.
 */
#include "ui/platform/web_page.h"

#include <QDesktopServices>
#include <QUrl>

namespace bv::ui {

bool OpenWebPage(const QString& url) {
    const QUrl address(url, QUrl::StrictMode);
    if (!address.isValid() || (address.scheme() != "https" && address.scheme() != "http"))
        return false;
    return QDesktopServices::openUrl(address);
}

}  // namespace bv::ui
