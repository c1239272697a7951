#pragma once
// The program's windows, made and connected in this one place: the main
// window and the tool windows it asks for. A window reaches another only
// through the drawing session or through the connections made here, so a new
// window joins by adding itself here and its entry to a menu.

#include "ui/main_window.h"
#include "ui/web_links.h"

namespace bv {
class DrawingSession;
}

namespace bv::ui {

class AboutWindow;
class AddTextWindow;
class BatchWindow;
class BusySpinner;
class CreditsWindow;
class CustomBrushWindow;
class DonationWindow;
class FramesWindow;
class HighDefinitionWindow;
class ParametersWindow;
class PrintWindow;
class ResizeWindow;
class RetouchPainting;
class ScriptWindow;
class SourceModificationWindow;
class StyleList;
class StyleSamplePopup;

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
    AboutWindow& About() { return *about_; }
    CreditsWindow& Credits() { return *credits_; }
    DonationWindow& Donation() { return *donation_; }
    BusySpinner& Spinner() { return *spinner_; }
    StyleSamplePopup& SamplePopup() { return *samplePopup_; }
    // The web addresses (settings) and how pages open; tests replace the opening.
    WebLinks& Links() { return links_; }
    // The name of the language in use.
    QString Language() const;

    FramesWindow& Frames() { return *frames_; }
    AddTextWindow& AddText() { return *addText_; }

  private:
    void ShowToolWindow(ToolWindow window);
    void SetPrintEntryEnabled(bool enabled);
    void ConnectBrushWindows(DrawingSession& drawing);
    void ConnectSamplePopup(StyleList* list);
    void ShowSampleBeside(StyleList* list, int row);
    // The frames window, modal; asked from the parameters window, that one
    // hides meanwhile and comes back when the frames window closes.
    void ShowFrames(bool fromParameters);
    void ShowAddText();
    void ConnectFinishingWindows(DrawingSession& drawing);

    WebLinks links_;
    MainWindow main_;
    // The tool windows belong to the main window and are deleted with it.
    ParametersWindow* parameters_;
    PrintWindow* print_;
    CustomBrushWindow* brushSet_;
    HighDefinitionWindow* highDefinition_;
    BatchWindow* batch_;
    ScriptWindow* script_;
    RetouchPainting* retouch_;
    SourceModificationWindow* sourceModification_;
    ResizeWindow* resize_;
    AboutWindow* about_;
    CreditsWindow* credits_;
    DonationWindow* donation_;
    BusySpinner* spinner_;
    StyleSamplePopup* samplePopup_;
    FramesWindow* frames_;
    AddTextWindow* addText_;
    bool parametersBackAfterFrames_ = false;
    bool typingKeysTaken_ = false;  // by the add-text window
};

}  // namespace bv::ui
