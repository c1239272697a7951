// The script window: lines edited through the pop-up entries and the value
// boxes survive a save and a load unchanged, a stop line ends only the next
// render, and Esc during a render stops the whole script.

#include <QFile>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <deque>

#include "automation/script_model.h"
#include "document/history.h"
#include "styles/catalogue.h"
#include "ui/script_window.h"
#include "ui_fixture.h"

using namespace bv;
using namespace bv::ui;
using namespace bv::uitest;

namespace {

constexpr StyleCode kSquaresCode = 10;

// Answers the window's text boxes in order; nothing (cancel) when none is left.
void AnswerBoxes(ScriptWindow& w, std::deque<QString>& answers) {
    w.Ask().askText = [&answers](const QString&, const QString&,
                                 const QString&) -> std::optional<QString> {
        if (answers.empty()) return std::nullopt;
        QString next = answers.front();
        answers.pop_front();
        return next;
    };
}

int ResultEntries(Program& p) {
    return p.document.GetHistory().SnapshotCount(kResultEntry);
}

// A script of the slow style between other lines.
void AddSlowLine(Program& p, ScriptWindow& w) {
    p.Parameters()->SelectRow(ListRowForCode(kGatedCode).value());
    w.AddCurrentEffect();
}

}  // namespace

class ScriptWindowTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void EditsRoundTripThroughAFile();
    void StopLineEndsOnlyTheNextRender();
    void EscapeStopsTheScript();
};

void ScriptWindowTest::EditsRoundTripThroughAFile() {
    Program p;
    ScriptWindow& w = p.windows.Script();
    std::deque<QString> answers;
    AnswerBoxes(w, answers);

    p.Parameters()->SelectRow(ListRowForCode(kSquaresCode).value());
    w.SetCurrentRow(1);
    w.AddCurrentEffect();  // row 1; the current row moves to 2
    QCOMPARE(w.CurrentRow(), 2);
    w.AddOperation(kSwapOp);  // row 2
    w.SetCurrentRow(3);
    answers = {"60", "0"};  // a height of 0 writes nothing
    w.AddResize(true);
    QVERIFY(!w.Grid().LineUsed(3));
    answers = {"60", "40"};
    w.AddResize(true);  // row 3
    QCOMPARE(w.Grid().Cell(2, 3), std::string("40"));
    QCOMPARE(ScriptLineCode(w.Grid().Cell(kScriptCodeColumn, 1)), kSquaresCode);
    for (int slot = 1; slot <= kSlotCount; ++slot)
        QCOMPARE(w.Grid().Cell(slot, 1).empty(), !SlotVisible(kSquaresCode, slot));

    // A value typed into a cell of a style line sets that slot too.
    answers = {"7"};
    w.ClickCell(1, 1, Qt::LeftButton, QPoint());
    QCOMPARE(w.Grid().Cell(1, 1), std::string("7"));
    QCOMPARE(p.session.Parameters().code(), kSquaresCode);
    QCOMPARE(p.session.Parameters().Slot(1), 7);

    // Insert a line before the swap, then delete the first line.
    w.SetCurrentRow(2);
    w.InsertLine();
    QCOMPARE(w.Grid().RowCount(), kScriptRows + 1);
    QVERIFY(!w.Grid().LineUsed(2));
    QCOMPARE(ScriptLineCode(w.Grid().Cell(kScriptCodeColumn, 3)), int(kSwapOp));
    w.SetCurrentRow(1);
    w.DeleteLine();
    QCOMPARE(ScriptLineCode(w.Grid().Cell(kScriptCodeColumn, 2)), int(kSwapOp));
    QCOMPARE(w.Table()->rowCount(), kScriptRows);

    QTemporaryDir dir;
    const QString path = dir.filePath("edited");
    w.Ask().saveScript = [&path](const QString&) { return path; };
    w.SaveScript();  // the extension is added
    QVERIFY(QFile::exists(path + ".bvs"));
    const ScriptGrid saved = w.Grid();

    w.Ask().confirm = [](const QString&) { return true; };
    w.NewScript();
    QVERIFY(!w.Grid().LineUsed(2));
    QCOMPARE(w.Grid().Cell(kScriptActionColumn, 0), saved.Cell(kScriptActionColumn, 0));

    w.Ask().openScript = [&path](const QString&) { return path + ".bvs"; };
    w.LoadScript();
    QVERIFY(w.Grid() == saved);
    QCOMPARE(w.Table()->rowCount(), kScriptRows);

    // A file that is not a script leaves the grid alone and says why.
    QFile broken(dir.filePath("broken.bvs"));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("seven\r\nfifty\r\n");
    broken.close();
    w.Ask().openScript = [&dir](const QString&) { return dir.filePath("broken.bvs"); };
    QString told;
    w.Ask().inform = [&told](const QString& text) { told = text; };
    w.LoadScript();
    QVERIFY(!told.isEmpty());
    QVERIFY(w.Grid() == saved);
}

void ScriptWindowTest::StopLineEndsOnlyTheNextRender() {
    Program p;
    ScriptWindow& w = p.windows.Script();
    w.SetStepPause(0);
    std::deque<QString> answers{"30"};
    AnswerBoxes(w, answers);
    const RasterImage source = p.document.SourceImage();

    w.SetCurrentRow(1);
    w.AddStopLine();
    QCOMPARE(p.session.Reporter().StopPercentage(), 50);
    w.ClickCell(1, 1, Qt::LeftButton, QPoint());  // 50 becomes 30
    QCOMPARE(p.session.Reporter().StopPercentage(), 30);
    w.SetCurrentRow(2);
    AddSlowLine(p, w);              // row 2: stopped at 30 %
    w.AddOperation(kStoreRightOp);  // row 3: keeps the cut drawing
    w.SetCurrentRow(4);
    AddSlowLine(p, w);  // row 4: drawn whole
    const int entriesBefore = ResultEntries(p);

    QSignalSpy ended(&w, &ScriptWindow::RunEnded);
    w.RunNow();
    QCOMPARE(ended.count(), 1);
    QCOMPARE(ended.takeFirst().at(0).toBool(), true);
    QCOMPARE(ResultEntries(p), entriesBefore + 2);
    // The first render stopped part of the way down, the second ran to its end.
    const std::optional<RasterImage>& cut = w.Runner().StoredBitmap();
    QVERIFY(cut.has_value());
    const int width = cut->width();
    QCOMPARE(cut->row(0)[0], uint8_t{0});
    QVERIFY(std::any_of(cut->row(cut->height() - 1), cut->row(cut->height() - 1) + width * 3,
                        [](uint8_t v) { return v != 0; }));
    QVERIFY(AllRowsBlack(p.document.ResultImage()));
    // The run puts the source of its start back and the stop percentage at 100.
    QVERIFY(p.document.SourceImage().SamePixels(source));
    QCOMPARE(p.session.Reporter().StopPercentage(), 100);
    QVERIFY(!p.window.Busy());
    QCOMPARE(p.questions, 0);
}

void ScriptWindowTest::EscapeStopsTheScript() {
    Program p;
    ScriptWindow& w = p.windows.Script();
    w.SetStepPause(100);
    w.SetCurrentRow(1);
    AddSlowLine(p, w);
    AddSlowLine(p, w);
    // Taller pictures, so that the slow style takes a while.
    QVERIFY(p.document.ReplaceSource(Picture(40, 400, RgbColour(90, 90, 90))).ok());
    const int entriesBefore = ResultEntries(p);
    // Esc on the main window once the first render is under way.
    bool pressed = false;
    QObject::connect(&p.controller, &RenderController::ProgressPosition, &p.window,
                     [&p, &pressed](int percent) {
                         if (pressed || percent < 5) return;
                         pressed = true;
                         QTest::keyClick(&p.window, Qt::Key_Escape);
                     });
    QSignalSpy ended(&w, &ScriptWindow::RunEnded);
    w.RunNow();
    QCOMPARE(ended.takeFirst().at(0).toBool(), false);
    QCOMPARE(p.questions, 1);
    // The interrupted drawing is kept; the second line never ran.
    QCOMPARE(ResultEntries(p), entriesBefore + 1);
    QVERIFY(!AllRowsBlack(p.document.ResultImage()));
    QVERIFY(!p.window.Busy());
}

BV_UI_TEST(ScriptWindowTest);

#include "script_window_test.moc"
