#include "ui/app_windows.h"

#include <QToolButton>

#include "app/drawing_session.h"
#include "ui/add_text_window.h"
#include "ui/frames_window.h"
#include "ui/image_convert.h"
#include "ui/menus/edit_menu.h"
#include "ui/parameters_window.h"
#include "ui/picture_panels.h"
#include "ui/window_texts.h"

namespace bv::ui {

AppWindows::AppWindows(DrawingSession& drawing) : main_(drawing) {
    drawing.SetTexts(Texts());
    parameters_ = new ParametersWindow(drawing, &main_);
    QObject::connect(&main_, &MainWindow::ToolWindowAsked, &main_,
                     [this](ToolWindow window) { ShowToolWindow(window); });
    QObject::connect(&main_, &MainWindow::Moved, parameters_, &ParametersWindow::MainWindowMoved);
    QObject::connect(&main_, &MainWindow::WindowStyleChanging, parameters_,
                     &ParametersWindow::HideForWindowStyle);
    QObject::connect(&main_, &MainWindow::WindowStyleChanged, parameters_,
                     &ParametersWindow::ShowAfterWindowStyle);
    QObject::connect(&main_, &MainWindow::Closing, parameters_, &ParametersWindow::close);
    QObject::connect(parameters_, &ParametersWindow::SplitResetAsked, &main_,
                     &MainWindow::ResetSplit);
    QObject::connect(parameters_, &ParametersWindow::WindowStyleCycleAsked, &main_,
                     &MainWindow::CycleWindowStyle);
    ConnectFinishingWindows(drawing);
}

void AppWindows::ConnectFinishingWindows(DrawingSession& drawing) {
    frames_ = new FramesWindow(drawing, &main_);
    addText_ = new AddTextWindow(drawing, &main_);
    if (auto* more = parameters_->findChild<QToolButton*>("frameDetailsButton"))
        QObject::connect(more, &QToolButton::clicked, &main_, [this] { ShowFrames(true); });
    if (auto* more = parameters_->findChild<QToolButton*>("textDetailsButton"))
        QObject::connect(more, &QToolButton::clicked, &main_, [this] { ShowAddText(); });
    QObject::connect(frames_, &FramesWindow::Hidden, &main_, [this] {
        if (!parametersBackAfterFrames_) return;
        parametersBackAfterFrames_ = false;
        parameters_->ShowNextToMain();
    });
    // The live text shows in the result panel; when the editing ends the
    // panel shows the document's result again and the typing keys come back.
    QObject::connect(addText_, &AddTextWindow::LivePictureChanged, &main_,
                     [this](const QImage& picture) { main_.Panels()->SetResult(picture); });
    QObject::connect(addText_, &AddTextWindow::Ended, &main_, [this, &drawing] {
        if (typingKeysTaken_) main_.Edit().SuspendTypingKeys(false);
        typingKeysTaken_ = false;
        main_.Panels()->SetResult(ToQImage(drawing.ResultImage()));
    });
    frames_->SetWindowStyle(main_.WindowStyle());
    QObject::connect(&main_, &MainWindow::WindowStyleChanged, frames_,
                     [this] { frames_->SetWindowStyle(main_.WindowStyle()); });
    QObject::connect(&main_, &MainWindow::Closing, frames_, &QWidget::close);
    QObject::connect(&main_, &MainWindow::Closing, addText_, &QWidget::close);
}

void AppWindows::ShowFrames(bool fromParameters) {
    if (frames_->isVisible()) return frames_->raise();
    if (fromParameters && parameters_->isVisible()) {
        parametersBackAfterFrames_ = true;
        parameters_->hide();
    }
    frames_->setWindowModality(Qt::ApplicationModal);
    frames_->show();
    frames_->raise();
    frames_->activateWindow();
}

void AppWindows::ShowAddText() {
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
        case ToolWindow::Frames:
            ShowFrames(false);
            break;
        case ToolWindow::AddText:
            ShowAddText();
            break;
    }
}

}  // namespace bv::ui
