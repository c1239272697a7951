#pragma once
// The Appearance menu: the window styles, the current one checked.

#include <QList>

class QAction;
class QMenu;

namespace bv::ui {

class MainWindow;

class AppearanceMenu {
  public:
    // Adds the menu to parent.
    AppearanceMenu(MainWindow& window, QMenu* parent);

    // Checks the entry of the window style in use.
    void CheckCurrentStyle(int style);
    void ApplyTexts();

  private:
    QMenu* menu_;
    QList<QAction*> styleActions_;
};

}  // namespace bv::ui
