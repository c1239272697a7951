/*
 * Performs the start-up steps: classifying the first command-line argument, priming the document
 * with the sample pictures, and handling the argument by loading a picture, reading a parameter
 * file or downloading from a web address. StartupOnFirstIdle reads the settings fitted to the
 * screen and copies the valid texture options into the drawing parameters. It then applies the
 * language, sometimes starts an update check, and shows the window as the argument asks. Only
 * after that does it load the argument, reporting any failure in the window rather than returning
 * it.
 */
#include "ui/startup.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QScreen>
#include <QTimer>

#include "app/asset_store.h"
#include "app/drawing_session.h"
#include "app/render_session.h"
#include "document/document.h"
#include "document/parameter_file.h"
#include "ui/file_commands.h"
#include "ui/languages.h"
#include "ui/main_window.h"
#include "ui/menus/help_menu.h"
#include "ui/menus/language_menu.h"
#include "ui/window_texts.h"

namespace bv::ui {

namespace {

constexpr int kDownloadTimeoutMs = 20000;
constexpr int kMaxDownloadBytes = 200 * 1024 * 1024;
constexpr int kUpdateCheckOdds = 4;

// Blocks the caller in a nested event loop that either the reply's finished signal or the
// 20-second single-shot timer quits, whichever comes first. The reply's state afterwards tells
// which of the two ended the wait.
Result<std::vector<uint8_t>> Download(const QString& url) {
    QNetworkAccessManager network;
    QNetworkReply* reply = network.get(QNetworkRequest(QUrl(url)));
    QEventLoop loop;
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
    timeout.start(kDownloadTimeoutMs);
    loop.exec();
    // The reply is still running, so the timeout is what quit the loop.
    if (!reply->isFinished()) {
        reply->abort();
        reply->deleteLater();
        return Status::Error("The picture could not be fetched: the server did not answer.");
    }
    // deleteLater only deletes once control returns to an event loop, so the reply can still be
    // read below.
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError)
        return Status::Error("The picture could not be fetched: " +
                             reply->errorString().toStdString());
    const QByteArray body = reply->readAll();
    // The whole body is read before its size is checked; the limit is 200 * 1024 * 1024 =
    // 209,715,200 bytes.
    if (body.size() > kMaxDownloadBytes) return Status::Error("The picture is too large.");
    return std::vector<uint8_t>(body.begin(), body.end());
}

}  // namespace

StartupArgument ClassifyStartupArgument(const QString& argument) {
    if (argument.isEmpty()) return StartupArgument::None;
    if (argument == kSilentSwitch) return StartupArgument::Silent;
    // Secure addresses are fetched the same way as plain ones.
    const QString lower = argument.toLower();
    if (lower.startsWith("http://") || lower.startsWith("https://"))
        return StartupArgument::WebAddress;
    const QString suffix = QFileInfo(argument).suffix().toLower();
    if (suffix == "jpg" || suffix == "jpeg" || suffix == "bmp" || suffix == "png")
        return StartupArgument::Picture;
    if (suffix == "bvp") return StartupArgument::ParameterFile;
    return StartupArgument::Ignored;
}

Status StartWithSamples(Document& document, EngineSession& session) {
    const RasterImage* source = session.Assets().Picture(kSampleSourceAsset);
    const RasterImage* result = session.Assets().Picture(kSampleResultAsset);
    // Both sample pictures must be found; the error carries the asset store's last error text.
    if (!source || !result)
        return Status::Error("The sample pictures cannot be read: " + session.Assets().LastError());
    return document.Start(*source, *result);
}

Status LoadImageatStartup(MainWindow& window, const QString& argument) {
    // Silent, None and Ignored arguments reach the default case and succeed without loading
    // anything.
    switch (ClassifyStartupArgument(argument)) {
        case StartupArgument::Picture:
            return window.Files().LoadFile(argument);
        case StartupArgument::ParameterFile: {
            DrawingSession& drawing = window.Drawing();
            Status s = LoadParameterFileInto(argument.toStdString(), drawing.Parameters());
            // The drawing session is only told about the new parameters when the file was read
            // successfully.
            if (s.ok()) drawing.ParametersReplaced();
            return s;
        }
        case StartupArgument::WebAddress: {
            Result<std::vector<uint8_t>> body = Download(argument);
            if (!body.ok()) return body.status();
            Status s = window.Doc().LoadDownloadedPicture(*body);
            // The window switches to full-size display only after the downloaded picture has
            // loaded.
            if (s.ok()) window.ShowAtFullSize();
            return s;
        }
        default:
            return Status::Ok();
    }
}

StartupArgument StartupOnFirstIdle(MainWindow& window, const std::string& settingsPath,
                                   const QString& argument) {
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    // Without any screen, the defaults are computed for an assumed 1280 x 800 monitor, and the
    // desktop area is taken to be the same rectangle.
    const QRect monitor = screen ? screen->geometry() : QRect(0, 0, 1280, 800);
    const QRect desktop = screen ? screen->availableGeometry() : monitor;
    const WindowGeometry defaults = DefaultWindowGeometry(monitor.width(), monitor.height());
    SettingsRead read =
        ReadSettingsFile(settingsPath, defaults, {desktop.width(), desktop.height()});
    SettingsFile settings = std::move(read.settings);
    if (settings.language == kNoLanguage)
        settings.language = DefaultLanguageFromLocale().toStdString();

    DrawingSession& drawing = window.Drawing();
    FinishingOptions& finishing = drawing.Parameters().finishing;
    // A texture index outside 0..9, or a strength outside 0..2, leaves the current parameter
    // unchanged.
    if (settings.textureIndex >= 0 && settings.textureIndex < 10)
        finishing.textureIndex = settings.textureIndex;
    if (settings.textureStrength >= 0 && settings.textureStrength < 3)
        finishing.textureStrength = settings.textureStrength;
    drawing.ParametersReplaced();
    window.SetSettings(settings, settingsPath);
    // Before the window shows: it opens in its language.
    window.Help().Languages().ApplyCurrentLanguage();

    // The automatic update check: one start in four, silent unless a newer version exists.
    if (drawing.Engine().Random().RandomInt(kUpdateCheckOdds) == 0 &&
        qEnvironmentVariableIsEmpty("BRUSHVALE_NO_UPDATE_CHECK"))
        window.Help().CheckForUpdate(true);

    const StartupArgument kind = ClassifyStartupArgument(argument);
    if (kind != StartupArgument::Silent)
        window.setMinimumSize(kMinimumWindowWidth, kMinimumWindowHeight);
    // A silent start gets no minimum size, opens minimised and returns before LoadImageatStartup,
    // so no argument is loaded.
    if (kind == StartupArgument::Silent) {
        window.showMinimized();
        return kind;
    }
    if (settings.maximised) {
        window.showMaximized();
    } else {
        window.PlaceOnScreen(QRect(settings.window.left, settings.window.top, settings.window.width,
                                   settings.window.height));
        window.show();
        window.FitFrameOnScreen();
    }
    // A load failure is reported in the window, and the argument's kind is returned either way.
    if (Status s = LoadImageatStartup(window, argument); !s.ok()) window.Report(s);
    return kind;
}

}  // namespace bv::ui
