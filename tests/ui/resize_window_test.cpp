// The resize window: what each field does to the others as the user types,
// "Desktop size", and the resize of both pictures with its two entries; sizes
// that cannot be made are refused before anything is allocated.

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include "app/source_resize.h"
#include "ui/picture_panels.h"
#include "ui/resize_window.h"
#include "ui_fixture.h"

using namespace bv;
using namespace bv::ui;
using namespace bv::uitest;

namespace {

// Opened through its menu action, so the fields are filled from the current source the way the
// user sees them.
ResizeWindow& OpenWindow(Program& p) {
    p.Action("resizeSourceAction")->trigger();
    return p.windows.Resize();
}

QLineEdit* FieldNamed(ResizeWindow& w, const QString& name) {
    return w.findChild<QLineEdit*>(name);
}

// Replaces a field's text the way a user does: select all, then type (an
// empty text is a Backspace).
void TypeInto(QLineEdit* field, const QString& text) {
    // Focus first so the key clicks reach this field, and select all so the typed text replaces
    // what is there.
    field->setFocus();
    field->selectAll();
    if (text.isEmpty())
        QTest::keyClick(field, Qt::Key_Backspace);
    else
        QTest::keyClicks(field, text);
}

// Same order as the "shown" column: width, height, width %, height %.
QStringList Fields(ResizeWindow& w) {
    return {w.WidthField()->text(), w.HeightField()->text(), w.WidthPercentField()->text(),
            w.HeightPercentField()->text()};
}

}  // namespace

class ResizeWindowTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void TypingKeepsTheFieldsConsistent_data();
    void TypingKeepsTheFieldsConsistent();
    void DesktopSizeDropsTheRatio();
    void EnterResizesBothPicturesWithTwoEntries();
    void ImpossibleSizesAreRefusedAndChangeNothing();
};

void ResizeWindowTest::TypingKeepsTheFieldsConsistent_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("keepRatio");
    // With a 3000 x 2000 source, 1500 is 50 %, and keeping the ratio makes the height 1000.
    QTest::addColumn<QStringList>("shown");  // width, height, width %, height %
    // The source is 3000 x 2000.
    QTest::newRow("width, ratio kept") << "widthField"
                                       << "1500" << true << QStringList{"1500", "1000", "50", "50"};
    QTest::newRow("height, ratio kept") << "heightField"
                                        << "500" << true << QStringList{"750", "500", "25", "25"};
    QTest::newRow("width, ratio free")
        << "widthField"
        << "1500" << false << QStringList{"1500", "2000", "50", "100"};
    // Text that is not a number leaves all four fields at the source size.
    QTest::newRow("abc in width") << "widthField"
                                  << "abc" << true << QStringList{"3000", "2000", "100", "100"};
    // Widths past three times the source stop at 9000, and keeping the ratio makes the height
    // 6000.
    QTest::newRow("width past 3x")
        << "widthField"
        << "99999999999999" << true << QStringList{"9000", "6000", "300", "300"};
    // An emptied width reads 0, and keeping the ratio makes the height 0 as well.
    QTest::newRow("width emptied") << "widthField"
                                   << "" << true << QStringList{"0", "0", "0", "0"};
    QTest::newRow("400 percent") << "widthPercentField"
                                 << "400" << true << QStringList{"9000", "6000", "300", "300"};
    // With the ratio free, 150 % of 2000 gives a height of 3000, and the width stays at 3000.
    QTest::newRow("height percent, ratio free")
        << "heightPercentField"
        << "150" << false << QStringList{"3000", "3000", "100", "150"};
    QTest::newRow("x% in height percent")
        << "heightPercentField"
        << "x%" << true << QStringList{"3000", "2000", "100", "100"};
}

void ResizeWindowTest::TypingKeepsTheFieldsConsistent() {
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(bool, keepRatio);
    QFETCH(QStringList, shown);
    Program p;
    QVERIFY(p.document.ReplaceSource(RasterImage(3000, 2000)).ok());
    ResizeWindow& w = OpenWindow(p);
    QVERIFY(w.isVisible());
    QCOMPARE(Fields(w), (QStringList{"3000", "2000", "100", "100"}));
    QVERIFY(w.KeepRatioBox()->isChecked());
    // Three times the source width of 3000.
    QCOMPARE(w.WidthBar()->maximum(), 9000);
    // Set before typing, so each row decides whether the other dimension follows.
    w.KeepRatioBox()->setChecked(keepRatio);
    TypeInto(FieldNamed(w, field), typed);
    QCOMPARE(Fields(w), shown);
    // The bar never goes below 1, even when the field shows 0, as in the emptied-width row.
    QCOMPARE(w.WidthBar()->value(), std::max(1, shown[0].toInt()));
    w.reject();
}

void ResizeWindowTest::DesktopSizeDropsTheRatio() {
    Program p;
    QVERIFY(p.document.ReplaceSource(RasterImage(3000, 2000)).ok());
    ResizeWindow& w = OpenWindow(p);
    // A fixed desktop size, so the expected fields do not depend on the screen the test runs on.
    w.SetDesktopSize([] { return QSize(1920, 1080); });
    w.DesktopSizeBox()->click();
    // 1920 / 3000 gives 64 % and 1080 / 2000 gives 54 %; these ratios differ, so keep ratio is
    // unticked.
    QCOMPARE(Fields(w), (QStringList{"1920", "1080", "64", "54"}));
    QVERIFY(!w.KeepRatioBox()->isChecked());
    // Typing a size, or keeping the ratio again, is no longer the desktop's size.
    TypeInto(w.HeightField(), "1000");
    QVERIFY(!w.DesktopSizeBox()->isChecked());
    // With the ratio off, only the height changes: 1000 / 2000 gives 50 %.
    QCOMPARE(Fields(w), (QStringList{"1920", "1000", "64", "50"}));
    w.DesktopSizeBox()->click();
    w.KeepRatioBox()->click();
    QVERIFY(!w.DesktopSizeBox()->isChecked());
    // A scroll bar sets its field and keeps the ratio.
    w.WidthBar()->setValue(600);
    QCOMPARE(Fields(w), (QStringList{"600", "400", "20", "20"}));
    w.reject();
}

void ResizeWindowTest::EnterResizesBothPicturesWithTwoEntries() {
    Program p;
    QVERIFY(p.document.ReplaceSource(Picture(3000, 2000, RgbColour(30, 160, 90))).ok());
    const History& history = p.document.GetHistory();
    // Counted after the source has been replaced, so only the resize's own entries add to it.
    const int entries = history.HistoryCount();
    ResizeWindow& w = OpenWindow(p);
    TypeInto(w.WidthField(), "1500");
    // Return in a field acts as OK: the resize is applied and the window closes.
    QTest::keyClick(w.WidthField(), Qt::Key_Return);
    QVERIFY(!w.isVisible());
    QCOMPARE(p.document.SourceImage().width(), 1500);
    QCOMPARE(p.document.SourceImage().height(), 1000);
    QCOMPARE(p.document.ResultImage().width(), 1500);
    QCOMPARE(p.document.ResultImage().height(), 1000);
    // Two new entries, the source entry first and then the result entry, at entries + 1 and
    // entries + 2.
    QCOMPARE(history.HistoryCount(), entries + 2);
    QCOMPARE(history.KindAt(entries + 1), kSourceEntry);
    QCOMPARE(history.KindAt(entries + 2), kResultEntry);
    QCOMPARE(p.window.Panels()->Zoom(), 100);
    QVERIFY(p.informed.isEmpty());
}

void ResizeWindowTest::ImpossibleSizesAreRefusedAndChangeNothing() {
    Program p;
    // A copy of the source, to show that no refused size touched its pixels.
    const RasterImage source = p.document.SourceImage();
    const int entries = p.document.GetHistory().HistoryCount();
    // Through the window: an emptied width reads 0.
    ResizeWindow& w = OpenWindow(p);
    TypeInto(w.WidthField(), "");
    w.findChild<QPushButton*>("okButton")->click();
    QVERIFY(w.isVisible());  // the user can correct the size
    QCOMPARE(p.informed.size(), 1);
    QVERIFY2(p.informed[0].contains("at least 2 x 2"), qPrintable(p.informed[0]));
    w.reject();
    // Sizes past the picture limits never reach an allocation.
    const struct {
        int width;
        int height;
        const char* says;
    } kCases[] = {{1, 500, "at least 2 x 2"},
                  {65501, 10, "too large"},
                  {20000, 20000, "too large"},
                  {2147483647, 2147483647, "too large"}};
    for (const auto& c : kCases) {
        // Called directly, outside the window, because the window's fields stop at three times the
        // source and could not enter these sizes.
        const Status s = ResizeSourceAndResult(p.document, c.width, c.height);
        QVERIFY(!s.ok());
        QVERIFY2(s.message().find(c.says) != std::string::npos, s.message().c_str());
    }
    QVERIFY(p.document.SourceImage().SamePixels(source));
    QCOMPARE(p.document.GetHistory().HistoryCount(), entries);
}

BV_UI_TEST(ResizeWindowTest);
#include "resize_window_test.moc"
