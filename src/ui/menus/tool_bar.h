#pragma once
// The main window's tool bar: the icons of the file, edit, crop, parameters
// and help commands, and the zoom tools (held-down zoom buttons, 100 % with
// fit on a right click, the typed zoom).

#include <QIcon>
#include <QString>
#include <functional>
#include <utility>
#include <vector>

#include "ui/tool_icons.h"

class QAction;
class QToolBar;
class QToolButton;

namespace bv::ui {

class EditMenu;
class FileCommands;
class HelpMenu;
class MainWindow;

// The script window's icon, cut from the pictures the artwork generator drew
// of it (assets/ui/script_tool_32.png and _64.png: enabled and disabled side
// by side, dark strokes above light ones). Empty when they cannot be read.
QIcon ScriptToolIcon(bool lightOnDark);

// The right clicks on the zoom-out and zoom-in icons.
int RightClickZoomOut(int zoom);
int RightClickZoomIn(int zoom);

class MainToolBar {
  public:
    MainToolBar(MainWindow& window, QToolBar* bar, FileCommands& files, EditMenu& edit,
                HelpMenu& help);

    // The icons in the tint of the window style.
    void RefreshIcons(int windowStyle);
    void ApplyTexts();

  private:
    // hintRow: the language row of the tool's hint.
    QAction* AddTool(ToolIcon icon, int hintRow, std::function<void()> slot);
    QToolButton* AddZoomTool(ToolIcon icon, int hintRow, QToolButton* button);
    void AddZoomTools(MainWindow& window);

    QToolBar* bar_;
    std::vector<std::pair<QAction*, ToolIcon>> actions_;
    std::vector<std::pair<QToolButton*, ToolIcon>> buttons_;
    std::vector<std::pair<QAction*, int>> actionHints_;
    std::vector<std::pair<QToolButton*, int>> buttonHints_;
    QToolButton* zoom100_ = nullptr;
    QAction* retouch_ = nullptr;
    QAction* script_ = nullptr;
};

}  // namespace bv::ui
