#include "ui/menus/help_menu.h"

#include <QMenu>

#include "ui/main_window.h"
#include "ui/menus/appearance_menu.h"
#include "ui/menus/menu_action.h"
#include "ui/platform/update_check.h"
#include "ui/platform/web_page.h"
#include "ui/window_texts.h"

namespace bv::ui {

namespace {

constexpr int kDonationRow = 29;  // "How about a coffee?"
constexpr int kCreditsRow = 169;

}  // namespace

HelpMenu::HelpMenu(MainWindow& window)
    : window_(window), menu_(new QMenu("&" + Text(text_row::kHelpMenu), &window)) {
    AddMenuAction(menu_, Text(text_row::kOnlineHelp), QKeySequence("F1"),
                  [this] { AskOnlineHelp(); });
    AddMenuAction(menu_, "Check for update", QKeySequence("Ctrl+U"),
                  [this] { CheckForUpdate(false); });
    appearance_ = std::make_unique<AppearanceMenu>(window, menu_);
    AddMenuAction(menu_, Text(kCreditsRow), {},
                  [this] { Q_EMIT window_.ToolWindowAsked(ToolWindow::Credits); });
    AddMenuAction(menu_, Text(text_row::kAbout), {}, [this] { ShowAbout(); });
    AddMenuAction(menu_, Text(kDonationRow), QKeySequence("F2"), [this] { ShowDonation(); });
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
    FetchVersionFile(&window_, [this, silent](UpdateAnswer answer, const QString& site) {
        switch (answer) {
            case UpdateAnswer::NewerOnSite:
                if (window_.Ask().confirm("",
                                          Text(text_row::kNewVersionQuestion) + " " + site + " ?"))
                    OpenWebPage(kDownloadPageUrl);
                break;
            case UpdateAnswer::UpToDate:
                if (!silent) window_.Ask().inform(Text(text_row::kUpToDate));
                break;
            case UpdateAnswer::Unknown:
                if (!silent)
                    window_.Ask().inform(
                        "The update check was not possible: the version file could "
                        "not be read.");
                break;
        }
    });
}

}  // namespace bv::ui
