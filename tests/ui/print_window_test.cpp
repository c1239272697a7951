// The print window: what it chooses when shown, its placement rules, the
// page really printed (to a PDF file, turned into a picture with pdftoppm)
// and the window without a printer.

#include <QImage>
#include <QLineEdit>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include "ui/print_window.h"
#include "ui_fixture.h"

using namespace bv;
using namespace bv::ui;
using namespace bv::uitest;

namespace {

// Resolution the PDF page is turned into a picture at; every printer-pixel measure is scaled by
// kPngDpi / printerDpiX before it is compared with that picture, so an A4 page (8.27 inches wide)
// comes out about 331 pixels wide.
constexpr int kPngDpi = 40;

// Builds a high-resolution printer that writes an A4 PDF to path, so the window prints to a file;
// the window it is handed to takes the unique_ptr.
std::unique_ptr<QPrinter> PdfPrinter(const QString& path) {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(path);
    printer->setPageSize(QPageSize(QPageSize::A4));
    return printer;
}

// The bounding box of the pixels that are not white.
QRect InkBox(const QImage& page) {
    // A default QRect is null, and its union with the first dark pixel becomes that 1x1 rect; a
    // page with no dark pixel returns the null rect.
    QRect box;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (qGray(page.pixel(x, y)) < 200) box |= QRect(x, y, 1, 1);
    return box;
}

// The page of the PDF as a picture at kPngDpi.
QImage PdfPage(const QString& pdf) {
    // With -singlefile pdftoppm writes exactly base + ".png", with no page number, which is the
    // name loaded below.
    const QString base = pdf + "-page";
    const int rc = QProcess::execute(
        "pdftoppm", {"-r", QString::number(kPngDpi), "-png", "-singlefile", pdf, base});
    // If pdftoppm cannot run or fails, a null image comes back, and the caller reports it under
    // the case's name.
    if (rc != 0) return {};
    // Converted so that pixel() gives an opaque colour in one known format, whatever format
    // pdftoppm wrote.
    return QImage(base + ".png").convertToFormat(QImage::Format_RGB32);
}

// Within two picture pixels of the expected box.
bool Near(const QRect& got, const QRect& expected) {
    // Two picture pixels at 40 dpi is about 1.3 mm on paper; this absorbs the qRound steps in the
    // expected box.
    constexpr int kTolerance = 2;
    return std::abs(got.left() - expected.left()) <= kTolerance &&
           std::abs(got.top() - expected.top()) <= kTolerance &&
           std::abs(got.right() - expected.right()) <= kTolerance &&
           std::abs(got.bottom() - expected.bottom()) <= kTolerance;
}

}  // namespace

class PrintWindowTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void ShowingChoosesTheOrientationAndPlacementRulesHold();
    void PrintedPageHasThePictureWhereTheWindowSays();
    void WithoutAPrinterNothingPrintsAndTheEntryGoesOff();
};

void PrintWindowTest::ShowingChoosesTheOrientationAndPlacementRulesHold() {
    Program p;
    QTemporaryDir dir;
    PrintWindow w(p.controller.Drawing(), PdfPrinter(dir.filePath("a.pdf")), &p.window);
    struct Case {
        int width, height;
        bool landscape;
    };
    // Wider than tall must choose landscape, while square and taller choose portrait; each case is
    // checked in the page model, the radio button and the printer's layout, and the window is
    // hidden so the next show chooses again.
    for (const Case c : {Case{300, 200, true}, Case{200, 200, false}, Case{200, 300, false}}) {
        QVERIFY(p.document.ReplaceResult(Picture(c.width, c.height, RgbColour(0, 0, 120))).ok());
        w.show();
        QCOMPARE(w.Page().landscape, c.landscape);
        QCOMPARE(w.findChild<QRadioButton*>("landscapeButton")->isChecked(), c.landscape);
        QCOMPARE(w.Printer()->pageLayout().orientation() == QPageLayout::Landscape, c.landscape);
        w.hide();
    }
    w.show();
    // Full page: no offsets, the scale that fills the page.
    auto* scale = w.findChild<QSpinBox*>("scaleBox");
    auto* offsetX = w.findChild<QSpinBox*>("offsetXBox");
    // Moving the offset is enough to make the placement the user's own, so the full-page click
    // below has something to undo.
    offsetX->setValue(30);
    QCOMPARE(w.Placement(), PrintPlacement::UserDefined);
    w.findChild<QRadioButton*>("fullPageButton")->click();
    QCOMPARE(w.OffsetX(), 0);
    QCOMPARE(w.Scale(), FullPageScale(w.Page()));
    QCOMPARE(w.Placement(), PrintPlacement::FullPage);
    // Turning the page keeps full page filling it.
    w.findChild<QRadioButton*>("landscapeButton")->click();
    QCOMPARE(w.Scale(), FullPageScale(w.Page()));
    // Typing "150%" sets 150 and makes it the user's own position.
    auto* scaleText = scale->findChild<QLineEdit*>();
    scaleText->selectAll();
    QTest::keyClicks(scaleText, "150%");
    QTest::keyClick(scaleText, Qt::Key_Return);
    QCOMPARE(w.Scale(), 150);
    QCOMPARE(w.Placement(), PrintPlacement::UserDefined);
    offsetX->setValue(-40);
    // Centred clears the offsets but keeps the user's 150, unlike full page, which also replaces
    // the scale.
    w.findChild<QRadioButton*>("centredButton")->click();
    QCOMPARE(w.OffsetX(), 0);
    QCOMPARE(w.Scale(), 150);
    // The picture on the page picture follows the same rules.
    QCOMPARE(w.PreviewRect(), PreviewPictureRect(w.Page(), 150, 0, 0));
}

void PrintWindowTest::PrintedPageHasThePictureWhereTheWindowSays() {
    Program p;
    QTemporaryDir dir;
    struct Case {
        const char* name;
        int width, height;
        PrintPlacement placement;
        int scale, offsetX, offsetY;
    };
    // Scale and offsets matter only when the placement is not full page; the zeros in the
    // full-page rows are never set.
    const Case cases[] = {
        {"full-tall", 200, 300, PrintPlacement::FullPage, 0, 0, 0},
        {"full-wide", 300, 200, PrintPlacement::FullPage, 0, 0, 0},
        {"centred-wide", 300, 200, PrintPlacement::Centred, 100, 0, 0},
        {"centred-wide-150", 300, 200, PrintPlacement::Centred, 150, 0, 0},
        {"moved-tall", 200, 300, PrintPlacement::UserDefined, 100, 40, -30},
    };
    // Ink box of the 100 % centred case; the 150 % case compares against it, so it must come later
    // in the table.
    QRect centred100;
    for (const Case& c : cases) {
        const QString pdf = dir.filePath(QString(c.name) + ".pdf");
        QVERIFY(p.document.ReplaceResult(Picture(c.width, c.height, RgbColour(0, 0, 120))).ok());
        // One window per case, each with its own PDF file; Print hides it, and it is deleted once
        // the page has been printed.
        auto* w = new PrintWindow(p.controller.Drawing(), PdfPrinter(pdf), &p.window);
        w->show();
        w->SetPlacement(c.placement);
        if (c.placement != PrintPlacement::FullPage) {
            w->findChild<QSpinBox*>("scaleBox")->setValue(c.scale);
            w->findChild<QSpinBox*>("offsetXBox")->setValue(c.offsetX);
            w->findChild<QSpinBox*>("offsetYBox")->setValue(c.offsetY);
        }
        // Page, printed rect and paint rect are read before Print, because the window is deleted
        // after printing.
        const PrintPage page = w->Page();
        const PrintRect r = w->PrintedRect();
        // The printable area in device pixels; the expected box adds PrintedRect's left and top to
        // this rect's origin.
        const QRect paint = w->Printer()->pageLayout().paintRectPixels(w->Printer()->resolution());
        QVERIFY(w->Print());
        QVERIFY(!w->isVisible());  // printing closes the window
        delete w;

        const QImage png = PdfPage(pdf);
        QVERIFY2(!png.isNull(), c.name);
        QCOMPARE(png.width() > png.height(), c.width > c.height);  // landscape opens landscape
        // Printer pixels to picture pixels: if printerDpiX were 1200, k would be 40 / 1200, and a
        // 300-pixel offset would land 10 picture pixels in.
        const double k = double(kPngDpi) / page.printerDpiX;
        const QRect expected(qRound((paint.left() + r.left) * k), qRound((paint.top() + r.top) * k),
                             qRound(r.width * k), qRound(r.height * k));
        const QRect ink = InkBox(png);
        QVERIFY2(Near(ink, expected), qPrintable(QString("%1: ink %2,%3 %4x%5 expected %6,%7 %8x%9")
                                                     .arg(c.name)
                                                     .arg(ink.left())
                                                     .arg(ink.top())
                                                     .arg(ink.width())
                                                     .arg(ink.height())
                                                     .arg(expected.left())
                                                     .arg(expected.top())
                                                     .arg(expected.width())
                                                     .arg(expected.height())));
        // What the rectangle means, seen on the paper.
        const QRect printable(qRound(paint.left() * k), qRound(paint.top() * k),
                              qRound(paint.width() * k), qRound(paint.height() * k));
        QVERIFY(printable.contains(ink));
        // Equal left and right gaps within the printable area mean the ink is centred across the
        // page.
        const int leftGap = ink.left() - printable.left();
        const int rightGap = printable.right() - ink.right();
        switch (c.placement) {
            case PrintPlacement::FullPage:
                // Full page must fill at least 80 % of one side, with integer arithmetic: a
                // printable width of 331 gives 264.
                QVERIFY(ink.width() >= printable.width() * 8 / 10 ||
                        ink.height() >= printable.height() * 8 / 10);
                QVERIFY(std::abs(leftGap - rightGap) <= 2);
                break;
            case PrintPlacement::Centred:
                QVERIFY(std::abs(leftGap - rightGap) <= 2);
                if (c.scale == 100) centred100 = ink;
                if (c.scale == 150) {
                    // At 150 % the ink is 3/2 of the 100 % ink, so a 100-pixel width becomes 150.
                    QVERIFY(std::abs(ink.width() - centred100.width() * 3 / 2) <= 2);
                    QVERIFY(std::abs(ink.height() - centred100.height() * 3 / 2) <= 2);
                }
                break;
            case PrintPlacement::UserDefined: {
                // 40 preview pixels right and 30 up, in the page picture's measure.
                const PrintRect preview = PagePreviewSize(page);
                // A shift of d makes leftGap grow by d and rightGap shrink by d, so half their
                // difference is d; 40 preview pixels are turned into printer pixels by pageWidth /
                // preview.width and then into picture pixels by k, and the negative -30 turns into
                // a shift upwards.
                const int dx = qRound(40.0 * page.pageWidth / preview.width * k);
                const int dy = qRound(-30.0 * page.pageHeight / preview.height * k);
                QVERIFY(std::abs((leftGap - rightGap) / 2 - dx) <= 2);
                const int topGap = ink.top() - printable.top();
                const int bottomGap = printable.bottom() - ink.bottom();
                QVERIFY(std::abs((topGap - bottomGap) / 2 - dy) <= 2);
                break;
            }
        }
    }
}

void PrintWindowTest::WithoutAPrinterNothingPrintsAndTheEntryGoesOff() {
    Program p;
    // No printer at all: the window is built with a null printer.
    PrintWindow w(p.controller.Drawing(), nullptr, &p.window);
    QSignalSpy entry(&w, &PrintWindow::PrintEntryAvailable);
    w.show();
    // Showing the window sends PrintEntryAvailable exactly once, carrying false.
    QCOMPARE(entry.count(), 1);
    QCOMPARE(entry.first().at(0).toBool(), false);
    QVERIFY(!w.findChild<QPushButton*>("printButton")->isEnabled());
    QVERIFY(!w.Print());
    // The program's own entries follow the printers this machine has.
    const bool printers = !QPrinterInfo::availablePrinters().isEmpty();
    QCOMPARE(p.Action("printAction")->isEnabled(), printers);
    QCOMPARE(p.Action("printTool")->isEnabled(), printers);
    p.Action("printAction")->trigger();
    QCOMPARE(p.windows.Print().isVisible(), printers);
}

BV_UI_TEST(PrintWindowTest);
#include "print_window_test.moc"
