#pragma once
// Tool-bar icons drawn in code for the commands the platform style has no
// picture for: copy, paste, drawing parameters, Draw and Stop.

#include <QIcon>

namespace bv::ui {

QIcon CopyIcon();
QIcon PasteIcon();
QIcon ParametersIcon();
QIcon DrawIcon();
QIcon StopIcon();

}  // namespace bv::ui
