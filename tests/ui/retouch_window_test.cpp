// Painting with the retouch brush on the result panel: what the panel shows
// while the mouse moves is the engine's own stroke, dab for dab, and the
// stroke's end gives the engine's blend of the style; each stroke is one
// history entry, and undo brings back the snapshots exactly.

#include <QCheckBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSlider>
#include <QTest>
#include <QWheelEvent>
#include <optional>
#include <vector>

#include "app/retouch_painter.h"
#include "automation/retouch_brush.h"
#include "document/history.h"
#include "io/jpeg_codec.h"
#include "styles/catalogue.h"
#include "ui/image_convert.h"
#include "ui/picture_panels.h"
#include "ui/progress_panel.h"
#include "ui/retouch_painting.h"
#include "ui/retouch_window.h"
#include "ui_fixture.h"

using namespace bv;
using namespace bv::ui;
using namespace bv::uitest;

namespace {

constexpr StyleCode kSobelCode = 1;
constexpr int kStrokeWaitMs = 20000;

// A picture with edges everywhere, so that the sketch differs from the source.
RasterImage Photo(int width, int height, int seed) {
    RasterImage img(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            img.SetPixel(x, y,
                         RgbColour((x * 5 + seed) % 256, ((x / 7 + y / 5) % 2) * 180 + 30,
                                   (y * 3 + x * seed) % 256));
    return img;
}

// The picture with a white frame of `margin` pixels around it.
RasterImage Framed(const RasterImage& picture, int margin) {
    RasterImage img(picture.width() + 2 * margin, picture.height() + 2 * margin);
    img.Fill(kWhite);
    for (int y = 0; y < picture.height(); ++y)
        std::copy_n(picture.row(y), 3 * picture.width(), img.row(y + margin) + 3 * margin);
    return img;
}

void SendMouse(QWidget* panel, QEvent::Type type, QPoint pos, Qt::MouseButton button,
               Qt::MouseButtons buttons) {
    QMouseEvent event(type, QPointF(pos), QPointF(panel->mapToGlobal(pos)), button, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(panel, &event);
}

struct Retouching {
    explicit Retouching(Program& p) : p(p), painting(p.windows.Retouch()) {
        p.Parameters()->SelectRow(ListRowForCode(kSobelCode).value());
        p.window.ShowAtFullSize();
        p.Action("retouchAction")->trigger();
    }
    PicturePanel* Panel() const { return p.window.Panels()->ResultPanel(); }
    QPoint At(QPoint pixel) const { return Panel()->Position() + pixel; }

    // One stroke through the picture pixels (at 100 %): the panel must show
    // the engine's marks after every move; returns the engine's stroke.
    RetouchStroke Stroke(const std::vector<QPoint>& pixels) {
        const RasterImage& result = p.document.ResultImage();
        Result<RetouchStroke> expected =
            RetouchStroke::Start(*p.session.Assets().Picture(kRetouchBrushAsset),
                                 painting.Painter().Brush(), result.width(), result.height());
        if (!expected.ok()) qFatal("%s", expected.message().c_str());
        RasterImage shown = result;
        // The style draws from the session's generator as it stands at the release.
        random = p.session.Random();
        SendMouse(Panel(), QEvent::MouseButtonPress, At(pixels.front()), Qt::LeftButton,
                  Qt::LeftButton);
        // Commands such as undo wait until the stroke is recorded.
        if (!p.window.Busy())
            QTest::qFail("the stroke does not hold commands back", __FILE__, __LINE__);
        for (size_t i = 0; i + 1 < pixels.size(); ++i) {
            SendMouse(Panel(), QEvent::MouseMove, At(pixels[i]), Qt::NoButton, Qt::LeftButton);
            expected->Paint(shown, pixels[i].x(), pixels[i].y());
            if (Panel()->Picture() != ToQImage(shown)) {
                QTest::qFail("the panel does not show the dabs laid so far", __FILE__, __LINE__);
                break;
            }
        }
        expected->Paint(shown, pixels.back().x(), pixels.back().y());
        SendMouse(Panel(), QEvent::MouseButtonRelease, At(pixels.back()), Qt::LeftButton,
                  Qt::NoButton);
        if (!QTest::qWaitFor([this] { return !painting.Painter().Rendering(); }, kStrokeWaitMs))
            QTest::qFail("the stroke's end did not come back", __FILE__, __LINE__);
        QCoreApplication::processEvents();
        if (p.window.Busy() || p.window.Progress()->Displaying())
            QTest::qFail("the stroke's end left the program busy", __FILE__, __LINE__);
        return std::move(*expected);
    }

    // The result the engine makes of the stroke over the current result snapshot.
    RasterImage Expected(RetouchStroke& stroke, const RasterImage& base) {
        RasterImage result = base;
        RenderState state;
        RenderContext ctx(state, random);
        ctx.SetAssets(&p.session.Assets());
        const RasterImage& source = p.document.SourceImage();
        const RetouchOffset offset = RetouchSourceOffset(result.width(), result.height(),
                                                         source.width(), source.height(), 100);
        const Status s = stroke.Render(source, result, offset, {p.session.Parameters(), ctx});
        if (!s.ok()) qFatal("%s", s.message().c_str());
        return result;
    }

    RasterImage TopSnapshot() const {
        const History& h = p.document.GetHistory();
        return DecodeJpeg(h.Snapshot(kResultEntry, h.ResultTop())).value();
    }

    Program& p;
    RetouchPainting& painting;
    PseudoRandom random;
};

}  // namespace

class RetouchWindowTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void StrokeAcrossThePictureEdgeShowsEachDabAndRendersIt();
    void StrokesOnAFramedResultAreOneEntryEachAndUndoExactly();
    void BrushSettingsCursorWheelAndScroll();
    void EscapeDropsTheStrokeBeingRendered();
};

void RetouchWindowTest::StrokeAcrossThePictureEdgeShowsEachDabAndRendersIt() {
    Program p;
    QVERIFY(p.document.ReplaceSource(Photo(160, 120, 3)).ok());
    QVERIFY(p.document.ReplaceResult(Photo(160, 120, 11)).ok());
    Retouching r(p);
    QVERIFY(r.painting.Active());
    QVERIFY(r.painting.Window().isVisible());
    r.painting.Painter().Brush().size = 41;
    const RasterImage base = r.TopSnapshot();

    // From beyond the left edge, along the top edge, out at the bottom-right corner.
    RetouchStroke stroke = r.Stroke({{2, 60}, {-10, 5}, {0, 0}, {40, 2}, {90, 1}, {159, 119}});
    const RasterImage expected = r.Expected(stroke, base);
    QVERIFY(p.document.ResultImage().SamePixels(expected));
    QVERIFY(!expected.SamePixels(base));
    QCOMPARE(r.Panel()->Picture(), ToQImage(expected));
    QCOMPARE(QString::fromStdString(p.document.ResultLabel()),
             QString::fromStdString(p.controller.Drawing().StyleName()));
    QVERIFY(p.informed.isEmpty());
}

void RetouchWindowTest::StrokesOnAFramedResultAreOneEntryEachAndUndoExactly() {
    Program p;
    const int margin = 20;
    QVERIFY(p.document.ReplaceSource(Photo(120, 100, 5)).ok());
    QVERIFY(p.document.ReplaceResult(Framed(Photo(120, 100, 9), margin)).ok());
    const int entries = p.document.GetHistory().HistoryCount();
    Retouching r(p);
    r.painting.Painter().Brush().size = 21;
    r.painting.Painter().Brush().doubleSize = true;
    QCOMPARE(p.document.GetHistory().HistoryCount(), entries + 1);
    const RasterImage start = r.TopSnapshot();

    // The style lands on the picture inside the frame: the source is read at the frame's offset.
    RetouchStroke first = r.Stroke({{margin + 10, margin + 10}, {margin + 30, margin + 20}});
    QVERIFY(p.document.ResultImage().SamePixels(r.Expected(first, start)));
    QCOMPARE(p.document.GetHistory().HistoryCount(), entries + 2);
    const RasterImage afterFirst = r.TopSnapshot();
    // A click without a move lays one dab and renders it.
    RetouchStroke second = r.Stroke({{margin + 100, margin + 80}});
    QVERIFY(p.document.ResultImage().SamePixels(r.Expected(second, afterFirst)));
    QCOMPARE(p.document.GetHistory().HistoryCount(), entries + 3);

    p.Action("undoAction")->trigger();
    QVERIFY(p.document.ResultImage().SamePixels(afterFirst));
    p.Action("undoAction")->trigger();
    QVERIFY(p.document.ResultImage().SamePixels(start));
    QCOMPARE(r.Panel()->Picture(), ToQImage(start));

    // Closing the window switches the brush off; a press pans again.
    r.painting.Window().close();
    QVERIFY(!r.painting.Active());
    QVERIFY(!p.window.RetouchActive());
}

void RetouchWindowTest::BrushSettingsCursorWheelAndScroll() {
    // The cursor: zoom * size / 120, 16 to 250, plus one, doubled with "X 2".
    const struct {
        int zoom, size;
        bool twice;
        int side;
    } sides[] = {{100, 99, false, 83},
                 {10, 99, false, 17},
                 {1000, 199, false, 251},
                 {100, 99, true, 166},
                 {100, 5, true, 34}};
    for (const auto& c : sides) QCOMPARE(RetouchCursorSide(c.zoom, {c.size, 100, c.twice}), c.side);
    const QImage cursor = BrushCursorPicture(83);
    QCOMPARE(cursor.pixelColor(41, 41), QColor(Qt::black));  // the cross
    QCOMPARE(cursor.pixelColor(41, 0), QColor(Qt::white));   // the outer circle
    QCOMPARE(cursor.pixelColor(41, 1), QColor(Qt::black));   // the inner circle
    QCOMPARE(cursor.pixelColor(0, 0).alpha(), 0);
    QCOMPARE(cursor.pixelColor(20, 41).alpha(), 0);

    // Scrolling near the edges, only towards a side the picture extends beyond.
    const QSize panel(400, 300);
    const struct {
        QPoint mouse, topLeft;
        QSize displayed;
        QPoint expected;
    } scrolls[] = {
        {{10, 150}, {-100, -50}, {800, 600}, {-100 + 14, -50}},
        {{200, 0}, {-100, -50}, {800, 600}, {-100, -50 + 17}},
        {{399, 299}, {-100, -50}, {800, 600}, {-100 - 17, -50 - 17}},
        {{200, 150}, {-100, -50}, {800, 600}, {-100, -50}},
        {{10, 10}, {0, 0}, {800, 600}, {0, 0}},
        {{399, 299}, {100, 50}, {200, 100}, {100, 50}},
    };
    for (const auto& s : scrolls)
        QCOMPARE(RetouchScrolledPosition(s.mouse, panel, s.topLeft, s.displayed), s.expected);

    Program p;
    Retouching r(p);
    RetouchWindow& window = r.painting.Window();
    auto* size = window.findChild<QSlider*>("retouchSize");
    auto* strength = window.findChild<QSlider*>("retouchStrength");
    // The wheel on the result sets the brush size (up: 5 smaller), not the zoom.
    const int zoom = p.window.Panels()->Zoom();
    QWheelEvent up(QPointF(10, 10), QPointF(10, 10), {}, QPoint(0, 120), Qt::NoButton,
                   Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(r.Panel(), &up);
    QCOMPARE(size->value(), kRetouchDefaultSize - 5);
    QCOMPARE(r.painting.Painter().Brush().size, kRetouchDefaultSize - 5);
    QCOMPARE(p.window.Panels()->Zoom(), zoom);
    size->setValue(kRetouchMinSize);
    QApplication::sendEvent(r.Panel(), &up);
    QCOMPARE(size->value(), kRetouchMinSize);
    window.findChild<QCheckBox*>("retouchDouble")->setChecked(true);
    QVERIFY(r.painting.Painter().Brush().doubleSize);
    QCOMPARE(r.Panel()->cursor().pixmap().width(),
             RetouchCursorSide(zoom, r.painting.Painter().Brush()));

    // The preview: the brush's black core at strength 100, a faint 242 at strength 5.
    size->setValue(99);
    QCOMPARE(qRed(window.Preview().pixel(100, 100)), 0);
    QCOMPARE(qRed(window.Preview().pixel(2, 2)), 255);
    strength->setValue(5);
    QCOMPARE(qRed(window.Preview().pixel(100, 100)), 242);

    // The command switches the brush off again.
    p.Action("retouchAction")->trigger();
    QVERIFY(!r.painting.Active());
    QVERIFY(!window.isVisible());
}

// Esc while a stroke's end is rendered (from whichever window has the keys):
// the result and the panel are as before the stroke, without the marks, and
// no entry is made; the next stroke is recorded as usual.
void RetouchWindowTest::EscapeDropsTheStrokeBeingRendered() {
    Program p;
    QVERIFY(p.document.ReplaceSource(Photo(160, 120, 4)).ok());
    QVERIFY(p.document.ReplaceResult(Photo(160, 120, 8)).ok());
    Retouching r(p);
    r.painting.Painter().Brush().size = 61;
    const RasterImage before = p.document.ResultImage();
    const int entries = p.document.GetHistory().HistoryCount();

    for (QWidget* keys :
         {static_cast<QWidget*>(&p.window), static_cast<QWidget*>(&r.painting.Window())}) {
        SendMouse(r.Panel(), QEvent::MouseButtonPress, r.At({80, 60}), Qt::LeftButton,
                  Qt::LeftButton);
        SendMouse(r.Panel(), QEvent::MouseMove, r.At({90, 64}), Qt::NoButton, Qt::LeftButton);
        SendMouse(r.Panel(), QEvent::MouseButtonRelease, r.At({100, 70}), Qt::LeftButton,
                  Qt::NoButton);
        // The stroke's result comes back through the event loop, so it is still under way here.
        QVERIFY(r.painting.Painter().Rendering());
        QVERIFY(r.Panel()->Picture() != ToQImage(before));
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(keys, &escape);
        QTRY_VERIFY_WITH_TIMEOUT(!r.painting.Painter().Rendering(), kStrokeWaitMs);
        QCoreApplication::processEvents();
        QVERIFY(p.document.ResultImage().SamePixels(before));
        QCOMPARE(r.Panel()->Picture(), ToQImage(before));
        QCOMPARE(p.document.GetHistory().HistoryCount(), entries);
        QVERIFY(!p.window.Busy());
        QVERIFY(p.informed.isEmpty());
    }

    const RasterImage base = r.TopSnapshot();
    RetouchStroke stroke = r.Stroke({{40, 40}, {60, 50}});
    QVERIFY(p.document.ResultImage().SamePixels(r.Expected(stroke, base)));
    QCOMPARE(p.document.GetHistory().HistoryCount(), entries + 1);
}

BV_UI_TEST(RetouchWindowTest);
#include "retouch_window_test.moc"
