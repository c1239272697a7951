/*
 * Adds the interrupt and save-now actions straight to the window's menu bar and swaps them with
 * the main menus as a render starts or ends. SetProcessing is the only switch: it hides one set,
 * shows the other, and moves Ctrl+S so that just one of the two save actions holds it at a time.
 */
#include "ui/menus/processing_bar.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "ui/file_commands.h"
#include "ui/main_window.h"
#include "ui/window_texts.h"

namespace bv::ui {

ProcessingBar::ProcessingBar(MainWindow& window, FileCommands& files, QList<QMenu*> menus,
                             QAction* saveAction)
    : menus_(std::move(menus)), saveAction_(saveAction) {
    QMenuBar* bar = window.menuBar();
    interruptAction_ = bar->addAction(QString());
    QObject::connect(interruptAction_, &QAction::triggered, &window, &MainWindow::InterruptRender);
    saveNowAction_ = bar->addAction(QString());
    saveNowAction_->setObjectName("saveNowAction");
    QObject::connect(saveNowAction_, &QAction::triggered, &window,
                     [&files] { files.SaveInProgress(); });
    actions_ = {interruptAction_, saveNowAction_};
    // Starts in the idle state, hiding the two bar actions and leaving Ctrl+S on the menu's save.
    SetProcessing(false);
    ApplyTexts();
}

void ProcessingBar::ApplyTexts() {
    interruptAction_->setText(Text(text_row::kInterrupt));
    saveNowAction_->setText(ExtraText("main.save_current", "Save the current image (Ctrl+S)"));
}

void ProcessingBar::SetProcessing(bool processing) {
    // Each main menu is hidden through its menu action, its title entry on the bar.
    for (QMenu* menu : menus_) menu->menuAction()->setVisible(!processing);
    for (QAction* action : actions_) action->setVisible(processing);
    // Ctrl+S saves the drawing, or during a render the picture drawn so far.
    saveAction_->setShortcut(processing ? QKeySequence() : QKeySequence(QKeySequence::Save));
    saveNowAction_->setShortcut(processing ? QKeySequence(QKeySequence::Save) : QKeySequence());
}

}  // namespace bv::ui
