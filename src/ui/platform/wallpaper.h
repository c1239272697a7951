#pragma once
// The drawing as the desktop wallpaper: written as Brushvale.bmp into the
// user's documents folder and applied through the desktop's own setting tool.

#include <QString>
#include <QStringList>
#include <vector>

#include "core/raster_image.h"
#include "core/status.h"

namespace bv::ui {

inline constexpr const char* kWallpaperFileName = "Brushvale.bmp";
inline constexpr const char* kNoDesktopMessage =
    "The wallpaper could not be set: no supported desktop (GNOME, Cinnamon, MATE, Xfce or "
    "KDE Plasma) was found. The picture was saved as %1.";

// One program with its fixed arguments.
struct DesktopCommand {
    QString program;
    QStringList arguments;
};

// The commands that set the wallpaper on the desktop named by
// XDG_CURRENT_DESKTOP (a colon-separated list); empty when it is not supported.
std::vector<DesktopCommand> WallpaperCommands(const QString& currentDesktop,
                                              const QString& bmpPath);

// Writes the BMP into the documents folder (replacing one that exists) and
// runs the desktop's commands; the message says what went wrong.
Status SetWallpaper(const RasterImage& picture);

}  // namespace bv::ui
