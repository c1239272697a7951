// The drawing-parameters window: the minimise-to-thumbnail animation and
// restore, the stop percentage entry, the SVG save, the close during a render,
// the window's keys and its place on the screen.

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QEnterEvent>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "styles/catalogue.h"
#include "ui/parameters/style_list.h"
#include "ui/parameters/thumbnail_mode.h"
#include "ui/picture_panels.h"
#include "ui/progress_panel.h"
#include "ui/thumbnail_animation.h"
#include "ui_fixture.h"

using namespace bv;
using namespace bv::ui;
using namespace bv::uitest;

namespace {

constexpr StyleCode kSquaresCode = 10;
constexpr StyleCode kCirclesCode = 11;

// The parameters window shown at a known place and size.
ParametersWindow& ShownParameters(Program& p, QRect bounds) {
    ParametersWindow& w = *p.Parameters();
    w.ShowNextToMain();
    w.move(bounds.topLeft());
    w.resize(bounds.size());
    return w;
}

void HoverOver(QWidget& w) {
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(w.mapToGlobal(QPoint(5, 5))));
    QApplication::sendEvent(&w, &enter);
}

bool Frameless(const QWidget& w) {
    return w.windowFlags().testFlag(Qt::FramelessWindowHint);
}

}  // namespace

class ParametersTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void AnimationStepsRunAlongTheLine();
    void RestoredBoundsAndDockPosition();
    void MinimiseAndRestoreReturnTheWindow();
    void MinimisedWindowFollowsTheMainWindow();
    void RenderOrCloseMidAnimationEndsIt();
    void MinimiseIconStaysInTheCorner();
    void StopPercentageEntry();
    void ShapeStylesAgreeWithTheEngine();
    void SvgSaveFollowsTheStyleAndTheRender();
    void SvgSaveWritesTheDocumentOrReportsTheFailure();
    void CloseDuringRenderInterruptsThenCloses();
    void CloseBeforeTheRenderStartsCancelsIt();
    void WindowKeys();
    void OpenStyleListKeysMoveAndChoose();
    void EveryStyleKeepsTheWindowSizeAndDrawInPlace();
    void ShownWindowFitsOnTheScreen();
    void PreviewZoomHint();
    void PreviewPositionAfterALoadAndPanSteps();
    void WindowKeepsItsPlaceBetweenShows();
    void SlotLabelDoubleClickAndCanvasColour();
};

void ParametersTest::AnimationStepsRunAlongTheLine() {
    const QPoint main(100, 50);  // the animation ends at (111, 162)
    struct Case {
        ThumbnailDirection direction;
        int s;
        QPoint saved;
        QRect bounds;
        int alpha;
    };
    const ThumbnailDirection down = ThumbnailDirection::Minimise;
    const ThumbnailDirection up = ThumbnailDirection::Restore;
    const Case cases[] = {
        // First step at the saved place, full size; (105 - 45) / 2 - 76 = -46 as a byte.
        {down, 105, {400, 300}, {400, 300, 525, 525}, 210},
        // Middle: 111 + floor(44 * 289 / 89), 162 + floor(44 * 138 / 89); -69 as a byte.
        {down, 60, {400, 300}, {253, 230, 300, 300}, 187},
        // A saved place left of and above the end: the line's steps round down.
        {down, 60, {50, 100}, {80, 131, 300, 300}, 187},
        // Last step: 80 x 80 at the end; (16 - 45) / 2 truncates to -14, -90 as a byte.
        {down, 16, {400, 300}, {111, 162, 80, 80}, 166},
        // Restore runs the same places with (s + 45) / 2 - 76.
        {up, 16, {400, 300}, {111, 162, 80, 80}, 210},
        {up, 60, {400, 300}, {253, 230, 300, 300}, 232},
        {up, 105, {400, 300}, {400, 300, 525, 525}, 255},
    };
    for (const Case& c : cases) {
        const ThumbnailStep step = ThumbnailAnimationStep(c.direction, c.s, c.saved, main);
        QCOMPARE(step.bounds, c.bounds);
        QCOMPARE(step.alpha, c.alpha);
    }
    QCOMPARE(FirstThumbnailStep(down), 105);
    QCOMPARE(LastThumbnailStep(down), 16);
    QCOMPARE(FirstThumbnailStep(up), 16);
    QCOMPARE(LastThumbnailStep(up), 105);
    // Every step's alpha stays a byte.
    for (int s = 16; s <= 105; ++s)
        for (ThumbnailDirection d : {down, up}) {
            const int alpha = ThumbnailAlpha(d, s);
            QVERIFY(alpha >= 0 && alpha <= 255);
        }
}

void ParametersTest::RestoredBoundsAndDockPosition() {
    QCOMPARE(RestoredBounds({10, 20, 600, 640}), QRect(10, 20, 600, 640));
    QCOMPARE(RestoredBounds({10, 20, 100, 100}), QRect(10, 20, 100, 100));
    QCOMPARE(RestoredBounds({10, 20, 99, 640}), QRect(10, 20, 525, 562));
    QCOMPARE(RestoredBounds({-5, 20, 600, 80}), QRect(-5, 20, 525, 562));
    QCOMPARE(ThumbnailDockPosition({100, 50}), QPoint(111, 156));
    QCOMPARE(FloorDivide(-7, 2), -4);
    QCOMPARE(FloorDivide(7, 2), 3);
    QCOMPARE(FloorDivide(-8, 2), -4);
}

void ParametersTest::MinimiseAndRestoreReturnTheWindow() {
    Program p;
    const QRect bounds(330, 140, 780, 600);
    ParametersWindow& w = ShownParameters(p, bounds);
    QVERIFY(!w.Minimised());

    w.findChild<QToolButton*>("minimiseButton")->click();
    // The first step is shown at once: full place, 525 x 525, the minimise opacity.
    QVERIFY(w.Animating());
    QVERIFY(w.Minimised());
    QVERIFY(Frameless(w));
    QCOMPARE(w.size(), QSize(525, 525));
    QCOMPARE(w.pos(), bounds.topLeft());
    QCOMPARE(qRound(w.windowOpacity() * 255), 210);
    QTRY_VERIFY(!w.Animating());

    QVERIFY(w.isVisible());
    QCOMPARE(w.size(), QSize(kThumbnailSide, kThumbnailSide));
    QCOMPARE(w.pos(), ThumbnailDockPosition(p.window.geometry().topLeft()));
    QCOMPARE(qRound(w.windowOpacity() * 255), kThumbnailOpacity);
    auto* panel = w.findChild<QLabel*>("thumbnailPanel");
    QVERIFY(panel->isVisible());
    QCOMPARE(panel->pixmap().size(), QSize(kThumbnailSide, kThumbnailSide));
    QVERIFY(!w.findChild<QWidget*>("contentPanel")->isVisible());
    // A second minimise does nothing.
    w.Minimise();
    QVERIFY(!w.Animating());

    HoverOver(w);
    QVERIFY(w.Animating());
    QCOMPARE(w.size(), QSize(80, 80));
    QTRY_VERIFY(!w.Animating());
    QVERIFY(!w.Minimised());
    QVERIFY(!Frameless(w));
    QCOMPARE(w.pos(), bounds.topLeft());
    QCOMPARE(w.size(), bounds.size());
    QCOMPARE(w.windowOpacity(), 1.0);
    QVERIFY(w.findChild<QWidget*>("contentPanel")->isVisible());
    QVERIFY(!panel->isVisible());
    QVERIFY(w.Preview().Armed());
}

void ParametersTest::MinimisedWindowFollowsTheMainWindow() {
    Program p;
    ParametersWindow& w = ShownParameters(p, {300, 160, 760, 600});
    w.MainWindowMoved();  // not minimised: stays
    QCOMPARE(w.pos(), QPoint(300, 160));
    w.Minimise();
    QTRY_VERIFY(!w.Animating());
    p.window.move(p.window.pos() + QPoint(37, 21));
    w.MainWindowMoved();
    QCOMPARE(w.pos(), ThumbnailDockPosition(p.window.geometry().topLeft()));
    HoverOver(w);
    QTRY_VERIFY(!w.Animating());
    QCOMPARE(w.pos(), QPoint(300, 160));
}

void ParametersTest::RenderOrCloseMidAnimationEndsIt() {
    Program p;
    const QRect bounds(320, 150, 760, 610);
    ParametersWindow& w = ShownParameters(p, bounds);
    w.Minimise();
    QVERIFY(w.Animating());
    // Draw hides the window: the animation ends where it was going.
    QSignalSpy done(&p.window, &MainWindow::RenderDone);
    p.window.Draw();
    QVERIFY(!w.Animating());
    QVERIFY(w.Minimised());
    QVERIFY(!w.isVisible());
    HoverOver(w);  // an enter that comes late to the hidden window
    QVERIFY(!w.Animating());
    QVERIFY(done.wait(kRenderWaitMs));
    // Shown again, it is still the thumbnail.
    // (A window system may take a moment to settle the size of a window shown again.)
    w.ShowNextToMain();
    QTRY_COMPARE(w.size(), QSize(kThumbnailSide, kThumbnailSide));
    QCOMPARE(w.pos(), ThumbnailDockPosition(p.window.geometry().topLeft()));

    w.Restore();
    QVERIFY(w.Animating());
    w.close();
    QVERIFY(!w.Animating());
    QVERIFY(!w.Minimised());
    QVERIFY(!Frameless(w));
    QVERIFY(!w.isVisible());
    QCOMPARE(w.size(), bounds.size());
    w.ShowNextToMain();
    QCOMPARE(w.size(), bounds.size());
    QVERIFY(w.findChild<QWidget*>("contentPanel")->isVisible());
}

void ParametersTest::MinimiseIconStaysInTheCorner() {
    Program p;
    ParametersWindow& w = ShownParameters(p, {300, 150, 760, 600});
    auto* icon = w.findChild<QToolButton*>("minimiseButton");
    for (QSize size : {QSize(760, 600), QSize(820, 660)}) {
        w.resize(size);
        QCOMPARE(icon->pos(), QPoint(size.width() - 28, size.height() - 28));
        QCOMPARE(icon->pos(), MinimiseIconPosition(size));
        QVERIFY(w.rect().contains(icon->geometry()));
        QVERIFY(icon->isVisible());
    }
}

void ParametersTest::StopPercentageEntry() {
    struct Case {
        QString typed;
        int percentage;
    };
    const Case cases[] = {{"40", 40}, {"0", 1},  {"250", 100}, {"abc", 100},
                          {" 7 ", 7}, {"-3", 1}, {"", 100},    {"12.5", 100}};
    Program p;
    ParametersWindow& w = *p.Parameters();
    QAction* entry = w.StopPercentageAction();
    QCOMPARE(entry->text(), QString("%"));
    QVERIFY(w.actions().contains(entry));  // its key works while the menu is closed
    QCOMPARE(entry->shortcut(), QKeySequence(Qt::Key_Percent));
    QStringList asked;
    QString typed;
    w.Ask().stopPercentage = [&](const QString& title, const QString& hint,
                                 const QString& current) {
        asked << title + "|" + hint + "|" + current;
        return typed;
    };
    int previous = 100;
    for (const Case& c : cases) {
        typed = c.typed;
        entry->trigger();
        QCOMPARE(asked.takeFirst(),
                 "Maximum percentage of completion for current effect|"
                 "Enter a value between 1 and 100|" +
                     QString::number(previous));
        QCOMPARE(p.window.Progress()->Track()->Percentage(), c.percentage);
        QCOMPARE(p.session.Reporter().StopPercentage(), c.percentage);
        QCOMPARE(p.window.Progress()->Track()->StopLabel()->text(), QString::number(c.percentage));
        previous = c.percentage;
    }
    QCOMPARE(StopPercentageFromText("100"), 100);
    QCOMPARE(StopPercentageFromText("1"), 1);
}

void ParametersTest::ShapeStylesAgreeWithTheEngine() {
    // Every style renders a small picture in a fresh session: the window offers
    // the SVG save exactly for the styles that leave shapes behind.
    const RasterImage source = Picture(40, 30, RgbColour(120, 160, 90));
    for (StyleCode code = 0; code <= 30; ++code) {
        const std::optional<int> row = ListRowForCode(code);
        if (!row) continue;
        EngineSession session;
        session.Parameters().SelectListRow(*row, true);
        RasterImage result = source;
        const Status rendered = session.Render(source, result);
        if (!rendered.ok()) {
            QVERIFY2(!ExtraOptionsFor(code).keepsShapes, rendered.message().c_str());
            continue;
        }
        QVERIFY2(ExtraOptionsFor(code).keepsShapes == !session.Shapes().empty(),
                 qPrintable(QString("style %1").arg(code)));
    }
}

void ParametersTest::SvgSaveFollowsTheStyleAndTheRender() {
    Program p;
    ParametersWindow& w = *p.Parameters();
    auto* button = w.findChild<QToolButton*>("svgButton");
    QVERIFY(!w.SvgSaveShown());
    QVERIFY(!p.DrawAndWait(kSquaresCode));
    QVERIFY(w.SvgSaveShown());
    QVERIFY(!button->isHidden());
    // A style that keeps no shapes hides it, one that keeps shapes shows it again.
    w.SelectRow(ListRowForCode(kNoEffectCode).value());
    QVERIFY(!w.SvgSaveShown());
    w.SelectRow(ListRowForCode(kCirclesCode).value());
    QVERIFY(w.SvgSaveShown());
    // A render of a style without shapes hides it, whatever is selected later.
    QVERIFY(!p.DrawAndWait(kNoEffectCode));
    QVERIFY(!w.SvgSaveShown());
    w.SelectRow(ListRowForCode(kSquaresCode).value());
    QVERIFY(!w.SvgSaveShown());
    QVERIFY(!p.DrawAndWait(kCirclesCode));
    QVERIFY(w.SvgSaveShown());
    // A source of another size no longer matches the shapes.
    QVERIFY(p.document.RotateLeft().ok());
    QVERIFY(!w.SvgSaveShown());
}

void ParametersTest::SvgSaveWritesTheDocumentOrReportsTheFailure() {
    QTemporaryDir dir;
    Program p;
    ParametersWindow& w = *p.Parameters();
    p.document.SetSaveDirectory(dir.path().toStdString());
    QString answer = dir.filePath("squares.svg");
    QStringList folders;
    w.Ask().svgFile = [&](const QString& folder) {
        folders << folder;
        return answer;
    };
    QVERIFY(!p.DrawAndWait(kSquaresCode));
    w.findChild<QToolButton*>("svgButton")->click();
    QCOMPARE(folders, QStringList{dir.path()});
    QFile file(answer);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray svg = file.readAll();
    QVERIFY(
        svg.startsWith("<svg xmlns=\"http://www.w3.org/2000/svg\" height=\"100\" "
                       "width=\"120\">\r\n"));
    QVERIFY(svg.endsWith("</svg>\r\n"));
    QVERIFY(svg.count("\r\n") > 2);  // the background and the squares between the tags
    QVERIFY(p.informed.isEmpty());
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"squares.svg"});

    // A second save works the same; a cancelled dialog writes nothing.
    answer = dir.filePath("again.svg");
    w.SaveSvg();
    QFile again(answer);
    QVERIFY(again.open(QIODevice::ReadOnly));
    QCOMPARE(again.readAll(), svg);
    answer.clear();
    w.SaveSvg();
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 2);

    // A folder that does not exist: the failure is told, nothing is written.
    answer = dir.filePath("missing/squares.svg");
    w.SaveSvg();
    QCOMPARE(p.informed.size(), 1);
    QVERIFY(!QFile::exists(answer));
}

void ParametersTest::CloseDuringRenderInterruptsThenCloses() {
    Program p;
    ParametersWindow& w = *p.Parameters();
    w.SelectRow(ListRowForCode(kGatedCode).value());
    QSignalSpy done(&p.window, &MainWindow::RenderDone);
    p.window.Draw();
    QTRY_VERIFY(p.controller.Job().RenderRunning());
    w.show();
    w.close();
    // The close only asked the render to stop; no question, the window still shown.
    QVERIFY(w.isVisible());
    QVERIFY(done.wait(kRenderWaitMs));
    QCOMPARE(done.first().at(0).toBool(), true);
    QCOMPARE(p.questions, 0);
    QVERIFY(!AllRowsBlack(p.document.ResultImage()));  // a partial drawing was kept
    QTRY_VERIFY(!w.isVisible());
    // Once idle, a close closes at once.
    w.show();
    w.close();
    QVERIFY(!w.isVisible());
}

void ParametersTest::CloseBeforeTheRenderStartsCancelsIt() {
    Program p;
    ParametersWindow& w = *p.Parameters();
    w.SelectRow(ListRowForCode(kGatedCode).value());
    const RasterImage before = p.document.ResultImage();
    QSignalSpy started(&p.controller, &RenderController::ProgressStarted);
    p.window.Draw();  // the render waits for its dispatch delay
    w.show();
    w.close();
    QTRY_VERIFY(!w.isVisible());
    QTest::qWait(kRenderDispatchDelayMs + 200);
    QVERIFY(!p.window.Busy());
    QCOMPARE(started.count(), 0);
    QVERIFY(p.document.ResultImage().SamePixels(before));
}

void ParametersTest::WindowKeys() {
    Program p;
    ParametersWindow& w = ShownParameters(p, {300, 150, 760, 600});
    w.SelectRow(ListRowForCode(kSquaresCode).value());
    auto* slider = w.findChild<QSlider*>("slot1Slider");
    const int before = slider->value();
    QTest::keyClick(slider, Qt::Key_Right);
    QCOMPARE(slider->value(), before + 1);
    QCOMPARE(w.Params().Slot(1), before + 1);
    QTest::keyClick(slider, Qt::Key_Left);
    QTest::keyClick(slider, Qt::Key_Left);
    QCOMPARE(slider->value(), before - 1);
    // Left and Right on another control move no slider.
    auto* draw = w.findChild<QPushButton*>("drawButton");
    QTest::keyClick(draw, Qt::Key_Right);
    QCOMPARE(slider->value(), before - 1);

    // Up and Down move the style selection, also from a slider.
    const int row = w.Params().listRow();
    QTest::keyClick(slider, Qt::Key_Down);
    QVERIFY(w.Params().listRow() > row);

    // Space resets the main window's split.
    p.window.Panels()->SetSplitOffset(60);
    QVERIFY(p.window.Panels()->SplitOffset() != 0);
    QTest::keyClick(draw, Qt::Key_Space);
    QCOMPARE(p.window.Panels()->SplitOffset(), 0);
    QVERIFY(!p.window.Busy());

    // Insert cycles the window style when no render runs.
    const int style = p.window.WindowStyle();
    QTest::keyClick(&w, Qt::Key_Insert);
    QVERIFY(p.window.WindowStyle() != style);
    const int cycled = p.window.WindowStyle();
    w.SelectRow(ListRowForCode(kGatedCode).value());
    QSignalSpy done(&p.window, &MainWindow::RenderDone);
    p.window.Draw();
    QTest::keyClick(&w, Qt::Key_Insert);
    QCOMPARE(p.window.WindowStyle(), cycled);
    p.window.InterruptRender();
    QVERIFY(done.wait(kRenderWaitMs));
}

void ParametersTest::OpenStyleListKeysMoveAndChoose() {
    Program p;
    ParametersWindow& w = ShownParameters(p, {300, 150, 760, 600});
    w.SelectRow(kFirstStyleListRow);
    auto* combo = w.findChild<QComboBox*>("styleCombo");
    QAbstractItemView* list = combo->view();
    const int lastRow = kStyleListRowCount - 1;
    const auto down = [](int row) { return SteppedStyleRow(row, 1, true).value(); };
    const auto up = [](int row) { return SteppedStyleRow(row, -1, true).value(); };
    struct Step {
        Qt::Key key;
        int highlighted;
    };
    const Step steps[] = {
        {Qt::Key_Down, down(kFirstStyleListRow)},
        {Qt::Key_Down, down(down(kFirstStyleListRow))},
        {Qt::Key_Up, down(kFirstStyleListRow)},
        {Qt::Key_End, lastRow},
        {Qt::Key_Up, up(lastRow)},
        {Qt::Key_Home, kFirstStyleListRow},
    };
    // The rule for every key, with row 34 passed over while it cannot be chosen.
    struct KeyCase {
        int key, row, page;
        bool merge;
        int to;
    };
    const KeyCase keyCases[] = {
        {Qt::Key_Home, 20, 10, true, kFirstStyleListRow},
        {Qt::Key_End, 3, 10, true, lastRow},
        {Qt::Key_Up, kFirstStyleListRow, 10, true, kFirstStyleListRow},
        {Qt::Key_Down, lastRow, 10, true, lastRow},
        {Qt::Key_Down, kMergeListRow - 1, 10, false, down(kMergeListRow)},
        {Qt::Key_PageUp, 3, 10, true, kFirstStyleListRow},
        {Qt::Key_PageDown, 30, 10, true, lastRow},
        {Qt::Key_PageDown, kMergeListRow - 5, 5, false, down(kMergeListRow)},
    };
    for (const KeyCase& c : keyCases) {
        const std::optional<int> to = ListKeyRow(c.key, c.row, c.page, c.merge);
        QVERIFY(to.has_value());
        QCOMPARE(*to, c.to);
    }
    QVERIFY(!ListKeyRow(Qt::Key_A, 3, 10, true));

    combo->showPopup();
    QTRY_VERIFY(list->isVisible());
    for (const Step& step : steps) {
        QTest::keyClick(list, step.key);
        QCOMPARE(list->currentIndex().row(), step.highlighted);
        // Moving the highlight chooses nothing yet.
        QCOMPARE(w.Params().listRow(), kFirstStyleListRow);
    }
    // Page Down moves further than one row, never onto a heading.
    QTest::keyClick(list, Qt::Key_PageDown);
    const int paged = list->currentIndex().row();
    QVERIFY(paged > down(kFirstStyleListRow));
    QVERIFY(!IsHeadingRow(paged));
    // Return chooses the highlighted row and closes the list.
    QTest::keyClick(list, Qt::Key_Return);
    QTRY_VERIFY(!list->isVisible());
    QCOMPARE(w.Params().listRow(), paged);
    QCOMPARE(combo->currentIndex(), paged);

    // Esc closes the list and keeps the chosen row.
    combo->showPopup();
    QTRY_VERIFY(list->isVisible());
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Escape);
    QTRY_VERIFY(!list->isVisible());
    QCOMPARE(w.Params().listRow(), paged);
}

void ParametersTest::EveryStyleKeepsTheWindowSizeAndDrawInPlace() {
    QCOMPARE(ParametersClientWidth(false, 80), 527);
    QCOMPARE(ParametersClientWidth(true, 63), 527);
    QCOMPARE(ParametersClientWidth(true, 90), 554);
    Program p;
    ParametersWindow& w = *p.Parameters();
    w.ShowNextToMain();
    auto* draw = w.findChild<QPushButton*>("drawButton");
    const QSize size = w.size();
    const QPoint drawAt = draw->mapTo(&w, QPoint(0, 0));
    QCOMPARE(size.width(), 527);
    QVERIFY(size.height() <= kShownWindowHeight);
    for (int row = kFirstStyleListRow; row < kStyleListRowCount; ++row) {
        if (IsHeadingRow(row)) continue;
        w.SelectRow(row);
        w.hide();
        w.show();
        QApplication::processEvents();
        QCOMPARE(w.size(), size);
        QCOMPARE(draw->mapTo(&w, QPoint(0, 0)), drawAt);
        QVERIFY(w.rect().contains(draw->geometry()));
    }
}

void ParametersTest::ShownWindowFitsOnTheScreen() {
    struct Case {
        int top, screenTop, screenHeight, fitted;
    };
    const Case cases[] = {
        {100, 0, 900, 100}, {300, 0, 900, 300}, {301, 0, 900, 300},
        {700, 0, 900, 300}, {200, 0, 500, 0},   {900, 100, 1000, 500},
    };
    for (const Case& c : cases)
        QCOMPARE(FitTopOnScreen(c.top, c.screenTop, c.screenHeight), c.fitted);

    Program p;
    ParametersWindow& w = *p.Parameters();
    const QRect screen = w.screen()->geometry();
    w.hide();
    w.move(40, screen.bottom() - 50);
    w.show();
    QCOMPARE(w.pos().y(), std::max(screen.top(), screen.top() + screen.height() - 600));
    QCOMPARE(w.pos().x(), 40);
}

void ParametersTest::PreviewZoomHint() {
    Program p;
    ParametersWindow& w = *p.Parameters();
    auto* zoom = w.findChild<QSlider*>("previewZoomSlider");
    QCOMPARE(zoom->toolTip(), QString("100%"));
    for (int z : {50, 25, 100}) {
        w.Preview().SetZoom(z);
        QCOMPARE(zoom->toolTip(), QString::number(z) + "%");
        QCOMPARE(zoom->value(), 125 - z);
    }
}

void ParametersTest::PreviewPositionAfterALoadAndPanSteps() {
    QTemporaryDir dir;
    Program p;
    ParametersWindow& w = *p.Parameters();
    // A load resets the preview to 100 % with the region about the centre,
    // whatever zoom the preview had.
    w.Preview().SetZoom(25);
    p.openAnswer = WritePicture(dir, "big.png", Picture(1000, 800, RgbColour(50, 60, 70)));
    p.window.Files().Open();
    QCOMPARE(w.Preview().Zoom(), 100);
    QCOMPARE(w.Preview().Origin(), QPoint(1000 / 2 - 100, 800 / 2 - 100));
    // A pan moves the origin by whole source pixels, truncated: at 40 % one
    // screen pixel is 2.5 source pixels, so 2.
    w.Preview().SetZoom(40);
    const QPoint before = w.Preview().Origin();
    w.Preview().Pan(QPoint(-1, -1));
    QCOMPARE(w.Preview().Origin(), before + QPoint(2, 2));
}

void ParametersTest::WindowKeepsItsPlaceBetweenShows() {
    Program p;
    ParametersWindow& w = *p.Parameters();
    w.ShowNextToMain();
    w.move(420, 60);
    const QPoint place = w.pos();
    w.hide();
    w.ShowNextToMain();
    QCOMPARE(w.pos(), place);
}

void ParametersTest::SlotLabelDoubleClickAndCanvasColour() {
    Program p;
    ParametersWindow& w = ShownParameters(p, {300, 150, 760, 600});
    w.SelectRow(ListRowForCode(15).value());
    const int defaultValue = w.Params().Slot(3);
    w.Params().SetSlot(3, defaultValue + 7);
    w.SyncFromParameters();
    auto* label = w.findChild<QLabel*>("slot3Label");
    QVERIFY(label);
    QTest::mouseDClick(label, Qt::LeftButton);
    QTest::mouseRelease(label, Qt::LeftButton);  // a double-click ends with the button up
    QCOMPARE(w.Params().Slot(3), defaultValue);
    QCOMPARE(w.findChild<QSlider*>("slot3Slider")->value(), defaultValue);

    // A right click on the preview chooses the canvas colour of codes 7, 15, 16 and 30 only.
    int asked = 0;
    w.Ask().canvasColour = [&](const QColor&) -> std::optional<QColor> {
        ++asked;
        return QColor(10, 20, 30);
    };
    auto* preview = w.findChild<QLabel*>("previewLabel");
    QTest::mousePress(preview, Qt::RightButton, {}, QPoint(50, 50));
    QTest::mouseRelease(preview, Qt::RightButton, {}, QPoint(50, 50));
    QCOMPARE(asked, 1);
    QCOMPARE(w.Params().canvasColour, RgbColour(10, 20, 30));
    w.SelectRow(ListRowForCode(0).value());
    QTest::mousePress(preview, Qt::RightButton, {}, QPoint(50, 50));
    QTest::mouseRelease(preview, Qt::RightButton, {}, QPoint(50, 50));
    QCOMPARE(asked, 1);
}

BV_UI_TEST(ParametersTest);
#include "parameters_test.moc"
