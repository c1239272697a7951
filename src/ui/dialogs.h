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

// The folder the open dialog starts in: the remembered one while it exists,
// else the user's pictures folder (XDG), else the home folder.
QString OpenDialogFolder(const QString& remembered, const QString& pictures, const QString& home);

// The standard dialogs and message boxes, centred on parent. The file
// dialogs are the desktop's own wherever the platform offers one.
Dialogs StandardDialogs(QWidget* parent);

}  // namespace bv::ui
