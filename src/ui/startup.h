#pragma once
// Start-up and the end of a run: the document's sample pictures, the settings
// file read at the first idle moment and applied, the command-line argument.

#include <QApplication>
#include <QString>
#include <string>

#include "core/status.h"
#include "document/settings_file.h"

namespace bv {
class Document;
class EngineSession;
}  // namespace bv

namespace bv::ui {

class MainWindow;

inline constexpr const char* kSilentSwitch = "-silent";
// The smallest main window, unless started with the silent switch.
inline constexpr int kMinimumWindowWidth = 770;
inline constexpr int kMinimumWindowHeight = 110;

// What the first command-line argument asks for.
enum class StartupArgument { None, Silent, WebAddress, Picture, ParameterFile, Ignored };
StartupArgument ClassifyStartupArgument(const QString& argument);

// The sample pictures as source and result, with the history primed.
Status StartWithSamples(Document& document, EngineSession& session);

// The steps of the first idle moment: the settings (read from settingsPath,
// fitted to the screen), the window geometry, the argument. Returns what the
// argument turned out to be; a failure to load it is reported in the window.
StartupArgument StartupOnFirstIdle(MainWindow& window, const std::string& settingsPath,
                                   const QString& argument);

// Handles the first argument (picture, parameter file, web address).
Status LoadImageatStartup(MainWindow& window, const QString& argument);

}  // namespace bv::ui
