// Parameter files and scripts opened from outside the windows: "Load
// parameters" takes the brush block of the file (and asks "Optimize
// brushes?" in a real question, whose Yes straightens the set), and the
// program's argument opens a .bvp as that command does and a .bvs in the
// script window, with the file's reason when it cannot be read.

#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "app/asset_store.h"
#include "app/parameter_file_brushes.h"
#include "automation/script_model.h"
#include "document/parameter_file.h"
#include "ui/argument_files.h"
#include "ui/custom_brush_window.h"
#include "ui/parameters/parameter_file_loader.h"
#include "ui/script_window.h"
#include "ui_fixture.h"

using namespace bv;
using namespace bv::ui;
using namespace bv::uitest;

namespace {

constexpr StyleCode kBrushSetCode = 7;

std::string BrushFile(int n) {
    return FindAssetFolder() + "/brushes/painting4_brush" + std::to_string(n) + ".png";
}

// A parameter file selecting the brush-set style, with the given brush block.
QString WriteBrushParameters(const QTemporaryDir& dir, const QString& name,
                             const std::vector<std::string>& brushes) {
    DrawingParameters params;
    params.SelectCode(kBrushSetCode);
    ParameterFileExtras extras;
    extras.customBrushPaths = brushes;
    const Result<std::string> written =
        SaveParameterFile(dir.filePath(name).toStdString(), params, extras);
    if (!written.ok()) qFatal("%s", written.message().c_str());
    return QString::fromStdString(*written);
}

void WriteText(const QString& path, const QByteArray& text) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(path));
    file.write(text);
}

ParameterFileLoader& LoaderOf(Program& p) {
    auto* loader = p.Parameters()->findChild<ParameterFileLoader*>();
    if (!loader) qFatal("the parameters window loads no parameter files");
    return *loader;
}

}  // namespace

class OpeningFilesTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void LoadParametersTakesTheBrushBlock();
    void TheArgumentOpensParameterFilesAndScripts();
};

void OpeningFilesTest::LoadParametersTakesTheBrushBlock() {
    QTemporaryDir dir;
    Program p;
    ParameterFileLoader& loader = LoaderOf(p);
    QStringList asked;
    bool answer = false;
    loader.Ask().optimizeBrushes = [&](const QString& question) {
        asked << question;
        return answer;
    };
    QSignalSpy optimizeAsked(&loader, &ParameterFileLoader::OptimizeBrushesAsked);

    // One brush: no question; the style and the brush come from the file.
    QVERIFY(loader.LoadFile(WriteBrushParameters(dir, "one.bvp", {BrushFile(1)})).ok());
    QCOMPARE(p.session.Parameters().code(), kBrushSetCode);
    QCOMPARE(p.session.BrushSet().size(), size_t(1));
    QVERIFY(p.session.BrushSetInUse());
    QVERIFY(asked.isEmpty());

    // Two brushes through the menu's own entry: the question, answered No.
    const QString two = WriteBrushParameters(dir, "two.bvp", {BrushFile(1), BrushFile(2)});
    loader.Ask().openFile = [&] { return two; };
    QToolButton* menuButton = p.Parameters()->findChild<QToolButton*>("parametersMenuButton");
    QVERIFY(menuButton && menuButton->menu());
    QAction* load = menuButton->menu()->actions().value(0);
    QVERIFY(load);
    load->trigger();
    QCOMPARE(p.session.BrushSet().size(), size_t(2));
    QCOMPARE(asked, QStringList{QString::fromUtf8(kOptimizeBrushesQuestion.data())});
    QCOMPARE(optimizeAsked.count(), 0);
    QVERIFY(p.informed.isEmpty());

    // Yes: the custom-brush window straightens the set on its worker.
    answer = true;
    QVERIFY(loader.LoadFile(two).ok());
    QCOMPARE(optimizeAsked.count(), 1);
    CustomBrushWindow& brushes = p.windows.BrushSet();
    QVERIFY(brushes.Optimizing());
    QTRY_VERIFY_WITH_TIMEOUT(!brushes.Optimizing(), kRenderWaitMs);
    EngineSession straightened;
    QVERIFY(straightened.LoadBrushSet({BrushFile(1), BrushFile(2)}).ok());
    straightened.OptimizeBrushSet();
    QCOMPARE(p.session.BrushSet().size(), size_t(2));
    for (size_t i = 0; i < 2; ++i)
        QVERIFY(p.session.BrushSet()[i].SamePixels(straightened.BrushSet()[i]));

    // A brush that cannot be read is named; the brushes before it stay.
    const QString broken = WriteBrushParameters(
        dir, "broken.bvp", {BrushFile(2), dir.filePath("gone.png").toStdString()});
    const Status failed = loader.LoadFile(broken);
    QVERIFY(!failed.ok());
    QVERIFY2(QString::fromStdString(failed.message()).contains("gone.png"),
             failed.message().c_str());
    QCOMPARE(p.session.BrushSet().size(), size_t(1));

    // Saved from the window, the file names the brushes in use.
    ParameterFileExtras extras;
    AddBrushBlocksTo(p.session, extras);
    QCOMPARE(extras.customBrushPaths, std::vector<std::string>{BrushFile(2)});
}

void OpeningFilesTest::TheArgumentOpensParameterFilesAndScripts() {
    QTemporaryDir dir;
    Program p;
    LoaderOf(p).Ask().optimizeBrushes = [](const QString&) { return false; };
    const auto open = [&p](const QString& path) {
        return OpenParameterOrScriptFile(p.windows, path);
    };

    // A parameter file: as "Load parameters", brushes included.
    const QString bvp = WriteBrushParameters(dir, "start.bvp", {BrushFile(3), BrushFile(4)});
    QVERIFY(IsParameterOrScriptFile(bvp));
    QVERIFY(open(bvp).ok());
    QCOMPARE(p.session.Parameters().code(), kBrushSetCode);
    QCOMPARE(p.session.BrushSet().size(), size_t(2));
    QCOMPARE(QString::fromStdString(open(dir.filePath("absent.bvp")).message()),
             QString("File not found"));

    // A script: the script window shows it.
    ScriptGrid grid;
    grid.SetOperation(1, "Swap", kSwapOp);
    const QString bvs = dir.filePath("start.bvs");
    QVERIFY(SaveScriptFile(grid, bvs.toStdString()).ok());
    ScriptWindow& script = p.windows.Script();
    QVERIFY(!script.isVisible());
    QVERIFY(IsParameterOrScriptFile(bvs));
    QVERIFY(open(bvs).ok());
    QVERIFY(script.isVisible());
    QCOMPARE(ScriptLineCode(script.Grid().Cell(kScriptCodeColumn, 1)), kSwapOp);

    // Broken or missing scripts give their reason, named, and leave the grid alone.
    const QString broken = dir.filePath("broken.bvs");
    WriteText(broken, "seven\r\n50\r\n");
    for (const QString& bad : {broken, dir.filePath("absent.bvs")}) {
        const Status s = open(bad);
        QVERIFY2(!s.ok(), qPrintable(bad));
        QVERIFY2(QString::fromStdString(s.message()).contains(QFileInfo(bad).fileName()),
                 s.message().c_str());
        QCOMPARE(ScriptLineCode(script.Grid().Cell(kScriptCodeColumn, 1)), kSwapOp);
    }
    QVERIFY(!IsParameterOrScriptFile(dir.filePath("photo.png")));
}

BV_UI_TEST(OpeningFilesTest);
#include "opening_files_test.moc"
