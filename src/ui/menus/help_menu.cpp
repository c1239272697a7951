/*
 * Builds the Help drop-down and answers its entries. Most entries only emit the main window's
 * ToolWindowAsked with the window to open, and the update check turns the fetched version answer
 * into a question or a notice. The language and appearance submenus are created inside this menu,
 * between the update check and the credits, and ApplyTexts relabels them along with it.
 */
#include "ui/menus/help_menu.h"

#include <QMenu>

#include "ui/main_window.h"
#include "ui/menus/appearance_menu.h"
#include "ui/menus/language_menu.h"
#include "ui/menus/menu_action.h"
#include "ui/platform/update_check.h"
#include "ui/platform/web_page.h"
#include "ui/window_texts.h"

namespace bv::ui {

namespace {
// The first entry widens the drop-down.
constexpr int kHelpMenuPadding = 50;
constexpr int kDonationRow = 29;  // "How about a coffee?"
constexpr int kCreditsRow = 169;
}  // namespace

HelpMenu::HelpMenu(MainWindow& window) : window_(window), menu_(new QMenu(&window)) {
    QAction* help = AddMenuAction(menu_, text_row::kOnlineHelp, QKeySequence("F1"),
                                  [this] { AskOnlineHelp(); });
    SetTextPadding(help, kHelpMenuPadding);
    AddMenuAction(menu_, text_row::kCheckForUpdate, QKeySequence("Ctrl+U"),
                  [this] { CheckForUpdate(false); });
    // The menu owns the language submenu as its Qt parent, so only a raw pointer is kept; the
    // appearance submenu is owned here instead.
    languages_ = new LanguageMenu(menu_);
    appearance_ = std::make_unique<AppearanceMenu>(window, menu_);
    AddMenuAction(menu_, kCreditsRow, {},
                  [this] { Q_EMIT window_.ToolWindowAsked(ToolWindow::Credits); });
    AddMenuAction(menu_, text_row::kAbout, {}, [this] { ShowAbout(); });
    AddMenuAction(menu_, kDonationRow, QKeySequence("F2"), [this] { ShowDonation(); });
    ApplyTexts();
}

void HelpMenu::ApplyTexts() {
    menu_->setTitle("&" + Text(text_row::kHelpMenu));
    ApplyRowTexts(menu_);
    languages_->ApplyTexts();
    appearance_->ApplyTexts();
}

HelpMenu::~HelpMenu() = default;

void HelpMenu::ShowAbout() {
    Q_EMIT window_.ToolWindowAsked(ToolWindow::About);
}

void HelpMenu::ShowDonation() {
    Q_EMIT window_.ToolWindowAsked(ToolWindow::Donation);
}

void HelpMenu::AskOnlineHelp() {
    Q_EMIT window_.ToolWindowAsked(ToolWindow::OnlineHelp);
}

void HelpMenu::CheckForUpdate(bool silent) {
    // The answer is handled in the callback, which captures this and silent.
    FetchVersionFile(&window_, [this, silent](UpdateAnswer answer, const QString& site) {
        switch (answer) {
            case UpdateAnswer::NewerOnSite:
                // A newer version is offered even when silent; confirming opens the download page.
                if (window_.Ask().confirm("",
                                          Text(text_row::kNewVersionQuestion) + " " + site + " ?"))
                    OpenWebPage(kDownloadPageUrl);
                break;
            case UpdateAnswer::UpToDate:
                if (!silent) window_.Ask().inform(Text(text_row::kUpToDate));
                break;
            case UpdateAnswer::Unknown:
                // The message comes from an extra text key, with the English sentence as the
                // fallback.
                if (!silent)
                    window_.Ask().inform(
                        ExtraText("update.unknown",
                                  "The update check was not possible: the version file could "
                                  "not be read."));
                break;
        }
    });
}

}  // namespace bv::ui
