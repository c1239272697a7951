// The brush controls of the parameters window, the custom-brush window
// (load, "Optimize brushes?", cancel, bad files) and the high-definition
// window (size shown, the render on its worker, the big picture recorded and
// saved).

#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "app/high_definition_job.h"
#include "io/picture_files.h"
#include "styles/catalogue.h"
#include "ui/custom_brush_window.h"
#include "ui/high_definition_window.h"
#include "ui/parameters/brush_buttons.h"
#include "ui_fixture.h"

using namespace bv;
using namespace bv::ui;
using namespace bv::uitest;

namespace {

constexpr StyleCode kBrushSetCode = 7;
constexpr StyleCode kPictureBrushCode = 15;
constexpr StyleCode kPlainCode = 10;

// A black brush stroke on transparency, turned by angle degrees.
QString WriteBrush(const QTemporaryDir& dir, const QString& name, int angle) {
    QImage brush(240, 120, QImage::Format_ARGB32);
    brush.fill(Qt::transparent);
    QPainter painter(&brush);
    painter.translate(120, 60);
    painter.rotate(angle);
    painter.setBrush(Qt::black);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPoint(0, 0), 100, 22);
    painter.end();
    const QString path = dir.filePath(name);
    brush.save(path);
    return path;
}

void SelectCode(Program& p, StyleCode code) {
    p.Parameters()->SelectRow(ListRowForCode(code).value());
}

bool SameSet(const std::vector<RasterImage>& a, const std::vector<RasterImage>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!a[i].SamePixels(b[i])) return false;
    return true;
}

}  // namespace

class BrushWindowsTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void ButtonsFollowTheStyleAndTheStrokes();
    void CustomBrushWindowLoadsAsksAndStraightens();
    void HighDefinitionRendersRecordsAndSaves();
};

void BrushWindowsTest::ButtonsFollowTheStyleAndTheStrokes() {
    Program p;
    ParametersWindow& w = *p.Parameters();
    w.ShowNextToMain();
    BrushButtons& b = w.Brushes();
    SelectCode(p, kPlainCode);
    QVERIFY(!b.LoadButton()->isVisible());
    SelectCode(p, kPictureBrushCode);
    QVERIFY(b.LoadButton()->isVisible() && b.ResetButton()->isVisible());
    // A picture that cannot be read is told, and Enter is the load command.
    QTemporaryDir dir;
    QFile bad(dir.filePath("bad.png"));
    QVERIFY(bad.open(QIODevice::WriteOnly));
    bad.write("not a picture");
    bad.close();
    int asked = 0;
    bool several = true;
    b.SetFileQuestion([&](const QString&, const QString&, bool many) {
        ++asked;
        several = many;
        return QStringList{bad.fileName()};
    });
    QTest::keyClick(&w, Qt::Key_Return);
    QCOMPARE(asked, 1);
    QVERIFY(!several);  // this style paints with one picture
    QCOMPARE(p.informed.size(), 1);

    SelectCode(p, kBrushSetCode);
    QVERIFY(b.LoadButton()->isVisible());
    QVERIFY(!b.HighDefinitionShown());
    p.DrawAndWait(kBrushSetCode);
    QVERIFY(b.HighDefinitionShown());
    b.SlotMoved(4);  // blending: the strokes stay
    QVERIFY(b.HighDefinitionShown());
    b.SlotMoved(1);  // the brush sizes: they do not
    QVERIFY(!b.HighDefinitionShown());
    p.DrawAndWait(kBrushSetCode);
    QVERIFY(b.HighDefinitionShown());
    QVERIFY(p.document.ReplaceSource(Picture(90, 60, RgbColour(1, 2, 3))).ok());
    QVERIFY(!b.HighDefinitionShown());
}

void BrushWindowsTest::CustomBrushWindowLoadsAsksAndStraightens() {
    Program p;
    QTemporaryDir dir;
    const QStringList files = {WriteBrush(dir, "flat.png", 0), WriteBrush(dir, "steep.png", 35)};
    ParametersWindow& params = *p.Parameters();
    params.ShowNextToMain();
    SelectCode(p, kBrushSetCode);
    CustomBrushWindow& w = p.windows.BrushSet();
    QStringList answer = files;
    QString folderAsked;
    QStringList questions;
    bool optimize = false;
    w.Ask().brushFiles = [&](const QString& folder) {
        folderAsked = folder;
        return answer;
    };
    w.Ask().optimize = [&](const QString& question) {
        questions << question;
        return optimize;
    };
    EngineSession& engine = p.session;
    QSignalSpy done(&w, &CustomBrushWindow::Done);

    // Two brushes, "No": the set is loaded as it is, and the window closes.
    params.Brushes().LoadButton()->click();
    QVERIFY(done.wait(2000));
    QVERIFY(!w.isVisible());
    QVERIFY(engine.BrushSetInUse());
    QCOMPARE(engine.BrushSet().size(), size_t{2});
    QCOMPARE(w.Counter(), QString("2/2"));
    QCOMPARE(questions, QStringList{"                Optimize brushes?"});
    EngineSession plain;
    QVERIFY(plain.LoadBrushSet({files[0].toStdString(), files[1].toStdString()}).ok());
    QVERIFY(SameSet(engine.BrushSet(), plain.BrushSet()));

    // One brush, "Yes": straightened on the worker as the session straightens it.
    answer = {files[1]};
    optimize = true;
    w.LoadBrushes();
    QCOMPARE(folderAsked, dir.path());  // the folder of the last brushes
    QCOMPARE(questions.last(), QString("                  Optimize brush?"));
    QVERIFY(w.Optimizing());
    QVERIFY(p.controller.Drawing().Busy());
    QVERIFY(done.wait(20000));
    QVERIFY(!w.Optimizing());
    QVERIFY(!p.controller.Drawing().Busy());
    EngineSession straightened;
    QVERIFY(straightened.LoadBrushSet({files[1].toStdString()}).ok());
    straightened.OptimizeBrushSet();
    QVERIFY(SameSet(engine.BrushSet(), straightened.BrushSet()));
    EngineSession turned;
    QVERIFY(turned.LoadBrushSet({files[1].toStdString()}).ok());
    QVERIFY(!SameSet(engine.BrushSet(), turned.BrushSet()));

    // A file that is no brush is told and the set in use stays; a cancelled
    // dialog leaves the standard brushes painting.
    const std::vector<RasterImage> kept = engine.BrushSet();
    answer = {WritePicture(dir, "opaque.png", Picture(40, 30, RgbColour(9, 9, 9)))};
    p.informed.clear();
    w.LoadBrushes();
    QVERIFY(done.wait(2000));
    QCOMPARE(p.informed.size(), 1);
    QVERIFY(engine.BrushSetInUse());
    QVERIFY(SameSet(engine.BrushSet(), kept));
    answer.clear();
    w.LoadBrushes();
    QVERIFY(done.wait(2000));
    QVERIFY(!engine.BrushSetInUse());
}

void BrushWindowsTest::HighDefinitionRendersRecordsAndSaves() {
    Program p;
    ParametersWindow& params = *p.Parameters();
    params.ShowNextToMain();
    p.DrawAndWait(kBrushSetCode);
    params.ShowNextToMain();
    QVERIFY(params.Brushes().HighDefinitionShown());
    params.Brushes().HighDefinitionButton()->click();
    HighDefinitionWindow& w = p.windows.HighDefinition();
    QVERIFY(w.isVisible());
    QVERIFY(w.isModal());
    QVERIFY(params.windowOpacity() < 0.05);
    QCOMPARE(w.Percent(), kDefaultHighDefinitionPercent);
    // The source is 120 x 100; the arrows step by one percent.
    QTest::keyClick(&w, Qt::Key_Right);
    QCOMPARE(w.Percent(), 201);
    w.SetPercent(250);
    QCOMPARE(w.ShownSize(), (PictureSize{300, 250}));
    QVERIFY(w.findChild<QLabel*>("sizeLabel")->text().contains("300"));
    QCOMPARE(w.findChild<QLabel*>("percentLabel")->text(), QString("250%"));

    // The same strokes painted by the session from the same generator.
    EngineSession& engine = p.session;
    const PseudoRandom before = engine.Random();
    QSignalSpy rendered(&w, &HighDefinitionWindow::Rendered);
    w.findChild<QPushButton*>("okButton")->click();
    QVERIFY(w.Rendering());
    QVERIFY(p.controller.Drawing().Busy());
    QVERIFY(rendered.wait(kRenderWaitMs));
    QVERIFY(!w.isVisible());
    QVERIFY(params.windowOpacity() > 0.99);
    QVERIFY(!p.controller.Drawing().Busy());
    const RasterImage& result = p.document.ResultImage();
    QCOMPARE(result.width(), 300);
    QCOMPARE(result.height(), 250);
    QVERIFY(p.document.ResultLabel().ends_with("_HD - 300x250"));
    const PseudoRandom after = engine.Random();
    engine.Random() = before;
    RasterImage expected;
    QVERIFY(engine.RenderHighDefinition(120, 100, 2.5, expected).ok());
    QVERIFY(result.SamePixels(expected));
    QCOMPARE(engine.Random().state(), after.state());

    // The big picture is the drawing the File menu saves.
    QTemporaryDir dir;
    p.saveFolder = dir.path();
    p.saveFilter = SaveFilter::Png;
    p.window.Files().Save();
    const QStringList saved = QDir(dir.path()).entryList({"*.png"});
    QCOMPARE(saved.size(), 1);
    QCOMPARE(QImage(dir.filePath(saved.first())).size(), QSize(300, 250));
}

BV_UI_TEST(BrushWindowsTest);
#include "brush_windows_test.moc"
