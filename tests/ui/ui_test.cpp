// The windows driven as a user would, on the offscreen platform: open, draw,
// stop, undo, save, close, and the start-up argument.

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <thread>

#include "app/picture_commands.h"
#include "app/render_session.h"
#include "document/document.h"
#include "document/parameter_file.h"
#include "document/settings_file.h"
#include "styles/run_procedure.h"
#include "ui/file_commands.h"
#include "ui/main_window.h"
#include "ui/parameters_window.h"
#include "ui/picture_panels.h"
#include "ui/platform/clipboard.h"
#include "ui/platform/update_check.h"
#include "ui/platform/wallpaper.h"
#include "ui/progress_panel.h"
#include "ui/render_controller.h"
#include "ui/startup.h"
#include "ui_fixture.h"

using namespace bv;
using namespace bv::ui;
using namespace bv::uitest;

class UiTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void OpenLoadsThePictureAndEnablesUndo();
    void CancelledOpenDialogLeavesTheHistory();
    void DropAndPasteReplaceTheSource();
    void NoEffectRenderGivesTheSourceAndLabelsTheResult();
    void OtherRegisteredStyleRenders();
    void UndoAndRedoFollowTheHistory();
    void StopPercentageAsksAndCancelContinues();
    void StopPercentageAsksAndOkKeepsThePartialDrawing();
    void EscapeInterruptsAndCommandsAreRefusedWhileDrawing();
    void SaveProposesNamesAndAsksBeforeOverwriting();
    void ClosingWritesTheSettings();
    void ClosingTellsWhenTheSettingsCannotBeWritten();
    void StartupArgumentKinds();
    void StartupArgumentLoadsPicturesAndParameterFiles();
    void PreviewShowsTheStyleOnTheRegion();
    void PanelsKeepPicturesInsideOrCovering();
    void ZoomStepsAndFit();
    void StopMarkerFollowsThePanelWidth();
    void WallpaperCommandsPerDesktop();
    void VersionFileComparison();
};

void UiTest::OpenLoadsThePictureAndEnablesUndo() {
    QTemporaryDir dir;
    Program p;
    // The open dialog is answered with the path of a 30 x 20 picture written just before; Open
    // must ask once and load that picture as both source and result.
    p.openAnswer = WritePicture(dir, "holiday.png", Picture(30, 20, RgbColour(1, 2, 3)));
    p.window.Files().Open();
    QCOMPARE(p.openDialogs, 1);
    QCOMPARE(p.document.SourceImage().width(), 30);
    QCOMPARE(p.document.ResultImage().height(), 20);
    // The file information joins the name, the size and the 300 dpi that WritePicture saved.
    QCOMPARE(p.window.Progress()->FileInformation(), QString("holiday.png - 30x20 - 300 dpi"));
    QVERIFY(p.Action("undoAction")->isEnabled());
    QVERIFY(p.informed.isEmpty());
}

void UiTest::CancelledOpenDialogLeavesTheHistory() {
    Program p;
    // A copy of the history, so the undo and redo flags can be compared after the dialog is
    // cancelled.
    const History before = p.document.GetHistory();
    // An empty answer stands for Cancel; the source keeps the fixture's width of 120.
    p.openAnswer.clear();
    p.window.Files().Open();
    QCOMPARE(p.document.SourceImage().width(), 120);
    QCOMPARE(p.document.GetHistory().UndoEnabled(), before.UndoEnabled());
    QCOMPARE(p.document.GetHistory().RedoEnabled(), before.RedoEnabled());
}

void UiTest::DropAndPasteReplaceTheSource() {
    QTemporaryDir dir;
    Program p;
    p.openAnswer = WritePicture(dir, "first.png", Picture(50, 40, RgbColour(9, 9, 9)));
    p.window.Files().Open();
    const QString dropped = WritePicture(dir, "dropped.png", Picture(44, 33, RgbColour(7, 7, 7)));
    // Only the first path of the drop is loaded; the second, the file already open, is ignored.
    p.window.Files().Drop({dropped, p.openAnswer});  // only the first file counts
    QCOMPARE(p.document.SourceImage().width(), 44);
    // After a drop the file information begins with a fixed label instead of the dropped file's
    // name, followed by the size.
    QVERIFY(p.window.Progress()->FileInformation().startsWith("Brushvale image - 44x33"));

    // A picture of the result's size keeps the result; another size replaces it.
    const RasterImage result = p.document.ResultImage();
    // Pasted at 44 x 33, the result's size: the pixel at (40, 30) lies off Picture's diagonal, so
    // it takes the pasted fill colour, and the result stays as it was.
    PutPictureOnClipboard(Picture(44, 33, RgbColour(250, 250, 0)));
    p.window.Files().Paste();
    QCOMPARE(p.document.SourceImage().GetPixel(40, 30), RgbColour(250, 250, 0));
    QVERIFY(p.document.ResultImage().SamePixels(result));
    // A 20 x 10 paste differs in size from the result, so the result is replaced and takes the new
    // width.
    PutPictureOnClipboard(Picture(20, 10, RgbColour(0, 250, 0)));
    p.window.Files().Paste();
    QCOMPARE(p.document.ResultImage().width(), 20);
}

void UiTest::NoEffectRenderGivesTheSourceAndLabelsTheResult() {
    Program p;
    const RasterImage source = p.document.SourceImage();
    // DrawAndWait returns false for a render that ran to its end; the no-effect style gives a
    // result equal to the source.
    QVERIFY(!p.DrawAndWait(kNoEffectCode));
    QVERIFY(p.document.ResultImage().SamePixels(source));
    QVERIFY(p.window.Progress()->StyleLabel().startsWith("Frame, texture and text only"));
    QVERIFY(p.Action("undoAction")->isEnabled());
    QVERIFY(!p.window.Busy());
    QVERIFY(p.informed.isEmpty());
    // The parameters window comes back after a finished render.
    QVERIFY(p.Parameters()->isVisible());
}

void UiTest::OtherRegisteredStyleRenders() {
    // Looks for the first code below kStyleCount, other than the no-effect one, that the standard
    // registry can run.
    StyleCode other = -1;
    for (StyleCode code = 0; code < kStyleCount && other < 0; ++code)
        if (code != kNoEffectCode && StandardRuns().Available(code)) other = code;
    if (other < 0) QSKIP("no style other than code 14 is registered yet");
    // The standard runs, not TestRuns, so the real style is drawn; its result must keep the
    // source's width yet differ from it.
    Program p(StandardRuns());
    const RasterImage source = p.document.SourceImage();
    QVERIFY(!p.DrawAndWait(other));
    QVERIFY2(p.informed.isEmpty(), qPrintable(p.informed.join("; ")));
    QCOMPARE(p.document.ResultImage().width(), source.width());
    QVERIFY(!p.document.ResultImage().SamePixels(source));
}

void UiTest::UndoAndRedoFollowTheHistory() {
    Program p;
    // The gated style blacks every row, so all black marks the drawn result and anything else
    // marks the one before it.
    QVERIFY(!p.DrawAndWait(kGatedCode));
    QVERIFY(AllRowsBlack(p.document.ResultImage()));
    QVERIFY(p.Action("undoAction")->isEnabled());
    QVERIFY(!p.Action("redoAction")->isEnabled());
    // Undo brings back the fixture's starting result and enables Redo; Redo then disables itself
    // again at the newest entry.
    p.window.Edit().Undo();
    QVERIFY(!AllRowsBlack(p.document.ResultImage()));
    QVERIFY(p.Action("redoAction")->isEnabled());
    p.window.Edit().Redo();
    QVERIFY(AllRowsBlack(p.document.ResultImage()));
    QVERIFY(!p.Action("redoAction")->isEnabled());
}

void UiTest::StopPercentageAsksAndCancelContinues() {
    Program p;
    // Both the reporter and the progress track are set to 40, so the reset to 100 can be seen on
    // each.
    p.session.Reporter().SetStopPercentage(40);
    p.window.Progress()->Track()->SetPercentage(40);
    // Declining the question lets the render go on to its last row.
    p.interruptAnswer = false;
    QVERIFY(!p.DrawAndWait(kGatedCode));
    QCOMPARE(p.questions, 1);
    QVERIFY(AllRowsBlack(p.document.ResultImage()));  // the render went on to its end
    QCOMPARE(p.session.Reporter().StopPercentage(), 100);
    QCOMPARE(p.window.Progress()->Track()->Percentage(), 100);
    QVERIFY(!p.window.Progress()->Displaying());
}

void UiTest::StopPercentageAsksAndOkKeepsThePartialDrawing() {
    Program p;
    p.session.Reporter().SetStopPercentage(40);
    // Accepting the question ends the render at 40 %: row 0 is black, lower rows are not, and the
    // height stays the source's.
    p.interruptAnswer = true;
    QVERIFY(p.DrawAndWait(kGatedCode));
    QCOMPARE(p.questions, 1);
    const RasterImage& result = p.document.ResultImage();
    QCOMPARE(result.GetPixel(0, 0), kBlack);
    QVERIFY(!AllRowsBlack(result));
    QCOMPARE(result.height(), p.document.SourceImage().height());
    QVERIFY(!p.window.Progress()->Displaying());
    QVERIFY(!p.window.Busy());
    // The partial drawing is recorded: undo brings back the picture before it.
    QVERIFY(p.Action("undoAction")->isEnabled());
}

void UiTest::EscapeInterruptsAndCommandsAreRefusedWhileDrawing() {
    Program p;
    QSignalSpy done(&p.window, &MainWindow::RenderDone);
    QSignalSpy partials(&p.controller, &RenderController::RenderPartial);
    // The render is started without waiting, so commands can be tried while it runs.
    p.Parameters()->SelectRow(ListRowForCode(kGatedCode).value());
    p.window.Draw();
    QTRY_VERIFY_WITH_TIMEOUT(p.window.Progress()->Displaying(), kRenderWaitMs);
    // While the render runs the commands do nothing.
    p.window.Files().Open();
    QCOMPARE(p.openDialogs, 0);
    const RasterImage before = p.document.SourceImage();
    p.window.Edit().RotateLeft();
    QVERIFY(p.document.SourceImage().SamePixels(before));
    QTRY_VERIFY_WITH_TIMEOUT(partials.count() > 0, kRenderWaitMs);  // the drawing is seen growing

    // Esc asks once; interruptAnswer is still true, so RenderDone reports a cancelled render whose
    // partial drawing stays.
    QTest::keyClick(&p.window, Qt::Key_Escape);
    QVERIFY(done.wait(kRenderWaitMs));
    QCOMPARE(p.questions, 1);
    QVERIFY(done.first().at(0).toBool());
    QVERIFY(!AllRowsBlack(p.document.ResultImage()));
    QVERIFY(!p.window.Busy());
}

void UiTest::SaveProposesNamesAndAsksBeforeOverwriting() {
    QTemporaryDir dir;
    Program p;
    // Save dialogs are answered with the proposed name inside the temporary folder.
    p.saveFolder = dir.path();
    p.openAnswer = WritePicture(dir, "holiday.jpg", Picture(40, 30, RgbColour(90, 90, 90)));
    p.window.Files().Open();

    p.saveFilter = SaveFilter::Png;
    // The proposal keeps the opened name, with a suffix and its .jpg, and the PNG filter appends
    // .png after it, hence the double extension.
    p.window.Files().Save();
    QCOMPARE(p.proposals.last(), QString("holiday_Brushvale.jpg"));
    const QString written = dir.filePath("holiday_Brushvale.jpg.png");
    QVERIFY(QFile::exists(written));
    QVERIFY(p.confirmed.isEmpty());

    // A second save asks; Cancel leaves the file as it was.
    const QByteArray first = [&] {
        QFile f(written);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    // A new red result, so an overwrite would change the file's bytes.
    QVERIFY(p.document.ReplaceResult(Picture(40, 30, RgbColour(250, 0, 0))).ok());
    // The existing file makes Save ask; answering no must leave the file byte for byte as it was.
    p.confirmAnswer = false;
    p.window.Files().Save();
    QCOMPARE(p.confirmed.size(), 1);
    QFile again(written);
    QVERIFY(again.open(QIODevice::ReadOnly));
    QCOMPARE(again.readAll(), first);

    // End switches to the long names with the style and the five slots.
    QTest::keyClick(&p.window, Qt::Key_End);
    QVERIFY(p.window.LongFileNames());
    p.window.Files().Save();
    // With long names on, the proposal starts with a fixed prefix and the opened name, and keeps
    // the .jpg extension.
    QVERIFY2(p.proposals.last().startsWith("Brushvale_holiday_"), qPrintable(p.proposals.last()));
    QVERIFY(p.proposals.last().endsWith(".jpg"));
}

void UiTest::ClosingWritesTheSettings() {
    QTemporaryDir dir;
    const std::string path = dir.filePath("Brushvale/Brushvale.ini").toStdString();
    {
        Program p;
        p.window.SetSettings(DefaultSettings({10, 20, 900, 600}), path);
        // End turns on the long file names, which read back as saveParametersInFilename.
        QTest::keyClick(&p.window, Qt::Key_End);
        p.session.Parameters().finishing.textureIndex = 4;
        p.window.close();
    }
    // Read with an 800 x 600 fallback; fileFound and complete show every setting was written, and
    // updateCheck reads back true.
    const SettingsRead read = ReadSettingsFile(path, {0, 0, 800, 600}, {});
    QVERIFY(read.fileFound);
    QVERIFY(read.complete);
    QVERIFY(read.settings.saveParametersInFilename);
    QCOMPARE(read.settings.textureIndex, 4);
    QVERIFY(read.settings.updateCheck);
}

void UiTest::ClosingTellsWhenTheSettingsCannotBeWritten() {
    QTemporaryDir dir;
    // The settings folder would have to be made inside a file.
    const QString blocker = WritePicture(dir, "blocker.png", Picture(4, 4, kBlack));
    Program p;
    // A settings path under a file makes the write fail when the window closes.
    p.window.SetSettings(DefaultSettings({10, 20, 900, 600}),
                         QDir(blocker).filePath("Brushvale.ini").toStdString());
    QVERIFY(p.informed.isEmpty());
    // Closing reports the failure once and still closes the window.
    p.window.close();
    QCOMPARE(p.informed.size(), 1);
    QVERIFY(!p.informed.first().isEmpty());
    QVERIFY(!p.window.isVisible());
}

void UiTest::StartupArgumentKinds() {
    const struct {
        const char* argument;
        StartupArgument kind;
    } cases[] = {
        {"", StartupArgument::None},
        {"-silent", StartupArgument::Silent},
        {"HTTP://example.org/a.jpg", StartupArgument::WebAddress},
        {"/tmp/Photo.JPG", StartupArgument::Picture},
        {"a.jpeg", StartupArgument::Picture},
        {"a.bmp", StartupArgument::Picture},
        {"a.png", StartupArgument::Picture},
        {"mine.bvp", StartupArgument::ParameterFile},
        {"notes.txt", StartupArgument::Ignored},
        {"https://example.org/a.jpg", StartupArgument::WebAddress},
        {"ftp://example.org/a.jpg", StartupArgument::Picture},  // a path by its extension
    };
    // Each case puts its argument in the failure message; the cases show that both scheme and
    // extension are matched without regard to case.
    for (const auto& c : cases) QVERIFY2(ClassifyStartupArgument(c.argument) == c.kind, c.argument);
}

void UiTest::StartupArgumentLoadsPicturesAndParameterFiles() {
    QTemporaryDir dir;
    Program p;
    const QString picture = WritePicture(dir, "start.PNG", Picture(33, 22, RgbColour(5, 5, 5)));
    // An upper-case .PNG extension still loads as a picture.
    QVERIFY(LoadImageatStartup(p.window, picture).ok());
    QCOMPARE(p.document.SourceImage().width(), 33);

    // A parameter file that does not exist fails with the plain message File not found.
    const Status missing = LoadImageatStartup(p.window, dir.filePath("absent.bvp"));
    QVERIFY(!missing.ok());
    QCOMPARE(QString::fromStdString(missing.message()), QString("File not found"));

    DrawingParameters saved;
    saved.SelectCode(kNoEffectCode);
    const QString bvp = dir.filePath("mine.bvp");
    // A parameter file holding the no-effect code; loading it selects that code in the session and
    // the matching style name in the drawing.
    QVERIFY(SaveParameterFile(bvp.toStdString(), saved).ok());
    QVERIFY(LoadImageatStartup(p.window, bvp).ok());
    QCOMPARE(p.session.Parameters().code(), kNoEffectCode);
    QCOMPARE(QString::fromStdString(p.controller.Drawing().StyleName()),
             QString("Frame, texture and text only"));

    const QString ignored = dir.filePath("notes.txt");
    // An ignored kind is not an error and leaves the 33-wide source in place.
    QVERIFY(LoadImageatStartup(p.window, ignored).ok());
    QCOMPARE(p.document.SourceImage().width(), 33);
}

void UiTest::PreviewShowsTheStyleOnTheRegion() {
    Program p;
    ParametersWindow* params = p.Parameters();
    params->SelectRow(ListRowForCode(kGatedCode).value());
    params->ShowNextToMain();
    QSignalSpy previews(&p.controller, &RenderController::PreviewFinished);
    // A preview run of the gated style; its picture appears once the run ends, at the source's
    // full size and black.
    params->Preview().Run();
    QTRY_VERIFY_WITH_TIMEOUT(!params->Preview().Picture().isNull(), kRenderWaitMs);
    // The whole 120 x 100 source fits the region at 100 %: the preview is the drawing itself.
    QCOMPARE(params->Preview().Picture().size(), QSize(120, 100));
    QCOMPARE(params->Preview().Picture().pixelColor(5, 5), QColor(0, 0, 0));
    // A slider move cancels it and arms the timer with +100 ms.
    const int before = params->Preview().Interval();
    p.session.Parameters().SetSlot(1, 3);
    params->Preview().RefreshAdd(kPreviewOnSliderAddMs, kPreviewOnSliderCapMs);
    QCOMPARE(params->Preview().Interval(), std::min(before + 100, 500));
    QVERIFY(params->Preview().Armed());
}

void UiTest::PanelsKeepPicturesInsideOrCovering() {
    // Smaller than the panel: wholly inside; larger: covering it.
    QCOMPARE(BoundPosition(-30, 400, 100), 0);
    QCOMPARE(BoundPosition(350, 400, 100), 300);
    QCOMPARE(BoundPosition(20, 400, 1000), 0);
    QCOMPARE(BoundPosition(-900, 400, 1000), -600);
    Program p;
    PicturePanels* panels = p.window.Panels();
    panels->SetZoom(800);  // the 120 x 100 pictures become 960 x 800
    // A huge shift down and right stops the source panel at its top-left corner; a huge shift the
    // other way brings the result's right and bottom edges to the panel's.
    panels->PanBoth(QPoint(5000, 5000));
    QCOMPARE(panels->SourcePanel()->Position(), QPoint(0, 0));
    panels->PanBoth(QPoint(-9000, -9000));
    const PicturePanel* result = panels->ResultPanel();
    QCOMPARE(result->Position().x() + result->DisplayedSize().width(), result->width());
    QCOMPARE(result->Position().y() + result->DisplayedSize().height(), result->height());
}

void UiTest::ZoomStepsAndFit() {
    QCOMPARE(ZoomInStep(100, 1), 103);   // 100 + 1/4 + 100/30
    QCOMPARE(ZoomOutStep(100, 10), 96);  // 100 - 10/5 - 100/35
    QCOMPARE(ZoomOutStep(6, 50), kMinZoom);
    QCOMPARE(ZoomInStep(1000, 9), kMaxZoom);
    // Fitting a 1000 x 400 picture into a 500 x 400 panel halves it; a 10 x 10 picture would need
    // 4000 %, yet the fit stops at 1000.
    QCOMPARE(FitZoom(QSize(500, 400), QSize(1000, 400)), 50);
    QCOMPARE(FitZoom(QSize(500, 400), QSize(10, 10)), 1000);
    Program p;
    // SetZoom clamps to kMinZoom and kMaxZoom rather than refusing the value.
    p.window.Panels()->SetZoom(3);
    QCOMPARE(p.window.Panels()->Zoom(), kMinZoom);
    p.window.Panels()->SetZoom(4000);
    QCOMPARE(p.window.Panels()->Zoom(), kMaxZoom);
}

void UiTest::StopMarkerFollowsThePanelWidth() {
    // The marker's left edge sits 10 px before the percentage point: 40 % of 1000 is 400, so 390;
    // the bounds then hold it between -5 and width - 15.
    QCOMPARE(StopMarkerLeft(1000, 40), 390);
    QCOMPARE(StopMarkerLeft(1000, 100), 985);  // at most width - 15
    QCOMPARE(StopMarkerLeft(1000, 0), -5);     // at least -5
    // StopPercentageAt goes back the other way: 390 gives 40, and the clamped 985 gives 100.
    QCOMPARE(StopPercentageAt(390, 1000), 40);
    QCOMPARE(StopPercentageAt(985, 1000), 100);
}

void UiTest::WallpaperCommandsPerDesktop() {
    const QString path = "/home/u/Documents/Brushvale.bmp";
    // Each desktop gets its own tool: one takes the path as a file URI, another the plain path; an
    // empty or unknown desktop gets no commands.
    const auto gnome = WallpaperCommands("ubuntu:GNOME", path);
    QVERIFY(!gnome.empty());
    QCOMPARE(gnome[0].program, QString("gsettings"));
    QVERIFY(gnome[0].arguments.contains("file:///home/u/Documents/Brushvale.bmp"));
    const auto xfce = WallpaperCommands("XFCE", path);
    QVERIFY(!xfce.empty());
    QCOMPARE(xfce[0].program, QString("xfconf-query"));
    QVERIFY(xfce[0].arguments.contains(path));
    QCOMPARE(WallpaperCommands("KDE", path).at(0).program, QString("qdbus"));
    QVERIFY(WallpaperCommands("", path).empty());
    QVERIFY(WallpaperCommands("sway", path).empty());
}

void UiTest::VersionFileComparison() {
    // A trailing line end is ignored; any other difference from the running version counts as
    // newer, and an empty or blank reply is Unknown.
    QVERIFY(CompareVersionFile("3.90\r\n", "3.90") == UpdateAnswer::UpToDate);
    QVERIFY(CompareVersionFile("3.91", "3.90") == UpdateAnswer::NewerOnSite);
    QVERIFY(CompareVersionFile("3.89", "3.90") == UpdateAnswer::NewerOnSite);  // any difference
    QVERIFY(CompareVersionFile("", "3.90") == UpdateAnswer::Unknown);          // a failed fetch
    QVERIFY(CompareVersionFile("  \n", "3.90") == UpdateAnswer::Unknown);
}

BV_UI_TEST(UiTest);

#include "ui_test.moc"
