#pragma once
// The bar that takes the menus' place while a render runs: interrupt the
// render, and save the drawing so far (Ctrl+S moves here meanwhile).

#include <QList>

class QAction;
class QMenu;

namespace bv::ui {

class FileCommands;
class MainWindow;

class ProcessingBar {
  public:
    // menus: the main menus it hides; saveAction: the menu entry whose Ctrl+S it takes.
    ProcessingBar(MainWindow& window, FileCommands& files, QList<QMenu*> menus,
                  QAction* saveAction);

    void SetProcessing(bool processing);
    void ApplyTexts();

  private:
    QList<QMenu*> menus_;
    QAction* saveAction_;
    QAction* interruptAction_;
    QAction* saveNowAction_;
    QList<QAction*> actions_;
};

}  // namespace bv::ui
