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
class BusySpinner;
class CreditsWindow;
class DonationWindow;
class ParametersWindow;
class StyleList;
class StyleSamplePopup;

class AppWindows {
  public:
    explicit AppWindows(DrawingSession& drawing);

    MainWindow& Main() { return main_; }
    ParametersWindow& Parameters() { return *parameters_; }
    AboutWindow& About() { return *about_; }
    CreditsWindow& Credits() { return *credits_; }
    DonationWindow& Donation() { return *donation_; }
    BusySpinner& Spinner() { return *spinner_; }
    StyleSamplePopup& SamplePopup() { return *samplePopup_; }
    // The web addresses (settings) and how pages open; tests replace the opening.
    WebLinks& Links() { return links_; }
    // The name of the language in use.
    QString Language() const;

  private:
    void ShowToolWindow(ToolWindow window);
    void ConnectSamplePopup(StyleList* list);
    void ShowSampleBeside(StyleList* list, int row);

    WebLinks links_;
    MainWindow main_;
    ParametersWindow* parameters_;  // the tool windows belong to the main window
    AboutWindow* about_;
    CreditsWindow* credits_;
    DonationWindow* donation_;
    BusySpinner* spinner_;
    StyleSamplePopup* samplePopup_;
};

}  // namespace bv::ui
