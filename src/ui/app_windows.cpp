#include "ui/app_windows.h"

#include "app/drawing_session.h"
#include "ui/parameters_window.h"
#include "ui/retouch_painting.h"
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
    retouch_ = new RetouchPainting(main_);
    // A stroke puts the parameters window aside; the brush going off brings it back.
    QObject::connect(retouch_, &RetouchPainting::StrokeStarted, parameters_,
                     &ParametersWindow::hide);
    QObject::connect(retouch_, &RetouchPainting::SwitchedOff, &main_,
                     [this] { ShowToolWindow(ToolWindow::DrawingParameters); });
}

void AppWindows::ShowToolWindow(ToolWindow window) {
    switch (window) {
        case ToolWindow::DrawingParameters:
            parameters_->ShowNextToMain();
            break;
        case ToolWindow::Retouch:
            retouch_->Toggle();
            break;
    }
}

}  // namespace bv::ui
