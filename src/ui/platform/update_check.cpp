/*
 * Checks for an update by fetching a small version file over the network and comparing its first
 * line with the running version. FetchVersionFile returns at once; when the reply finishes, the
 * handler runs in context's thread, reads at most 32 bytes, schedules the reply and its manager
 * for deletion and calls done with the answer and the trimmed site line.
 */
#include "ui/platform/update_check.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

namespace bv::ui {

namespace {
constexpr int kFetchTimeoutMs = 15000;
constexpr int kMaxVersionLength = 32;
}  // namespace

UpdateAnswer CompareVersionFile(const QByteArray& body, const QString& runningVersion) {
    // Only the first 32 bytes count, and their first line, trimmed, must equal the running version
    // exactly: a site line "1.2" against "1.2.0" gives NewerOnSite.
    const QString site =
        QString::fromLatin1(body.left(kMaxVersionLength)).split('\n').first().trimmed();
    if (site.isEmpty()) return UpdateAnswer::Unknown;
    return site == runningVersion ? UpdateAnswer::UpToDate : UpdateAnswer::NewerOnSite;
}

void FetchVersionFile(QObject* context,
                      std::function<void(UpdateAnswer answer, QString siteVersion)> done) {
    auto* network = new QNetworkAccessManager(context);
    QNetworkRequest request{QUrl(kVersionFileUrl)};
    request.setTransferTimeout(kFetchTimeoutMs);
    QNetworkReply* reply = network->get(request);
    QObject::connect(reply, &QNetworkReply::finished, context, [reply, network, done] {
        // A failed fetch gives an empty body, which compares as Unknown and an empty site version.
        const QByteArray body = reply->error() == QNetworkReply::NoError
                                    ? reply->read(kMaxVersionLength)
                                    : QByteArray();
        const QString site = QString::fromLatin1(body).split('\n').first().trimmed();
        reply->deleteLater();
        network->deleteLater();
        done(CompareVersionFile(body, BRUSHVALE_VERSION_TEXT), site);
    });
}

}  // namespace bv::ui
