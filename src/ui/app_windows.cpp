#include "ui/app_windows.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <memory>

#include "app/drawing_session.h"
#include "ui/about_window.h"
#include "ui/busy_spinner.h"
#include "ui/credits_window.h"
#include "ui/donation_window.h"
#include "ui/online_help.h"
#include "ui/parameters/style_list.h"
#include "ui/parameters_window.h"
#include "ui/splash_window.h"
#include "ui/style_sample_popup.h"
#include "ui/window_texts.h"

namespace bv::ui {

namespace {

constexpr int kSampleGap = 6;  // between the open list and the sample

// The windows made at start-up, for the splash window's percentage.
constexpr int kStartupWindows = 6;

}  // namespace

AppWindows::AppWindows(DrawingSession& drawing) : links_(LoadWebLinks()), main_(drawing) {
    auto splash = std::make_unique<SplashWindow>();
    splash->show();
    int made = 1;
    const auto progress = [&] { splash->SetProgress(made++ * 100 / kStartupWindows); };
    progress();
    drawing.SetTexts(Texts());
    const auto language = [this] { return Language(); };
    credits_ = new CreditsWindow(links_, &main_);
    donation_ = new DonationWindow(links_, language, &main_);
    progress();
    about_ = new AboutWindow(links_, language, &main_);
    parameters_ = new ParametersWindow(drawing, &main_);
    progress();
    samplePopup_ = new StyleSamplePopup(parameters_);
    progress();
    spinner_ =
        new BusySpinner(drawing, parameters_, parameters_->findChild<QWidget*>("previewLabel"));
    progress();
    ConnectSamplePopup(parameters_->findChild<StyleList*>());
    progress();
    QObject::connect(&main_, &MainWindow::ToolWindowAsked, &main_,
                     [this](ToolWindow window) { ShowToolWindow(window); });
    QObject::connect(&main_, &MainWindow::Moved, parameters_, &ParametersWindow::MainWindowMoved);
    QObject::connect(&main_, &MainWindow::WindowStyleChanging, parameters_,
                     &ParametersWindow::HideForWindowStyle);
    QObject::connect(&main_, &MainWindow::WindowStyleChanged, parameters_,
                     &ParametersWindow::ShowAfterWindowStyle);
    QObject::connect(&main_, &MainWindow::Closing, parameters_, &ParametersWindow::close);
    QObject::connect(&main_, &MainWindow::Closing, about_, &QWidget::close);
    QObject::connect(parameters_, &ParametersWindow::SplitResetAsked, &main_,
                     &MainWindow::ResetSplit);
    QObject::connect(parameters_, &ParametersWindow::WindowStyleCycleAsked, &main_,
                     &MainWindow::CycleWindowStyle);
    splash->hide();
}

QString AppWindows::Language() const {
    return QString::fromStdString(main_.Settings().language);
}

void AppWindows::ShowToolWindow(ToolWindow window) {
    switch (window) {
        case ToolWindow::DrawingParameters:
            parameters_->ShowNextToMain();
            break;
        case ToolWindow::About:
            about_->show();
            about_->raise();
            about_->activateWindow();
            break;
        case ToolWindow::Credits:
            credits_->show();
            credits_->raise();
            break;
        case ToolWindow::Donation:
            donation_->show();
            donation_->raise();
            break;
        case ToolWindow::OnlineHelp:
            AskOnlineHelp(main_.Ask(), links_);
            break;
    }
}

// The sample follows the row under the mouse while the list is open and the
// style-sample option is on; opening the list closes the spinner.
void AppWindows::ConnectSamplePopup(StyleList* list) {
    if (!list) return;
    samplePopup_->SetKeyTarget(list->ListView());
    QObject::connect(list, &StyleList::ListShown, samplePopup_, [this, list] {
        spinner_->close();
        if (list->ListView()) ShowSampleBeside(list, list->ListView()->currentIndex().row());
    });
    QObject::connect(list, &StyleList::RowHighlighted, samplePopup_,
                     [this, list](int row) { ShowSampleBeside(list, row); });
    QObject::connect(list, &StyleList::ListHidden, samplePopup_, &QWidget::hide);
}

void AppWindows::ShowSampleBeside(StyleList* list, int row) {
    QAbstractItemView* view = list->ListView();
    if (!main_.Settings().preview || !view || !view->isVisible()) return;
    const QRect popup = view->window()->frameGeometry();
    const QRect rowRect = view->visualRect(view->model()->index(row, 0));
    QPoint at(popup.right() + kSampleGap, view->viewport()->mapToGlobal(rowRect.topLeft()).y());
    samplePopup_->ShowRow(row, at);
    // Kept on the screen: to the left of the list when there is no room on its right.
    if (const QScreen* screen = view->screen()) {
        const QRect room = screen->availableGeometry();
        const QSize size = samplePopup_->size();
        if (at.x() + size.width() > room.right()) at.setX(popup.left() - kSampleGap - size.width());
        at.setY(std::clamp(at.y() - size.height() / 2, room.top(),
                           std::max(room.top(), room.bottom() - size.height())));
        samplePopup_->move(at);
    }
}

}  // namespace bv::ui
