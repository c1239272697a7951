// The main window's looks, crop command, zoom icons and the frame and text
// settings that travel from the settings file into every render and back.

#include <QAction>
#include <QApplication>
#include <QMap>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include "core/status.h"
#include "document/finishing_settings.h"
#include "document/settings_file.h"
#include "ui/menus/tool_bar.h"
#include "ui/picture_panels.h"
#include "ui/progress_panel.h"
#include "ui/startup.h"
#include "ui/window_style.h"
#include "ui/zoom_field.h"
#include "ui_fixture.h"

using namespace bv;
using namespace bv::ui;
using namespace bv::uitest;

// Each private slot is a separate Qt Test function that builds its own Program, so no window state
// carries over from one case to the next.
class MainWindowTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void WindowStyleComesFromTheSettingsCyclesAndIsWrittenBack();
    void StyleChangesAreRefusedWhileDrawing();
    void CtrlSDuringARenderSavesTheDrawingSoFar();
    void KeysAndWheelWaitForTheRender();
    void FailedRenderKeepsWhatWasDrawn();
    void LoadsWithoutTheDialogShowTheFullSize();
    void FrameAndTextSettingsReachTheRenderAndAreWrittenBack();
    void CropAsksAndCropsOnlyWhenConfirmed();
    void RightClickZoomSteps();
    void StopMarkerShowsNearTheStatusPanel();
    void ZoomFieldTakesOnlyZoomsFrom5To1000();
    void StartupAppliesTheSettingsAndTheMinimumSize();
    void TheFrameFitsTheAvailableScreenArea();
    void ShortcutsAreUniqueAndRedoTakesTheDesktopKeys();
    void OpenDialogStartsInTheRememberedOrThePicturesFolder();
};

void MainWindowTest::WindowStyleComesFromTheSettingsCyclesAndIsWrittenBack() {
    QTemporaryDir dir;
    const std::string path = dir.filePath("Brushvale.ini").toStdString();
    {
        Program p;
        SettingsFile settings = DefaultSettings({10, 20, 900, 600});
        settings.windowStyle = kSlateWindowStyle;
        p.window.SetSettings(settings, path);
        QCOMPARE(p.window.WindowStyle(), kSlateWindowStyle);
        QVERIFY(p.window.findChild<QAction*>("styleSlateAction")->isChecked());
        // Slate has a light window colour (lightness above 128), while Obsidian, checked below,
        // has a dark one.
        QCOMPARE(QApplication::palette().color(QPalette::Window).lightness() > 128, true);

        // Insert: Slate -> Charcoal -> Obsidian -> Slate.
        const int expected[] = {kCharcoalWindowStyle, kObsidianWindowStyle, kSlateWindowStyle,
                                kCharcoalWindowStyle};
        // Starting from Slate, four presses go Charcoal, Obsidian, Slate and then Charcoal again,
        // so the cycle wraps after three styles and ends on the Charcoal action checked next.
        for (int style : expected) {
            QTest::keyClick(&p.window, Qt::Key_Insert);
            QCOMPARE(p.window.WindowStyle(), style);
        }
        QVERIFY(p.window.findChild<QAction*>("styleCharcoalAction")->isChecked());
        QVERIFY(!p.window.findChild<QAction*>("styleSlateAction")->isChecked());
        p.window.findChild<QAction*>("styleObsidianAction")->trigger();
        QCOMPARE(p.window.WindowStyle(), kObsidianWindowStyle);
        QVERIFY(QApplication::palette().color(QPalette::Window).lightness() < 128);
        p.window.close();
    }
    // The file holds whatever the window wrote on close, so Obsidian here proves that the last
    // menu choice was written back; complete must hold, or the style could come from defaults.
    const SettingsRead read = ReadSettingsFile(path, {0, 0, 800, 600}, {});
    QVERIFY(read.complete);
    QCOMPARE(read.settings.windowStyle, kObsidianWindowStyle);
}

// While a render runs, the menu action and the Insert key are both ignored, and the checked action
// stays on Obsidian, so the menu never shows a style that was not applied.
void MainWindowTest::StyleChangesAreRefusedWhileDrawing() {
    Program p;
    p.window.SetWindowStyle(kObsidianWindowStyle);
    p.Parameters()->SelectRow(ListRowForCode(kGatedCode).value());
    QSignalSpy done(&p.window, &MainWindow::RenderDone);
    p.window.Draw();
    // Draw starts the job asynchronously, so the test polls until it runs; the refused changes
    // below only mean something while it does.
    QTRY_VERIFY(p.controller.Job().RenderRunning());
    p.window.findChild<QAction*>("styleSlateAction")->trigger();
    QTest::keyClick(&p.window, Qt::Key_Insert);
    QCOMPARE(p.window.WindowStyle(), kObsidianWindowStyle);
    QVERIFY(p.window.findChild<QAction*>("styleObsidianAction")->isChecked());
    QVERIFY(!p.window.findChild<QAction*>("styleSlateAction")->isChecked());
    // Waiting for RenderDone keeps the test from ending with the gated render still running.
    QVERIFY(done.wait(kRenderWaitMs));
}

void MainWindowTest::CtrlSDuringARenderSavesTheDrawingSoFar() {
    QTemporaryDir dir;
    Program p;
    p.saveFolder = dir.path();
    QAction* save = p.Action("saveAction");
    QAction* saveNow = p.Action("saveNowAction");
    QCOMPARE(save->shortcut(), QKeySequence(QKeySequence::Save));
    QVERIFY(saveNow->shortcut().isEmpty());

    p.Parameters()->SelectRow(ListRowForCode(kGatedCode).value());
    QSignalSpy partials(&p.controller, &RenderController::RenderPartial);
    QSignalSpy done(&p.window, &MainWindow::RenderDone);
    p.window.Draw();
    // At least one partial result is awaited, so there is a drawing in progress for the immediate
    // save to write.
    QTRY_VERIFY_WITH_TIMEOUT(partials.count() > 0, kRenderWaitMs);
    // During the render Ctrl+S belongs to the processing bar's save.
    QVERIFY(save->shortcut().isEmpty());
    QCOMPARE(saveNow->shortcut(), QKeySequence(QKeySequence::Save));
    saveNow->trigger();
    // One trigger gives exactly one proposal and exactly one file in the temporary save folder.
    QCOMPARE(p.proposals.size(), 1);
    QVERIFY(QDir(dir.path()).entryList(QDir::Files).size() == 1);
    QVERIFY(done.wait(kRenderWaitMs));
    // Once the render ends, Ctrl+S goes back to the ordinary save, and the immediate save loses it
    // again.
    QCOMPARE(save->shortcut(), QKeySequence(QKeySequence::Save));
    QVERIFY(saveNow->shortcut().isEmpty());
}

void MainWindowTest::KeysAndWheelWaitForTheRender() {
    Program p;
    // Idle: only the keypad's + and - zoom.
    p.window.Panels()->SetZoom(100);
    // A plain + without the keypad modifier leaves the zoom at 100; only keypad + steps it, to
    // ZoomInStep(100, 1).
    QTest::keyClick(&p.window, Qt::Key_Plus);
    QCOMPARE(p.window.Panels()->Zoom(), 100);
    QTest::keyClick(&p.window, Qt::Key_Plus, Qt::KeypadModifier);
    QCOMPARE(p.window.Panels()->Zoom(), ZoomInStep(100, 1));
    p.window.Panels()->SetZoom(100);

    p.Parameters()->SelectRow(ListRowForCode(kGatedCode).value());
    QSignalSpy done(&p.window, &MainWindow::RenderDone);
    p.window.Draw();
    QTRY_VERIFY(p.controller.Job().RenderRunning());
    const bool longNames = p.window.LongFileNames();
    // End, keypad + and one wheel notch (angle delta 120) sent to the result panel are all ignored
    // during the render: both the long-file-names flag and the zoom stay as they were.
    QTest::keyClick(&p.window, Qt::Key_End);
    QTest::keyClick(&p.window, Qt::Key_Plus, Qt::KeypadModifier);
    QWheelEvent wheel(QPointF(20, 20),
                      p.window.Panels()->ResultPanel()->mapToGlobal(QPointF(20, 20)), QPoint(),
                      QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(p.window.Panels()->ResultPanel(), &wheel);
    QCOMPARE(p.window.LongFileNames(), longNames);
    QCOMPARE(p.window.Panels()->Zoom(), 100);
    QVERIFY(done.wait(kRenderWaitMs));
}

// Paints a third of the rows, then fails as a run out of memory would.
Status FailingRun(RunInputs& in) {
    // The source is copied first, so rows below the first third keep the source pixels. With 3 *
    // width bytes per row, a height of 100 blackens rows 0 to 32.
    in.result = in.source;
    for (int y = 0; y < in.result.height() / 3; ++y)
        std::fill(in.result.row(y), in.result.row(y) + 3 * in.result.width(), uint8_t{0});
    // The error is returned after the image was changed, so the window has to keep the partly
    // painted result.
    return Status::Error(kMemoryFailureMessage);
}

void MainWindowTest::FailedRenderKeepsWhatWasDrawn() {
    // The registry is static and built once by the lambda: the standard runs, with kGatedCode's
    // run replaced by FailingRun.
    static const RunRegistry runs = [] {
        RunRegistry r = StandardRuns();
        r.Register(kGatedCode, &FailingRun);
        return r;
    }();
    Program p(runs);
    p.window.Panels()->SetZoom(40);
    // DrawAndWait is true here, where the run fails, and false in this file's successful renders.
    QVERIFY(p.DrawAndWait(kGatedCode));
    QCOMPARE(p.informed.size(), 1);
    QCOMPARE(p.informed.first(), QString(kMemoryFailureMessage));
    const RasterImage& result = p.document.ResultImage();
    // The top row was blackened by FailingRun, and the bottom row still equals the source, which
    // shows the partial image was kept rather than replaced.
    QCOMPARE(result.GetPixel(0, 0), kBlack);
    QCOMPARE(result.GetPixel(0, result.height() - 1),
             p.document.SourceImage().GetPixel(0, result.height() - 1));
    QCOMPARE(p.window.Panels()->Zoom(), 40);
    // Recorded: undo brings back the result from before the render.
    QVERIFY(p.Action("undoAction")->isEnabled());
    p.window.Edit().Undo();
    // The pixel (2, 0) was black after the failed run, so not black here means undo restored the
    // earlier result.
    QVERIFY(p.document.ResultImage().GetPixel(2, 0) != kBlack);
}

void MainWindowTest::LoadsWithoutTheDialogShowTheFullSize() {
    QTemporaryDir dir;
    Program p;
    const QString big = WritePicture(dir, "big.png", Picture(1500, 1200, RgbColour(9, 9, 9)));
    p.window.Panels()->SetZoom(30);
    // Dropping or loading a file resets a zoom of 30 to 100, while Open, below, fits the 1500 by
    // 1200 picture and so lands below 100.
    p.window.Files().Drop({big});
    QCOMPARE(p.document.SourceImage().width(), 1500);
    QCOMPARE(p.window.Panels()->Zoom(), 100);
    p.window.Panels()->SetZoom(30);
    QVERIFY(p.window.Files().LoadFile(big).ok());
    QCOMPARE(p.window.Panels()->Zoom(), 100);
    // The Open command fits the picture instead (at most 100 %).
    p.openAnswer = big;
    p.window.Files().Open();
    QVERIFY(p.window.Panels()->Zoom() < 100);
}

void MainWindowTest::FrameAndTextSettingsReachTheRenderAndAreWrittenBack() {
    QTemporaryDir dir;
    const std::string path = dir.filePath("Brushvale.ini").toStdString();
    const int margin = 40;
    {
        Program p;
        SettingsFile settings = DefaultSettings({10, 20, 900, 600});
        // marginText is stored as text; SetSettings turns "40" into the session margin of 40
        // checked below.
        settings.frames.frameIndex = kSimpleFrame;
        settings.frames.marginText = std::to_string(margin);
        settings.frames.fillColour = static_cast<int>(RgbColour(0, 0, 255));
        settings.text.text = "Kept";
        settings.text.fontSize = 30;
        p.window.SetSettings(settings, path);
        QCOMPARE(p.session.Frames().margin, margin);
        QCOMPARE(p.session.Text().fontSize, 30);

        // "Add a frame" on: the render of code 14 is framed with the stored margin and fill.
        p.session.Parameters().finishing.addFrame = true;
        // The flag is set directly in the session, so the parameters window is synced from it
        // before the render.
        p.Parameters()->SyncFromParameters();
        QVERIFY(!p.DrawAndWait(14));
        const RasterImage& result = p.document.ResultImage();
        // The source is 120 by 100, so a margin of 40 gives a 160 by 140 result, and (1, 1) falls
        // in the blue fill.
        QCOMPARE(result.width(), 120 + margin);
        QCOMPARE(result.height(), 100 + margin);
        QCOMPARE(result.GetPixel(1, 1), RgbColour(0, 0, 255));

        // These changes come after SetSettings. Reading back "77" and "Changed", with frameIndex
        // and fontSize kept, shows that close writes the session's current values.
        p.session.Frames().margin = 77;
        p.session.Text().text = "Changed";
        p.window.close();
    }
    const SettingsRead read = ReadSettingsFile(path, {0, 0, 800, 600}, {});
    QVERIFY(read.complete);
    QCOMPARE(read.settings.frames.marginText, std::string("77"));
    QCOMPARE(read.settings.frames.frameIndex, kSimpleFrame);
    QCOMPARE(read.settings.text.text, std::string("Changed"));
    QCOMPARE(read.settings.text.fontSize, 30);
}

void MainWindowTest::CropAsksAndCropsOnlyWhenConfirmed() {
    Program p;
    const CropRectangle rect{10, 20, 60, 50};
    p.confirmAnswer = false;
    // When refused, the question is still asked once, and the source keeps its width of 120.
    Q_EMIT p.window.Panels()->CropAsked(rect);
    QCOMPARE(p.confirmed.size(), 1);
    QCOMPARE(p.document.SourceImage().width(), 120);

    p.confirmAnswer = true;
    Q_EMIT p.window.Panels()->CropAsked(rect);
    QCOMPARE(p.confirmed.size(), 2);
    QCOMPARE(p.confirmed.last(), QString("Do you wish to crop the image?"));
    // The rectangle {10, 20, 60, 50} gives 60 - 10 = 50 by 50 - 20 = 30; the crop is recorded, so
    // undo is enabled, and no message is shown.
    QCOMPARE(p.document.SourceImage().width(), 50);
    QCOMPARE(p.document.SourceImage().height(), 30);
    QVERIFY(p.Action("undoAction")->isEnabled());
    QVERIFY(p.informed.isEmpty());
}

// From the table, at 100 and below zoom-out subtracts 10 (100 gives 90, 15 gives 5) and leaves 14
// and 5 unchanged. Above 100 it subtracts 100 (101 gives 1, 901 gives 801). Zoom-in adds 100 (5
// gives 105, 900 gives 1000) and leaves 901 and 1000 unchanged.
void MainWindowTest::RightClickZoomSteps() {
    const struct {
        int zoom;
        int out;
        int in;
    } cases[] = {
        {15, 5, 115},     {14, 14, 114},   {100, 90, 200},    {101, 1, 201},
        {900, 800, 1000}, {901, 801, 901}, {1000, 900, 1000}, {5, 5, 105},
    };
    for (const auto& c : cases) {
        QCOMPARE(RightClickZoomOut(c.zoom), c.out);
        QCOMPARE(RightClickZoomIn(c.zoom), c.in);
    }
}

void MainWindowTest::StopMarkerShowsNearTheStatusPanel() {
    const struct {
        int mouseY;
        bool rendering;
        bool shown;
    } cases[] = {{501, false, true},
                 {500, false, false},
                 {650, false, true},
                 {-20, false, false},
                 {650, true, false}};
    // With 600 as the second argument, the marker shows only for a mouse y above 500 (501 and 650
    // show it, 500 and -20 do not), and never while rendering.
    for (const auto& c : cases) QCOMPARE(StopMarkerVisible(c.mouseY, 600, c.rendering), c.shown);
}

void MainWindowTest::ZoomFieldTakesOnlyZoomsFrom5To1000() {
    const struct {
        const char* typed;
        int zoom;  // 0: ignored
    } cases[] = {{"4", 0},   {"1001", 0}, {"5", 5},      {"1000", 1000}, {"", 0},
                 {"12a", 0}, {"-50", 0},  {"0100", 100}, {"99999", 0},   {"250 %", 0}};
    for (const auto& c : cases) {
        const std::optional<int> zoom = TypedZoom(c.typed);
        QCOMPARE(zoom.value_or(0), c.zoom);
    }

    Program p;
    auto* field = p.window.findChild<ZoomField*>("zoomField");
    QVERIFY(field);
    p.window.Panels()->SetZoom(50);
    QCOMPARE(field->text(), QString("50 %"));
    // A refused entry leaves the zoom at its previous value, and either way the field is rewritten
    // as the current zoom followed by " %".
    for (const auto& c : cases) {
        const int before = p.window.Panels()->Zoom();
        field->setText(c.typed);
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(p.window.Panels()->Zoom(), c.zoom ? c.zoom : before);
        QCOMPARE(field->text(), QString("%1 %").arg(p.window.Panels()->Zoom()));
    }
    // Esc closes the field without a change.
    field->setText("300");
    QTest::keyClick(field, Qt::Key_Escape);
    // The last accepted entry in the table was "0100", so the zoom is 100, and Escape drops the
    // typed 300.
    QCOMPARE(p.window.Panels()->Zoom(), 100);
    QCOMPARE(field->text(), QString("100 %"));
}

void MainWindowTest::StartupAppliesTheSettingsAndTheMinimumSize() {
    qputenv("BRUSHVALE_NO_UPDATE_CHECK", "1");
    QTemporaryDir dir;
    const std::string path = dir.filePath("Brushvale.ini").toStdString();
    SettingsFile settings = DefaultSettings({10, 20, 900, 600});
    settings.windowStyle = kCharcoalWindowStyle;
    settings.frames.marginText = "64";
    QVERIFY(WriteSettingsFile(path, settings).ok());
    // Both the empty argument and "-silent" apply the stored style and the margin of 64, but only
    // the empty one sets the minimum size. It is reset to 0 by 0 first, so the check sees only
    // what start-up set.
    for (const char* argument : {"", "-silent"}) {
        Program p;
        p.window.setMinimumSize(0, 0);
        StartupOnFirstIdle(p.window, path, argument);
        QCOMPARE(p.window.WindowStyle(), kCharcoalWindowStyle);
        QCOMPARE(p.session.Frames().margin, 64);
        const QSize expected = QString(argument).isEmpty()
                                   ? QSize(kMinimumWindowWidth, kMinimumWindowHeight)
                                   : QSize(0, 0);
        QCOMPARE(p.window.minimumSize(), expected);
    }
}

void MainWindowTest::TheFrameFitsTheAvailableScreenArea() {
    struct Case {
        QRect client;
        QMargins frame;
        QRect fitted;
    };
    const QRect screen(0, 0, 1366, 768);
    const QMargins frame(4, 30, 4, 4);
    // The margins are 4 left, 30 top, 4 right and 4 bottom. The full screen shrinks to 1366 - 8 =
    // 1358 by 768 - 34 = 734. A client at 900, 600 moves to 1366 - 4 - 800 = 562 and 768 - 4 - 500
    // = 264. On the area that starts at 1366, 20, the client lands at 1370, 50.
    const Case cases[] = {
        // Already inside: unchanged.
        {{100, 100, 800, 500}, frame, {100, 100, 800, 500}},
        // A client at the screen's top puts the title bar above it.
        {{0, 0, 800, 500}, frame, {4, 30, 800, 500}},
        // The whole screen as client area: shrunk by the frame.
        {{0, 0, 1366, 768}, frame, {4, 30, 1358, 734}},
        // Over the right and bottom edges: moved back in.
        {{900, 600, 800, 500}, frame, {562, 264, 800, 500}},
        // Left of and above a screen that does not start at 0.
        {{-50, 5, 600, 400}, frame, {1370, 50, 600, 400}},
        // No frame: the client itself is fitted.
        {{-10, -10, 2000, 900}, {}, {0, 0, 1366, 768}},
    };
    for (const Case& c : cases) {
        // Only the case at x = -50 uses the second available area; the others use the 1366 by 768
        // screen.
        const QRect available = c.client.left() == -50 ? QRect(1366, 20, 1920, 1060) : screen;
        QCOMPARE(FitFrameInto(c.client, c.frame, available), c.fitted);
        // Beyond the exact rectangle, every fitted client together with its frame must lie inside
        // the available area.
        QVERIFY(available.contains(c.fitted.marginsAdded(c.frame)));
    }

    // Start-up puts a stored geometry larger than the screen inside its available area.
    qputenv("BRUSHVALE_NO_UPDATE_CHECK", "1");
    QTemporaryDir dir;
    const std::string path = dir.filePath("Brushvale.ini").toStdString();
    Program p;
    const QRect available = p.window.screen()->availableGeometry();
    // The stored geometry starts 20 left of and 40 above the available area and is 90 taller, so
    // start-up must both move and shrink it.
    QVERIFY(WriteSettingsFile(path, DefaultSettings({available.left() - 20, available.top() - 40,
                                                     available.width(), available.height() + 90}))
                .ok());
    StartupOnFirstIdle(p.window, path, "");
    QVERIFY(available.contains(p.window.frameGeometry()));
    // The rectangle overhangs the right and top edges; it is moved inside while its 780 by 400
    // size is kept.
    p.window.PlaceOnScreen(QRect(available.right() - 100, available.top() - 300, 780, 400));
    QVERIFY(available.contains(p.window.frameGeometry()));
    QCOMPARE(p.window.geometry().size(), QSize(780, 400));
}

void MainWindowTest::ShortcutsAreUniqueAndRedoTakesTheDesktopKeys() {
    Program p;
    QAction* redo = p.Action("redoAction");
    QCOMPARE(redo->shortcuts(),
             (QList<QKeySequence>{QKeySequence("Ctrl+Alt+Z"), QKeySequence("Ctrl+Y"),
                                  QKeySequence("Ctrl+Shift+Z")}));
    // No two commands of the main and parameters windows share a key.
    QList<QAction*> actions = p.window.findChildren<QAction*>();
    actions << p.Parameters()->findChildren<QAction*>();
    QMap<QString, QString> owner;
    // owner maps each key's text to the action that uses it. A key may be seen again only with the
    // same action text, as when one command appears in both windows.
    for (QAction* action : actions) {
        for (const QKeySequence& key : action->shortcuts()) {
            const QString name = key.toString();
            QVERIFY2(!owner.contains(name) || owner[name] == action->text(),
                     qPrintable(name + ": " + owner.value(name) + " and " + action->text()));
            owner[name] = action->text();
        }
    }

    // Each Redo key redoes an undone render.
    QVERIFY(!p.DrawAndWait(kGatedCode));
    // The window must be active for the key sequences to reach the Redo shortcuts.
    p.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&p.window));
    // Undo comes before each key, so every Redo key in turn has an undone render to redo; all rows
    // black marks the redone result.
    for (const QKeySequence& key : redo->shortcuts()) {
        p.window.Edit().Undo();
        QVERIFY(!AllRowsBlack(p.document.ResultImage()));
        QTest::keySequence(&p.window, key);
        QVERIFY2(AllRowsBlack(p.document.ResultImage()), qPrintable(key.toString()));
    }
}

void MainWindowTest::OpenDialogStartsInTheRememberedOrThePicturesFolder() {
    QTemporaryDir remembered;
    QTemporaryDir pictures;
    // The folder "gone" is never created, so it stands for a remembered folder that no longer
    // exists.
    const QString gone = remembered.filePath("gone");
    // The remembered folder is used when it exists. The pictures folder is used when the
    // remembered one is empty or missing, and the last argument only when the pictures folder is
    // empty too.
    QCOMPARE(OpenDialogFolder(remembered.path(), pictures.path(), "/home"), remembered.path());
    QCOMPARE(OpenDialogFolder("", pictures.path(), "/home"), pictures.path());
    QCOMPARE(OpenDialogFolder(gone, pictures.path(), "/home"), pictures.path());
    QCOMPARE(OpenDialogFolder(gone, "", "/home"), QString("/home"));
}

BV_UI_TEST(MainWindowTest);

#include "main_window_test.moc"
