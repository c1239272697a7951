// The script's marks on the main window: the tool-bar icon that opens the
// script window, in both tints and both sizes, and, during a run, the cover
// over the result picture and the busy animation centred on the result
// panel, animated while the renders run and gone when the run ends.

#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <functional>

#include "ui/menus/tool_bar.h"
#include "ui/picture_panels.h"
#include "ui/script_run_cover.h"
#include "ui/script_window.h"
#include "ui/tool_icons.h"
#include "ui_fixture.h"

using namespace bv;
using namespace bv::ui;
using namespace bv::uitest;

namespace {

// How many pixels of the picture are close to colour (the icon's line art).
int PixelsNear(const QImage& picture, const QColor& colour) {
    int count = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            if (c.alpha() > 200 && std::abs(c.red() - colour.red()) < 12 &&
                std::abs(c.green() - colour.green()) < 12 &&
                std::abs(c.blue() - colour.blue()) < 12)
                ++count;
        }
    return count;
}

// Calls back after every paint of the watched widget.
class OnPaint : public QObject {
  public:
    OnPaint(QWidget* watched, std::function<void()> painted) : painted_(std::move(painted)) {
        watched->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) painted_();
        return false;
    }

  private:
    std::function<void()> painted_;
};

}  // namespace

class ScriptRunCoverTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void ToolIconInBothTintsOpensTheWindow();
    void CoverAndBusyAnimationDuringARun();
};

void ScriptRunCoverTest::ToolIconInBothTintsOpensTheWindow() {
    for (bool light : {false, true}) {
        const QIcon icon = ScriptToolIcon(light);
        for (int side : {kToolIconShowSize, kToolIconDrawSize})
            for (bool enabled : {true, false}) {
                const QImage picture =
                    icon.pixmap(QSize(side, side), enabled ? QIcon::Normal : QIcon::Disabled)
                        .toImage();
                QCOMPARE(picture.size(), QSize(side, side));
                // Drawn in the tint of the other icons of its kind.
                const QColor stroke = IconColoursFor(light, enabled).stroke;
                QVERIFY2(
                    PixelsNear(picture, stroke) > side,
                    qPrintable(
                        QString("tint %1, side %2, enabled %3").arg(light).arg(side).arg(enabled)));
                QVERIFY(PixelsNear(picture, IconColoursFor(!light, enabled).stroke) == 0);
            }
    }
    Program p;
    QAction* tool = p.Action("scriptTool");
    QVERIFY(tool);
    QVERIFY(!tool->icon().isNull());
    tool->trigger();
    QVERIFY(p.windows.Script().isVisible());
}

void ScriptRunCoverTest::CoverAndBusyAnimationDuringARun() {
    Program p;
    ScriptWindow& w = p.windows.Script();
    ScriptRunCover* cover = w.RunCover();
    QVERIFY(cover);
    QVERIFY(cover->FrameCount() > 1);
    QVERIFY(!cover->Cover()->isVisible() && !cover->Busy()->isVisible());
    w.SetStepPause(0);
    w.SetCurrentRow(1);
    p.Parameters()->SelectRow(ListRowForCode(kGatedCode).value());
    w.AddCurrentEffect();
    // A tall picture, so that the slow style runs for a while.
    QVERIFY(p.document.ReplaceSource(Picture(40, 400, RgbColour(90, 90, 90))).ok());

    // Checked whenever the cover paints: by then the panel has painted its
    // picture, which places the cover.
    PicturePanel* panel = p.window.Panels()->ResultPanel();
    QSet<int> frames;
    int paints = 0;
    bool placed = true;
    OnPaint check(cover->Cover(), [&] {
        ++paints;
        frames << cover->Frame();
        const QRect picture(panel->Position(), panel->DisplayedSize());
        placed =
            placed && cover->Cover()->isVisible() && cover->Busy()->isVisible() &&
            cover->Cover()->geometry() == picture.intersected(panel->rect()) &&
            (cover->Busy()->geometry().center() - panel->rect().center()).manhattanLength() <= 2 &&
            cover->Busy()->size() == QSize(kScriptBusyWidth, kScriptBusyHeight);
    });
    QSignalSpy ended(&w, &ScriptWindow::RunEnded);
    w.RunNow();
    QCOMPARE(ended.count(), 1);
    QVERIFY(paints > 0);
    QVERIFY(placed);
    QVERIFY2(frames.size() > 1, "the busy animation did not move during the render");
    QVERIFY(!cover->Shown());
    QVERIFY(!cover->Cover()->isVisible() && !cover->Busy()->isVisible());
}

BV_UI_TEST(ScriptRunCoverTest);
#include "script_run_cover_test.moc"
