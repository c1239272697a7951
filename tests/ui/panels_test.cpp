// The picture panels: background per window style, image shadows, the crop
// band, the full-screen preview and the splitter.

#include <QApplication>
#include <QPointer>
#include <QScreen>
#include <QSignalSpy>
#include <QSplitter>
#include <QSplitterHandle>
#include <QTest>
#include <QThread>
#include <memory>

#include "core/filters.h"
#include "core/geometry.h"
#include "document/settings_file.h"
#include "ui/full_screen_preview.h"
#include "ui/image_convert.h"
#include "ui/picture_panels.h"
#include "ui/window_style.h"
#include "ui_fixture.h"

using namespace bv;
using namespace bv::ui;
using namespace bv::uitest;

Q_DECLARE_METATYPE(bv::CropRectangle)

namespace {

// Both panels shown at 1000 x 600 with a 120 x 100 source and result.
struct ShownPanels {
    ShownPanels() {
        panels.resize(1000, 600);
        panels.show();
        panels.SetSource(QImage(Grey(120, 100, 100)));
        panels.SetResult(QImage(Grey(120, 100, 30)));
        panels.CentreBoth();
    }
    static QImage Grey(int width, int height, int level) {
        QImage picture(width, height, QImage::Format_RGB32);
        picture.fill(QColor(level, level, level));
        return picture;
    }
    PicturePanel* Source() { return panels.SourcePanel(); }
    // A point of the source panel given relative to the displayed picture.
    QPoint OnPicture(int x, int y) { return Source()->Position() + QPoint(x, y); }
    QColor SourcePixel(QPoint at) { return Source()->grab().toImage().pixelColor(at); }
    PicturePanels panels;
};

QWidget* OpenPreview() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "fullScreenPreview" && w->isVisible()) return w;
    return nullptr;
}

void CloseOpenPreviews() {
    while (QWidget* w = OpenPreview()) w->close();
}

// Above the direct-scaling limit, with fine detail so that every scaling
// differs: 1200 x 1000 pixels of a seeded pattern.
QImage LargeDetailedPicture(uint32_t seed) {
    QImage picture(1200, 1000, QImage::Format_BGR888);
    uint32_t state = seed;
    for (int y = 0; y < picture.height(); ++y) {
        uchar* row = picture.scanLine(y);
        for (int i = 0; i < picture.width() * 3; ++i) {
            state = state * 1664525u + 1013904223u;
            row[i] = static_cast<uchar>(state >> 24);
        }
    }
    return picture;
}

// What the panel must show at a zoom: the picture scaled smoothly in one go.
QImage DirectScaling(const QImage& picture, int zoom, qreal ratio) {
    const QSize size =
        (QSizeF(picture.width() * zoom / 100, picture.height() * zoom / 100) * ratio).toSize();
    return picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_RGB32);
}

}  // namespace

class PanelsTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void initTestCase() { qRegisterMetaType<bv::CropRectangle>(); }
    void cleanup() { CloseOpenPreviews(); }

    void FullScreenPlacementTable_data();
    void FullScreenPlacementTable();
    void FullScreenPictureIsScaledAndSharpened();
    void FullScreenWindowCoversTheScreenAndClosesOnKeyOrClick();
    void DoubleClickOnAPictureAsksForTheFullScreen();

    void CropDragGivesTheRectangle_data();
    void CropDragGivesTheRectangle();
    void CropBandShowsTheBrightenedCopy();
    void EscapeOrAPressElsewhereLeavesCropModeWithoutACrop();
    void CropDragScrollsNearThePanelEdge();
    void CropFromTheMainWindowAsksThenCutsTheSource();

    void StyleColoursArePainted();
    void ShadowOnlyBesideASmallPictureAndNotDuringContinuousZoom();
    void BackgroundAndShadowAreMadeOnlyWhenSomethingChanged();
    void ALargePictureIsScaledOffTheGuiThread();
    void AReplacedPicturesScalingIsDropped();
    void PatchesLaidDuringAScalingReachItsResult();

    void SplitterHandleDoubleClickResetsTheOffset();
    void SweepEndsAtTheNewOffset();
};

// ---- full-screen preview ----

void PanelsTest::FullScreenPlacementTable_data() {
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QRect>("placement");
    // Aspects 1.78 and 1.6 differ by less than 0.2: stretched.
    QTest::newRow("close aspects stretch")
        << QSize(1920, 1200) << QSize(1920, 1080) << QRect(0, 0, 1920, 1200);
    QTest::newRow("small picture, same aspect")
        << QSize(1920, 1080) << QSize(160, 90) << QRect(0, 0, 1920, 1080);
    // b = 2: height floor(100 / 2) x 1920 / 100 = 960, centred vertically.
    QTest::newRow("wide landscape")
        << QSize(1920, 1200) << QSize(2000, 1000) << QRect(0, 120, 1920, 960);
    // b = 1.2: 83 x 1920 / 100 = 1593 is too tall; full height, width 120 x 1080 / 100.
    QTest::newRow("landscape too tall")
        << QSize(1920, 1080) << QSize(1200, 1000) << QRect(312, 0, 1296, 1080);
    // 4:3 gives 75 percent, not 74 as a rounded-down 100 / 1.333... might.
    QTest::newRow("four by three on a wide screen")
        << QSize(3000, 1000) << QSize(1600, 1200) << QRect(835, 0, 1330, 1000);
    QTest::newRow("four by three on a very wide screen")
        << QSize(4000, 500) << QSize(800, 600) << QRect(1667, 0, 665, 500);
    QTest::newRow("portrait") << QSize(1920, 1080) << QSize(1000, 2000) << QRect(690, 0, 540, 1080);
    QTest::newRow("square") << QSize(1920, 1080) << QSize(500, 500) << QRect(420, 0, 1080, 1080);
    // On a portrait screen the square's full height is too wide: full width instead.
    QTest::newRow("square on a portrait screen")
        << QSize(1080, 1920) << QSize(1000, 1000) << QRect(0, 420, 1080, 1080);
    QTest::newRow("portrait on a portrait screen")
        << QSize(1080, 1920) << QSize(1000, 3000) << QRect(223, 0, 633, 1920);
    // A very long picture still gets one row (one column).
    QTest::newRow("one-row strip")
        << QSize(1920, 1080) << QSize(10000, 1) << QRect(0, 539, 1920, 1);
    QTest::newRow("one-column strip")
        << QSize(1920, 1080) << QSize(1, 10000) << QRect(959, 0, 1, 1080);
    QTest::newRow("empty picture") << QSize(1920, 1080) << QSize(0, 0) << QRect();
    QTest::newRow("empty screen") << QSize(0, 0) << QSize(100, 100) << QRect();
}

void PanelsTest::FullScreenPlacementTable() {
    QFETCH(QSize, screen);
    QFETCH(QSize, picture);
    QFETCH(QRect, placement);
    QCOMPARE(FullScreenPlacement(screen, picture), placement);
}

void PanelsTest::FullScreenPictureIsScaledAndSharpened() {
    // Left half dark, right half light: the sharpening shows only at the edge.
    RasterImage picture(40, 30);
    picture.Fill(RgbColour(40, 40, 40));
    for (int y = 0; y < 30; ++y)
        for (int x = 20; x < 40; ++x) picture.SetPixel(x, y, RgbColour(220, 220, 220));
    const RasterImage shown = FullScreenPicture(picture, QSize(160, 120));
    QCOMPARE(shown.width(), 160);
    QCOMPARE(shown.height(), 120);
    RasterImage plain(160, 120);
    QVERIFY(ResampleBilinear(picture, plain).ok());
    QCOMPARE(shown.GetPixel(10, 60), plain.GetPixel(10, 60));
    QCOMPARE(shown.GetPixel(150, 60), plain.GetPixel(150, 60));
    int differing = 0;
    for (int x = 1; x < 159; ++x) differing += shown.GetPixel(x, 60) != plain.GetPixel(x, 60);
    QVERIFY(differing > 0);
    QVERIFY(FullScreenPicture(picture, QSize(0, 10)).empty());
    QVERIFY(FullScreenPicture(RasterImage(), QSize(10, 10)).empty());
}

void PanelsTest::FullScreenWindowCoversTheScreenAndClosesOnKeyOrClick() {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QImage picture = ShownPanels::Grey(200, 100, 180);  // aspect 2: bars above and below
    const QRect placement = FullScreenPlacement(screen.size(), picture.size());
    for (int closeBy = 0; closeBy < 2; ++closeBy) {
        ShowFullScreenPreview(picture, nullptr);
        QPointer<QWidget> preview = OpenPreview();
        QVERIFY(preview);
        QCOMPARE(preview->geometry(), screen);
        QVERIFY(preview->windowFlags() & Qt::FramelessWindowHint);
        const QImage shot = preview->grab().toImage();
        if (placement.top() > 0) QCOMPARE(shot.pixelColor(5, 0), QColor(Qt::black));
        QCOMPARE(shot.pixelColor(placement.center()), QColor(180, 180, 180));
        if (closeBy == 0)
            QTest::keyClick(preview, Qt::Key_A);
        else
            QTest::mouseClick(preview, Qt::LeftButton, {}, QPoint(3, 3));
        QTRY_VERIFY(preview.isNull());
    }
    QTest::qWait(0);
    ShowFullScreenPreview(QImage(), nullptr);  // nothing to show: no window
    QVERIFY(!OpenPreview());
}

void PanelsTest::DoubleClickOnAPictureAsksForTheFullScreen() {
    ShownPanels shown;
    QSignalSpy asked(&shown.panels, &PicturePanels::FullScreenAsked);
    QTest::mouseDClick(shown.Source(), Qt::LeftButton, {}, shown.OnPicture(60, 50));
    QCOMPARE(asked.count(), 1);
    QCOMPARE(asked.at(0).at(0).value<QImage>().size(), QSize(120, 100));
    PicturePanel* result = shown.panels.ResultPanel();
    QTest::mouseDClick(result, Qt::LeftButton, {}, result->Position() + QPoint(5, 5));
    QCOMPARE(asked.count(), 2);
    QCOMPARE(asked.at(1).at(0).value<QImage>().pixelColor(0, 0), QColor(30, 30, 30));
    // Beside the picture there is nothing to show.
    QTest::mouseDClick(result, Qt::LeftButton, {}, QPoint(2, 2));
    QCOMPARE(asked.count(), 2);
}

// ---- crop ----

void PanelsTest::CropDragGivesTheRectangle_data() {
    QTest::addColumn<int>("zoom");
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<QPoint>("release");
    QTest::addColumn<QRect>("band");
    QTest::addColumn<QRect>("crop");  // left, top, right, bottom as x, y, x2, y2 of a QRect
    QTest::newRow("100 %") << 100 << QPoint(10, 20) << QPoint(50, 60)
                           << QRect(QPoint(10, 20), QPoint(50, 60))
                           << QRect(QPoint(10, 20), QPoint(51, 61));
    QTest::newRow("200 %") << 200 << QPoint(20, 40) << QPoint(101, 121)
                           << QRect(QPoint(20, 40), QPoint(101, 121))
                           << QRect(QPoint(10, 20), QPoint(51, 61));
    // Right to left: the same block within one pixel.
    QTest::newRow("100 % backwards")
        << 100 << QPoint(50, 60) << QPoint(10, 20) << QRect(QPoint(10, 20), QPoint(50, 60))
        << QRect(QPoint(9, 19), QPoint(50, 60));
    // A release beyond the picture counts at its last pixel.
    QTest::newRow("50 % past the corner")
        << 50 << QPoint(10, 10) << QPoint(300, 300) << QRect(QPoint(10, 10), QPoint(59, 49))
        << QRect(QPoint(20, 20), QPoint(119, 99));
}

void PanelsTest::CropDragGivesTheRectangle() {
    QFETCH(int, zoom);
    QFETCH(QPoint, press);
    QFETCH(QPoint, release);
    QFETCH(QRect, band);
    QFETCH(QRect, crop);
    ShownPanels shown;
    shown.panels.SetZoom(zoom);
    shown.panels.CentreBoth();
    QSignalSpy asked(&shown.panels, &PicturePanels::CropAsked);
    shown.panels.StartCropMode();
    QVERIFY(shown.panels.CropModeActive());
    QCOMPARE(shown.Source()->cursor().shape(), Qt::CrossCursor);
    QTest::mousePress(shown.Source(), Qt::LeftButton, {}, shown.OnPicture(press.x(), press.y()));
    QTest::mouseMove(shown.Source(), shown.OnPicture(release.x(), release.y()));
    QCOMPARE(shown.Source()->CropBandRect(), band);
    QCOMPARE(asked.count(), 0);
    QTest::mouseRelease(shown.Source(), Qt::LeftButton, {},
                        shown.OnPicture(release.x(), release.y()));
    QCOMPARE(asked.count(), 1);
    const auto rect = asked.at(0).at(0).value<bv::CropRectangle>();
    QCOMPARE(QRect(QPoint(rect.left, rect.top), QPoint(rect.right, rect.bottom)), crop);
    QVERIFY(!shown.panels.CropModeActive());
    QVERIFY(shown.Source()->CropBandRect().isEmpty());
    QCOMPARE(shown.Source()->cursor().shape(), Qt::ArrowCursor);
}

void PanelsTest::CropBandShowsTheBrightenedCopy() {
    ShownPanels shown;
    shown.panels.StartCropMode();
    QTest::mousePress(shown.Source(), Qt::LeftButton, {}, shown.OnPicture(10, 10));
    QTest::mouseMove(shown.Source(), shown.OnPicture(60, 50));
    QCOMPARE(shown.SourcePixel(shown.OnPicture(30, 30)), QColor(185, 185, 185));
    QCOMPARE(shown.SourcePixel(shown.OnPicture(90, 80)), QColor(100, 100, 100));
    // The outline runs along the band's edge, black and white dots.
    const QColor edge = shown.SourcePixel(shown.OnPicture(10, 30));
    QVERIFY(edge == QColor(Qt::black) || edge == QColor(Qt::white));
    QTest::mouseRelease(shown.Source(), Qt::LeftButton, {}, shown.OnPicture(60, 50));
    QCOMPARE(shown.SourcePixel(shown.OnPicture(30, 30)), QColor(100, 100, 100));
    QCOMPARE(shown.SourcePixel(shown.OnPicture(10, 30)), QColor(100, 100, 100));
}

void PanelsTest::EscapeOrAPressElsewhereLeavesCropModeWithoutACrop() {
    ShownPanels shown;
    QSignalSpy asked(&shown.panels, &PicturePanels::CropAsked);
    // Esc in the middle of a drag.
    shown.panels.StartCropMode();
    QTest::mousePress(shown.Source(), Qt::LeftButton, {}, shown.OnPicture(10, 10));
    QTest::mouseMove(shown.Source(), shown.OnPicture(40, 40));
    QTest::keyClick(&shown.panels, Qt::Key_Escape);
    QVERIFY(!shown.panels.CropModeActive());
    QVERIFY(shown.Source()->CropBandRect().isEmpty());
    QTest::mouseRelease(shown.Source(), Qt::LeftButton, {}, shown.OnPicture(40, 40));
    // Esc before any press.
    shown.panels.StartCropMode();
    QTest::keyClick(shown.Source(), Qt::Key_Escape);
    QVERIFY(!shown.panels.CropModeActive());
    // A press beside the source picture, and one on the result panel.
    shown.panels.StartCropMode();
    QTest::mousePress(shown.Source(), Qt::LeftButton, {}, QPoint(2, 2));
    QVERIFY(!shown.panels.CropModeActive());
    QTest::mouseRelease(shown.Source(), Qt::LeftButton, {}, QPoint(2, 2));
    shown.panels.StartCropMode();
    PicturePanel* result = shown.panels.ResultPanel();
    QTest::mouseClick(result, Qt::LeftButton, {}, result->Position() + QPoint(5, 5));
    QVERIFY(!shown.panels.CropModeActive());
    QCOMPARE(shown.Source()->cursor().shape(), Qt::ArrowCursor);
    // Back out of crop mode, a drag on the source pans again.
    shown.panels.SetZoom(800);
    const QPoint before = shown.Source()->Position();
    QTest::mousePress(shown.Source(), Qt::LeftButton, {}, QPoint(200, 200));
    QTest::mouseMove(shown.Source(), QPoint(230, 220));
    QTest::mouseRelease(shown.Source(), Qt::LeftButton, {}, QPoint(230, 220));
    QVERIFY(shown.Source()->Position() != before);
    QCOMPARE(asked.count(), 0);
}

void PanelsTest::CropDragScrollsNearThePanelEdge() {
    const QSize panel(400, 300);
    // The picture extends beyond every edge: the pictures move toward the near edge.
    const QRect big(-50, -50, 500, 400);
    QCOMPARE(CropScrollStep(QPoint(395, 150), panel, big), QPoint(-4, 0));
    QCOMPARE(CropScrollStep(QPoint(3, 150), panel, big), QPoint(4, 0));
    QCOMPARE(CropScrollStep(QPoint(200, 295), panel, big), QPoint(0, -4));
    QCOMPARE(CropScrollStep(QPoint(3, 2), panel, big), QPoint(4, 4));
    QCOMPARE(CropScrollStep(QPoint(200, 150), panel, big), QPoint(0, 0));
    // Nothing beyond the edge: no scroll.
    QCOMPARE(CropScrollStep(QPoint(395, 295), panel, QRect(0, 0, 400, 300)), QPoint(0, 0));
    QCOMPARE(CropScrollStep(QPoint(3, 3), panel, QRect(0, 0, 500, 400)), QPoint(0, 0));

    ShownPanels shown;
    shown.panels.SetZoom(800);  // 960 x 800 in a panel of about 490 x 590
    shown.panels.CentreBoth();
    QSignalSpy asked(&shown.panels, &PicturePanels::CropAsked);
    const int w = shown.Source()->width();
    shown.panels.StartCropMode();
    const QPoint anchor = shown.Source()->Position();
    QTest::mousePress(shown.Source(), Qt::LeftButton, {}, QPoint(w / 2, 100));
    const QPoint start = shown.Source()->Position();
    const QPoint resultStart = shown.panels.ResultPanel()->Position();
    QTest::mouseMove(shown.Source(), QPoint(w - 3, 100));
    QTest::mouseMove(shown.Source(), QPoint(w - 4, 100));
    QCOMPARE(shown.Source()->Position(), start - QPoint(8, 0));
    QCOMPARE(shown.panels.ResultPanel()->Position(), resultStart - QPoint(8, 0));
    QTest::mouseRelease(shown.Source(), Qt::LeftButton, {}, QPoint(w - 4, 100));
    QCOMPARE(asked.count(), 1);
    // The anchor stays on its picture pixel while the picture scrolls.
    const auto rect = asked.at(0).at(0).value<bv::CropRectangle>();
    QCOMPARE(rect.left, (w / 2 - anchor.x()) * 100 / 800);
    QCOMPARE(rect.right, (w - 4 - start.x() + 8) * 100 / 800 + 1);
}

void PanelsTest::CropFromTheMainWindowAsksThenCutsTheSource() {
    for (bool answer : {false, true}) {
        Program p;
        p.confirmAnswer = answer;
        PicturePanels* panels = p.window.Panels();
        panels->SetZoom(100);
        panels->CentreBoth();
        PicturePanel* source = panels->SourcePanel();
        p.window.StartCropMode();
        QVERIFY(panels->CropModeActive());
        const QPoint origin = source->Position();
        QTest::mousePress(source, Qt::LeftButton, {}, origin + QPoint(10, 20));
        QTest::mouseMove(source, origin + QPoint(50, 60));
        QTest::mouseRelease(source, Qt::LeftButton, {}, origin + QPoint(50, 60));
        QCOMPARE(p.confirmed.size(), 1);
        QVERIFY(!panels->CropModeActive());
        // Columns 10..50 and rows 20..60 when the question is answered yes.
        const QSize kept = answer ? QSize(41, 41) : QSize(120, 100);
        QCOMPARE(QSize(p.document.SourceImage().width(), p.document.SourceImage().height()), kept);
    }
}

// ---- painting ----

void PanelsTest::StyleColoursArePainted() {
    ShownPanels shown;
    for (int style : {kCharcoalWindowStyle, kSlateWindowStyle, kObsidianWindowStyle}) {
        const PanelColours colours = PanelColoursFor(style);
        shown.panels.SetWindowStyle(style);
        for (PicturePanel* panel : {shown.Source(), shown.panels.ResultPanel()}) {
            const QImage shot = panel->grab().toImage();
            // Row 0 crosses the lines at x = 8i, i = 0, 1, ...: even and odd lines.
            QCOMPARE(shot.pixelColor(4, 0), colours.background);
            QCOMPARE(shot.pixelColor(0, 0), colours.line);
            QCOMPARE(shot.pixelColor(8, 0), colours.alternateLine);
            QCOMPARE(shot.pixelColor(16, 0), colours.line);
        }
    }
    QCOMPARE(
        PanelBackground(QSize(40, 20), 100, PanelColoursFor(kSlateWindowStyle)).pixelColor(12, 0),
        QColor(171, 171, 173));
}

void PanelsTest::ShadowOnlyBesideASmallPictureAndNotDuringContinuousZoom() {
    QVERIFY(ShowsImageShadow(QSize(400, 300), QSize(100, 100), false));
    QVERIFY(ShowsImageShadow(QSize(400, 300), QSize(500, 100), false));  // one direction is enough
    QVERIFY(!ShowsImageShadow(QSize(400, 300), QSize(100, 100), true));
    QVERIFY(!ShowsImageShadow(QSize(400, 300), QSize(400, 300), false));
    QVERIFY(!ShowsImageShadow(QSize(400, 300), QSize(900, 700), false));

    ShownPanels shown;
    shown.panels.SetWindowStyle(kSlateWindowStyle);
    const QColor background = PanelColoursFor(kSlateWindowStyle).background;
    const QColor line = PanelColoursFor(kSlateWindowStyle).line;
    // Every pixel one row below the picture, well inside the shadow's run.
    const auto rowBelow = [&] {
        const QImage shot = shown.Source()->grab().toImage();
        const QRect picture = shown.Source()->PictureRect();
        QList<int> levels;
        for (int x = picture.left() + 20; x < picture.right() - 5; ++x)
            levels.append(shot.pixelColor(x, picture.bottom() + 2).red());
        return levels;
    };
    for (int level : rowBelow()) QVERIFY2(level < line.red() - 10, "the shadow darkens");
    QVERIFY(shown.Source()->ShadowPainted());

    shown.panels.SetContinuousZoom(true);
    for (int level : rowBelow()) QVERIFY(level == background.red() || level >= line.red() - 2);
    QVERIFY(!shown.Source()->ShadowPainted());
    shown.panels.SetContinuousZoom(false);
    for (int level : rowBelow()) QVERIFY(level < line.red() - 10);

    shown.panels.SetZoom(1000);  // 1200 x 1000: the picture covers the panel
    shown.Source()->grab();
    QVERIFY(!shown.Source()->ShadowPainted());
}

void PanelsTest::BackgroundAndShadowAreMadeOnlyWhenSomethingChanged() {
    ShownPanels shown;
    PicturePanel* source = shown.Source();
    source->grab();
    const int backgrounds = source->BackgroundPaints();
    const int shadows = source->ShadowPaints();
    QVERIFY(shadows > 0);
    source->grab();
    source->grab();
    QCOMPARE(source->BackgroundPaints(), backgrounds);
    QCOMPARE(source->ShadowPaints(), shadows);
    // A pan moves the shadow, the pattern stays.
    shown.panels.PanBoth(QPoint(5, 5));
    source->grab();
    QCOMPARE(source->BackgroundPaints(), backgrounds);
    QCOMPARE(source->ShadowPaints(), shadows + 1);
    // A picture covering the panel pans without any shadow work.
    shown.panels.SetZoom(1000);
    source->grab();
    shown.panels.PanBoth(QPoint(-30, -30));
    source->grab();
    QCOMPARE(source->ShadowPaints(), shadows + 1);
    QCOMPARE(source->BackgroundPaints(), backgrounds);
    shown.panels.SetWindowStyle(kSlateWindowStyle);
    source->grab();
    QCOMPARE(source->BackgroundPaints(), backgrounds + 1);
}

// A zoom step on a large picture: the paint asks the scaling thread and
// returns before the new scale exists, the previous scale is shown until the
// new one arrives, and what arrives equals a direct scaling.
void PanelsTest::ALargePictureIsScaledOffTheGuiThread() {
    QVERIFY(1200 * 1000 > kDirectScalePixels);
    PicturePanels panels;
    panels.resize(1000, 600);
    panels.show();
    const QImage picture = LargeDetailedPicture(7);
    panels.SetSource(picture);
    panels.SetZoom(20);
    PicturePanel* panel = panels.SourcePanel();
    const qreal ratio = panel->devicePixelRatioF();

    panel->grab();
    QVERIFY(panel->ScaledPicture().isNull());
    QVERIFY(panel->ScalingPending());
    QTRY_VERIFY(!panel->ScalingPending());
    QVERIFY(panel->ScaledPictureThread() != QThread::currentThreadId());
    const QImage at20 = panel->ScaledPicture();
    QCOMPARE(at20, DirectScaling(picture, 20, ratio));

    panels.SetZoom(22);
    const QImage shownMeanwhile = panel->grab().toImage();
    QVERIFY(panel->ScalingPending());
    QCOMPARE(panel->ScaledPicture(), at20);
    // The previous scale stretched over the new size: the picture is drawn.
    const QPoint middle = panel->PictureRect().center();
    const QColor background = PanelColoursFor(kObsidianWindowStyle).background;
    QVERIFY(shownMeanwhile.pixelColor(middle) != background);
    QTRY_VERIFY(!panel->ScalingPending());
    QCOMPARE(panel->ScaledPicture(), DirectScaling(picture, 22, ratio));
    QVERIFY(panel->ScaledPictureThread() != QThread::currentThreadId());
}

// A picture replaced while its scaling runs: its result is not shown, and
// nothing scaled from it is kept.
void PanelsTest::AReplacedPicturesScalingIsDropped() {
    PicturePanels panels;
    panels.resize(1000, 600);
    panels.show();
    panels.SetZoom(30);
    PicturePanel* panel = panels.SourcePanel();
    const QImage first = LargeDetailedPicture(1);
    const QImage second = LargeDetailedPicture(2);
    panels.SetSource(first);
    panel->grab();
    QTRY_VERIFY(!panel->ScalingPending());
    QCOMPARE(panel->ScaledPicture(), DirectScaling(first, 30, panel->devicePixelRatioF()));

    panels.SetSource(second);
    QVERIFY(panel->ScaledPicture().isNull());
    panel->grab();
    panels.SetSource(first.mirrored());  // replaced again while the second one is scaled
    panel->grab();
    QTRY_VERIFY(!panel->ScalingPending());
    QCOMPARE(panel->ScaledPicture(),
             DirectScaling(first.mirrored(), 30, panel->devicePixelRatioF()));
}

// The retouch brush's dabs laid while a scaling runs are not lost when its
// result replaces the scaled picture.
void PanelsTest::PatchesLaidDuringAScalingReachItsResult() {
    PicturePanels panels;
    panels.resize(1000, 600);
    panels.show();
    panels.SetZoom(50);
    PicturePanel* panel = panels.SourcePanel();
    panels.SetSource(LargeDetailedPicture(3));
    panel->grab();
    QVERIFY(panel->ScalingPending());
    QImage patch(100, 100, QImage::Format_RGB32);
    patch.fill(Qt::white);
    panel->PaintOver(patch, QPoint(200, 300));
    QTRY_VERIFY(!panel->ScalingPending());
    const qreal ratio = panel->devicePixelRatioF();
    const QImage scaled = panel->ScaledPicture();
    QCOMPARE(scaled.size(), (QSizeF(600, 500) * ratio).toSize());
    // The middle of the patch, at half size.
    QCOMPARE(scaled.pixelColor((QPointF(125, 175) * ratio).toPoint()), QColor(Qt::white));
    QCOMPARE(panel->Picture().pixelColor(250, 350), QColor(Qt::white));
}

// ---- splitter ----

void PanelsTest::SplitterHandleDoubleClickResetsTheOffset() {
    ShownPanels shown;
    shown.panels.SetSplitOffset(120);
    QVERIFY(std::abs(shown.panels.SplitOffset() - 120) <= 1);
    QSplitter* splitter = shown.panels.findChild<QSplitter*>();
    QVERIFY(splitter);
    QVERIFY(!splitter->opaqueResize());  // a guide line while dragging, the panels on release
    QSplitterHandle* handle = splitter->handle(1);
    QTest::mouseDClick(handle, Qt::LeftButton, {}, QPoint(4, 100));
    QCOMPARE(shown.panels.SplitOffset(), 0);
    // A drag moves only a guide line; the panels follow on release.
    const int sourceWidth = shown.Source()->width();
    QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(4, 100));
    QTest::mouseMove(handle, QPoint(-96, 100));
    QCOMPARE(shown.Source()->width(), sourceWidth);
    QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(-96, 100));
    QVERIFY(std::abs(shown.Source()->width() - (sourceWidth - 100)) <= 1);
    QVERIFY(std::abs(shown.panels.SplitOffset() - 100) <= 1);
    // Clamped to 10 pixels from either side.
    shown.panels.SetSplitOffset(5000);
    QVERIFY(shown.Source()->width() <= 12);
}

void PanelsTest::SweepEndsAtTheNewOffset() {
    QCOMPARE(SweepLinePositions(100, 300), QList<int>({100, 175, 250}));
    QCOMPARE(SweepLinePositions(300, 100), QList<int>({300, 225, 150}));
    QCOMPARE(SweepLinePositions(50, 50), QList<int>({50}));
    ShownPanels shown;
    const int w = shown.panels.findChild<QSplitter*>()->width();
    shown.panels.SweepSplitTo(10 - w / 2);
    QVERIFY(shown.panels.Sweeping());
    QTRY_VERIFY(!shown.panels.Sweeping());
    // The result panel at its narrowest.
    QVERIFY(shown.panels.ResultPanel()->width() <= 12);
    QVERIFY(shown.panels.SplitOffset() < 10 - w / 2 + 8);
    // A second sweep while one runs ends the first at once.
    shown.panels.SweepSplitTo(w / 2 - 10);
    shown.panels.SweepSplitTo(0);
    QTRY_VERIFY(!shown.panels.Sweeping());
    QCOMPARE(shown.panels.SplitOffset(), 0);
}

BV_UI_TEST(PanelsTest);

#include "panels_test.moc"
