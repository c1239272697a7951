#include "ui/app_windows.h"

#include "app/drawing_session.h"
#include "ui/parameters_window.h"
#include "ui/resize_window.h"
#include "ui/source_modification_window.h"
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
    sourceModification_ = new SourceModificationWindow(drawing, &main_);
    resize_ = new ResizeWindow(drawing, &main_);
    QObject::connect(&main_, &MainWindow::Closing, sourceModification_,
                     &SourceModificationWindow::close);
    // The parameters window gives way to the source-modification window.
    QObject::connect(sourceModification_, &SourceModificationWindow::Closed, parameters_, [this] {
        if (!main_.isVisible()) return;
        parameters_->ShowNextToMain();
    });
    QObject::connect(resize_, &ResizeWindow::Resized, &main_, &MainWindow::ShowAtFullSize);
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
    }
}

}  // namespace bv::ui
