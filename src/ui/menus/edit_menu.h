#pragma once
// The Edit menu and the document commands it holds: undo and redo, the
// clipboard, the drawing as the new source, the wallpaper, the turns and
// tone changes, and the drawing-parameters window. Every command is refused
// while the program is busy; a failure is told to the user.

#include <QKeySequence>
#include <functional>
#include <utility>
#include <vector>

#include "core/status.h"

class QAction;
class QMenu;

namespace bv {
class Document;
}

namespace bv::ui {

class FileCommands;
class MainWindow;

class EditMenu {
  public:
    EditMenu(MainWindow& window, FileCommands& files);

    QMenu* Menu() const { return menu_; }
    QAction* UndoAction() const { return undoAction_; }
    QAction* RedoAction() const { return redoAction_; }
    void HistoryCommandsChanged(bool undoEnabled, bool redoEnabled);
    void ApplyTexts();

    void Undo();
    void Redo();
    // The drawing becomes the source.
    void Swap();
    void RotateLeft();
    void RotateRight();
    void AutomaticContrast();
    void InvertImages();
    // While a window that takes typing is open (the add-text window) the
    // copy, paste and rotation keys are taken off, so that typing cannot
    // trigger them. Counted: the keys come back when every window gave them back.
    void SuspendTypingKeys(bool suspended);

  private:
    void Run(const std::function<Status(Document&)>& command);

    MainWindow& window_;
    QMenu* menu_;
    QAction* undoAction_ = nullptr;
    QAction* redoAction_ = nullptr;
    // The keys the add-text window takes off, with their actions.
    std::vector<std::pair<QAction*, QKeySequence>> typingKeys_;
    int typingKeysSuspended_ = 0;
};

}  // namespace bv::ui
