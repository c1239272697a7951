#pragma once
// The File menu: open, save, print and quit.

class QAction;
class QMenu;

namespace bv::ui {

class FileCommands;
class MainWindow;

class FileMenu {
  public:
    FileMenu(MainWindow& window, FileCommands& files);

    QMenu* Menu() const { return menu_; }
    // Its Ctrl+S belongs to the processing bar's save while a render runs.
    QAction* SaveAction() const { return saveAction_; }
    void ApplyTexts();

  private:
    QMenu* menu_;
    QAction* saveAction_;
};

}  // namespace bv::ui
