/*
 * Supplies the shared test program and its helpers, and the single main that runs every UI test
 * class. Test classes register a factory through BV_UI_TEST while statics are being set up; main
 * later makes one object per factory and hands it to QTest::qExec. Program builds the session,
 * document, controller and windows in member order, and routes each dialog question to fields the
 * test sets or reads. TestRuns swaps one style for SlowRowRun, so renders are slow enough to watch
 * and interrupt.
 */
#include "ui_fixture.h"

#include <QApplication>
#include <chrono>
#include <cstdio>
#include <thread>
#include <utility>
#include <vector>

#include "app/picture_commands.h"

namespace bv::uitest {

namespace {

// A function-local static, so the list exists even when a registering initializer in another file
// runs before anything in this one.
std::vector<std::pair<const char*, std::function<std::unique_ptr<QObject>()>>>& Registered() {
    static std::vector<std::pair<const char*, std::function<std::unique_ptr<QObject>()>>> tests;
    return tests;
}

}  // namespace

// Returns the new count so that the macro has a value to initialize its static int with.
int RegisterUiTest(const char* name, std::function<std::unique_ptr<QObject>()> make) {
    Registered().emplace_back(name, std::move(make));
    return static_cast<int>(Registered().size());
}

// On cancel it returns Ok, leaving the rows from the current one down as copied from the source;
// that partial drawing is what the tests keep.
Status SlowRowRun(RunInputs& in) {
    RasterImage& out = in.result;
    out = in.source;
    const int rows = out.height();
    in.ctx.ReportProgress(0, rows, 1, 1);
    for (int y = 0; y < rows; ++y) {
        if (in.ctx.CancelRequested()) return Status::Ok();
        std::fill(out.row(y), out.row(y) + out.width() * 3, uint8_t{0});
        // The 4 ms pause per row, with events let run after each report, gives Esc and the
        // stop-percentage question time to act in the middle of a render.
        std::this_thread::sleep_for(std::chrono::milliseconds(4));
        in.ctx.ReportProgress(y + 1, rows, 1, 1);
        in.ctx.LetEventsRun();
        // Partial drawings go out at rows 0, 10, 20 and so on.
        if (y % 10 == 0) in.ctx.ShowPartial(out);
    }
    in.ctx.ReportProgress(101, 100, 1, 1);
    return Status::Ok();
}

const RunRegistry& TestRuns() {
    // Built once, on the first call: the standard runs with the entry for kGatedCode replaced.
    static const RunRegistry runs = [] {
        RunRegistry r = StandardRuns();
        r.Register(kGatedCode, &SlowRowRun);
        return r;
    }();
    return runs;
}

RasterImage Picture(int width, int height, Colour colour) {
    RasterImage img(width, height);
    img.Fill(colour);
    // x % height wraps the diagonal: in a 120 x 100 picture, column 105 is marked on row 5.
    for (int x = 0; x < width; ++x) img.SetPixel(x, x % height, RgbColour(x * 7, 90, 200));
    return img;
}

QString WritePicture(const QTemporaryDir& dir, const QString& name, const RasterImage& img) {
    const QString path = dir.filePath(name);
    // Written at 300 dpi, which the open test reads back in the file information; any failure
    // aborts the whole run.
    const Status s = SaveResultPicture(img, path.toStdString(), 300);
    if (!s.ok()) qFatal("%s", s.message().c_str());
    return path;
}

bool AllRowsBlack(const RasterImage& img) {
    // Compared with a new image of the same size, which the tests treat as all black.
    return img.SamePixels(RasterImage(img.width(), img.height()));
}

Program::Program(const RunRegistry& runs)
    : controller(document, session, runs), windows(controller.Drawing()), window(windows.Main()) {
    // Source and result start as different 120 x 100 pictures, so a render or an undo shows up as
    // a change of pixels.
    const Status started = document.Start(Picture(120, 100, RgbColour(200, 180, 160)),
                                          Picture(120, 100, RgbColour(10, 20, 30)));
    if (!started.ok()) qFatal("%s", started.message().c_str());
    window.Ask().inform = [this](const QString& text) { informed << text; };
    window.Ask().confirm = [this](const QString&, const QString& text) {
        confirmed << text;
        return confirmAnswer;
    };
    window.Ask().openFile = [this](const QString&) {
        ++openDialogs;
        return openAnswer;
    };
    window.Ask().saveFile = [this](const QString&, const QString& proposed) {
        proposals << proposed;
        SaveChoice choice;
        choice.fileName = QDir(saveFolder).filePath(proposed).toStdString();
        choice.filter = saveFilter;
        choice.accepted = true;
        choice.proposedName = proposed.toStdString();
        return choice;
    };
    // Each interrupt question is counted and answered with interruptAnswer as the test last set
    // it.
    controller.SetInterruptAsker([this] {
        ++questions;
        return interruptAnswer;
    });
    window.resize(1100, 700);
    window.show();
}

bool Program::DrawAndWait(StyleCode code) {
    Parameters()->SelectRow(ListRowForCode(code).value());
    // The spy is made before Draw, so a render that ends at once is not missed.
    QSignalSpy done(&window, &ui::MainWindow::RenderDone);
    window.Draw();
    if (!done.wait(kRenderWaitMs)) {
        QTest::qFail("the render did not end", __FILE__, __LINE__);
        return false;
    }
    return done.takeFirst().at(0).toBool();
}

}  // namespace bv::uitest

// Runs every registered test class (or only the one named by BV_UI_TEST_CLASS);
// the exit code counts the failures.
int main(int argc, char** argv) {
    // The offscreen platform is used unless the caller already chose one.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString only = qEnvironmentVariable("BV_UI_TEST_CLASS");
    int failures = 0;
    for (auto& [name, make] : bv::uitest::Registered()) {
        if (!only.isEmpty() && only != QLatin1String(name)) continue;
        std::unique_ptr<QObject> test = make();
        failures += QTest::qExec(test.get(), argc, argv);
        // A class that leaves a mouse button pressed would hold back the next
        // classes' previews, which wait for the button to be released.
        if (QGuiApplication::mouseButtons() != Qt::NoButton) {
            std::fprintf(stderr, "FAIL!  : %s left a mouse button pressed\n", name);
            ++failures;
        }
    }
    return failures;
}
