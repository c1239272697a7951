#pragma once
// Tool-bar icons drawn in code for the commands the platform style has no
// picture for: drawing parameters, Draw and Stop.

#include <QIcon>

namespace bv::ui {

QIcon ParametersIcon();
QIcon DrawIcon();
QIcon StopIcon();

}  // namespace bv::ui
