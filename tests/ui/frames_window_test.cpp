// The frames window: the frame chosen with its controls is the one the next
// render draws and the one its preview shows, and the preview timer waits as
// long as the kind of change asks.

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

#include "finishing/frames_preview.h"
#include "styles/catalogue.h"
#include "ui/frames_window.h"
#include "ui/image_convert.h"
#include "ui_fixture.h"

using namespace bv;
using namespace bv::ui;
using namespace bv::uitest;

namespace {

// The frames window as the parameters window's "..." button opens it.
FramesWindow& OpenFromParameters(Program& p) {
    // The parameters window is shown before its "..." button is clicked. qFatal stops the whole
    // run if the button is not found by its object name, rather than dereferencing a null pointer.
    p.Parameters()->ShowNextToMain();
    auto* more = p.Parameters()->findChild<QToolButton*>("frameDetailsButton");
    if (!more) qFatal("no frame button");
    more->click();
    return p.windows.Frames();
}

// Looks a child up by type and object name and aborts the run with the name if it is absent, so
// the case lambdas can call straight into the result without null checks.
template <typename T>
T* Control(FramesWindow& w, const char* name) {
    T* control = w.findChild<T*>(name);
    if (!control) qFatal("no control %s", name);
    return control;
}

}  // namespace

class FramesWindowTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void ChosenFrameIsTheOneTheRenderDrawsAndThePreviewShows();
    void PreviewTimerDelays();
};

// Each case gets a fresh Program so one case's frame cannot leak into the next. Each case checks
// three things: what the session stores after the controls are set, the window's preview against a
// preview painted with the expected settings, and the next render against a reference session
// given the expected frame.
void FramesWindowTest::ChosenFrameIsTheOneTheRenderDrawsAndThePreviewShows() {
    struct Case {
        const char* name;
        FrameSettings expected;  // what the controls below must store
        std::function<void(FramesWindow&)> choose;
    };
    FrameSettings lined;
    lined.kind = kLinedFrame;
    lined.margin = 24;
    lined.fillColour = RgbColour(10, 120, 200);
    lined.lineColour = RgbColour(250, 240, 20);
    FrameSettings coloured;
    coloured.kind = kColouredFrame;
    coloured.margin = 10;
    coloured.colouredNumber = 2;
    coloured.redTint = 60;
    coloured.blueTint = -40;
    const Case cases[] = {
        {"lined frame, both colours", lined,
         [](FramesWindow& w) {
             Control<QComboBox>(w, "frameKindCombo")->setCurrentIndex(kLinedFrame);
             Control<QSpinBox>(w, "marginBox")->setValue(24);
             // The colour question is replaced before each swatch click, so the first click stores
             // the fill colour and the second the line colour. The current colour passed in is
             // ignored.
             w.Ask().colour = [](const QColor&) { return QColor(10, 120, 200); };
             Control<QToolButton>(w, "fillSwatch")->click();
             w.Ask().colour = [](const QColor&) { return QColor(250, 240, 20); };
             Control<QToolButton>(w, "lineSwatch")->click();
         }},
        {"coloured frame 2 with a tint", coloured,
         [](FramesWindow& w) {
             Control<QComboBox>(w, "frameKindCombo")->setCurrentIndex(kColouredFrame);
             Control<QSpinBox>(w, "marginBox")->setValue(10);
             Control<QSpinBox>(w, "colouredBox")->setValue(2);
             Control<QSlider>(w, "redTint")->setValue(60);
             Control<QSlider>(w, "blueTint")->setValue(-40);
         }},
    };
    for (const Case& c : cases) {
        Program p;
        FramesWindow& w = OpenFromParameters(p);
        QVERIFY2(w.isVisible() && w.isModal(), c.name);
        QVERIFY2(!p.Parameters()->isVisible(), c.name);  // hidden while the frames window shows
        // Opening the frames window from the parameters window is expected to switch the frame on
        // in the session's finishing parameters, before any control is touched.
        QVERIFY2(p.session.Parameters().finishing.addFrame, c.name);
        c.choose(w);
        QVERIFY2(p.session.Frames().kind == c.expected.kind, c.name);

        // The preview shows the chosen frame.
        QSignalSpy painted(&w, &FramesWindow::PreviewPainted);
        // Waits up to five seconds for the window's own preview timer to fire and paint.
        QVERIFY2(painted.wait(5000), c.name);
        // The reference preview uses a new RenderContext that only shares the session's assets. An
        // equal picture therefore depends on the expected settings and the source alone.
        RenderContext quiet;
        quiet.SetAssets(&p.session.Assets());
        Result<RasterImage> preview =
            PaintFramePreview({c.expected, p.document.SourceImage(), nullptr, nullptr, {}}, quiet);
        QVERIFY2(preview.ok(), preview.message().c_str());
        QCOMPARE(w.PreviewPicture(), ToQImage(*preview));

        Control<QPushButton>(w, "framesOk")->click();
        QVERIFY2(!w.isVisible() && p.Parameters()->isVisible(), c.name);

        // The next render draws the chosen frame: the same as the engine with
        // the expected settings.
        const RasterImage source = p.document.SourceImage();
        // This copy serves as the output buffer that the reference render below writes into.
        RasterImage expected = p.document.ResultImage();
        QVERIFY(!p.DrawAndWait(kNoEffectCode));
        // The reference session copies every parameter from the program and replaces only the
        // frame settings. Equal pixels then mean the program drew exactly the expected frame.
        EngineSession reference;
        reference.Parameters() = p.session.Parameters();
        reference.Frames() = c.expected;
        const Status drawn = reference.Render(source, expected);
        QVERIFY2(drawn.ok(), drawn.message().c_str());
        // A coarse check that a frame was drawn at all. For the lined case the result must be at
        // least the source width plus 24.
        QVERIFY2(p.document.ResultImage().width() >= source.width() + c.expected.margin, c.name);
        QVERIFY2(p.document.ResultImage().SamePixels(expected), c.name);
    }
}

// The window picks the preview delay from the kind of the last change: being shown, a new kind, an
// arrow key, a typed digit, or a margin step on the brushstrokes frame. Each step below checks one
// of these.
void FramesWindowTest::PreviewTimerDelays() {
    Program p;
    FramesWindow& w = OpenFromParameters(p);
    QCOMPARE(w.PreviewTimer().interval(), kFramePreviewOnShowMs);
    auto* kind = Control<QComboBox>(w, "frameKindCombo");
    auto* margin = Control<QSpinBox>(w, "marginBox");
    auto* spacing = Control<QSpinBox>(w, "spacingBox");

    struct Step {
        int kind;
        QSpinBox* field;
        Qt::Key key;
        int delayMs;
    };
    const Step steps[] = {
        {kSimpleFrame, margin, Qt::Key_Up, kFramePreviewOnArrowMs},
        {kSimpleFrame, margin, Qt::Key_7, kFramePreviewOnTypingMs},
        {kTriptychFrame, spacing, Qt::Key_Down, kFramePreviewOnArrowMs},
        {kTriptychFrame, spacing, Qt::Key_3, kFramePreviewOnTypingMs},
        {kBrushstrokesFrame, margin, Qt::Key_Up, kFramePreviewOnStrokeMs},
    };
    for (const Step& s : steps) {
        // The combo is set only when the kind differs, because setting the current index again
        // emits no change and the kind delay would not be started.
        if (kind->currentIndex() != s.kind) {
            kind->setCurrentIndex(s.kind);
            QCOMPARE(w.PreviewTimer().interval(), kFramePreviewOnKindMs);
        }
        s.field->setFocus();
        s.field->selectAll();  // a digit typed replaces the number
        // Comparing with the value before the key guards against a key the spin box ignores, for
        // example Up at its maximum.
        const int before = s.field->value();
        QTest::keyClick(s.field, s.key);
        QVERIFY(s.field->value() != before);
        QVERIFY(w.PreviewTimer().isActive());
        QCOMPARE(w.PreviewTimer().interval(), s.delayMs);
    }
    // After the steps the session already holds the spin box values, so edits are stored as they
    // happen, not only on OK.
    QCOMPARE(p.session.Frames().margin, margin->value());
    QCOMPARE(p.session.Frames().panelSpacing, spacing->value());

    // The brushstrokes frame waits for the mouse to leave the margin's arrows.
    w.WaitForPreview();
    // Polls with QTRY_VERIFY's default timeout until the pending preview has fired, so the mouse
    // checks start from an idle timer.
    QTRY_VERIFY(!w.PreviewTimer().isActive());
    const int before = margin->value();
    // Four pixels in from the top-right corner is where the test presses for the up arrow. The
    // value check after the press confirms the arrow was hit.
    const QPoint upArrow(margin->width() - 4, 4);
    QTest::mousePress(margin, Qt::LeftButton, {}, upArrow);
    QCOMPARE(margin->value(), before + 1);
    // While the button is held the timer stays stopped. It only starts on release, with the stroke
    // delay.
    QVERIFY(!w.PreviewTimer().isActive());
    QTest::mouseRelease(margin, Qt::LeftButton, {}, upArrow);
    QVERIFY(w.PreviewTimer().isActive());
    QCOMPARE(w.PreviewTimer().interval(), kFramePreviewOnStrokeMs);
    w.close();
}

BV_UI_TEST(FramesWindowTest);
#include "frames_window_test.moc"
