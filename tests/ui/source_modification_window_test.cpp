// The source-modification window: its preview is the engine's own steps on
// the region it shows, Apply records one source entry that Undo steps back
// over, and the window takes the parameters window's place while it is open.

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QToolButton>
#include <functional>

#include "app/asset_store.h"
#include "app/source_modification.h"
#include "core/filters.h"
#include "core/geometry.h"
#include "core/tone.h"
#include "io/jpeg_codec.h"
#include "ui/image_convert.h"
#include "ui/source_modification_window.h"
#include "ui_fixture.h"

using namespace bv;
using namespace bv::ui;
using namespace bv::uitest;

namespace {

using Control = SourceModificationWindow::Control;

// The sample photograph as the document's source.
void UsePhotograph(Program& p) {
    // The asset must exist; PastePicture then makes it the document's source, so every test that
    // calls this starts from the same photograph rather than the fixture's flat 120 x 100 picture.
    const RasterImage* photo = p.session.Assets().Picture(kSampleSourceAsset);
    QVERIFY(photo != nullptr);
    QVERIFY(p.document.PastePicture(*photo).ok());
}

// Triggering the menu action is what shows the window; the accessor hands back the same window
// object, so a test can call this again after Cancel and keep using its earlier reference.
SourceModificationWindow& OpenWindow(Program& p) {
    p.Action("modifySourceAction")->trigger();
    return p.windows.SourceModification();
}

// The preview as the window must show it: the adjusted region on white, in
// two nested black outlines, written out pixel by pixel.
RasterImage OutlinedPreview(const RasterImage& adjusted) {
    // Starts from a white square of the preview's side; only the adjusted image's own width and
    // height are copied into the top-left corner, so a smaller region leaves white to its right
    // and below.
    RasterImage preview(kModificationPreviewSide, kModificationPreviewSide);
    preview.Fill(kWhite);
    for (int y = 0; y < adjusted.height(); ++y)
        for (int x = 0; x < adjusted.width(); ++x) preview.SetPixel(x, y, adjusted.GetPixel(x, y));
    // Each pass of t paints one pixel on each of the four sides for each inset. Inset 0 is the
    // outer border and inset 1 the ring just inside it; the skip keeps the inner ring within its
    // own span: with a side of 5, last is 4 and inset 1 draws t from 1 to 3 only.
    const int last = kModificationPreviewSide - 1;
    for (int t = 0; t <= last; ++t) {
        for (int inset : {0, 1}) {
            if (t < inset || t > last - inset) continue;
            preview.SetPixel(t, inset, kBlack);
            preview.SetPixel(t, last - inset, kBlack);
            preview.SetPixel(inset, t, kBlack);
            preview.SetPixel(last - inset, t, kBlack);
        }
    }
    return preview;
}

using WindowSetup = std::function<void(SourceModificationWindow&)>;
using EngineSteps = std::function<void(RasterImage&, const MeanColourRgb&)>;

}  // namespace

Q_DECLARE_METATYPE(WindowSetup)
Q_DECLARE_METATYPE(EngineSteps)

class SourceModificationWindowTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void PreviewIsTheEngineStepsOnTheRegion_data();
    void PreviewIsTheEngineStepsOnTheRegion();
    void DraggingKeepsTheRegionInsideTheSource();
    void ApplyRecordsOneSourceEntryThatUndoStepsBackOver();
    void ResetAndCancelLeaveTheSourceAlone();
    void OutOfRangeValuesAreRefused();
};

void SourceModificationWindowTest::PreviewIsTheEngineStepsOnTheRegion_data() {
    // Each row pairs slider and box settings with the engine calls the preview must equal; the
    // steps also receive the mean colour of the whole source, for the step that blends with it.
    QTest::addColumn<WindowSetup>("setup");
    QTest::addColumn<EngineSteps>("steps");
    // Builds a setup that moves one slider; c and v are captured by value so the returned lambda
    // outlives this helper.
    auto slider = [](Control c, int v) {
        return [c, v](SourceModificationWindow& w) { w.Slider(c)->setValue(v); };
    };
    // Blur -4: the counter runs -4..-1, so one box blur then three smoothings.
    QTest::newRow("blur -4") << WindowSetup(slider(Control::BlurSharpen, -4))
                             << EngineSteps([](RasterImage& img, const MeanColourRgb&) {
                                    BoxBlur(img);
                                    for (int i = 0; i < 3; ++i) SmoothFilter(img);
                                });
    // Median 2 is expected as a median simplification of 4, one more than the 3 that median 1
    // gives in the Apply test, followed by a brightness change of the luminosity value as it
    // stands.
    QTest::newRow("median 2, luminosity 40") << WindowSetup([](SourceModificationWindow& w) {
        w.Slider(Control::Median)->setValue(2);
        w.Slider(Control::Luminosity)->setValue(40);
    }) << EngineSteps([](RasterImage& img, const MeanColourRgb&) {
        // A fresh context for the engine calls; the median result is copied back into img so the
        // brightness step works on it, keeping median before brightness.
        RenderContext ctx;
        img = *MedianSimplify(img, 4, ctx);
        QVERIFY(AdjustBrightness(img, 40).ok());
    });
    // The local contrast blends with the whole source's mean, not the region's.
    QTest::newRow("contrast 30") << WindowSetup(slider(Control::Contrast, 30))
                                 << EngineSteps([](RasterImage& img, const MeanColourRgb& mean) {
                                        // The slider value 30 is expected as a local contrast of
                                        // 60, blended towards the mean passed in.
                                        QVERIFY(LocalContrast(img, 60, mean).ok());
                                    });
    // Negative contrast goes through AdjustContrast with the slider value as its last argument,
    // and saturation -100 then works on the already changed image.
    QTest::newRow("contrast -50, saturation -100") << WindowSetup([](SourceModificationWindow& w) {
        w.Slider(Control::Contrast)->setValue(-50);
        w.Slider(Control::Saturation)->setValue(-100);
    }) << EngineSteps([](RasterImage& img, const MeanColourRgb&) {
        RenderContext ctx;
        QVERIFY(AdjustContrast(img, 127, -50).ok());
        QVERIFY(AdjustSaturation(img, -100, ctx).ok());
    });
    QTest::newRow("sharpen 2, invert, rotate right")
        << WindowSetup([](SourceModificationWindow& w) {
               w.Slider(Control::BlurSharpen)->setValue(2);
               w.InvertBox()->setChecked(true);
               w.RotateRightBox()->setChecked(true);
           })
        << EngineSteps([](RasterImage& img, const MeanColourRgb&) {
               // Sharpen 2 is two sharpen passes; inversion and a quarter turn of 90 come after
               // them, so the expected region is turned last.
               SharpenFilter(img);
               SharpenFilter(img);
               QVERIFY(InvertColours(img).ok());
               QVERIFY(QuarterTurn(img, 90).ok());
           });
    QTest::newRow("automatic contrast") << WindowSetup([](SourceModificationWindow& w) {
        w.AutomaticContrastBox()->setChecked(true);
    }) << EngineSteps([](RasterImage& img, const MeanColourRgb&) {
        // The box alone, with every slider left at zero, stands for one histogram equalization at
        // 0.3.
        QVERIFY(EqualizeHistogram(img, 0.3f).ok());
    });
}

void SourceModificationWindowTest::PreviewIsTheEngineStepsOnTheRegion() {
    // Each data row gets a new Program, so no slider state carries over between rows.
    QFETCH(WindowSetup, setup);
    QFETCH(EngineSteps, steps);
    Program p;
    UsePhotograph(p);
    SourceModificationWindow& w = OpenWindow(p);
    QVERIFY(w.isVisible());
    // A freshly opened window shows the region at the fixed start origin; the expected region
    // below is cut at the window's own origin.
    QCOMPARE(w.Origin(), QPoint(kModificationPreviewStartX, kModificationPreviewStartY));
    setup(w);

    const RasterImage& source = p.document.SourceImage();
    // ModificationRegion cuts a square of the preview side from the source at that origin; the
    // width check proves the photograph is large enough to fill it.
    RasterImage region = ModificationRegion(source, w.Origin().x(), w.Origin().y());
    QCOMPARE(region.width(), kModificationPreviewSide);
    // The mean is taken over the whole source before any step, which the contrast row depends on.
    steps(region, MeanColour(source));
    const RasterImage expected = OutlinedPreview(region);
    // The adjusted preview arrives some time after the settings change, so the comparison is
    // retried until it matches or kRenderWaitMs runs out.
    QTRY_VERIFY_WITH_TIMEOUT(FromQImage(w.PreviewPicture()).SamePixels(expected), kRenderWaitMs);
    // The preview never touches the document.
    QVERIFY(p.document.SourceImage().SamePixels(*p.session.Assets().Picture(kSampleSourceAsset)));
}

void SourceModificationWindowTest::DraggingKeepsTheRegionInsideTheSource() {
    Program p;
    UsePhotograph(p);
    SourceModificationWindow& w = OpenWindow(p);
    // The largest origins that still keep the whole square inside the source; any pan past them
    // must stop here.
    const int maxX = p.document.SourceImage().width() - kModificationPreviewSide;
    const int maxY = p.document.SourceImage().height() - kModificationPreviewSide;
    QWidget* preview = w.findChild<QWidget*>("modificationPreview");
    // Dragging right and down shows what lies left and above: the origin falls.
    QTest::mousePress(preview, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(preview, QPoint(40, 10));
    QTest::mouseRelease(preview, Qt::LeftButton, {}, QPoint(40, 10));
    QCOMPARE(w.Origin(), QPoint(kModificationPreviewStartX - 30, 0));
    // PanPreview takes a shift in the same sense as the drag, so a huge negative shift pushes the
    // origin to its maximum and a huge positive one back to 0.
    w.PanPreview(QPoint(-100000, -100000));
    QCOMPARE(w.Origin(), QPoint(maxX, maxY));
    w.PanPreview(QPoint(100000, 100000));
    QCOMPARE(w.Origin(), QPoint(0, 0));
    // The picture follows at once; the adjusted one comes after the release.
    QVERIFY(FromQImage(w.PreviewPicture())
                .SamePixels(ModificationRegion(p.document.SourceImage(), 0, 0)));

    // A source narrower than the preview pins the region at 0.
    QVERIFY(p.document.PastePicture(Picture(120, 400, RgbColour(90, 120, 150))).ok());
    // From the origin (0, 0), a shift of -50 raises y to 50 because the 400-row picture leaves
    // room downwards, while x stays 0.
    w.PanPreview(QPoint(-50, -50));
    QCOMPARE(w.Origin(), QPoint(0, 50));
}

void SourceModificationWindowTest::ApplyRecordsOneSourceEntryThatUndoStepsBackOver() {
    Program p;
    UsePhotograph(p);
    SourceModificationWindow& w = OpenWindow(p);
    QVERIFY(!p.Parameters()->isVisible());
    // Median 1, luminosity -30 and a left turn; the expected image below applies the same three
    // steps, in this order, to the source as it stood before Apply.
    w.Slider(Control::Median)->setValue(1);
    w.Slider(Control::Luminosity)->setValue(-30);
    w.RotateLeftBox()->setChecked(true);

    const History& history = p.document.GetHistory();
    const int entries = history.HistoryCount();
    const RasterImage before = p.document.SourceImage();
    const RasterImage result = p.document.ResultImage();
    // The newest source snapshot is held as encoded bytes; decoding them later gives exactly what
    // Undo must show.
    const std::vector<uint8_t> shownSnapshot = history.Snapshot(kSourceEntry, history.SourceTop());

    // Built from a copy of the source before Apply: median 3, brightness -30, then a quarter turn
    // of -90, the order the window must use on the full picture.
    RasterImage expected = before;
    {
        RenderContext ctx;
        expected = *MedianSimplify(expected, 3, ctx);
        QVERIFY(AdjustBrightness(expected, -30).ok());
        QVERIFY(QuarterTurn(expected, -90).ok());
    }
    // Clicking the button found by its object name applies the changes, closes the window and
    // records the entry.
    w.findChild<QPushButton*>("applyChangesButton")->click();
    QVERIFY(!w.isVisible());
    QVERIFY(p.Parameters()->isVisible());  // back in its place
    QVERIFY(p.document.SourceImage().SamePixels(expected));
    // Changing the source must not redraw the result; it stays equal to the copy taken before
    // Apply.
    QVERIFY(p.document.ResultImage().SamePixels(result));
    // Exactly one new entry, of the source kind, at the index right after the old count.
    QCOMPARE(history.HistoryCount(), entries + 1);
    QCOMPARE(history.KindAt(entries + 1), kSourceEntry);
    QVERIFY(p.document.UndoEnabled());

    // Undo shows the source as the history kept it before the change:
    // exactly the decoded snapshot, which is the pasted picture within JPEG's loss.
    p.window.Edit().Undo();
    // Undo brings the count back, so the Apply entry is the one stepped over.
    QCOMPARE(history.HistoryCount(), entries);
    Result<RasterImage> kept = DecodeJpeg(shownSnapshot);
    QVERIFY(kept.ok());
    QVERIFY(p.document.SourceImage().SamePixels(*kept));
    // The left turn swapped width and height; matching the old width shows the turn was undone
    // too.
    QCOMPARE(p.document.SourceImage().width(), before.width());
    QVERIFY(p.document.ResultImage().SamePixels(result));

    // The vibrancy button changes the source at once, with an entry of its own.
    RasterImage vivid = *kept;
    // The expected vibrancy at 55 on the restored source, written into the same image.
    QVERIFY(Vibrance(vivid, vivid, 55).ok());
    // Reopening returns the same window; the button acts without Apply, and since the count was
    // back at entries after Undo, its entry lands at entries + 1 again.
    OpenWindow(p).findChild<QToolButton*>("vibrancyButton")->click();
    QVERIFY(p.document.SourceImage().SamePixels(vivid));
    QCOMPARE(history.HistoryCount(), entries + 1);
    QCOMPARE(history.KindAt(entries + 1), kSourceEntry);
}

void SourceModificationWindowTest::ResetAndCancelLeaveTheSourceAlone() {
    Program p;
    UsePhotograph(p);
    SourceModificationWindow& w = OpenWindow(p);
    // Three changes at once; the value label shows the saturation slider's value as text.
    w.Slider(Control::Saturation)->setValue(55);
    w.Slider(Control::BlurSharpen)->setValue(3);
    w.InvertBox()->setChecked(true);
    QCOMPARE(w.ValueLabel(Control::Saturation)->text(), QString("55"));
    QCOMPARE(w.LastChanged(), 0);

    // Reset must put every adjustment back to neutral, the labels to 0 and LastChanged to -1, and
    // arm the preview to redraw.
    w.findChild<QPushButton*>("resetValuesButton")->click();
    QVERIFY(w.Adjustments().Neutral());
    QCOMPARE(w.ValueLabel(Control::Saturation)->text(), QString("0"));
    QCOMPARE(w.LastChanged(), -1);
    QVERIFY(w.PreviewArmed());

    // Cancel, and Apply with nothing to do: no change, no entry.
    const int entries = p.document.GetHistory().HistoryCount();
    // A change that Cancel must throw away: after reopening, the adjustments are neutral again, so
    // ApplyChanges has nothing to do and adds no entry.
    w.Slider(Control::Luminosity)->setValue(80);
    w.findChild<QPushButton*>("cancelButton")->click();
    QVERIFY(!w.isVisible());
    OpenWindow(p);
    QVERIFY(w.Adjustments().Neutral());  // values start afresh
    w.ApplyChanges();
    QCOMPARE(p.document.GetHistory().HistoryCount(), entries);
    // The source still equals the asset pixel for pixel, so neither Cancel nor the empty Apply
    // touched it.
    QVERIFY(p.document.SourceImage().SamePixels(*p.session.Assets().Picture(kSampleSourceAsset)));
}

void SourceModificationWindowTest::OutOfRangeValuesAreRefused() {
    Program p;
    // This test keeps the fixture's flat source; only its pixels and the history count are
    // compared.
    const RasterImage before = p.document.SourceImage();
    const int entries = p.document.GetHistory().HistoryCount();
    // Three sets, each with a single field out of range and the rest at their defaults: blur -6,
    // median 10, luminosity 101.
    SourceAdjustments blur;
    blur.blurSharpen = -6;
    SourceAdjustments median;
    median.median = 10;
    SourceAdjustments luminosity;
    luminosity.luminosity = 101;
    for (const SourceAdjustments& bad : {blur, median, luminosity}) {
        // Called directly on the document, without the window, so the range check is the engine's
        // own; each refusal must state the rule with " must be ".
        const Status s = ApplyAdjustmentsToSource(p.document, bad);
        QVERIFY(!s.ok());
        QVERIFY2(QString::fromStdString(s.message()).contains(" must be "), s.message().c_str());
    }
    // After all three refusals the pixels are unchanged and no entry was added.
    QVERIFY(p.document.SourceImage().SamePixels(before));
    QCOMPARE(p.document.GetHistory().HistoryCount(), entries);
    // The sliders cannot hold such values in the first place.
    SourceModificationWindow& w = OpenWindow(p);
    // QSlider clamps a value outside its range to the nearest end, so -40 reads back as the
    // negative limit.
    w.Slider(Control::BlurSharpen)->setValue(-40);
    QCOMPARE(w.Slider(Control::BlurSharpen)->value(), -kBlurSharpenLimit);
}

BV_UI_TEST(SourceModificationWindowTest);
#include "source_modification_window_test.moc"
