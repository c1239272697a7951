// brushvale: the desktop application.
//
// Usage: brushvale [PICTURE | PARAMETERS.bvp | SCRIPT.bvs | http://ADDRESS | -silent]
// Debug switches (used by the screenshot test):
//   --render-style N   select style N and draw it once the window is up
//   --window-style N   show the windows in style N (1 Charcoal, 2 Slate, 3 Obsidian)
//   --screenshot PATH  save a picture of the screen (of the main window where
//                      the screen cannot be read) once that render has
//                      finished (or two seconds after start) and quit

#include <QApplication>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <cstdio>
#include <memory>

#include "app/render_session.h"
#include "document/document.h"
#include "document/settings_file.h"
#include "io/atomic_file.h"
#include "ui/app_windows.h"
#include "ui/argument_files.h"
#include "ui/main_window.h"
#include "ui/parameters_window.h"
#include "ui/render_controller.h"
#include "ui/startup.h"
#include "ui/window_style.h"

// The system libraries under the windows keep a few allocations to the end
// of the process (D-Bus connection buffers, fontconfig's parsed
// configuration); they are theirs, and would fail every run under
// LeakSanitizer. Only sanitizer builds read this.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\nleak:libfontconfig.so\n";
}

namespace {

constexpr int kScreenshotDelayMs = 2000;
constexpr int kSettleMs = 600;
constexpr int kPreviewWaitMs = 8000;

struct DebugSwitches {
    QString screenshot;
    int renderStyle = -1;
    int windowStyle = 0;
    QStringList rest;
};

DebugSwitches SplitDebugSwitches(const QStringList& arguments) {
    DebugSwitches out;
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (a == "--screenshot" && i + 1 < arguments.size()) {
            out.screenshot = arguments[++i];
        } else if (a == "--window-style" && i + 1 < arguments.size()) {
            out.windowStyle = arguments[++i].toInt();
        } else if (a == "--render-style" && i + 1 < arguments.size()) {
            out.renderStyle = arguments[++i].toInt();
        } else {
            out.rest << a;
        }
    }
    return out;
}

void SaveScreenshotAndQuit(bv::ui::MainWindow& window, const QString& path) {
    QTimer::singleShot(kSettleMs, &window, [&window, path] {
        // On a real display the whole screen is taken, with the parameters window.
        QScreen* screen = window.screen();
        const bool whole = QGuiApplication::platformName() == "xcb" && screen != nullptr;
        const QPixmap picture = whole ? screen->grabWindow(0) : window.grab();
        const bool saved = picture.save(path);
        std::fprintf(stderr, "brushvale: screenshot %s %s\n", saved ? "saved to" : "FAILED for",
                     path.toLocal8Bit().constData());
        QApplication::exit(saved ? 0 : 1);
    });
}

}  // namespace

int main(int argc, char** argv) {
    // An interrupted save leaves no temporary file behind.
    bv::InstallTemporaryCleanupOnSignals();
    QApplication app(argc, argv);
    QApplication::setApplicationName("Brushvale");
    QApplication::setApplicationDisplayName("Brushvale");
    QApplication::setDesktopFileName("org.brushvale.Brushvale");  // its desktop entry
    bv::ui::ApplyWindowStyle(app, bv::kObsidianWindowStyle);
    const DebugSwitches debug = SplitDebugSwitches(QApplication::arguments());
    const QString argument = debug.rest.isEmpty() ? QString() : debug.rest.first();

    bv::EngineSession session;
    bv::Document document;
    if (bv::Status s = bv::ui::StartWithSamples(document, session); !s.ok())
        std::fprintf(stderr, "brushvale: %s\n", s.message().c_str());
    bv::ui::RenderController controller(document, session);
    bv::ui::AppWindows windows(controller.Drawing());
    bv::ui::MainWindow& window = windows.Main();
    window.setWindowTitle(QString("Brushvale %1").arg(BRUSHVALE_VERSION_TEXT));

    const bv::Result<std::string> settingsPath = bv::SettingsFilePath();
    QTimer::singleShot(0, &window, [&] {
        // A parameter file or a script is opened by its window once the main window is up.
        const bool ownFile = bv::ui::IsParameterOrScriptFile(argument);
        bv::ui::StartupOnFirstIdle(window, settingsPath.ok() ? *settingsPath : std::string(),
                                   ownFile ? QString() : argument);
        if (ownFile) window.Report(bv::ui::OpenParameterOrScriptFile(windows, argument));
        if (debug.windowStyle != 0) window.SetWindowStyle(debug.windowStyle);
        if (debug.renderStyle >= 0) {
            windows.Parameters().ShowNextToMain();
            windows.Parameters().SelectRow(
                bv::ListRowForCode(debug.renderStyle).value_or(bv::kNoEffectListRow));
            window.Draw();
        }
        if (!debug.screenshot.isEmpty()) {
            if (debug.renderStyle >= 0) {
                // Taken once the preview that follows the render is shown, or
                // after a few seconds at most.
                QObject::connect(&window, &bv::ui::MainWindow::RenderDone, &window, [&] {
                    auto once = std::make_shared<bool>(false);
                    auto take = [&window, once, path = debug.screenshot] {
                        if (*once) return;
                        *once = true;
                        SaveScreenshotAndQuit(window, path);
                    };
                    QObject::connect(&controller, &bv::ui::RenderController::PreviewFinished,
                                     &window, take);
                    QTimer::singleShot(kPreviewWaitMs, &window, take);
                });
            } else {
                QTimer::singleShot(kScreenshotDelayMs, &window,
                                   [&] { SaveScreenshotAndQuit(window, debug.screenshot); });
            }
        }
    });
    return QApplication::exec();
}
