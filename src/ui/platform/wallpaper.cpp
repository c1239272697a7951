/*
 * Sets the desktop wallpaper by saving the picture as a BMP and then running the current desktop's
 * own setting tools. WallpaperCommands maps the XDG_CURRENT_DESKTOP list to programs with fixed
 * arguments. SetWallpaper writes the file first and then runs those commands one after another,
 * stopping at the first that fails or takes longer than five seconds.
 */
#include "ui/platform/wallpaper.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include "io/bmp_codec.h"

namespace bv::ui {

namespace {

constexpr int kCommandTimeoutMs = 5000;

QString KdeScript(const QString& path) {
    // The plasmashell script interface takes the picture per desktop.
    return QString(
               "var all = desktops(); for (var i = 0; i < all.length; i++) {"
               " var d = all[i]; d.wallpaperPlugin = 'org.kde.image';"
               " d.currentConfigGroup = ['Wallpaper', 'org.kde.image', 'General'];"
               " d.writeConfig('Image', '%1'); d.writeConfig('FillMode', '2'); }")
        .arg(QUrl::fromLocalFile(path).toString());
}

}  // namespace

std::vector<DesktopCommand> WallpaperCommands(const QString& currentDesktop, const QString& path) {
    const QString uri = QUrl::fromLocalFile(path).toString();
    // The variable can name several desktops: "ubuntu:GNOME" becomes ["ubuntu", "gnome"], and each
    // check below matches any of them; lowercasing makes the match case-insensitive.
    const QStringList names = currentDesktop.toLower().split(':', Qt::SkipEmptyParts);
    auto has = [&](const char* name) { return names.contains(QString(name)); };
    // The checks run in this order, so a list naming two supported desktops takes the first family
    // matched here.
    if (has("gnome") || has("unity") || has("ubuntu") || has("budgie")) {
        // These desktops take a file URI, and the dark-theme key gets the same picture, so it
        // shows in either theme.
        return {
            {"gsettings", {"set", "org.gnome.desktop.background", "picture-uri", uri}},
            {"gsettings", {"set", "org.gnome.desktop.background", "picture-uri-dark", uri}},
            {"gsettings", {"set", "org.gnome.desktop.background", "picture-options", "stretched"}}};
    }
    if (has("x-cinnamon") || has("cinnamon")) {
        return {{"gsettings", {"set", "org.cinnamon.desktop.background", "picture-uri", uri}},
                {"gsettings",
                 {"set", "org.cinnamon.desktop.background", "picture-options", "stretched"}}};
    }
    if (has("mate")) {
        // MATE and Xfce take the plain file path rather than the URI.
        return {{"gsettings", {"set", "org.mate.background", "picture-filename", path}},
                {"gsettings", {"set", "org.mate.background", "picture-options", "stretched"}}};
    }
    if (has("xfce")) {
        // The property paths name screen 0, monitor 0 and workspace 0 only.
        return {{"xfconf-query",
                 {"-c", "xfce4-desktop", "-p", "/backdrop/screen0/monitor0/workspace0/last-image",
                  "-s", path}},
                {"xfconf-query",
                 {"-c", "xfce4-desktop", "-p", "/backdrop/screen0/monitor0/workspace0/image-style",
                  "-s", "3"}}};
    }
    if (has("kde")) {
        return {{"qdbus",
                 {"org.kde.plasmashell", "/PlasmaShell", "org.kde.PlasmaShell.evaluateScript",
                  KdeScript(path)}}};
    }
    // An unknown or unset desktop gives no commands, which SetWallpaper reports together with the
    // saved path.
    return {};
}

Status SetWallpaper(const RasterImage& picture) {
    if (picture.empty()) return Status::Error("There is no drawing to use as wallpaper.");
    // Falls back to the home folder when no documents folder is known; mkpath creates the folder
    // when it is missing.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty()) folder = QDir::homePath();
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(kWallpaperFileName);
    // The file is written before any desktop check, so it is there even when no desktop is
    // supported, as kNoDesktopMessage tells the user.
    if (Status s = WriteBmp(picture, path.toStdString()); !s.ok()) return s;

    const std::vector<DesktopCommand> commands =
        WallpaperCommands(qEnvironmentVariable("XDG_CURRENT_DESKTOP"), path);
    if (commands.empty()) return Status::Error(QString(kNoDesktopMessage).arg(path).toStdString());
    // The commands run synchronously on the calling thread. A timeout, a crash or a nonzero exit
    // stops the rest and returns the program name with QProcess's error text; settings that
    // earlier commands made stay in place.
    for (const DesktopCommand& command : commands) {
        QProcess process;
        process.start(command.program, command.arguments);
        if (!process.waitForFinished(kCommandTimeoutMs) ||
            process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
            return Status::Error(QString("The wallpaper could not be set: %1 failed (%2).")
                                     .arg(command.program, process.errorString())
                                     .toStdString());
        }
    }
    return Status::Ok();
}

}  // namespace bv::ui
