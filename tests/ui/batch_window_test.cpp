// The batch window: outputs named after their inputs in the format their
// extension names, existing outputs kept unless overwriting is allowed, the
// style chosen once in the modal parameters window, one history entry per
// drawn picture, and a cancel during a picture that leaves the earlier
// outputs and closes the window a second later.

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "document/history.h"
#include "io/picture_files.h"
#include "styles/catalogue.h"
#include "ui/add_text_window.h"
#include "ui/batch_window.h"
#include "ui/menus/edit_menu.h"
#include "ui/render_controller.h"
#include "ui_fixture.h"

using namespace bv;
using namespace bv::ui;
using namespace bv::uitest;

namespace {

// A quick style of the standard runs.
constexpr StyleCode kFramesOnlyCode = 14;

QByteArray Head(const QString& path, int bytes) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.read(bytes);
}

int ResultEntries(Program& p) {
    return p.document.GetHistory().SnapshotCount(kResultEntry);
}

// Starts the batch over files into folder, chooses code in the modal
// parameters window and presses Draw!.
void ProcessWith(Program& p, BatchWindow& batch, const QStringList& files, const QString& folder,
                 StyleCode code) {
    p.Action("batchAction")->trigger();
    QVERIFY(batch.isVisible());
    batch.AddFiles(files);
    batch.OutputFolder()->setText(folder);
    batch.findChild<QPushButton*>("batchProcess")->click();
    ParametersWindow* parameters = p.Parameters();
    QVERIFY(parameters->isVisible());
    QCOMPARE(parameters->windowModality(), Qt::ApplicationModal);
    parameters->SelectRow(ListRowForCode(code).value());
    parameters->findChild<QPushButton*>("drawButton")->click();
}

}  // namespace

class BatchWindowTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void NamesFormatsAndOverwrite();
    void CancelDuringTheSecondPicture();
    void RotationKeysOffWhileOpen();
};

void BatchWindowTest::NamesFormatsAndOverwrite() {
    Program p;
    BatchWindow& batch = p.windows.Batch();
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("out"));
    const QString out = dir.filePath("out") + "/";
    const RasterImage picture = Picture(64, 48, RgbColour(120, 140, 160));
    const QStringList inputs = {WritePicture(dir, "cat.jpeg", picture),
                                WritePicture(dir, "dog.PNG", picture),
                                WritePicture(dir, "owl.bmp", picture)};
    // An existing output is kept while overwriting is off.
    QFile kept(out + "owl_Brushvale.bmp");
    QVERIFY(kept.open(QIODevice::WriteOnly));
    kept.write("keep me");
    kept.close();
    const int entriesBefore = ResultEntries(p);

    QSignalSpy ended(&batch, &BatchWindow::BatchEnded);
    ProcessWith(p, batch, inputs, out, kFramesOnlyCode);
    QVERIFY(ended.wait(kRenderWaitMs));
    QCOMPARE(ended.takeFirst().at(0).toBool(), false);

    QCOMPARE(Head(out + "cat_Brushvale.jpeg", 2), QByteArray("\xFF\xD8"));
    QCOMPARE(Head(out + "dog_Brushvale.PNG", 4), QByteArray("\x89PNG"));
    QCOMPARE(Head(out + "owl_Brushvale.bmp", 7), QByteArray("keep me"));
    Result<RasterImage> written = LoadPicture((out + "dog_Brushvale.PNG").toStdString());
    QVERIFY(written.ok());
    QCOMPARE(written->width(), 64);
    // One result entry per drawn picture; the skipped one is not drawn.
    QCOMPARE(ResultEntries(p), entriesBefore + 2);
    QVERIFY(!batch.isVisible());
    QCOMPARE(batch.List()->count(), 0);
    QVERIFY(!p.Parameters()->isModal());
    QVERIFY(p.informed.isEmpty());

    // The same batch again with overwriting on replaces the kept file by a drawing.
    batch.Overwrite()->setChecked(true);
    ProcessWith(p, batch, inputs, out, kFramesOnlyCode);
    QVERIFY(ended.wait(kRenderWaitMs));
    QCOMPARE(Head(out + "owl_Brushvale.bmp", 2), QByteArray("BM"));
    QCOMPARE(ResultEntries(p), entriesBefore + 5);
}

void BatchWindowTest::CancelDuringTheSecondPicture() {
    Program p;
    BatchWindow& batch = p.windows.Batch();
    QTemporaryDir dir;
    const QString out = dir.path() + "/";
    // Tall pictures, so that the slow style takes a while over each.
    const RasterImage picture = Picture(40, 300, RgbColour(200, 100, 50));
    const QStringList inputs = {WritePicture(dir, "one.png", picture),
                                WritePicture(dir, "two.png", picture),
                                WritePicture(dir, "three.png", picture)};
    QSignalSpy ended(&batch, &BatchWindow::BatchEnded);
    ProcessWith(p, batch, inputs, out, kGatedCode);
    QTRY_VERIFY_WITH_TIMEOUT(batch.List()->currentRow() == 1 && p.session.State().busy.load(),
                             kRenderWaitMs);
    batch.findChild<QPushButton*>("batchCancel")->click();
    QCOMPARE(batch.List()->count(), 0);
    QVERIFY(ended.wait(kRenderWaitMs));
    QCOMPARE(ended.takeFirst().at(0).toBool(), true);
    QVERIFY(QFile::exists(out + "one_Brushvale.png"));
    QVERIFY(!QFile::exists(out + "two_Brushvale.png"));
    QVERIFY(!QFile::exists(out + "three_Brushvale.png"));
    // The window closes itself a second after the cancel.
    QTRY_VERIFY_WITH_TIMEOUT(!batch.isVisible(), 5000);
    QVERIFY(!p.window.Busy());
}

// While the batch window shows, R and L do not turn the pictures (also when
// the add-text window gives its typing keys back meanwhile, and during the
// run); they come back when it closes.
void BatchWindowTest::RotationKeysOffWhileOpen() {
    Program p;
    BatchWindow& batch = p.windows.Batch();
    QList<QAction*> rotations;
    for (QAction* action : p.window.Edit().Menu()->actions())
        if (action->shortcut() == QKeySequence("R") || action->shortcut() == QKeySequence("L"))
            rotations << action;
    QCOMPARE(rotations.size(), 2);
    const auto keysOn = [&] {
        return rotations[0]->shortcut() == QKeySequence("R") &&
               rotations[1]->shortcut() == QKeySequence("L");
    };
    const auto keysOff = [&] {
        return rotations[0]->shortcut().isEmpty() && rotations[1]->shortcut().isEmpty();
    };

    p.Action("batchAction")->trigger();
    QVERIFY(batch.isVisible());
    QVERIFY(keysOff());
    p.Action("addTextAction")->trigger();
    p.windows.AddText().close();
    QVERIFY(keysOff());
    batch.close();
    QVERIFY(keysOn());

    QTemporaryDir dir;
    const QStringList inputs = {
        WritePicture(dir, "first.png", Picture(50, 30, RgbColour(9, 9, 9))),
        WritePicture(dir, "second.png", Picture(30, 50, RgbColour(9, 9, 9)))};
    bool keysStayedOff = true;
    QObject::connect(&p.controller, &RenderController::ProgressPosition, &p.window,
                     [&](int) { keysStayedOff = keysStayedOff && keysOff(); });
    QSignalSpy ended(&batch, &BatchWindow::BatchEnded);
    ProcessWith(p, batch, inputs, dir.path() + "/", kGatedCode);
    QVERIFY(ended.wait(kRenderWaitMs));
    QVERIFY(keysStayedOff);
    QVERIFY(!batch.isVisible());
    QVERIFY(keysOn());
}

BV_UI_TEST(BatchWindowTest);

#include "batch_window_test.moc"
