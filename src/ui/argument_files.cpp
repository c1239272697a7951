/*
 * Opens a command-line parameter or script file according to its lowercased suffix. A .bvp file
 * goes through the parameters window's ParameterFileLoader; a .bvs file loads in the script
 * window, which is then asked for through the main window.
 */
#include "ui/argument_files.h"

#include <QFileInfo>

#include "ui/app_windows.h"
#include "ui/parameters/parameter_file_loader.h"
#include "ui/parameters_window.h"
#include "ui/script_window.h"

namespace bv::ui {

namespace {

QString Suffix(const QString& argument) {
    return QFileInfo(argument).suffix().toLower();
}

}  // namespace

bool IsParameterOrScriptFile(const QString& argument) {
    const QString suffix = Suffix(argument);
    return suffix == "bvp" || suffix == "bvs";
}

Status OpenParameterOrScriptFile(AppWindows& windows, const QString& argument) {
    if (Suffix(argument) == "bvp") {
        auto* loader = windows.Parameters().findChild<ParameterFileLoader*>();
        if (!loader) return Status::Error("The parameters window cannot load parameter files.");
        return loader->LoadFile(argument);
    }
    // Any other suffix is ignored and reported as success.
    if (Suffix(argument) != "bvs") return Status::Ok();
    // A script that fails to load returns here, before the script window is shown.
    if (Status s = windows.Script().LoadScriptFrom(argument); !s.ok()) return s;
    Q_EMIT windows.Main().ToolWindowAsked(ToolWindow::Script);
    return Status::Ok();
}

}  // namespace bv::ui
