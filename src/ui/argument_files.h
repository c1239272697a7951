#pragma once
// A parameter file (.bvp) or a script (.bvs) given to the program on its
// command line, opened as the windows that own them open a chosen file:
// the parameter file as "Load parameters" loads it (slots, style, brushes),
// the script in the script window, which shows with it. A file that cannot
// be read gives its reason and changes nothing.

#include <QString>

#include "core/status.h"

namespace bv::ui {

class AppWindows;

// Whether the argument names such a file (by its extension, in any case).
bool IsParameterOrScriptFile(const QString& argument);
Status OpenParameterOrScriptFile(AppWindows& windows, const QString& argument);

}  // namespace bv::ui
