#pragma once
// The commands that move pictures in and out of the document: open, drop,
// paste, copy, save (also while a render runs) and the wallpaper.

#include <QString>
#include <QStringList>

#include "core/status.h"

namespace bv::ui {

class MainWindow;

// The file dialogs' filters in the language in use; the save filters in the
// order of SaveFilter.
QString OpenFilter();
QStringList SaveFilters();

class FileCommands {
  public:
    explicit FileCommands(MainWindow& window) : window_(window) {}

    void Open();
    // A picture given by path (start-up argument, parameter file): no dialog.
    Status LoadFile(const QString& path);
    void Drop(const QStringList& paths);
    void Paste();
    void Copy();
    void Save();
    // The save command while a render runs: the drawing so far.
    void SaveInProgress();
    void Wallpaper();

  private:
    MainWindow& window_;
};

}  // namespace bv::ui
