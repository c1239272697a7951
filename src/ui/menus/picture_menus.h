#pragma once
// The right-click menus of the two picture panels: open or paste on the
// source, save, copy or use as source on the result. None while busy.

namespace bv::ui {

class EditMenu;
class FileCommands;
class MainWindow;

void ConnectPictureMenus(MainWindow& window, FileCommands& files, EditMenu& edit);

}  // namespace bv::ui
