#pragma once
// The program's windows, made and connected in this one place: the main
// window and the tool windows it asks for. A window reaches another only
// through the drawing session or through the connections made here, so a new
// window joins by adding itself here and its entry to a menu.

#include "ui/main_window.h"

namespace bv {
class DrawingSession;
}

namespace bv::ui {

class ParametersWindow;
class ResizeWindow;
class SourceModificationWindow;

class AppWindows {
  public:
    explicit AppWindows(DrawingSession& drawing);

    MainWindow& Main() { return main_; }
    ParametersWindow& Parameters() { return *parameters_; }
    SourceModificationWindow& SourceModification() { return *sourceModification_; }
    ResizeWindow& Resize() { return *resize_; }

  private:
    void ShowToolWindow(ToolWindow window);

    MainWindow main_;
    ParametersWindow* parameters_;  // a tool window of the main window, deleted with it
    SourceModificationWindow* sourceModification_;  // likewise
    ResizeWindow* resize_;                          // likewise
};

}  // namespace bv::ui
