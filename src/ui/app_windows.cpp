#include "ui/app_windows.h"

#include <QAction>

#include "app/drawing_session.h"
#include "ui/batch_window.h"
#include "ui/custom_brush_window.h"
#include "ui/high_definition_window.h"
#include "ui/menus/help_menu.h"
#include "ui/menus/language_menu.h"
#include "ui/parameters/brush_buttons.h"
#include "ui/parameters/preview_pane.h"
#include "ui/parameters_window.h"
#include "ui/picture_panels.h"
#include "ui/print_window.h"
#include "ui/resize_window.h"
#include "ui/retouch_painting.h"
#include "ui/script_window.h"
#include "ui/source_modification_window.h"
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
        if (!main_.isVisible()) return;
        parameters_->ShowNextToMain();
    });
    QObject::connect(resize_, &ResizeWindow::Resized, &main_, &MainWindow::ShowAtFullSize);
    QObject::connect(parameters_, &ParametersWindow::SplitResetAsked, &main_,
                     &MainWindow::ResetSplit);
    QObject::connect(parameters_, &ParametersWindow::WindowStyleCycleAsked, &main_,
                     &MainWindow::CycleWindowStyle);
    print_ = new PrintWindow(drawing, PrintWindow::SystemPrinter(), &main_);
    QObject::connect(print_, &PrintWindow::PrintEntryAvailable, &main_,
                     [this](bool available) { SetPrintEntryEnabled(available); });
    // Without a printer there is nothing to print on: the entry is off from the start.
    if (!print_->HasPrinter()) SetPrintEntryEnabled(false);
    ConnectBrushWindows(drawing);
}

void AppWindows::ConnectBrushWindows(DrawingSession& drawing) {
    BrushButtons& buttons = parameters_->Brushes();
    brushSet_ = new CustomBrushWindow(drawing, parameters_);
    QObject::connect(&buttons, &BrushButtons::BrushSetWindowAsked, brushSet_,
                     &CustomBrushWindow::LoadBrushes);
    QObject::connect(brushSet_, &CustomBrushWindow::Done, parameters_, [this] {
        parameters_->SyncFromParameters();
        if (parameters_->isVisible()) parameters_->Preview().Refresh(kPreviewAfterBrushMs);
    });
    highDefinition_ = new HighDefinitionWindow(drawing, &main_);
    QObject::connect(&buttons, &BrushButtons::HighDefinitionAsked, highDefinition_, [this] {
        // The parameters window all but vanishes while the window is open.
        constexpr double kFadedOpacity = 2.0 / 255.0;
        parameters_->setWindowOpacity(kFadedOpacity);
        highDefinition_->Open();
    });
    QObject::connect(highDefinition_, &HighDefinitionWindow::Rendered, &main_, [this] {
        main_.Panels()->SetZoom(100);
        main_.Panels()->CentreBoth();
    });
    QObject::connect(highDefinition_, &HighDefinitionWindow::Closed, parameters_,
                     [this] { parameters_->setWindowOpacity(1.0); });
}

void AppWindows::SetPrintEntryEnabled(bool enabled) {
    for (const char* name : {"printAction", "printTool"})
        if (auto* action = main_.findChild<QAction*>(name)) action->setEnabled(enabled);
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
        case ToolWindow::Print:
            if (!print_->HasPrinter()) break;
            print_->show();
            print_->raise();
            print_->activateWindow();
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
    }
}

}  // namespace bv::ui
