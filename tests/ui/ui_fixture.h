#pragma once
// What the window tests share: one whole program (session, document, render
// worker, main window) whose questions the test answers, small pictures, and
// a slow style that reports every row. Each test class registers itself with
// BV_UI_TEST; the one main of the test program runs them all.

#include <QAction>
#include <QDir>
#include <QSignalSpy>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>

#include "app/render_session.h"
#include "document/document.h"
#include "styles/run_procedure.h"
#include "ui/app_windows.h"
#include "ui/file_commands.h"
#include "ui/main_window.h"
#include "ui/menus/edit_menu.h"
#include "ui/parameters/preview_pane.h"
#include "ui/parameters_window.h"
#include "ui/render_controller.h"

namespace bv::uitest {

int RegisterUiTest(const char* name, std::function<std::unique_ptr<QObject>()> make);

#define BV_UI_TEST(Class)                                         \
    [[maybe_unused]] static const int bvUiTestRegistered##Class = \
        ::bv::uitest::RegisterUiTest(#Class, [] { return std::unique_ptr<QObject>(new Class); })

// The style code whose run TestRuns() replaces by SlowRowRun.
inline constexpr StyleCode kGatedCode = 3;
inline constexpr int kRenderWaitMs = 20000;

// One black row at a time, a progress report per row, the partial drawing
// shown every ten rows.
Status SlowRowRun(RunInputs& in);
const RunRegistry& TestRuns();
// A flat picture with a diagonal of other colours.
RasterImage Picture(int width, int height, Colour colour);
QString WritePicture(const QTemporaryDir& dir, const QString& name, const RasterImage& img);
bool AllRowsBlack(const RasterImage& img);

// One program: session, document, controller and the windows (the main
// window 1100 x 700, shown), with the questions answered by the test.
struct Program {
    explicit Program(const RunRegistry& runs = TestRuns());

    // Selects a style, draws, and waits for the render to end; true when it was cancelled.
    bool DrawAndWait(StyleCode code);
    QAction* Action(const char* name) { return window.findChild<QAction*>(name); }
    ui::ParametersWindow* Parameters() { return &windows.Parameters(); }

    EngineSession session;
    Document document;
    ui::RenderController controller;
    ui::AppWindows windows;
    ui::MainWindow& window;
    QStringList informed;
    QStringList confirmed;
    QStringList proposals;
    bool confirmAnswer = true;
    bool interruptAnswer = true;
    int questions = 0;
    int openDialogs = 0;
    QString openAnswer;
    QString saveFolder;
    SaveFilter saveFilter = SaveFilter::Jpeg;
};

}  // namespace bv::uitest
