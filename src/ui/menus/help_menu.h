#pragma once
// The Help menu: the online help, the update check, the languages, the
// window styles, the credits, the about window and the donation window.

#include <memory>

class QMenu;

namespace bv::ui {

class AppearanceMenu;
class LanguageMenu;
class MainWindow;

class HelpMenu {
  public:
    explicit HelpMenu(MainWindow& window);
    ~HelpMenu();

    QMenu* Menu() const { return menu_; }
    AppearanceMenu& Appearance() { return *appearance_; }
    LanguageMenu& Languages() { return *languages_; }
    void ApplyTexts();

    void ShowAbout();
    void ShowDonation();
    // Asks, then opens the help page.
    void AskOnlineHelp();
    // Compares the site's version file with this version; silent: only a newer version is told.
    void CheckForUpdate(bool silent);

  private:
    MainWindow& window_;
    QMenu* menu_;
    LanguageMenu* languages_;  // a child of the menu
    std::unique_ptr<AppearanceMenu> appearance_;
};

}  // namespace bv::ui
