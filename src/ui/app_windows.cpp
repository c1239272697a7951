#include "ui/app_windows.h"

#include "app/drawing_session.h"
#include "ui/batch_window.h"
#include "ui/parameters_window.h"
#include "ui/script_window.h"
#include "ui/window_texts.h"

namespace bv::ui {

AppWindows::AppWindows(DrawingSession& drawing) : main_(drawing) {
    drawing.SetTexts(Texts());
    parameters_ = new ParametersWindow(drawing, &main_);
    batch_ = new BatchWindow(drawing, parameters_, &main_);
    script_ = new ScriptWindow(drawing, &main_, parameters_, &main_);
    QObject::connect(&main_, &MainWindow::ToolWindowAsked, &main_,
                     [this](ToolWindow window) { ShowToolWindow(window); });
    QObject::connect(&main_, &MainWindow::Moved, parameters_, &ParametersWindow::MainWindowMoved);
    QObject::connect(&main_, &MainWindow::WindowStyleChanging, parameters_,
                     &ParametersWindow::HideForWindowStyle);
    QObject::connect(&main_, &MainWindow::WindowStyleChanged, parameters_,
                     &ParametersWindow::ShowAfterWindowStyle);
    QObject::connect(&main_, &MainWindow::Closing, parameters_, &ParametersWindow::close);
    QObject::connect(&main_, &MainWindow::Closing, batch_, &BatchWindow::close);
    QObject::connect(&main_, &MainWindow::Closing, script_, &ScriptWindow::close);
    QObject::connect(parameters_, &ParametersWindow::SplitResetAsked, &main_,
                     &MainWindow::ResetSplit);
    QObject::connect(parameters_, &ParametersWindow::WindowStyleCycleAsked, &main_,
                     &MainWindow::CycleWindowStyle);
}

void AppWindows::ShowToolWindow(ToolWindow window) {
    switch (window) {
        case ToolWindow::DrawingParameters:
            parameters_->ShowNextToMain();
            break;
        case ToolWindow::Batch:
            parameters_->hide();
            batch_->show();
            batch_->raise();
            break;
        case ToolWindow::Script:
            // The parameters window comes too, docked to the script window's right.
            parameters_->ShowNextToMain();
            script_->show();
            script_->raise();
            parameters_->move(script_->frameGeometry().right() + 1, script_->frameGeometry().top());
            break;
    }
}

}  // namespace bv::ui
