// The add-text window: the text drawn live where its anchor says, "OK"
// recording it, "Cancel" leaving the result exactly as it was, and the
// typing keys taken off the main window while it is open.

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include "finishing/text_overlay.h"
#include "ui/add_text_window.h"
#include "ui/image_convert.h"
#include "ui/picture_panels.h"
#include "ui/window_texts.h"
#include "ui_fixture.h"

using namespace bv;
using namespace bv::ui;
using namespace bv::uitest;

namespace {

AddTextWindow& OpenFromToolBar(Program& p) {
    QAction* tool = p.Action("addTextTool");
    if (!tool) qFatal("no add-text tool");
    tool->trigger();
    return p.windows.AddText();
}

template <typename T>
T* Control(AddTextWindow& w, const char* name) {
    T* control = w.findChild<T*>(name);
    if (!control) qFatal("no control %s", name);
    return control;
}

// The box around the pixels where a and b differ (empty when none do).
QRect Changed(const RasterImage& a, const RasterImage& b) {
    QRect box;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.GetPixel(x, y) != b.GetPixel(x, y)) box |= QRect(x, y, 1, 1);
    return box;
}

QStringList TypingKeys(Program& p) {
    QStringList keys;
    for (QAction* a : p.window.Edit().Menu()->actions())
        if (a->text() == Text(text_row::kCopy) || a->text() == Text(text_row::kPaste) ||
            a->text() == Text(text_row::kRotateLeft) || a->text() == Text(text_row::kRotateRight))
            keys << a->shortcut().toString();
    return keys;
}

}  // namespace

class AddTextWindowTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void CancelLeavesTheResultExactlyAsItWas();
    void TextGoesWhereTheAnchorSaysAndOkRecordsIt();
};

void AddTextWindowTest::CancelLeavesTheResultExactlyAsItWas() {
    Program p;
    const RasterImage before = p.document.ResultImage();
    const int entries = p.document.GetHistory().HistoryCount();
    const QStringList keys = TypingKeys(p);
    QCOMPARE(keys, QStringList({"Ctrl+C", "Ctrl+V", "R", "L"}));

    AddTextWindow& w = OpenFromToolBar(p);
    QVERIFY(w.isVisible());
    QCOMPARE(TypingKeys(p), QStringList({"", "", "", ""}));
    QTest::keyClicks(Control<QLineEdit>(w, "textEdit"), " Rl");  // R and L go into the text
    Control<QSlider>(w, "opacitySlider")->setValue(140);
    Control<QCheckBox>(w, "shadowCheck")->setChecked(false);
    Control<QComboBox>(w, "anchorCombo")->setCurrentIndex(static_cast<int>(TextAnchor::Middle));
    w.WaitForLiveText();
    QCOMPARE(p.session.Text().text, std::string("Brushvale Rl"));
    QVERIFY(!w.LivePicture().isNull());
    QCOMPARE(p.window.Panels()->ResultPanel()->Picture(), w.LivePicture());
    QVERIFY(FromQImage(w.LivePicture()).width() == before.width());
    QVERIFY(!FromQImage(w.LivePicture()).SamePixels(before));
    QVERIFY(p.document.ResultImage().SamePixels(before));  // nothing recorded while editing

    Control<QPushButton>(w, "textCancel")->click();
    QVERIFY(!w.isVisible());
    QVERIFY(p.document.ResultImage().SamePixels(before));
    QCOMPARE(p.window.Panels()->ResultPanel()->Picture(), ToQImage(before));
    QCOMPARE(p.document.GetHistory().HistoryCount(), entries);
    QCOMPARE(TypingKeys(p), keys);
    // The settings stay for the next time and for the render's text option.
    QCOMPARE(p.session.Text().opacity, 140);
    QVERIFY(!p.session.Text().shadow);
}

void AddTextWindowTest::TextGoesWhereTheAnchorSaysAndOkRecordsIt() {
    struct Case {
        TextAnchor anchor;
        bool addFrame;
        // Where the text must lie, as fractions of the result's width and height.
        QRectF region;
    };
    const Case cases[] = {
        {TextAnchor::TopLeft, false, {0, 0, 0.85, 0.4}},
        {TextAnchor::Middle, false, {0.1, 0.25, 0.8, 0.5}},
        {TextAnchor::BottomRight, false, {0.25, 0.6, 0.75, 0.4}},
        // A framed result of 200 x 160 around the 120 x 100 source: the text
        // keeps inside the frame margin (40 and 30 pixels).
        {TextAnchor::BottomRight, true, {0.2, 0.4, 0.6, 0.45}},
    };
    for (const Case& c : cases) {
        Program p;
        p.session.Parameters().finishing.addFrame = c.addFrame;
        if (c.addFrame) QVERIFY(p.document.ReplaceResult(Picture(200, 160, kBlack)).ok());
        const RasterImage before = p.document.ResultImage();
        const int entries = p.document.GetHistory().HistoryCount();
        AddTextWindow& w = OpenFromToolBar(p);
        Control<QComboBox>(w, "anchorCombo")->setCurrentIndex(static_cast<int>(c.anchor));
        w.WaitForLiveText();

        // The engine writes the same text at the same place.
        RasterImage expected = before;
        const TextFrameInfo frame{c.addFrame, p.document.SourceImage().width(),
                                  p.document.SourceImage().height()};
        const Status written = WriteTextOverlay(expected, p.session.Text(), frame);
        QVERIFY2(written.ok(), written.message().c_str());
        QVERIFY(FromQImage(w.LivePicture()).SamePixels(expected));
        const QRect text = Changed(before, expected);
        const QRectF region(c.region.x() * before.width(), c.region.y() * before.height(),
                            c.region.width() * before.width(), c.region.height() * before.height());
        QVERIFY2(!text.isEmpty() && region.contains(QRectF(text)),
                 qPrintable(QString("text at %1,%2 %3x%4")
                                .arg(text.x())
                                .arg(text.y())
                                .arg(text.width())
                                .arg(text.height())));

        Control<QPushButton>(w, "textOk")->click();
        QVERIFY(!w.isVisible());
        QVERIFY(p.document.ResultImage().SamePixels(expected));
        QCOMPARE(p.document.GetHistory().HistoryCount(), entries + 1);
        QCOMPARE(p.window.Panels()->ResultPanel()->Picture(), ToQImage(expected));
    }
}

BV_UI_TEST(AddTextWindowTest);
#include "add_text_window_test.moc"
