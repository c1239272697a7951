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

class CustomBrushWindow;
class HighDefinitionWindow;
class ParametersWindow;
class PrintWindow;
class BatchWindow;
class ScriptWindow;
class RetouchPainting;
class ResizeWindow;
class SourceModificationWindow;

class AppWindows {
  public:
    explicit AppWindows(DrawingSession& drawing);

    MainWindow& Main() { return main_; }
    ParametersWindow& Parameters() { return *parameters_; }
    PrintWindow& Print() { return *print_; }
    CustomBrushWindow& BrushSet() { return *brushSet_; }
    HighDefinitionWindow& HighDefinition() { return *highDefinition_; }
    BatchWindow& Batch() { return *batch_; }
    ScriptWindow& Script() { return *script_; }
    RetouchPainting& Retouch() { return *retouch_; }
    SourceModificationWindow& SourceModification() { return *sourceModification_; }
    ResizeWindow& Resize() { return *resize_; }

  private:
    void ShowToolWindow(ToolWindow window);
    void SetPrintEntryEnabled(bool enabled);
    void ConnectBrushWindows(DrawingSession& drawing);

    MainWindow main_;
    ParametersWindow* parameters_;  // a tool window of the main window, deleted with it
    PrintWindow* print_;
    CustomBrushWindow* brushSet_;
    HighDefinitionWindow* highDefinition_;
    BatchWindow* batch_;  // tool windows of the main window too
    ScriptWindow* script_;
    RetouchPainting* retouch_;  // the retouch brush, deleted with the main window
    SourceModificationWindow* sourceModification_;  // likewise
    ResizeWindow* resize_;                          // likewise
};

}  // namespace bv::ui
