#pragma once
// The update check: the version file on the web site against the running version.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>

namespace bv::ui {

inline constexpr const char* kVersionFileUrl = "https://www.brushvale.org/currentversion.txt";
inline constexpr const char* kDownloadPageUrl = "https://www.brushvale.org/download";

enum class UpdateAnswer { UpToDate, NewerOnSite, Unknown };

// The first line of the version file against the running version; a body
// without a version (a failed fetch, an empty file) gives Unknown.
UpdateAnswer CompareVersionFile(const QByteArray& body, const QString& runningVersion);

// Fetches the version file in the background and hands the answer and the
// site's version to done on the GUI thread.
void FetchVersionFile(QObject* context,
                      std::function<void(UpdateAnswer answer, QString siteVersion)> done);

}  // namespace bv::ui
