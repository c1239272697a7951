#pragma once
// Opens a web page in the user's browser.

#include <QString>

namespace bv::ui {

inline constexpr const char* kHomePageUrl = "https://www.brushvale.org/";

bool OpenWebPage(const QString& url);

}  // namespace bv::ui
