/*
 * Builds every window of the program around one main window and one drawing session, then ties
 * them together with signal connections. The constructor makes the windows in a fixed order and
 * counts them on a splash window, because later connections use windows made earlier. Requests for
 * tool windows arrive as the main window's ToolWindowAsked and go through ShowToolWindow, which
 * also decides which windows hide or dock. Two flags carry state between slots:
 * parametersBackAfterFrames_ links ShowFrames to the frames window hiding, and typingKeysTaken_
 * links ShowAddText, the add-text window ending and the batch window's key handling.
 */
#include "ui/app_windows.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QKeySequence>
#include <QMenu>
#include <QScreen>
#include <QToolButton>
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "app/drawing_session.h"
#include "ui/about_window.h"
#include "ui/add_text_window.h"
#include "ui/batch_window.h"
#include "ui/busy_spinner.h"
#include "ui/credits_window.h"
#include "ui/custom_brush_window.h"
#include "ui/donation_window.h"
#include "ui/frames_window.h"
#include "ui/high_definition_window.h"
#include "ui/image_convert.h"
#include "ui/menus/edit_menu.h"
#include "ui/menus/help_menu.h"
#include "ui/menus/language_menu.h"
#include "ui/online_help.h"
#include "ui/parameters/brush_buttons.h"
#include "ui/parameters/parameter_file_loader.h"
#include "ui/parameters/preview_pane.h"
#include "ui/parameters/style_list.h"
#include "ui/parameters_window.h"
#include "ui/picture_panels.h"
#include "ui/print_window.h"
#include "ui/resize_window.h"
#include "ui/retouch_painting.h"
#include "ui/script_window.h"
#include "ui/source_modification_window.h"
#include "ui/splash_window.h"
#include "ui/style_sample_popup.h"
#include "ui/window_texts.h"

namespace bv::ui {

namespace {

// Pixels between the list's window and the sample, on whichever side the sample ends up.
constexpr int kSampleGap = 6;  // between the open list and the sample

// The windows made at start-up, for the splash window's percentage.
constexpr int kStartupWindows = 9;

}  // namespace

AppWindows::AppWindows(DrawingSession& drawing) : links_(LoadWebLinks()), main_(drawing) {
    auto splash = std::make_unique<SplashWindow>();
    splash->show();
    int made = 1;
    // Each call advances the count, so the nine calls in this constructor show 11, 22, 33 and so
    // on up to 88, then 100 percent. In integer division 1 * 100 / 9 is 11, and 9 * 100 / 9 is
    // exactly 100. A new start-up step needs kStartupWindows raised with it.
    const auto progress = [&] { splash->SetProgress(made++ * 100 / kStartupWindows); };
    progress();
    drawing.SetTexts(Texts());
    // Windows call this later, so they get the language in use at that moment, not the one at
    // start-up.
    const auto language = [this] { return Language(); };
    credits_ = new CreditsWindow(links_, &main_);
    donation_ = new DonationWindow(links_, language, &main_);
    about_ = new AboutWindow(links_, language, &main_);
    progress();
    parameters_ = new ParametersWindow(drawing, &main_);
    progress();
    // The sample popup and the spinner take the parameters window as their Qt parent. The spinner
    // is given the preview label found by its object name; findChild gives null when there is no
    // such label.
    samplePopup_ = new StyleSamplePopup(parameters_);
    spinner_ =
        new BusySpinner(drawing, parameters_, parameters_->findChild<QWidget*>("previewLabel"));
    // Must follow the two lines above, because its slots use spinner_ and samplePopup_. A
    // parameters window with no StyleList child gives null, and nothing is then connected.
    ConnectSamplePopup(parameters_->findChild<StyleList*>());
    progress();
    batch_ = new BatchWindow(drawing, parameters_, &main_);
    script_ = new ScriptWindow(drawing, &main_, parameters_, &main_);
    progress();
    // Every request the main window raises for a tool window ends in ShowToolWindow.
    QObject::connect(&main_, &MainWindow::ToolWindowAsked, &main_,
                     [this](ToolWindow window) { ShowToolWindow(window); });
    QObject::connect(&main_, &MainWindow::Moved, parameters_, &ParametersWindow::MainWindowMoved);
    QObject::connect(&main_, &MainWindow::WindowStyleChanging, parameters_,
                     &ParametersWindow::HideForWindowStyle);
    QObject::connect(&main_, &MainWindow::WindowStyleChanged, parameters_,
                     &ParametersWindow::ShowAfterWindowStyle);
    QObject::connect(&main_, &MainWindow::Closing, parameters_, &ParametersWindow::close);
    QObject::connect(&main_, &MainWindow::Closing, about_, &QWidget::close);
    QObject::connect(&main_.Help().Languages(), &LanguageMenu::LanguageApplied, parameters_,
                     &ParametersWindow::ShowAgainForLanguage);
    QObject::connect(&main_, &MainWindow::Closing, batch_, &BatchWindow::close);
    QObject::connect(&main_, &MainWindow::Closing, script_, &ScriptWindow::close);
    sourceModification_ = new SourceModificationWindow(drawing, &main_);
    resize_ = new ResizeWindow(drawing, &main_);
    QObject::connect(&main_, &MainWindow::Closing, sourceModification_,
                     &SourceModificationWindow::close);
    // The parameters window gives way to the source-modification window.
    QObject::connect(sourceModification_, &SourceModificationWindow::Closed, parameters_, [this] {
        // Once the main window is no longer visible, the parameters window is not brought back.
        if (!main_.isVisible()) return;
        parameters_->ShowNextToMain();
    });
    QObject::connect(resize_, &ResizeWindow::Resized, &main_, &MainWindow::ShowAtFullSize);
    progress();
    QObject::connect(parameters_, &ParametersWindow::SplitResetAsked, &main_,
                     &MainWindow::ResetSplit);
    QObject::connect(parameters_, &ParametersWindow::WindowStyleCycleAsked, &main_,
                     &MainWindow::CycleWindowStyle);
    print_ = new PrintWindow(drawing, PrintWindow::SystemPrinter(), &main_);
    QObject::connect(print_, &PrintWindow::PrintEntryAvailable, &main_,
                     [this](bool available) { SetPrintEntryEnabled(available); });
    // Without a printer there is nothing to print on: the entry is off from the start.
    if (!print_->HasPrinter()) SetPrintEntryEnabled(false);
    progress();
    // Needs spinner_, which it keeps away from the brush windows it makes.
    ConnectBrushWindows(drawing);
    progress();
    retouch_ = new RetouchPainting(main_);
    // A stroke puts the parameters window aside; the brush going off brings it back.
    QObject::connect(retouch_, &RetouchPainting::StrokeStarted, parameters_,
                     &ParametersWindow::hide);
    QObject::connect(retouch_, &RetouchPainting::SwitchedOff, &main_,
                     [this] { ShowToolWindow(ToolWindow::DrawingParameters); });
    // Makes addText_, so it has to run before the connection to AddTextWindow::Ended below.
    ConnectFinishingWindows(drawing);
    // Typing in the batch window must not turn the pictures: R and L are off
    // while it shows, also when the add-text window gives its keys back meanwhile.
    auto rotationKeys = std::make_shared<std::vector<std::pair<QAction*, QKeySequence>>>();
    // Only the Edit menu's actions bound to R or L are gathered, each stored with its own
    // shortcut, so switching back restores exactly what was there. The shared vector outlives this
    // constructor because the three lambdas below hold copies of rotationKeysOn.
    for (QAction* action : main_.Edit().Menu()->actions())
        if (action->shortcut() == QKeySequence("R") || action->shortcut() == QKeySequence("L"))
            rotationKeys->emplace_back(action, action->shortcut());
    const auto rotationKeysOn = [rotationKeys](bool on) {
        for (const auto& [action, key] : *rotationKeys)
            action->setShortcut(on ? key : QKeySequence());
    };
    QObject::connect(batch_, &BatchWindow::Opened, &main_,
                     [rotationKeysOn] { rotationKeysOn(false); });
    QObject::connect(batch_, &BatchWindow::Hidden, &main_, [this, rotationKeysOn] {
        // Leaves R and L alone while the add-text window holds the typing keys, so this slot does
        // not undo that suspension.
        if (!typingKeysTaken_) rotationKeysOn(true);
    });
    QObject::connect(addText_, &AddTextWindow::Ended, &main_, [this, rotationKeysOn] {
        // Qt calls the slots of one signal in the order they were connected. This slot therefore
        // runs after the Ended slot made in ConnectFinishingWindows, which gives the typing keys
        // back. Turning R and L off again afterwards keeps them off while the batch window still
        // shows.
        if (batch_->isVisible()) rotationKeysOn(false);
    });
    progress();
    // The splash is hidden here and deleted by its unique_ptr when the constructor returns.
    splash->hide();
}

QString AppWindows::Language() const {
    return TextsLanguage();
}

void AppWindows::ConnectBrushWindows(DrawingSession& drawing) {
    BrushButtons& buttons = parameters_->Brushes();
    brushSet_ = new CustomBrushWindow(drawing, parameters_);
    QObject::connect(&buttons, &BrushButtons::BrushSetWindowAsked, brushSet_,
                     &CustomBrushWindow::LoadBrushes);
    // "Optimize brushes?" answered Yes after a parameter file: the window straightens the set.
    if (auto* loader = parameters_->findChild<ParameterFileLoader*>())
        QObject::connect(loader, &ParameterFileLoader::OptimizeBrushesAsked, brushSet_, [this] {
            brushSet_->show();
            brushSet_->OptimizeBrushes();
        });
    QObject::connect(brushSet_, &CustomBrushWindow::Done, parameters_, [this] {
        // When the brush window is done, the parameters window re-reads the parameters. The
        // preview refreshes after kPreviewAfterBrushMs, and only if that window is showing.
        parameters_->SyncFromParameters();
        if (parameters_->isVisible()) parameters_->Preview().Refresh(kPreviewAfterBrushMs);
    });
    highDefinition_ = new HighDefinitionWindow(drawing, &main_);
    spinner_->KeepAwayFrom(brushSet_);
    spinner_->KeepAwayFrom(highDefinition_);
    QObject::connect(&buttons, &BrushButtons::HighDefinitionAsked, highDefinition_, [this] {
        // The parameters window all but vanishes while the window is open.
        constexpr double kFadedOpacity = 2.0 / 255.0;
        parameters_->setWindowOpacity(kFadedOpacity);
        highDefinition_->Open();
    });
    QObject::connect(highDefinition_, &HighDefinitionWindow::Rendered, &main_, [this] {
        // A finished high-definition render is shown at 100% zoom, with both panels centred.
        main_.Panels()->SetZoom(100);
        main_.Panels()->CentreBoth();
    });
    // Undoes the near-invisible opacity set when the high-definition window opened.
    QObject::connect(highDefinition_, &HighDefinitionWindow::Closed, parameters_,
                     [this] { parameters_->setWindowOpacity(1.0); });
}

void AppWindows::SetPrintEntryEnabled(bool enabled) {
    // Both actions are looked up by object name on the main window; a name that is not found is
    // skipped.
    for (const char* name : {"printAction", "printTool"})
        if (auto* action = main_.findChild<QAction*>(name)) action->setEnabled(enabled);
}

void AppWindows::ConnectFinishingWindows(DrawingSession& drawing) {
    frames_ = new FramesWindow(drawing, &main_);
    addText_ = new AddTextWindow(drawing, &main_);
    // The two detail buttons are looked up by name in the parameters window. When one is missing,
    // its window can still be opened through ShowToolWindow.
    if (auto* more = parameters_->findChild<QToolButton*>("frameDetailsButton"))
        QObject::connect(more, &QToolButton::clicked, &main_, [this] { ShowFrames(true); });
    if (auto* more = parameters_->findChild<QToolButton*>("textDetailsButton"))
        QObject::connect(more, &QToolButton::clicked, &main_, [this] { ShowAddText(); });
    QObject::connect(frames_, &FramesWindow::Hidden, &main_, [this] {
        // Only a frames window opened from the parameters window, which hid that window, brings it
        // back. The flag is cleared before showing, so it acts once.
        if (!parametersBackAfterFrames_) return;
        parametersBackAfterFrames_ = false;
        parameters_->ShowNextToMain();
    });
    // The live text shows in the result panel; when the editing ends the
    // panel shows the document's result again and the typing keys come back.
    QObject::connect(addText_, &AddTextWindow::LivePictureChanged, &main_,
                     [this](const QImage& picture) { main_.Panels()->SetResult(picture); });
    QObject::connect(addText_, &AddTextWindow::Ended, &main_, [this, &drawing] {
        // Resumes the typing keys only when ShowAddText suspended them, so suspend and resume stay
        // paired even if Ended arrives twice.
        if (typingKeysTaken_) main_.Edit().SuspendTypingKeys(false);
        typingKeysTaken_ = false;
        // The result panel goes back from the live text picture to the session's current result.
        main_.Panels()->SetResult(ToQImage(drawing.ResultImage()));
    });
    // Set once now and again on each change, so the frames window follows the main window's style.
    frames_->SetWindowStyle(main_.WindowStyle());
    QObject::connect(&main_, &MainWindow::WindowStyleChanged, frames_,
                     [this] { frames_->SetWindowStyle(main_.WindowStyle()); });
    QObject::connect(&main_, &MainWindow::Closing, frames_, &QWidget::close);
    QObject::connect(&main_, &MainWindow::Closing, addText_, &QWidget::close);
}

void AppWindows::ShowFrames(bool fromParameters) {
    // An open frames window is only brought to the front; the parameters window is not touched
    // again.
    if (frames_->isVisible()) return frames_->raise();
    if (fromParameters && parameters_->isVisible()) {
        parametersBackAfterFrames_ = true;
        parameters_->hide();
    }
    // Application modal: no other window takes input until the frames window closes.
    frames_->setWindowModality(Qt::ApplicationModal);
    frames_->show();
    frames_->raise();
    frames_->activateWindow();
}

void AppWindows::ShowAddText() {
    // The flag keeps a second call from suspending the typing keys twice while the window is
    // already open.
    if (!typingKeysTaken_) main_.Edit().SuspendTypingKeys(true);
    typingKeysTaken_ = true;
    addText_->show();
    addText_->raise();
    addText_->activateWindow();
}

void AppWindows::ShowToolWindow(ToolWindow window) {
    switch (window) {
        case ToolWindow::DrawingParameters:
            parameters_->ShowNextToMain();
            break;
        case ToolWindow::Print:
            // Without a printer the request does nothing; the print entries are disabled in that
            // case as well.
            if (!print_->HasPrinter()) break;
            print_->show();
            print_->raise();
            print_->activateWindow();
            break;
        case ToolWindow::Batch:
            // The parameters window stays hidden while the batch window shows; the batch window
            // brings it up itself when the style is chosen.
            parameters_->hide();
            batch_->show();
            batch_->raise();
            break;
        case ToolWindow::Script:
            // The parameters window comes too, docked to the script window's right.
            parameters_->ShowNextToMain();
            script_->show();
            script_->raise();
            // Done after ShowNextToMain, so this placement wins. QRect::right() is left + width -
            // 1, so + 1 is the first pixel past the frame. A script frame at x 100 that is 400
            // wide puts the parameters window at x 500.
            parameters_->move(script_->frameGeometry().right() + 1, script_->frameGeometry().top());
            break;
        case ToolWindow::Retouch:
            retouch_->Toggle();
            break;
        case ToolWindow::SourceModification:
            parameters_->hide();
            sourceModification_->show();
            sourceModification_->raise();
            sourceModification_->activateWindow();
            break;
        case ToolWindow::ResizeSource:
            sourceModification_->close();
            parameters_->close();
            resize_->Prepare();
            resize_->open();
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
        case ToolWindow::Frames:
            ShowFrames(false);
            break;
        case ToolWindow::AddText:
            ShowAddText();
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
        // When the list opens, no RowHighlighted has arrived yet, so the sample starts at the
        // list's current row.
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
    // First placed just right of the list's window, level with the highlighted row's top in screen
    // coordinates.
    QPoint at(popup.right() + kSampleGap, view->viewport()->mapToGlobal(rowRect.topLeft()).y());
    // The size read below is taken after the row is shown in the popup.
    samplePopup_->ShowRow(row, at);
    // Kept on the screen: to the left of the list when there is no room on its right.
    if (const QScreen* screen = view->screen()) {
        const QRect room = screen->availableGeometry();
        const QSize size = samplePopup_->size();
        // Flipped to the left when it would pass the screen's right edge. With the list's window
        // spanning 1200 to 1600, room.right() at 1919 and a 400-wide sample, 1606 + 400 = 2006
        // overflows, so x becomes 1200 - 6 - 400 = 794.
        if (at.x() + size.width() > room.right()) at.setX(popup.left() - kSampleGap - size.width());
        // Centred vertically on the row's top and kept on the screen. A 300-high sample at row y
        // 1000, on a screen with top 0 and bottom 1079, first goes to 850 and is then clamped to
        // 779. std::max keeps the upper bound from falling below room.top() when the sample is
        // taller than the screen, as std::clamp needs lo <= hi.
        at.setY(std::clamp(at.y() - size.height() / 2, room.top(),
                           std::max(room.top(), room.bottom() - size.height())));
        samplePopup_->move(at);
    }
}

}  // namespace bv::ui
