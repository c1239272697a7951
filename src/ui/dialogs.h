#pragma once
// The questions the main window and its commands ask the user; tests put
// their own answers here.

#include <QString>
#include <functional>

#include "document/document.h"

class QWidget;

namespace bv::ui {

struct Dialogs {
    // The file chosen in the open dialog; empty when cancelled.
    std::function<QString(const QString& folder)> openFile;
    // The save dialog with the proposed name.
    std::function<SaveChoice(const QString& folder, const QString& proposed)> saveFile;
    // An OK/Cancel question; true for OK.
    std::function<bool(const QString& title, const QString& text)> confirm;
    std::function<void(const QString& text)> inform;
};

// The standard dialogs and message boxes, centred on parent.
Dialogs StandardDialogs(QWidget* parent);

}  // namespace bv::ui
