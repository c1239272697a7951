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

class AddTextWindow;
class FramesWindow;
class ParametersWindow;

class AppWindows {
  public:
    explicit AppWindows(DrawingSession& drawing);

    MainWindow& Main() { return main_; }
    ParametersWindow& Parameters() { return *parameters_; }
    FramesWindow& Frames() { return *frames_; }
    AddTextWindow& AddText() { return *addText_; }

  private:
    void ShowToolWindow(ToolWindow window);
    // The frames window, modal; asked from the parameters window, that one
    // hides meanwhile and comes back when the frames window closes.
    void ShowFrames(bool fromParameters);
    void ShowAddText();
    void ConnectFinishingWindows(DrawingSession& drawing);

    MainWindow main_;
    ParametersWindow* parameters_;  // a tool window of the main window, deleted with it
    FramesWindow* frames_;
    AddTextWindow* addText_;
    bool parametersBackAfterFrames_ = false;
    bool typingKeysTaken_ = false;  // by the add-text window
};

}  // namespace bv::ui
