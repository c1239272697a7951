/*
 * Builds the Dialogs callbacks from Qt's standard file dialogs and message boxes, each capturing
 * the parent it centres on. The open dialog starts in the folder OpenDialogFolder picks. The save
 * dialog returns a SaveChoice carrying the proposed name, whether it was accepted, the chosen file
 * (or the proposed name in the folder) and the filter by its number.
 */
#include "ui/dialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QStandardPaths>
#include <algorithm>

#include "ui/file_commands.h"
#include "ui/window_texts.h"

namespace bv::ui {

QString OpenDialogFolder(const QString& remembered, const QString& pictures, const QString& home) {
    // Returns the first candidate that is non-empty and an existing folder; home is returned
    // without any check.
    for (const QString& folder : {remembered, pictures})
        if (!folder.isEmpty() && QFileInfo(folder).isDir()) return folder;
    return home;
}

Dialogs StandardDialogs(QWidget* parent) {
    Dialogs dialogs;
    dialogs.openFile = [parent](const QString& remembered) {
        const QString folder = OpenDialogFolder(
            remembered, QStandardPaths::writableLocation(QStandardPaths::PicturesLocation),
            QDir::homePath());
        return QFileDialog::getOpenFileName(parent, Text(text_row::kOpen), folder, OpenFilter());
    };
    dialogs.saveFile = [parent](const QString& folder, const QString& proposed) {
        QFileDialog dialog(parent, Text(text_row::kSaveAs), folder);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setNameFilters(SaveFilters());
        // No default suffix: a name without a picture extension gets the
        // filter's own (SaveTargetFor), a typed one is kept.
        // The overwrite question is asked by the save itself, after the extension rule.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        dialog.selectFile(proposed);
        SaveChoice choice;
        choice.proposedName = proposed.toStdString();
        // Accepted needs both the OK and at least one selected file.
        choice.accepted = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
        choice.fileName = choice.accepted ? dialog.selectedFiles().first().toStdString()
                                          : QDir(folder).filePath(proposed).toStdString();
        const int filter = dialog.nameFilters().indexOf(dialog.selectedNameFilter());
        // SaveFilter counts from 1: the first filter, index 0, gives 1, and an unmatched filter,
        // index -1, is clamped to 0 and also gives 1.
        choice.filter = static_cast<SaveFilter>(std::max(0, filter) + 1);
        return choice;
    };
    dialogs.confirm = [parent](const QString& title, const QString& text) {
        // Cancel is the default button, so Enter alone answers false.
        return QMessageBox::warning(parent, title, text, QMessageBox::Ok | QMessageBox::Cancel,
                                    QMessageBox::Cancel) == QMessageBox::Ok;
    };
    dialogs.inform = [parent](const QString& text) {
        QMessageBox::information(parent, "Brushvale", text);
    };
    return dialogs;
}

}  // namespace bv::ui
